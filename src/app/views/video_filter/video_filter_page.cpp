/*
 * Builds the video filter page: a navigation bar over a body with rows of filter conditions, a
 * one-line summary of them, and a card grid of matching videos. VideoFilterSelectView lays each
 * condition row out as wrapping chips, draws them itself, and keeps a ChipStop widget over each
 * chip for keyboard and screen-reader use. SubChannelFilterView switches between spinner, empty
 * view and grid by the model's state, folds the condition rows into the summary once the grid is
 * scrolled, and asks for more videos near the bottom. The page keeps asking for the condition
 * definitions on each model change until they are loaded, being requested, or failed.
 */
#include "views/video_filter/video_filter_page.h"

#include "base/app_holders.h"
#include "player/player_page_helper.h"
#include "tools/log.h"
#include "view_models/home_page_view_model.h"
#include "view_models/video_filter_view_model.h"
#include "views/home/channel_block_card.h"
#include "views/home/channel_view.h"
#include "views/home/key_stops.h"
#include "views/project/key_focus.h"
#include "views/project/key_focus_accessible.h"
#include "views/project/navigation_bar.h"
#include "views/project/no_data_view.h"
#include "views/project/page_background.h"
#include "views/project/popup_parts.h"
#include "views/project/theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// Pixel spacing: side margins, padding above and below each condition row, padding on each side of
// a chip's text, the gap between wrapped lines, and the space under the last row.
constexpr int kLeft = 16, kRight = 14, kBottom = 13, kRowPad = 11, kItemPad = 8, kLineGap = 16;
}

VideoFilterSelectView::VideoFilterSelectView(VideoFilterViewModel* model, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("videoFilterSelectView"));
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred); // the layout gives it its height for its width
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A change can add, drop or rename chips, so positions and stops are recomputed, the layout is
    // told the height may differ, and the view repaints.
    connect(m_model, &VideoFilterViewModel::changed, this, [this] {
        relayout();
        updateGeometry();
        update();
    });
}

// Pure layout, used both for heightForWidth and for the real placement: each row starts after a
// label as wide as its name plus padding, and chips flow left to right, one text line high,
// wrapping when they would pass the right margin.
std::vector<VideoFilterSelectView::Placed> VideoFilterSelectView::layoutFor(int width, int* height) const
{
    std::vector<Placed> out;
    const QFontMetrics fm(Theme::font(14));
    const int lineHeight = fm.height();
    int y = 0;
    for (int row = 0; row < m_model->filterTypesCount(); ++row) {
        y += kRowPad;
        const int labelWidth = fm.horizontalAdvance(m_model->filterTypeNameAt(row)) + 2 * kItemPad;
        const int left = kLeft + labelWidth, right = width - kRight;
        int x = left, lineTop = y;
        for (int item = 0; item < m_model->filterTypeItemsCount(row); ++item) {
            const int w = fm.horizontalAdvance(m_model->filterTypeItemNameAt(item, row)) + 2 * kItemPad;
            // Wraps only when the chip overflows and the line already holds one, so an over-wide
            // chip still takes a line's first place; with width 400 the right edge is 386, and
            // from left 80 chips of 120 sit at 80 and 200, while a third would end at 440 and
            // moves to the next line, lineHeight + 16 lower.
            if (x + w > right && x > left) {
                x = left;
                lineTop += lineHeight + kLineGap;
            }
            out.push_back(Placed{row, item, QRect(x, lineTop, w, lineHeight)});
            x += w;
        }
        // The next row starts below this row's last line plus the row padding.
        y = lineTop + lineHeight + kRowPad;
    }
    // No rows gives height 0, so the view takes no space; otherwise the bottom space is added
    // under the last row.
    if (height) *height = m_model->filterTypesCount() > 0 ? y + kBottom : 0;
    return out;
}

// Computed from the layout, not the current geometry, so the parent layout can ask about any
// width.
int VideoFilterSelectView::heightForWidth(int width) const
{
    int h = 0;
    layoutFor(width, &h);
    return h;
}

void VideoFilterSelectView::relayout()
{
    // Only positions are kept here; the height is not needed.
    m_items = layoutFor(width(), nullptr);
    placeStops();
}

