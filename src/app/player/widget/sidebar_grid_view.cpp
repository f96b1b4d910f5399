/*
 * Draws the episode grid and drives its mouse, keyboard and screen-reader behaviour from four
 * indices into m_cells: m_selected (the cell marked isSelected), m_hovered, m_pressed and
 * m_focused, each -1 for none. setCells replaces the cells and recomputes these indices, the fixed
 * height and the animation state. Painting walks only the rows the dirty rectangle touches, so
 * each update call names just the cells whose look changed. A tap goes through tapCell, which
 * calls onTap first and then asks the view model to switch episodes. The shared QMovie runs only
 * while a selected cell exists and the grid is visible.
 */
#include "player/widget/sidebar_grid_view.h"

#include "player/viewmodel/play_viewmodel.h"
#include "player/widget/player_images.h"
#include "tools/log.h"
#include "views/project/key_focus.h"
#include "views/project/key_focus_accessible.h"
#include "views/project/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>

namespace {
const QString kPlayingGif = QStringLiteral(":/assets/images/vora_playing_icon.gif");
} // namespace

SidebarGridView::SidebarGridView(const PlayerPageScope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("SidebarGridView"));
    setMouseTracking(true);
    // Enter or Space on the grid taps the focused cell; tapCell ignores -1, so before the grid has
    // first had the focus this does nothing.
    KeyFocus::makeControl(this, QStringLiteral("选集"), [this] { tapCell(m_focused); });
    setFocusPolicy(Qt::TabFocus); // a click taps a cell and leaves the keyboard where it was
    KeyFocus::setOwnRing(this);   // the focused cell is outlined, not the grid
    // A screen reader hears the cell the keyboard is on, selected when it is the episode playing.
    KeyFocus::setAccessible(this, QAccessible::ListItem, [this](QAccessible::State& s) {
        s.selectable = true;
        s.selected = m_focused >= 0 && m_focused == m_selected;
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_movie = new QMovie(kPlayingGif, QByteArray(), this);
    m_movie->setCacheMode(QMovie::CacheAll);
    // Each new frame repaints only the playing cell's box, not the whole grid.
    connect(m_movie, &QMovie::frameChanged, this, [this] {
        if (m_selected >= 0) update(cellRect(m_selected));
    });
}

void SidebarGridView::setCells(std::vector<GridCell> cells)
{
    m_cells = std::move(cells);
    // If more than one cell is marked selected, the last one becomes m_selected.
    m_selected = -1;
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].isSelected) m_selected = int(i);
    m_hovered = -1;
    // The keyboard stays on its place in the new cells.
    if (m_focused >= int(m_cells.size())) m_focused = int(m_cells.size()) - 1;
    if (m_focused >= 0) nameFocusedCell();
    // The height follows the cell count alone: for example 12 cells make 3 rows, 3×50 + 2×5 = 160
    // pixels.
    setFixedHeight(heightForWidth(width()));
    updateGeometry();
    syncMovie();
    update();
}

int SidebarGridView::heightForWidth(int) const
{
    // Ceiling division by the five columns; 0 cells give 0 rows and a height of 0, so an empty
    // grid takes no room.
    const int rows = (int(m_cells.size()) + kColumns - 1) / kColumns;
    return rows == 0 ? 0 : rows * kCell + (rows - 1) * kGap;
}

QSize SidebarGridView::sizeHint() const
{
    // The width of five columns with the left margin: 10 + 5×50 + 4×5 = 280.
    return {kLeft + kColumns * kCell + (kColumns - 1) * kGap, heightForWidth(0)};
}

QRect SidebarGridView::cellRect(int i) const
{
    const int row = i / kColumns, column = i % kColumns;
    return {kLeft + column * (kCell + kGap), row * (kCell + kGap), kCell, kCell};
}

int SidebarGridView::cellAt(const QPoint& at) const
{
    if (at.x() < kLeft || at.y() < 0) return -1;
    // Column and row come from the 55-pixel pitch; points in a 5-pixel gap still land on a column,
    // so the rectangle check below rejects them. For example, x = 62 gives column (62 − 10) / 55 =
    // 0, but cell 0 spans x 10 to 59, so the result is -1.
    const int column = (at.x() - kLeft) / (kCell + kGap);
    const int row = at.y() / (kCell + kGap);
    if (column >= kColumns) return -1;
    const int i = row * kColumns + column;
    if (i >= int(m_cells.size()) || !cellRect(i).contains(at)) return -1;
    return i;
}

