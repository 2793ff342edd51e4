// Levels drawn by both renderers for comparing them: a compiled box room
// with flat-coloured textures, opened for the software renderer or for
// OpenGL (an offscreen window of Mesa's llvmpipe), frames read back as 8-bit
// R, G, B rows top-down, compared away from edges and saved as PNG files.
#pragma once
#include <gtest/gtest.h>

#include <png.h>

#include <SDL2/SDL.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "os/Clock.h"
#include "os/sdl/SdlBackend.h"
#include "os/sdl/SdlWindow.h"
#include "render/CurrentRenderer.h"
#include "render/RenderLevel.h"
#include "render/RenderView.h"
#include "render/Renderer.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/OpenGlLibrary.h"
#include "render_gl/OpenGlServices.h"
#include "render_gl/RendererGL.h"
#include "render_sl/RendererLoadHooks.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "support/DemoData.h"
#include "support/Needs.h"
#include "support/Pictures.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"
#include "world/BspFile.h"
#include "world/BspKey.h"
#include "world/WorldLoadHooks.h"
#include "writers/LevelCompiler.h"

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // rows top-down

    std::array<int, 3> At(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// The largest channel difference of a and b over the pixels more than one
// pixel from an edge (a neighbour differing by more than edgeStep in either
// picture), with the place where it is and the number of pixels compared.
struct PictureDiff {
    int worst = 0;
    int x = -1, y = -1;
    int compared = 0;
};

inline PictureDiff ComparePictures(const Picture& a, const Picture& b, int edgeStep) {
    const int w = a.width, h = a.height;
    std::vector<uint8_t> edge(size_t(w) * h, 0);
    auto differs = [edgeStep](const Picture& p, int x0, int y0, int x1, int y1) {
        const auto c0 = p.At(x0, y0), c1 = p.At(x1, y1);
        for (int k = 0; k < 3; ++k)
            if (std::abs(c0[k] - c1[k]) > edgeStep) return true;
        return false;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (const Picture* p : {&a, &b}) {
                if (x + 1 < w && differs(*p, x, y, x + 1, y)) edge[size_t(y) * w + x] = edge[size_t(y) * w + x + 1] = 1;
                if (y + 1 < h && differs(*p, x, y, x, y + 1)) edge[size_t(y) * w + x] = edge[size_t(y + 1) * w + x] = 1;
            }
    PictureDiff d;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            bool nearEdge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) nearEdge = nearEdge || edge[size_t(y + dy) * w + x + dx];
            if (nearEdge) continue;
            ++d.compared;
            const auto ca = a.At(x, y), cb = b.At(x, y);
            for (int k = 0; k < 3; ++k)
                if (std::abs(ca[k] - cb[k]) > d.worst) {
                    d.worst = std::abs(ca[k] - cb[k]);
                    d.x = x;
                    d.y = y;
                }
        }
    return d;
}

// The pictures side by side (a left), kept as an 8-bit RGB PNG file of this
// name when pictures are asked for; false only when that file fails.
inline bool KeepSideBySide(const std::string& name, const Picture& a, const Picture& b) {
    const std::string path = PicturePath(name);
    if (path.empty()) return true;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(a.width + b.width);
    image.height = png_uint_32(std::max(a.height, b.height));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rows(size_t(image.width) * image.height * 3, 0);
    for (int y = 0; y < int(image.height); ++y) {
        if (y < a.height) std::copy_n(&a.rgb[size_t(y) * a.width * 3], a.width * 3, &rows[size_t(y) * image.width * 3]);
        if (y < b.height)
            std::copy_n(&b.rgb[size_t(y) * b.width * 3], b.width * 3, &rows[(size_t(y) * image.width + a.width) * 3]);
    }
    return png_image_write_to_file(&image, path.c_str(), 0, rows.data(), 0, nullptr) != 0;
}

// Takes every face of the level out of the light maps, so both renderers
// show the textures' own colours.
inline void LeaveFacesUnlit(CompiledLevel& level) {
    std::string& faces = level.lumps[LUMP_FACES];
    for (size_t at = 0; at + sizeof(BspFace) <= faces.size(); at += sizeof(BspFace)) {
        BspFace f;
        std::memcpy(&f, &faces[at], sizeof f);
        f.lightOffset = -1;
        std::memset(f.styles, 255, 4);
        std::memcpy(&faces[at], &f, sizeof f);
    }
    level.lumps[LUMP_LIGHTING].clear();
}

