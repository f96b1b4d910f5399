/*
 * Builds the rows, lists, title bar and scroll areas of the player's side panel, and keeps the
 * keyboard's place when a panel is rebuilt. SidebarListItem shows a thumbnail with a duration
 * corner, a title and an optional subtitle. A tap anywhere on the row goes through
 * sidepanel::rowTap and SidebarHelper::run, which switches the episode inside the page, replaces
 * the page or does nothing. spotOf records where the keyboard is as section, kind, name and grid
 * vid, and giveKeyboard looks for the same spot in the rebuilt panel. The remaining helpers make
 * labels and style the panel, the scroll areas and the column's arrow keys.
 */
#include "player/widget/sidebar_helper.h"

#include "generated/json/base/json_convert.h"
#include "player/player_page_helper.h"
#include "player/entity/play_card_entity.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/widget/format_duration.h"
#include "player/widget/player_gesture_dector.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/player_images.h"
#include "player/widget/sidebar_grid_view.h"
#include "tools/log.h"
#include "views/project/key_focus.h"
#include "views/project/network_image_view.h"
#include "views/project/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kThumbWidth = 117;
constexpr int kThumbHeight = 66;
constexpr int kTextWidth = 135;
} // namespace

SidebarListItem::SidebarListItem(const PlayerPageScope& scope, ListItemArgs args, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_args(std::move(args))
{
    setObjectName(QStringLiteral("SidebarListItem"));
    setAccessibleName(m_args.title);
    auto* row = new QHBoxLayout(this);
    // Side margins are 14; top and bottom padding come from the args, so the caller sets the
    // spacing between rows.
    row->setContentsMargins(14, m_args.paddingTop, 14, m_args.paddingBottom);
    row->setSpacing(12);

    NetworkImageView::Options options;
    options.fit = BoxFit::fill;
    options.cornerRadius = 4;
    auto* thumb = new NetworkImageView(m_args.imageUrl, options, this);
    thumb->setFixedSize(kThumbWidth, kThumbHeight);
    // The duration label is a child of the thumbnail. adjustSize runs first so its size is known
    // when it is placed 5 pixels from the thumbnail's right edge and 3 from its bottom.
    m_corner = SidebarHelper::label(cornerText(m_args.duration), Qt::white, 11, thumb);
    m_corner->adjustSize();
    m_corner->move(kThumbWidth - 5 - m_corner->width(), kThumbHeight - 3 - m_corner->height());
    // An empty duration hides the corner label.
    m_corner->setVisible(!m_corner->text().isEmpty());
    row->addWidget(thumb, 0, Qt::AlignTop);

    auto* texts = new QWidget(this);
    texts->setFixedSize(kTextWidth, kThumbHeight);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QColor accent = Theme::accent;
    m_title = new PlayerHoverText(m_args.title, texts);
    m_title->setFont(Theme::font(14));
    m_title->setMaxLines(m_args.maxLines);
    m_title->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setColor(m_args.isSelected ? accent : Theme::white);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The height is fixed to the title's wrapped height at the 135-pixel text width, limited by
    // maxLines.
    m_title->setFixedHeight(m_title->heightForWidth(kTextWidth));
    column->addWidget(m_title);
    if (!m_args.subName.isEmpty()) {
        auto* sub = SidebarHelper::elided(m_args.subName, m_args.isSelected ? accent : Theme::secondaryText, 12, 2, texts);
        sub->setFixedHeight(sub->heightForWidth(kTextWidth));
        column->addWidget(sub);
    }
    column->addStretch(1);
    row->addWidget(texts, 0, Qt::AlignTop);
    row->addStretch(1);

    // The whole row is the target, its empty parts too.
    auto* gestures = new PlayerGestureDector(this);
    // Three routes lead to tap(): the gesture detector over the whole row, the title's own tap,
    // and keyboard activation of the row.
    gestures->onTap = [this] { tap(); };
    m_title->setOnTap([this] { tap(); });
    SidebarHelper::makeStop(this, m_args.title, [this] { tap(); });
    // The row height is the padding plus the 66-pixel thumbnail; for example 7 + 66 + 0 = 73.
    setFixedHeight(m_args.paddingTop + kThumbHeight + m_args.paddingBottom);
}

QString SidebarListItem::cornerText(const QString& duration)
{
    // Any text that reads as a whole number counts, leading zeros and sign included ("0090").
    const auto seconds = jsonconv::parseInteger(duration.toStdString());
    // Zero or text that is not a whole number is returned unchanged: "0090" becomes 90 seconds for
    // formatSeconds, while "00" stays "00".
    if (seconds && *seconds != 0) return formatSeconds(*seconds);
    return duration;
}

void SidebarListItem::tap()
{
    // onPressed runs on every tap, the selected row's too; only after it does a selected row stop.
    if (m_args.onPressed) m_args.onPressed();
    if (m_args.isSelected) return;
    PlayerViewModel* vm = m_scope.viewModel;
    if (!vm) return;
    // rowTap compares the playing item with this row and decides whether to switch in place,
    // replace the page or do nothing.
    SidebarHelper::run(this, m_scope, sidepanel::rowTap(sidepanel::playingOf(*vm), m_args.pid, m_args.vid, m_args.cid, false));
}

SidebarListItem* SidebarHelper::createListItem(const PlayerPageScope& scope, ListItemArgs args, QWidget* parent)
{
    return new SidebarListItem(scope, std::move(args), parent);
}

QWidget* SidebarHelper::createListView(const QList<QWidget*>& rows, QWidget* parent)
{
    auto* list = new QWidget(parent);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each row is reparented to the list and stacked with no spacing; the rows' own padding
    // separates them.
    for (QWidget* row : rows) {
        row->setParent(list);
        column->addWidget(row);
    }
    return list;
}

QLabel* SidebarHelper::label(const QString& text, const QColor& color, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so a title is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(pixelSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

HoverText* SidebarHelper::elided(const QString& text, const QColor& color, int pixelSize, int maxLines, QWidget* parent)
{
    auto* view = new HoverText(color, color, text, pixelSize, std::nullopt, maxLines, Qt::ElideRight, parent);
    view->setFont(Theme::font(pixelSize));
    // Transparent to the mouse, so clicks reach the row beneath it.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

QWidget* SidebarHelper::titleBar(const QString& title, std::function<void()> onClose, QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("SidebarTitleBar"));
    // The title takes the stretch and elides to one line within the 54-pixel bar; the close button
    // stays 14×14 at the right.
    bar->setFixedHeight(54);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    auto* text = elided(title, Qt::white, 16, 1, bar);
    text->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->setFixedHeight(54);
    row->addWidget(text, 1);
    auto* close = new PlayerHoverImageButton(QStringLiteral("assets/images/vora_sidebar_close.png"),
                                             QStringLiteral("assets/images/vora_sidebar_close.png"), QSize(14, 14), bar);
    close->setObjectName(QStringLiteral("sidebarClose"));
    close->setAccessibleName(QStringLiteral("关闭"));
    close->setFixedSize(14, 14);
    close->setOnTap(std::move(onClose));
    // Tab reaches the close button, but a click does not give it the focus.
    close->setFocusPolicy(Qt::TabFocus);
    row->addWidget(close, 0, Qt::AlignVCenter);
    return bar;
}

void SidebarHelper::run(QWidget* context, const PlayerPageScope& scope, const sidepanel::RowTap& tap)
{
    switch (tap.action) {
    // None leaves everything as it is.
    case sidepanel::RowTap::Action::None: return;
    case sidepanel::RowTap::Action::SwitchInPlace:
        if (scope.viewModel) scope.viewModel->switchWideoWith(tap.vid, tap.pid, tap.cid);
        return;
    case sidepanel::RowTap::Action::ReplacePage:
        // The new page starts at offset 0 and receives the row's handover info.
        PlayerPageHelper::replacePlayerPage(context, tap.vid, tap.pid, tap.cid, 0,
                                            std::make_shared<VoraPlayNextInfo>(tap.handOver));
        return;
    }
}

void SidebarHelper::makeStop(QWidget* w, const QString& name, std::function<void()> activate)
{
    KeyFocus::makeControl(w, name, std::move(activate));
    // Tab reaches the stop, but a click does not move the keyboard to it.
    w->setFocusPolicy(Qt::TabFocus);
}

namespace {
bool isSectionHeader(const QWidget* w)
{
    return w->objectName() == QLatin1String("sectionHeader") || w->objectName() == QLatin1String("titleHeader");
}

// What kind of stop `w` is, the same in a list rebuilt for the same video: its name, else its class.
QString kindOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}
} // namespace

PanelSpot SidebarHelper::spotOf(const QWidget* page, const QWidget* stop)
{
    PanelSpot spot;
    const QList<QWidget*> stops = KeyFocus::stopsIn(page);
    // A stop that is not among the page's stops gives an empty spot.
    const qsizetype at = stops.indexOf(const_cast<QWidget*>(stop));
    if (at < 0) return spot;
    // The walk goes back from the stop itself to the nearest section header, so a header records
    // its own name.
    for (qsizetype i = at; i >= 0 && spot.section.isNull(); --i)
        if (isSectionHeader(stops.at(i))) spot.section = stops.at(i)->accessibleName();
    spot.kind = kindOf(stop);
    spot.name = stop->accessibleName();
    // A grid's accessible name changes with its focused cell, so the cell's vid is kept as well.
    if (auto* grid = qobject_cast<const SidebarGridView*>(stop); grid && grid->focusedCell() >= 0)
        spot.vid = grid->cells()[size_t(grid->focusedCell())].vid;
    return spot;
}

bool SidebarHelper::giveKeyboard(QWidget* page, const PanelSpot& spot)
{
    const QList<QWidget*> stops = KeyFocus::stopsIn(page);
    if (stops.isEmpty()) return false;
    // The stops of the spot's section: from its header to the next one (all of them without one).
    qsizetype from = -1, to = stops.size();
    // With a null section the header search is skipped and the whole list is searched.
    for (qsizetype i = 0; i < stops.size() && from < 0 && !spot.section.isNull(); ++i)
        if (isSectionHeader(stops.at(i)) && stops.at(i)->accessibleName() == spot.section) from = i;
    // The section ends at the next header after its own.
    for (qsizetype i = from + 1; from >= 0 && i < stops.size() && to == stops.size(); ++i)
        if (isSectionHeader(stops.at(i))) to = i;
    // from stays -1 when no section was found; it then becomes 0, and to is still the list's end,
    // so the whole list is searched.
    from = std::max<qsizetype>(from, 0);
    QWidget* target = nullptr;
    // A stop matches when it has the same kind and the same name, or the same kind alone when a
    // vid was recorded; the grid's cell is then found by that vid.
    for (qsizetype i = from; i < to && !target; ++i)
        if (kindOf(stops.at(i)) == spot.kind && (stops.at(i)->accessibleName() == spot.name || !spot.vid.isNull()))
            target = stops.at(i);
    // Without a match the keyboard goes to the section's first stop (its header), or to the page's
    // first stop.
    if (!target) target = stops.at(from);
    target->setFocus(Qt::OtherFocusReason);
    // If the vid is no longer in the grid, the grid's focused cell stays where it was.
    if (auto* grid = qobject_cast<SidebarGridView*>(target); grid && !spot.vid.isNull())
        for (int i = 0; i < int(grid->cells().size()); ++i)
            if (grid->cells()[size_t(i)].vid == spot.vid) grid->setFocusedCell(i);
    return true;
}

void SidebarHelper::arrowsInColumn(QWidget* list)
{
    KeyFocus::moveWithArrows(list);
    // Ahead of the mover (filters run last installed first): sideways there is nothing to go to,
    // and no stop a row above or below is taken for one.
    class Sideways final : public QObject {
    public:
        // The filter is parented to the list, so it lives as long as the list does.
        explicit Sideways(QWidget* list) : QObject(list), m_list(list) { list->installEventFilter(this); }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Both ShortcutOverride and KeyPress are handled, so sideways keys are neither taken
            // by shortcuts nor passed on to the mover.
            if (watched != m_list || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
                return false;
            auto* key = static_cast<QKeyEvent*>(event);
            const bool sideways = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
            const QWidget* focused = QApplication::focusWidget();
            // Only plain Left or Right, with the focus inside the list and in keyboard mode, are
            // swallowed; every other key goes on to the mover.
            if (!sideways || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !focused ||
                !m_list->isAncestorOf(focused) || !KeyFocus::keyboardMode())
                return false;
            key->accept();
            return true;
        }

    private:
        QWidget* m_list;
    };
    new Sideways(list);
}

void SidebarHelper::paintPanel(QWidget* page)
{
    // autoFillBackground makes the Window colour fill the widget.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Theme::sidePanel);
    page->setPalette(palette);
}

void SidebarHelper::styleScrollArea(QScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the controls in it, not to the list as a whole; a click still gives it the
    // keyboard (the player's keys then act as on the page).
    area->setFocusPolicy(Qt::ClickFocus);
    paintPanel(area);
    paintPanel(area->viewport());
    // The content is painted too when the area already has one; scrollArea sets it before styling.
    if (QWidget* content = area->widget()) paintPanel(content);
    area->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 4px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: #55555A; border-radius: 2px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
}

QScrollArea* SidebarHelper::scrollArea(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    // A resizable area makes the content's width follow the viewport, which matches horizontal
    // scrolling being off.
    area->setWidgetResizable(true);
    if (content) area->setWidget(content);
    styleScrollArea(area);
    return area;
}

QWidget* SidebarHelper::pageContent(QWidget* list)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    // A 14-pixel bottom margin and a stretch keep a short list at the top.
    column->setContentsMargins(0, 0, 0, 14);
    column->addWidget(list);
    column->addStretch(1);
    // The arrow handling is installed on the holder, so it covers focus anywhere inside the list.
    arrowsInColumn(holder);
    return holder;
}

ListItemArgs SidebarHelper::cmsItemArgs(const PlayCardBodyCmsOperateCmsOperateListList& item, size_t i)
{
    ListItemArgs args;
    args.imageUrl = item.getPicUrl();
    // The first row has no top padding and every later row has 7.
    args.paddingTop = i == 0 ? 0 : 7;
    args.pid = item.pid.value_or(QString());
    args.title = item.nameCn.value_or(QString());
    args.vid = item.vid.value_or(QString());
    args.subName = item.subTitle.value_or(QString());
    args.maxLines = 1;
    return args;
}

ListItemArgs SidebarHelper::recItemArgs(const PlayCardBodyRelateRecData& item, size_t i)
{
    ListItemArgs args;
    // The 400×225 picture is used when present and non-empty, else the 320×200 one, else an empty
    // address.
    args.imageUrl =
        item.pic400x225 && !item.pic400x225->isEmpty() ? *item.pic400x225 : item.pic320x200.value_or(QString());
    args.paddingTop = i == 0 ? 0 : 7;
    args.pid = item.pid.value_or(QString());
    args.title = item.title.value_or(QString());
    args.vid = item.vid.value_or(QString());
    args.subName = item.subname.value_or(QString());
    args.maxLines = 1;
    return args;
}
