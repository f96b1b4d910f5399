#include "player/widget/player_status_views.h"

#include "base/video_code_str.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Plain text, so any markup in an error message is shown as written; the text is centred, wrapped,
// and bold white at 18 px.
QLabel* statusText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
    return label;
}

} // namespace

double calculateAspectRatio(double width, double height)
{
    // Returns the longer side over the shorter, so the result is never below 1: 1920×1080 and
    // 1080×1920 both give 1.777…, and a side of zero or less gives 1.
    if (width <= 0 || height <= 0) return 1;
    return width > height ? width / height : height / width;
}

PlayerSpinner::PlayerSpinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(36, 36);
    // Each 40-ms tick advances 24 degrees, so one full turn takes 15 ticks, or 600 ms.
    m_turn.setInterval(40);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 24) % 360;
        update();
    });
}

void PlayerSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn.start();
}

void PlayerSpinner::hideEvent(QHideEvent* event)
{
    m_turn.stop(); // no turning where nobody sees it
    QWidget::hideEvent(event);
}

void PlayerSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0xE9, 0x18, 0x08), 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Qt angles are in sixteenths of a degree and run counter-clockwise, so the negated angle
    // turns the 270-degree arc clockwise; the 3-px inset keeps the 4-px round-capped pen inside
    // the widget.
    painter.drawArc(QRectF(rect()).adjusted(3, 3, -3, -3), -m_angle * 16, 270 * 16);
}

VoraPlayerLoadingView::VoraPlayerLoadingView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VoraPlayerLoadingView"));
    auto* row = new QHBoxLayout(this);
    row->addStretch(1);
    row->addWidget(new PlayerSpinner(this));
    row->addSpacing(20);
    m_text = statusText(QStringLiteral("精彩内容精彩即将呈现"), this);
    // Wrapping is turned off here so the loading text stays on one line beside the spinner.
    m_text->setWordWrap(false);
    row->addWidget(m_text);
    row->addStretch(1);
}

QPushButton* makeStatusButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // The 20-px radius is half the 40-px minimum height, which gives the button rounded ends.
    button->setMinimumSize(150, 40);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: #E91808; color: white; border: none;"
                                         " border-radius: 20px; font-size: 15px; padding: 0 24px; }"
                                         "QPushButton:hover { background: #F2331F; }"));
    return button;
}

QString VoraPlayerError::message(OvPlayMPErrorType error)
{
    return QStringLiteral("播放失败，错误信息：") + OvPlayMPErrorTypyStr::toErrorMsg(error);
}

