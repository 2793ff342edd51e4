// Solid horizontal and vertical lines, 3-D frames, fills and the
// half-and-half translucent fill.
#include <algorithm>
#include <cstring>

#include "gfx2d/GraphicServerState.h"

namespace {

// 5-5-5 packing keeps the top five bits of each channel, with red at bits 10 to 14; red 255
// becomes 31 << 10.
uint16_t Pixel15(Rgb c) { return uint16_t((c.red >> 3) << 10 | (c.green >> 3) << 5 | (c.blue >> 3)); }
// 5-6-5 packing keeps six bits of green; red moves to bits 11 to 15.
uint16_t Pixel16(Rgb c) { return uint16_t((c.red >> 3) << 11 | (c.green >> 2) << 5 | (c.blue >> 3)); }

// Writes n pixels of colour c from p on, in the target's depth; 8-bit
// targets get the byte 123 (lines only: the fills refuse 8-bit targets).
void WriteRun(uint8_t* p, int32_t n, int bitsPerPixel, Rgb c) {
    switch (bitsPerPixel) {
        case 8:
            memset(p, 123, size_t(n));
            break;
        case 15:
        case 16: {
            const uint16_t v = bitsPerPixel == 15 ? Pixel15(c) : Pixel16(c);
            // memcpy writes the two bytes without requiring p to be aligned for a 16-bit store.
            for (int32_t i = 0; i < n; ++i) memcpy(p + 2 * i, &v, 2);
            break;
        }
        case 24:
            // The first pixel, then the row's bytes copied forward.
            p[0] = c.blue;
            p[1] = c.green;
            p[2] = c.red;
            // Each byte copies the one three bytes back, already written, so the blue, green, red
            // pattern repeats across all n pixels.
            for (int32_t i = 3; i < 3 * n; ++i) p[i] = p[i - 3];
            break;
        case 32:
            for (int32_t i = 0; i < n; ++i) {
                p[4 * i] = c.blue;
                p[4 * i + 1] = c.green;
                p[4 * i + 2] = c.red;
                // The fourth byte is set to 255 on every written pixel.
                p[4 * i + 3] = 255;
            }
            break;
    }
}

bool ClipRect(int32_t l, int32_t t, int32_t r, int32_t b, Rect* out) {
    Rect clip;
    // Nothing is drawn without a target, with no visible pixels, or at a depth the server does not
    // draw into.
    if (!VisibleClip(&clip) || !TargetDepthValid(GS().target->bitsPerPixel)) return false;
    out->left = std::max(l, clip.left);
    out->top = std::max(t, clip.top);
    out->right = std::min(r, clip.right);
    out->bottom = std::min(b, clip.bottom);
    // Right and bottom are exclusive, so at least one pixel must remain; DrawHLine(10, 5, 10)
    // draws nothing.
    return out->right - out->left >= 1 && out->bottom - out->top >= 1;
}

uint8_t* PixelAt(int32_t x, int32_t y) {
    const Surface* t = GS().target;
    // No bounds check here: callers pass only coordinates inside a rectangle ClipRect accepted.
    return t->pixels + ptrdiff_t(y) * t->pitch + ptrdiff_t(x) * BytesPerPixel(t->bitsPerPixel);
}

} // namespace

int GraphicServer::DrawHLine(int32_t x1, int32_t y, int32_t x2, Rgb color) {
    Rect r;
    // The line is one row high, covering x1 up to but not including x2.
    if (ClipRect(x1, y, x2, y + 1, &r))
        WriteRun(PixelAt(r.left, y), r.right - r.left, GS().target->bitsPerPixel, color);
    // 1 is returned whether or not any pixel was written.
    return 1;
}

int GraphicServer::DrawHLineCurrent(int32_t x1, int32_t y, int32_t x2) { return DrawHLine(x1, y, x2, GS().drawColor); }

int GraphicServer::DrawVLine(int32_t x, int32_t y1, int32_t y2, Rgb color) {
    Rect r;
    if (!ClipRect(x, y1, x + 1, y2, &r)) return 1;
    // A one-pixel run for each row, since successive rows are a pitch apart.
    for (int32_t y = r.top; y < r.bottom; ++y) WriteRun(PixelAt(x, y), 1, GS().target->bitsPerPixel, color);
    return 1;
}

