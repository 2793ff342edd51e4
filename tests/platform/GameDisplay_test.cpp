// The display layer of gGame on the headless display: mode lists, the
// presentations and their fallbacks, frames drawn through the dirty
// rectangles, the buffer-wide operations, busy and lost surfaces and the
// frame counters.
#include "support/OpenWindowPlatform.h"

#include <climits>
#include <cstring>
#include <random>

#include "core/Geometry.h"
#include "os/headless/SyntheticEvents.h"
#include "os/sdl/SdlDisplay.h"
#include "os/sdl/SdlEventSource.h"
#include "os/sdl/SdlWindow.h"
#include "platform/RendererChoice.h"
#include "platform/DirtyRectSet.h"
#include "support/GameFrame.h"
#include "support/StartScreenDouble.h"
#include "support/Needs.h"

namespace {

using os::DisplayOp;
using os::DisplayResult;

const os::DesktopInfo kLargeDesktop = {1280, 1024, 16, {0, 0, 1280, 1024}, 60};

class GameDisplay : public OpenWindowPlatform {
protected:
    void SetUp() override {
        OpenWindowPlatform::SetUp();
        gStatus.SetCode(ST_OK);
    }

    // Replaces the fixture's display with one of this configuration.
    os::HeadlessDisplay& Use(const os::HeadlessDisplayConfig& config) {
        custom = std::make_unique<os::HeadlessDisplay>(config);
        os::Backend changed = backend->Contract();
        changed.display = custom.get();
        InstallBackend(changed);
        return *custom;
    }
    os::HeadlessDisplay& Display() { return custom ? *custom : display; }

    // An 800x600 window of either renderer, stored at 400, 300, on a large
    // desktop of the test's own (Display()) for the test to change.
    void OpenAWindowOnALargeDesktop(bool openGl) {
        os::HeadlessDisplayConfig config = ProgramDisplayConfig();
        config.desktop = kLargeDesktop;
        Use(config);
        gSettings.WriteInt("GameMode", "Game In Window", 1);
        gSettings.WriteInt("GameMode", "XPosition", 400);
        gSettings.WriteInt("GameMode", "YPosition", 300);
        ASSERT_EQ(gGame.InitDirectDraw(), 1);
        gRendererChoice.SetOpenGlChosen(openGl);
        if (openGl) {
            gGame.ReleaseDirectDraw();
            gGame.windowed = 1;
        }
        ASSERT_EQ(gGame.SetDisplayModeInWindow(800, 600, 16, 1), 1) << ReportText();
    }

    // Leaves the presentation of either renderer, and the choice of OpenGL.
    void EndPresentation(bool openGl) {
        if (openGl) gGame.RestoreDisplaySettings();
        gRendererChoice.SetOpenGlChosen(false);
        if (gGame.DisplayDevice()) gGame.ReleaseDirectDraw();
    }

