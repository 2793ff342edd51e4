// A real OpenGL context for the renderer's tests: the system library
// through the loader, an OpenGL window of the SDL offscreen driver (Mesa's
// llvmpipe), read-backs of the game screen, and pictures of them. Without
// a context the tests fail: they never skip.
#pragma once
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "os/sdl/SdlBackend.h"
#include "os/sdl/SdlWindow.h"
#include "render/View.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/OpenGlLibrary.h"
#include "render_gl/RendererGL.h"
#include "support/Pictures.h"

struct Rgb {
    int r, g, b;
};

inline bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

class GlTest : public testing::Test {
protected:
    static constexpr int kW = 640, kH = 480;

    // One window per drawable size for the whole run: the driver keeps
    // memory of every window it served.
    static os::SdlWindow* Window(int width, int height) {
        static auto* windows = new std::map<std::pair<int, int>, os::SdlWindow*>;
        os::SdlWindow*& w = (*windows)[{width, height}];
        if (!w) {
            w = new os::SdlWindow;
            os::WindowSpec spec;
            spec.width = width;
            spec.height = height;
            spec.opengl = true;
            if (!w->Create(spec)) ADD_FAILURE() << w->LastError();
        }
        return w;
    }

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_TRUE(gOpenGlLibrary.Load("opengl.dll"));
        Attach(kW, kH);
    }
    void TearDown() override {
        gRendererGL.ReleaseContext();
        gRendererGL.options = GlOptions{};
        gRendererGL.contextReady = 0;
        gRendererGL.maxTextureSize = 65536;
        gOpenGlLibrary.Unload();
        gGl = GlProcTable{};
        gRenderViewport = RenderViewport{};
        gRenderCamera = nullptr;
    }
    void Attach(int width, int height) {
        os::SdlWindow* w = Window(width, height);
        ASSERT_TRUE(w->IsOpen());
        ASSERT_TRUE(gRendererGL.AttachWindow(w, os::SdlGlContextCalls()))
                << "no OpenGL context on the offscreen driver";
    }

    // Sets the view up as the level's frame does and runs SetCamera.
    void Frame(View& view, int32_t x, int32_t y, int32_t w, int32_t h, const Vector3& pos = {},
               std::array<uint16_t, 3> angles = {0, 0, 0}, float zoom = 1.0f) {
        const RenderViewport viewport{kW, kH, x, y, w, h, nullptr, 0};
        view.SetViewport(viewport);
        view.SetZoom(zoom);
        view.SetCamera(pos, angles.data());
        gRendererGL.SetViewport(viewport);
        gRendererGL.SetCamera(&view);
    }

    // The game screen, rows top-down.
    std::vector<uint8_t> Shot() {
        std::vector<uint8_t> rgba(size_t(kW) * kH * 4);
        EXPECT_TRUE(gRendererGL.ReadPixels(kW, kH, rgba.data()));
        std::vector<uint8_t> top(rgba.size());
        for (int y = 0; y < kH; ++y) std::copy_n(&rgba[size_t(kH - 1 - y) * kW * 4], kW * 4, &top[size_t(y) * kW * 4]);
        return top;
    }
    static Rgb At(const std::vector<uint8_t>& shot, int x, int y) {
        const uint8_t* p = &shot[(size_t(y) * kW + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    // The shot kept as a BMP file, when pictures are asked for.
    static void Keep(const std::vector<uint8_t>& shot, const char* name) {
        if (PicturePath(name).empty()) return;
        std::vector<uint8_t> bgra(shot);
        for (size_t i = 0; i + 3 < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
        EXPECT_TRUE(KeepPicture(std::string(name) + ".bmp", bgra.data(), kW * 4, kW, kH, 32)) << name;
    }

    // A square facing the eye along y, centred on (x, y, z).
    static void Square(float x, float y, float z, float half, float r, float g, float b) {
        gGl.glColor3f(r, g, b);
        gGl.glBegin(GL_QUADS);
        gGl.glVertex3f(x - half, y, z - half);
        gGl.glVertex3f(x + half, y, z - half);
        gGl.glVertex3f(x + half, y, z + half);
        gGl.glVertex3f(x - half, y, z + half);
        gGl.glEnd();
        gGl.glColor3f(1, 1, 1);
    }
};