bool SidebarGridView::isAnimating() const
{
    return m_movie->state() == QMovie::Running;
}

void SidebarGridView::syncMovie()
{
    // The animation runs only while a playing cell is on screen.
    const bool run = m_selected >= 0 && isVisible() && m_movie->isValid();
    if (run && m_movie->state() != QMovie::Running) m_movie->start();
    else if (!run && m_movie->state() == QMovie::Running) m_movie->stop();
}

void SidebarGridView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncMovie();
}

void SidebarGridView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    syncMovie();
}

void SidebarGridView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = Theme::font(16);
    p.setFont(font);
    const QRect dirty = event->rect();
    // Only rows the dirty rectangle touches are painted: a repaint from y 110 to 164 covers row 2
    // alone, since 110 / 55 = 2 and 164 / 55 = 2.
    const int firstRow = std::max(0, dirty.top() / (kCell + kGap));
    const int lastRow = dirty.bottom() / (kCell + kGap);
    const qreal dpr = devicePixelRatioF();
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int i = row * kColumns + column;
            // The last row may be short, and rows past the cells paint nothing.
            if (i >= int(m_cells.size())) break;
            const GridCell& cell = m_cells[size_t(i)];
            const QRect box = cellRect(i);
            QPainterPath path;
            path.addRoundedRect(box, 4, 4);
            p.fillPath(path, cell.isSelected ? Theme::sideCellSelected : Theme::sideCell);
            // Both the hovered cell and the selected cell use the accent colour; all other cells
            // use white.
            const QColor ink = i == m_hovered ? Theme::accent : cell.isSelected ? Theme::accent : Theme::white;
            p.setPen(ink);
            p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                       QFontMetrics(font).elidedText(cell.title, Qt::ElideRight, box.width() - 4));
            QString badge;
            if (cell.isPreview) badge = QStringLiteral("assets/images/vora_preview_icon.png");
            else if (cell.isVip) badge = QStringLiteral("assets/images/vora_grid_vip_tag.png");
            if (!badge.isEmpty()) {
                const QPixmap mark = PlayerImages::pixmap(badge, QSize(20, 12), dpr);
                // The 20×12 badge sits in the cell's top-right corner; a preview badge takes the
                // place of a VIP badge.
                p.drawPixmap(QRect(box.right() - 20 + 1, box.top(), 20, 12), mark);
            }
            if (cell.isSelected) {
                // The 14×14 animation frame sits 5 pixels in from the left and 3 above the bottom:
                // for cell 0, x = 15 and y = 49 + 1 − 3 − 14 = 33.
                const QRect gif(box.left() + 5, box.bottom() + 1 - 3 - 14, 14, 14);
                const QPixmap frame = m_movie->currentPixmap();
                if (!frame.isNull()) p.drawPixmap(gif, frame);
            }
        }
    }
    // The ring is drawn only when the keyboard ring is shown and the focused index is within the
    // cells.
    if (KeyFocus::ringShown(this) && m_focused >= 0 && m_focused < int(m_cells.size()))
        KeyFocus::paintRing(p, cellRect(m_focused), 4);
}

int SidebarGridView::cellFor(int key) const
{
    const int count = int(m_cells.size());
    const int i = m_focused;
    // With no cells or no focused cell yet, no key moves anything.
    if (count == 0 || i < 0) return -1;
    const int column = i % kColumns;
    const int rows = (count + kColumns - 1) / kColumns;
    switch (key) {
    case Qt::Key_Left:
        // Left and Right stop at the row's ends instead of wrapping, so the key falls through to
        // the list around the grid.
        return column > 0 ? i - 1 : -1;
    case Qt::Key_Right:
        return column < kColumns - 1 && i + 1 < count ? i + 1 : -1;
    case Qt::Key_Up:
        return i - kColumns >= 0 ? i - kColumns : -1;
    case Qt::Key_Down:
        // Into a shorter last row: its last cell.
        if (i / kColumns + 1 >= rows) return -1;
        // Down from index 3 of 7 cells (2 rows) goes to min(8, 6) = 6, the last cell of the short
        // row; from the last row it gives -1.
        return std::min(i + kColumns, count - 1);
    // The grid's own ends, also when the keyboard is there already (not the list's).
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return count - 1;
    default:
        return -1;
    }
}