    std::unique_ptr<os::HeadlessDisplay> custom;
};

// --- Mode lists and InitDirectDraw -----------------------------------------

struct DesktopCase {
    const char* name;
    os::DesktopInfo desktop;
    std::optional<std::vector<os::VideoMode>> modes;
    std::optional<std::vector<os::DisplaySetting>> settings;
    uint32_t windowModes, fullWindowModes, fullScreenModes;
    int initResult;
    uint32_t status;
    uint32_t windowed;
};

const std::vector<os::VideoMode> kSomeModes = {{640, 480, 16}, {800, 600, 16}, {640, 480, 32}, {700, 500, 16}};

TEST_F(GameDisplay, ModeListsAndInitForConfiguredDesktops) {
    const DesktopCase cases[] = {
            {"wide 16-bit desktop",
             {1920, 1080, 16, {0, 0, 1920, 1040}, 60},
             std::nullopt,
             std::nullopt,
             7,
             7,
             7,
             1,
             ST_OK,
             1},
            // Sizes strictly inside the work area are listed; 1024x768 passes its bottom.
            {"work area 1024x738",
             {1024, 768, 16, {0, 0, 1024, 738}, 60},
             kSomeModes,
             std::nullopt,
             4,
             5,
             2,
             1,
             ST_OK,
             1},
            // A window as large as the work area is refused, so it is not listed.
            {"work area 1280x1024",
             {1280, 1024, 16, {0, 0, 1280, 1024}, 60},
             std::nullopt,
             std::nullopt,
             6,
             7,
             7,
             1,
             ST_OK,
             1},
            // No window list; the full-window list takes the 16-bit settings
            // the display offers whatever the desktop's own depth.
            {"32-bit desktop",
             {1920, 1080, 32, {0, 0, 1920, 1040}, 60},
             kSomeModes,
             std::vector<os::DisplaySetting>{{640, 480, 32, 0, 60}, {800, 600, 16, 0, 60}},
             0,
             1,
             2,
             1,
             ST_OK,
             0},
            {"only 8- and 32-bit modes",
             {1920, 1080, 16, {0, 0, 1920, 1040}, 60},
             std::vector<os::VideoMode>{{640, 480, 8}, {640, 480, 32}, {800, 600, 32}},
             std::nullopt,
             7,
             7,
             0,
             0,
             ST_DD_NO_MODE,
             1},
            {"two refresh rates",
             {1920, 1080, 16, {0, 0, 1920, 1040}, 60},
             kSomeModes,
             std::vector<os::DisplaySetting>{{640, 480, 16, 0, 60}, {640, 480, 16, 0, 75}, {512, 400, 16, 0, 60}},
             7,
             1,
             2,
             1,
             ST_OK,
             1},
    };
    for (const DesktopCase& c : cases) {
        SCOPED_TRACE(c.name);
        gStatus.SetCode(ST_OK);
        gSettings.WriteInt("GameMode", "Game In Window", 1);
        os::HeadlessDisplayConfig config = ProgramDisplayConfig();
        config.desktop = c.desktop;
        config.modes = c.modes;
        config.settings = c.settings;
        Use(config);
        SetGameFrame();
        EXPECT_EQ(gGame.InitDirectDraw(), c.initResult);
        EXPECT_EQ(gStatus.GetCode(), c.status);
        EXPECT_EQ(gGame.windowModeCount, c.windowModes);
        EXPECT_EQ(gGame.fullWindowModeCount, c.fullWindowModes);
        EXPECT_EQ(gFullScreenModes.count, c.fullScreenModes);
        if (c.initResult) {
            EXPECT_EQ(gGame.windowed, c.windowed);
        }
        gGame.ReleaseDirectDraw();
    }
    const std::string report = ReportText();
    EXPECT_TRUE(Contains(report, "DirectDraw mode detection error. No mode detected."));
    EXPECT_TRUE(Contains(report, "Full Window Mode 640x480x16 detected  realbpp 16   freq 60"));
    EXPECT_FALSE(Contains(report, "Full Window Mode 640x480x16 detected  realbpp 16   freq 75"));
    EXPECT_TRUE(Contains(report, "Window Mode 800x600x16 detected"));
}

TEST_F(GameDisplay, ARealDepthOf16ReplacingA15IsReportedAndTheRowKept) {
    os::HeadlessDisplayConfig config = ProgramDisplayConfig();
    config.settings = std::vector<os::DisplaySetting>{{640, 480, 15, 0, 60}, {640, 480, 16, 0, 60}};
    Use(config);
    ASSERT_EQ(gGame.InitDirectDraw(), 1);
    ASSERT_EQ(gGame.fullWindowModeCount, 1u);
    EXPECT_EQ(gGame.fullWindowModes[0].realBitsPerPixel, 15u);
    const std::string report = ReportText();
    EXPECT_NE(report.find("Mode modification\nFull Window Mode 640x480x16 detected  realbpp 15\n"), std::string::npos);
}

TEST_F(GameDisplay, TheFullScreenListStopsAt100Rows) {
    os::HeadlessDisplayConfig config = ProgramDisplayConfig();
    config.modes = std::vector<os::VideoMode>(150, os::VideoMode{640, 480, 16});
    Use(config);
    ASSERT_EQ(gGame.InitDirectDraw(), 1);
    EXPECT_EQ(gFullScreenModes.count, 100u);
}

// --- SetDisplayMode across the settings and switches -----------------------

TEST_F(GameDisplay, SetDisplayModeFollowsTheSettingsAndTheForceSwitches) {
    struct Force {
        const char* name;
        uint32_t Game::*flag;
        const char* line;
    };
    const Force forces[] = {
            {"none", nullptr, nullptr},
            {"F2BM", &Game::forceTwoBuffers, "2Buffer Mode forced."},
            {"F3BM", &Game::forceThreeBuffers, "3Buffer Mode forced."},
            {"FSBM", &Game::forceSoftBuffer, "SoftBuffer Mode forced."},
            {"FNSBM", &Game::forceNoSoftBuffer, "No SoftBuffer Mode forced."},
    };
    for (int variant = 0; variant < 2; ++variant)
        for (int soft = 0; soft < 2; ++soft)
            for (const Force& force : forces) {
                SCOPED_TRACE(testing::Message()
                             << "Variant " << variant << " SoftBuffer " << soft << " " << force.name);
                ReportRedirect((temp / "report.txt").c_str());
                gGame.forceThreeBuffers = gGame.forceTwoBuffers = gGame.forceSoftBuffer = gGame.forceNoSoftBuffer = 0;
                if (force.flag) gGame.*force.flag = 1;
                SetUpPresentation(uint32_t(variant), uint32_t(soft), false);
                uint32_t triple = uint32_t(variant), withSoft = uint32_t(soft);
                if (force.flag == &Game::forceTwoBuffers) triple = 0;
                if (force.flag == &Game::forceThreeBuffers) triple = 1;
                if (force.flag == &Game::forceSoftBuffer) withSoft = 1;
                if (force.flag == &Game::forceNoSoftBuffer) withSoft = 0;
                EXPECT_EQ(gGame.tripleBuffer, triple);
                EXPECT_EQ(gGame.softBufferMode, withSoft);
                EXPECT_EQ(gGame.softBuffer != nullptr, withSoft == 1);
                EXPECT_EQ(gGame.DrawSurface(), withSoft ? gGame.softBuffer : gGame.backBuffer);
                const std::string report = temp.Read("report.txt");
                for (const Force& f : forces)
                    if (f.line) {
                        EXPECT_EQ(Contains(report, f.line), &f == &force) << f.line;
                    }
                EXPECT_TRUE(Contains(report, "Display Mode set correctly."));
                gGame.ReleaseDirectDraw();
                ReportRedirect(nullptr);
            }
}

TEST_F(GameDisplay, ThreeBuffersFallBackToTwoOnlyWhenMemoryRunsOut) {
    gSettings.WriteInt("GameMode", "Game In Window", 0);
    ASSERT_EQ(gGame.InitDirectDraw(), 1);
    display.FailNext(DisplayOp::CreateSurface, 1, DisplayResult::OutOfMemory);
    ASSERT_EQ(gGame.SetDisplayMode(640, 480, 16, 1), 1);
    EXPECT_EQ(gGame.tripleBuffer, 0u);
    EXPECT_NE(gGame.backBuffer, nullptr);
    EXPECT_TRUE(Contains(ReportText(), "DDERR_OUTOFMEMORY"));
    gGame.ReleaseSurfaces();

    display.FailNext(DisplayOp::CreateSurface, 1, DisplayResult::OutOfVideoMemory);
    EXPECT_EQ(gGame.SetDisplayMode(640, 480, 16, 1), 0);
    EXPECT_EQ(gStatus.GetCode(), ST_SURFACES);
    EXPECT_EQ(gGame.primary, nullptr);
    EXPECT_TRUE(Contains(ReportText(), "DDERR_OUTOFVIDEOMEMORY"));
}

TEST_F(GameDisplay, AnUnlistedSizeIsRefusedSilentlyAndARefusedModeIsStatus14) {
    gSettings.WriteInt("GameMode", "Game In Window", 0);
    ASSERT_EQ(gGame.InitDirectDraw(), 1);
    EXPECT_EQ(gGame.SetDisplayMode(1600, 1200, 16, 1), 0); // not on a 1080-high desktop
    EXPECT_EQ(gStatus.GetCode(), ST_OK);
    display.FailNext(DisplayOp::SetDisplayMode, 1, DisplayResult::Failed);
    EXPECT_EQ(gGame.SetDisplayMode(640, 480, 16, 1), 0);
    EXPECT_EQ(gStatus.GetCode(), ST_SET_DISPLAY_MODE);
}

TEST_F(GameDisplay, AMissingMetasetIsStatus32) {
    std::snprintf(gBmpSetPath, sizeof gBmpSetPath, "%s", (temp / "none.bmb").c_str());
    gSettings.WriteInt("GameMode", "Game In Window", 0);
    ASSERT_EQ(gGame.InitDirectDraw(), 1);
    EXPECT_EQ(gGame.SetDisplayMode(640, 480, 16, 1), 0);
    EXPECT_EQ(gStatus.GetCode(), ST_PIXSERVER_OPEN);
    EXPECT_TRUE(Contains(ReportText(), "PixServer initialization error."));
}

TEST_F(GameDisplay, A555DisplayLoadsRecordOne) {
    os::HeadlessDisplayConfig config = ProgramDisplayConfig();
    config.format = os::PixelFormat555();
    Use(config);
    SetUpPresentation(1, 1, false);
    EXPECT_EQ(gGame.realBitsPerPixel, 15);
    const std::string report = ReportText();
    EXPECT_TRUE(Contains(report, "15 bit mode detected"));
    EXPECT_TRUE(Contains(report, "Set 640x15 selected"));
}

TEST_F(GameDisplay, TheStoredWindowPositionIsKeptOnTheWorkArea) {
    os::HeadlessDisplayConfig config = ProgramDisplayConfig();
    config.desktop = {1024, 768, 16, {0, 0, 1024, 738}, 60};
    Use(config);
    gSettings.WriteInt("GameMode", "XPosition", -50);
    gSettings.WriteInt("GameMode", "YPosition", 5000);
    SetUpPresentation(1, 1, true);
    const int32_t frameHeight = gGame.windowRect.bottom - gGame.windowRect.top;
    EXPECT_EQ(gGame.windowRect.left, 0);
    EXPECT_EQ(gGame.windowRect.top, 738 - frameHeight);
    // Saved and restored as the same outer-frame position: no creep.
    gGame.ReleaseSurfaces();
    gSettings.WriteInt("GameMode", "XPosition", 100);
    gSettings.WriteInt("GameMode", "YPosition", 60);
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(gGame.SetDisplayModeInWindow(0, 0, 0, 0), 1);
        EXPECT_EQ(gGame.windowRect.left, 100);
        EXPECT_EQ(gGame.windowRect.top, 60);
        gGame.ReleaseSurfaces();
    }
    // The largest numbers a file can hold land on the work area's edges,
    // each with a line naming it and what was used.
    const int32_t right = 1024 - (gGame.windowRect.right - gGame.windowRect.left), bottom = 738 - frameHeight;
    const struct {
        int32_t x, y, left, top;
    } cases[] = {{INT32_MAX, INT32_MIN, right, 0}, {INT32_MIN, INT32_MAX, 0, bottom}};
    const std::string section = std::string("\" in HKEY_CURRENT_USER\\Software\\") + gSettings.company + "\\" +
                                gSettings.game + "\\GameMode is ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        gSettings.WriteInt("GameMode", "XPosition", c.x);
        gSettings.WriteInt("GameMode", "YPosition", c.y);
        ASSERT_EQ(gGame.SetDisplayModeInWindow(0, 0, 0, 0), 1);
        EXPECT_EQ(gGame.windowRect.left, c.left);
        EXPECT_EQ(gGame.windowRect.top, c.top);
        const std::string report = ReportText();
        EXPECT_TRUE(Contains(report, "Settings: value \"XPosition" + section + std::to_string(c.x) + ", outside 0 to " +
                                             std::to_string(right) + "; " + std::to_string(c.left) + " is used"))
                << report;
        EXPECT_TRUE(Contains(report, "Settings: value \"YPosition" + section + std::to_string(c.y) + ", outside 0 to " +
                                             std::to_string(bottom) + "; " + std::to_string(c.top) + " is used"))
                << report;
        gGame.ReleaseSurfaces();
    }
}

