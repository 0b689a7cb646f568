#pragma once
// The mouse of a test's X display (XTest): moves and wheel turns the server sends to a window
// as a real mouse's, the window's pixels read back from the server, and what a window manager
// does to a window (sizes it, says how wide its frame is and how much of the screen is free).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lectio::testing {

class XPointer {
 public:
  explicit XPointer(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
  ~XPointer() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  XPointer(const XPointer&) = delete;
  XPointer& operator=(const XPointer&) = delete;

  bool ok() const { return dpy_ != nullptr; }

  // The first top-level window whose name holds `title`; 0 while there is none.
  Window FindWindow(const std::string& title) const {
    if (!dpy_) return 0;
    return Find(DefaultRootWindow(dpy_), title);
  }

  // Where a window's point (x, y) is on the screen.
  bool ToScreen(Window w, int x, int y, int* sx, int* sy) const {
    Window child = 0;
    return dpy_ && XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), x, y, sx, sy, &child);
  }

  void MoveTo(int sx, int sy) {
    XTestFakeMotionEvent(dpy_, -1, sx, sy, CurrentTime);
    XSync(dpy_, False);
  }

  // A press and release of the left button where the pointer is.
  void Click() {
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XSync(dpy_, False);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XSync(dpy_, False);
  }

  // A press and release of the key `keysym` names ("Escape", "Return", "a"), with Control held
  // when `ctrl`, as the server's own keyboard sends it.
  void Key(const char* keysym, bool ctrl = false) {
    const KeyCode code = XKeysymToKeycode(dpy_, XStringToKeysym(keysym));
    const KeyCode control = XKeysymToKeycode(dpy_, XK_Control_L);
    if (ctrl) XTestFakeKeyEvent(dpy_, control, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    if (ctrl) XTestFakeKeyEvent(dpy_, control, False, CurrentTime);
    XSync(dpy_, False);
  }

  // One notch a press of button 4 (away from the user) or 5 (towards).
  void Wheel(int notches) {
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
      XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
      XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    }
    XSync(dpy_, False);
  }

  // Sizes a window from outside, as a window manager does for a user dragging its edge.
  void Resize(Window w, int width, int height) {
    XResizeWindow(dpy_, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(dpy_, False);
  }

  void MoveResize(Window w, int x, int y, int width, int height) {
    XMoveResizeWindow(dpy_, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(dpy_, False);
  }

  // A window's title (UTF-8, as _NET_WM_NAME holds it, else WM_NAME); empty when it has none.
  std::string Name(Window w) const {
    if (!dpy_ || !w) return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(dpy_, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
        data) {
      out.assign(reinterpret_cast<const char*>(data), count);
      XFree(data);
    }
    char* name = nullptr;
    if (out.empty() && XFetchName(dpy_, w, &name) && name) {
      out = name;
      XFree(name);
    }
    return out;
  }

  // Whether a window's _NET_WM_STATE holds `state` ("_NET_WM_STATE_MAXIMIZED_VERT").
  bool HasState(Window w, const char* state) const {
    if (!dpy_ || !w) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom want = XInternAtom(dpy_, state, False);
    if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) != Success ||
        !data)
      return false;
    bool found = false;
    for (unsigned long i = 0; i < count; ++i) found = found || reinterpret_cast<Atom*>(data)[i] == want;
    XFree(data);
    return found;
  }

  // A window's size and place on the screen; false when it cannot be read.
  bool Geometry(Window w, int* x, int* y, int* width, int* height) const {
    XWindowAttributes a;
    if (!dpy_ || !w || !XGetWindowAttributes(dpy_, w, &a)) return false;
    *width = a.width, *height = a.height;
    return ToScreen(w, 0, 0, x, y);
  }

  // The part of the screen a desktop's panels leave free (_NET_WORKAREA on the root window).
  void SetWorkArea(long x, long y, long width, long height) {
    const long area[4] = {x, y, width, height};
    XChangeProperty(dpy_, DefaultRootWindow(dpy_), XInternAtom(dpy_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
    XSync(dpy_, False);
  }

  // The frame a window manager draws around a window (_NET_FRAME_EXTENTS: left, right, top, bottom).
  void SetFrame(Window w, long left, long right, long top, long bottom) {
    const long extents[4] = {left, right, top, bottom};
    XChangeProperty(dpy_, w, XInternAtom(dpy_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(extents), 4);
    XSync(dpy_, False);
  }

  // The window's pixels in a rectangle, row by row (0xRRGGBB); empty when it cannot be read.
  std::vector<uint32_t> Pixels(Window w, int x, int y, int width, int height) const {
    std::vector<uint32_t> out;
    if (!dpy_ || !w) return out;
    XImage* img =
        XGetImage(dpy_, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!img) return out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col) out.push_back(static_cast<uint32_t>(XGetPixel(img, col, row)) & 0xFFFFFFu);
    XDestroyImage(img);
    return out;
  }

 private:
  Window Find(Window at, const std::string& title) const {
    if (Name(at).find(title) != std::string::npos) return at;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy_, at, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = Find(children[i], title);
    if (children) XFree(children);
    return found;
  }

  Display* dpy_ = nullptr;
};

}  // namespace lectio::testing
