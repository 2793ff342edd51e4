// The level's 2-D layers under the OpenGL renderer, on SDL's offscreen
// video with Mesa's renderer: the same walk is run with each renderer and
// driven by key events, and the screen shots (F4) of each layer are
// compared where the layers cover the view. A pointer-mode turn keeps the
// still view, and a level the OpenGL renderer cannot be prepared for is
// drawn by the software renderer into its own surface.
#include "OffscreenWalk.h"

#include <filesystem>
#include <map>
#include <vector>

#include "console/Console.h"
#include "core/Settings.h"
#include "gfx2d/GraphicServer.h"
#include "platform/AcceleratorTables.h"
#include "render/CurrentRenderer.h"
#include "platform/RendererChoice.h"
#include "render/Renderer.h"
#include "render_gl/RendererGL.h"
#include "support/Needs.h"
#include "support/SavedGlobal.h"
#include "widgets/Dialog.h"

namespace {

// A screen shot: 8-bit R, G, B rows top-down, with (for OpenGL frames) the
// coverage of the 2-D layers per pixel, and the place of the layer shown.
struct Shot {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> alpha; // empty for software frames
    Rect region{};

    const uint8_t* At(int32_t x, int32_t y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// What the shot writer keeps the next shots as, in the order of their keys.
struct ShotOrder {
    std::string name;
    std::function<Rect(LevelScreen&)> region;
};
LevelScreen* gShotLevel = nullptr;
std::vector<ShotOrder> gShotOrders;
std::map<std::string, Shot>* gShots = nullptr;

// The coverage of the widgets over the view (the freeze frame left out, as
// it stands for the view), per pixel.
std::vector<uint8_t> CoverageAboveTheView(LevelScreen& l, int32_t width, int32_t height) {
    LayerPicture layers;
    layers.Begin(width, height);
    for (int ground = 0; ground < 2; ++ground) {
        Surface target = layers.Ground(ground);
        GraphicServer::SetTarget(&target);
        for (TiledPictureWidget& band : l.borders) band.Draw();
        for (const PtrArray<Widget>* list : {&l.overlays, &l.dialogWidgets, &l.panelWidgets}) {
            if (list == &l.panelWidgets && !l.recorder.panelShown) continue;
            for (uint32_t i = 0; i < list->Count(); ++i)
                if (Widget* w = (*list)[i]) w->Draw();
        }
        l.infoPicture.Draw();
        l.pointerWidget.Draw();
        GraphicServer::SetTarget(nullptr);
    }
    layers.Finish();
    std::vector<uint8_t> alpha(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) alpha[size_t(y) * size_t(width) + size_t(x)] = layers.AlphaAt(x, y);
    return alpha;
}

bool KeepShot(void*, const void* pixels, int32_t pitch, int32_t width, int32_t height, int32_t depth, int32_t) {
    if (gShotOrders.empty()) return true;
    const ShotOrder order = gShotOrders.front();
    gShotOrders.erase(gShotOrders.begin());
    Shot s;
    s.width = width;
    s.height = height;
    s.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = static_cast<const uint8_t*>(pixels) + ptrdiff_t(y) * pitch;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* to = &s.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            if (depth == 32) {
                to[0] = row[x * 4 + 2], to[1] = row[x * 4 + 1], to[2] = row[x * 4];
            } else {
                const uint32_t v = reinterpret_cast<const uint16_t*>(row)[x], r = v >> 11, g = (v >> 5) & 63,
                               b = v & 31;
                to[0] = uint8_t(r << 3 | r >> 2), to[1] = uint8_t(g << 2 | g >> 4), to[2] = uint8_t(b << 3 | b >> 2);
            }
        }
    }
    if (gShotLevel && gRendererChoice.OpenGlChosen()) s.alpha = CoverageAboveTheView(*gShotLevel, width, height);
    if (gShotLevel) s.region = order.region(*gShotLevel);
    if (gShots) (*gShots)[order.name] = std::move(s);
    return true;
}

Rect BoundsOf(const PtrArray<Widget>& widgets) {
    Rect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (uint32_t i = 0; i < widgets.Count(); ++i) {
        const Widget* w = widgets[i];
        if (!w || !w->IsVisible()) continue;
        Point at{};
        Size size{};
        w->GetScreenPos(&at);
        w->GetSize(&size);
        r = Rect{std::min(r.left, at.x), std::min(r.top, at.y), std::max(r.right, at.x + size.width),
                 std::max(r.bottom, at.y + size.height)};
    }
    return r;
}

Rect BoundsOf(const Widget& w) {
    Point at{};
    Size size{};
    w.GetScreenPos(&at);
    w.GetSize(&size);
    return Rect{at.x, at.y, at.x + size.width, at.y + size.height};
}

// The steps of a walk, each taken once its condition holds and a while
// after the one before, in the level's turns and in the dialogs' loops alike
// (a dialog's turn returns only when it closes).
struct Step {
    std::function<bool(LevelScreen&)> ready;
    std::function<void()> action;
};
constexpr uint32_t kStepGapMs = 250;
std::vector<Step>* gSteps = nullptr;
uint32_t gLastStep = 0;

void TakeDueSteps() {
    if (!gSteps || !gShotLevel || gSteps->empty()) return;
    const uint32_t now = os::Clock::TimeGetTime();
    if (now - gLastStep < kStepGapMs || !gSteps->front().ready(*gShotLevel)) return;
    const Step step = gSteps->front();
    gSteps->erase(gSteps->begin());
    gLastStep = now;
    step.action();
}

bool Always(LevelScreen&) { return true; }
bool Walking(LevelScreen& l) { return l.pointerMode == 0; }
// A dialog has started: it takes the keys.
bool InDialog(LevelScreen& l) { return l.pointerMode && gGame.acceleratorId == kAccelDialog; }

void PushText(const char* text) {
    SDL_Event e = os::headless::TextEvent(text);
    SDL_PushEvent(&e);
}

// The tolerance of the OpenGL comparisons for 5-6-5 pictures widened to
// 8 bits.
constexpr int kTolerance = 9;
// Generous: a walk takes a few seconds.
constexpr uint32_t kWalkLimitMs = 60000;

class LayersGl : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        if (IsSkipped()) return;
        std::filesystem::create_directories(temp / "drive_c/Program Files/Tessaron/ZOR Presentation/Screen");
        gMakeLevelConsole = MakeLevelConsole;
        gScreenShotWriter = KeepShot;
        gDialogPollMouse = [] {
            TakeDueSteps();
            gGame.PollMouse();
        };
    }
    void TearDown() override {
        gShots = nullptr;
        gSteps = nullptr;
        gShotLevel = nullptr;
        gShotOrders.clear();
        LevelTest::TearDown();
        // The program named the settings after itself.
        gSettings.SetNames("Company", "Game Name");
    }

    static void ChooseRenderer(bool gl) {
        gSettings.SetNames("Tessaron", "ZOR Presentation");
        gSettings.WriteInt("GameMode", "Renderer", gl ? 1 : 0);
        gSettings.WriteString("Renderer Status\\OpenGL", "dll", "opengl.dll");
        gSettings.WriteInt("GameMode", "Game In Window", 1);
    }

    static Step ShotWhen(std::function<bool(LevelScreen&)> ready, std::string name,
                         std::function<Rect(LevelScreen&)> region) {
        return Step{std::move(ready), [name = std::move(name), region = std::move(region)] {
                        gShotOrders.push_back({name, region});
                        StrokeKey(SDL_SCANCODE_F4);
                    }};
    }
    static Step KeyWhen(std::function<bool(LevelScreen&)> ready, SDL_Scancode key, uint16_t mod = KMOD_NONE) {
        return Step{std::move(ready), [key, mod] { StrokeKey(key, mod); }};
    }

    // The walk that shows each layer in turn, with one renderer; the shots
    // by name. renderedByGl tells which renderer drew the level.
    std::map<std::string, Shot> Walk(bool gl, bool* renderedByGl) {
        std::map<std::string, Shot> shots;
        const auto dialog = [](LevelScreen& l) { return BoundsOf(l.dialogWidgets); };
        const auto port = [](LevelScreen& l) {
            const RenderViewport& v = l.viewport;
            return Rect{v.viewX, v.viewY, v.viewX + v.viewWidth, v.viewY + v.viewHeight};
        };
        std::vector<Step> steps = {
                ShotWhen([](LevelScreen& l) { return l.infoPicture.IsVisible() != 0; }, "info",
                         [](LevelScreen& l) { return BoundsOf(l.infoPicture); }),
                KeyWhen(Always, SDL_SCANCODE_R, KMOD_LALT),
                ShotWhen([](LevelScreen& l) { return l.recorder.panelShown != 0; }, "panel",
                         [](LevelScreen& l) { return BoundsOf(l.panelWidgets); }),
                KeyWhen(Always, SDL_SCANCODE_R, KMOD_LALT),
                ShotWhen([](LevelScreen& l) { return !l.recorder.panelShown; }, "live", port),
                KeyWhen(Always, SDL_SCANCODE_P),
                ShotWhen(InDialog, "pause", dialog),
                Step{InDialog,
                     [] {
                         // The pointer moves: the still view is drawn again.
                         SDL_Event e = os::headless::RelativeMotionEvent(5, 3);
                         SDL_PushEvent(&e);
                     }},
                ShotWhen(InDialog, "pause-still", port),
                KeyWhen(InDialog, SDL_SCANCODE_ESCAPE),
                Step{Walking,
                     [] {
                         // The console's key is a character: a real key gives both.
                         PushKey(SDL_SCANCODE_GRAVE, true);
                         PushText("`");
                         PushKey(SDL_SCANCODE_GRAVE, false);
                     }},
                Step{InDialog, [] { PushText("help"); }},
                KeyWhen(InDialog, SDL_SCANCODE_RETURN),
                ShotWhen(InDialog, "console", dialog),
                KeyWhen(InDialog, SDL_SCANCODE_ESCAPE),
                KeyWhen(Walking, SDL_SCANCODE_F1),
                ShotWhen(
                        [](LevelScreen& l) {
                            // Once the page has slid in: its box centred.
                            return InDialog(l) && BoundsOf(l.dialogWidgets).top == (gGame.GetHeight() - 380) / 2;
                        },
                        "page", dialog),
                KeyWhen(InDialog, SDL_SCANCODE_ESCAPE),
        };
        gShots = &shots;
        gSteps = &steps;
        // The program runs once per walk.
        StartScreenDouble::ResetFirstRun();
        ResetStartupState();
        gGame.quitRequested = 0;
        ChooseRenderer(gl);
        *renderedByGl = false;
        RunScript([&](ScriptedLevel& level) {
            gShotLevel = &level;
            *renderedByGl = gRendererChoice.OpenGlDrawing();
            gLastStep = os::Clock::TimeGetTime();
            const uint32_t start = gLastStep;
            while (!steps.empty() && !level.quitFlag && os::Clock::TimeGetTime() - start < kWalkLimitMs) {
                TakeDueSteps();
                level.RunTurn();
            }
            TurnsFor(level, 300);
            gShotLevel = nullptr;
        });
        gShots = nullptr;
        gSteps = nullptr;
        return shots;
    }

    SavedGlobal<ScreenShotWriter> savedWriter{gScreenShotWriter};
    SavedGlobal<void (*)()> savedPoll{gDialogPollMouse};
};