// The stored position is the frame's corner, with a manager's frame or
// none: a window made anew (for the OpenGL renderer and back) stands where
// the last one stood, and each save writes back what was stored.
TEST_F(GameDisplay, AWindowMadeAnewStandsWhereTheLastStoodAndSavesItsStoredPosition) {
    os::HeadlessDisplayConfig config = ProgramDisplayConfig();
    config.desktop = kLargeDesktop;
    Use(config);
    const struct {
        const char* name;
        int border, titleBar;
    } frames[] = {{"a manager's frame", 1, 20}, {"no frame", 0, 0}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        // The last case's window leaves with its position saved.
        if (gGame.DisplayDevice()) gGame.ReleaseDirectDraw();
        gGame.windowed = 0;
        window.border = f.border;
        window.titleBar = f.titleBar;
        ASSERT_TRUE(window.Create(FirstFrameWindowSpec()));
        gSettings.WriteInt("GameMode", "XPosition", 100);
        gSettings.WriteInt("GameMode", "YPosition", 50);
        SetUpPresentation(1, 1, true);
        const auto standsAndKeeps = [&](const char* step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(window.Spec().x, 100 + f.border);
            EXPECT_EQ(window.Spec().y, 50 + f.titleBar);
            EXPECT_EQ(gSettings.ReadInt("GameMode", "XPosition", -1), 100);
            EXPECT_EQ(gSettings.ReadInt("GameMode", "YPosition", -1), 50);
        };
        for (const bool opengl : {true, false}) {
            gGame.ReleaseSurfaces();
            standsAndKeeps("saved");
            ASSERT_EQ(RecreateMainWindow(opengl), 1);
            standsAndKeeps("made anew");
            ASSERT_EQ(gGame.SetDisplayModeInWindow(640, 480, 16, 1), 1) << ReportText();
            standsAndKeeps("placed");
            gGame.OnDisplayChange();
            standsAndKeeps("after a display change");
        }
        gGame.ReleaseSurfaces();
        standsAndKeeps("at the end");
    }
}

// A window another client destroyed keeps the place it was last seen
// standing at, through a move notice after it went and the release that
// stores the place: not what the system still holds of it, the client
// area's corner with no frame around it (a frame's height further down at
// each such end).
TEST_F(GameDisplay, AGoneWindowKeepsThePlaceItWasLastSeenStandingAt) {
    os::HeadlessDisplayConfig config = ProgramDisplayConfig();
    config.desktop = kLargeDesktop;
    Use(config);
    window.border = 1;
    window.titleBar = 20;
    ASSERT_TRUE(window.Create(FirstFrameWindowSpec()));
    gSettings.WriteInt("GameMode", "XPosition", 100);
    gSettings.WriteInt("GameMode", "YPosition", 50);
    SetUpPresentation(1, 1, true);
    ASSERT_EQ(gGame.windowRect.left, 100);
    ASSERT_EQ(gGame.windowRect.top, 50);
    window.gone = true;
    uint32_t idle = 0;
    source.Push(os::headless::WindowEvent(SDL_WINDOWEVENT_MOVED, 101, 70));
    PumpMessages(&idle);
    EXPECT_EQ(gGame.windowRect.left, 100);
    EXPECT_EQ(gGame.windowRect.top, 50);
    gGame.ReleaseSurfaces();
    EXPECT_EQ(gSettings.ReadInt("GameMode", "XPosition", -1), 100);
    EXPECT_EQ(gSettings.ReadInt("GameMode", "YPosition", -1), 50);
}

