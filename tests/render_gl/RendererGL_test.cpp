#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "GlSupport.h"
#include "core/MessageTypes.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "os/headless/HeadlessWindow.h"
#include "platform/FrameSizes.h"
#include "platform/Game.h"
#include "platform/RendererChoice.h"
#include "platform/Screen.h"
#include "render_gl/GlErrors.h"
#include "render_gl/OpenGlServices.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"
#include "world/WorldArrays.h"
#include "world/WorldLoadHooks.h"

namespace {

using RendererGLTest = GlTest;

TEST_F(RendererGLTest, TheClearIsGreyTheViewportCountsFromTheBottomWithDepthBits) {
    View view;
    Frame(view, 20, 100, 600, 200);
    GLint viewport[4] = {};
    gGl.glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::vector<GLint>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::vector<GLint>{20, 180, 600, 200}));
    GLint value = 0;
    gGl.glGetIntegerv(GL_DEPTH_BITS, &value);
    EXPECT_EQ(value, 24);
    gGl.glGetIntegerv(GL_DEPTH_CLEAR_VALUE, &value);
    EXPECT_EQ(value, 0); // reversed depth
    const std::vector<uint8_t> shot = Shot();
    EXPECT_TRUE(Near(At(shot, 320, 200), {76, 76, 76}, 0)) << At(shot, 320, 200);
    EXPECT_TRUE(Near(At(shot, 320, 99), {0, 0, 0}, 0)) << At(shot, 320, 99);   // above the view
    EXPECT_TRUE(Near(At(shot, 10, 200), {0, 0, 0}, 0)) << At(shot, 10, 200);   // left of it
    EXPECT_TRUE(Near(At(shot, 320, 300), {0, 0, 0}, 0)) << At(shot, 320, 300); // below it
    Keep(shot, "gl-clear-view");

    gRendererGL.options.reversedDepth = 0;
    Frame(view, 0, 0, kW, kH);
    gGl.glGetIntegerv(GL_DEPTH_CLEAR_VALUE, &value);
    EXPECT_EQ(value, INT_MAX);
}

// After a request the colour is cleared for three frames (a swap chain's
// buffers each get the clear), then only depth is: the view keeps what
// the frame before drew where nothing is drawn, until the next request.
TEST_F(RendererGLTest, AFullClearLastsThreeFramesThenTheViewKeepsItsPicture) {
    View view;
    auto frameShowsClear = [&] {
        Frame(view, 0, 0, kW, kH);
        const bool grey = Near(At(Shot(), 320, 240), {76, 76, 76}, 0);
        gRendererGL.BeginWorld(0);
        gGl.glDisable(GL_CULL_FACE);
        Square(0, 50, 0, 10, 1, 0, 0);
        gRendererGL.DrawFaces();
        return grey;
    };
    // The attachment asked for one.
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(frameShowsClear(), frame < 3) << frame;
    gRendererGL.RequestFullClear();
    for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(frameShowsClear(), frame < 3) << frame;
}

// Depth hides the far square within a frame; the next frame, with the
// camera moved back and depth writes left off by a pass, starts afresh.
TEST_F(RendererGLTest, DepthHidesWithinAFrameAndIsClearedForTheNext) {
    gRendererGL.options.reversedDepth = 0;
    View view;
    Frame(view, 0, 0, kW, kH);
    gRendererGL.BeginWorld(0);
    gGl.glDisable(GL_CULL_FACE);
    Square(0, 50, 0, 10, 1, 0, 0);
    Square(0, 100, 0, 40, 0, 1, 0);
    gRendererGL.DrawFaces();
    std::vector<uint8_t> shot = Shot();
    EXPECT_TRUE(Near(At(shot, 320, 240), {255, 0, 0}, 0)) << At(shot, 320, 240);
    EXPECT_TRUE(Near(At(shot, 320 + 100, 240), {0, 255, 0}, 0)) << At(shot, 420, 240);
    Keep(shot, "gl-depth-first");
    gGl.glDepthMask(GL_FALSE);

    Frame(view, 0, 0, kW, kH, Vector3{0, -200, 0});
    gRendererGL.BeginWorld(0);
    Square(0, 100, 0, 40, 0, 1, 0);
    gRendererGL.DrawFaces();
    shot = Shot();
    EXPECT_TRUE(Near(At(shot, 320, 240), {0, 255, 0}, 0)) << At(shot, 320, 240);
    Keep(shot, "gl-depth-second");
}

