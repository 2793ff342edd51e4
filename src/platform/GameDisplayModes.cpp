// The display members of the Game object that read what the display offers:
// the mode lists for full screen, window and full window, and the desktop.
#include <algorithm>
#include <vector>

#include "core/Report.h"
#include "os/Clock.h"
#include "platform/FrameSizes.h"
#include "platform/Game.h"
#include "platform/InstalledBackend.h"
#include "platform/MainWindow.h"

FullScreenModeList gFullScreenModes;

namespace {

using os::DisplayResult;

// How often the message pump looks at the desktop, in milliseconds: often
// enough that a new screen size is answered at once to a person, seldom
// enough that the looks cost nothing.
constexpr uint32_t kDesktopLookMs = 250;

bool SameDesktop(const os::DesktopInfo& a, const os::DesktopInfo& b) {
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.workArea.left == b.workArea.left && a.workArea.top == b.workArea.top &&
           a.workArea.right == b.workArea.right && a.workArea.bottom == b.workArea.bottom;
}

bool IsAcceptedSize(uint32_t w, uint32_t h) {
    return std::any_of(std::begin(kFrameSizes), std::end(kFrameSizes),
                       [&](const os::FrameSize& s) { return s.width == w && s.height == h; });
}

// A window of this frame on the work area: strictly inside it. The window
// path, the window list offered to the user and Alt+Enter from either full
// presentation all take this one rule, so no window is offered that the
// window path then refuses, and a refused Alt+Enter leaves nothing first.
bool WindowFits(int32_t w, int32_t h, const os::DisplayRect& work) { return w < work.right && h < work.bottom; }

bool ListHas(const DisplayMode* modes, uint32_t count, int32_t w, int32_t h, int32_t bpp) {
    for (uint32_t i = 0; i < count; ++i)
        if (int32_t(modes[i].width) == w && int32_t(modes[i].height) == h && int32_t(modes[i].bitsPerPixel) == bpp)
            return true;
    return false;
}

void CopyRow(const DisplayMode& row, int32_t* w, int32_t* h, int32_t* bpp) {
    if (w) *w = int32_t(row.width);
    if (h) *h = int32_t(row.height);
    if (bpp) *bpp = int32_t(row.bitsPerPixel);
}

// Appends a mode of the enumeration; 0 stops it (the list is full).
int EnumDisplayModesCallback(const os::VideoMode& mode) {
    if (gFullScreenModes.count >= kMaxDisplayModes) return 0;
    if (!IsAcceptedSize(mode.width, mode.height) || mode.bitsPerPixel != 16) return 1;
    gFullScreenModes.modes[gFullScreenModes.count++] = {mode.width, mode.height, 16, 16, 0, 0};
    Report("Mode %dx%dx%d detected", int(mode.width), int(mode.height), 16);
    return 1;
}

} // namespace

int Game::DetectPixelFormat() {
    os::PixelFormat format{};
    if (!directDraw || !primary || directDraw->GetPixelFormat(primary, &format) != DisplayResult::Ok ||
        format.bitCount != 16)
        return realBitsPerPixel;
    if (format.greenMask == 0x3E0) {
        Report("15 bit mode detected");
        return 15;
    }
    Report("16 bit mode detected");
    return 16;
}

