/*
 * Shared helpers for the home screens. The main part is a process-wide image store. It keys each
 * request by address and target size and starts only one network fetch per key, serving repeats
 * from a disk cache. It decodes and scales the bytes on a worker thread and keeps the scaled
 * result in memory, limited by byte cost. When a request ends, it hands the picture to every
 * waiting callback whose owner still lives. Around it sit painting helpers, small home views,
 * overlays that need a `MyApp` ancestor, and a pager that clamps and animates a row's horizontal
 * offset.
 */
#include "views/home/home_widgets.h"

#include "api/request_params.h"
#include "my_app.h"

#include <QCache>
#include <QEnterEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent>

// The weight is cast straight to `QFont::Weight`, so callers pass values on Qt's 100–900 scale,
// such as 600 for semibold.
QFont homeFont(int pixelSize, int weight)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

namespace {

QString cacheKey(const QString& url, QSize size)
{
    return url + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

struct ImageStore {
    QNetworkAccessManager* manager = nullptr;
    // The maximum cost is 67,108,864, and each image costs its `sizeInBytes()`. `QCache` deletes
    // the images it evicts, and it refuses an image that alone costs more than the maximum.
    QCache<QString, QImage> scaled{64 * 1024 * 1024}; // cost in bytes
    // Requests under way, by key: the waiting callbacks.
    QHash<QString, QList<QPair<QPointer<QObject>, std::function<void(const QImage&)>>>> waiting;

    // The manager is created on the first call and parented to `qApp`, so the application object
    // must exist before any image is asked for. The disk cache belongs to the manager.
    static ImageStore& get()
    {
        static ImageStore store;
        if (!store.manager) {
            store.manager = new QNetworkAccessManager(qApp);
            auto* disk = new QNetworkDiskCache(store.manager);
            disk->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                    QStringLiteral("/images"));
            store.manager->setCache(disk);
        }
        return store;
    }
};

// `take` removes the waiting list before the callbacks run. A callback that calls `load` for the
// same key therefore starts a new request instead of appending to the list being walked. A null
// image (failed fetch or decode) is delivered but not cached, so a later `load` tries again.
void finish(const QString& key, const QImage& image)
{
    auto& store = ImageStore::get();
    if (!image.isNull()) store.scaled.insert(key, new QImage(image), int(image.sizeInBytes()));
    const auto callbacks = store.waiting.take(key);
    for (const auto& [owner, done] : callbacks)
        if (owner) done(image);
}

} // namespace

// This never starts a fetch; on a miss it returns a null image.
QImage HomeImages::cached(const QString& url, QSize size)
{
    QImage* image = ImageStore::get().scaled.object(cacheKey(url, size));
    return image ? *image : QImage();
}

// An empty address, a non-web address or an empty size returns silently, and `done` is never
// called. On a memory hit `done` runs before `load` returns, without checking `owner`.
void HomeImages::load(const QString& url, QSize size, QObject* owner, std::function<void(const QImage&)> done)
{
    const QUrl address(url, QUrl::StrictMode);
    if (url.isEmpty() || !params::isWebUrl(address) || size.isEmpty()) return;
    const QString key = cacheKey(url, size);
    auto& store = ImageStore::get();
    if (QImage* image = store.scaled.object(key)) {
        done(*image);
        return;
    }
    // Only the first caller for a key sends a request. Later callers for the same key join its
    // waiting list.
    const bool running = store.waiting.contains(key);
    store.waiting[key].append({QPointer<QObject>(owner), std::move(done)});
    if (running) return;
    QNetworkRequest request(address);
    // `PreferCache` serves a disk-cached copy even when it is stale, so each picture is normally
    // downloaded once.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply* reply = store.manager->get(request);
    // The reply is the context object, so the handler cannot run after the reply is gone.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, key, size] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            finish(key, QImage());
            return;
        }
        // Decoding and scaling stay off the UI thread.
        const QByteArray bytes = reply->readAll();
        // The watcher lives on the UI thread, so `finished` and `finish()` run there even though
        // the decoding does not.
        auto* watcher = new QFutureWatcher<QImage>(qApp);
        QObject::connect(watcher, &QFutureWatcher<QImage>::finished, watcher, [watcher, key] {
            finish(key, watcher->result());
            watcher->deleteLater();
        });
        watcher->setFuture(QtConcurrent::run([bytes, size] {
            QImage image = QImage::fromData(bytes);
            if (image.isNull()) return image;
            // Expanding keeps the aspect ratio and covers both sides. A 400×300 picture for 160×90
            // becomes 160×120, and `paintCover` crops the extra 30 rows.
            return image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }));
    });
}

