// zor-demodata <build dir>: writes the program's own demo data beside the
// executable, all generated here: the metaset <dir>/data/P_GAME.BMB, the
// demo level, its sounds and music, and the models. Each asset family of
// the metaset has its own function that adds its pixmaps (and font headers)
// to the metaset spec; the level, sounds and models have their writers.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/AssetIds.h"
#include "writers/DemoLevel.h"
#include "writers/DemoSounds.h"
#include "writers/FontHeader.h"
#include "writers/MetasetWriter.h"
#include "writers/ModelWriter.h"

using namespace writers;

namespace {

// ---------------------------------------------------------------- painting

struct Colour {
    float r, g, b, a;
};

Colour Mix(Colour x, Colour y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Source-over compositing of c onto the pixel, weighted by coverage.
void Blend(Image& img, int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = img.At(x, y);
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    const float d[3] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    const float s[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) p[k] = Byte((s[k] * sa + d[k] * da * (1 - sa)) / oa);
    p[3] = Byte(oa);
}

// Coverage of a rounded rectangle (l, t, r, b exclusive, corner radius) at
// the pixel centre, anti-aliased over one pixel.
float RoundRect(float x, float y, float l, float t, float r, float b, float radius) {
    const float cx = std::clamp(x, l + radius, r - radius), cy = std::clamp(y, t + radius, b - radius);
    const float dx = x - cx, dy = y - cy;
    const float inside = std::min({x - l, r - x, y - t, b - y});
    const float d = radius > 0 && (dx != 0 || dy != 0) ? radius - std::sqrt(dx * dx + dy * dy) : inside;
    return std::clamp(std::min(d, inside) + 0.5f, 0.0f, 1.0f);
}

void FillShape(Image& img, const std::function<float(float, float)>& shape,
               const std::function<Colour(float, float)>& paint) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float c = shape(fx, fy);
            if (c > 0) Blend(img, x, y, paint(fx, fy), c);
        }
}

// A soft shadow: the rounded rectangle blurred by distance.
void Shadow(Image& img, float l, float t, float r, float b, float radius, float spread, float strength) {
    FillShape(
            img,
            [&](float x, float y) {
                const float cx = std::clamp(x, l + radius, r - radius), cy = std::clamp(y, t + radius, b - radius);
                const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - radius;
                return d <= 0 ? 1.0f : std::max(0.0f, 1 - d / spread) * std::max(0.0f, 1 - d / spread);
            },
            [&](float, float) {
                return Colour{0, 0, 0, strength};
            });
}

// A raised bevel: a light upper-left and a dark lower-right edge band.
void Bevel(Image& img, float l, float t, float r, float b, float radius, float width, float light, float dark) {
    FillShape(
            img,
            [&](float x, float y) {
                return RoundRect(x, y, l, t, r, b, radius) -
                       RoundRect(x, y, l + width, t + width, r - width, b - width, std::max(0.0f, radius - width));
            },
            [&](float x, float y) {
                const float diag = ((x - l) / (r - l) + (y - t) / (b - t)) * 0.5f;
                return diag < 0.5f ? Colour{1, 1, 1, light * (1 - diag * 2)} : Colour{0, 0, 0, dark * (diag * 2 - 1)};
            });
}

// ---------------------------------------------------------------- text

