/*
 * Shows the recent-history pop-up in one of three states, set by m_loading and m_records: a
 * spinner until the store answers, an empty picture, or a scroll list split into today and earlier
 * sections with a footer. The constructor draws the spinner and asks for the records from the
 * event loop. received stores them and calls rebuild, which deletes and remakes the whole body.
 * Rows report hover and click through lambdas holding a QPointer to the view, so calls that arrive
 * after it is gone are dropped. The keyboard moves over keyStops, the rows in creation order then
 * the footer, by Tab, arrows, Home and End.
 */
#include "views/project/history_overlay_view.h"

#include "base/vora_listener.h"
#include "player/player_page_helper.h"
#include "tools/clock.h"
#include "tools/database/video_player_record_utils.h"
#include "tools/log.h"
#include "view_models/history_sheet_view_model.h"
#include "views/mine/user_history_page.h"
#include "views/project/app_assets.h"
#include "views/home/key_stops.h"
#include "views/project/cache_image.h"
#include "views/project/key_focus.h"
#include "views/project/navigator.h"
#include "views/project/popup_parts.h"
#include "views/project/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace history_row {

qreal progressFraction(std::optional<qint64> htime, std::optional<qint64> vtime)
{
    // Only the exact end marker fills the bar, and an absent htime compares unequal to −1 and
    // falls through. Other negative positions clamp to an empty bar.
    if (htime == -1) return 1.0;
    const qint64 duration = vtime.value_or(0);
    // An absent or non-positive length gives an empty bar instead of a division by zero. For
    // example, 1800 of 3600 gives 0.5, and 5000 of 3600 clamps to 1.
    if (duration < 1) return 0.0;
    return qBound(0.0, qreal(htime.value_or(0)) / qreal(duration), 1.0);
}

QString progressText(std::optional<qint64> htime, std::optional<qint64> vtime)
{
    const qint64 position = htime.value_or(0);
    // Without a length only the end marker says the video was finished.
    const bool lengthKnown = vtime.value_or(0) > 0;
    // Reaching the length counts as finished, so 3600 of 3600 reads 观看结束.
    if (position < 0 || (lengthKnown && position >= *vtime)) return QStringLiteral("观看结束");
    // For example, 3900 gives 1 hour, 5 minutes and 0 seconds, so 观看至1小时5分钟. Seconds are dropped
    // once there are hours, and 125 reads 观看至2分钟5秒.
    const qint64 hours = position / 3600;
    const qint64 minutes = position % 3600 / 60;
    const qint64 seconds = position % 60;
    if (hours > 0 && minutes > 0) return QStringLiteral("观看至%1小时%2分钟").arg(hours).arg(minutes);
    if (hours > 0) return QStringLiteral("观看至%1小时").arg(hours);
    if (minutes > 0 && seconds > 0) return QStringLiteral("观看至%1分钟%2秒").arg(minutes).arg(seconds);
    if (minutes > 0) return QStringLiteral("观看至%1分钟").arg(minutes);
    // Under a minute reads 观看不足1分钟, as does 0 with no length. A position of 0 with a known length
    // falls through to 观看结束.
    if (seconds > 0 || !lengthKnown) return QStringLiteral("观看不足1分钟");
    return QStringLiteral("观看结束");
}

QString detailText(const OVCloudRecordItemModel& record)
{
    return HistorySheetViewModel::deviceTag(record.from) + QLatin1Char(' ') + progressText(record.htime, record.vtime);
}

QString pictureUrl(const OVCloudRecordItemModel& record)
{
    // With no picAll or no 400×225 entry there is no address. A present but empty entry falls back
    // to img, which is itself empty when absent.
    if (!record.picAll || !record.picAll->x400x225) return {};
    if (!record.picAll->x400x225->isEmpty()) return *record.picAll->x400x225;
    return record.img.value_or(QString());
}

} // namespace history_row

