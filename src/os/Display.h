// The display services the engine's display layer draws through: mode
// lists, the desktop, a flip chain of 16-bit memory buffers, the soft
// buffer, locking, blits, flips, lost surfaces and their restoring. One
// interface over the SDL presentation and the headless test backend.
#pragma once
#include <cstdint>
#include <vector>

namespace os {

// The results the engine's retries and fallbacks branch on; Failed stands
// for every other refusal (bad arguments, wrong state).
enum class DisplayResult { Ok, WasStillDrawing, SurfaceLost, OutOfMemory, OutOfVideoMemory, Failed };

struct PixelFormat {
    uint32_t bitCount;
    uint32_t redMask, greenMask, blueMask;
};

PixelFormat PixelFormat565();
PixelFormat PixelFormat555();
// 5-5-5 when ZOR_PIXEL_FORMAT is "555", else 5-6-5.
PixelFormat PixelFormatFromEnvironment();

// Right and bottom exclusive.
struct DisplayRect {
    int32_t left, top, right, bottom;
};

// A display's bounds and the work area on it, screen coordinates.
struct DisplayArea {
    DisplayRect bounds;
    DisplayRect workArea;
};

// What a lock gives: memory, bytes from one row to the next (never assume
// it is width × 2), size and format.
struct SurfaceDesc {
    uint8_t* pixels;
    int32_t pitch;
    int32_t width, height;
    PixelFormat format;
};

// One row of the full-screen mode enumeration.
struct VideoMode {
    uint32_t width, height, bitsPerPixel;
};

// One enumerated display setting (the full window's list).
struct DisplaySetting {
    uint32_t width, height, bitsPerPixel, flags, frequency;
};

// The desktop: its size, depth, work area (where a window may go) and
// refresh rate.
struct DesktopInfo {
    int32_t width, height;
    uint32_t bitsPerPixel;
    DisplayRect workArea;
    uint32_t frequency;
};

enum class CooperativeLevel { Normal, Exclusive };

// A surface owned by the display: a flip chain's primary or back buffer, a
// window primary or a soft buffer. Only the display looks inside.
class Surface;

class Display {
public:
    virtual ~Display() = default;

    virtual DesktopInfo Desktop() = 0;
    // The full-screen modes; the engine filters them itself.
    virtual DisplayResult EnumDisplayModes(std::vector<VideoMode>* modes) = 0;
    // Setting number index; false past the last one.
    virtual bool EnumDisplaySettings(uint32_t index, DisplaySetting* setting) = 0;
    // A setting makes the window cover the desktop; null leaves that again.
    virtual bool ChangeDisplaySettings(const DisplaySetting* setting) = 0;

    // Exclusive is full screen: needed for SetDisplayMode and flip chains;
    // Normal is window mode.
    virtual DisplayResult SetCooperativeLevel(CooperativeLevel level) = 0;
    virtual DisplayResult SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel) = 0;
    virtual DisplayResult RestoreDisplayMode() = 0;

    // A primary of the display mode's size with backBufferCount (1 or 2)
    // back buffers, each its own memory, rotated by Flip.
    virtual DisplayResult CreateFlipChain(int backBufferCount, Surface** primary) = 0;
    // The primary's first back buffer; null for a surface without one. It
    // goes with its primary and is never released on its own.
    virtual Surface* BackBuffer(Surface* primary) = 0;
    // Window mode: a frame-sized primary; blits onto it are presented.
    virtual DisplayResult CreateWindowPrimary(int32_t width, int32_t height, Surface** primary) = 0;
    // An off-screen buffer in the display's pixel format.
    virtual DisplayResult CreateSoftBuffer(int32_t width, int32_t height, Surface** surface) = 0;
    // Releases a surface (a primary with its back buffers); null is ignored.
    virtual void Release(Surface* surface) = 0;

    virtual DisplayResult Lock(Surface* surface, SurfaceDesc* desc) = 0;
    virtual DisplayResult Unlock(Surface* surface) = 0;
    // Copies srcRect (null: all of src) of src to (x, y) of dst, same size;
    // a rectangle outside either surface fails. A blit onto a primary's
    // front buffer is presented.
    virtual DisplayResult Blt(Surface* dst, int32_t x, int32_t y, Surface* src, const DisplayRect* srcRect) = 0;
    // Shows the first back buffer; the front becomes the last back buffer.
    virtual DisplayResult Flip(Surface* primary) = 0;
    // A lost surface (its whole chain) becomes usable again, without its
    // picture. A surface that is not lost is left as it is.
    virtual DisplayResult Restore(Surface* surface) = 0;
    virtual DisplayResult GetPixelFormat(Surface* surface, PixelFormat* format) = 0;
};

struct FrameSize {
    uint32_t width, height;
};

// The frame sizes a program accepts, in its order, and the frame it shows
// first: a display of memory buffers offers those that fit the desktop as
// full-screen modes (and the first frame and those below it on a smaller
// desktop) and sets no other. The program hands them over.
struct FrameSizes {
    std::vector<FrameSize> accepted;
    FrameSize first{};
};

} // namespace os
