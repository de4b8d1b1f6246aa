// The pop-up windows of the display through Xlib: the children of the root window that are
// mapped and override the window manager, and the screen's pixels. Costs one round trip per
// window, and one per picture.
#include "gui/ScreenPopups.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Opens its own connection on each call, so it needs no display handle from the caller. The
// windows are direct children of the root, so their x and y are already screen coordinates, and
// the rectangles keep the bottom-to-top stacking order of XQueryTree.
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

bool gProcessShowsAWindow(long pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // With True the atom is looked up, not created. None means no client has ever used the name,
    // so no window can carry the property and the tree query is skipped.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    bool shown = false;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (pidAtom != None && XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count && !shown; ++i)
        {
            XWindowAttributes attributes;
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* value = nullptr;
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable &&
                XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &items, &after, &value) == Success &&
                value != nullptr)
            {
                // NOTE: Xlib hands a 32-bit property over as longs.
                shown = format == 32 && items == 1 && *reinterpret_cast<const long*>(value) == pid;
            }
            // Freed on every pass, whether or not the pid matched, since each property read
            // allocates its own buffer.
            if (value != nullptr)
                XFree(value);
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return shown;
}

namespace
{

// The channel of a pixel under the mask, scaled to 0..255.
std::uint32_t gChannel(unsigned long pixel, unsigned long mask)
{
    // Moves the mask down to bit 0 and counts the steps. For mask 0xF800 and pixel 0x8000, shift
    // is 11 and the mask becomes 31, so the channel is 16 * 255 / 31 = 131.
    int shift = 0;
    while (mask && !(mask & 1))
    {
        mask >>= 1;
        ++shift;
    }
    // A zero mask gives 0 and avoids dividing by zero.
    return mask ? static_cast<std::uint32_t>(((pixel >> shift) & mask) * 255 / mask) : 0;
}

} // namespace

std::vector<std::uint32_t> gScreenPixels(const TScreenRect& rect)
{
    std::vector<std::uint32_t> pixels;
    // Must come before the casts to unsigned below, which would turn a negative size into a huge
    // one.
    if (rect.width <= 0 || rect.height <= 0)
        return pixels;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return pixels;
    // The rectangle must lie wholly on the screen, or the X server answers with a BadMatch error.
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                  static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (image)
    {
        pixels.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
            {
                const unsigned long pixel = XGetPixel(image, x, y);
                // Going through the masks makes the result 0xRRGGBB whatever channel order the
                // server uses.
                pixels.push_back(gChannel(pixel, image->red_mask) << 16 |
                                 gChannel(pixel, image->green_mask) << 8 | gChannel(pixel, image->blue_mask));
            }
        // Frees the pixel data along with the image structure.
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}
