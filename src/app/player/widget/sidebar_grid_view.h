#pragma once

#include "player/player_page_scope.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QMovie;

// One episode cell of the grids.
struct GridCell {
    QString cid;
    QString pid;
    QString vid;
    QString title;
    bool isPreview = false;
    bool isSelected = false;
    bool isVip = false;
};

// The episode cells in five columns of 50×50 with 5 between them and 10 at the left, painted in
// one widget (an album's thousands of cells cost one paint of the rows in view). The selected cell
// shows the playing animation and ignores clicks; a click on another cell runs `onTap` with its
// vid and then switches to that episode inside the page. The cell under the pointer turns red.
// On the keyboard the grid is one stop: the arrow keys move a focused cell (Home and End to the
// first and last), Enter or Space taps it, and the scrolling list around keeps it in view.
class SidebarGridView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 50;
    static constexpr int kGap = 5;
    static constexpr int kLeft = 10;
    static constexpr int kColumns = 5;

    SidebarGridView(const PlayerPageScope& scope, QWidget* parent = nullptr);

    void setCells(std::vector<GridCell> cells);
    const std::vector<GridCell>& cells() const { return m_cells; }
    std::function<void(const QString& vid)> onTap;

    // The cell at a point, -1 for none; and the box of cell i.
    int cellAt(const QPoint& at) const;
    QRect cellRect(int i) const;
    int hoveredCell() const { return m_hovered; }
    bool isAnimating() const;
    // Clicks cell i as the pointer would.
    void tapCell(int i);
    // The cell the keyboard is on (-1 before the grid first has the focus).
    int focusedCell() const { return m_focused; }
    void setFocusedCell(int i);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override;
    // The focused cell is where the keyboard is: a scroll area brings it into view.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void syncMovie();
    // The cell a key moves the focus to, -1 for none (the key is left to the list around).
    int cellFor(int key) const;
    void nameFocusedCell();

    PlayerPageScope m_scope;
    std::vector<GridCell> m_cells;
    int m_hovered = -1;
    int m_pressed = -1;
    int m_selected = -1;
    int m_focused = -1;
    bool m_toldSelected = false; // what a screen reader last heard of the focused cell
    QMovie* m_movie = nullptr;
};