int Game::DetectVideoModes() {
    Report("Video Mode Detection");
    Report("--------------------");
    const os::DesktopInfo desktop = directDraw->Desktop();
    windowModeCount = 0;
    if (desktop.bitsPerPixel == 16) {
        workArea = desktop.workArea;
        for (const os::FrameSize& s : kFrameSizes) {
            if (!WindowFits(int32_t(s.width), int32_t(s.height), workArea)) continue;
            windowModes[windowModeCount++] = {s.width, s.height, 16, 0, 0, 0};
            Report("Window Mode %dx%dx%d detected", int(s.width), int(s.height), 16);
        }
    }
    fullWindowModeCount = 0;
    os::DisplaySetting setting{};
    for (uint32_t i = 0; directDraw->EnumDisplaySettings(i, &setting); ++i) {
        if (!IsAcceptedSize(setting.width, setting.height)) continue;
        if (setting.bitsPerPixel != 15 && setting.bitsPerPixel != 16) continue;
        const uint32_t rounded = (setting.bitsPerPixel + 7) / 8 * 8;
        DisplayMode* listed = nullptr;
        for (uint32_t k = 0; k < fullWindowModeCount; ++k) {
            DisplayMode& row = fullWindowModes[k];
            if (row.width == setting.width && row.height == setting.height && row.bitsPerPixel == rounded)
                listed = &row;
        }
        if (listed) {
            if (listed->realBitsPerPixel == 15 && setting.bitsPerPixel == 16) {
                Report("Mode modification");
                Report("Full Window Mode %dx%dx%d detected  realbpp %d", int(listed->width), int(listed->height),
                       int(listed->bitsPerPixel), int(listed->realBitsPerPixel));
            }
            continue;
        }
        if (fullWindowModeCount >= kMaxDisplayModes) continue;
        fullWindowModes[fullWindowModeCount++] = {setting.width,        setting.height, rounded,
                                                  setting.bitsPerPixel, setting.flags,  setting.frequency};
        Report("Full Window Mode %dx%dx%d detected  realbpp %d   freq %d", int(setting.width), int(setting.height),
               int(rounded), int(setting.bitsPerPixel), int(setting.frequency));
    }
    gFullScreenModes.count = 0;
    std::vector<os::VideoMode> modes;
    const DisplayResult r = directDraw->EnumDisplayModes(&modes);
    if (r == DisplayResult::Ok)
        for (const os::VideoMode& mode : modes)
            if (!EnumDisplayModesCallback(mode)) break;
    return r == DisplayResult::Ok;
}

int Game::HasFullScreenMode(int32_t w, int32_t h, int32_t bpp) {
    return ListHas(gFullScreenModes.modes, gFullScreenModes.count, w, h, bpp);
}
int Game::HasWindowMode(int32_t w, int32_t h, int32_t bpp) { return ListHas(windowModes, windowModeCount, w, h, bpp); }
int Game::HasFullWindowMode(int32_t w, int32_t h, int32_t bpp) {
    return ListHas(fullWindowModes, fullWindowModeCount, w, h, bpp);
}

void Game::GetFullScreenMode(uint32_t index, int32_t* w, int32_t* h, int32_t* bpp) {
    if (index < gFullScreenModes.count) CopyRow(gFullScreenModes.modes[index], w, h, bpp);
}
void Game::GetWindowMode(uint32_t index, int32_t* w, int32_t* h, int32_t* bpp) {
    if (index < windowModeCount) CopyRow(windowModes[index], w, h, bpp);
}
void Game::GetFullWindowMode(uint32_t index, int32_t* w, int32_t* h, int32_t* bpp) {
    if (index < fullWindowModeCount) CopyRow(fullWindowModes[index], w, h, bpp);
}

int Game::CanUseWindowMode(uint32_t* desktopDepth) {
    if (!WindowFits(width, height, workArea)) return 0;
    const uint32_t depth = ReadDesktop().bitsPerPixel;
    if (desktopDepth) *desktopDepth = depth;
    return depth == 16;
}

os::DesktopInfo Game::ReadDesktop() {
    if (directDraw) return directDraw->Desktop();
    const os::Backend& backend = InstalledBackend();
    if (backend.display) return backend.display->Desktop();
    if (backend.desktop && gMainWindow) return backend.desktop(gMainWindow, kFirstFrame);
    // Nothing to ask: the desktop as it was last read.
    return {workArea.right - workArea.left, workArea.bottom - workArea.top, 16, workArea, 60};
}

int Game::DesktopChanged() {
    const uint32_t now = os::Clock::TimeGetTime();
    if (desktopSeen && now - desktopLookTime < kDesktopLookMs) return 0;
    desktopLookTime = now;
    const os::DesktopInfo desktop = ReadDesktop();
    const bool changed = desktopSeen && !SameDesktop(desktop, seenDesktop);
    seenDesktop = desktop;
    desktopSeen = 1;
    return changed ? 1 : 0;
}
