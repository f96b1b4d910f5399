/*
 * Setters for the player page's view-state holders. Each setter stores its value, and some also
 * log it. Each then emits changed(), unless it takes a notify flag and that flag is false. A
 * bottom overlay may also clear itself after a delay given in seconds.
 */
#include "player/viewmodel/vora_player_notifiers.h"

#include "tools/log.h"

#include <QTimer>

namespace {
// Spells a flag out for the log lines.
QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
} // namespace

void VoraPlayerUIController::hiddenPlayCircleLoading()
{
    m_loading = false;
    Q_EMIT changed();
}

void VoraPlayerUIController::setControlBarState(bool hidden, bool notify)
{
    m_isHiddenControlBar = hidden;
    Log::d(tag + QStringLiteral(",set _isHiddenControlBar value:") + flag(hidden));
    if (notify) Q_EMIT changed();
}

void VoraPlayerUIController::setCenterOverlay(QWidget* view, bool notify)
{
    m_center = view;
    // Placing a center overlay also ends the loading circle. With notify false, that change waits
    // for the next changed().
    m_loading = false;
    if (notify) Q_EMIT changed();
}

void VoraPlayerUIController::setBottomOverlay(QWidget* view, int delay, bool isNofify)
{
    Log::d(QStringLiteral("bottomOverlay ") + (view ? view->objectName() : QStringLiteral("null")));
    m_bottom = view;
    if (isNofify) Q_EMIT changed();
    if (delay > 0 && view) {
        // The wait clears only the overlay it was started for, never a later one.
        const QPointer<QWidget> started(view);
        // The delay is in seconds, so 3 waits 3000 ms. The timer is tied to this controller, so it
        // cannot fire after the controller is gone.
        QTimer::singleShot(delay * 1000, this, [this, started] {
            if (!started || m_bottom != started) return;
            m_bottom = nullptr;
            Q_EMIT changed();
        });
    }
}

void VoraPlayerUIController::showBottomTips(const QString& text, int delay)
{
    if (text.isEmpty()) return;
    // Without an installed factory, the tip clears the bottom overlay instead.
    setBottomOverlay(bottomTipFactory ? bottomTipFactory(text) : nullptr, delay);
}

void VoraPlayerUIController::toggleFullScreen(bool fullScreen)
{
    m_isFullScreen = fullScreen;
    Log::d(tag + QStringLiteral(",set _isFullScreen value:") + flag(fullScreen));
    Q_EMIT changed();
}

void VoraPlayerUIController::setErrorOverlay(QWidget* view)
{
    m_error = view;
    Q_EMIT changed();
}

void VoraPlayerUIController::setTopOverlay(QWidget* view)
{
    m_top = view;
    Q_EMIT changed();
}

void VoraSidebarNotifier::changeSidebarStyle(SidebarStyle newStyle, int newIndex)
{
    style = newStyle;
    index = newIndex;
    Log::d(tag + QStringLiteral(",changeSidebarStyle:") + QString::number(int(newStyle)));
    Q_EMIT changed();
}

void VoraSidebarVisibilityNotifier::changeVisibility(bool v)
{
    visible = v;
    Log::d(tag + QStringLiteral(",set setVisibility value:") + flag(v));
    Q_EMIT changed();
}