void VideoFilterSelectView::placeStops()
{
    // Stops are reused by index: any beyond the chip count are deleted, new ones are made only
    // past the end, and every one is then moved and renamed.
    while (m_stops.size() > m_items.size()) {
        delete m_stops.back();
        m_stops.pop_back();
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Placed& placed = m_items[i];
        if (i == m_stops.size()) {
            // The click reads m_items[i] when it fires, not when made, so a reused stop acts on
            // whatever chip now holds index i; the bound check covers the list having shrunk.
            m_stops.push_back(new ChipStop(QString(), [this, i] {
                if (i >= m_items.size()) return;
                Log::d(QStringLiteral("click filter item"));
                m_model->changeSelectFilterAt(m_items[i].item, m_items[i].row);
            }, this));
            // A row's items are a group of radio buttons: one is chosen.
            KeyFocus::setAccessible(m_stops.back(), QAccessible::RadioButton, [this, i](QAccessible::State& s) {
                s.checkable = true;
                // checked is read from the model each time the state is asked for, with the same
                // bound check.
                s.checked = i < m_items.size() && m_model->isFilterTypeItemSelected(m_items[i].item, m_items[i].row);
            });
            m_stops.back()->show();
        }
        QWidget* stop = m_stops[i];
        // The stop extends 4 pixels above and below the chip, a taller target than the text line.
        stop->setGeometry(placed.rect.adjusted(0, -4, 0, 4));
        stop->setAccessibleName(m_model->filterTypeItemNameAt(placed.item, placed.row));
        // The row's label, and whether the item is the one chosen.
        const QString row = m_model->filterTypeNameAt(placed.row);
        const bool chosen = m_model->isFilterTypeItemSelected(placed.item, placed.row);
        stop->setAccessibleDescription(chosen ? row + QStringLiteral(" 已选") : row);
        // The chosen state is cached in a property so a state-change notice goes out only when it
        // flips, not on every relayout.
        if (stop->property("chosen").toBool() != chosen) {
            stop->setProperty("chosen", chosen);
            QAccessible::State changed;
            changed.checked = true;
            KeyFocus::tellStates(stop, changed);
        }
    }
}

// Pairs chips and stops by index up to the shorter list; null when no chip has that item and row.
QWidget* VideoFilterSelectView::itemStop(int item, int row) const
{
    for (size_t i = 0; i < m_items.size() && i < m_stops.size(); ++i)
        if (m_items[i].item == item && m_items[i].row == row) return m_stops[i];
    return nullptr;
}

void VideoFilterSelectView::resizeEvent(QResizeEvent*) { relayout(); }

// An empty QRect when no chip matches.
QRect VideoFilterSelectView::itemRect(int item, int row) const
{
    for (const Placed& p : m_items)
        if (p.item == item && p.row == row) return p.rect;
    return QRect();
}

void VideoFilterSelectView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(Theme::font(14));
    // The row label is drawn once, at the row's first chip and on that chip's line, so a row
    // without items draws no label.
    int lastRow = -1;
    for (const Placed& placed : m_items) {
        if (placed.row != lastRow) {
            lastRow = placed.row;
            p.setPen(Theme::secondaryText);
            p.drawText(QRect(kLeft + kItemPad, placed.rect.top(), 200, placed.rect.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, m_model->filterTypeNameAt(placed.row));
        }
        const bool chosen = m_model->isFilterTypeItemSelected(placed.item, placed.row);
        const bool hovered = m_hovered == qMakePair(placed.row, placed.item);
        // A chip is drawn in the accent colour while chosen or hovered, white otherwise.
        p.setPen(chosen || hovered ? Theme::accent : QColor(Qt::white));
        p.drawText(placed.rect, Qt::AlignCenter, m_model->filterTypeItemNameAt(placed.item, placed.row));
    }
}

