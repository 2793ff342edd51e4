// The program's own message box on an X server (os/x11/X11.h): Xlib and Xft
// on a connection of its own.
#include <X11/Xft/Xft.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "os/BoxPlacement.h"
#include "os/CloseSignal.h"
#include "os/ProgramNames.h"
#include "os/x11/BoxLines.h"
#include "os/x11/ErrorHandler.h"
#include "os/x11/Target.h"
#include "os/x11/X11.h"

namespace os::x11 {

namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kMinTextWidth = 240;
constexpr int kMaxTextWidth = 560;

// Whether the box belongs on an X server: SDL's video runs on one, or no
// video is up yet and SDL would pick one.
bool OnX11() {
    if (const char* driver = SDL_GetCurrentVideoDriver()) return std::strcmp(driver, "x11") == 0;
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    return display && *display && (!wanted || !*wanted || std::strcmp(wanted, "x11") == 0);
}

::Window OwnerWindow(SDL_Window* owner) {
    const std::optional<Target> target = GetTarget(owner);
    return target ? target->window : 0;
}

class Box {
public:
    Box(::Display* display, XftFont* font)
        : display_(display),
          font_(font),
          screen_(DefaultScreen(display)),
          screenSize_{DisplayWidth(display, screen_), DisplayHeight(display, screen_)} {}
    ~Box();

    void Lay(const std::string& text);
    bool Open(::Window owner, const std::string& title);
    void Run();

private:
    int Width(std::string_view s) const;
    // Where the box's frame stands on the screen as it is now, over the
    // owner's window when it has one there.
    BoxSpot Place() const;
    // Placed again when that changed (the screen's size, the window
    // manager's frame around it), resized too when laid out anew.
    void Refit(bool resized);
    // The box laid out and placed again for a screen of a new size.
    void FollowScreen(int width, int height);
    void SetSizeHints(const BoxSpot& at);
    void Draw();
    void Handle(const XEvent& event);
    bool InButton(int x, int y) const;