// Over the region of a layer, the pixels the OpenGL layers cover fully are
// the software frame's; they are most of the region, and the frame there
// is not the view alone.
void ExpectLayerAsInSoftware(const Shot& gl, const Shot& sw, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_EQ(gl.width, sw.width);
    ASSERT_EQ(gl.height, sw.height);
    ASSERT_FALSE(gl.alpha.empty());
    const Rect r{std::max(gl.region.left, 0), std::max(gl.region.top, 0), std::min(gl.region.right, gl.width),
                 std::min(gl.region.bottom, gl.height)};
    ASSERT_LT(r.left, r.right);
    ASSERT_LT(r.top, r.bottom);
    EXPECT_EQ(gl.region, sw.region);
    int64_t covered = 0, differ = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            if (gl.alpha[size_t(y) * size_t(gl.width) + size_t(x)] != 255) continue;
            ++covered;
            const uint8_t *a = gl.At(x, y), *b = sw.At(x, y);
            for (int k = 0; k < 3; ++k)
                if (std::abs(a[k] - b[k]) > kTolerance) {
                    ++differ;
                    break;
                }
        }
    const int64_t area = int64_t(r.right - r.left) * (r.bottom - r.top);
    EXPECT_GT(covered, area / 3) << covered << " of " << area;
    EXPECT_LE(differ, covered / 200 + 2) << differ << " of " << covered;
}

