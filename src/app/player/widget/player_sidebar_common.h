#pragma once

#include "base/enums.h"
#include "player/widget/sidebar_grid_view.h"
#include "player/widget/sidebar_helper.h"
#include "player/player_page_scope.h"

#include <QPointer>
#include <QWidget>
#include <functional>


class StickySectionList;
class VoraCollectedBtn;

// The side panel's default page: the "视频" tab over one scrolling list of the album's title
// block (favourite button, membership banner), a window of its episodes or issues around the one
// playing, a few surrounding videos, guess-you-like and the CMS blocks. Each section's header
// stays pinned while it scrolls and opens the section's full page.
class PlayerSidebarCommon : public QWidget {
    Q_OBJECT
public:
    explicit PlayerSidebarCommon(const PlayerPageScope& scope, QWidget* parent = nullptr);

    const QString name = QStringLiteral("PlayerSidebarCommon");
    // Builds the list again from the card and the playing video (the favourite button stays); a
    // keyboard inside the list stays on the same stop (the chosen video's, say) in the new one.
    void rebuild();
    // Gives the keyboard to `spot` once the list shows (see SidebarHelper::giveKeyboard), unless
    // the viewer has taken it out of the page meanwhile.
    void takeKeyboard(const PanelSpot& spot);
    QString currentVid() const { return m_currentVid; }
    VoraCollectedBtn* favouriteButton() const { return m_favourite; }
    SidebarGridView* gridView() const { return m_grid; }
    StickySectionList* list() const { return m_list; }

private:
    // A grid cell or list row was tapped: the selection follows it.
    void select(const QString& vid);
    QWidget* sectionHeader(const QString& title, const QString& link, std::function<void()> onTap);
    QWidget* titleHeader();
    QWidget* titleContent();
    QWidget* gridContent();
    QWidget* listContent();
    QWidget* outerContent();
    QWidget* recContent();
    QWidget* cmsContent(int block);

    PlayerPageScope m_scope;
    QString m_currentVid;
    MovieShowStyle m_style = MovieShowStyle::MovieShowWithTable;
    StickySectionList* m_list = nullptr;
    VoraCollectedBtn* m_favourite = nullptr;
    QPointer<SidebarGridView> m_grid;
    // Where the keyboard goes once the rebuilt list shows (see rebuild).
    PanelSpot m_keyboardSpot;
    void giveKeyboardLater(int tries);
};