// A change of the displays while windowed: a desktop the window still
// fits keeps it (its position stored), one it no longer fits sends it to an
// icon, and the next activation takes it to full screen, which a change the
// window still does not fit leaves as it is.
TEST_F(GameDisplay, ADisplayChangeKeepsAFittingWindowAndMinimisesOneThatNoLongerFits) {
    os::HeadlessDisplayConfig config = ProgramDisplayConfig();
    config.desktop = {1024, 768, 16, {0, 0, 1024, 738}, 60};
    Use(config);
    SetUpPresentation(1, 1, true);
    uint32_t idle = 0;
    const auto changed = [] {
        SDL_Event e{};
        e.type = SDL_DISPLAYEVENT;
        e.display.event = SDL_DISPLAYEVENT_CONNECTED;
        return e;
    };
    const auto lines = [this] {
        const std::string report = ReportText();
        size_t n = 0;
        for (size_t at = report.find("Display bit deep changed."); at != std::string::npos;
             at = report.find("Display bit deep changed.", at + 1))
            ++n;
        return n;
    };

    gSettings.WriteInt("GameMode", "XPosition", -1);
    source.Push(changed());
    PumpMessages(&idle);
    EXPECT_EQ(lines(), 1u) << ReportText();
    EXPECT_EQ(gGame.windowed, 1u);
    EXPECT_EQ(gGame.minimisedForDepth, 0u);
    EXPECT_EQ(window.minimizeCount, 0);
    EXPECT_EQ(gSettings.ReadInt("GameMode", "XPosition", -1), gGame.windowRect.left);

    Display().SetDesktop({640, 480, 16, {0, 0, 640, 450}, 60});
    source.Push(os::headless::WindowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED, 1));
    PumpMessages(&idle);
    EXPECT_EQ(window.minimizeCount, 1);
    EXPECT_EQ(gGame.minimisedForDepth, 1u);
    EXPECT_EQ(lines(), 1u);

    source.Push(os::headless::WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    PumpMessages(&idle);
    EXPECT_EQ(gGame.minimisedForDepth, 0u);
    EXPECT_EQ(gGame.windowed, 0u) << ReportText();

    source.Push(changed());
    PumpMessages(&idle);
    EXPECT_EQ(window.minimizeCount, 1);
    EXPECT_EQ(lines(), 1u);
}