class Captions {
public:
    Captions() {
        const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        ok_ = FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, path, 0, &face_) == 0;
        if (!ok_) fprintf(stderr, "zor-demodata: no caption font (%s); buttons stay unlabelled\n", path);
    }
    ~Captions() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    // Draws text centred on (cx, baseline y) at the pixel size.
    void Draw(Image& img, const std::string& text, float cx, float baseline, int size, Colour c) {
        if (!ok_) return;
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size));
        int width = 0;
        for (unsigned char ch : text)
            if (FT_Load_Char(face_, ch, FT_LOAD_DEFAULT) == 0) width += int(face_->glyph->advance.x >> 6);
        int pen = int(cx - width / 2.0f);
        for (unsigned char ch : text) {
            if (FT_Load_Char(face_, ch, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face_->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col)
                    Blend(img, pen + g->bitmap_left + int(col), int(baseline) - g->bitmap_top + int(row), c,
                          g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f);
            pen += int(g->advance.x >> 6);
        }
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

// ---------------------------------------------------------------- palette of the product

const Colour kPanelTop = {0.20f, 0.26f, 0.36f, 1};
const Colour kPanelBottom = {0.08f, 0.10f, 0.16f, 1};
const Colour kAccent = {0.95f, 0.62f, 0.18f, 1};
const Colour kSteelLight = {0.62f, 0.67f, 0.74f, 1};
const Colour kSteelDark = {0.30f, 0.34f, 0.41f, 1};

Frame MakeFrame(Image img, Layout layout, int hotX = 0, int hotY = 0) {
    Frame f;
    f.image = std::move(img);
    f.layout = layout;
    f.hotX = hotX;
    f.hotY = hotY;
    return f;
}

constexpr Layout kOpaque = {Pixels::Colour, Alpha::None, false};
constexpr Layout kTranslucent = {Pixels::Colour, Alpha::Byte, false};

// ---------------------------------------------------------------- asset families

// Id 1: the mouse pointer, an arrow with a dark rim and a soft shadow;
// hot spot at its tip.
void AddPointer(MetasetSpec& spec) {
    Image img(20, 26);
    const float pts[7][2] = {{1, 1}, {1, 19}, {5.5f, 15}, {9, 23}, {12, 21.5f}, {8.5f, 14}, {14, 14}};
    auto inside = [&](float x, float y) {
        bool in = false;
        for (int i = 0, j = 6; i < 7; j = i++)
            if ((pts[i][1] > y) != (pts[j][1] > y) &&
                x < (pts[j][0] - pts[i][0]) * (y - pts[i][1]) / (pts[j][1] - pts[i][1]) + pts[i][0])
                in = !in;
        return in;
    };
    // Four samples per pixel for smooth edges.
    auto coverage = [&](float x, float y, float dx, float dy) {
        int n = 0;
        for (float sy : {-0.25f, 0.25f})
            for (float sx : {-0.25f, 0.25f}) n += inside(x + sx - dx, y + sy - dy);
        return n / 4.0f;
    };
    FillShape(
            img, [&](float x, float y) { return coverage(x, y, 1.5f, 1.5f); },
            [](float, float) {
                return Colour{0, 0, 0, 0.35f};
            });
    FillShape(
            img, [&](float x, float y) { return coverage(x, y, 0, 0); },
            [](float, float) {
                return Colour{0.05f, 0.06f, 0.08f, 1};
            });
    // The white body inset by a pixel: sample the shape shrunk towards its centre.
    FillShape(
            img,
            [&](float x, float y) {
                int n = 0;
                for (float sy : {-0.25f, 0.25f})
                    for (float sx : {-0.25f, 0.25f}) {
                        const float px = x + sx, py = y + sy;
                        n += inside(px, py) && inside(px - 1, py) && inside(px + 1, py) && inside(px, py - 1) &&
                             inside(px, py + 1);
                    }
                return n / 4.0f;
            },
            [](float, float y) {
                return Mix(Colour{1, 1, 1, 1}, Colour{0.80f, 0.84f, 0.90f, 1}, y / 24);
            });
    spec.pixmaps.push_back({asset::kPointerPixmap, asset::kSharedSet, false, {MakeFrame(img, kTranslucent, 1, 1)}});
}

// Id 3: the frame of the dialogs and the console window, a slate panel
// with a bevelled rim and one sunken well that holds every line both
// write: the console its 18 lines and its input line at (10, 5 + 10 i)
// from the frame's corner, 11 pixels a line box with no gap between lines,
// and a dialog its title at (10, 5) and its message from (10, 30). So the
// well starts 5 pixels left of and 2 above the first line and ends 4 below
// the input line, and no divider crosses it; the accent line runs in the
// rim above the well. The dialogs write their messages in black and the
// console its lines in white over the same frame, so the well is a middle
// slate (relative luminance near 0.18) on which both read at about 4.5:1.
void AddDialogFrame(MetasetSpec& spec) {
    constexpr int kLines = 19; // 18 output lines and the input line
    constexpr int kLineLeft = 10, kLineTop = 5, kLineStep = 10, kLineBox = 11;
    constexpr int kWellLeft = kLineLeft - 5, kWellTop = kLineTop - 2;
    constexpr int kWellBottom = kLineTop + (kLines - 1) * kLineStep + kLineBox + 4;
    constexpr int kShadow = 5; // the drop shadow's reach right and below
    const int w = 440, h = kWellBottom + 4 + kShadow;
    const int wellRight = w - kShadow - 4;
    Image img(w, h);
    Shadow(img, 5, 6, w - 1, h - 1, 10, 4, 0.45f);
    FillShape(
            img, [&](float x, float y) { return RoundRect(x, y, 0, 0, w - kShadow, h - kShadow, 8); },
            [&](float, float y) {
                return Mix(Colour{0.36f, 0.42f, 0.52f, 1}, Colour{0.24f, 0.29f, 0.38f, 1}, y / h);
            });
    FillShape(
            img, [&](float x, float y) { return RoundRect(x, y, 16, 1, w - kShadow - 16, 2, 0.5f); },
            [&](float x, float) {
                return Colour{kAccent.r, kAccent.g, kAccent.b, 1 - std::abs(x / w - 0.5f) * 1.6f};
            });
    FillShape(
            img, [&](float x, float y) { return RoundRect(x, y, kWellLeft, kWellTop, wellRight, kWellBottom, 4); },
            [&](float, float y) {
                return Mix(Colour{0.41f, 0.46f, 0.54f, 1}, Colour{0.44f, 0.49f, 0.57f, 1}, y / h);
            });
    FillShape(
            img,
            [&](float x, float y) {
                return RoundRect(x, y, kWellLeft, kWellTop, wellRight, kWellBottom, 4) -
                       RoundRect(x, y, kWellLeft + 1, kWellTop + 1, wellRight, kWellBottom, 3);
            },
            [](float, float) {
                return Colour{0, 0, 0, 0.6f};
            });
    Bevel(img, 0, 0, w - kShadow, h - kShadow, 8, 2, 0.45f, 0.55f);
    spec.pixmaps.push_back({asset::kFramePixmap, asset::kSharedSet, false, {MakeFrame(img, kTranslucent)}});
}

// Id 7: the level's border bands, a brushed-steel tile whose pattern
// repeats every 64 pixels both ways, so tiling shows no seams.
void AddBorderBand(MetasetSpec& spec) {
    const int n = 64;
    Image img(n, n);
    const float tau = 6.2831853f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = float(x) / n, v = float(y) / n;
            float grain = 0;
            for (int k = 1; k <= 5; ++k) grain += std::sin(tau * (k * 3 * v + std::sin(tau * k * u) * 0.05f) + k) / k;
            const float groove = 0.5f + 0.5f * std::cos(tau * 2 * (u + v));
            const float t = std::clamp(0.5f + grain * 0.08f + (groove - 0.5f) * 0.25f, 0.0f, 1.0f);
            const Colour c = Mix(kSteelDark, kSteelLight, t);
            img.Set(x, y, Byte(c.r), Byte(c.g), Byte(c.b));
        }
    spec.pixmaps.push_back({asset::kBandPixmap, asset::kSharedSet, false, {MakeFrame(img, kOpaque)}});
}

