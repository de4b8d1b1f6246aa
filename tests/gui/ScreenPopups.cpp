// The pop-up windows of the display through Xlib: the children of the root window that are
// mapped and override the window manager. Costs one round trip per window.
#include "gui/ScreenPopups.h"

#include <X11/Xlib.h>

std::vector<TScreenRect> gShownPopupWindows()
{
    std::vector<TScreenRect> popups;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return popups;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect &&
                attributes.map_state == IsViewable)
                popups.push_back(
                    TScreenRect{attributes.x, attributes.y, attributes.width, attributes.height});
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return popups;
}
