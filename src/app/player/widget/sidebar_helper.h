#pragma once

#include "player/player_page_scope.h"
#include "player/viewmodel/side_panel_model.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>

class NetworkImageView;
struct PlayCardBodyCmsOperateCmsOperateListList;
struct PlayCardBodyRelateRecData;
class HoverText;
class QScrollArea;
class PlayerHoverText;

// The arguments of one list row, with the defaults of every list in the panel.
struct ListItemArgs {
    QString imageUrl;
    int paddingTop = 0;
    QString pid;
    QString title;
    QString vid;
    QString cid;
    QString duration;
    bool isSelected = false;
    int maxLines = 2;
    std::function<void()> onPressed;
    int paddingBottom = 7;
    QString subName;
};

// One row of the panel's lists: a 117×66 thumbnail with its corner text, the title and the
// sub-name. The whole row takes the tap: a playing row does nothing, a row of the playing album
// switches inside the page, another album replaces the page.
class SidebarListItem : public QWidget {
    Q_OBJECT
public:
    SidebarListItem(const PlayerPageScope& scope, ListItemArgs args, QWidget* parent = nullptr);

    const ListItemArgs& args() const { return m_args; }
    PlayerHoverText* titleView() const { return m_title; }
    QLabel* cornerLabel() const { return m_corner; }
    void tap();

    // The corner text: a whole number of seconds other than 0 as a duration, anything else as it is.
    static QString cornerText(const QString& duration);

private:
    PlayerPageScope m_scope;
    ListItemArgs m_args;
    PlayerHoverText* m_title = nullptr;
    QLabel* m_corner = nullptr;
};

// A stop of the panel as the viewer knows it, found again in a page built anew (the list rebuilt
// for another video, the common page back from the one it opened, a page that replaced this one):
// the header of its section, its kind (object name) and name, and the grid's focused episode.
struct PanelSpot {
    QString section;
    QString kind;
    QString name;
    QString vid;
    bool isNull() const { return kind.isEmpty(); }
};

// Builders shared by the panel's pages.
class SidebarHelper {
public:
    // The row of an operated block's item and of a recommendation, as every list of them shows it;
    // `i` is the row's place in its list.
    static ListItemArgs cmsItemArgs(const PlayCardBodyCmsOperateCmsOperateListList& item, size_t i);
    static ListItemArgs recItemArgs(const PlayCardBodyRelateRecData& item, size_t i);
    static SidebarListItem* createListItem(const PlayerPageScope& scope, ListItemArgs args, QWidget* parent = nullptr);
    // The rows in a column as tall as they need.
    static QWidget* createListView(const QList<QWidget*>& rows, QWidget* parent = nullptr);
    // A label of server text: plain text, one colour and size.
    static QLabel* label(const QString& text, const QColor& color, int pixelSize, QWidget* parent = nullptr);
    // A text cut with an ellipsis after `maxLines` lines (never mid-glyph); painted as plain text.
    static HoverText* elided(const QString& text, const QColor& color, int pixelSize, int maxLines,
                             QWidget* parent = nullptr);
    // The secondary pages' bar: the title at the left, the close mark at the right.
    static QWidget* titleBar(const QString& title, std::function<void()> onClose, QWidget* parent = nullptr);
    // Carries out a row tap in the page around `context`.
    static void run(QWidget* context, const PlayerPageScope& scope, const sidepanel::RowTap& tap);
    // Makes `w` a control of the panel for the keyboard: named `name`, reached by Tab (a click
    // leaves the keyboard where it was), activated by Enter or Space as a tap.
    static void makeStop(QWidget* w, const QString& name, std::function<void()> activate);
    // Where `stop` is in `page` (null when it is not a stop of it).
    static PanelSpot spotOf(const QWidget* page, const QWidget* stop);
    // Gives the keyboard to `spot` in `page`: the same stop of the same section (the grid at the
    // same episode), else the section's header, else the page's first stop. False while the page
    // shows no stop yet.
    static bool giveKeyboard(QWidget* page, const PanelSpot& spot);
    // Up and Down move through the controls of `list` (a column: Left and Right do nothing
    // there), Home and End to its first and last.
    static void arrowsInColumn(QWidget* list);
    // The background of every page.
    static void paintPanel(QWidget* page);
    // A scrolling list of the panel: the content on the panel colour, a slim scroll bar.
    static void styleScrollArea(QScrollArea* area);
    // A styled scrolling area around `content` (none yet when null), as wide as the panel.
    static QScrollArea* scrollArea(QWidget* content, QWidget* parent = nullptr);
    // A page's scrolling content: `list` at the top, 14 pixels under it. The arrow keys move
    // through its controls.
    static QWidget* pageContent(QWidget* list);
};
