/*
 * Shows a slide-puzzle captcha: a SlideDialog that stacks a refresh-and-close bar, a puzzle area
 * and a SlideCaptchaSlider, all sized from the SlideCaptchaModel's width. The slider turns pointer
 * and key input into stepped values through model->drag(). Its released signal makes the dialog
 * pass the image id and the model's release value to the verify callback. Every model change runs
 * refresh(), which spins the refresh icon while a puzzle is fetched and loads the background and
 * piece pictures that paintPuzzle draws. The model's solved signal closes the dialog with "1"; the
 * close icon closes it with "0".
 */
#include "views/loginsdk/slide_dialog.h"

#include "view_models/slide_captcha_model.h"
#include "view_models/sms_code_sender.h"
#include "views/loginsdk/login_form_parts.h"
#include "views/project/app_assets.h"
#include "views/project/image_loader.h"
#include "views/project/navigator.h"
#include "views/project/theme.h"

#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// A widget that paints by calling the function it was built with, handing it the painter and the
// full widget rect; the dialog uses it to draw the puzzle in its own member function.
class PuzzleArea : public QWidget {
public:
    PuzzleArea(std::function<void(QPainter&, const QRectF&)> paint, QWidget* parent)
        : QWidget(parent), m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_paint(painter, QRectF(rect()));
    }

private:
    std::function<void(QPainter&, const QRectF&)> m_paint;
};

} // namespace

SlideCaptchaSlider::SlideCaptchaSlider(SlideCaptchaModel* model, QWidget* parent) : QWidget(parent), m_model(model) {
    // The width is the model's track width rounded up; the 50 pixel height is the track height
    // paintEvent uses.
    setFixedSize(int(std::ceil(model->realW())), 50);
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets both Tab and a click give the slider the keyboard, which keyPressEvent
    // needs.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("拖动滑块完成拼图"));
    // qOverload picks the argument-free update(), so every model change repaints the thumb.
    connect(model, &SlideCaptchaModel::changed, this, qOverload<>(&QWidget::update));
}

double SlideCaptchaSlider::valueAt(double x) const {
    const double max = m_model->realW();
    const int steps = m_model->sliderSteps();
    // Clamps to the track and snaps to the nearest of steps + 1 evenly spaced positions. With a
    // width of 300 and 100 steps, x = 152.4 gives 50.8 steps, which rounds to 51, so the value is
    // 153; x = -5 gives 0 and x = 400 gives 300.
    const double clamped = std::clamp(x, 0.0, max);
    return std::round(clamped / max * steps) * max / steps;
}

void SlideCaptchaSlider::mousePressEvent(QMouseEvent* event) {
    m_dragging = true;
    // A press jumps the thumb to the pointer at once, before any move.
    m_model->drag(valueAt(event->position().x()));
}

void SlideCaptchaSlider::mouseMoveEvent(QMouseEvent* event) {
    // Moves only count after a press on this widget, so a drag that starts elsewhere does not move
    // the thumb.
    if (m_dragging) m_model->drag(valueAt(event->position().x()));
}

void SlideCaptchaSlider::mouseReleaseEvent(QMouseEvent*) {
    // The flag makes released fire once per press, and never for a release that had no press here.
    if (!m_dragging) return;
    m_dragging = false;
    Q_EMIT released();
}

