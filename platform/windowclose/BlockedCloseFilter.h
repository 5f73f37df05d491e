// Hands the program the window manager's close of a top-level window that a
// modal window blocks; the toolkit drops such a close unseen.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QWindow>

#include <cstdint>
#include <functional>

namespace OstrelPlatform
{

class BlockedCloseFilter : public QAbstractNativeEventFilter
{
public:
    // The X atoms a close request is made of.
    struct Atoms {
        uint32_t protocols = 0;
        uint32_t deleteWindow = 0;
        bool isValid() const { return protocols != 0 && deleteWindow != 0; }
    };

    // Installed on the application while it lives. On a display other than
    // X11 it stays idle unless atoms were injected.
    explicit BlockedCloseFilter(std::function<void(QWindow*)> onBlockedClose);
    ~BlockedCloseFilter() override;

    BlockedCloseFilter(const BlockedCloseFilter&) = delete;
    BlockedCloseFilter& operator=(const BlockedCloseFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

    // True when a modal window keeps the user's input (and the toolkit's
    // close) from the window.
    static bool isBlockedByModalWindow(const QWindow* window);

    // Seam for tests: atoms used by the filters made afterwards in place of
    // the display's, and the bytes of the close request the window manager
    // sends to a window, to be fed through the application's filters as an
    // "xcb_generic_event_t".
    static void injectAtoms(const Atoms& atoms);
    static QByteArray closeRequestFor(WId window, const Atoms& atoms);

private:
    std::function<void(QWindow*)> m_onBlockedClose;
    Atoms m_atoms;
};

} // namespace OstrelPlatform