// Points drawn through the camera land within a pixel of where the
// software view projects them, zoomed and with pitch and roll.
TEST_F(RendererGLTest, PointsLandWhereTheViewProjectsThem) {
    gRendererGL.options.reversedDepth = 0;
    struct Case {
        std::array<uint16_t, 3> angles; // pitch, roll, yaw
        float zoom;
    };
    const Case cases[] = {
            {{0, 0, 0}, 1.0f},
            {{0x0900, 0x0600, 0}, 1.0f},
            {{0x0900, 0x0600, 0x2400}, 1.0f},
            {{0xF400, 0x0A00, 0xC000}, 2.0f},
            {{0x0900, 0xF900, 0x1000}, 2.0f},
    };
    const Vector3 eye{30, -20, 10};
    for (const Case& c : cases) {
        View view;
        Frame(view, 0, 0, kW, kH, eye, c.angles, c.zoom);
        const float p = float(c.angles[0]) * kAngleUnit, y = float(c.angles[2]) * kAngleUnit;
        const Vector3 ahead{std::sin(y) * std::cos(p) * 300 + eye.x, std::cos(y) * std::cos(p) * 300 + eye.y,
                            -std::sin(p) * 300 + eye.z};
        gRendererGL.BeginWorld(0);
        std::vector<Vector3> points;
        for (float dx : {-70.0f, 0.0f, 55.0f})
            for (float dy : {-40.0f, 30.0f})
                for (float dz : {-60.0f, 0.0f, 45.0f}) {
                    points.push_back({ahead.x + dx, ahead.y + dy, ahead.z + dz});
                    const float at[3] = {points.back().x, points.back().y, points.back().z};
                    gRendererGL.DrawPoint(at, 0);
                }
        gRendererGL.DrawFaces();
        const std::vector<uint8_t> shot = Shot();
        int checked = 0;
        for (const Vector3& point : points) {
            ProjectedVertex v;
            view.ProjectPoint(point, &v);
            const double sx = v.screenX / 65536.0, sy = v.screenY / 65536.0;
            if (v.view.z <= 0 || sx < 2 || sy < 2 || sx > kW - 3 || sy > kH - 3) continue;
            ++checked;
            bool found = false;
            for (int oy = -1; oy <= 1 && !found; ++oy)
                for (int ox = -1; ox <= 1 && !found; ++ox)
                    found = Near(At(shot, int(std::lround(sx)) + ox, int(std::lround(sy)) + oy), {255, 255, 255}, 0);
            EXPECT_TRUE(found) << "point at " << sx << "," << sy << " zoom " << c.zoom << " angles " << c.angles[0]
                               << " " << c.angles[1] << " " << c.angles[2];
        }
        EXPECT_GE(checked, 12) << "zoom " << c.zoom;
        if (c.angles[1] == 0x0600 && c.angles[2] == 0x2400) Keep(shot, "gl-points");
    }
}