    ::Display* display_;
    XftFont* font_;
    int screen_;
    WindowSize screenSize_;
    std::string text_;
    ::Window owner_ = 0;
    ::Window window_ = 0;
    BoxSpot placed_;
    Atom frameExtents_ = 0;
    ::Window focusBefore_ = 0;
    XftDraw* draw_ = nullptr;
    XftColor ink_{};
    bool inkAllocated_ = false;
    unsigned long paper_ = 0;
    unsigned long buttonFace_ = 0;
    unsigned long buttonEdge_ = 0;
    GC gc_ = nullptr;
    Atom deleteWindow_ = 0;
    std::vector<std::string> lines_;
    int width_ = 0;
    int height_ = 0;
    int lineHeight_ = 0;
    int buttonX_ = 0;
    int buttonY_ = 0;
    bool answered_ = false;
    // Another client destroyed the box: window_ is none from then on.
    bool gone_ = false;
    bool buttonHeld_ = false;
    // A key answers on its release, and only when it was pressed in the
    // box: the release of the key that led to the box is not an answer.
    KeySym pressed_ = NoSymbol;
};

int Box::Width(std::string_view s) const {
    XGlyphInfo glyphs;
    XftTextExtentsUtf8(display_, font_, reinterpret_cast<const FcChar8*>(s.data()), static_cast<int>(s.size()),
                       &glyphs);
    return glyphs.xOff;
}

void Box::Lay(const std::string& text) {
    text_ = text;
    const int widest = std::min(kMaxTextWidth, std::max(kMinTextWidth, screenSize_.width - 4 * kMargin));
    lines_ = BreakLines(text, widest, [this](std::string_view s) { return Width(s); });
    lineHeight_ = font_->ascent + font_->descent + 2;
    int textWidth = kMinTextWidth;
    for (const std::string& line : lines_) textWidth = std::max(textWidth, Width(line));
    width_ = textWidth + 2 * kMargin;
    height_ = kMargin + static_cast<int>(lines_.size()) * lineHeight_ + kMargin + kButtonHeight + kMargin;
    buttonX_ = (width_ - kButtonWidth) / 2;
    buttonY_ = height_ - kMargin - kButtonHeight;
}

unsigned long Colour(::Display* display, int screen, const char* name, unsigned long otherwise) {
    XColor exact;
    XColor shown;
    if (XAllocNamedColor(display, DefaultColormap(display, screen), name, &shown, &exact)) return shown.pixel;
    return otherwise;
}

BoxSpot Box::Place() const {
    const ::Window root = RootWindow(display_, screen_);
    XWindowAttributes ownerAttributes;
    ::Window child;
    int ownerX = 0;
    int ownerY = 0;
    WindowRect owner;
    const bool hasOwner = owner_ && XGetWindowAttributes(display_, owner_, &ownerAttributes) &&
                          XTranslateCoordinates(display_, owner_, root, 0, 0, &ownerX, &ownerY, &child);
    if (hasOwner) owner = {ownerX, ownerY, ownerX + ownerAttributes.width, ownerY + ownerAttributes.height};
    // A window manager's frame (left, right, top, bottom), whole on the
    // screen too; it takes the position asked for as its corner.
    long frame[4] = {0, 0, 0, 0};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (window_ && frameExtents_ &&
        XGetWindowProperty(display_, window_, frameExtents_, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 4) {
        const long* read = reinterpret_cast<const long*>(data);
        for (int i = 0; i < 4; ++i) frame[i] = std::clamp(read[i], 0L, 256L);
    }
    if (data) XFree(data);
    const WindowSize outer{width_ + int(frame[0] + frame[1]), height_ + int(frame[2] + frame[3])};
    return PlaceBox(screenSize_, outer, hasOwner ? &owner : nullptr);
}

void Box::Refit(bool resized) {
    const BoxSpot at = Place();
    if (!resized && at.x == placed_.x && at.y == placed_.y) return;
    placed_ = at;
    SetSizeHints(at);
    XMoveResizeWindow(display_, window_, at.x, at.y, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
}

void Box::SetSizeHints(const BoxSpot& at) {
    XSizeHints sizes{};
    sizes.flags = USPosition | PPosition | PMinSize | PMaxSize;
    sizes.x = at.x;
    sizes.y = at.y;
    sizes.min_width = sizes.max_width = width_;
    sizes.min_height = sizes.max_height = height_;
    XSetWMNormalHints(display_, window_, &sizes);
}

void Box::FollowScreen(int width, int height) {
    if (width == screenSize_.width && height == screenSize_.height) return;
    screenSize_ = {width, height};
    Lay(text_);
    Refit(true);
    Draw();
}

bool Box::Open(::Window owner, const std::string& title) {
    const ::Window root = RootWindow(display_, screen_);
    owner_ = owner;
    frameExtents_ = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    placed_ = Place();
    const int x = placed_.x;
    const int y = placed_.y;

    paper_ = Colour(display_, screen_, "gray92", WhitePixel(display_, screen_));
    buttonFace_ = Colour(display_, screen_, "gray82", WhitePixel(display_, screen_));
    buttonEdge_ = Colour(display_, screen_, "gray35", BlackPixel(display_, screen_));
    XSetWindowAttributes attributes{};
    attributes.background_pixel = paper_;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            StructureNotifyMask | PropertyChangeMask;
    window_ = XCreateWindow(display_, root, x, y, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                            CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    if (!window_) return false;

    XStoreName(display_, window_, title.c_str());
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    char resName[] = "message-box";
    std::string resClass = names::kWindowClass;
    XClassHint classHint{resName, resClass.data()};
    XSetClassHint(display_, window_, &classHint);
    if (owner) XSetTransientForHint(display_, window_, owner);
    SetSizeHints(placed_);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display_, window_, &hints);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);

    draw_ = XftDrawCreate(display_, window_, DefaultVisual(display_, screen_), DefaultColormap(display_, screen_));
    inkAllocated_ = XftColorAllocName(display_, DefaultVisual(display_, screen_), DefaultColormap(display_, screen_),
                                      "black", &ink_);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    if (!draw_ || !inkAllocated_ || !gc_) return false;

    // The screen may change size while the box shows: it follows.
    XSelectInput(display_, root, StructureNotifyMask);
    int revert = 0;
    XGetInputFocus(display_, &focusBefore_, &revert);
    XMapRaised(display_, window_);
    return true;
}

Box::~Box() {
    if (window_ || gone_) {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        if (window_) XDestroyWindow(display_, window_);
        // The keyboard goes back where it was (the owner, in a kiosk with no
        // one else to hand it back); PointerRoot and None are no window. A
        // box destroyed by another client left it to its parent, the root.
        const bool hadKeyboard = gone_ ? focus == RootWindow(display_, screen_) || focus == None : focus == window_;
        if (hadKeyboard && focusBefore_ != 0 && focusBefore_ != PointerRoot)
            XSetInputFocus(display_, focusBefore_, RevertToParent, CurrentTime);
    }
    if (gc_) XFreeGC(display_, gc_);
    if (inkAllocated_)
        XftColorFree(display_, DefaultVisual(display_, screen_), DefaultColormap(display_, screen_), &ink_);
    if (draw_) XftDrawDestroy(draw_);
    XSync(display_, False);
}

bool Box::InButton(int x, int y) const {
    return x >= buttonX_ && x < buttonX_ + kButtonWidth && y >= buttonY_ && y < buttonY_ + kButtonHeight;
}

void Box::Draw() {
    XClearWindow(display_, window_);
    int y = kMargin + font_->ascent;
    for (const std::string& line : lines_) {
        XftDrawStringUtf8(draw_, &ink_, font_, kMargin, y, reinterpret_cast<const FcChar8*>(line.data()),
                          static_cast<int>(line.size()));
        y += lineHeight_;
    }
    XSetForeground(display_, gc_, buttonFace_);
    XFillRectangle(display_, window_, gc_, buttonX_, buttonY_, kButtonWidth, kButtonHeight);
    XSetForeground(display_, gc_, buttonEdge_);
    XDrawRectangle(display_, window_, gc_, buttonX_, buttonY_, kButtonWidth - 1, kButtonHeight - 1);
    static const char kOk[] = "OK";
    const int labelWidth = Width(kOk);
    XftDrawStringUtf8(draw_, &ink_, font_, buttonX_ + (kButtonWidth - labelWidth) / 2,
                      buttonY_ + (kButtonHeight + font_->ascent - font_->descent) / 2,
                      reinterpret_cast<const FcChar8*>(kOk), 2);
}

bool Answers(KeySym key) { return key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space; }

void Box::Handle(const XEvent& event) {
    switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) Draw();
            break;
        case MapNotify:
            // Only a window that shows can have the keyboard. A window manager
            // would give it; without one nobody else does.
            XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
            break;
        case KeyPress: {
            XKeyEvent key = event.xkey;
            const KeySym sym = XLookupKeysym(&key, 0);
            pressed_ = Answers(sym) ? sym : NoSymbol;
            break;
        }
        case KeyRelease: {
            XKeyEvent key = event.xkey;
            const KeySym sym = XLookupKeysym(&key, 0);
            if (sym != NoSymbol && sym == pressed_) answered_ = true;
            break;
        }
        case ButtonPress:
            buttonHeld_ = event.xbutton.button == Button1 && InButton(event.xbutton.x, event.xbutton.y);
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && buttonHeld_ && InButton(event.xbutton.x, event.xbutton.y))
                answered_ = true;
            buttonHeld_ = false;
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) answered_ = true;
            break;
        case DestroyNotify:
            // Destroyed by another client: a box that is gone counts as
            // answered with its one button, so the program goes on.
            if (event.xdestroywindow.window == window_) {
                window_ = 0;
                gone_ = true;
                answered_ = true;
            }
            break;
        case ConfigureNotify:
            if (event.xconfigure.window == RootWindow(display_, screen_))
                FollowScreen(event.xconfigure.width, event.xconfigure.height);
            break;
        case PropertyNotify:
            // The window manager's frame, known once it took the box.
            if (event.xproperty.atom == frameExtents_) Refit(false);
            break;
        default:
            break;
    }
}

void Box::Run() {
    // A close signal ends the box as an answer would; the pump takes the
    // request after it.
    const CloseSignalWatch signals;
    while (!answered_ && !signals.Arrived()) {
        while (!answered_ && XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            Handle(event);
        }
        if (answered_ || signals.Arrived()) break;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, 100);
    }
}

} // namespace

bool ShowMessageBox(SDL_Window* owner, const std::string& title, const std::string& text) {
    if (!OnX11()) return false;
    // SDL's own connection is left alone: its queue is the program's.
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool shown = false;
    {
        // The errors on it (a request on an owner that is gone) are the box's.
        // It goes on without what failed.
        const ErrorTrap trap(display);
        if (XftFont* font = XftFontOpenName(display, DefaultScreen(display), "DejaVu Sans:pixelsize=14")) {
            {
                Box box(display, font);
                box.Lay(text);
                if (box.Open(OwnerWindow(owner), title)) {
                    box.Run();
                    shown = true;
                }
            }
            XftFontClose(display, font);
        }
    }
    XCloseDisplay(display);
    // The font's set-up loaded the font configuration, used nowhere else.
    // It goes with the box (a later box loads it again): none is left at the end.
    FcFini();
    return shown;
}

} // namespace os::x11