void paintCover(QPainter& p, const QRectF& rect, const QImage& image)
{
    if (image.isNull()) {
        p.fillRect(rect, QColor(0x2A, 0x2A, 0x2E));
        p.setPen(QColor(0x44, 0x44, 0x4A));
        // The placeholder text is a sixth of the height, clamped to 12–28 pixels. A 90-pixel rect
        // gives 15 px; a 300-pixel rect gives 50, clamped to 28.
        p.setFont(homeFont(int(qBound(12.0, rect.height() / 6, 28.0)), 600));
        p.drawText(rect, Qt::AlignCenter, QStringLiteral("澜昱视频"));
        return;
    }
    // Cover: centre crop of the (already scaled) picture.
    const QSizeF s = image.size().scaled(rect.size().toSize(), Qt::KeepAspectRatioByExpanding);
    // `s` is the picture scaled to cover the rect, and `sx`/`sy` map rect units back to image
    // pixels. For a 160×120 image in a 160×90 rect, the source is (0, 15, 160, 90), the vertical
    // centre.
    const double sx = image.width() / s.width(), sy = image.height() / s.height();
    const QRectF source((s.width() - rect.width()) / 2 * sx, (s.height() - rect.height()) / 2 * sy,
                        rect.width() * sx, rect.height() * sy);
    p.drawImage(rect, image, source);
}

HomeTopBar::HomeTopBar(bool showBack, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("topBar"));
    setFixedHeight(60);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    // Each button's accessible name is its visible text.
    auto makeButton = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAccessibleName(text);
        b->setCursor(Qt::PointingHandCursor);
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 15px; border: none; padding: 6px; }"
                                        "QPushButton:hover { color: #E91808; }"));
        return b;
    };
    if (showBack) {
        auto* back = makeButton(QStringLiteral("‹ 返回"), QStringLiteral("backButton"));
        connect(back, &QPushButton::clicked, this, &HomeTopBar::backClicked);
        row->addWidget(back);
    } else {
        auto* logo = new QLabel(QStringLiteral("澜昱视频"), this);
        logo->setStyleSheet(QStringLiteral("color: #E91808; font-size: 20px; font-weight: 600;"));
        row->addWidget(logo);
    }
    row->addStretch();
    auto* refresh = makeButton(QStringLiteral("刷新"), QStringLiteral("refreshButton"));
    connect(refresh, &QPushButton::clicked, this, &HomeTopBar::refreshClicked);
    row->addWidget(refresh);
}

HomeSpinner::HomeSpinner(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("spinner"));
    setAccessibleName(QStringLiteral("加载中"));
}

void HomeSpinner::showEvent(QShowEvent*)
{
    // The timer runs only while the spinner is shown. At 30° every 50 ms, one turn takes 600 ms.
    if (!m_timer) m_timer = startTimer(50);
}

void HomeSpinner::hideEvent(QHideEvent*)
{
    if (m_timer) killTimer(m_timer);
    m_timer = 0;
}

void HomeSpinner::timerEvent(QTimerEvent*)
{
    // The angle is kept in 0–359, so it cannot overflow however long the spinner runs.
    m_angle = (m_angle + 30) % 360;
    update();
}

void HomeSpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(HomeColors::accent, 4, Qt::SolidLine, Qt::RoundCap));
    const QRectF r(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36);
    // `drawArc` takes sixteenths of a degree. A 270° arc leaves a 90° gap. Because the start angle
    // is negated, the arc turns clockwise as `m_angle` grows.
    p.drawArc(r, -m_angle * 16, 270 * 16);
}

HomeErrorView::HomeErrorView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("errorView"));
    auto* column = new QVBoxLayout(this);
    // The stretches above and below centre the message and button vertically.
    column->addStretch();
    auto* text = new QLabel(QStringLiteral("网络不给力，请检查网络设置"), this);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: #999999; font-size: 15px;"));
    column->addWidget(text);
    auto* button = new QPushButton(QStringLiteral("刷新"), this);
    button->setObjectName(QStringLiteral("retryButton"));
    button->setAccessibleName(QStringLiteral("刷新"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(120, 36);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #E91808; border-radius: 18px;"
                                         " font-size: 15px; }"));
    // The button's click is forwarded as the view's `retry` signal.
    connect(button, &QPushButton::clicked, this, &HomeErrorView::retry);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch();
}

HomeNoDataView::HomeNoDataView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noDataView"));
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("暂无内容"), this);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: #999999; font-size: 15px;"));
    column->addWidget(text);
}