// A 2 x 2 texture with its 1 x 1 level, held by each method and laid out
// by each type, shows its texels magnified and its own small level
// minified.
TEST_F(RendererGLTest, TexturesShowTheirTexelsPerMethodAndType) {
    const Rgb texels[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 96, 48}};
    const Rgb small{255, 0, 255};
    auto chain = [&](int32_t type, int alpha) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 5; ++i) {
            const Rgb c = i < 4 ? texels[i] : small;
            if (type == TT_RGB5 && !alpha) {
                const uint16_t t = uint16_t((c.r >> 3) | (c.g >> 3) << 5 | (c.b >> 3) << 10);
                bytes.push_back(uint8_t(t & 0xFF));
                bytes.push_back(uint8_t(t >> 8));
                continue;
            }
            const int first = type == TT_BGR ? c.b : c.r, third = type == TT_BGR ? c.r : c.b;
            bytes.insert(bytes.end(), {uint8_t(first), uint8_t(c.g), uint8_t(third)});
            if (alpha) bytes.push_back(255);
        }
        return bytes;
    };
    for (int32_t method : {TM_DISPLAY_LIST, TM_TEXTURE_OBJECT, TM_CLIENT_COPY})
        for (int32_t type : {TT_RGB, TT_RGB5, TT_BGR})
            for (int alpha : {0, 1}) {
                GlTextureStore& store = gRendererGL.textures;
                gRendererGL.options.textureMethod = method;
                gRendererGL.options.textureType = type;
                const std::vector<uint8_t> bytes = chain(type, alpha);
                if (method == TM_CLIENT_COPY) {
                    store.names[0] = store.AddClientCopy(2, 2, bytes.data(), alpha);
                } else {
                    store.GenTextureNames(1, &store.names[0]);
                    store.BeginTextureDefinition(GL_TEXTURE_2D, store.names[0]);
                    store.UploadGlTexture(2, 2, bytes.data(), alpha);
                    store.EndTextureDefinition(GL_TEXTURE_2D);
                }
                store.nameCount = 1;
                ASSERT_NE(store.names[0], 0u);
                View view;
                Frame(view, 0, 0, kW, kH);
                gRendererGL.Begin2D();
                store.BindLevelTexture(0);
                store.SetTextureFilters(1);
                auto quad = [](float x0, float y0, float x1, float y1) {
                    gGl.glBegin(GL_QUADS);
                    gGl.glTexCoord2f(0, 0);
                    gGl.glVertex3f(x0, y0, 0);
                    gGl.glTexCoord2f(0, 1);
                    gGl.glVertex3f(x0, y1, 0);
                    gGl.glTexCoord2f(1, 1);
                    gGl.glVertex3f(x1, y1, 0);
                    gGl.glTexCoord2f(1, 0);
                    gGl.glVertex3f(x1, y0, 0);
                    gGl.glEnd();
                };
                quad(0, 0, 64, 64);
                quad(100, 100, 101, 101);
                gRendererGL.End2D();
                const std::vector<uint8_t> shot = Shot();
                const int tolerance = type == TT_RGB5 && !alpha ? 9 : 0;
                const std::string what = "method " + std::to_string(method) + " type " + std::to_string(type) +
                                         " alpha " + std::to_string(alpha);
                const int at[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};
                for (int i = 0; i < 4; ++i)
                    EXPECT_TRUE(Near(At(shot, at[i][0], at[i][1]), texels[i], tolerance))
                            << what << " texel " << i << " " << At(shot, at[i][0], at[i][1]);
                EXPECT_TRUE(Near(At(shot, 100, 100), small, tolerance)) << what << " " << At(shot, 100, 100);
                if (method == TM_TEXTURE_OBJECT && type == TT_BGR && alpha) Keep(shot, "gl-texture");
                store.DeleteLevelTextures();
                EXPECT_EQ(store.names[0], 0u);
                EXPECT_EQ(gGl.glGetError(), GLenum(GL_NO_ERROR)) << what;
            }
}

TEST_F(RendererGLTest, GlErrorsGoToStandardErrorAsOneLine) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReportGlError(3), 0);
    gGl.glEnable(0x1234);
    EXPECT_EQ(ReportGlError(3), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "GL-ERROR(3): INVALID_ENUM(1280)\n");
}

