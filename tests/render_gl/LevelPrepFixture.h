// Levels for the OpenGL preparation tests: texture files with whole mip
// chains (every level down to 1 x 1, as the renderer reads them), a
// world installed into the world arrays with its extents and light data,
// and the report redirected; every global touched is put back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/Report.h"
#include "render_gl/GlTextureConvert.h"
#include "support/TempDir.h"
#include "world/BspWorld.h"
#include "world/KelFile.h"
#include "world/WorldArrays.h"
#include "world/WorldBuilder.h"
#include "writers/KelWriter.h"

// A texel value of level l at (x, y): a palette index, or a 5-6-5 value.
using TexelFn = std::function<uint16_t(int level, int x, int y)>;

// A texture of `frames` frames, each a whole chain; frame f's texels are
// fn(...) + f. A 16-bit texture with cycle byte 0 gets a row of 0xffff
// before and after each level.
inline KelTextureSpec ChainTexture(int32_t width, int32_t height, uint8_t palette, const TexelFn& fn, int frames = 1,
                                   uint8_t warpStyle = 0, uint8_t flags = 0) {
    KelTextureSpec spec = {};
    KelTexture& t = spec.record;
    t.palette = palette;
    t.frameCount = uint8_t(frames);
    t.warpStyle = warpStyle;
    t.flags = flags;
    t.width = width;
    t.height = height;
    const bool wide = palette == KEL_PALETTE_16BIT;
    const bool padded = wide && warpStyle == 0;
    std::string frameBytes;
    auto put = [&](uint16_t v) {
        frameBytes += char(v & 0xff);
        if (wide) frameBytes += char(v >> 8);
    };
    for (int f = 0; f < frames; ++f) {
        frameBytes.clear();
        for (int l = 0; l < MipLevelCount(width, height); ++l) {
            const int w = MipSide(width, l), h = MipSide(height, l);
            if (l < 4) t.mipOffsets[l] = uint32_t(frameBytes.size() + (padded ? w * 2 : 0));
            if (padded)
                for (int x = 0; x < w; ++x) put(0xffff);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) put(uint16_t(fn(l, x, y) + f));
            if (padded)
                for (int x = 0; x < w; ++x) put(0xffff);
        }
        spec.texels += frameBytes;
    }
    t.bytesPerFrame = uint32_t(frameBytes.size());
    return spec;
}

inline KelTextureSpec FlatTexture(int32_t width, int32_t height, uint8_t index, uint8_t flags = 0) {
    return ChainTexture(
            width, height, 0, [index](int, int, int) { return index; }, 1, 0, flags);
}

// Palette entry i stored as (blue, green, red).
inline void SetEntry(KelPalette& p, int i, uint8_t r, uint8_t g, uint8_t b) {
    p[size_t(i) * 3] = b;
    p[size_t(i) * 3 + 1] = g;
    p[size_t(i) * 3 + 2] = r;
}

// Entry i is (i, i, i).
inline KelPalette GreyPalette() {
    KelPalette p{};
    for (int i = 0; i < 256; ++i) SetEntry(p, i, uint8_t(i), uint8_t(i), uint8_t(i));
    return p;
}

// Ramps that leave every value as it is.
struct IdentityRamps {
    uint8_t v[3][256];
    IdentityRamps() {
        for (auto& ramp : v)
            for (int i = 0; i < 256; ++i) ramp[i] = uint8_t(i);
    }
};

// A texinfo with S along x and T along y, for the given texture.
inline int FlatTexInfo(WorldBuilder& w, int texture, float sOffset = 0, float tOffset = 0) {
    return w.AddTexInfo({1, 0, 0, sOffset}, {0, 1, 0, tOffset}, texture);
}

// A face in the z = 0 plane covering [x0, x1] x [y0, y1].
inline int FlatFace(WorldBuilder& w, int texInfo, float x0, float y0, float x1, float y1, int lightOffset = -1,
                    std::array<uint8_t, 4> styles = {255, 255, 255, 255}) {
    if (w.planes.empty()) w.AddPlane(0, 0, 1, 0);
    return w.AddFace(0, 0, {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}}, texInfo, lightOffset, styles);
}

// The scratch of one test: a directory, the report redirected into it,
// the texture file and the world; the world's counts are cleared after.
class PrepLevel {
public:
    PrepLevel() { ReportRedirect((dir / "report.txt").c_str()); }
    ~PrepLevel() {
        ReportRedirect(nullptr);
        CloseKelFile();
        gWorldFaceCount = gWorldTextureCount = gWorldVertexCount = gWorldEdgeCount = gWorldFaceEdgeCount = 0;
        gWorldPlaneCount = gWorldLeafCount = gWorldNodeCount = gWorldModelCount = gWorldClipNodeCount = 0;
        gWorldFaceIdCount = 0;
        gWorldLightDataSize = 0;
    }

    // Writes and opens the texture file.
    void OpenKel(const KelFileSpec& spec) {
        ASSERT_TRUE(WriteKelFile(dir / "level.kel", spec));
        ASSERT_EQ(OpenKelFile((dir / "level.kel").c_str()), 1) << ReportText();
    }
    // Installs the world with its face extents and light data.
    void InstallWorld(const WorldBuilder& w, const std::string& light = {}) {
        w.Install();
        std::memcpy(gWorldLightData, light.data(), light.size());
        gWorldLightDataSize = int32_t(light.size());
        BspWorld::ComputeAllFaceExtents();
    }
    std::string ReportText() const { return dir.Read("report.txt"); }
    // How many times the report holds the text.
    int ReportLines(const std::string& text) const {
        const std::string report = ReportText();
        int n = 0;
        for (size_t at = report.find(text); at != std::string::npos; at = report.find(text, at + 1)) ++n;
        return n;
    }

    TempDir dir;
};

class LevelPrepFixture : public ::testing::Test, public PrepLevel {};