void SidebarGridView::setFocusedCell(int i)
{
    // Out-of-range or unchanged indices are ignored, so no repaint or announcement repeats.
    if (i < 0 || i >= int(m_cells.size()) || i == m_focused) return;
    if (m_focused >= 0) update(cellRect(m_focused));
    m_focused = i;
    update(cellRect(m_focused));
    nameFocusedCell();
    // The list scrolls to the cell only while the grid holds the focus.
    if (hasFocus()) KeyFocus::bringIntoView(this);
}

bool SidebarGridView::event(QEvent* event)
{
    // The arrows are the grid's while it has somewhere to go (ahead of the player's seek and
    // volume keys); at its edges they are left to the list around it.
    if (event->type() == QEvent::ShortcutOverride && KeyFocus::keyboardMode()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting ShortcutOverride claims the key for keyPressEvent ahead of any shortcut. The
        // key is claimed only with no modifier other than keypad and only when cellFor has a
        // destination, which is the same test keyPressEvent applies.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && cellFor(key->key()) >= 0) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void SidebarGridView::keyPressEvent(QKeyEvent* event)
{
    const int to = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier ? cellFor(event->key()) : -1;
    if (to < 0) {
        // An ignored key propagates to the parent, the list around the grid.
        event->ignore();
        return;
    }
    event->accept();
    setFocusedCell(to);
}

void SidebarGridView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // First the playing episode, else the first; afterwards where the keyboard left it.
    if (m_focused < 0 && !m_cells.empty()) {
        m_focused = m_selected >= 0 ? m_selected : 0;
        nameFocusedCell();
    }
    if (m_focused >= 0) update(cellRect(m_focused));
}

void SidebarGridView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_focused >= 0) update(cellRect(m_focused));
}

void SidebarGridView::nameFocusedCell()
{
    // A screen reader says the episode the keyboard is on.
    setAccessibleName(QStringLiteral("选集：") + m_cells[size_t(m_focused)].title);
    // This needs m_focused to be a valid index, and each caller checks that first. The selected
    // state is announced only when it differs from what was last told.
    if (const bool selected = m_focused == m_selected; selected != m_toldSelected) {
        m_toldSelected = selected;
        QAccessible::State changed;
        changed.selected = true;
        KeyFocus::tellStates(this, changed);
    }
}

QVariant SidebarGridView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle && m_focused >= 0 && m_focused < int(m_cells.size()))
        return cellRect(m_focused);
    return QWidget::inputMethodQuery(query);
}

void SidebarGridView::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is on, so hover follows the pointer without a button held.
    const int at = cellAt(event->position().toPoint());
    if (at != m_hovered) {
        if (m_hovered >= 0) update(cellRect(m_hovered));
        m_hovered = at;
        if (m_hovered >= 0) update(cellRect(m_hovered));
    }
    setCursor(at >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SidebarGridView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_hovered >= 0) update(cellRect(m_hovered));
    m_hovered = -1;
}

void SidebarGridView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
}

void SidebarGridView::mouseReleaseEvent(QMouseEvent* event)
{
    const int at = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
    const int pressed = m_pressed;
    m_pressed = -1;
    // A tap needs a left-button press and release on the same cell; releasing over another cell or
    // a gap cancels it.
    if (at >= 0 && at == pressed) tapCell(at);
}

void SidebarGridView::tapCell(int i)
{
    if (i < 0 || i >= int(m_cells.size())) return;
    // The cell is copied, not referenced: onTap may replace m_cells or delete the grid, and the
    // ids are still needed after the call.
    const GridCell cell = m_cells[size_t(i)];
    // The playing episode ignores taps.
    if (cell.isSelected) return;
    Log::d(QStringLiteral("点击选集...") + cell.title);
    const QPointer<SidebarGridView> self(this);
    if (onTap) onTap(cell.vid);
    // The callback may have taken this grid down with its page.
    if (!self) return;
    // The episode always switches inside the page.
    if (m_scope.viewModel) m_scope.viewModel->switchWideoWith(cell.vid, cell.pid, cell.cid);
}