TEST_F(LayersGl, EveryLayerShowsOverTheViewWhereTheSoftwarePathPutsIt) {
    if (!StartOffscreenVideo()) SKIP_MISSING() << "no SDL video: " << SDL_GetError();
    SdlProgramWindow sdl(WalkClock::Real);
    bool byGl = true, bySoftware = true;
    const std::map<std::string, Shot> sw = Walk(false, &bySoftware);
    const std::map<std::string, Shot> gl = Walk(true, &byGl);
    ASSERT_FALSE(bySoftware);
    ASSERT_TRUE(byGl) << "no OpenGL level on the offscreen driver: " << ReportText();
    for (const char* name : {"info", "panel", "pause", "console", "page"}) {
        ASSERT_EQ(sw.count(name), 1u) << name;
        ASSERT_EQ(gl.count(name), 1u) << name;
        ExpectLayerAsInSoftware(gl.at(name), sw.at(name), name);
    }
    // The pointer-mode turns show the view as it stood when the box opened:
    // where no layer covers it, the still frame is the last live one (to
    // the 5-6-5 of the freeze frame).
    ASSERT_EQ(gl.count("live"), 1u);
    ASSERT_EQ(gl.count("pause-still"), 1u);
    const Shot &live = gl.at("live"), &still = gl.at("pause-still");
    int64_t seen = 0, moved = 0;
    for (int32_t y = still.region.top; y < still.region.bottom; ++y)
        for (int32_t x = still.region.left; x < still.region.right; ++x) {
            const size_t i = size_t(y) * size_t(still.width) + size_t(x);
            if (still.alpha[i] != 0 || live.alpha[i] != 0) continue;
            ++seen;
            for (int k = 0; k < 3; ++k)
                if (std::abs(still.At(x, y)[k] - live.At(x, y)[k]) > kTolerance) {
                    ++moved;
                    break;
                }
        }
    EXPECT_GT(seen, int64_t(640) * 480 / 4);
    EXPECT_EQ(moved, 0);
}