// Id 2: the level's corner picture at (10, 10), a small badge with the
// program's name; id 19: the info picture shown at the top right while the
// viewer stands in the information zone. The corner picture joins the
// shared pictures of set 1, the info picture has set 2 (a set's ids are one
// range); the level loads both sets.
void AddLevelPictures(MetasetSpec& spec, Captions& captions) {
    {
        const int w = 120, h = 34;
        Image img(w, h);
        Shadow(img, 2, 3, w - 1, h, 8, 3, 0.4f);
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 1, 1, w - 3, h - 3, 8); },
                [&](float, float y) { return Mix(kPanelTop, kPanelBottom, y / h); });
        Bevel(img, 1, 1, w - 3, h - 3, 8, 1.5f, 0.45f, 0.55f);
        captions.Draw(img, "ZOR", w / 2.0f, h / 2.0f + 5, 15, kAccent);
        spec.pixmaps.push_back({asset::kCornerPixmap, asset::kSharedSet, false, {MakeFrame(img, kTranslucent)}});
    }
    {
        const int w = 180, h = 64;
        Image img(w, h);
        Shadow(img, 2, 3, w - 1, h, 10, 4, 0.45f);
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 1, 1, w - 4, h - 4, 10); },
                [&](float, float y) {
                    return Mix(Colour{0.95f, 0.70f, 0.25f, 1}, Colour{0.75f, 0.42f, 0.08f, 1}, y / h);
                });
        Bevel(img, 1, 1, w - 4, h - 4, 10, 2, 0.5f, 0.6f);
        captions.Draw(img, "INFO", w / 2.0f, 28, 18, Colour{0.15f, 0.08f, 0, 1});
        captions.Draw(img, "F1", w / 2.0f, 50, 14, Colour{1, 1, 1, 1});
        spec.pixmaps.push_back({asset::kInfoPixmap, asset::kLevelInfoSet, false, {MakeFrame(img, kTranslucent)}});
    }
}

Image Button(Captions& captions, const std::string& text, int w, int h, bool highlighted) {
    Image img(w, h);
    Shadow(img, 2, 3, w - 1, h, 7, 3, 0.4f);
    const Colour top = highlighted ? Colour{0.98f, 0.72f, 0.30f, 1} : Colour{0.42f, 0.50f, 0.64f, 1};
    const Colour bottom = highlighted ? Colour{0.78f, 0.44f, 0.08f, 1} : Colour{0.20f, 0.25f, 0.35f, 1};
    FillShape(
            img, [&](float x, float y) { return RoundRect(x, y, 1, 1, w - 3, h - 3, 6); },
            [&](float, float y) { return Mix(top, bottom, y / (h - 3)); });
    // Gloss on the upper half.
    FillShape(
            img, [&](float x, float y) { return RoundRect(x, y, 3, 3, w - 5, h / 2.0f, 4); },
            [&](float, float y) {
                return Colour{1, 1, 1, 0.22f * (1 - y / (h / 2.0f))};
            });
    Bevel(img, 1, 1, w - 3, h - 3, 6, 1.5f, 0.5f, 0.6f);
    const float baseline = h / 2.0f + 4;
    captions.Draw(img, text, w / 2.0f - 1 + 1, baseline + 1, 13, Colour{0, 0, 0, 0.55f});
    captions.Draw(img, text, w / 2.0f - 1, baseline, 13, highlighted ? Colour{0.15f, 0.08f, 0, 1} : Colour{1, 1, 1, 1});
    return img;
}

// Ids 9 to 12: the dialogs' OK, No, Yes and Cancel buttons; id 13: the page
// viewer's back button. Animated: frame 0 normal, frame 1 highlighted.
void AddButtons(MetasetSpec& spec, Captions& captions) {
    const struct {
        int id;
        const char* text;
        int width;
    } buttons[] = {{9, "OK", 96}, {10, "Nie", 96}, {11, "Tak", 96}, {12, "Anuluj", 96}, {13, "< Wstecz", 110}};
    for (const auto& b : buttons) {
        Pixmap p{b.id, 1, true, {}};
        for (bool lit : {false, true})
            p.frames.push_back(MakeFrame(Button(captions, b.text, b.width, 30, lit), kTranslucent));
        spec.pixmaps.push_back(p);
    }
}

