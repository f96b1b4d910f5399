/*
 * Builds and drives the player's control bar: a strip pinned to the widget's bottom edge holds the
 * time labels, the seek bar and a row of buttons, and pop-ups hold the speed, quality and volume
 * menus. The page pushes a ControlBarState through setState, which stores it and has refresh
 * redraw every label, image and accessible name from it. Outside that state the bar keeps only the
 * speed text, the three pop-up pointers and the screen-reader flags. Actions leave as signals and
 * leave m_state alone, except the fade: in full screen the single-shot hide timer fades the strip
 * through setHideStuff, and pointer moves seen by the event filter restart it. Each menu opener
 * builds a fresh panel, hands it to PlayerPopup::open and refreshes again when the pop-up closes.
 */
#include "player/control/rezi_vevidoz_udedovov.h"

#include "base/video_code_str.h"
#include "player/control/vora_volume_bar.h"
#include "player/widget/format_duration.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/player_images.h"
#include "player/widget/player_popup.h"
#include "player/widget/vora_progress_bar.h"
#include "tools/log.h"
#include "views/project/key_focus.h"
#include "views/project/key_focus_accessible.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// Serves as the bar's object name and as the prefix of its drag log lines.
const QString kTag = QStringLiteral("ReziVevidozUdedovov");
const QColor kMenuColor = QColor::fromRgba(0xF22A2A2A);
constexpr int kSpeedRowHeight = 34;
constexpr int kSpeedMenuWidth = 98;
constexpr int kQualityRowHeight = 36;
// The menu sizes go into the rectangle maths below: six speed rows of 34 give the 204-pixel speed
// menu.
constexpr int kQualityMenuWidth = 134;

// Turns a bare image name into its path under assets/images with a .png suffix, e.g.
// "vora_play_btn" becomes "assets/images/vora_play_btn.png".
QString img(const char* name) { return QStringLiteral("assets/images/") + QLatin1String(name) + QStringLiteral(".png"); }

// The strip's background: a full-width gradient over the picture (full layout) or a solid fill
// (its own strip below the picture).
class Strip : public QWidget {
public:
    explicit Strip(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("controlBarStrip")); }
    // Set by refresh on each state change; paintEvent reads it to choose between the gradient and
    // the solid fill.
    bool overPicture = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (overPicture) {
            // The gradient runs down the strip's height, from fully transparent at the top to the
            // dark colour at the bottom, so the picture shows through above the controls.
            QLinearGradient gradient(0, 0, 0, height());
            gradient.setColorAt(0, Qt::transparent);
            gradient.setColorAt(1, QColor::fromRgba(0xCC000000));
            painter.fillRect(rect(), gradient);
        } else {
            painter.fillRect(rect(), QColor::fromRgba(0xFF19191E));
        }
    }
};

QLabel* timeText(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; font-size: 13px;"));
    // Only the height is fixed here; setTime fixes the width each time the text changes.
    label->setFixedHeight(18);
    return label;
}

void setTime(QLabel* label, qint64 ms)
{
    const QString text = formatDuration(ms);
    label->setText(text);
    // The width follows the text length: texts of up to seven characters get 40 pixels, longer
    // ones 58. The layout around the seek bar therefore shifts only when a time crosses that
    // length.
    label->setFixedWidth(text.size() > 7 ? 58 : 40);
}

PlayerHoverText* barText(const QString& text, QWidget* parent)
{
    auto* label = new PlayerHoverText(text, parent);
    label->setFontSize(14);
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setMaxLines(2);
    // The fixed height of 30 is the h that speedMenuRect and qualityMenuRect subtract from
    // kBarHeight when they place a menu.
    label->setFixedHeight(30);
    return label;
}

// Made without a parent by default, so the panel is not one of the bar's children;
// PlayerPopup::open receives it and decides where it lives. Rows are added to its zero-margin
// column one under another.
QWidget* menuPanel(QWidget* parent = nullptr)
{
    auto* panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kMenuColor);
    panel->setPalette(palette);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    KeyFocus::moveWithArrows(panel);
    return panel;
}

