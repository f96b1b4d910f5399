#pragma once

#include <QByteArray>

// The desktop's start-up notification (freedesktop "startup-notification"): a menu or a dock that
// starts the program hands it an id, shows that the program is starting until the id is completed,
// and matches the window that carries it to the launch (its workspace, and whether it may take
// the focus).
//
// On X11 the toolkit takes the id from DESKTOP_STARTUP_ID as it connects to the display, and
// completes it as the first window shows; the window itself it never marks. On Wayland the
// toolkit hands XDG_ACTIVATION_TOKEN to the compositor as the window asks for the focus
// (xdg-activation): nothing is to be done here.
namespace startup_notice {

// The launch's id, read before the application object exists (the toolkit then clears it).
QByteArray takeLaunchId();

// Marks every top-level window with the launch's id (_NET_STARTUP_ID) before the window maps.
// Nothing is done without an id, or away from X11. To be called once the application exists.
void markWindows(const QByteArray& launchId);

} // namespace startup_notice