// Set 4, loaded by the recorder panel: 20 the panel at the bottom right,
// with a sunken track for the progress bar (23, 8)-(124, 16) and the slider
// over it; 21 to 27 the buttons record, play, stop, pause, rewind, fast
// forward and loop, each with a normal, a highlighted and a pressed frame
// and its position relative to the panel; 28 the progress tile; 29 the
// slider's thumb. The buttons stand in a row in the panel's order.
constexpr int kPanelWidth = 150, kPanelHeight = 52;
constexpr int kRecButtonWidth = 18, kRecButtonHeight = 20;

// Coverage of a shape given by an inside test, four samples a pixel.
float Sampled(const std::function<bool(float, float)>& inside, float x, float y) {
    int n = 0;
    for (float sy : {-0.25f, 0.25f})
        for (float sx : {-0.25f, 0.25f}) n += inside(x + sx, y + sy);
    return n / 4.0f;
}

bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    const auto side = [&](float px, float py, float qx, float qy) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// The symbol of recorder button k (panel order) inside a w x h button.
bool InSymbol(int k, float x, float y, float w, float h) {
    const float cx = w / 2 - 1, cy = h / 2 - 1;
    switch (k) {
        case 0: // record: a dot
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 4.2f * 4.2f;
        case 1: // play
            return InTriangle(x, y, cx - 3.5f, cy - 5, cx - 3.5f, cy + 5, cx + 4.5f, cy);
        case 2: // pause: two bars
            return y >= cy - 4.5f && y <= cy + 4.5f &&
                   ((x >= cx - 4 && x <= cx - 1.2f) || (x >= cx + 1.2f && x <= cx + 4));
        case 3: // stop: a square
            return std::abs(x - cx) <= 4 && std::abs(y - cy) <= 4;
        case 4: // rewind: two triangles pointing left
            return InTriangle(x, y, cx + 0.5f, cy - 4.5f, cx + 0.5f, cy + 4.5f, cx - 5, cy) ||
                   InTriangle(x, y, cx + 5.5f, cy - 4.5f, cx + 5.5f, cy + 4.5f, cx, cy);
        case 5: // fast forward
            return InTriangle(x, y, cx - 0.5f, cy - 4.5f, cx - 0.5f, cy + 4.5f, cx + 5, cy) ||
                   InTriangle(x, y, cx - 5.5f, cy - 4.5f, cx - 5.5f, cy + 4.5f, cx, cy);
        default: { // loop: a ring with an arrow head at its top
            const float r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            const bool ring = r >= 2.6f && r <= 4.6f && !(x > cx && y < cy - 1 && x < cx + 3);
            return ring || InTriangle(x, y, cx + 0.5f, cy - 7, cx + 0.5f, cy - 1.2f, cx + 4, cy - 4);
        }
    }
}

Image RecorderButton(int k, int frame) {
    const int w = kRecButtonWidth, h = kRecButtonHeight;
    Image img(w, h);
    Shadow(img, 1, 2, w, h, 4, 2, 0.35f);
    const bool lit = frame == 1, pressed = frame == 2;
    const Colour top = lit       ? Colour{0.55f, 0.64f, 0.80f, 1}
                       : pressed ? Colour{0.10f, 0.13f, 0.19f, 1}
                                 : Colour{0.36f, 0.43f, 0.56f, 1};
    const Colour bottom = lit       ? Colour{0.30f, 0.38f, 0.52f, 1}
                          : pressed ? Colour{0.18f, 0.22f, 0.30f, 1}
                                    : Colour{0.17f, 0.21f, 0.30f, 1};
    FillShape(
            img, [&](float x, float y) { return RoundRect(x, y, 1, 1, w - 2, h - 2, 4); },
            [&](float, float y) { return Mix(top, bottom, y / h); });
    if (!pressed)
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 2, 2, w - 3, h / 2.0f, 3); },
                [&](float, float y) {
                    return Colour{1, 1, 1, 0.20f * (1 - y / (h / 2.0f))};
                });
    if (pressed)
        Bevel(img, 1, 1, w - 2, h - 2, 4, 1.2f, 0.0f, 0.0f);
    else
        Bevel(img, 1, 1, w - 2, h - 2, 4, 1.2f, 0.45f, 0.55f);
    if (lit) // an accent rim while the pointer presses it
        FillShape(
                img,
                [&](float x, float y) {
                    return RoundRect(x, y, 1, 1, w - 2, h - 2, 4) - RoundRect(x, y, 2.2f, 2.2f, w - 3.2f, h - 3.2f, 3);
                },
                [](float, float) {
                    return Colour{kAccent.r, kAccent.g, kAccent.b, 0.95f};
                });
    const Colour red{0.92f, 0.20f, 0.18f, 1};
    const Colour ink = k == 0    ? (pressed ? Colour{1, 0.35f, 0.30f, 1} : red)
                       : pressed ? kAccent
                                 : Colour{0.94f, 0.96f, 1, 1};
    const float shift = pressed ? 0.7f : 0.0f;
    FillShape(
            img,
            [&](float x, float y) {
                return Sampled([&](float px, float py) { return InSymbol(k, px - shift, py - shift - 1, w, h); }, x, y);
            },
            [](float, float) {
                return Colour{0, 0, 0, 0.45f};
            });
    FillShape(
            img,
            [&](float x, float y) {
                return Sampled([&](float px, float py) { return InSymbol(k, px - shift, py - shift, w, h); }, x, y);
            },
            [&](float, float) { return ink; });
    if (pressed) // a lit edge under the symbol says the mode is on
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 4, h - 5, w - 5, h - 3.5f, 0.7f); },
                [&](float, float) { return k == 0 ? red : kAccent; });
    return img;
}