namespace {

const QString kSmallPlaceholder = QStringLiteral("assets/images/smallimage_placeholder_logo.png");

// The 86 × 2 progress bar that lies across the thumbnail's bottom edge, over the picture.
class ThumbnailProgressBar final : public QWidget {
public:
    ThumbnailProgressBar(qreal fraction, QWidget* parent) : QWidget(parent), m_fraction(fraction)
    {
        setObjectName(QStringLiteral("historyProgress"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Square on top, bottom corners rounded by 2.
        const QRectF box(rect());
        QPainterPath shape;
        shape.addRoundedRect(box, 2, 2);
        QPainterPath top;
        top.addRect(QRectF(box.left(), box.top(), box.width(), box.height() / 2));
        painter.setClipPath(shape.united(top));
        // The track is white at alpha 0x4C, then the accent covers the watched part from the left:
        // 0.5 of 86 px is 43 px.
        painter.fillRect(box, QColor(255, 255, 255, 0x4C));
        painter.fillRect(QRectF(box.topLeft(), QSizeF(box.width() * m_fraction, box.height())), Theme::accent);
    }

private:
    qreal m_fraction;
};

// One record, 270 × 60: thumbnail with its progress bar, title, device and progress text.
class HistoryRow final : public QWidget {
public:
    HistoryRow(const OVCloudRecordItemModel& record, std::function<void(bool)> hover, std::function<void()> click,
               QWidget* parent)
        : QWidget(parent), m_hover(std::move(hover)), m_click(std::move(click))
    {
        setObjectName(QStringLiteral("historyRow"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(60);
        const QString title = record.title.value_or(QString());
        KeyFocus::makeControl(this, title, [this] {
            if (m_click) m_click();
        });
        setFocusPolicy(Qt::TabFocus); // a press leaves the focus where it was
        m_thumbnail = new CachedNetImg(history_row::pictureUrl(record), kSmallPlaceholder, kSmallPlaceholder, this, 3);
        m_thumbnail->setGeometry(14, 0, 86, 48);
        m_thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Made after the thumbnail, so it is drawn over it.
        auto* bar = new ThumbnailProgressBar(history_row::progressFraction(record.htime, record.vtime), this);
        // Its 2 px sit on the thumbnail's last two rows, 46 and 47 of 0–47.
        bar->setGeometry(14, 46, 86, 2);

        m_title = new QLabel(this);
        m_title->setTextFormat(Qt::PlainText);
        m_title->setFont(Theme::font(13, QFont::Normal));
        // Elided to the label's 144 px, which ends at 256 and leaves the same 14 px margin on the
        // right of the 270 px row as the thumbnail's left edge.
        m_title->setText(QFontMetrics(m_title->font()).elidedText(title, Qt::ElideRight, 144));
        m_title->setGeometry(112, 6, 144, 18);
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Needs m_title to exist already, and gives the title its starting white.
        setHovered(false);

        auto* detail = new QLabel(this);
        detail->setTextFormat(Qt::PlainText);
        detail->setFont(Theme::font(12));
        const QString text = history_row::detailText(record);
        detail->setText(QFontMetrics(detail->font()).elidedText(text, Qt::ElideRight, 144));
        detail->setGeometry(112, 26, 144, 17);
        detail->setAttribute(Qt::WA_TransparentForMouseEvents);
        popup_parts::setTextColor(detail, Theme::secondaryText);
        m_detail = detail;
    }

    void setHovered(bool hovered) { popup_parts::setTextColor(m_title, hovered ? Theme::accent : Theme::white); }
    QString title() const { return accessibleName(); }
    QString detail() const { return m_detail->text(); }
    QColor titleColor() const { return m_title->palette().color(QPalette::WindowText); }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        QWidget::enterEvent(event);
        // The row only reports; the view decides which title turns accent through setHovered.
        if (m_hover) m_hover(true);
    }
    void leaveEvent(QEvent* event) override
    {
        QWidget::leaveEvent(event);
        if (m_hover) m_hover(false);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // Only a left release inside the row counts, so dragging off the row before releasing
        // cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_click) m_click();
    }
    // Accepting the press keeps it from reaching the parent, so the release comes back to this
    // row.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    std::function<void(bool)> m_hover;
    std::function<void()> m_click;
    CachedNetImg* m_thumbnail = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
};

QLabel* sectionHeader(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("historyHeader"));
    label->setFont(Theme::font(13));
    label->setFixedHeight(42);
    // The 14 px inset lines the headers up with the thumbnails.
    label->setContentsMargins(14, 0, 0, 0);
    popup_parts::setTextColor(label, Theme::secondaryText);
    return label;
}

// Opens the full history over the current page; once it is closed the user pages reload
// their history strip. Outlives the pop-up, which closes meanwhile.
QCoro::Task<void> openFullHistoryOver(QPointer<Navigator> navigator)
{
    // A navigator already destroyed leaves nothing to push onto.
    if (!navigator) co_return;
    const RouteOptions options = RouteOptions::transparentPage(RouteOptions::Transition::SlideFromBottom, 200, 100);
    const QVariant ignored = co_await navigator->pushAndWait(new UserHistoryPage(), options);
    Q_UNUSED(ignored);
    // Runs after the wait without touching navigator again, so its going away meanwhile does not
    // matter here.
    ListenerTool::_methodCallHandler();
}

} // namespace

HistoryOverLayView::HistoryOverLayView(std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_close(std::move(close))
{
    setObjectName(QStringLiteral("historyOverLayView"));
    setAccessibleName(QStringLiteral("播放记录"));
    // Holds the keyboard while the list loads; the outline is for its rows.
    KeyFocus::setOwnRing(this);
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    // A top margin of 7 px sits above whichever body rebuild puts in.
    layout->setContentsMargins(0, 7, 0, 0);
    layout->setSpacing(0);
    // m_loading starts true, so this first body is the spinner.
    rebuild();

    // Asked from the event loop, so that the spinner is always drawn first even when the list
    // is at hand at once.
    QTimer::singleShot(0, this, [this] {
        QPointer<HistoryOverLayView> self(this);
        VideoPlayerRecordUtils::instance().getRecordListFromClound(
            [self](const std::vector<OVCloudRecordItemModel>& records) {
                if (self) self->received(records); // a list that comes after the pop-up closed is dropped
            },
            1);
    });
}

void HistoryOverLayView::received(const std::vector<OVCloudRecordItemModel>& records)
{
    // Only the constructor's initial value sets m_loading, so from here on every rebuild shows the
    // list or the empty picture.
    m_records = records;
    m_loaded = true;
    m_loading = false;
    // The keyboard stays in the pop-up while its list is rebuilt.
    QWidget* focused = QApplication::focusWidget();
    const bool hadKeyboard = focused && (focused == this || isAncestorOf(focused));
    // Focus moves to the view before rebuild deletes the body, so deleting the focused row does
    // not send the keyboard out of the pop-up.
    if (hadKeyboard) setFocus(Qt::OtherFocusReason);
    rebuild();
    // Once the new list shows (its layout shows it from the event loop).
    if (hadKeyboard)
        QTimer::singleShot(0, this, [this] {
            QWidget* now = QApplication::focusWidget();
            // Skipped if the keyboard has been moved elsewhere meanwhile.
            if (now == this || (now && m_body && m_body->isAncestorOf(now))) focusFirst();
        });
}

void HistoryOverLayView::takeKeyboard()
{
    setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, this, [this] {
        // While still loading, focusFirst finds neither a row nor a footer and the view keeps
        // focus. received then hands focus to the first row.
        if (QApplication::focusWidget() == this) focusFirst();
    });
}

void HistoryOverLayView::focusFirst()
{
    // The first row in the list's order (the new list has not been laid out yet), else the footer.
    const QList<QWidget*> list = rows();
    // With no rows the footer is used instead. In the loading and empty states both are null and
    // focus does not change.
    QWidget* first = !list.isEmpty() ? list.first() : m_footer;
    if (first) first->setFocus(Qt::TabFocusReason);
}

void HistoryOverLayView::rebuild()
{
    // Deleting the body deletes every row, the scroll area and the footer, so each pointer into it
    // is reset and the hover goes back to none.
    delete m_body;
    m_body = new QWidget(this);
    m_footer = nullptr;
    m_scroll = nullptr;
    m_hovered = {-1, -1};
    layout()->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (m_loading) {
        column->addStretch();
        column->addWidget(new popup_parts::Spinner(m_body), 0, Qt::AlignCenter);
        column->addStretch();
        return;
    }
    if (m_records.empty()) {
        column->addStretch();
        auto* picture = new QLabel(m_body);
        picture->setPixmap(AppAssets::pixmap(QStringLiteral("assets/images/emptyhistory.png"), QSize(68, 68), devicePixelRatioF()));
        column->addWidget(picture, 0, Qt::AlignHCenter);
        column->addSpacing(24);
        auto* text = new QLabel(QStringLiteral("暂无观看记录"), m_body);
        text->setObjectName(QStringLiteral("emptyHistoryText"));
        text->setFont(Theme::font(14));
        popup_parts::setTextColor(text, Theme::mutedText);
        column->addWidget(text, 0, Qt::AlignHCenter);
        column->addStretch();
        return;
    }

    std::vector<const OVCloudRecordItemModel*> today, earlier;
    const QDateTime now = Clock::now();
    // Each record goes to today or earlier by comparing its utime with Clock::now, keeping the
    // order of m_records within each section.
    for (const auto& record : m_records) (HistorySheetViewModel::iSSameTime(record.utime, now) ? today : earlier).push_back(&record);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("historyList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thin dark bar: the platform's light one stands out on the dark pop-up.
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:transparent;width:6px;margin:0}"
        "QScrollBar::handle:vertical{background:#4A4A4A;border-radius:3px;min-height:24px}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent}"));
    // Resizable, so the list takes the viewport's width and the rows span it.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the keyboard stops at the rows
    passArrowsThrough(m_scroll);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget();
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    QPointer<HistoryOverLayView> self(this);
    // section is 0 for today and 1 for earlier, and i counts from 0 within the section, so the
    // pair names one row.
    auto addSection = [&](const QString& header, const std::vector<const OVCloudRecordItemModel*>& records, int section) {
        if (records.empty()) return;
        lines->addWidget(sectionHeader(header, list));
        for (int i = 0; i < int(records.size()); ++i) {
            // Copied, so the click lambda owns its record: the pointers in today and earlier lead
            // into m_records, which the next received replaces.
            const OVCloudRecordItemModel record = *records[i];
            auto* row = new HistoryRow(
                record,
                [self, section, i](bool entered) {
                    if (!self) return;
                    if (entered) self->setHovered(section, i);
                    else if (self->m_hovered == std::pair(section, i)) self->setHovered(-1, -1);
                },
                [self, record] {
                    if (self) self->openRecord(record);
                },
                list);
            // setHovered finds the rows by these two properties.
            row->setProperty("section", section);
            row->setProperty("index", i);
            lines->addWidget(row);
        }
    };
    addSection(QStringLiteral("今天"), today, 0);
    addSection(QStringLiteral("更早"), earlier, 1);
    lines->addStretch();
    m_scroll->setWidget(list);
    // setWidget turns the list's own fill on (in the window colour): the panel shows through.
    list->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    column->addWidget(popup_parts::separator(m_body));
    m_footer = new popup_parts::Footer(QStringLiteral("查看全部播放记录"), [self] {
        if (self) self->openFullHistory();
    }, m_body);
    // Footer and KeyFocus are given the same action, openFullHistory.
    KeyFocus::makeControl(m_footer, QStringLiteral("查看全部播放记录"), [self] {
        if (self) self->openFullHistory();
    });
    m_footer->setFocusPolicy(Qt::TabFocus);
    column->addWidget(m_footer);
}