// A row of a menu as the keyboard sees it: a stop named by its text that Enter and Space choose;
// the arrows move through the menu's rows. A screen reader hears a menu item, checked when it is
// what plays now.
void menuRow(QWidget* row, const QString& name, bool current, std::function<void()> choose)
{
    // The row becomes a keyboard stop named by its text, and Enter or Space run the same choose as
    // a tap on its label.
    KeyFocus::makeControl(row, name, std::move(choose));
    row->setFocusPolicy(Qt::TabFocus);
    // A radius of 0 keeps the focus ring square, matching the rows that fill the menu's full
    // width.
    KeyFocus::setRingRadius(row, 0);
    KeyFocus::setAccessible(row, QAccessible::MenuItem, [current](QAccessible::State& s) {
        s.checkable = true;
        s.checked = current;
    });
}

// A text of the bar that opens a menu, as a screen reader hears it.
void menuButton(QWidget* text, std::function<bool()> open, std::function<void()> show)
{
    KeyFocus::setAccessible(
        text, QAccessible::Button,
        [open = std::move(open)](QAccessible::State& s) {
            s.hasPopup = true;
            s.expandable = true;
            // The open flag is read each time a screen reader asks, so the expanded and collapsed
            // states follow the pop-up without being stored here.
            s.expanded = open();
            s.collapsed = !s.expanded;
        },
        std::move(show));
}

// Tells a screen reader that a menu opened or closed since it was last told.
void tellMenu(QWidget* text, bool open, bool& told)
{
    // told holds what was last announced, so repeated refresh calls send a change only when the
    // menu really opened or closed.
    if (open == told) return;
    told = open;
    QAccessible::State changed;
    // Both expanded and collapsed are marked as changed, since one turns on as the other turns
    // off.
    changed.expanded = true;
    changed.collapsed = true;
    KeyFocus::tellStates(text, changed);
}

bool isMembersOnly(VideoCodeType type)
{
    // These three qualities get the badge at the right of their row in openQualityMenu; every
    // other quality is centred.
    return type == VideoCodeType::VIDEO_CODE_1080P || type == VideoCodeType::VIDEO_CODE_2K ||
           type == VideoCodeType::VIDEO_CODE_4K;
}

} // namespace

ReziVevidozUdedovov::ReziVevidozUdedovov(QWidget* parent) : QWidget(parent)
{
    setObjectName(kTag);
    // Single-shot: the timer fires once per start, and onHideTimer decides whether to fade or to
    // start it again.
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setTimerType(Qt::PreciseTimer);
    m_hideTimer.setInterval(kHideDelayMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &ReziVevidozUdedovov::onHideTimer);
    // build has to run before refresh, which writes to every widget that build creates.
    build();
    refresh();
}

ReziVevidozUdedovov::~ReziVevidozUdedovov()
{
    m_hideTimer.stop();
    // Pop-ups live on the window's layer: take them down with the bar.
    for (PlayerPopup* popup : {m_speedPopup.data(), m_qualityPopup.data(), m_volumePopup.data()})
        if (popup) {
            // Disconnecting first keeps the pop-up's closed signal from reaching refresh on a bar
            // that is being destroyed while dismiss runs.
            popup->disconnect(this);
            popup->dismiss();
        }
}

