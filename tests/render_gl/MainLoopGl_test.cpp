#include "support/HeadlessPlatform.h"

#include "platform/RendererChoice.h"
#include "render_gl/OpenGlLibrary.h"
#include "render_gl/OpenGlServices.h"
#include "render_gl/RendererGL.h"
#include "world/WorldLoadHooks.h"

namespace {

int gLevelRuns = 0;
bool gOpenGlDuringLevel = true;
bool gOpenGlWindowDuringLevel = true;

class MenuStartsOneLevel : public Screen {
public:
    explicit MenuStartsOneLevel(ScreenResult* r) : Screen(r) {}
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int Run() override {
        result->SetCode(gLevelRuns == 0 ? ST_START_LEVEL : ST_OK);
        result->SetName("LEVEL.BSP");
        return 1;
    }
};

class LevelNotes : public Screen {
public:
    explicit LevelNotes(ScreenResult* r) : Screen(r) {}
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int Run() override {
        ++gLevelRuns;
        gOpenGlDuringLevel = gRendererChoice.OpenGlChosen();
        gOpenGlWindowDuringLevel = gMainWindow->IsOpenGL();
        result->SetCode(ST_START_LEVEL + 1); // back to the menu
        return 1;
    }
};

// The level's window is destroyed under it by another client: the level
// ends as on a close.
class LevelLosesItsWindow : public Screen {
public:
    explicit LevelLosesItsWindow(ScreenResult* r) : Screen(r) {}
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int Run() override {
        ++gLevelRuns;
        gOpenGlDuringLevel = gRendererChoice.OpenGlChosen();
        static_cast<os::headless::HeadlessWindow*>(gMainWindow)->gone = true;
        result->SetCode(ST_OK);
        return 1;
    }
};

class MainLoopOpenGl : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        saved = gOpenGl;
        InstallOpenGlServices();
        InstallModelTextureHooks();
        FillOpenGlLoadHooks(&gWorldLoadHooks);
        gLevelRuns = 0;
        gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            return std::make_unique<MenuStartsOneLevel>(r);
        };
        gPlatformServices.makeLevelScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            return std::make_unique<LevelNotes>(r);
        };
        ASSERT_TRUE(window.Create(FirstFrameWindowSpec()));
    }
    void TearDown() override {
        gOpenGl = saved;
        gOpenGlLibrary.Unload();
        gRendererChoice.SetOpenGlChosen(false);
        HeadlessPlatform::TearDown();
    }
    OpenGlServices saved;
};

// The system library loads, but the headless window gives no context: the
// level runs with the software renderer, "Renderer" becomes 0 and the
// report says which library failed and why; the renderer's sub-key stays.
TEST_F(MainLoopOpenGl, NoContextOnTheWindowRunsTheLevelInSoftware) {
    gSettings.WriteInt("GameMode", "Renderer", 1);
    gSettings.WriteString("Renderer Status\\OpenGL", "dll", "opengl.dll");
    ASSERT_EQ(gGame.Init(), 1);
    EXPECT_EQ(gGame.RunMainLoop(), 1);
    gGame.Shutdown();
    EXPECT_EQ(gLevelRuns, 1);
    EXPECT_FALSE(gOpenGlDuringLevel);
    EXPECT_FALSE(gOpenGlWindowDuringLevel);
    EXPECT_EQ(gSettings.ReadInt("GameMode", "Renderer", -1), 0);
    char dll[64];
    gSettings.ReadString("Renderer Status\\OpenGL", "dll", dll, "gone");
    EXPECT_STREQ(dll, "opengl.dll");
    const std::string report = ReportText();
    EXPECT_NE(report.find("OpenGL renderer (library libGL.so.1) not usable: the window has no display of its own\n"),
              std::string::npos)
            << report;
    EXPECT_NE(report.find("OpenGL renderer not usable: the level runs with the software renderer.\n"),
              std::string::npos);
    EXPECT_EQ(gOpenGlLibrary.Module(), nullptr);
    EXPECT_FALSE(gStatus.IsError()) << report;
}

// An OpenGL level in a window whose window another client destroyed ends
// the program: no window is made anew for the menu (it would show after
// the close, and stand a frame off), and the stored place is where the
// gone window stood.
TEST_F(MainLoopOpenGl, AnOpenGlLevelWhoseWindowWentEndsWithNoWindowMadeAnew) {
    gOpenGl.attachWindow = [](os::Window*, const os::GlContextCalls&) { return true; };
    gPlatformServices.makeLevelScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
        return std::make_unique<LevelLosesItsWindow>(r);
    };
    gSettings.WriteInt("GameMode", "Renderer", 1);
    gSettings.WriteString("Renderer Status\\OpenGL", "dll", "opengl.dll");
    gSettings.WriteInt("GameMode", "Game In Window", 1);
    gSettings.WriteInt("GameMode", "XPosition", 100);
    gSettings.WriteInt("GameMode", "YPosition", 50);
    ASSERT_EQ(gGame.Init(), 1);
    const int made = window.createCount;
    EXPECT_EQ(gGame.RunMainLoop(), 1);
    gGame.Shutdown();
    EXPECT_EQ(gLevelRuns, 1);
    ASSERT_TRUE(gOpenGlDuringLevel) << ReportText();
    EXPECT_EQ(window.createCount, made + 1);
    EXPECT_TRUE(window.IsOpenGL());
    EXPECT_EQ(gSettings.ReadInt("GameMode", "XPosition", -1), 100);
    EXPECT_EQ(gSettings.ReadInt("GameMode", "YPosition", -1), 50);
    EXPECT_FALSE(gStatus.IsError()) << ReportText();
}

} // namespace