void AddRecorderPanel(MetasetSpec& spec) {
    {
        const int w = kPanelWidth, h = kPanelHeight;
        Image img(w, h);
        Shadow(img, 2, 3, w, h, 9, 3, 0.45f);
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 1, 1, w - 3, h - 3, 8); },
                [&](float, float y) { return Mix(kPanelTop, kPanelBottom, y / h); });
        Bevel(img, 1, 1, w - 3, h - 3, 8, 1.5f, 0.45f, 0.55f);
        // The sunken track under the progress bar and the slider.
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 20, 6, 127, 18, 3); },
                [](float, float) {
                    return Colour{0.02f, 0.03f, 0.05f, 1};
                });
        Bevel(img, 20, 6, 127, 18, 3, 1, 0.0f, 0.0f);
        FillShape(
                img,
                [&](float x, float y) {
                    return RoundRect(x, y, 20, 6, 127, 18, 3) - RoundRect(x, y, 21, 7, 127, 18, 3);
                },
                [](float, float) {
                    return Colour{0, 0, 0, 0.7f};
                });
        // A red "on air" lamp left of the track and a dot on the right.
        FillShape(
                img,
                [&](float x, float y) {
                    return Sampled(
                            [&](float px, float py) { return (px - 11) * (px - 11) + (py - 12) * (py - 12) <= 9; }, x,
                            y);
                },
                [](float, float) {
                    return Colour{0.85f, 0.16f, 0.14f, 1};
                });
        FillShape(
                img,
                [&](float x, float y) {
                    return Sampled(
                            [&](float px, float py) {
                                return (px - 10.3f) * (px - 10.3f) + (py - 11.2f) * (py - 11.2f) <= 1.2f;
                            },
                            x, y);
                },
                [](float, float) {
                    return Colour{1, 0.8f, 0.8f, 0.9f};
                });
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 133, 9, 141, 15, 2); },
                [](float, float) {
                    return Colour{kAccent.r, kAccent.g, kAccent.b, 0.8f};
                });
        // A groove under the row of buttons.
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 4, 23, 146, 47, 5); },
                [](float, float) {
                    return Colour{0, 0, 0, 0.28f};
                });
        spec.pixmaps.push_back({asset::kPanelPixmap, asset::kPanelSet, false, {MakeFrame(img, kTranslucent)}});
    }
    // Pixmap ids in the order record, play, stop, pause, rewind, fast
    // forward, loop; on the panel play is followed by pause, then stop.
    const struct {
        int id, symbol, slot;
    } buttons[] = {{asset::kRecordButtonPixmap, 0, 0}, {asset::kPlayButtonPixmap, 1, 1},
                   {asset::kStopButtonPixmap, 3, 3},   {asset::kPauseButtonPixmap, 2, 2},
                   {asset::kRewindButtonPixmap, 4, 4}, {asset::kFastForwardButtonPixmap, 5, 5},
                   {asset::kLoopButtonPixmap, 6, 6}};
    for (const auto& b : buttons) {
        Pixmap p{b.id, asset::kPanelSet, true, {}};
        for (int frame = 0; frame < 3; ++frame) {
            Frame f = MakeFrame(RecorderButton(b.symbol, frame), kTranslucent);
            f.posX = 5 + b.slot * 20 + (b.slot == 6 ? 2 : 0);
            f.posY = 25;
            p.frames.push_back(f);
        }
        spec.pixmaps.push_back(p);
    }
    {
        Image img(4, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x) {
                const Colour c = Mix(Colour{0.45f, 0.90f, 0.70f, 1}, Colour{0.10f, 0.45f, 0.35f, 1}, y / 7.0f);
                const float edge = x == 3 ? 0.75f : 1.0f;
                img.Set(x, y, Byte(c.r * edge), Byte(c.g * edge), Byte(c.b * edge));
            }
        spec.pixmaps.push_back({asset::kProgressTilePixmap, asset::kPanelSet, true, {MakeFrame(img, kOpaque)}});
    }
    {
        const int w = 7, h = 12;
        Image img(w, h);
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 0, 0, w, h, 2.5f); },
                [&](float, float y) {
                    return Mix(Colour{1, 1, 1, 1}, Colour{0.70f, 0.74f, 0.82f, 1}, y / h);
                });
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 3, 3, 4, h - 3, 0.4f); },
                [](float, float) {
                    return Colour{kAccent.r, kAccent.g, kAccent.b, 1};
                });
        spec.pixmaps.push_back({asset::kPanelThumbPixmap, asset::kPanelSet, true, {MakeFrame(img, kTranslucent)}});
    }
}

