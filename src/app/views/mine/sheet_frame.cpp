#include "views/mine/sheet_frame.h"

#include "views/project/app_assets.h"
#include "views/project/hover_icon_button.h"
#include "views/project/navigator.h"
#include "views/project/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QVBoxLayout>
#include <QtMath>

namespace {

const QColor kPanelFill = QColor(0x1D, 0x1D, 0x22);
const QColor kVeil = QColor(0, 0, 0, 0x66);
constexpr qreal kPanelRadius = 10;

// How much smaller than the page below the backdrop is kept: an eighth, drawn back up with
// smoothing, is close to a Gaussian of radius 10 for a window-sized picture.
constexpr int kShrink = 8;
// The page is drawn at half its size, then averaged down the rest of the way: drawing it at full
// size would fill a window-sized picture of fresh memory while the sheet is being pushed.
constexpr qreal kDrawnScale = 0.5;

// `page` as it looks now, soft blurred and veiled, an eighth of its size in device pixels.
QImage blurredBackdrop(QWidget* page, qreal ratio)
{
    const QSize pixels = page->size() * ratio;
    if (pixels.isEmpty()) return {};
    const QSize drawn(std::max(1, qRound(pixels.width() * kDrawnScale)),
                      std::max(1, qRound(pixels.height() * kDrawnScale)));
    const QSize small(std::max(1, pixels.width() / kShrink), std::max(1, pixels.height() / kShrink));
    QImage picture(drawn, QImage::Format_RGB32);
    picture.fill(Qt::black); // what a see-through part of the page shows
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(qreal(drawn.width()) / page->width(), qreal(drawn.height()) / page->height());
        page->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // One smooth step averages each block of pixels, as halving three times would.
    QImage backdrop = picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter veil(&backdrop);
    veil.fillRect(backdrop.rect(), kVeil);
    return backdrop;
}

class PanelWidget final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        const qreal radius = kPanelRadius;
        path.moveTo(r.left(), r.bottom() + 1);
        path.lineTo(r.left(), r.top() + radius);
        path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
        path.lineTo(r.right() + 1 - radius, r.top());
        path.arcTo(QRectF(r.right() + 1 - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
        path.lineTo(r.right() + 1, r.bottom() + 1);
        path.closeSubpath();
        painter.fillPath(path, kPanelFill);
    }
    // Presses that no control takes stay in the panel.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

SheetFrame::SheetFrame(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sheetFrame"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_panel = new PanelWidget(this);
    m_panel->setObjectName(QStringLiteral("sheetPanel"));
    // What the panel's children fill their background with (a scroll area fills its list).
    QPalette panelPalette = m_panel->palette();
    panelPalette.setColor(QPalette::Window, kPanelFill);
    panelPalette.setColor(QPalette::Base, kPanelFill);
    panelPalette.setColor(QPalette::WindowText, Theme::white);
    m_panel->setPalette(panelPalette);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QWidget(m_panel);
    m_header->setFixedHeight(kHeaderHeight);
    auto* titleLabel = new QLabel(title, m_header);
    titleLabel->setObjectName(QStringLiteral("sheetTitle"));
    titleLabel->setFont(Theme::font(18, QFont::Medium));
    titleLabel->setAlignment(Qt::AlignCenter);
    QPalette palette = titleLabel->palette();
    palette.setColor(QPalette::WindowText, Theme::white);
    titleLabel->setPalette(palette);
    titleLabel->setGeometry(0, 0, kPanelWidth, kHeaderHeight);
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* close = new HoverIconButton(QStringLiteral("assets/images/close.png"), QStringLiteral("assets/images/close.png"),
                                      std::nullopt, 18, [this] { closeSheet(); }, {}, {}, m_header);
    close->setObjectName(QStringLiteral("sheetClose"));
    close->setAccessibleName(QStringLiteral("关闭"));
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::TabFocus); // a click leaves the focus where it was
    close->setGeometry(kPanelWidth - 24 - 30, (kHeaderHeight - 30) / 2, 30, 30);
    m_close = close;
    column->addWidget(m_header);

    auto* divider = new QWidget(m_panel);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, Theme::separator);
    divider->setPalette(line);
    column->addWidget(divider);

    m_content = new QWidget(m_panel);
    m_content->setObjectName(QStringLiteral("sheetContent"));
    auto* contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    column->addWidget(m_content, 1);
}

void SheetFrame::setHeaderLeft(QWidget* bar)
{
    delete m_headerLeft;
    m_headerLeft = bar;
    bar->setParent(m_header);
    bar->setGeometry(kInnerMargin - 15, 0, 300, kHeaderHeight);
    bar->show();
}

QRect SheetFrame::panelRect() const
{
    const int width = std::min(kPanelWidth, this->width());
    return QRect((this->width() - width) / 2, kPanelTop, width, std::max(0, height() - kPanelTop));
}

void SheetFrame::closeSheet() { Navigator::popFrom(this, QStringLiteral("close")); }

void SheetFrame::resizeEvent(QResizeEvent*) { m_panel->setGeometry(panelRect()); }

void SheetFrame::showEvent(QShowEvent*)
{
    if (m_backdrop.isNull()) captureBackdrop();
}

void SheetFrame::captureBackdrop()
{
    // The page under this sheet's route, as it looks now.
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    QWidget* below = nullptr;
    for (int i = navigator->depth() - 1; i > 0; --i) {
        QWidget* page = navigator->page(i);
        if (page == this || page->isAncestorOf(this)) {
            below = navigator->page(i - 1);
            break;
        }
    }
    if (!below) return;
    m_backdrop = blurredBackdrop(below, devicePixelRatioF());
}

void SheetFrame::paintEvent(QPaintEvent* event)
{
    // The panel's body below its rounded corners is opaque: nothing painted under it would show,
    // and a scrolled list would have it painted again at every step.
    const QRegion exposed = event->region() - panelRect().adjusted(0, qCeil(kPanelRadius), 0, 0);
    if (exposed.isEmpty()) return;
    QPainter painter(this);
    painter.setClipRegion(exposed);
    if (m_backdrop.isNull()) {
        painter.fillRect(rect(), kVeil);
        return;
    }
    // Drawn up to the frame's size as it is painted (only the exposed part is filled): a
    // window-sized copy made once would cost the push more than every frame of the slide does.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_backdrop);
}

void SheetFrame::mousePressEvent(QMouseEvent* event)
{
    // The panel takes its own presses; one that reaches the frame fell outside it.
    if (!panelRect().contains(event->position().toPoint())) closeSheet();
    event->accept();
}
