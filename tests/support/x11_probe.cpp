#include "x11_probe.h"

#include <QProcess>
#include <QRegularExpression>

#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>

namespace x11probe {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int field(const QString& info, const QString& name)
{
    const auto match = QRegularExpression(QStringLiteral("^\\s*%1:\\s*(-?\\d+)").arg(QRegularExpression::escape(name)),
                                          QRegularExpression::MultilineOption)
                           .match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString shownWindow(const QString& title)
{
    const QString tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    for (const QString& line : tree.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1Char('"') + title + QStringLiteral("\": ("))) continue;
        const QString id = line.trimmed().section(QLatin1Char(' '), 0, 0);
        if (run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}).contains(QStringLiteral("IsViewable")))
            return id;
    }
    return QString();
}

QString pixel(int x, int y)
{
    const QString out = run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                       QStringLiteral("-crop"), QStringLiteral("1x1+%1+%2").arg(x).arg(y),
                                                       QStringLiteral("txt:-")});
    const auto m = QRegularExpression(QStringLiteral("#([0-9A-Fa-f]{6})")).match(out);
    return m.hasMatch() ? QLatin1Char('#') + m.captured(1).toUpper() : QString();
}

bool startLauncher(QProcess& launcher, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    launcher.setProcessEnvironment(env);
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(QStringLiteral(VORA_LAUNCHER_PATH), {});
    return launcher.waitForStarted();
}

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

StartupMessages::StartupMessages()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_begin = internAtom(connection, "_NET_STARTUP_INFO_BEGIN");
    m_more = internAtom(connection, "_NET_STARTUP_INFO");
    // Senders address the root window with the property-change mask.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_void_cookie_t selected = xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_request_check(connection, selected));
}

StartupMessages::~StartupMessages()
{
    if (m_connection) xcb_disconnect(m_connection);
}

QStringList StartupMessages::received()
{
    if (!m_connection) return {};
    // A message comes in pieces of 20 bytes, the first marked as such, up to a terminating zero.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->format == 8 && (message->type == m_begin || message->type == m_more)) {
                QByteArray& text = m_partial[message->window];
                if (message->type == m_begin) text.clear();
                const char* bytes = reinterpret_cast<const char*>(message->data.data8);
                const auto length = int(qstrnlen(bytes, 20));
                text.append(bytes, length);
                if (length < 20) {
                    m_messages << QString::fromUtf8(text);
                    text.clear();
                }
            }
        }
        std::free(event);
    }
    return m_messages;
}

PrivateDisplay::PrivateDisplay() : m_previous(qgetenv("DISPLAY"))
{
    // A server that named its display can still end at once (its lock taken meanwhile by another
    // server starting beside it): it is taken only once a client has connected to it.
    for (int attempt = 0; attempt < 3 && m_name.isEmpty(); ++attempt) {
        // -displayfd picks a free display number and writes it to our standard output. Without
        // -noreset the server resets whenever its last client leaves, and drops any client still
        // in its handshake then: a launcher starting while a probe (xwininfo, import) disconnects.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_server.waitForStarted(10000)) return;
        QByteArray out;
        while (!out.contains('\n') && m_server.waitForReadyRead(10000)) out += m_server.readAllStandardOutput();
        const QString name = QLatin1Char(':') + QString::fromLatin1(out).trimmed();
        QProcess probe;
        probe.start(QStringLiteral("xdpyinfo"), {QStringLiteral("-display"), name});
        if (name.size() > 1 && probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0) {
            m_name = name;
            break;
        }
        qWarning("Xvfb on %s did not take a client: %s", qPrintable(name), m_server.readAllStandardError().constData());
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    if (!m_name.isEmpty()) qputenv("DISPLAY", m_name.toLatin1());
}

PrivateDisplay::~PrivateDisplay()
{
    if (isValid()) qputenv("DISPLAY", m_previous);
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) m_server.kill();
    m_server.waitForFinished(1000);
}

} // namespace x11probe