// Set 7, loaded by the menu alone: 30 the logo at the bottom right; 31 the
// animated picture beside it (a ring of lights turning, 50 ms a frame);
// 32 the 640x480 background; 33 the sliders' thumb; 34 their 240-pixel
// track; 35 the goodbye picture, placed where its frame says. The logo is
// the set's only plain id, so the animated ids follow it.

void AddMenuPictures(MetasetSpec& spec, Captions& captions) {
    {
        const int w = 150, h = 48;
        Image img(w, h);
        Shadow(img, 2, 3, w - 1, h, 10, 4, 0.45f);
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 1, 1, w - 4, h - 4, 10); },
                [&](float, float y) { return Mix(kPanelTop, kPanelBottom, y / h); });
        Bevel(img, 1, 1, w - 4, h - 4, 10, 2, 0.45f, 0.55f);
        captions.Draw(img, "ZOR", w / 2.0f, 30, 22, kAccent);
        captions.Draw(img, "Prezentacja", w / 2.0f, 42, 10, Colour{1, 1, 1, 0.85f});
        spec.pixmaps.push_back({asset::kLogoPixmap, asset::kMenuSet, false, {MakeFrame(img, kTranslucent)}});
    }
    {
        const int w = 110, h = 40, frames = 12, lights = 8;
        Pixmap p{asset::kAnimationPixmap, asset::kMenuSet, true, {}};
        for (int f = 0; f < frames; ++f) {
            Image img(w, h);
            for (int k = 0; k < lights; ++k) {
                const float a = 6.2831853f * (k / float(lights) + f / float(frames * lights / 2));
                const float cx = w / 2.0f + std::cos(a) * 40, cy = h / 2.0f + std::sin(a) * 12;
                const float bright = 0.3f + 0.7f * (k / float(lights - 1));
                FillShape(
                        img, [&](float x, float y) { return std::hypot(x - cx, y - cy) < 4.5f ? 1.0f : 0.0f; },
                        [&](float, float) { return Mix(kSteelDark, kAccent, bright); });
            }
            p.frames.push_back(MakeFrame(img, kTranslucent));
        }
        spec.pixmaps.push_back(p);
    }
    {
        const int w = 640, h = 480;
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float u = float(x) / w, v = float(y) / h;
                const float glow = std::exp(-((u - 0.5f) * (u - 0.5f) * 6 + (v - 0.42f) * (v - 0.42f) * 9));
                const float wave = 0.5f + 0.5f * std::sin(u * 9 + std::sin(v * 5) * 1.5f);
                Colour c = Mix(Colour{0.04f, 0.06f, 0.12f, 1}, Colour{0.16f, 0.24f, 0.40f, 1}, glow);
                c = Mix(c, Colour{0.22f, 0.30f, 0.46f, 1}, wave * 0.12f * (1 - v));
                img.Set(x, y, Byte(c.r), Byte(c.g), Byte(c.b));
            }
        spec.pixmaps.push_back({asset::kBackgroundPixmap, asset::kMenuSet, true, {MakeFrame(img, kOpaque)}});
    }
    {
        const int w = 16, h = 30;
        Image img(w, h);
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 1, 1, w - 2, h - 2, 4); },
                [&](float, float y) {
                    return Mix(Colour{0.98f, 0.72f, 0.30f, 1}, Colour{0.78f, 0.44f, 0.08f, 1}, y / h);
                });
        Bevel(img, 1, 1, w - 2, h - 2, 4, 1.5f, 0.5f, 0.6f);
        spec.pixmaps.push_back({asset::kThumbPixmap, asset::kMenuSet, true, {MakeFrame(img, kTranslucent)}});
    }
    {
        const int w = 240, h = 12;
        Image img(w, h);
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 0, 2, w - 1, h - 3, 4); },
                [&](float, float y) { return Mix(kSteelDark, kSteelLight, y / h); });
        spec.pixmaps.push_back({asset::kTrackPixmap, asset::kMenuSet, true, {MakeFrame(img, kTranslucent)}});
    }
    {
        const int w = 400, h = 160;
        Image img(w, h);
        Shadow(img, 3, 4, w - 1, h, 14, 5, 0.5f);
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 1, 1, w - 5, h - 5, 14); },
                [&](float, float y) { return Mix(kPanelTop, kPanelBottom, y / h); });
        Bevel(img, 1, 1, w - 5, h - 5, 14, 2, 0.45f, 0.55f);
        captions.Draw(img, "Do zobaczenia!", w / 2.0f, 76, 28, kAccent);
        captions.Draw(img, "ZOR Prezentacja", w / 2.0f, 112, 14, Colour{1, 1, 1, 0.9f});
        Frame f = MakeFrame(img, kTranslucent);
        f.posX = (640 - w) / 2;
        f.posY = (480 - h) / 2;
        spec.pixmaps.push_back({asset::kGoodbyePixmap, asset::kMenuSet, true, {f}});
    }
}

// ---------------------------------------------------------------- fonts

