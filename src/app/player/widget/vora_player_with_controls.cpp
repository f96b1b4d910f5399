/*
 * Lays out the player's video region and keeps its Tab order. PlayerSidebarButton is the
 * side-panel toggle tab, and VoraPlayerWithControls holds the picture, watermark, control bar,
 * toggle, header, loading view and three overlay slots. The picture and overlay setters,
 * setLayoutState and every resize end in relayout. relayout computes the centred box and the
 * picture region, places each child, hides all overlays but the one shownOverlay picks and raises
 * the children in a fixed stacking order. Focus-in on the control stops comes through eventFilter
 * so that the bar shows again in full screen, and tabStops rebuilds the Tab sequence from what is
 * shown now.
 */
#include "player/widget/vora_player_with_controls.h"

#include "player/control/rezi_vevidoz_udedovov.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/player_page_header.h"
#include "player/widget/player_status_views.h"
#include "player/widget/vora_progress_bar.h"
#include "views/project/key_focus.h"
#include "tools/log.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QString kTag = QStringLiteral("VoraPlayerWithControls");
// Builds an asset path from a bare name, e.g. "vora_sidebar_close_btn" gives
// assets/images/vora_sidebar_close_btn.png.
QString img(const char* name) { return QStringLiteral("assets/images/") + QLatin1String(name) + QStringLiteral(".png"); }
} // namespace

PlayerSidebarButton::PlayerSidebarButton(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerSidebarButton"));
    setFixedSize(29, 75);
    m_button = new PlayerHoverImageButton(img("vora_sidebar_close_btn"), img("vora_sidebar_close_btn_hover"),
                                          QSize(14, 14), this);
    // Centres the 14×14 image in the 29×75 tab: offsets 7 and 30 after integer division.
    m_button->move((29 - 14) / 2, (75 - 14) / 2);
    m_button->setOnTap([this] {
        Log::d(kTag + QStringLiteral(",点击右半屏显示隐藏按钮..."));
        Q_EMIT clicked();
    });
    // Starts in the open-panel look; relayout later sets the real one.
    setSideBarVisible(true);
}

void PlayerSidebarButton::setSideBarVisible(bool visible)
{
    if (visible) m_button->setImages(img("vora_sidebar_close_btn"), img("vora_sidebar_close_btn_hover"));
    else m_button->setImages(img("vora_sidebar_open_btn"), img("vora_sidebar_open_btn_hover"));
    m_button->setAccessibleName(visible ? QStringLiteral("收起侧栏") : QStringLiteral("展开侧栏"));
}

void PlayerSidebarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = rect();
    const double radius = 5;
    // The path starts past the right edge, runs left, rounds the top-left corner with a 5-pixel
    // arc, goes down, rounds the bottom-left corner and closes along the bottom, so the right
    // corners stay square.
    path.moveTo(r.right() + 1, r.top());
    path.lineTo(r.left() + radius, r.top());
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 90, 90);
    path.lineTo(r.left(), r.bottom() + 1 - radius);
    path.arcTo(QRectF(r.left(), r.bottom() + 1 - 2 * radius, 2 * radius, 2 * radius), 180, 90);
    path.lineTo(r.right() + 1, r.bottom() + 1);
    path.closeSubpath();
    painter.fillPath(path, QColor::fromRgba(0xBF333333));
}

VoraPlayerWithControls::VoraPlayerWithControls(QWidget* parent) : QWidget(parent)
{
    setObjectName(kTag);
    m_waterMark = new PlayerWaterMarkView(this);
    m_controlBar = new ReziVevidozUdedovov(this);
    m_sidebarButton = new PlayerSidebarButton(this);
    m_header = new PlayerPageHeader(this);
    m_header->setDocked(false);
    m_loading = new VoraPlayerLoadingView(this);
    connect(m_sidebarButton, &PlayerSidebarButton::clicked, this, &VoraPlayerWithControls::sidebarToggleClicked);
    // Tab reaches the buttons (never a click: the pointer leaves the keyboard where it was), and
    // a button that gets the keyboard while the faded bar is away brings the bar back.
    for (QWidget* stop : controlStops()) {
        stop->setFocusPolicy(Qt::TabFocus);
        // The filter only reacts to focus-in; every event still reaches the control.
        stop->installEventFilter(this);
    }
    // The toggle's inner button gets the same policy and filter, though it is not among
    // controlStops.
    m_sidebarButton->button()->setFocusPolicy(Qt::TabFocus);
    m_sidebarButton->button()->installEventFilter(this);
    // Overrides the TabFocus just given to the next button when the bar has no next video.
    syncTabStops();
    relayout();
}

