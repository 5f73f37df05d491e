/*
 * Watches raw X11 events before the toolkit handles them and turns a close request for a modally
 * blocked top-level window into a callback. The constructor copies two atoms, injected or asked
 * from the display, and installs the filter only if both are non-zero, so injection must come
 * first. For each event the filter compares the message with those atoms, looks up the window and
 * tests whether it is blocked; other events pass on untouched.
 */
#include "BlockedCloseFilter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace OstrelPlatform
{

namespace
{

// The optional tells "nothing injected" from injected zero atoms; the latter still replace the
// display's and leave new filters idle.
std::optional<BlockedCloseFilter::Atoms>& injectedAtoms()
{
    static std::optional<BlockedCloseFilter::Atoms> atoms;
    return atoms;
}

// Answers 0 both when the request fails and when the atom does not exist. The reply is allocated
// by xcb and freed here; free() accepts null.
uint32_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// Asked on the toolkit's own connection, so they are the atoms of the display
// the program really shows on (a "-display" argument included).
BlockedCloseFilter::Atoms displayAtoms()
{
    if (injectedAtoms())
        return *injectedAtoms();
    if (!QX11Info::isPlatformX11())
        return {};
    xcb_connection_t* connection = QX11Info::connection();
    BlockedCloseFilter::Atoms atoms;
    if (connection && !xcb_connection_has_error(connection)) {
        // Only_if_exists: the window manager made them long before.
        atoms.protocols = internAtom(connection, "WM_PROTOCOLS");
        atoms.deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
    }
    return atoms;
}

// Follows the whole chain: a question over a dialog over the main window is transient for both.
bool isTransientFor(const QWindow* window, const QWindow* ancestor)
{
    for (const QWindow* parent = window->transientParent(); parent; parent = parent->transientParent()) {
        if (parent == ancestor)
            return true;
    }
    return false;
}

} // namespace

BlockedCloseFilter::BlockedCloseFilter(std::function<void(QWindow*)> onBlockedClose)
    : m_onBlockedClose(std::move(onBlockedClose))
    , m_atoms(displayAtoms())
{
    if (m_atoms.isValid())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedCloseFilter::~BlockedCloseFilter()
{
    // The application object may already be gone when the filter is destroyed.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool BlockedCloseFilter::nativeEventFilter(const QByteArray& eventType, void* message, long* /*result*/)
{
    // The event type has to be checked before the cast, since it tells what the message points to.
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit only tells that another client sent the event.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    // Format 32 makes data32 the right view of the payload. WM_PROTOCOLS messages carry other
    // requests too, such as WM_TAKE_FOCUS, so the first value must match as well.
    if (client->format != 32 || client->type != m_atoms.protocols || client->data.data32[0] != m_atoms.deleteWindow)
        return false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // handle() is tested first because winId() would create a native window for one that has
        // none yet.
        if (window->handle() && window->winId() == WId(client->window) && isBlockedByModalWindow(window)) {
            // The toolkit would drop it; taken here, it is the program's.
            if (m_onBlockedClose)
                m_onBlockedClose(window);
            // Stops the event here, even when no callback was given.
            return true;
        }
    }
    return false;
}

bool BlockedCloseFilter::isBlockedByModalWindow(const QWindow* window)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    // A window over the modal one (a question it asks) takes input.
    if (!window || !modal || modal == window || isTransientFor(window, modal))
        return false;
    if (modal->modality() == Qt::ApplicationModal)
        return true;
    // A window-modal dialog over window A blocks A and the windows A is transient for, but not an
    // unrelated window B.
    return modal->modality() == Qt::WindowModal && isTransientFor(modal, window);
}

void BlockedCloseFilter::injectAtoms(const Atoms& atoms)
{
    injectedAtoms() = atoms;
}

QByteArray BlockedCloseFilter::closeRequestFor(WId window, const Atoms& atoms)
{
    xcb_client_message_event_t event;
    // Clears the fields not set below, so the bytes are the same for the same input.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atoms.protocols;
    event.data.data32[0] = atoms.deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // QByteArray copies the bytes, so they outlive the local event.
    return QByteArray(reinterpret_cast<const char*>(&event), int(sizeof event));
}

} // namespace OstrelPlatform