// With the context gone before the level opens, the level is drawn by the
// software renderer: the display is made again for it, so frames lock and
// show the view.
TEST_F(LayersGl, ALevelTheOpenGlRendererCannotPrepareIsDrawnInSoftware) {
    if (!StartOffscreenVideo()) SKIP_MISSING() << "no SDL video: " << SDL_GetError();
    SdlProgramWindow sdl(WalkClock::Real);
    ChooseRenderer(true);
    gBeforeLevelStart = [](ScriptedLevel&) { gRendererGL.contextReady = 0; };
    bool ran = false;
    RunScript([&](ScriptedLevel& level) {
        ran = true;
        EXPECT_FALSE(gRendererChoice.OpenGlChosen());
        EXPECT_NE(gCurrentRenderer.Drawing(), &gRendererGL);
        EXPECT_FALSE(gMainWindow->IsOpenGL());
        TurnsFor(level, 300);
        EXPECT_EQ(level.RenderFrame(), 1);
        SurfaceDesc d;
        ASSERT_TRUE(gGame.LockDrawSurface(&d));
        std::map<uint16_t, int> colours;
        for (int32_t y = 0; y < d.height; y += 7)
            for (int32_t x = 0; x < d.width; x += 7)
                ++colours[reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(d.pixels) +
                                                            ptrdiff_t(y) * d.pitch)[x]];
        gGame.UnlockDrawSurface();
        EXPECT_GT(colours.size(), 20u) << "a rendered view has many colours";
    });
    EXPECT_TRUE(ran) << ReportText();
    EXPECT_NE(ReportText().find("drawn by the software renderer"), std::string::npos);
    EXPECT_EQ(gSettings.ReadInt("GameMode", "Renderer", -1), 0);
}