VoraPlayerWithControls::~VoraPlayerWithControls() = default;

void VoraPlayerWithControls::setPicture(QWidget* picture)
{
    if (picture == m_picture) return;
    // m_picture.data() is null when the old picture was already deleted elsewhere, and deleting
    // null does nothing; a caller keeps the old picture by calling takePicture first.
    delete m_picture.data();
    m_picture = picture;
    if (m_picture) m_picture->setParent(this);
    relayout();
}

void VoraPlayerWithControls::replace(QPointer<QWidget>& slot, QWidget* overlay)
{
    // Setting the same widget again keeps it; null empties the slot.
    if (slot == overlay) return;
    if (slot) slot->deleteLater(); // a tap inside it may be what replaced it
    // Hidden at once because deleteLater leaves it alive, and visible, until the event loop runs.
    if (slot) slot->hide();
    slot = overlay;
    if (slot) slot->setParent(this);
    relayout();
}

void VoraPlayerWithControls::setErrorOverlay(QWidget* overlay) { replace(m_error, overlay); }
void VoraPlayerWithControls::setCenterOverlay(QWidget* overlay) { replace(m_center, overlay); }
void VoraPlayerWithControls::setBottomOverlay(QWidget* overlay) { replace(m_bottom, overlay); }

QWidget* VoraPlayerWithControls::shownOverlay() const
{
    // Error wins over centre, centre over bottom; the others stay in their slots, hidden.
    if (m_error) return m_error;
    if (m_center) return m_center;
    return m_bottom;
}

void VoraPlayerWithControls::setLayoutState(bool fullScreen, bool sideBarVisible, bool loading, const QSize& windowSize)
{
    m_fullScreen = fullScreen;
    m_sideBarVisible = sideBarVisible;
    m_loadingOn = loading;
    m_windowSize = windowSize;
    Log::d(kTag + QStringLiteral(":build()...isFull:%1,sideBarShow:%2").arg(fullScreen).arg(sideBarVisible));
    relayout();
}

QRect VoraPlayerWithControls::layoutBox() const
{
    // Without a window size from setLayoutState, this widget's own size gives the proportions and
    // the box fills it.
    const QSize window = m_windowSize.isEmpty() ? size() : m_windowSize;
    if (window.isEmpty() || size().isEmpty()) return rect();
    // The largest box of the window's proportions inside this region, centred.
    const double ratio = double(window.width()) / window.height();
    // Example: a 1920×1080 window in a 1000×700 region gives ratio 1.778 and a 1000×563 box at y
    // 68; in a 1000×500 region 563 is too tall, so the box is 889×500 at x 55.
    QSize box(width(), qRound(width() / ratio));
    if (box.height() > height()) box = QSize(qRound(height() * ratio), height());
    return QRect(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box);
}

QRect VoraPlayerWithControls::pictureRegion() const
{
    const QRect box = layoutBox();
    // In the half layout the picture gives up the bottom 90 pixels of the box to the control bar's
    // strip.
    return isFullLayout() ? box : box.adjusted(0, 0, 0, -kStripHeight);
}

QList<QWidget*> VoraPlayerWithControls::controlStops() const
{
    // As they are read: the seek bar above, then the row of buttons left to right.
    const ReziVevidozUdedovov* bar = m_controlBar;
    return {bar->progressBar(),  bar->playPauseButton(), bar->nextButton(),   bar->speedButton(),
            bar->qualityButton(), bar->episodesButton(),  bar->volumeButton(), bar->expandButton()};
}

QList<QWidget*> VoraPlayerWithControls::tabStops() const
{
    const auto takesTab = [this](QWidget* w) {
        // A control counts only if Tab may focus it, it is enabled and it would show whenever this
        // view shows.
        return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(this);
    };
    QList<QWidget*> stops;
    // Top to bottom: the header over the picture, what an overlay offers, the bar, the toggle.
    if (takesTab(m_header->backHomeButton())) stops << m_header->backHomeButton();
    // An overlay's stops are taken as KeyFocus::stopsIn gives them, without the takesTab test.
    if (QWidget* overlay = shownOverlay())
        for (QWidget* w : KeyFocus::stopsIn(overlay)) stops << w;
    // A hidden control bar adds none of its controls.
    if (!m_controlBar->state().hiddenControlBar)
        for (QWidget* w : controlStops())
            if (takesTab(w)) stops << w;
    if (takesTab(m_sidebarButton->button())) stops << m_sidebarButton->button();
    return stops;
}

