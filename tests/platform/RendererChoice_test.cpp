#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/Settings.h"
#include "platform/Game.h"
#include "platform/RendererChoice.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"

namespace {
std::string gLoadedName;
bool gLoadSucceeds = true;
bool FakeLoad(const char* name) {
    gLoadedName = name;
    return gLoadSucceeds;
}
} // namespace

// "GameMode"/"Renderer" picks the n-th sub-key of "Renderer Status"; a
// missing sub-key or a library that does not load means the software
// renderer, written back as 0.
TEST(ChooseRenderer, SubKeysLibrariesAndFallbacks) {
    struct Case {
        int setting;
        bool subKey;
        bool loads;
        int chosen;
        const char* loadedName; // null: no load attempted
    };
    const Case cases[] = {
            {0, true, true, 0, nullptr},       {1, true, true, 1, "opengl.dll"},
            {2, true, true, 0, nullptr},  // only one sub-key
            {1, false, true, 0, nullptr}, // no section at all
            {1, true, false, 0, "opengl.dll"},
    };
    SavedEnv savedConfigDir{"ZOR_CONFIG_DIR"};
    SavedGlobal<OpenGlServices> savedServices{gOpenGl};
    for (const Case& c : cases) {
        TempDir dir;
        setenv("ZOR_CONFIG_DIR", dir.path().c_str(), 1);
        gSettings.SetNames("Tessaron", "ZOR Presentation");
        if (c.subKey) gSettings.WriteString("Renderer Status\\Software GL", "note", "x");
        gSettings.WriteInt("GameMode", "Renderer", c.setting);
        gOpenGl = OpenGlServices{};
        gOpenGl.loadLibrary = FakeLoad;
        gLoadedName.clear();
        gLoadSucceeds = c.loads;

        gGame.ChooseRenderer();

        EXPECT_EQ(gRendererChoice.OpenGlChosen(), c.chosen != 0);
        EXPECT_EQ(gSettings.ReadInt("GameMode", "Renderer", -1), c.chosen);
        EXPECT_EQ(gLoadedName, c.loadedName ? c.loadedName : "") << c.setting;
        if (c.loadedName) {
            char dll[256];
            gSettings.ReadString("Renderer Status\\Software GL", "dll", dll, "missing");
            EXPECT_STREQ(dll, "opengl.dll"); // the default was written back
        }
    }
    gRendererChoice.SetOpenGlChosen(false);
}