void ReziVevidozUdedovov::build()
{
    auto* strip = new Strip(this);
    m_strip = strip;
    m_fade = new QGraphicsOpacityEffect(m_strip);
    m_fade->setOpacity(1);
    m_strip->setGraphicsEffect(m_fade);
    // Animates the opacity effect rather than the strip's visibility, so the faded strip keeps its
    // place in the layout.
    m_fadeAnimation = new QPropertyAnimation(m_fade, "opacity", this);
    m_fadeAnimation->setDuration(kFadeMs);

    auto* column = new QVBoxLayout(m_strip);
    // The 14-pixel bottom margin keeps the lower row clear of the strip's edge.
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(0);

    auto* upper = new QHBoxLayout;
    upper->setContentsMargins(14, 0, 14, 0);
    upper->setSpacing(0);
    m_positionText = timeText(m_strip);
    m_durationText = timeText(m_strip);
    m_progress = new VideoProgressBar(m_strip);
    upper->addWidget(m_positionText);
    upper->addSpacing(10);
    // The seek bar takes all the width left between the two time labels.
    upper->addWidget(m_progress, 1);
    upper->addSpacing(8);
    upper->addWidget(m_durationText);
    column->addLayout(upper, 1);

    auto* lower = new QHBoxLayout;
    lower->setContentsMargins(14, 0, 18, 0);
    lower->setSpacing(0);
    m_playPause = new PlayerHoverImageButton(img("vora_play_btn"), img("vora_play_btn_hover"), QSize(30, 30), m_strip);
    m_playPause->setAccessibleName(QStringLiteral("播放"));
    // The next button starts with the disabled image in both states; refresh swaps in the live
    // images once hasNext is set.
    m_next = new PlayerHoverImageButton(img("vora_play_next_btn_disable"), img("vora_play_next_btn_disable"),
                                        QSize(30, 30), m_strip);
    m_next->setAccessibleName(QStringLiteral("下一集"));
    // The speed text starts as the default placeholder held in m_speedSelectedItem and shows a
    // speed only after the speed menu has been opened.
    m_speed = barText(m_speedSelectedItem, m_strip);
    m_quality = barText(QString(), m_strip);
    m_episodes = barText(QStringLiteral("选集"), m_strip);
    m_episodesGap = new QWidget(m_strip);
    m_episodesGap->setFixedWidth(20);
    m_volume = new PlayerHoverImageButton(img("vora_volume_btn"), img("vora_volume_btn_hover"), QSize(30, 30), m_strip);
    m_volume->setAccessibleName(QStringLiteral("音量"));
    m_expand = new PlayerHoverImageButton(img("vora_half_expand_btn"), img("vora_half_expand_btn_hover"),
                                          QSize(30, 30), m_strip);
    m_expand->setAccessibleName(QStringLiteral("全屏"));
    lower->addWidget(m_playPause);
    lower->addSpacing(16);
    lower->addWidget(m_next);
    lower->addStretch(1);
    lower->addWidget(m_speed);
    lower->addSpacing(20);
    lower->addWidget(m_quality);
    lower->addSpacing(20);
    lower->addWidget(m_episodes);
    lower->addWidget(m_episodesGap);
    lower->addWidget(m_volume);
    lower->addSpacing(20);
    lower->addWidget(m_expand);
    column->addLayout(lower, 1);

    // The texts are controls of the keyboard too (Tab only: a click leaves the keyboard where it
    // was, as the image buttons do). A menu opened by keys takes the keyboard.
    KeyFocus::makeControl(m_speed, m_speed->text(), [this] { openSpeedMenu(true); });
    // The keyboard path opens the menus with byKeys set, so the pop-up takes the focus; a mouse
    // tap leaves it out.
    KeyFocus::makeControl(m_quality, m_quality->text(), [this] { openQualityMenu(true); });
    KeyFocus::makeControl(m_episodes, m_episodes->text(), [this] { Q_EMIT episodesClicked(); });
    // Screen readers hear both texts as buttons with a pop-up, expanded while their menu shows.
    menuButton(m_speed, [this] { return isSpeedMenuShowing(); }, [this] { openSpeedMenu(true); });
    menuButton(m_quality, [this] { return isQualityMenuShowing(); }, [this] { openQualityMenu(true); });
    for (QWidget* text : {static_cast<QWidget*>(m_speed), static_cast<QWidget*>(m_quality),
                          static_cast<QWidget*>(m_episodes)})
        text->setFocusPolicy(Qt::TabFocus);
    // Focused, the seek bar leaves Left and Right to the page, which seeks with them.
    m_progress->setFocusPolicy(Qt::TabFocus);
    // The seek bar gets a ring with rounded corners, unlike the square ring on the menu rows.
    KeyFocus::setRingRadius(m_progress, 4);

    m_playPause->setOnTap([this] { Q_EMIT playPauseClicked(); });
    m_next->setOnTap([this] {
        // The button can still be tapped while it shows the disabled image, so the tap checks
        // hasNext itself.
        if (m_state.hasNext) Q_EMIT nextClicked();
    });
    // The tap is handed to the next turn of the event loop, so the menu opens only after the tap's
    // own event handling is over.
    m_speed->setOnTap([this] { QTimer::singleShot(0, this, [this] { openSpeedMenu(); }); });
    m_quality->setOnTap([this] { QTimer::singleShot(0, this, [this] { openQualityMenu(); }); });
    m_episodes->setOnTap([this] { Q_EMIT episodesClicked(); });
    m_volume->setOnTap([this] {
        // Pressed by keys (the button has the keyboard only then): the dialog takes the keyboard.
        openVolumeBar(m_volume->hasFocus() && KeyFocus::keyboardMode());
    });
    m_expand->setOnTap([this] { Q_EMIT expandClicked(); });

    connect(m_progress, &VideoProgressBar::seekRequested, this, &ReziVevidozUdedovov::seekRequested);
    connect(m_progress, &VideoProgressBar::pauseRequested, this, &ReziVevidozUdedovov::pauseRequested);
    connect(m_progress, &VideoProgressBar::playRequested, this, &ReziVevidozUdedovov::playRequested);
    connect(m_progress, &VideoProgressBar::dragStarted, this, [this] {
        Log::d(kTag + QStringLiteral(":onDragStart..."));
        // Outside full screen the timer never runs, so a drag only stops or restarts it in full
        // screen; the bar cannot fade out under a drag in progress.
        if (m_state.isFullScreen) cancelHideTimer();
    });
    connect(m_progress, &VideoProgressBar::dragEnded, this, [this] {
        Log::d(kTag + QStringLiteral(":onDragEnd...mock placeHolder..."));
        if (m_state.isFullScreen) startHideTimer();
    });

    trackPointer(this);
    // Only children that exist now are tracked; widgets added later, and the pop-up panels, which
    // are not children, get no filter.
    for (QWidget* child : findChildren<QWidget*>()) trackPointer(child);
}

