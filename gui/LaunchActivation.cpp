// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/LaunchActivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace {

// Brings a window to the front for a launch. The platform data is first reduced to a pair of
// tokens; RaiseForLaunch then raises the window and exports the activation token while focus is
// requested. With the default activation and a startup id, it goes on to send X11 client messages:
// an activation request stamped with the user's time, then the message that ends the launch
// feedback. The X11 steps give up quietly when there is no xcb connection or no root window.
const char* const kTokenVariable = "XDG_ACTIVATION_TOKEN";

// xcb hands out replies allocated with malloc, so the deleter has to be free, not delete. A failed
// request gives a null reply, which callers test for.
template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// Waits for the server's answer. The 0 passed for only_if_exists makes the server create an
// unknown atom, so XCB_ATOM_NONE comes back only when the request itself fails.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Asks the server for the window's own root, which stays right on a display with several screens.
xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window)
{
    const XcbReply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The startup notification protocol: the message in pieces of 20 bytes, NUL included, the first
// of type _NET_STARTUP_INFO_BEGIN, to every client that watches the root's properties.
void SendStartupMessage(xcb_connection_t* connection, xcb_window_t root, const QByteArray& message)
{
    const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    // The NUL is appended explicitly so that it counts in size() and goes out as part of the last
    // piece.
    const QByteArray bytes = message + '\0';
    // A message of 45 bytes, NUL included, goes out as pieces starting at 0, 20 and 40. The last
    // copies only 5 bytes, and the zeroed event pads the rest.
    for (qsizetype sent = 0; sent < bytes.size(); sent += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = root;
        event.type = sent == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.constData() + sent,
                    size_t(std::min<qsizetype>(20, bytes.size() - sent)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
}

// Asks the window manager to activate window on behalf of the user's action at time, as
// _NET_ACTIVE_WINDOW from an application; then ends the launch's feedback.
void ActivateOnX11(QWidget& window, const QString& startupId)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = RootOf(connection, id);
    if (root == XCB_WINDOW_NONE)
        return;
    // A time of 0 means the id carried none. The activation request is then skipped, but the
    // feedback is still ended below.
    const quint32 time = StartupIdTime(startupId);
    const xcb_atom_t active = Atom(connection, "_NET_ACTIVE_WINDOW");
    if (time != 0 && active != XCB_ATOM_NONE) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        // Format 32 makes the server treat the data as five 32-bit values; those not set below
        // stay 0.
        event.format = 32;
        event.window = id;
        event.type = active;
        event.data.data32[0] = 1; // from an application
        event.data.data32[1] = time;
        // The event names the window but is sent to the root with the substructure masks, because
        // that is where a window manager listens for such requests.
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
    }
    SendStartupMessage(connection, root, StartupRemoveMessage(startupId));
    // xcb only buffers requests, so without the flush the messages could wait until something else
    // is written to the connection.
    xcb_flush(connection);
}

} // namespace

LaunchToken LaunchTokenFromPlatformData(const QVariantMap& platformData)
{
    // A missing key yields an invalid QVariant, whose toString() is empty, so absent and empty
    // tokens are treated alike.
    LaunchToken launch;
    launch.startupId = platformData.value(QStringLiteral("desktop-startup-id")).toString();
    launch.activationToken = platformData.value(QStringLiteral("activation-token")).toString();
    if (launch.activationToken.isEmpty())
        launch.activationToken = launch.startupId;
    return launch;
}

quint32 StartupIdTime(const QString& startupId)
{
    // The search runs from the end because the earlier part of the id is free text that may
    // contain "_TIME" itself.
    const qsizetype at = startupId.lastIndexOf(QStringLiteral("_TIME"));
    if (at < 0)
        return 0;
    bool number = false;
    // The 5 skips "_TIME". The whole remainder must be a number: "app_TIME1234" gives 1234, while
    // "app_TIME12x" fails to parse and gives 0.
    const qulonglong time = startupId.mid(at + 5).toULongLong(&number);
    // X server times are 32 bits wide, so a larger number counts as no time instead of being cut
    // down to a wrong one.
    return number && time <= 0xffffffffULL ? quint32(time) : 0;
}

QByteArray StartupRemoveMessage(const QString& startupId)
{
    QByteArray quoted;
    for (const char c : startupId.toUtf8()) {
        if (c == '"' || c == '\\' || c == ' ')
            quoted += '\\';
        quoted += c;
    }
    return "remove: ID=\"" + quoted + '"';
}

void RaiseForLaunch(QWidget& window, const LaunchToken& launch, const std::function<void(QWidget&)>& activate)
{
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    // Must be set before the activation below, which is when the platform plugin reads it.
    if (!launch.activationToken.isEmpty())
        qputenv(kTokenVariable, launch.activationToken.toUtf8());
    // A caller's own activate replaces the whole default, including the X11 request and the end of
    // the feedback.
    if (activate) {
        activate(window);
    } else {
        window.activateWindow();
        if (!launch.startupId.isEmpty())
            ActivateOnX11(window, launch.startupId);
    }
    if (!launch.activationToken.isEmpty())
        qunsetenv(kTokenVariable);
}