QList<QWidget*> HistoryOverLayView::keyStops() const
{
    QList<QWidget*> stops = rows();
    if (m_footer) stops.append(m_footer);
    return stops;
}

bool HistoryOverLayView::focusNextPrevChild(bool next)
{
    // Round inside the pop-up, as in a menu.
    const QList<QWidget*> stops = keyStops();
    // There are no stops while loading or when the list is empty, so Tab falls back to the
    // widget's own chain.
    if (stops.isEmpty()) return QWidget::focusNextPrevChild(next);
    // indexOf gives −1 when the focus is outside the stops.
    KeyFocus::moveRound(stops, stops.indexOf(QApplication::focusWidget()), next);
    return true;
}

void HistoryOverLayView::keyPressEvent(QKeyEvent* event)
{
    const QList<QWidget*> stops = keyStops();
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    // Only plain keys, keypad ones included, on a focused stop are handled here; anything else
    // goes to the base class.
    if (at < 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    qsizetype to = -1;
    switch (event->key()) {
    case Qt::Key_Up: to = std::max<qsizetype>(at - 1, 0); break;
    // Take three rows and the footer: Down on the footer (3) gives min(4, 3) = 3, and Up on the
    // first row gives 0.
    case Qt::Key_Down: to = std::min(at + 1, stops.size() - 1); break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = stops.size() - 1; break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
    // At either end the keyboard stays where it is.
    if (to != at) stops[to]->setFocus(Qt::TabFocusReason);
}

void HistoryOverLayView::setHovered(int section, int index)
{
    m_hovered = {section, index};
    for (QWidget* row : rows()) {
        const bool hovered = row->property("section").toInt() == section && row->property("index").toInt() == index;
        // The cast relies on rows() returning only widgets named historyRow, the name HistoryRow
        // gives itself. The pair (−1, −1) matches none and turns every title white.
        static_cast<HistoryRow*>(row)->setHovered(hovered);
    }
}

QList<QWidget*> HistoryOverLayView::rows() const
{
    QList<QWidget*> result;
    if (!m_scroll || !m_scroll->widget()) return result;
    // Direct children come in creation order, which is the list's order. Headers are named
    // historyHeader and are left out.
    for (QWidget* row : m_scroll->widget()->findChildren<QWidget*>(QStringLiteral("historyRow"), Qt::FindDirectChildrenOnly))
        result.append(row);
    return result;
}

QStringList HistoryOverLayView::lines() const
{
    QStringList result;
    if (!m_scroll || !m_scroll->widget()) return result;
    auto* layout = m_scroll->widget()->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        // The trailing stretch has no widget.
        if (!w) continue;
        if (auto* header = qobject_cast<QLabel*>(w)) result << header->text();
        else result << static_cast<HistoryRow*>(w)->title() + QLatin1Char('|') + static_cast<HistoryRow*>(w)->detail();
    }
    return result;
}

void HistoryOverLayView::openRecord(const OVCloudRecordItemModel& record)
{
    // Looked up before m_close runs. The player page is then entered with the ids, each empty when
    // absent.
    QWidget* context = Navigator::of(this);
    if (m_close) m_close();
    PlayerPageHelper::enterInPlayerPage(context, record.vid.value_or(QString()), record.pid.value_or(QString()),
                                        record.cid.value_or(QString()));
}

void HistoryOverLayView::openFullHistory()
{
    Log::d(QStringLiteral("查看全部记录"));
    // Held as a QPointer so the coroutine can tell if the navigator is gone.
    QPointer<Navigator> navigator = Navigator::of(this);
    if (m_close) m_close();
    auto task = openFullHistoryOver(navigator);
    Q_UNUSED(task); // runs on its own
}

void HistoryOverLayView::paintEvent(QPaintEvent*) { popup_parts::paintFrame(this, 120); }