// The full window puts the 640 x 480 game on the largest centred
// rectangle of its aspect, black bars beside it; the shot is the game's
// size whatever the drawable.
TEST_F(RendererGLTest, TheFullWindowCentresThePictureAndAShotIsTheGameSize) {
    Attach(800, 480);
    View view;
    Frame(view, 0, 0, kW, kH);
    std::vector<uint8_t> drawable(size_t(800) * 480 * 4);
    gGl.glReadPixels(0, 0, 800, 480, GL_RGBA, GL_UNSIGNED_BYTE, drawable.data());
    auto raw = [&](int x) {
        return Rgb{drawable[size_t(x) * 4], drawable[size_t(x) * 4 + 1], drawable[size_t(x) * 4 + 2]};
    };
    EXPECT_TRUE(Near(raw(79), {0, 0, 0}, 0)) << raw(79);
    EXPECT_TRUE(Near(raw(80), {76, 76, 76}, 0)) << raw(80);
    EXPECT_TRUE(Near(raw(719), {76, 76, 76}, 0)) << raw(719);
    EXPECT_TRUE(Near(raw(720), {0, 0, 0}, 0)) << raw(720);
    std::vector<uint8_t> shot = Shot();
    EXPECT_TRUE(Near(At(shot, 0, 0), {76, 76, 76}, 0));
    EXPECT_TRUE(Near(At(shot, kW - 1, kH - 1), {76, 76, 76}, 0));

    Attach(1024, 768);
    Frame(view, 0, 100, kW, 200);
    shot = Shot();
    EXPECT_TRUE(Near(At(shot, 320, 97), {0, 0, 0}, 0)) << At(shot, 320, 97);
    EXPECT_TRUE(Near(At(shot, 320, 103), {76, 76, 76}, 0)) << At(shot, 320, 103);
    EXPECT_TRUE(Near(At(shot, 320, 297), {76, 76, 76}, 0)) << At(shot, 320, 297);
    EXPECT_TRUE(Near(At(shot, 320, 303), {0, 0, 0}, 0)) << At(shot, 320, 303);
    Keep(shot, "gl-full-window-shot");
}

// The drawable's size is kept between frames, as the display's present
// keeps it, and asked again as soon as the window says it changed.
TEST_F(RendererGLTest, TheKeptDrawableSizeFollowsTheWindow) {
    os::SdlWindow* window = Window(kW, kH);
    View view;
    Frame(view, 0, 0, kW, kH);
    const GlScreenMapping before = gRendererGL.Mapping();
    EXPECT_EQ(before.drawableWidth, kW);
    EXPECT_EQ(before.drawableHeight, kH);
    ASSERT_TRUE(window->SetClientSize(800, 480));
    const GlScreenMapping resized = gRendererGL.Mapping();
    ASSERT_TRUE(window->SetClientSize(kW, kH));
    EXPECT_EQ(resized.drawableWidth, 800);
    EXPECT_EQ(resized.drawableHeight, 480);
    EXPECT_EQ(gRendererGL.Mapping().drawableWidth, kW);
}

// A drawable taller than the frame's aspect (a window resized by the user,
// a full screen that was not granted): the 3-D view and the 2-D layers
// are letterboxed the same way, bars above and below.
TEST_F(RendererGLTest, TheViewAndTheLayersShareOneLetterbox) {
    Attach(640, 600);
    View view;
    Frame(view, 0, 0, kW, kH);
    std::vector<uint8_t> layers(size_t(kW) * kH * 4, 0);
    for (size_t i = 0; i < size_t(kW) * 40; ++i) { // the top 40 rows opaque green
        layers[i * 4 + 1] = 255;
        layers[i * 4 + 3] = 255;
    }
    gRendererGL.Begin2D();
    gRendererGL.DrawLayers(layers.data(), kW, kH, Rect{0, 0, kW, kH});
    gRendererGL.End2D();
    std::vector<uint8_t> drawable(size_t(640) * 600 * 4);
    gGl.glReadPixels(0, 0, 640, 600, GL_RGBA, GL_UNSIGNED_BYTE, drawable.data());
    // Rows counted from the top of the drawable: a 60-row bar above and below.
    auto row = [&](int y) {
        const size_t i = (size_t(599 - y) * 640 + 320) * 4;
        return Rgb{drawable[i], drawable[i + 1], drawable[i + 2]};
    };
    const std::pair<int, Rgb> expected[] = {{59, {0, 0, 0}},     {60, {0, 255, 0}},   {99, {0, 255, 0}},
                                            {100, {76, 76, 76}}, {539, {76, 76, 76}}, {540, {0, 0, 0}}};
    for (const auto& [y, colour] : expected) EXPECT_TRUE(Near(row(y), colour, 0)) << "row " << y << " " << row(y);
}