VoraPlayerError::VoraPlayerError(OvPlayMPErrorType error, bool fullScreen, QWidget* header, QWidget* parent)
    : QWidget(parent), m_header(header)
{
    setObjectName(QStringLiteral("VoraPlayerError"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header is reparented here in every case, but it is shown and laid out only in full
    // screen; otherwise it stays a hidden child.
    if (m_header) {
        m_header->setParent(this);
        m_header->setVisible(fullScreen);
        if (fullScreen) column->addWidget(m_header);
    }
    // In full screen the message sits 200 px below the header; otherwise stretches above and below
    // centre it.
    if (fullScreen) column->addSpacing(200);
    else column->addStretch(1);
    m_message = statusText(message(error), this);
    column->addWidget(m_message);
    column->addSpacing(20);
    m_retry = makeStatusButton(QStringLiteral("重试"), this);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_retry, &QPushButton::clicked, this, &VoraPlayerError::retryClicked);
}

QString VoraPlayerNoCopyRitht::message(OvPlayMPErrorType errorType)
{
    return errorType == OvPlayMPErrorType::OvMPErrorCodeNoPlayCopyRightToTv
               ? QStringLiteral("因版权限制，该影片只能在电视端观看")
               : QStringLiteral("因版权限制，该影片无法播放");
}

bool VoraPlayerNoCopyRitht::hasExit(OvPlayMPErrorType errorType)
{
    return errorType == OvPlayMPErrorType::OvMPErrorAreaCopyRightLimitationNoWeb ||
           errorType == OvPlayMPErrorType::OvMPErrorCodeNoPlayCopyRightNoAll ||
           errorType == OvPlayMPErrorType::OvMPErrorCodeNoPlayCopyRightToTv;
}

VoraPlayerNoCopyRitht::VoraPlayerNoCopyRitht(OvPlayMPErrorType errorType, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VoraPlayerNoCopyRitht"));
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    m_message = statusText(message(errorType), this);
    column->addWidget(m_message);
    if (hasExit(errorType)) {
        column->addSpacing(20);
        m_exit = makeStatusButton(QStringLiteral("退出"), this);
        column->addWidget(m_exit, 0, Qt::AlignHCenter);
        connect(m_exit, &QPushButton::clicked, this, &VoraPlayerNoCopyRitht::exitClicked);
    }
    column->addStretch(1);
}

WaterMarkLayout waterMarkLayout(int windowWidth, bool sideBarVisible, bool fullScreen,
                                const std::optional<QSize>& videoSize)
{
    WaterMarkLayout layout;
    // Beside the panel, the width is reduced by 300. Example: a width of 1300 with the panel and a
    // 1920×1080 video give w 1000, ratio 1.778, and top 1000 / 1.778 × 0.2 + 10 ≈ 122.5.
    const double w = sideBarVisible ? windowWidth - 300 : windowWidth;
    double vw = 1, vh = 1;
    // A missing video size, or a side of zero or less, counts as 1, so the ratio falls back toward
    // 1 instead of dividing by zero.
    if (videoSize) {
        if (videoSize->width() > 0) vw = videoSize->width();
        if (videoSize->height() > 0) vh = videoSize->height();
    }
    const double ratio = std::round(vw / vh * 1000) / 1000;
    // A fifth of the picture's height at that width, plus 10, beside the panel; 40 without it.
    layout.top = sideBarVisible ? std::abs(w / ratio * 20 / 100 + 10) : 40;
    layout.right = fullScreen ? 30 : 20;
    layout.height = fullScreen ? 40 : 20;
    return layout;
}

PlayerWaterMarkView::PlayerWaterMarkView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerWaterMarkView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlayerWaterMarkView::setImageUrl(const QString& url)
{
    m_url = url;
    update();
}

void PlayerWaterMarkView::setImage(const QPixmap& image)
{
    m_image = image;
    update();
}

void PlayerWaterMarkView::setLayoutState(int windowWidth, bool sideBarVisible, bool fullScreen,
                                         const std::optional<QSize>& videoSize)
{
    m_layout = waterMarkLayout(windowWidth, sideBarVisible, fullScreen, videoSize);
    update();
}

QRect PlayerWaterMarkView::imageRect() const
{
    // Without a URL the rect is empty, and paintEvent draws nothing.
    if (m_url.isEmpty()) return QRect();
    // The image keeps its aspect at the box's height; the placeholder is square.
    const int h = m_layout.height;
    // Sizes are taken in logical pixels by dividing out the device pixel ratio. A 160×40 image at
    // height 20 gives width 80, and qMax keeps a zero-height image from dividing by zero.
    const int w = m_image.isNull() ? h
                                   : qRound(h * (m_image.width() / m_image.devicePixelRatio()) /
                                            qMax(1.0, m_image.height() / m_image.devicePixelRatio()));
    return QRect(width() - m_layout.right - w, qRound(m_layout.top), w, h);
}

void PlayerWaterMarkView::paintEvent(QPaintEvent*)
{
    const QRect box = imageRect();
    if (box.isEmpty()) return;
    QPainter painter(this);
    // Until an image is set, the placeholder box is filled dark grey.
    if (m_image.isNull()) painter.fillRect(box, QColor(0x22, 0x22, 0x22));
    else painter.drawPixmap(box, m_image);
}