size_t Count(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

// For a test of either renderer's presentation: the OpenGL renderer's
// window attaches with no context, and the services and the renderer
// choice are put back at the end.
struct EitherRenderer {
    SavedGlobal<OpenGlServices> savedGl{gOpenGl};
    SavedGlobal<RendererChoice> savedRenderer{gRendererChoice};
    EitherRenderer() {
        gOpenGl.attachWindow = [](os::Window*, const os::GlContextCalls&) { return true; };
    }
};

// Either renderer's window as the desktop changes under it: a display
// event with the window still fitting keeps it (the OpenGL level has
// released the display), a new desktop the pump finds with no event at all
// is a display change as well (a smaller screen: kept on its work area), and
// a desktop the window no longer fits sends it to an icon, once, with a
// line, and the next activation to full screen.
TEST_F(GameDisplay, EitherRenderersWindowFollowsTheDesktopAsItChanges) {
    const EitherRenderer eitherRenderer;
    const auto displayEvent = [] {
        SDL_Event e{};
        e.type = SDL_DISPLAYEVENT;
        e.display.event = SDL_DISPLAYEVENT_CONNECTED;
        return e;
    };
    const std::string kept = "Display bit deep changed.";
    const std::string minimised =
            "A 800x600 window is not possible on the desktop now (work area 640x450, 16 bits "
            "per pixel): it is minimised and goes full screen when activated.";
    for (const bool openGl : {false, true}) {
        SCOPED_TRACE(openGl ? "OpenGL" : "software");
        window.minimizeCount = 0;
        gGame.minimisedForDepth = 0;
        ASSERT_NO_FATAL_FAILURE(OpenAWindowOnALargeDesktop(openGl));
        os::HeadlessDisplay& desktop = Display();
        const size_t before = Count(ReportText(), kept), minimisedBefore = Count(ReportText(), minimised);
        uint32_t idle = 0;

        source.Push(displayEvent());
        PumpMessages(&idle);
        EXPECT_EQ(Count(ReportText(), kept), before + 1);
        EXPECT_EQ(gGame.windowed, 1u);
        EXPECT_EQ(window.minimizeCount, 0);

        desktop.SetDesktop({1024, 768, 16, {0, 0, 1024, 738}, 60});
        os::Clock::Advance(1000);
        PumpMessages(&idle);
        EXPECT_EQ(Count(ReportText(), kept), before + 2);
        EXPECT_EQ(gGame.windowed, 1u);
        EXPECT_EQ(window.minimizeCount, 0);
        EXPECT_LE(gGame.windowRect.right, 1024);
        EXPECT_LE(gGame.windowRect.bottom, 738);
        // Looked at again, the same desktop is no change.
        os::Clock::Advance(1000);
        PumpMessages(&idle);
        EXPECT_EQ(Count(ReportText(), kept), before + 2);

        desktop.SetDesktop({640, 480, 16, {0, 0, 640, 450}, 60});
        os::Clock::Advance(1000);
        source.Push(displayEvent());
        PumpMessages(&idle);
        os::Clock::Advance(1000);
        PumpMessages(&idle);
        EXPECT_EQ(window.minimizeCount, 1);
        EXPECT_EQ(gGame.minimisedForDepth, 1u);
        EXPECT_EQ(Count(ReportText(), minimised), minimisedBefore + 1) << ReportText();
        EXPECT_EQ(Count(ReportText(), kept), before + 2);

        source.Push(os::headless::WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        PumpMessages(&idle);
        EXPECT_EQ(gGame.minimisedForDepth, 0u);
        EXPECT_EQ(gGame.windowed, 0u) << ReportText();
        EndPresentation(openGl);
    }
}

// What the display layer tells the live screen.
class DisplayEventScreen : public Screen {
public:
    DisplayEventScreen() : Screen(nullptr) {}
    int TranslateMenuCommand(uint32_t) override { return 0; }
    void OnDisplayEvent(int kind) override { events.push_back(kind); }
    std::vector<int> events;
};

// Full screen of either renderer follows the screen as it shrinks and grows,
// with no window manager to do it: each change covers the new screen again
// and has the whole frame drawn anew, and the stored choice stays.
TEST_F(GameDisplay, FullScreenFollowsTheScreenAsItShrinksAndGrows) {
    const EitherRenderer eitherRenderer;
    const os::DesktopInfo screens[] = {
            {800, 600, 16, {0, 0, 800, 600}, 60},
            {640, 480, 16, {0, 0, 640, 480}, 60},
            {1280, 1024, 16, {0, 0, 1280, 1024}, 60},
    };
    for (const bool openGl : {false, true}) {
        SCOPED_TRACE(openGl ? "OpenGL" : "software");
        os::HeadlessDisplayConfig config = ProgramDisplayConfig();
        config.desktop = kLargeDesktop;
        os::HeadlessDisplay& desktop = Use(config);
        gSettings.WriteInt("GameMode", "Game In Window", 0);
        ASSERT_EQ(gGame.InitDirectDraw(), 1);
        ASSERT_EQ(gGame.windowed, 0u);
        gRendererChoice.SetOpenGlChosen(openGl);
        if (openGl)
            ASSERT_EQ(gGame.SetDisplayModeInFullWindow(640, 480, 16, 1), 1) << ReportText();
        else
            ASSERT_EQ(gGame.SetDisplayMode(640, 480, 16, 1), 1) << ReportText();
        DisplayEventScreen screen;
        uint32_t idle = 0;
        for (const os::DesktopInfo& d : screens) {
            SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
            const int covers = window.coverRequests;
            screen.events.clear();
            desktop.SetDesktop(d);
            os::Clock::Advance(1000);
            PumpMessages(&idle);
            EXPECT_EQ(window.coverRequests, covers + 1);
            EXPECT_TRUE(window.IsFullscreenDesktop());
            EXPECT_EQ(gGame.windowed, 0u);
            EXPECT_EQ(gGame.workArea.right, d.workArea.right);
            EXPECT_EQ(gGame.workArea.bottom, d.workArea.bottom);
            EXPECT_NE(std::find(screen.events.begin(), screen.events.end(), int(DISPLAY_REFRESH)), screen.events.end());
            EXPECT_EQ(gSettings.ReadInt("GameMode", "Game In Window", -1), 0);
        }
        EndPresentation(openGl);
    }
}

// A window that a shrunk screen pushed out, as an icon (and, activated, the
// full screen over the small screen), or at once as that full screen where
// no minimise is granted (no window manager): the picture is never cut off,
// "Game In Window" stays the person's 1, and the window comes back where it
// was once the screen grows back, its stored place kept, though the manager
// brings the icon back at a place of its own. The person's own switch to
// full screen afterwards is stored again.
TEST_F(GameDisplay, AWindowTheScreenPushedOutComesBackWhenTheScreenGrowsBack) {
    const EitherRenderer eitherRenderer;
    struct Case {
        const char* name;
        bool refuseMinimize;
        bool activateOnTheSmallScreen;
    };
    const Case cases[] = {
            {"an icon while the screen grows back", false, false},
            {"an icon activated on the small screen", false, true},
            {"no minimise granted", true, false},
    };
    const std::string refused =
            "A 800x600 window is not possible on the desktop now (work area 640x480, 16 bits per "
            "pixel): no minimise is granted, so it goes full screen over the desktop.";
    const std::string back =
            "A 800x600 window fits the desktop again (work area 1280x1024): it comes back as a window.";
    for (const bool openGl : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(openGl ? "OpenGL, " : "software, ") + c.name);
            window.minimizeCount = window.restoreCount = 0;
            window.refuseMinimize = c.refuseMinimize;
            ASSERT_NO_FATAL_FAILURE(OpenAWindowOnALargeDesktop(openGl));
            os::HeadlessDisplay& desktop = Display();
            const os::WindowRect placed = gGame.windowRect;
            const size_t refusedBefore = Count(ReportText(), refused), backBefore = Count(ReportText(), back);
            uint32_t idle = 0;

            desktop.SetDesktop({640, 480, 16, {0, 0, 640, 480}, 60});
            os::Clock::Advance(1000);
            PumpMessages(&idle);
            EXPECT_EQ(window.minimizeCount, 1);
            if (c.refuseMinimize) {
                EXPECT_EQ(gGame.minimisedForDepth, 0u);
                EXPECT_EQ(gGame.windowed, 0u);
                EXPECT_TRUE(window.IsFullscreenDesktop());
                EXPECT_EQ(Count(ReportText(), refused), refusedBefore + 1) << ReportText();
            } else {
                EXPECT_EQ(gGame.minimisedForDepth, 1u);
                EXPECT_EQ(gGame.windowed, 1u);
                window.SetPosition(454, 544);
            }
            if (c.activateOnTheSmallScreen) {
                source.Push(os::headless::WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
                PumpMessages(&idle);
                EXPECT_EQ(gGame.minimisedForDepth, 0u);
                EXPECT_EQ(gGame.windowed, 0u);
            }
            EXPECT_EQ(gSettings.ReadInt("GameMode", "Game In Window", -1), 1);

            desktop.SetDesktop(kLargeDesktop);
            os::Clock::Advance(1000);
            PumpMessages(&idle);
            EXPECT_EQ(gGame.windowed, 1u) << ReportText();
            EXPECT_EQ(gGame.minimisedForDepth, 0u);
            EXPECT_FALSE(window.IsFullscreenDesktop());
            EXPECT_EQ(window.restoreCount, c.refuseMinimize || c.activateOnTheSmallScreen ? 0 : 1);
            EXPECT_EQ(gGame.windowRect.left, placed.left);
            EXPECT_EQ(gGame.windowRect.top, placed.top);
            gGame.StoreWindowPlace();
            EXPECT_EQ(gSettings.ReadInt("GameMode", "XPosition", -1), 400);
            EXPECT_EQ(gSettings.ReadInt("GameMode", "YPosition", -1), 300);
            EXPECT_EQ(gGame.width, 800);
            EXPECT_EQ(Count(ReportText(), back), backBefore + 1) << ReportText();
            EXPECT_EQ(gSettings.ReadInt("GameMode", "Game In Window", -1), 1);
            // Back as a window, its activation keeps it one.
            source.Push(os::headless::WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
            PumpMessages(&idle);
            EXPECT_EQ(gGame.windowed, 1u);

            EXPECT_EQ(gGame.ToggleWindowMode(), 1);
            EXPECT_EQ(gGame.windowed, 0u);
            EXPECT_EQ(gSettings.ReadInt("GameMode", "Game In Window", -1), 0);
            EndPresentation(openGl);
            window.refuseMinimize = false;
            gGame.minimisedForDepth = gGame.fullScreenForDesktop = 0;
        }
}

// A window the person moved since its place was last stored, then pushed
// out by a shrinking screen: it comes back where it stood as it went to
// the icon, not where it stood before the move, nor at the icon's place.
TEST_F(GameDisplay, AWindowMovedBeforeTheScreenPushedItOutComesBackWhereItWasMovedTo) {
    const EitherRenderer eitherRenderer;
    for (const bool openGl : {false, true}) {
        SCOPED_TRACE(openGl ? "OpenGL" : "software");
        ASSERT_NO_FATAL_FAILURE(OpenAWindowOnALargeDesktop(openGl));
        os::HeadlessDisplay& desktop = Display();
        uint32_t idle = 0;
        window.SetPosition(200, 150);

        desktop.SetDesktop({640, 480, 16, {0, 0, 640, 480}, 60});
        os::Clock::Advance(1000);
        PumpMessages(&idle);
        ASSERT_EQ(gGame.minimisedForDepth, 1u) << ReportText();
        window.SetPosition(454, 544);
        desktop.SetDesktop(kLargeDesktop);
        os::Clock::Advance(1000);
        PumpMessages(&idle);

        EXPECT_EQ(gGame.minimisedForDepth, 0u) << ReportText();
        EXPECT_EQ(window.ClientRect().left, 200);
        EXPECT_EQ(window.ClientRect().top, 150);
        EXPECT_EQ(gSettings.ReadInt("GameMode", "XPosition", -1), 200 - window.border);
        EXPECT_EQ(gSettings.ReadInt("GameMode", "YPosition", -1), 150 - window.titleBar);
        EndPresentation(openGl);
        gGame.minimisedForDepth = gGame.fullScreenForDesktop = 0;
    }
}

// One rule for what fits a window, whichever renderer: a frame as large as
// the work area gets no window from full screen or full window (the toggle
// is refused and the full presentation stays), one size below it does.
TEST_F(GameDisplay, AWindowAsLargeAsTheWorkAreaIsRefusedByEitherRenderer) {
    const EitherRenderer eitherRenderer;
    struct Case {
        bool openGl;
        int32_t width, height;
        uint32_t windowed;
    };
    const Case cases[] = {
            {false, 1280, 1024, 0},
            {true, 1280, 1024, 0},
            {false, 1152, 864, 1},
            {true, 1152, 864, 1},
    };
    os::HeadlessDisplayConfig config = ProgramDisplayConfig();
    config.desktop = kLargeDesktop;
    Use(config);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.openGl ? "OpenGL " : "software ") + std::to_string(c.width));
        gSettings.WriteInt("GameMode", "Game In Window", 0);
        ASSERT_EQ(gGame.InitDirectDraw(), 1);
        gRendererChoice.SetOpenGlChosen(c.openGl);
        if (c.openGl)
            ASSERT_EQ(gGame.SetDisplayModeInFullWindow(c.width, c.height, 16, 1), 1) << ReportText();
        else
            ASSERT_EQ(gGame.SetDisplayMode(c.width, c.height, 16, 1), 1) << ReportText();
        gMessageQueue.Clear();
        EXPECT_EQ(gGame.ToggleWindowMode(), int(c.windowed));
        EXPECT_EQ(gGame.windowed, c.windowed);
        Message m;
        const bool posted = gMessageQueue.Get(&m);
        if (!c.windowed) {
            ASSERT_TRUE(posted);
            EXPECT_EQ(m.type, EV_WINDOW_MODE_FAILED);
            // Nor is such a window made when it is asked for directly.
            EXPECT_EQ(gGame.SetDisplayModeInWindow(c.width, c.height, 16, 0), 0);
        }
        if (c.openGl && !c.windowed) gGame.RestoreDisplaySettings();
        gRendererChoice.SetOpenGlChosen(false);
        gGame.windowed = 0;
        if (gGame.DisplayDevice()) gGame.ReleaseDirectDraw();
    }
}