void SlideCaptchaSlider::keyPressEvent(QKeyEvent* event) {
    // One key step is the same distance as one snap step, so Left and Right move exactly one
    // position; going through valueAt also stops them at either end.
    const double step = m_model->realW() / m_model->sliderSteps();
    switch (event->key()) {
    case Qt::Key_Left:
        m_model->drag(valueAt(m_model->sliderValue() - step));
        break;
    case Qt::Key_Right:
        m_model->drag(valueAt(m_model->sliderValue() + step));
        break;
    case Qt::Key_Home:
        m_model->drag(0);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Auto-repeat is skipped so holding the key sends a single release.
        if (!event->isAutoRepeat()) Q_EMIT released();
        break;
    default:
        // Other keys go to QWidget, which leaves them unaccepted so the parent can handle them;
        // the early return also skips the accept below.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SlideCaptchaSlider::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Here and in focusOutEvent the repaint adds or drops the focus outline that paintEvent draws.
    update();
}

void SlideCaptchaSlider::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void SlideCaptchaSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, m_model->realW(), 50);
    const double thumbX = m_model->sliderValue();
    const double centreY = track.center().y();
    QPainterPath bar;
    // A 25 radius on a 50 high track makes both ends half circles.
    bar.addRoundedRect(track, 25, 25);
    painter.fillPath(bar, QColor(0x18, 0x18, 0x18));
    if (showsKeyboardFocus(this)) painter.strokePath(bar, QPen(QColor(0xFF, 0xFF, 0xFF, 0x66), 2));
    // The part left of the grip, with its left corners rounded.
    const QRectF active(track.left() + 2, track.top() + 2, thumbX + 25 - 2 - (track.left() + 2), track.height() - 4);
    // The fill runs from 2 inside the track to 23 past the thumb value, so a thumb value of 100
    // gives x = 2 to 123, width 121. Its right end lies under the grip, which spans thumbX + 11 to
    // thumbX + 57.
    if (active.width() > 0) {
        QPainterPath left;
        left.addRoundedRect(active, 23, 23);
        QPainterPath square;
        // Uniting the rounded shape with a rectangle over its right half squares off the right
        // corners, which the grip then covers.
        square.addRect(QRectF(active.center().x(), active.top(), active.width() / 2, active.height()));
        painter.fillPath(left.united(square), QColor(0x24, 0x97, 0xE9, 0x66));
    }
    // The grip, blurred once under a plain fill, with three white lines.
    const QRectF grip(thumbX + 34 - 23, centreY - 32, 46, 64);
    // The grip is 64 high against the 50 high track, so it overhangs by 7 at the top and bottom.
    // The glow image leaves a 17 by 18 margin around a copy of it for the blur to spread into.
    QImage glow(QSize(80, 100), QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    {
        QPainter g(&glow);
        g.setRenderHint(QPainter::Antialiasing);
        QPainterPath p;
        p.addRoundedRect(QRectF(17, 18, 46, 64), 24, 24);
        g.fillPath(p, QColor(0x55, 0x55, 0x55));
    }
    // Shrinking to a fifth with smooth filtering and scaling back up smears the edges, giving a
    // cheap blur.
    QImage blurred = glow.scaled(16, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(80, 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.save();
    painter.setClipRect(track.adjusted(-20, -20, 20, 20));
    // Offsetting by the same 17 and 18 margins puts the shape inside the blurred image exactly
    // under the grip.
    painter.drawImage(QPointF(grip.left() - 17, grip.top() - 18), blurred);
    QPainterPath plain;
    plain.addRoundedRect(grip, 24, 24);
    painter.fillPath(plain, QColor(0x55, 0x55, 0x55));
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Lines at 24, 34 and 44 sit 10 apart and centre on the grip's middle at thumbX + 34; each is
    // 20 high around the track's centre line.
    for (double dx : {24.0, 34.0, 44.0}) painter.drawLine(QPointF(thumbX + dx, centreY - 10), QPointF(thumbX + dx, centreY + 10));
    painter.restore();
}

SlideDialog::SlideDialog(SlideVerifyNotifier* isSuccessV, VerifyCallback verify, QWidget* parent)
    : QWidget(parent), m_model(new SlideCaptchaModel(this)), m_isSuccessV(isSuccessV), m_verify(std::move(verify)) {
    setObjectName(QStringLiteral("slideDialog"));
    setAccessibleName(QStringLiteral("滑动验证"));
    setFixedSize(int(SlideCaptchaModel::kDialogWidth), int(SlideCaptchaModel::kDialogHeight));
    // The translucent background keeps the area outside paintEvent's rounded box see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 20, 10, 22);
    layout->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    m_refresh = loginImageButton(QStringLiteral("assets/images/sliderrefresh.png"), QSize(24, 24),
                                 QStringLiteral("看不清,换一张"), this);
    top->addWidget(m_refresh);
    top->addSpacing(9);
    auto* hint = new QLabel(QStringLiteral("看不清,换一张"), this);
    hint->setFont(Theme::font(12, QFont::Bold));
    hint->setStyleSheet(QStringLiteral("color:#FFFFFF;padding-top:2px;"));
    top->addWidget(hint);
    top->addStretch();
    m_close = loginImageButton(QStringLiteral("assets/images/sliderdel.png"), QSize(24, 24), QStringLiteral("关闭"), this);
    top->addWidget(m_close);
    auto* topBox = new QWidget(this);
    // Fixed to the model's width, rounded up, so the refresh and close icons line up with the
    // puzzle and slider, which share that width.
    topBox->setFixedWidth(int(std::ceil(m_model->realW())));
    topBox->setLayout(top);
    top->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(topBox, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    m_puzzle = new PuzzleArea([this](QPainter& p, const QRectF& r) { paintPuzzle(p, r); }, this);
    // Two item heights, matching the two rows of 16 cells that paintPuzzle draws.
    m_puzzle->setFixedSize(int(std::ceil(m_model->realW())), int(std::ceil(2 * m_model->itemH())));
    m_puzzle->setAccessibleName(QStringLiteral("拼图"));
    layout->addWidget(m_puzzle, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    m_slider = new SlideCaptchaSlider(m_model, this);
    layout->addWidget(m_slider, 0, Qt::AlignHCenter);
    layout->addStretch();

    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(500);
    // A loop count of -1 repeats the 500 ms turn until refresh() stops it.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
        QTransform turn;
        turn.rotate(angle.toDouble());
        // Each frame rotates a fresh copy of the upright pixmap by the absolute angle, so turns
        // never stack up.
        const QPixmap icon = AppAssets::pixmap(QStringLiteral("assets/images/sliderrefresh.png"), QSize(24, 24), 2.0);
        m_refresh->setIcon(QIcon(icon.transformed(turn, Qt::SmoothTransformation)));
    });

    connect(m_refresh, &QPushButton::clicked, m_model, [this] {
        // Fetch tasks here and at the end of the constructor are kept in locals and not awaited,
        // so the slot and the constructor return at once.
        auto fetch = m_model->getInitImgRequest();
        Q_UNUSED(fetch);
    });
    connect(m_close, &QPushButton::clicked, this, [this] { Navigator::popFrom(this, QStringLiteral("0")); });
    connect(m_slider, &SlideCaptchaSlider::released, this, &SlideDialog::release);
    connect(m_model, &SlideCaptchaModel::changed, this, &SlideDialog::refresh);
    connect(m_model, &SlideCaptchaModel::solved, this, [this] { Navigator::popFrom(this, QStringLiteral("1")); });
    m_model->listen(isSuccessV);
    // The first puzzle is requested as soon as the dialog is built, with the notifier already
    // being listened to.
    auto first = m_model->getInitImgRequest();
    Q_UNUSED(first);
}

// m_isSuccessV is a QPointer, so a notifier that is already destroyed reads as null and is
// skipped; deleteLater defers the delete to the event loop.
SlideDialog::~SlideDialog() {
    // The dialog disposes the notifier it was given.
    if (m_isSuccessV) m_isSuccessV->deleteLater();
}

void SlideDialog::release() {
    // A missing image id is sent as an empty string.
    const QString id = m_model->slideImage().i.value_or(QString());
    const QString value = m_model->releaseValue();
    // With no callback set, a release does nothing; the verify task is not awaited.
    if (m_verify) {
        auto verify = m_verify(id, value);
        Q_UNUSED(verify);
    }
}

void SlideDialog::refresh() {
    // The spin runs while the model reports refreshing. When it stops, the icon is reset to the
    // upright pixmap, since the last frame may have left it turned.
    if (m_model->refreshing()) {
        if (m_turn->state() != QAbstractAnimation::Running) m_turn->start();
    } else if (m_turn->state() == QAbstractAnimation::Running) {
        m_turn->stop();
        m_refresh->setIcon(QIcon(AppAssets::pixmap(QStringLiteral("assets/images/sliderrefresh.png"), QSize(24, 24), 2.0)));
    }
    const SlideImage& image = m_model->slideImage();
    // A new address drops the old picture; only the answer for the address still wanted is kept.
    const auto load = [this](const std::optional<QString>& wanted, QString& url, QImage& picture) {
        // A missing address, or the one already held, keeps the current picture, so repeated
        // change signals do not fetch again.
        if (!wanted || *wanted == url) return;
        url = *wanted;
        // The old picture is dropped at once so it is not drawn while the new one loads.
        picture = QImage();
        QPointer<SlideDialog> self(this);
        // The callback keeps a copy of the requested address and drops the result if the dialog is
        // gone or the address has moved on. For example, loading A and then B before A arrives
        // means A's answer sees sent = A against url = B and is ignored. The url and picture
        // references are only touched after self is checked.
        ImageLoader::instance().load(url, this, [self, &url, &picture, sent = url](const QImage& loaded) {
            if (!self || sent != url) return;
            picture = loaded;
            self->m_puzzle->update();
        });
    };
    load(image.b, m_backgroundUrl, m_background);
    load(image.s, m_pieceUrl, m_piece);
    // Repaints on every change, so the piece position and message from the model are redrawn even
    // when no address changed.
    m_puzzle->update();
}

void SlideDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // A box with a 20 radius, filled over a translucent widget, gives the dialog rounded corners.
    box.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(box, QColor(0x44, 0x44, 0x44));
}

void SlideDialog::paintPuzzle(QPainter& painter, const QRectF& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const SlideImage& image = m_model->slideImage();
    // Until the image is complete only a message is drawn: blank on the model's first build,
    // otherwise the load-error text.
    if (!image.complete()) {
        painter.setPen(Qt::white);
        painter.setFont(Theme::font(14));
        painter.drawText(area, Qt::AlignCenter, m_model->isFirstBuild() ? QString() : QStringLiteral("加载错误"));
        return;
    }
    QPainterPath clip;
    // Clips to the model's width with 11 radius corners, so the cells and the piece stay inside.
    clip.addRoundedRect(QRectF(0, 0, m_model->realW(), area.height()), 11, 11);
    painter.setClipPath(clip);
    const double scale = m_model->scale();
    const double itemW = m_model->itemW(), itemH = m_model->itemH();
    // The background is drawn at 288 by 120 divided by the model's scale.
    const QSizeF drawn(288 / scale, 120 / scale);
    const QString table = *image.p;
    // At most 32 characters are read, each one hex digit for one cell; characters that do not
    // parse are skipped. Cell k sits at column k % 16 and row k / 16, so k = 17 is column 1, row
    // 1.
    for (int k = 0; k < table.size() && k < 32; ++k) {
        bool ok = false;
        const int c = QString(table.at(k)).toInt(&ok, 16);
        if (!ok) continue;
        const QRectF cell((k % 16) * itemW, (k / 16) * itemH, itemW, itemH);
        // Without a loaded background the cells stay empty, but the piece is still drawn.
        if (m_background.isNull()) continue;
        // The factor (a + 1) / 2 maps an alignment of -1, 0 or 1 to 0, one half or all of the
        // spare space. This puts the picture flush with the cell's left or top edge, centred on
        // it, or flush with its right or bottom edge.
        const double ax = SlideCaptchaModel::alignmentX(c), ay = SlideCaptchaModel::alignmentY(k);
        const QPointF at(cell.left() + (itemW - drawn.width()) * (ax + 1) / 2,
                         cell.top() + (itemH - drawn.height()) * (ay + 1) / 2);
        painter.save();
        // Intersecting with the cell shows only the part of the whole picture that falls in this
        // cell, within the rounded clip.
        painter.setClipRect(cell, Qt::IntersectClip);
        painter.drawImage(QRectF(at, drawn), m_background.scaled(288, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        painter.restore();
    }
    const double side = m_model->sliderImgL();
    const QRectF piece(m_model->pieceLeft(), m_model->pieceTop(), side, side);
    // A quarter-alpha black rect, one pixel larger on each side and half a pixel lower, shades the
    // piece's edge.
    painter.fillRect(piece.translated(0, 0.5).adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 0x40));
    if (!m_piece.isNull()) painter.drawImage(piece, m_piece);
    painter.setPen(QPen(Qt::white, 0.5));
    // The white outline is drawn even before the piece picture arrives.
    painter.drawRect(piece);
}