void VoraPlayerWithControls::syncTabStops()
{
    // Without a next video the button is a plain image that reacts to nothing.
    QWidget* next = m_controlBar->nextButton();
    next->setFocusPolicy(m_controlBar->state().hasNext ? Qt::TabFocus : Qt::NoFocus);
    // Focus left on the next button after it lost its policy moves to the volume button, so the
    // keyboard does not sit on a control Tab no longer reaches.
    if (next->hasFocus() && next->focusPolicy() == Qt::NoFocus) m_controlBar->volumeButton()->setFocus(Qt::OtherFocusReason);
}

void VoraPlayerWithControls::showControlsForKey()
{
    // Outside full screen nothing happens.
    if (m_fullScreen) m_controlBar->cancelAndRestartTimer();
}

bool VoraPlayerWithControls::eventFilter(QObject* watched, QEvent* event)
{
    // Any focus-in on a watched control counts; the event is not consumed.
    if (event->type() == QEvent::FocusIn) showControlsForKey();
    return QWidget::eventFilter(watched, event);
}

void VoraPlayerWithControls::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void VoraPlayerWithControls::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void VoraPlayerWithControls::relayout()
{
    const bool full = isFullLayout();
    const QRect box = layoutBox();
    const QRect region = pictureRegion();

    if (m_picture) m_picture->setGeometry(region);
    m_waterMark->setGeometry(region);
    // Full layout: the bar spans the whole box over the picture. Half layout: it takes the
    // 90-pixel strip at the box's bottom, right under the picture region.
    m_controlBar->setGeometry(full ? box : QRect(box.left(), box.bottom() + 1 - kStripHeight, box.width(), kStripHeight));
    // The toggle hugs the region's right edge, vertically centred: a 540-high region puts the
    // 75-high tab at top + 232.
    m_sidebarButton->move(region.right() + 1 - m_sidebarButton->width(),
                          region.top() + (region.height() - m_sidebarButton->height()) / 2);
    m_sidebarButton->setSideBarVisible(m_sideBarVisible);

    QWidget* overlay = shownOverlay();
    // Every overlay but the chosen one is hidden, so a lower one shows again once the one above it
    // is removed and relayout runs.
    for (QWidget* slot : {m_error.data(), m_center.data(), m_bottom.data()})
        if (slot && slot != overlay) slot->hide();
    if (overlay) {
        if (overlay == m_bottom) {
            const int lift = full ? kBottomLiftFull : kBottomLiftHalf;
            // The bottom overlay is as tall as the larger of its size hint and minimum height, and
            // it ends lift pixels above the region's bottom. E.g. region bottom 539, lift 12 and h
            // 40 give top 488.
            const int h = qMax(overlay->sizeHint().height(), overlay->minimumHeight());
            overlay->setGeometry(region.left(), region.bottom() + 1 - lift - h, region.width(), h);
        } else {
            overlay->setGeometry(region);
        }
        overlay->show();
    }
    // The header shows in exactly the cases isFullLayout is true.
    const bool header = m_fullScreen || !m_sideBarVisible;
    m_header->setVisible(header);
    m_header->setGeometry(region.left(), region.top(), region.width(), PlayerPageHeader::kOverlaidHeight);
    m_loading->setVisible(m_loadingOn);
    m_loading->setGeometry(region);

    // Layers, bottom to top. In the half layout the header sits right over the picture.
    QList<QWidget*> layers;
    if (m_picture) layers << m_picture;
    if (full) layers << m_waterMark << m_controlBar << m_sidebarButton;
    else layers << m_header << m_waterMark << m_sidebarButton << m_controlBar;
    if (overlay) layers << overlay;
    if (full) layers << m_header;
    layers << m_loading;
    // Each raise puts a widget on top, so the list's last entry ends topmost. The header is over
    // the overlay in the full layout and under the watermark in the half layout, and the loading
    // view is always on top.
    for (QWidget* layer : layers) layer->raise();
}