// Full screen and full window place the window by the window mode's rule
// before they cover the desktop, so a window whose full screen is not
// granted sits where a window of either renderer would.
TEST_F(GameDisplay, EveryPresentationPlacesTheWindowByTheStoredPosition) {
    struct Case {
        const char* name;
        bool window;
        int (Game::*set)(int32_t, int32_t, int32_t, int);
    };
    const Case cases[] = {
            {"window", true, &Game::SetDisplayModeInWindow},
            {"full screen", false, &Game::SetDisplayMode},
            {"full window", false, &Game::SetDisplayModeInFullWindow},
    };
    os::HeadlessDisplayConfig config = ProgramDisplayConfig();
    config.desktop = {1024, 768, 16, {0, 0, 1024, 738}, 60};
    Use(config);
    // The headless window's frame: 4 pixels of border, a 24-pixel title bar.
    const int32_t frameHeight = 480 + 24 + 4;
    struct Stored {
        int32_t x, y, clientX, clientY;
    };
    const Stored positions[] = {
            {-50, 5000, 4, 738 - frameHeight + 24}, {100, 60, 104, 84}, {INT32_MAX, INT32_MIN, 1024 - 648 + 4, 24}};
    for (const Case& c : cases)
        for (const Stored& p : positions) {
            ASSERT_TRUE(window.Create(FirstFrameWindowSpec())); // centred, as made at start-up
            gSettings.WriteInt("GameMode", "Game In Window", c.window ? 1 : 0);
            gSettings.WriteInt("GameMode", "XPosition", p.x);
            gSettings.WriteInt("GameMode", "YPosition", p.y);
            ASSERT_EQ(gGame.InitDirectDraw(), 1);
            ASSERT_EQ((gGame.*c.set)(640, 480, 16, 1), 1) << c.name << ReportText();
            EXPECT_EQ(window.Spec().x, p.clientX) << c.name << " from " << p.x << ", " << p.y;
            EXPECT_EQ(window.Spec().y, p.clientY) << c.name << " from " << p.x << ", " << p.y;
            // Leaving a window writes its position back: put the case's values back.
            gGame.windowed = 0;
            gGame.ReleaseDirectDraw();
        }
}

TEST_F(GameDisplay, ARefusedWindowModeLeavesAWorkingFullScreen) {
    SetUpPresentation(1, 1, false);
    display.SetDesktop({1920, 1080, 32, {0, 0, 1920, 1040}, 60});
    gMessageQueue.Clear();
    EXPECT_EQ(gGame.ToggleWindowMode(), 0);
    Message m;
    ASSERT_TRUE(gMessageQueue.Get(&m));
    EXPECT_EQ(m.type, EV_WINDOW_MODE_FAILED);
    EXPECT_EQ(gGame.windowed, 0u);
    EXPECT_NE(gGame.primary, nullptr);
    const uint32_t before = display.PresentedCount();
    EXPECT_EQ(gGame.Present(), 1);
    EXPECT_EQ(display.PresentedCount(), before + 1);
}

// --- Presentation ------------------------------------------------------------

struct Variant {
    const char* name;
    uint32_t triple, soft;
    bool window;
};
const Variant kVariants[] = {
        {"three buffers, soft buffer", 1, 1, false},
        {"three buffers", 1, 0, false},
        {"two buffers, soft buffer", 0, 1, false},
        {"two buffers", 0, 0, false},
        {"window", 1, 1, true},
};

// The frame as it should be: each redraw paints the model's pixels over
// the redraw list, the way the screens repaint their widgets.
void DrawFrame(const std::vector<uint16_t>& model, int32_t w) {
    SurfaceDesc desc;
    ASSERT_EQ(gGame.LockDrawSurface(&desc), 1);
    gDirtyRects.BuildLists();
    DirtyRectList& redraw = gDirtyRects.RedrawList();
    for (uint32_t i = 0; i < redraw.Count(); ++i) {
        Rect r{};
        redraw.GetRect(&r, i);
        for (int32_t y = r.top; y < r.bottom; ++y)
            std::memcpy(reinterpret_cast<uint8_t*>(desc.pixels) + ptrdiff_t(y) * desc.pitch + r.left * 2,
                        &model[size_t(y) * size_t(w) + size_t(r.left)], size_t(r.right - r.left) * 2);
    }
    gDirtyRects.NextBuffer();
    gGame.UnlockDrawSurface();
}