void ReziVevidozUdedovov::trackPointer(QWidget* widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool ReziVevidozUdedovov::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The event can come from any tracked child, so its global position is mapped into the
        // bar's own frame before the test.
        const QPoint local = mapFromGlobal(mouse->globalPosition().toPoint());
        // The hover area is everything below the top strip of the player.
        if (local.y() >= kHoverTop || height() <= kBarHeight) {
            if (m_state.isFullScreen) cancelAndRestartTimer();
        }
    }
    // The filter only watches: it never consumes the event, and the child still gets its move.
    return QWidget::eventFilter(watched, event);
}

void ReziVevidozUdedovov::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The strip is always the bottom kBarHeight pixels of the bar at full width, whatever height
    // the page gives the bar.
    m_strip->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
}

void ReziVevidozUdedovov::setState(const ControlBarState& state)
{
    // The comparison has to happen before m_state is overwritten, or the change would never be
    // seen.
    const bool fadeChanged = state.hideStuff != m_state.hideStuff;
    m_state = state;
    refresh();
    if (fadeChanged) {
        m_fadeAnimation->stop();
        // The fade starts from the current opacity, so a fade that is cut short reverses from
        // where it stopped instead of jumping.
        m_fadeAnimation->setStartValue(m_fade->opacity());
        m_fadeAnimation->setEndValue(state.hideStuff ? 0.0 : 1.0);
        m_fadeAnimation->start();
    }
}

double ReziVevidozUdedovov::stripOpacity() const { return m_fade->opacity(); }

QString ReziVevidozUdedovov::qualitySelectedItem() const { return VideoCodeStr::toShortDisPlayStr(m_state.codeType); }