// The Polish letters of Windows-1250 with their Unicode code points.
const struct {
    uint8_t code;
    uint32_t unicode;
} kPolish[] = {{0xA5, 0x104}, {0xB9, 0x105}, {0xC6, 0x106}, {0xE6, 0x107}, {0xCA, 0x118}, {0xEA, 0x119},
               {0xA3, 0x141}, {0xB3, 0x142}, {0xD1, 0x143}, {0xF1, 0x144}, {0xD3, 0xD3},  {0xF3, 0xF3},
               {0x8C, 0x15A}, {0x9C, 0x15B}, {0x8F, 0x179}, {0x9F, 0x17A}, {0xAF, 0x17B}, {0xBF, 0x17C}};

struct FontDef {
    const char* name;
    const char* file; // in the DejaVu directory
    int pixelSize;
    uint8_t r, g, b; // the glyphs' own colour (each font its own palette)
    // Rows above and below the baseline in the line box; 0 takes the
    // face's own ascender and descender.
    int ascent = 0, descent = 0;
};

// Fonts in file order: 1 the default; 2 a small font of its own; 3 the
// dialogs, console and level texts, monospaced so that the console's
// listings line up, in an 11-pixel line box (the console's lines are 10
// apart in 12-pixel labels; the accents of the Polish capitals take the top
// row, the underscore the bottom one); 4 and 5 the controls page's 18-pixel
// rows and their shadow; 6 and 7 the 42-pixel menu buttons and their shadow.
const FontDef kFonts[] = {
        {"Default", "DejaVuSans.ttf", 13, 255, 255, 255},
        {"Small", "DejaVuSans.ttf", 10, 236, 236, 236},
        {"Dialog", "DejaVuSansMono.ttf", 10, 250, 240, 212, 9, 2},
        {"Controls", "DejaVuSans-Bold.ttf", 13, 255, 255, 254},
        {"Controls shadow", "DejaVuSans-Bold.ttf", 13, 0, 0, 0},
        {"Menu", "DejaVuSans-Bold.ttf", 24, 255, 248, 232},
        {"Menu shadow", "DejaVuSans-Bold.ttf", 24, 0, 0, 1},
};

// The shadow fonts (5 and 7, by index): the widgets draw a shadow 7
// pixels right of and below its text, so each shadow glyph is a soft
// spread of its letter whose hot spot pulls it back to 2 pixels off.
constexpr bool IsShadowFont(int index) {
    return index + 1 == asset::kRowShadowFont || index + 1 == asset::kMenuShadowFont;
}
constexpr int kShadowSpread = 1;
constexpr int kShadowPull = 5;

// The glyph's coverage spread by kShadowSpread on every side, at three
// quarters of the letter's opacity.
Image SpreadShadow(const Image& glyph) {
    const int p = kShadowSpread;
    Image out(glyph.width + 2 * p, glyph.height + 2 * p);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int cover = 0;
            for (int dy = -p; dy <= p; ++dy)
                for (int dx = -p; dx <= p; ++dx) {
                    const int gx = x - p + dx, gy = y - p + dy;
                    if (gx >= 0 && gy >= 0 && gx < glyph.width && gy < glyph.height)
                        cover = std::max(cover, int(glyph.At(gx, gy)[3]));
                }
            const uint8_t* c = glyph.At(0, 0);
            out.Set(x, y, c[0], c[1], c[2], uint8_t(cover * 3 / 4));
        }
    return out;
}

// Sets from 8 on hold one font each (no screen loads them; the fonts do),
// its glyphs at ids from kFirstGlyphId + 128 × (font - 1), clear of the
// interface pictures' ids.
constexpr int kFirstFontSet = 8;
constexpr int kFirstGlyphId = 1000;
constexpr int kFontCount = int(sizeof kFonts / sizeof kFonts[0]);
static_assert(kFontCount == asset::kMenuShadowFont, "the fonts the program asks for are the table's");

// Renders each font with FreeType into 8-bit glyphs with alpha blocks,
// placed by their hot spots relative to the top of the line box.
bool AddFonts(MetasetSpec& spec) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    bool ok = true;
    for (int f = 0; f < kFontCount && ok; ++f) {
        const FontDef& def = kFonts[f];
        const std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + def.file;
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            fprintf(stderr, "zor-demodata: cannot open font %s\n", path.c_str());
            ok = false;
            break;
        }
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(def.pixelSize));
        const int ascent = def.ascent ? def.ascent : int((face->size->metrics.ascender + 63) >> 6);
        const int descent = def.descent ? def.descent : int((-face->size->metrics.descender + 63) >> 6);
        FontHeaderSpec header;
        header.name = def.name;
        header.lineHeight = ascent + descent;
        header.glyphSet = kFirstFontSet + f - 1;
        std::vector<std::pair<uint8_t, uint32_t>> codes;
        for (uint32_t c = 32; c <= 126; ++c) codes.push_back({uint8_t(c), c});
        for (const auto& p : kPolish) codes.push_back({p.code, p.unicode});
        int index = 0;
        for (const auto& [code, unicode] : codes) {
            if (FT_Load_Char(face, unicode, FT_LOAD_RENDER) != 0) {
                fprintf(stderr, "zor-demodata: %s has no glyph for U+%04X\n", def.file, unsigned(unicode));
                ok = false;
                break;
            }
            const FT_GlyphSlot g = face->glyph;
            const int w = std::max(1, int(g->bitmap.width)), h = std::max(1, int(g->bitmap.rows));
            Image img(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool inside = x < int(g->bitmap.width) && y < int(g->bitmap.rows);
                    // The opacity is the coverage; the writer stores 255 - it.
                    img.Set(x, y, def.r, def.g, def.b, inside ? g->bitmap.buffer[y * g->bitmap.pitch + x] : 0);
                }
            const bool shadow = IsShadowFont(f) && g->bitmap.rows != 0;
            const int shift = shadow ? kShadowSpread + kShadowPull : 0;
            Frame frame = MakeFrame(shadow ? SpreadShadow(img) : img, Layout{Pixels::Palette8, Alpha::Block, false});
            frame.hotX = -g->bitmap_left + shift;
            frame.hotY = (g->bitmap.rows ? g->bitmap_top - ascent : 0) + shift;
            header.advance[code] = uint8_t(std::clamp(int((g->advance.x + 32) >> 6), 1, 255));
            header.glyphIndex[code] = uint8_t(index);
            spec.pixmaps.push_back({kFirstGlyphId + 128 * f + index, kFirstFontSet + f, false, {frame}});
            ++index;
        }
        spec.fontHeaders.push_back(MakeFontHeader(header));
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}

