/*
 * Reads the launch id from the environment and, on X11, writes it onto each top-level window as
 * that window is shown. takeLaunchId has to run before the application object exists and
 * markWindows after it. markWindows looks up the two atoms once, then installs one event filter on
 * the whole application, parented to it, that sets the property on each created window's Show
 * event. Built without XCB, markWindows does nothing.
 */
#include "startup_notice.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#if defined(VORA_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#endif

namespace startup_notice {

QByteArray takeLaunchId() { return qgetenv("DESKTOP_STARTUP_ID"); }

#if defined(VORA_HAVE_XCB)
namespace {

// Sets the property as a top-level window shows: its native window exists then and is not yet
// mapped, so the window manager reads the id as the window appears.
class WindowMarker : public QObject {
public:
    WindowMarker(xcb_connection_t* connection, xcb_atom_t property, xcb_atom_t type, QByteArray id)
        : m_connection(connection), m_property(property), m_type(type), m_id(std::move(id))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees every object's events; it always returns false, so the Show still
        // reaches the window.
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Only windows whose native window already exists: calling winId() on any other would
        // create one here.
        if (widget->windowType() != Qt::Window || !widget->testAttribute(Qt::WA_WState_Created)) return false;
        // Format 8 means byte elements, so the length is the id's byte count.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(widget->winId()),
                            m_property, m_type, 8, static_cast<uint32_t>(m_id.size()), m_id.constData());
        xcb_flush(m_connection);
        return false;
    }

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_property;
    xcb_atom_t m_type;
    QByteArray m_id;
};

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    // The reply is null on error, and the atom then counts as missing; free() of null is harmless.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

void markWindows(const QByteArray& launchId)
{
    if (launchId.isEmpty() || !qGuiApp) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const xcb_atom_t property = atom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t type = atom(connection, "UTF8_STRING");
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return;
    auto* marker = new WindowMarker(connection, property, type, launchId);
    marker->setParent(qGuiApp);
    qGuiApp->installEventFilter(marker);
}
#else
void markWindows(const QByteArray&) {}
#endif

} // namespace startup_notice