// Opens levels for either renderer and draws them; skips the test when no
// OpenGL context can be had. Everything global it changes is put back.
class LevelCompareTest : public testing::Test {
protected:
    static constexpr int kW = 640, kH = 480;

    void SetUp() override {
        os::Clock::UseFake(0x10000000u, 1234);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) SKIP_MISSING() << "no video: " << SDL_GetError();
        if (!gOpenGlLibrary.Load("opengl.dll")) SKIP_MISSING() << "no OpenGL library";
        if (!Window(kW, kH) || !gRendererGL.AttachWindow(Window(kW, kH), os::SdlGlContextCalls()))
            SKIP_MISSING() << "no OpenGL context";
        InstallOpenGlServices();
        InstallModelTextureHooks();
        FillOpenGlLoadHooks(&gWorldLoadHooks);
        glReady_ = true;
    }
    void TearDown() override {
        if (open_) CloseRenderLevel();
        gRendererGL.FreeLevelObjects();
        gRendererGL.ReleaseContext();
        gRendererGL.options = GlOptions{};
        gRendererGL.contextReady = 0;
        gRendererGL.maxTextureSize = 65536;
        gRendererGL.level.Clear();
        gOpenGlLibrary.Unload();
        gGl = GlProcTable{};
        gRenderViewport = RenderViewport{};
        gRenderCamera = nullptr;
        os::Clock::UseReal();
    }

    // One window of each size for the whole run.
    static os::SdlWindow* Window(int width, int height) {
        static auto* windows = new std::map<std::pair<int, int>, os::SdlWindow*>;
        os::SdlWindow*& w = (*windows)[{width, height}];
        if (!w) {
            auto* made = new os::SdlWindow;
            os::WindowSpec spec;
            spec.width = width;
            spec.height = height;
            spec.opengl = true;
            if (!made->Create(spec)) return nullptr;
            w = made;
        }
        return w;
    }

    // Opens the level for OpenGL (else the software renderer); 1 when valid.
    int Open(const std::string& bsp, const std::string& textureDir, bool gl) {
        if (open_) CloseRenderLevel();
        gRendererGL.FreeLevelObjects();
        RenderLevelOptions options;
        options.textureDirs = {textureDir};
        options.key = kDefaultBspKey;
        options.renderer = gl ? &gRendererGL : nullptr;
        open_ = true;
        FillRendererLoadHooks(&gWorldLoadHooks);
        InstallRenderHooks();
        return OpenRenderLevel(bsp.c_str(), options);
    }

    // One frame of the open level through the current renderer.
    Picture Draw(const Vector3& position, std::array<uint16_t, 3> angles, int width = kW, int height = kH) {
        Picture p;
        p.width = width;
        p.height = height;
        p.rgb.resize(size_t(width) * height * 3);
        if (gCurrentRenderer.Drawing() == &gRendererGL) {
            EXPECT_EQ(RenderView(WholeScreenViewport(width, height, nullptr, 0), position, angles.data()), 1);
            std::vector<uint8_t> rgba(size_t(width) * height * 4);
            EXPECT_TRUE(gRendererGL.ReadPixels(width, height, rgba.data()));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int k = 0; k < 3; ++k)
                        p.rgb[(size_t(y) * width + x) * 3 + k] = rgba[(size_t(height - 1 - y) * width + x) * 4 + k];
        } else {
            std::vector<uint16_t> pixels(size_t(width) * height);
            EXPECT_EQ(RenderLevelFrame(pixels.data(), width, height, position, angles.data()), 1);
            // 5-6-5 widened to 8 bits by repeating the high bits.
            for (size_t i = 0; i < pixels.size(); ++i) {
                const uint32_t v = pixels[i], r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                p.rgb[i * 3] = uint8_t(r << 3 | r >> 2);
                p.rgb[i * 3 + 1] = uint8_t(g << 2 | g >> 4);
                p.rgb[i * 3 + 2] = uint8_t(b << 3 | b >> 2);
            }
        }
        return p;
    }

    bool glReady_ = false;
    bool open_ = false;
    SavedGlobal<CurrentRenderer> savedRenderer_{gCurrentRenderer};
    SavedGlobal<SurfaceCache*> savedCache_{gSurfaceCache};
    SavedGlobal<WorldLoadHooks> savedHooks_{gWorldLoadHooks};
};