void Invalidate(int32_t l, int32_t t, int32_t r, int32_t b) {
    const Rect rect{l + WIDGET_COORD_BIAS, t + WIDGET_COORD_BIAS, r + WIDGET_COORD_BIAS, b + WIDGET_COORD_BIAS};
    gDirtyRects.Current().Add(&rect);
}

TEST_F(GameDisplay, EveryPresentedFrameEqualsTheFrameDrawnFromScratch) {
    constexpr int32_t w = 640, h = 480;
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        SetUpPresentation(v.triple, v.soft, v.window);
        std::mt19937 random(7);
        std::vector<uint16_t> model(size_t(w) * h);
        for (uint16_t& p : model) p = uint16_t(random());
        gDirtyRects.MarkAll();
        DrawFrame(model, w);
        gGame.Present();
        gGame.PresentAndSync();
        gDirtyRects.Reset();
        ASSERT_EQ(Display().Frames().back().pixels, model);
        for (int frame = 0; frame < 50; ++frame) {
            const int changes = int(random() % 4);
            for (int c = 0; c < changes; ++c) {
                // Some reach past the frame, as widgets' rectangles may.
                const int32_t l = int32_t(random() % 700) - 30, t = int32_t(random() % 520) - 20;
                const int32_t r = l + 1 + int32_t(random() % 120), b = t + 1 + int32_t(random() % 90);
                const uint16_t colour = uint16_t(random());
                for (int32_t y = std::max(t, 0); y < std::min(b, h); ++y)
                    for (int32_t x = std::max(l, 0); x < std::min(r, w); ++x) model[size_t(y) * w + size_t(x)] = colour;
                Invalidate(l, t, r, b);
            }
            DrawFrame(model, w);
            const uint32_t before = Display().PresentedCount();
            ASSERT_EQ(gGame.Present(), 1);
            ASSERT_EQ(Display().PresentedCount(), before + 1);
            const os::CapturedFrame& shown = Display().Frames().back();
            ASSERT_EQ(shown.width, w);
            ASSERT_TRUE(shown.pixels == model) << "frame " << frame;
        }
        gGame.ReleaseDirectDraw();
    }
}

TEST_F(GameDisplay, ClearAllBuffersLeavesEveryBufferBlack) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        SetUpPresentation(v.triple, v.soft, v.window);
        // Every buffer gets a picture of its own first.
        for (int i = 0; i < 3; ++i) {
            SurfaceDesc desc;
            ASSERT_EQ(gGame.LockDrawSurface(&desc), 1);
            for (int32_t y = 0; y < desc.height; ++y)
                for (int32_t x = 0; x < desc.width; ++x)
                    desc.pixels[size_t(y) * size_t(desc.pitch / 2) + size_t(x)] = uint16_t(0x1234 + i);
            gDirtyRects.MarkAll();
            gGame.UnlockDrawSurface();
            gGame.Present();
        }
        ASSERT_EQ(gGame.ClearAllBuffers(), 1);
        const std::vector<uint16_t> black(size_t(640) * 480, 0);
        for (int i = 0; i < 3; ++i) {
            gGame.Present();
            EXPECT_TRUE(Display().Frames().back().pixels == black) << "present " << i;
        }
        gGame.ReleaseDirectDraw();
    }
    EXPECT_EQ(gGame.ClearAllBuffers(), 0); // without a display
}

TEST_F(GameDisplay, PresentAndSyncLeavesEveryBufferEqual) {
    for (uint32_t triple : {0u, 1u}) {
        SCOPED_TRACE(triple);
        SetUpPresentation(triple, 0, false);
        for (int i = 0; i < 3; ++i) {
            SurfaceDesc desc;
            ASSERT_EQ(gGame.LockDrawSurface(&desc), 1);
            for (int32_t y = 0; y < desc.height; ++y)
                for (int32_t x = 0; x < desc.width; ++x)
                    desc.pixels[size_t(y) * size_t(desc.pitch / 2) + size_t(x)] = uint16_t(x * 7 + y * 3 + i * 999);
            gGame.UnlockDrawSurface();
            gGame.Present();
        }
        const std::vector<uint16_t> onScreen = Display().Frames().back().pixels;
        ASSERT_EQ(gGame.PresentAndSync(), 1);
        for (int i = 0; i < 3; ++i) {
            gGame.Present();
            EXPECT_TRUE(Display().Frames().back().pixels == onScreen) << "present " << i;
        }
        gGame.ReleaseDirectDraw();
    }
    SetUpPresentation(1, 1, true);
    const uint32_t before = Display().PresentedCount();
    EXPECT_EQ(gGame.PresentAndSync(), 1);
    EXPECT_EQ(Display().PresentedCount(), before); // one buffer, nothing to do
}

TEST_F(GameDisplay, BusyAndLostSurfacesEndInARestoreAndAFrame) {
    SetUpPresentation(1, 1, false);
    SurfaceDesc desc;
    display.FailNext(DisplayOp::Lock, 3, DisplayResult::WasStillDrawing);
    ASSERT_EQ(gGame.LockDrawSurface(&desc), 1);
    gGame.UnlockDrawSurface();

    display.FailNext(DisplayOp::Lock, 1, DisplayResult::SurfaceLost);
    ASSERT_EQ(gGame.LockDrawSurface(&desc), 1);
    gGame.UnlockDrawSurface();

    for (DisplayResult r : {DisplayResult::WasStillDrawing, DisplayResult::SurfaceLost}) {
        const uint32_t before = display.PresentedCount();
        display.FailNext(DisplayOp::Flip, 2, r);
        EXPECT_EQ(gGame.Present(), 1);
        EXPECT_EQ(display.PresentedCount(), before + 1);
    }
    // A surface that stays busy is given up after a bounded number of tries.
    display.FailNext(DisplayOp::Lock, 100000, DisplayResult::WasStillDrawing);
    EXPECT_EQ(gGame.LockDrawSurface(&desc), 0);
    display.FailNext(DisplayOp::Lock, 0, DisplayResult::Ok);
    // A restore that fails gives up at once; the flip is still counted.
    display.FailNext(DisplayOp::Restore, 1000, DisplayResult::Failed);
    display.FailNext(DisplayOp::Flip, 1, DisplayResult::SurfaceLost);
    const uint32_t frames = gGame.frameCount;
    EXPECT_EQ(gGame.Present(), 0);
    EXPECT_EQ(gGame.frameCount, frames + 1);
    display.FailNext(DisplayOp::Restore, 0, DisplayResult::Ok);
    gGame.ReleaseDirectDraw();

    SetUpPresentation(1, 1, true);
    display.FailNext(DisplayOp::Blt, 1, DisplayResult::SurfaceLost);
    const uint32_t before = display.PresentedCount();
    EXPECT_EQ(gGame.Present(), 1);
    EXPECT_EQ(display.PresentedCount(), before + 1);
    // A busy window blit is neither retried nor counted.
    display.FailNext(DisplayOp::Blt, 1, DisplayResult::WasStillDrawing);
    const uint32_t counted = gGame.frameCount;
    EXPECT_EQ(gGame.Present(), 0);
    EXPECT_EQ(gGame.frameCount, counted);
}