void ReziVevidozUdedovov::refresh()
{
    m_strip->setVisible(!m_state.hiddenControlBar);
    // m_strip is always the Strip made in build. The gradient is used in full screen or when the
    // side bar is hidden, otherwise the solid fill.
    static_cast<Strip*>(m_strip)->overPicture = m_state.isFullScreen || !m_state.sideBarVisible;
    m_strip->update();

    setTime(m_positionText, m_state.positionMs);
    setTime(m_durationText, m_state.durationMs);
    // The seek bar gets the same position and duration as the two labels on each refresh.
    m_progress->setValue(m_state.positionMs, m_state.durationMs);

    if (m_state.isPlaying) {
        m_playPause->setImages(img("vora_pause_btn"), img("vora_pause_btn_hover"));
        m_playPause->setAccessibleName(QStringLiteral("暂停"));
    } else {
        m_playPause->setImages(img("vora_play_btn"), img("vora_play_btn_hover"));
        m_playPause->setAccessibleName(QStringLiteral("播放"));
    }
    if (m_state.hasNext) {
        m_next->setImages(img("vora_play_next_btn"), img("vora_play_next_btn_hover"));
        m_next->setCursor(Qt::PointingHandCursor);
    } else {
        // A plain image that reacts to nothing.
        m_next->setImages(img("vora_play_next_btn_disable"), img("vora_play_next_btn_disable"));
        m_next->setCursor(Qt::ArrowCursor);
    }

    // Rewritten on each refresh from m_speedSelectedItem, so a speed picked in the menu shows once
    // the next refresh runs.
    m_speed->setText(m_speedSelectedItem);
    // A screen reader hears what the control is for, then the speed playing (the text shows the
    // speed once the menu has been opened).
    m_speed->setAccessibleName(QStringLiteral("倍速"));
    m_speed->setAccessibleDescription(speedText(m_state.playbackSpeed) + QLatin1Char('X'));
    // A text stays in the accent colour while its menu is open; the closed handler's refresh puts
    // white back.
    m_speed->setColor(isSpeedMenuShowing() ? kPlayerAccent : QColor(Qt::white));
    m_quality->setText(qualitySelectedItem());
    m_quality->setColor(isQualityMenuShowing() ? kPlayerAccent : QColor(Qt::white));
    // An empty short name for the playing quality hides the quality text, and openQualityMenu then
    // gets no box and a null rectangle.
    m_quality->setVisible(!m_quality->text().isEmpty());
    m_quality->setAccessibleName(m_quality->text());
    // These run after the flags have been read, so screen readers hear about menus opened or
    // closed since the last refresh.
    tellMenu(m_speed, isSpeedMenuShowing(), m_speedMenuTold);
    tellMenu(m_quality, isQualityMenuShowing(), m_qualityMenuTold);

    // The episodes text and its gap show for the button style, and also when no style is set; only
    // the table style hides them.
    const bool episodes = m_state.episodeStyle.value_or(MovieShowStyle::MovieShowWithButton) !=
                          MovieShowStyle::MovieShowWithTable;
    m_episodes->setVisible(episodes);
    m_episodesGap->setVisible(episodes);

    const bool showing = isVolumeBarShowing();
    // While the volume pop-up shows, the normal image is the hover one, so the button looks held;
    // a volume of exactly 0 switches to the mute images.
    if (m_state.volume != 0)
        m_volume->setImages(showing ? img("vora_volume_btn_hover") : img("vora_volume_btn"), img("vora_volume_btn_hover"));
    else
        m_volume->setImages(showing ? img("vora_mute_btn_hover") : img("vora_mute_btn"), img("vora_mute_btn_hover"));

    if (m_state.isFullScreen) {
        m_expand->setImages(img("vora_full_expand_btn"), img("vora_full_expand_btn_hover"));
        m_expand->setAccessibleName(QStringLiteral("退出全屏"));
    } else {
        m_expand->setImages(img("vora_half_expand_btn"), img("vora_half_expand_btn_hover"));
        m_expand->setAccessibleName(QStringLiteral("全屏"));
    }
}

void ReziVevidozUdedovov::startHideTimer()
{
    Log::d(QStringLiteral("定时器:_startHideTimer()..."));
    // Calling start on a running timer restarts the full kHideDelayMs countdown.
    m_hideTimer.start(); // one timer: starting again replaces the pending expiry
}

void ReziVevidozUdedovov::cancelHideTimer() { m_hideTimer.stop(); }

void ReziVevidozUdedovov::cancelAndRestartTimer()
{
    Log::d(QStringLiteral("定时器:_cancelAndRestartTimer()..."));
    m_hideTimer.stop();
    startHideTimer();
    // Any pointer move in the hover area brings the bar back at once and emits
    // hideStuffChanged(false), even when it was already shown.
    setHideStuff(false);
}

void ReziVevidozUdedovov::onHideTimer()
{
    // Full screen may have been left by other means meanwhile: then nothing fades.
    if (!m_state.isFullScreen) return;
    // The viewer is on the keyboard inside the bar: it stays while the focus does.
    const QWidget* focused = QApplication::focusWidget();
    // With keyboard focus inside the bar, the timer is started again instead of fading, so it
    // checks again every kHideDelayMs until the focus leaves.
    if (focused && isAncestorOf(focused) && KeyFocus::keyboardMode()) {
        startHideTimer();
        return;
    }
    setHideStuff(true);
}

void ReziVevidozUdedovov::setHideStuff(bool hide)
{
    if (m_state.hideStuff != hide) {
        ControlBarState next = m_state;
        next.hideStuff = hide;
        // Going through setState starts the fade and refreshes, like a state change from the page.
        setState(next);
    }
    // Emitted on every call, even when hideStuff did not change, so the page's holder is set each
    // time.
    Q_EMIT hideStuffChanged(hide);
}

QStringList ReziVevidozUdedovov::speeds()
{
    // The order here is the order of the rows from top to bottom; the menu's fixed height of 204
    // assumes six rows.
    return {QStringLiteral("3.0"), QStringLiteral("2.0"), QStringLiteral("1.5"),
            QStringLiteral("1.25"), QStringLiteral("1.0"), QStringLiteral("0.75")};
}