// Top and left edges take the first colour, bottom and right the second.
int GraphicServer::DrawFrame3D(int32_t l, int32_t t, int32_t r, int32_t b, Rgb a, Rgb c) {
    DrawHLine(l, t, r, a);
    DrawVLine(l, t, b, a);
    DrawHLine(l, b, r, c);
    // Both second-colour edges stop short of their ends, so the corner pixel at (r, b) is not
    // written.
    DrawVLine(r, t, b, c);
    return 0;
}

int GraphicServer::DrawFrame3DRect(const Rect* rect, Rgb a, Rgb b) {
    // A null rectangle returns 0 without drawing.
    return rect ? DrawFrame3D(rect->left, rect->top, rect->right, rect->bottom, a, b) : 0;
}

int GraphicServer::FillRect(int32_t l, int32_t t, int32_t r, int32_t b, Rgb color) {
    Rect c;
    // Fills return 0 when clipped away or on an 8-bit target, and 1 once drawn.
    if (!ClipRect(l, t, r, b, &c) || GS().target->bitsPerPixel == 8) return 0;
    for (int32_t y = c.top; y < c.bottom; ++y)
        WriteRun(PixelAt(c.left, y), c.right - c.left, GS().target->bitsPerPixel, color);
    return 1;
}

int GraphicServer::FillRectCurrent(int32_t l, int32_t t, int32_t r, int32_t b) {
    return FillRect(l, t, r, b, GS().drawColor);
}

int GraphicServer::FillRectTranslucent(int32_t l, int32_t t, int32_t r, int32_t b, Rgb color) {
    Rect c;
    if (!ClipRect(l, t, r, b, &c)) return 0;
    const int bits = GS().target->bitsPerPixel;
    if (bits == 8) return 0;
    const int32_t n = c.right - c.left;
    // Each channel becomes half of its 5-bit value (top four bits); red 255 gives 15 in the red
    // field.
    const uint16_t half15 = uint16_t((color.red >> 4) << 10 | (color.green >> 4) << 5 | (color.blue >> 4));
    const uint16_t half16 = uint16_t((color.red >> 4) << 11 | (color.green >> 3) << 5 | (color.blue >> 4));
    const uint8_t halves[3] = {uint8_t(color.blue >> 1), uint8_t(color.green >> 1), uint8_t(color.red >> 1)};
    for (int32_t y = c.top; y < c.bottom; ++y) {
        uint8_t* p = PixelAt(c.left, y);
        if (bits == 15 || bits == 16) {
            // After the shift, the mask clears each channel's top bit, which held the lowest bit
            // of the channel above, so every channel halves on its own.
            const uint16_t mask = bits == 15 ? 0x3DEF : 0x7BEF;
            const uint16_t h = bits == 15 ? half15 : half16;
            for (int32_t i = 0; i < n; ++i) {
                uint16_t v;
                memcpy(&v, p + 2 * i, 2);
                // Half the old pixel plus half the colour: at most 15 + 15 in a 5-bit field (31 +
                // 31 for 6-bit green), so no carry reaches the next channel.
                v = uint16_t(((v >> 1) & mask) + h);
                memcpy(p + 2 * i, &v, 2);
            }
        } else {
            const int step = bits == 24 ? 3 : 4;
            for (int32_t i = 0; i < n; ++i)
                for (int k = 0; k < 3; ++k) p[step * i + k] = uint8_t((p[step * i + k] >> 1) + halves[k]);
        }
    }
    return 1;
}

int GraphicServer::FillRectTranslucentCurrent(int32_t l, int32_t t, int32_t r, int32_t b) {
    return FillRectTranslucent(l, t, r, b, GS().drawColor);
}

int GraphicServer::FillRectTranslucentCurrentRect(const Rect* rect) {
    return rect ? FillRectTranslucentCurrent(rect->left, rect->top, rect->right, rect->bottom) : 0;
}