void VideoFilterSelectView::mouseMoveEvent(QMouseEvent* e)
{
    // Finds the chip under the pointer as (row, item), or (-1, -1) over none; the cursor is set on
    // every move, a repaint only when the hovered chip changes.
    QPair<int, int> over{-1, -1};
    for (const Placed& p : m_items)
        if (p.rect.contains(e->position().toPoint())) over = {p.row, p.item};
    setCursor(over.first >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (over != m_hovered) {
        m_hovered = over;
        update();
    }
}

void VideoFilterSelectView::leaveEvent(QEvent*)
{
    // Leaving clears the hover so no chip stays drawn as hovered.
    m_hovered = {-1, -1};
    update();
}

void VideoFilterSelectView::mouseReleaseEvent(QMouseEvent* e)
{
    // A selection acts on release of the left button, on the first chip containing the point.
    if (e->button() != Qt::LeftButton) return;
    for (const Placed& p : m_items)
        if (p.rect.contains(e->position().toPoint())) {
            Log::d(QStringLiteral("click filter item"));
            m_model->changeSelectFilterAt(p.item, p.row);
            return;
        }
}

SubChannelFilterView::SubChannelFilterView(VideoFilterViewModel* model, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("subChannelFilterView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_rows = new VideoFilterSelectView(model, this);
    column->addWidget(m_rows);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("filterSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFixedHeight(48);
    m_summary->setContentsMargins(24, 0, 0, 0);
    m_summary->setFont(Theme::font(15, QFont::Medium));
    m_summary->setStyleSheet(QStringLiteral("color: #E91808;"));
    // Hidden at first; refresh shows it and hides the rows while the model's collapse flag is set.
    m_summary->hide();
    column->addWidget(m_summary);
    auto* listing = new QWidget(this);
    // The stack shows one of spinner, empty view or scroll area; refresh picks which.
    m_listing = new QStackedLayout(listing);
    m_spinner = popup_parts::centredSpinner(listing);
    m_empty = new NoDataView(listing);
    m_scroll = new QScrollArea(listing);
    ChannelView::styleScrollBar(m_scroll);
    m_scroll->setObjectName(QStringLiteral("filterScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setSingleStep(40);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the keyboard stops at the cards
    m_grid = new ChannelCardGrid(219, 1.2710843373493976);
    fillPageBackground(m_grid);
    m_scroll->setWidget(m_grid);
    m_listing->addWidget(m_spinner);
    m_listing->addWidget(m_empty);
    m_listing->addWidget(m_scroll);
    column->addWidget(listing, 1);
    // The arrows walk the conditions and the cards below them.
    passArrowsThrough(m_scroll);
    KeyFocus::moveWithArrows(this);
    // Scrolling drives both paging and folding the conditions; see onScrolled.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &SubChannelFilterView::onScrolled);
    connect(m_model, &VideoFilterViewModel::changed, this, &SubChannelFilterView::refresh);
    // Run once so the first view is set before any change arrives.
    refresh();
}

void SubChannelFilterView::onScrolled(int value)
{
    const int max = m_scroll->verticalScrollBar()->maximum();
    // Past 95% of the range asks for the next videos; with a maximum of 2000 that is from 1901 on,
    // and when the content fits (maximum 0) it never asks.
    if (max > 0 && double(value) / max > 0.95) {
        auto request = m_model->requestFilterVideoList(true);
        Q_UNUSED(request);
    }
    // Any scroll away from the top folds the condition rows into the summary; back at 0 they
    // return.
    m_model->changeCollapseFilter(value > 0);
}

void SubChannelFilterView::refresh()
{
    // The rows and the summary are shown opposite each other by the model's collapse flag.
    m_rows->setVisible(!m_model->collapseFilter());
    m_summary->setVisible(m_model->collapseFilter());
    if (m_summary->text() != m_model->currentFilterConditionText()) m_summary->setText(m_model->currentFilterConditionText());
    if (!m_model->videoListLoaded()) {
        // Not loaded, or loaded but empty, marks the grid stale, so the next list with videos
        // clears the old cards and scrolls to the top instead of appending.
        m_gridStale = true;
        m_listing->setCurrentWidget(m_spinner);
        return;
    }
    if (m_model->filterVideosCount() == 0) {
        m_gridStale = true;
        m_listing->setCurrentWidget(m_empty);
        return;
    }
    if (m_gridStale) {
        m_grid->clearCards();
        m_scroll->verticalScrollBar()->setValue(0);
        m_gridStale = false;
    }
    QPointer<VideoFilterViewModel> model(m_model);
    // Cards are appended from the grid's current count, so a change that adds videos adds only the
    // new ones; a stale grid was cleared above and refills from 0.
    for (int i = m_grid->count(); i < m_model->filterVideosCount(); ++i) {
        ChannelCardData data{16.0 / 9.0,
                             m_model->filterVideoImageURLAt(i),
                             m_model->filterVideoTitleAt(i),
                             m_model->filterVideoSubtitleAt(i),
                             m_model->filterVideoLeftCornerTextAt(i),
                             m_model->filterVideoLeftCornerColorHexAt(i),
                             m_model->filterVideoExtendTextAt(i),
                             m_model->filterVideoRightCornerTextAt(i)};
        const QString vid = m_model->filterVideoVidAt(i), aid = m_model->filterVideoAidAt(i),
                      cid = m_model->filterVideoCidAt(i);
        // Each card holds a guarded grid pointer and opens the player from the grid only while it
        // exists.
        QPointer<ChannelCardGrid> grid(m_grid);
        m_grid->addCard(new ChannelBlockCard(data, [grid, vid, aid, cid] {
            if (grid) PlayerPageHelper::enterInPlayerPage(grid, vid, aid, cid);
        }));
    }
    m_listing->setCurrentWidget(m_scroll);
}

VideoFilterPage::VideoFilterPage(VideoFilterViewModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("videoFilterPage"));
    // Reparenting gives the page ownership of the model.
    m_model->setParent(this);
    fillPageBackground(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new VoraNavigationBar(
        true, false, {}, {},
        [this] {
            // Clearing the failed flag first lets askForDefinitions ask again, since it stops
            // asking once the list has failed.
            m_model->clearFilterListFailed();
            auto request = m_model->requestFilterVideoList();
            Q_UNUSED(request);
            askForDefinitions();
        },
        [this] {
            // Removes the expand view from the home page; nothing happens when no home page model
            // is found.
            if (auto* home = AppHolders::homePage(this)) home->removeHomePageExpandView();
        },
        this);
    column->addWidget(bar);
    m_body = new SubChannelFilterView(m_model, this);
    column->addWidget(m_body, 1);
    // Checked again on every change, so a new request goes out whenever the list is neither
    // loaded, in flight, nor failed.
    connect(m_model, &VideoFilterViewModel::changed, this, &VideoFilterPage::askForDefinitions);
    askForDefinitions();
}

void VideoFilterPage::askForDefinitions()
{
    // A failure stays until the bar's first action clears it, so a failed list is not asked for
    // again on each change.
    if (m_model->filterListLoaded() || m_model->isFilterListRequesting() || m_model->filterListFailed()) return;
    auto request = m_model->requestFilterList();
    Q_UNUSED(request);
}