QRect ReziVevidozUdedovov::speedMenuRect(const QPoint& topLeft, int h, bool hasBox)
{
    if (!hasBox) return QRect();
    const int left = topLeft.x() - 34;
    // The menu goes above the button: e.g. button at y 700 with height 30 gives 700 − 10 − 204 −
    // 40 − 10 = 436, and x 500 gives a left edge of 466.
    const int top = topLeft.y() - 10 - 204 - (kBarHeight - h - 20) - 10;
    return QRect(left, top, kSpeedMenuWidth, 204);
}

QRect ReziVevidozUdedovov::qualityMenuRect(const QPoint& topLeft, int h, int rows, bool hasBox)
{
    if (!hasBox) return QRect();
    // The height grows with the number of qualities: three rows give 108, and a button at y 700
    // with height 30 puts the top at 700 − 10 − 108 − 40 − 10 = 532.
    const int height = rows * kQualityRowHeight;
    const int left = topLeft.x() - 54;
    const int top = topLeft.y() - 10 - height - (kBarHeight - h - 20) - 10;
    return QRect(left, top, kQualityMenuWidth, height);
}

void ReziVevidozUdedovov::openSpeedMenu(bool byKeys)
{
    // One speed menu at a time: a second open while it shows does nothing.
    if (isSpeedMenuShowing()) return;
    // The bar text becomes the playing speed from here on, and the row whose label matches it is
    // drawn in the accent colour.
    m_speedSelectedItem = speedText(m_state.playbackSpeed) + QLatin1Char('X');
    const bool hasBox = m_speed->isVisible();
    const QRect global = speedMenuRect(m_speed->mapToGlobal(QPoint(0, 0)), m_speed->height(), hasBox);

    QWidget* panel = menuPanel();
    QWidget* first = nullptr; // where the keyboard starts: the speed playing, else the top row
    for (const QString& value : speeds()) {
        auto* row = new QWidget(panel);
        row->setFixedSize(kSpeedMenuWidth, kSpeedRowHeight);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* label = barText(value + QLatin1Char('X'), row);
        label->setObjectName(QStringLiteral("speed_") + value);
        label->setColor(label->text() == m_speedSelectedItem ? kPlayerAccent : QColor(Qt::white));
        label->setFixedSize(label->sizeHint().width() + 2, kSpeedRowHeight);
        rowLayout->addWidget(label, 0, Qt::AlignCenter);
        const auto choose = [this, value] {
            Log::d(QStringLiteral("倍速：selectedItem:") + value);
            bool ok = false;
            // A label that does not parse as a number falls back to speed 1.
            double speed = value.toDouble(&ok);
            if (!ok) speed = 1;
            // The chosen text is stored before dismiss, so any refresh that runs after the pop-up
            // closes already shows the new speed.
            m_speedSelectedItem = value + QLatin1Char('X');
            if (m_speedPopup) m_speedPopup->dismiss();
            Q_EMIT speedChosen(speed);
        };
        label->setOnTap(choose);
        menuRow(row, label->text(), label->text() == m_speedSelectedItem, choose);
        // The first row is taken when nothing has been chosen yet; a matching row then replaces
        // it, and later rows that do not match leave it.
        if (label->text() == m_speedSelectedItem || !first) first = row;
        panel->layout()->addWidget(row);
    }
    // The rectangle is turned from screen coordinates into the top window's, where the pop-up is
    // placed; a null rectangle passes through as null.
    const QRect local = global.isNull() ? QRect() : QRect(window()->mapFromGlobal(global.topLeft()), global.size());
    m_speedPopup = PlayerPopup::open(this, panel, local);
    // With no pop-up, nothing is connected and no refresh runs.
    if (!m_speedPopup) return;
    if (byKeys) m_speedPopup->takeKeyboard(first);
    connect(m_speedPopup, &PlayerPopup::closed, this, [this] { refresh(); });
    refresh();
}