// The layer pictures the level hands to the OpenGL renderer, looked at
// where the system cursor stands before they are drawn.
Rect gCursorSpot{};
int gLayerPictures = 0;
int gPicturesCoveringTheCursor = 0;
void (*gRendererDrawLayers)(const uint8_t*, int32_t, int32_t, const Rect&) = nullptr;

void LookAtLayers(const uint8_t* rgba, int32_t width, int32_t height, const Rect& changed) {
    ++gLayerPictures;
    bool covered = false;
    for (int32_t y = std::max(gCursorSpot.top, 0); y < std::min(gCursorSpot.bottom, height); ++y)
        for (int32_t x = std::max(gCursorSpot.left, 0); x < std::min(gCursorSpot.right, width); ++x)
            covered = covered || rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] != 0;
    if (covered) ++gPicturesCoveringTheCursor;
    gRendererDrawLayers(rgba, width, height, changed);
}

// In a window, the OpenGL level's window is new: its activation finds the
// system cursor over it and posts the cursor's place ahead of the level's
// start. No frame of the level shows a pointer there.
TEST_F(LayersGl, InAWindowTheLevelShowsNoPointerWhereTheCursorStands) {
    if (!StartOffscreenVideo()) SKIP_MISSING() << "no SDL video: " << SDL_GetError();
    SdlProgramWindow sdl(WalkClock::Real);
    ChooseRenderer(true);
    SavedGlobal<OpenGlServices> savedGl{gOpenGl};
    gRendererDrawLayers = gOpenGl.drawLayers;
    ASSERT_NE(gRendererDrawLayers, nullptr);
    gOpenGl.drawLayers = LookAtLayers;
    gLayerPictures = gPicturesCoveringTheCursor = 0;
    constexpr int32_t kCursorX = 300, kCursorY = 200;
    gBeforeLevelStart = [](ScriptedLevel&) {
        SDL_Window* w = gMainWindow->Handle();
        SDL_WarpMouseInWindow(w, kCursorX, kCursorY);
        SDL_PumpEvents();
        SDL_Event e = os::headless::WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, SDL_GetWindowID(w));
        SDL_PushEvent(&e);
    };
    bool ran = false;
    RunScript([&](ScriptedLevel& level) {
        ran = true;
        ASSERT_TRUE(gRendererChoice.OpenGlDrawing()) << ReportText();
        ASSERT_EQ(gGame.windowed, 1u);
        int x = 0, y = 0;
        ASSERT_TRUE(gMainWindow->GetCursorPos(x, y));
        ASSERT_EQ(x, kCursorX);
        ASSERT_EQ(y, kCursorY);
        Size size{};
        level.pointerWidget.GetSize(&size);
        ASSERT_GT(size.width, 2);
        // The arrow's tip and what lies below and right of it.
        gCursorSpot = Rect{kCursorX, kCursorY, kCursorX + size.width / 2, kCursorY + size.height / 2};
        TurnsFor(level, 300);
        EXPECT_FALSE(level.pointerWidget.IsVisible());
    });
    ASSERT_TRUE(ran) << ReportText();
    EXPECT_GT(gLayerPictures, 1);
    EXPECT_EQ(gPicturesCoveringTheCursor, 0) << "of " << gLayerPictures << " frames";
}

} // namespace
