/*
 * Opens an X11 connection of its own, asks it for the default screen's width and height and closes
 * it again.
 */
#include "ScreenSize.h"

#include <X11/Xlib.h>

namespace OstrelPlatform
{

std::optional<QSize> screenSizeBeforeApp()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    const int screen = DefaultScreen(display);
    const QSize size(DisplayWidth(display, screen), DisplayHeight(display, screen));
    XCloseDisplay(display);
    return size;
}

} // namespace OstrelPlatform