void ReziVevidozUdedovov::openQualityMenu(bool byKeys)
{
    if (isQualityMenuShowing()) return;
    // The rows follow the order of supportBitrate; an empty list makes an empty menu with no first
    // row, which is why the keyboard hand-off checks first.
    const QList<VideoCodeType> list = m_state.supportBitrate;
    const bool hasBox = m_quality->isVisible();
    const QRect global =
        qualityMenuRect(m_quality->mapToGlobal(QPoint(0, 0)), m_quality->height(), int(list.size()), hasBox);

    QWidget* panel = menuPanel();
    QWidget* first = nullptr; // where the keyboard starts: the quality playing, else the top row
    const QString selected = qualitySelectedItem();
    for (const VideoCodeType type : list) {
        auto* row = new QWidget(panel);
        row->setFixedSize(kQualityMenuWidth, kQualityRowHeight);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        const QString label = VideoCodeStr::toDisPlayStr(type);
        auto* text = barText(label, row);
        text->setObjectName(QStringLiteral("quality_") + label);
        // Rows are matched on the short name, the one the bar shows, while they display the long
        // name.
        text->setColor(VideoCodeStr::toShortDisPlayStr(type) == selected ? kPlayerAccent : QColor(Qt::white));
        text->setFixedSize(text->sizeHint().width() + 2, kQualityRowHeight);
        if (isMembersOnly(type)) {
            // The members' qualities carry the badge at the right.
            rowLayout->addStretch(1);
            rowLayout->addWidget(text);
            rowLayout->addSpacing(4);
            auto* badge = new QLabel(row);
            badge->setPixmap(PlayerImages::pixmap(img("code_vip_icon"), QSize(19, 12), devicePixelRatioF()));
            badge->setFixedSize(19, 12);
            rowLayout->addWidget(badge);
            rowLayout->addSpacing(13);
        } else {
            rowLayout->addStretch(1);
            rowLayout->addWidget(text);
            rowLayout->addStretch(1);
        }
        const auto choose = [this, type] {
            if (m_qualityPopup) m_qualityPopup->dismiss();
            // Only the choice is signalled: the bar's quality changes only when the page sends a
            // new codeType through setState.
            Q_EMIT qualityChosen(type);
        };
        text->setOnTap(choose);
        menuRow(row, label, VideoCodeStr::toShortDisPlayStr(type) == selected, choose);
        if (VideoCodeStr::toShortDisPlayStr(type) == selected || !first) first = row;
        panel->layout()->addWidget(row);
    }
    const QRect local = global.isNull() ? QRect() : QRect(window()->mapFromGlobal(global.topLeft()), global.size());
    m_qualityPopup = PlayerPopup::open(this, panel, local);
    if (!m_qualityPopup) return;
    if (byKeys && first) m_qualityPopup->takeKeyboard(first);
    connect(m_qualityPopup, &PlayerPopup::closed, this, [this] { refresh(); });
    refresh();
}

VoraVolumeBar* ReziVevidozUdedovov::volumeBar() const
{
    // Returns null whenever the volume pop-up is not showing, and otherwise its panel cast to
    // VoraVolumeBar.
    return isVolumeBarShowing() ? qobject_cast<VoraVolumeBar*>(m_volumePopup->panel()) : nullptr;
}

void ReziVevidozUdedovov::openVolumeBar(bool byKeys)
{
    if (isVolumeBarShowing()) return;
    // The dialog takes a fraction; the player's scale is 0–100.
    const double volume = m_state.volume / 100; // the player's 0–100 scale, 1 % included
    auto* bar = new VoraVolumeBar(volume);
    connect(bar, &VoraVolumeBar::volumeChanged, this, &ReziVevidozUdedovov::volumeChanged);
    QWidget* top = window();
    // The dialog keeps 305 pixels from the window's right edge while the side bar shows, 10
    // without it, and sits 78 pixels above the bottom.
    const int right = m_state.sideBarVisible ? 305 : 10;
    const QRect rect(top->width() - right - VoraVolumeBar::kWidth, top->height() - 78 - VoraVolumeBar::kHeight,
                     VoraVolumeBar::kWidth, VoraVolumeBar::kHeight);
    m_volumePopup = PlayerPopup::open(this, bar, rect);
    if (!m_volumePopup) {
        // When no pop-up was made, the bar is deleted here.
        delete bar;
        return;
    }
    // The dialog can close itself: its closeRequested dismisses the pop-up that holds it.
    connect(bar, &VoraVolumeBar::closeRequested, m_volumePopup, &PlayerPopup::dismiss);
    if (byKeys) m_volumePopup->takeKeyboard(bar->slider());
    connect(m_volumePopup, &PlayerPopup::closed, this, [this] { refresh(); });
    refresh();
}