TEST_F(GameDisplay, FrameCountersOnAFakeClock) {
    SetUpPresentation(1, 1, false);
    gGame.fps = gGame.fpm = 0;
    gGame.lastFpsTime = os::Clock::TimeGetTime();
    gGame.framesAtLastFps = gGame.frameCount;
    gGame.lastFpmTime = os::Clock::TimeGetTime();
    gGame.framesAtLastFpm = gGame.fpmFrameCount;
    for (int i = 0; i < 9; ++i) gGame.Present();
    os::Clock::Advance(999);
    gGame.Present();
    EXPECT_EQ(gGame.fps, 0u);
    os::Clock::Advance(2);
    gGame.Present(); // 11 frames in 1001 ms
    EXPECT_EQ(gGame.fps, 10u);
    EXPECT_EQ(gGame.fpm, 0u);
    os::Clock::Advance(60000);
    gGame.Present();
    EXPECT_EQ(gGame.fpm, 12u);
}

TEST_F(GameDisplay, TheOverlayTextStaysInItsRectangle) {
    os::HeadlessDisplayConfig config = ProgramDisplayConfig();
    config.desktop = {1920, 1280, 16, {0, 0, 1920, 1240}, 60};
    Use(config);
    gSettings.WriteInt("GameMode", "Game In Window", 0);
    ASSERT_EQ(gGame.InitDirectDraw(), 1);
    ASSERT_EQ(gGame.SetDisplayMode(1600, 1200, 16, 1), 1);
    gGame.frameCount = 99999;
    gGame.fpsOverlayOn = 1;
    SurfaceDesc desc;
    ASSERT_EQ(gGame.LockDrawSurface(&desc), 1);
    for (int32_t y = 0; y < desc.height; ++y)
        std::memset(reinterpret_cast<uint8_t*>(desc.pixels) + ptrdiff_t(y) * desc.pitch, 0, size_t(desc.width) * 2);
    gDirtyRects.MarkAll();
    gGame.UnlockDrawSurface();
    gGame.DrawFpsOverlay();
    gGame.Present();
    const os::CapturedFrame& shown = custom->Frames().back();
    bool drawn = false;
    for (int32_t y = 0; y < shown.height; ++y)
        for (int32_t x = 0; x < shown.width; ++x) {
            if (!shown.pixels[size_t(y) * size_t(shown.width) + size_t(x)]) continue;
            drawn = true;
            ASSERT_TRUE(x >= 10 && x < 130 && y >= 40 && y < 88) << x << "," << y;
        }
    EXPECT_TRUE(drawn);
    gGame.fpsOverlayOn = 0;
}

// --- On the SDL display under the offscreen driver ---------------------------

void PressAltEnter() {
    using os::headless::KeyEvent;
    for (SDL_Event e : {KeyEvent(SDL_SCANCODE_LALT, true), KeyEvent(SDL_SCANCODE_RETURN, true, KMOD_LALT),
                        KeyEvent(SDL_SCANCODE_RETURN, false, KMOD_LALT), KeyEvent(SDL_SCANCODE_LALT, false)})
        SDL_PushEvent(&e);
    uint32_t idle = 0;
    PumpMessages(&idle);
}

TEST_F(GameDisplay, OnTheSdlDisplayAFrameShowsOneToOneAndAltEnterGoesThereAndBack) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) SKIP_MISSING() << "no SDL video: " << SDL_GetError();
    // One window and display for the run: tearing a renderer down unloads
    // graphics libraries whose allocations the leak checker would report.
    static os::SdlWindow* sdlWindow = new os::SdlWindow;
    static os::SdlDisplay* sdlDisplay = nullptr;
    if (!sdlWindow->IsOpen()) {
        ASSERT_TRUE(sdlWindow->Create(FirstFrameWindowSpec())) << sdlWindow->LastError();
    }
    if (!sdlDisplay)
        sdlDisplay =
                os::SdlDisplay::Create(sdlWindow->Handle(), ProgramFrameSizes(), false, os::PixelFormat565()).release();
    if (!sdlDisplay) SKIP_MISSING() << "no renderer: " << SDL_GetError();
    os::SdlEventSource events;
    os::EventTranslator sdlTranslator(events);
    os::Backend sdl = backend->Contract();
    sdl.window = sdlWindow;
    sdl.translator = &sdlTranslator;
    sdl.display = sdlDisplay;
    InstallBackend(sdl);
    gSettings.WriteInt("GameMode", "Game In Window", 1);
    ASSERT_EQ(gGame.InitDirectDraw(), 1);
    ASSERT_EQ(gGame.windowed, 1u);
    ASSERT_EQ(gGame.SetDisplayModeInWindow(640, 480, 16, 1), 1) << ReportText();

    SurfaceDesc desc;
    ASSERT_EQ(gGame.LockDrawSurface(&desc), 1);
    std::vector<uint16_t> pattern;
    for (int32_t y = 0; y < desc.height; ++y)
        for (int32_t x = 0; x < desc.width; ++x) {
            const uint16_t p = uint16_t(((x + y) & 31) << 11 | ((x * 3 + y) & 63) << 5 | ((y * 5 + x) & 31));
            desc.pixels[size_t(y) * size_t(desc.pitch / 2) + size_t(x)] = p;
            pattern.push_back(p);
        }
    gGame.UnlockDrawSurface();
    ASSERT_EQ(gGame.Present(), 1);
    std::vector<uint16_t> read(pattern.size());
    ASSERT_EQ(SDL_RenderReadPixels(sdlDisplay->Renderer(), nullptr, SDL_PIXELFORMAT_RGB565, read.data(), 640 * 2), 0)
            << SDL_GetError();
    EXPECT_TRUE(read == pattern);

    PressAltEnter();
    EXPECT_EQ(gGame.windowed, 0u);
    EXPECT_NE(gGame.primary, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(gGame.PresentAndSync(), 1);
    PressAltEnter();
    EXPECT_EQ(gGame.windowed, 1u);
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(gGame.width, 640);
    EXPECT_EQ(gGame.Present(), 1);
    EXPECT_EQ(gSettings.ReadInt("GameMode", "Game In Window", 0), 1);
    gGame.ReleaseDirectDraw();
    gMessageQueue.Clear();
    InstallBackend(backend->Contract());
}

} // namespace
