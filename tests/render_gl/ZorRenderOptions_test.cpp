// zor-render --renderer gl draws with the OpenGL options the program reads
// when a level starts: those of the "Renderer Status" sub-key that
// "GameMode"/"Renderer" chooses; --lighting overrides their light passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/DemoData.h"
#include "support/TempDir.h"
#include "support/Needs.h"
#include "tools/ToolRun.h"

namespace {

std::string Settings(int useLighting) {
    // Two sub-keys: "Renderer" = 2 names the second in alphabetical order.
    return "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\GameMode]\n\"Renderer\"=\"2\"\n\n"
           "[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\Renderer Status\\Another]\n"
           "\"dll\"=\"opengl.dll\"\n\"useLighting\"=\"" +
           std::to_string(1 - useLighting) +
           "\"\n\n"
           "[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\Renderer Status\\OpenGL]\n"
           "\"dll\"=\"opengl.dll\"\n\"useLighting\"=\"" +
           std::to_string(useLighting) + "\"\n\n";
}

} // namespace

TEST(ZorRenderGl, ReadsTheChosenRenderersOptionsAndLetsLightingOverrideThem) {
    if (!std::filesystem::exists(TestBuildDir() + "/zor-render"))
        SKIP_MISSING() << "no zor-render in " << TestBuildDir();
    TempDir dir;
    dir.Write("off/registry.reg", Settings(0));
    dir.Write("on/registry.reg", Settings(1));
    int runs = 0;
    auto render = [&](const std::string& config, const std::string& extra) {
        const std::string out = dir / ("frame" + std::to_string(++runs) + ".bmp");
        // In the sanitizer build the OpenGL driver's own allocations, left
        // when it unloads at exit, would count as the command's leaks.
        const std::string command = "cd '" + TestBuildDir() +
                                    "' && ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen ZOR_CONFIG_DIR='" +
                                    (dir / config) + "' ZOR_DRIVE_C='" + (dir / "c") +
                                    "' ./zor-render bsp/Prez.bsp --renderer gl --size 160x120 " + extra + " --out '" +
                                    out + "' 2>&1";
        const CommandResult r = RunCommand(command);
        EXPECT_EQ(r.status, 0) << command << "\n" << r.out;
        return ReadWholeFile(out);
    };
    const std::string off = render("off", "");
    const std::string on = render("on", "");
    ASSERT_FALSE(off.empty());
    EXPECT_NE(on, off) << "the chosen sub-key's light passes";
    EXPECT_EQ(render("off", "--lighting 1"), on);
    EXPECT_EQ(render("on", "--lighting 0"), off);
    // Read only, as the rest of the program's settings.
    EXPECT_EQ(dir.Read("on/registry.reg"), Settings(1));
}