// The page viewer's picture pages "page1" to "page3" (ids 2000 to 2002) in
// a set of their own after the fonts, which no screen loads: the viewer
// loads and unloads it. Each page is a panel with framed boxes; its hot
// spots lie over the boxes and lead to the other pages.
constexpr int kPageSet = kFirstFontSet + kFontCount;

void AddPicturePages(MetasetSpec& spec) {
    struct Box {
        int l, t, r, b;
        uint32_t target;
    };
    struct PageDef {
        const char* name;
        Colour top, bottom;
        std::vector<Box> boxes;
    };
    const PageDef pages[] = {
            {"page1",
             {0.20f, 0.30f, 0.45f, 1},
             {0.08f, 0.12f, 0.20f, 1},
             {{40, 60, 220, 300, 2}, {280, 60, 460, 300, 3}}},
            {"page2", {0.35f, 0.25f, 0.15f, 1}, {0.15f, 0.10f, 0.06f, 1}, {{40, 60, 200, 180, 1}}},
            {"page3", {0.15f, 0.35f, 0.22f, 1}, {0.05f, 0.14f, 0.08f, 1}, {{300, 200, 460, 320, 1}}},
    };
    const int w = 500, h = 370;
    int id = 2000;
    for (const PageDef& page : pages) {
        Image img(w, h);
        FillShape(
                img, [&](float x, float y) { return RoundRect(x, y, 0, 0, w, h, 4); },
                [&](float, float y) { return Mix(page.top, page.bottom, y / h); });
        NamedPage named{page.name, uint32_t(id), 0, {}};
        for (const Box& b : page.boxes) {
            FillShape(
                    img, [&](float x, float y) { return RoundRect(x, y, b.l, b.t, b.r, b.b, 8); },
                    [&](float, float y) {
                        return Mix(Colour{0.85f, 0.80f, 0.60f, 1}, Colour{0.55f, 0.50f, 0.35f, 1},
                                   (y - b.t) / (b.b - b.t));
                    });
            Bevel(img, b.l, b.t, b.r, b.b, 8, 3, 0.5f, 0.5f);
            named.hotSpots.push_back({b.target, b.l, b.t, b.r, b.b});
        }
        Bevel(img, 0, 0, w, h, 4, 3, 0.4f, 0.5f);
        spec.pixmaps.push_back({id, kPageSet, false, {MakeFrame(img, kOpaque)}});
        spec.pages.push_back(named);
        ++id;
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: zor-demodata <build dir>\n");
        return 2;
    }
    const std::filesystem::path data = std::filesystem::path(argv[1]) / "data";
    std::error_code ec;
    std::filesystem::create_directories(data, ec);

    // The menu loads sets 7, 1, 5, 6, the level 2, 1, 5, 3 and its recorder
    // panel 4: all exist;
    // the fonts' sets follow, then the picture pages' set.
    MetasetSpec spec;
    spec.setCount = kPageSet;
    spec.recordFormats = {15, 16};
    Captions captions;
    AddPointer(spec);
    AddDialogFrame(spec);
    AddBorderBand(spec);
    AddButtons(spec, captions);
    AddLevelPictures(spec, captions);
    AddRecorderPanel(spec);
    AddMenuPictures(spec, captions);
    if (!AddFonts(spec)) return 1;
    AddPicturePages(spec);

    std::string error;
    const std::string out = (data / "P_GAME.BMB").string();
    if (!WriteMetasetFile(spec, out, &error)) {
        fprintf(stderr, "zor-demodata: %s\n", error.c_str());
        return 1;
    }
    if (!BuildDemoLevel(argv[1], error)) {
        fprintf(stderr, "zor-demodata: %s\n", error.c_str());
        return 1;
    }
    if (!WriteDemoSounds(argv[1]) || !WriteDemoMusic(argv[1])) {
        fprintf(stderr, "zor-demodata: the demo sounds cannot be written\n");
        return 1;
    }
    if (!WriteDemoModels(argv[1])) {
        fprintf(stderr, "zor-demodata: the demo models cannot be written\n");
        return 1;
    }
    return 0;
}