// The layers on a screen smaller than the frame (a portrait 480x640, three
// quarters of the frame) lose no stroke: one-pixel white lines, at each
// place within four columns (one of which a drop loses), each leave their
// mark. At twice the frame's size each pixel is a sharp block.
TEST_F(RendererGLTest, LayersShownSmallerAreFilteredAndAtAWholeMultipleSharp) {
    const auto stroke = [](int x) { return x % 4 == x / 8 % 4; };
    std::vector<uint8_t> layers(size_t(kW) * kH * 4, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (stroke(x)) std::fill_n(&layers[(size_t(y) * kW + size_t(x)) * 4], 4, uint8_t(255));
    struct Case {
        int width, height;
        bool sharp;
    };
    for (const Case& c : {Case{480, 640, false}, Case{1280, 960, true}}) {
        Attach(c.width, c.height);
        View view;
        Frame(view, 0, 0, kW, kH);
        gRendererGL.Begin2D();
        gRendererGL.DrawLayers(layers.data(), kW, kH, Rect{0, 0, kW, kH});
        gRendererGL.End2D();
        const GlRect s = gRendererGL.Mapping().Screen();
        ASSERT_GT(s.width, 0);
        std::vector<uint8_t> row(size_t(s.width) * 4);
        gGl.glReadPixels(s.x, s.y + s.height / 2, s.width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        // The grey of the view's clear shows where the layers are clear.
        const int grey = 76;
        for (int x = 0; x < kW; ++x) {
            // The drawable's columns the frame's column x falls on.
            const int from = x * s.width / kW, to = std::max(from + 1, ((x + 1) * s.width + kW - 1) / kW);
            int brightest = 0, darkest = 255;
            for (int d = from; d < to; ++d) {
                brightest = std::max(brightest, int(row[size_t(d) * 4]));
                darkest = std::min(darkest, int(row[size_t(d) * 4]));
            }
            if (c.sharp) {
                EXPECT_EQ(stroke(x) ? darkest : brightest, stroke(x) ? 255 : grey)
                        << "column " << x << " at " << c.width << "x" << c.height;
            } else if (stroke(x)) {
                EXPECT_GE(brightest, grey + 60)
                        << "the stroke at column " << x << " is lost at " << c.width << "x" << c.height;
            }
        }
    }
    Attach(kW, kH);
}

// The layers' picture is premultiplied: clear pixels show the frame, half
// covered ones add to half of it, opaque ones hide it. A later frame sends
// only its changed rectangle; the rest of the kept picture stays.
TEST_F(RendererGLTest, LayerPixelsCoverTheFrameByTheirAlphaAndOnlyChangesAreSent) {
    auto pixel = [](std::vector<uint8_t>& p, int x, int y, std::array<uint8_t, 4> c) {
        std::copy(c.begin(), c.end(), &p[(size_t(y) * kW + size_t(x)) * 4]);
    };
    std::vector<uint8_t> layers(size_t(kW) * kH * 4, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (y < 40)
                pixel(layers, x, y, {0, 255, 0, 255});
            else if (x >= kW / 2)
                pixel(layers, x, y, {255, 0, 0, 255});
            else if (x >= 200)
                pixel(layers, x, y, {100, 0, 0, 128});
        }
    struct Probe {
        int x, y;
        Rgb colour;
    };
    auto check = [&](const std::vector<Probe>& probes, const char* name) {
        const std::vector<uint8_t> shot = Shot();
        for (const Probe& p : probes)
            EXPECT_TRUE(Near(At(shot, p.x, p.y), p.colour, 1))
                    << name << " at " << p.x << "," << p.y << ": " << At(shot, p.x, p.y);
        Keep(shot, name);
    };
    View view;
    Frame(view, 0, 0, kW, kH);
    gRendererGL.Begin2D();
    gRendererGL.DrawLayers(layers.data(), kW, kH, Rect{0, 0, kW, kH});
    gRendererGL.End2D();
    check({{100, 240, {76, 76, 76}}, {250, 240, {138, 38, 38}}, {500, 240, {255, 0, 0}}, {100, 20, {0, 255, 0}}},
          "gl-layers");
    // Blue in the rectangle sent, and in a place outside it that is not.
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < kW; ++x) pixel(layers, x, y, {0, 0, 255, 255});
    Frame(view, 0, 0, kW, kH);
    gRendererGL.Begin2D();
    gRendererGL.DrawLayers(layers.data(), kW, kH, Rect{50, 100, 150, 200});
    gRendererGL.End2D();
    check({{100, 150, {0, 0, 255}}, {20, 150, {76, 76, 76}}, {500, 150, {255, 0, 0}}, {100, 240, {76, 76, 76}}},
          "gl-layers-changed");
}

// The filters of the current texture: magnified without interpolation when
// asked (a colour key) or under GL_NEAREST_MIPMAP_NEAREST, minified by the
// option.
TEST_F(RendererGLTest, TextureFiltersFollowTheKeyAndTheFilterOption) {
    using GetTexParameteriv = void (*)(GLenum, GLenum, GLint*);
    const auto getParameter =
            reinterpret_cast<GetTexParameteriv>(dlsym(gOpenGlLibrary.Module(), "glGetTexParameteriv"));
    ASSERT_NE(getParameter, nullptr);
    struct Row {
        int nearest;
        int32_t filter;
        GLint magnification;
    };
    const Row rows[] = {
            {0, GL_NEAREST, GL_LINEAR},
            {1, GL_NEAREST, GL_NEAREST},
            {0, GL_LINEAR, GL_LINEAR},
            {0, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
            {0, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
            {1, GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST},
    };
    GLuint name = 0;
    gGl.glGenTextures(1, &name);
    gGl.glBindTexture(GL_TEXTURE_2D, name);
    for (const Row& row : rows) {
        gRendererGL.options.filterMethod = row.filter;
        gRendererGL.textures.SetTextureFilters(row.nearest);
        GLint magnification = 0, minification = 0;
        getParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnification);
        getParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
        EXPECT_EQ(magnification, row.magnification) << row.nearest << " " << row.filter;
        EXPECT_EQ(minification, row.filter) << row.nearest << " " << row.filter;
    }
    gGl.glBindTexture(GL_TEXTURE_2D, 0);
    gGl.glDeleteTextures(1, &name);
}

// Without textures every name operation leaves OpenGL alone and the
// release only forgets the names; a slot holding 0 binds nothing under any
// method.
TEST_F(RendererGLTest, NoTextureMethodAndEmptySlotsLeaveTheBindingAlone) {
    using IsTexture = GLboolean (*)(GLuint);
    const auto isTexture = reinterpret_cast<IsTexture>(dlsym(gOpenGlLibrary.Module(), "glIsTexture"));
    ASSERT_NE(isTexture, nullptr);
    auto bound = [] {
        GLint name = 0;
        gGl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return GLuint(name);
    };
    GLuint name = 0;
    gGl.glGenTextures(1, &name);
    gGl.glBindTexture(GL_TEXTURE_2D, name);
    ASSERT_EQ(bound(), name);
    GlTextureStore& store = gRendererGL.textures;

    for (int32_t method : {TM_DISPLAY_LIST, TM_TEXTURE_OBJECT, TM_NONE, TM_CLIENT_COPY}) {
        gRendererGL.options.textureMethod = method;
        store.BindLevelTexture(0);
        store.BindImage(0);
        EXPECT_EQ(bound(), name) << method;
    }

    gRendererGL.options.textureMethod = TM_NONE;
    uint32_t made[2] = {0, 0};
    store.GenTextureNames(2, made);
    EXPECT_EQ(made[0], 0u);
    EXPECT_EQ(made[1], 0u);
    store.BeginTextureDefinition(GL_TEXTURE_2D, name + 1);
    store.EndTextureDefinition(GL_TEXTURE_2D);
    store.BindTextureName(GL_TEXTURE_2D, name + 1);
    store.UnbindTexture(GL_TEXTURE_2D);
    EXPECT_EQ(bound(), name);
    GLint listIndex = -1;
    gGl.glGetIntegerv(GL_LIST_INDEX, &listIndex);
    EXPECT_EQ(listIndex, 0);

    store.names[0] = name;
    store.names[kGlTextureSlots - 1] = name;
    store.nameCount = 1;
    store.atlasName = name;
    store.DeleteLevelTextures();
    EXPECT_EQ(store.names[0], 0u);
    EXPECT_EQ(store.names[kGlTextureSlots - 1], 0u);
    EXPECT_EQ(store.nameCount, 0);
    EXPECT_EQ(store.atlasName, 0u);
    EXPECT_TRUE(isTexture(name));
    EXPECT_EQ(gGl.glGetError(), GLenum(GL_NO_ERROR));
    gGl.glBindTexture(GL_TEXTURE_2D, 0);
    gGl.glDeleteTextures(1, &name);
}

// Marks: one bit per face in the face order, by the accept mask and the
// texture's key and translucency flags; a face met twice is marked once.
TEST_F(RendererGLTest, FacesAreMarkedByTheAcceptMaskOnce) {
    gRenderCamera = nullptr;
    SavedGlobal<int32_t> savedCount{gWorldFaceCount};
    gWorldFaceCount = 3;
    gRendererGL.BeginWorld(0);
    EXPECT_EQ(gRendererGL.AddFace(2, 0, 3), 1);
    EXPECT_EQ(gRendererGL.AddFace(2, 0, 3), 1);
    EXPECT_EQ(gRendererGL.AddFace(0, 0, 2), 0); // opaque: needs bit 0
    EXPECT_EQ(gRendererGL.AddFace(1, 0, 1), 1);
    EXPECT_EQ(gRendererGL.AddFace(3, 0, 3), 0); // beyond the level's faces
    EXPECT_EQ(gRendererGL.AddFace(-1, 0, 3), 0);
    gRendererGL.DrawFaces();
    EXPECT_EQ(std::vector<int32_t>(gRendererGL.drawList, gRendererGL.drawList + gRendererGL.drawCount),
              (std::vector<int32_t>{1, 2}));
}

// A window that is no OpenGL window of the display gives no context, with
// one report line naming the library and the reason; attaching the same
// window again keeps its context.
TEST_F(RendererGLTest, AttachmentRefusalsAndRepeats) {
    os::SdlWindow* window = Window(kW, kH);
    EXPECT_TRUE(gRendererGL.HasContext());
    gRenderViewport.viewWidth = 99;
    EXPECT_TRUE(gRendererGL.AttachWindow(window, os::SdlGlContextCalls()));
    EXPECT_EQ(gRenderViewport.viewWidth, 0);

    TempDir dir;
    ReportRedirect((dir / "report.txt").c_str());
    os::headless::HeadlessWindow headless;
    ASSERT_TRUE(headless.Create(FirstFrameWindowSpec()));
    EXPECT_FALSE(gRendererGL.AttachWindow(&headless, os::SdlGlContextCalls()));
    EXPECT_FALSE(gRendererGL.AttachWindow(nullptr, os::SdlGlContextCalls()));
    static os::SdlWindow* plain = new os::SdlWindow;
    if (!plain->IsOpen()) {
        ASSERT_TRUE(plain->Create(FirstFrameWindowSpec())) << plain->LastError();
    }
    EXPECT_FALSE(gRendererGL.AttachWindow(plain, os::SdlGlContextCalls()));
    ReportRedirect(nullptr);
    const std::string report = dir.Read("report.txt");
    EXPECT_EQ(report,
              "OpenGL renderer (library libGL.so.1) not usable: the window has no display of its own\n"
              "OpenGL renderer (library libGL.so.1) not usable: the window has no display of its own\n"
              "OpenGL renderer (library libGL.so.1) not usable: the window was made without OpenGL\n");
    // The refusals left the context of the OpenGL window alone.
    EXPECT_TRUE(gRendererGL.AttachWindow(window, os::SdlGlContextCalls()));
}

} // namespace

namespace {

class ShotScreen : public Screen {
public:
    ShotScreen() : Screen(nullptr) {}
    int TranslateMenuCommand(uint32_t) override { return 0; }
};

// Message 123 under OpenGL waits for the frame's presentation, which
// reads the game screen's 640 x 480 pixels before the swap for the shot.
TEST_F(RendererGLTest, AShotAsksTheNextPresentationForTheGameScreen) {
    SavedEnv savedConfigDir{"ZOR_CONFIG_DIR"};
    TempDir dir;
    setenv("ZOR_CONFIG_DIR", (dir / "config").c_str(), 1);
    gSettings.SetNames("Tessaron", "ZOR Presentation");
    Attach(1024, 768);
    ShotScreen screen;
    SavedGlobal<Screen*> savedScreen{gCurrentScreen};
    gCurrentScreen = &screen;
    SavedGlobal<OpenGlServices> savedServices{gOpenGl};
    InstallOpenGlServices();
    InstallModelTextureHooks();
    FillOpenGlLoadHooks(&gWorldLoadHooks);
    gRendererChoice.SetOpenGlChosen(true);
    SavedGlobal<int32_t> savedWidth{gGame.width}, savedHeight{gGame.height};
    gGame.width = kW;
    gGame.height = kH;
    const std::string name = dir / "shot%d.bmp";
    std::snprintf(screen.screenshotTemplate, sizeof screen.screenshotTemplate, "%s", name.c_str());
    gSettings.WriteInt("GameConfiguration", "ScreenShot", 1);
    const Message shot{EV_SCREENSHOT, 0, 0};
    View view;
    Frame(view, 0, 100, kW, 200);
    screen.OnEvent(&shot);
    EXPECT_TRUE(dir.Read("shot1.bmp").empty());
    ASSERT_EQ(screen.shotPending, 1u);
    FrameReadback readback;
    readback.width = gGame.GetWidth();
    readback.height = gGame.GetHeight();
    gRendererGL.Present(&readback);
    EXPECT_TRUE(readback.taken);
    EXPECT_EQ(screen.TakeScreenShot(std::move(readback.rgba), readback.width, readback.height), 1);
    gRendererChoice.SetOpenGlChosen(false);
    const std::string bmp = dir.Read("shot1.bmp");
    ASSERT_EQ(bmp.size(), 54u + size_t(kW) * kH * 4);
    int32_t w = 0, h = 0;
    std::memcpy(&w, &bmp[18], 4);
    std::memcpy(&h, &bmp[22], 4);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    // Rows bottom-up in B, G, R, A: row 240 of the screen is in the view.
    const uint8_t* mid = reinterpret_cast<const uint8_t*>(&bmp[54 + (size_t(kH - 1 - 240) * kW + 320) * 4]);
    const uint8_t* top = reinterpret_cast<const uint8_t*>(&bmp[54 + (size_t(kH - 1 - 20) * kW + 320) * 4]);
    EXPECT_EQ(mid[0], 76);
    EXPECT_EQ(top[0], 0);
}

} // namespace