HomeHoverText::HomeHoverText(const QString& text, int pixelSize, int weight, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(homeFont(pixelSize, weight))
{
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void HomeHoverText::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QSize HomeHoverText::sizeHint() const
{
    const QFontMetrics fm(m_font);
    // The hint is exactly the text's advance and line height, with no padding.
    return QSize(fm.horizontalAdvance(m_text), fm.height());
}

void HomeHoverText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(m_font);
    // Hover and selection share the accent colour, so a selected item still looks highlighted
    // without the pointer.
    p.setPen(m_hovered || m_selected ? HomeColors::accent : QColor(Qt::white));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

void HomeHoverText::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void HomeHoverText::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void HomeHoverText::mouseReleaseEvent(QMouseEvent* e)
{
    // A click counts only if the left button is released inside the widget, so dragging off
    // cancels it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
}

void paintShadowArrow(QPainter& p, const QRect& rect, bool left)
{
    QLinearGradient g(rect.topLeft(), rect.topRight());
    const QColor dark(0, 0, 0, 0xB0), clear(0, 0, 0, 0);
    // The shade is darkest at the outer edge and fades toward the row's inside.
    g.setColorAt(0, left ? dark : clear);
    g.setColorAt(1, left ? clear : dark);
    p.fillRect(rect, g);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const int cx = left ? rect.left() + 24 : rect.right() - 24, cy = rect.center().y();
    // `d` mirrors the chevron. For the left strip the tip is at `cx - 6`, so the arrow points
    // left, toward its edge.
    const int d = left ? 1 : -1;
    p.drawPolyline(QPolygon({QPoint(cx + 8 * d, cy - 14), QPoint(cx - 6 * d, cy), QPoint(cx + 8 * d, cy + 14)}));
    p.restore();
}

void showRefreshNotice(QWidget* anyWidgetOfTheWindow)
{
    MyApp* app = MyApp::enclosing(anyWidgetOfTheWindow);
    // Without a `MyApp` ancestor that has an overlay layer, nothing is shown.
    if (!app || !app->overlayLayer()) return;
    QWidget* layer = app->overlayLayer();
    auto* notice = new QLabel(QStringLiteral("已为您更新到最新内容"), layer);
    notice->setObjectName(QStringLiteral("refreshNotice"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet(QStringLiteral("QLabel { background: #E6303034; color: white; border-radius: 25px;"
                                         " font-size: 14px; }"));
    // 220 wide, centred over the area right of the channel column, lower edge 122 below the top.
    const int W = layer->width();
    // With a layer 1280 wide, the notice spans x 590–810 and y 72–122.
    notice->setGeometry(W / 2 - 50, 122 - 50, 220, 50);
    notice->show();
    notice->raise();
    // The notice is the timer's context, so the deletion is dropped if the notice is already gone.
    QTimer::singleShot(1500, notice, &QObject::deleteLater);
}

// Returns the veil, or null when no `MyApp` encloses the widget. The veil covers the app's rect as
// it is at the moment of the call.
QWidget* showHomeAlert(QWidget* anyWidgetOfTheWindow, const QString& title, QList<HomeAlertAction> actions)
{
    MyApp* app = MyApp::enclosing(anyWidgetOfTheWindow);
    if (!app) return nullptr;
    auto* veil = new QWidget(app);
    veil->setObjectName(QStringLiteral("alertView"));
    veil->setGeometry(app->rect());
    veil->setAttribute(Qt::WA_StyledBackground);
    veil->setStyleSheet(QStringLiteral("QWidget#alertView { background: rgba(0,0,0,127); }"));
    auto* panel = new QWidget(veil);
    panel->setObjectName(QStringLiteral("alertPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#alertPanel { background: #2A2A2E; border-radius: 8px; }"));
    panel->setFixedSize(360, 160);
    panel->move((veil->width() - 360) / 2, (veil->height() - 160) / 2);
    auto* column = new QVBoxLayout(panel);
    auto* label = new QLabel(title, panel);
    // Plain text format shows markup in the title literally.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; font-size: 17px;"));
    column->addWidget(label, 1);
    auto* row = new QHBoxLayout;
    for (const HomeAlertAction& action : actions) {
        auto* b = new QPushButton(action.title, panel);
        b->setAccessibleName(action.title);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: #3A3A3E; border: none;"
                                        " border-radius: 4px; font-size: 15px; padding: 8px; }")
                             .arg(action.destructive ? QStringLiteral("#E91808") : QStringLiteral("white")));
        // The action is copied into the handler, so it still runs after `deleteLater` is queued
        // for the veil. With no actions there is no button, and the veil stays until the caller
        // deletes the returned widget.
        QObject::connect(b, &QPushButton::clicked, veil, [veil, run = action.onPressed] {
            veil->deleteLater();
            if (run) run();
        });
        row->addWidget(b);
    }
    column->addLayout(row);
    veil->show();
    veil->raise();
    return veil;
}

HorizontalPager::HorizontalPager(QWidget* row) : QObject(row), m_row(row) {}

// With content 1500 wide in a 1200-wide row, the maximum is 300. Content narrower than the row
// gives 0.
int HorizontalPager::maxOffset() const { return qMax(0, m_contentWidth - m_row->width()); }

void HorizontalPager::setContentWidth(int width)
{
    m_contentWidth = width;
    // Re-clamping pulls the offset back when the content shrinks, and emits `offsetChanged` if it
    // moved.
    setOffset(m_offset);
}

void HorizontalPager::setOffset(int offset)
{
    const int clamped = qBound(0, offset, maxOffset());
    // The signal fires only on a real change, including when clamping leaves the offset where it
    // was.
    if (clamped == m_offset) return;
    m_offset = clamped;
    Q_EMIT offsetChanged(m_offset);
}

void HorizontalPager::animateTo(int offset, std::function<void()> done)
{
    // Stopping deletes the old animation because it was started with `DeleteWhenStopped`. Its
    // `finished` is not emitted, so its `done` never runs.
    if (m_animation) m_animation->stop();
    auto* animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setStartValue(m_offset);
    // The target is clamped when the animation starts. Each step still passes through `setOffset`,
    // which clamps again against the current width.
    animation->setEndValue(qBound(0, offset, maxOffset()));
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOffset(v.toInt()); });
    connect(animation, &QVariantAnimation::finished, this, [done] {
        if (done) done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
