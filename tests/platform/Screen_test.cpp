// The screen shot of the live screen: the frame on screen written as a
// picture, the shot's number and template, whatever stands at its name,
// the settings it saves, read-only settings and a full disk.
#include "support/HeadlessPlatform.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/DirtyRectSet.h"
#include "support/FileSizeLimit.h"
#include "support/GameFrame.h"
#include "support/Needs.h"

namespace {

class ShotScreen : public Screen {
public:
    // A screen whose shots take this name template (a %d for the number);
    // without one, the template the screen starts with.
    explicit ShotScreen(const std::string& shotTemplate = "") : Screen(nullptr) {
        if (!shotTemplate.empty())
            std::snprintf(screenshotTemplate, sizeof screenshotTemplate, "%s", shotTemplate.c_str());
    }
    int TranslateMenuCommand(uint32_t) override { return 0; }
};

// The headless platform with its window open, the 640 x 480 frame and no
// chain, soft buffer or presentation an earlier test chose left behind.
class ScreenShot : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        gGame.forceThreeBuffers = gGame.forceTwoBuffers = 0;
        gGame.forceSoftBuffer = gGame.forceNoSoftBuffer = 0;
        gGame.minimisedForDepth = gGame.fullScreenForDesktop = 0;
        SetGameFrame();
        ASSERT_TRUE(window.Create(FirstFrameWindowSpec()));
    }
};

TEST_F(ScreenShot, AScreenShotShowsTheFrameOnScreen) {
    const struct {
        const char* name;
        uint32_t soft;
    } variants[] = {{"three buffers", 0}, {"three buffers, soft buffer", 1}};
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        SetUpPresentation(1, v.soft, false);
        // Different pictures in the buffers, the last one shown.
        for (int i = 0; i < 3; ++i) {
            SurfaceDesc desc;
            ASSERT_EQ(gGame.LockDrawSurface(&desc), 1);
            for (int32_t y = 0; y < desc.height; ++y)
                for (int32_t x = 0; x < desc.width; ++x)
                    desc.pixels[size_t(y) * size_t(desc.pitch / 2) + size_t(x)] = uint16_t(x * 31 + y * 17 + i * 4321);
            gDirtyRects.MarkAll();
            gGame.UnlockDrawSurface();
            gGame.Present();
        }
        const os::CapturedFrame shown = display.Frames().back();
        const std::string name = temp / (std::string("shot") + (v.soft ? "m" : "") + "%d.bmp");
        ShotScreen screen(name);
        gSettings.WriteInt("GameConfiguration", "ScreenShot", 1);
        ASSERT_EQ(screen.TakeScreenShot(), 1);
        char file[200];
        std::snprintf(file, sizeof file, name.c_str(), 1);
        std::FILE* f = std::fopen(file, "rb");
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> bmp(54 + size_t(640) * 480 * 3);
        ASSERT_EQ(std::fread(bmp.data(), 1, bmp.size(), f), bmp.size());
        std::fclose(f);
        for (int32_t y = 0; y < 480; y += 7)
            for (int32_t x = 0; x < 640; x += 5) {
                const uint16_t p = shown.pixels[size_t(y) * 640 + size_t(x)];
                const uint8_t* px = &bmp[54 + (size_t(479 - y) * 640 + size_t(x)) * 3];
                ASSERT_EQ(px[0], uint8_t((p & 0x1F) << 3)) << x << "," << y;
                ASSERT_EQ(px[1], uint8_t(((p >> 5) & 0x3F) << 2)) << x << "," << y;
                ASSERT_EQ(px[2], uint8_t((p >> 11) << 3)) << x << "," << y;
            }
        gGame.ReleaseDirectDraw();
    }
}

// The next screen-shot number is stored after each shot, so the largest a
// file can hold is used as one below it; a negative one starts from 0.
TEST_F(ScreenShot, TheScreenShotNumberStaysBelowTheLargest) {
    SetUpPresentation(1, 1, false);
    const struct { int32_t stored, used; } cases[] = {{INT32_MAX, INT32_MAX - 1}, {-7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ShotScreen screen(temp / "shot%d.bmp");
        gSettings.WriteInt("GameConfiguration", "ScreenShot", c.stored);
        ASSERT_EQ(screen.TakeScreenShot(), 1);
        EXPECT_TRUE(std::filesystem::exists(temp / ("shot" + std::to_string(c.used) + ".bmp")));
        EXPECT_EQ(gSettings.ReadInt("GameConfiguration", "ScreenShot", 0), c.used + 1);
        EXPECT_TRUE(Contains(ReportText(), "Settings: value \"ScreenShot\" in HKEY_CURRENT_USER\\Software\\" +
                                                   std::string(gSettings.company) + "\\" + gSettings.game +
                                                   "\\GameConfiguration is " + std::to_string(c.stored) +
                                                   ", outside 0 to 2147483646; " + std::to_string(c.used) + " is used"))
                << ReportText();
    }
    gGame.ReleaseDirectDraw();
}

// A template the formatter would refuse, a field too wide among them, is
// replaced by the default when the screen starts, with a line saying so.
TEST_F(ScreenShot, AnUnusableScreenShotTemplateFallsBackToTheDefault) {
    for (const char* templ : {"C:\\shots\\S%2147483640d.BMP", "C:\\shots\\S%s.BMP"}) {
        SCOPED_TRACE(templ);
        gSettings.WriteString("Path", "ScreenShotDir", templ);
        ShotScreen screen;
        ASSERT_EQ(screen.Init(), 1);
        EXPECT_STREQ(screen.screenshotTemplate, "C:\\Program Files\\Tessaron\\ZOR Presentation\\Screen\\Screen%d.BMP");
        EXPECT_TRUE(Contains(ReportText(), "ScreenShotDir \"" + std::string(templ) +
                                                   "\" is not a usable template, the default is used"))
                << ReportText();
    }
}

// Whatever already stands at a shot's name keeps it: a folder, a FIFO (a
// write to it would hold the window in the open, nobody at its other end,
// or hand the picture to a reader that takes it), a link to a file, a link
// that points nowhere (outside the shot folder). The shot takes the next
// free number, nothing is written at the name or through it, and no line
// complains. A folder that cannot hold the shot is a real failure: the shot
// stops there with a line and the counter stays.
TEST_F(ScreenShot, AShotPassesOverWhateverStandsAtItsName) {
    SetUpPresentation(1, 1, false);
    constexpr uintmax_t kShotSize = 54 + 640 * 480 * 3;
    namespace fs = std::filesystem;
    fs::create_directories(temp / "outside");
    temp.Write("theirs.txt", "someone else's");
    const struct {
        const char* name;
        std::function<void(const std::string& at)> place;
    } cases[] = {
            {"a folder", [](const std::string& at) { fs::create_directory(at); }},
            {"a FIFO with a reader", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
            {"a FIFO without one", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
            {"a dangling link", [&](const std::string& at) { fs::create_symlink(temp / "outside/shot.bmp", at); }},
            {"a link to a file", [&](const std::string& at) { fs::create_symlink(temp / "theirs.txt", at); }},
    };
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = temp / ("shots" + std::to_string(++folder));
        fs::create_directories(dir);
        const std::string first = dir + "/shot1.bmp";
        c.place(first);
        const int reader = std::strstr(c.name, "with a reader") ? ::open(first.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        std::atomic<bool> stop{false};
        std::atomic<size_t> drained{0};
        std::thread drain([&] {
            char buffer[4096];
            while (reader >= 0 && !stop) {
                const ssize_t n = ::read(reader, buffer, sizeof buffer);
                if (n > 0)
                    drained += size_t(n);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        ShotScreen screen(dir + "/shot%d.bmp");
        gSettings.WriteInt("GameConfiguration", "ScreenShot", 1);
        const size_t reportBefore = ReportText().size();
        EXPECT_EQ(screen.TakeScreenShot(), 1);
        stop = true;
        drain.join();
        if (reader >= 0) ::close(reader);
        EXPECT_EQ(drained, 0u);
        std::error_code ec;
        EXPECT_EQ(fs::file_size(dir + "/shot2.bmp", ec), kShotSize);
        EXPECT_EQ(gSettings.ReadInt("GameConfiguration", "ScreenShot", 0), 3);
        EXPECT_EQ(ReportText().find("Screen shot", reportBefore), std::string::npos) << ReportText();
    }
    EXPECT_TRUE(fs::is_directory(temp / "shots1/shot1.bmp"));
    EXPECT_TRUE(fs::is_empty(temp / "outside"));
    EXPECT_EQ(temp.Read("theirs.txt"), "someone else's");

    temp.Write("blocked", "a file, not a folder");
    ShotScreen screen(temp / "blocked/shot%d.bmp");
    gSettings.WriteInt("GameConfiguration", "ScreenShot", 1);
    EXPECT_EQ(screen.TakeScreenShot(), 0);
    EXPECT_EQ(gSettings.ReadInt("GameConfiguration", "ScreenShot", 0), 1);
    EXPECT_TRUE(Contains(ReportText(),
                         "Screen shot file " + temp / "blocked/shot1.bmp" + " cannot be created: Not a directory"))
            << ReportText();
    gGame.ReleaseDirectDraw();
}

// A shot template on drive C that climbs above the drive's root stays in
// the drive's folder, as ".." at a root does on the system these paths
// come from.
TEST_F(ScreenShot, AShotTemplateCannotClimbOutOfItsDrive) {
    SetUpPresentation(1, 1, false);
    for (const char* templ : {"C:\\..\\one%d.BMP", "C:\\..\\..\\esc%d.BMP"}) {
        SCOPED_TRACE(templ);
        ShotScreen screen;
        gSettings.WriteString("Path", "ScreenShotDir", templ);
        ASSERT_EQ(screen.Init(), 1);
        gSettings.WriteInt("GameConfiguration", "ScreenShot", 1);
        ASSERT_EQ(screen.TakeScreenShot(), 1) << ReportText();
        const std::string shot = std::string(std::strchr(templ, '%') - 3, 3) + "1.BMP";
        EXPECT_TRUE(std::filesystem::is_regular_file(temp / ("drive_c/" + shot))) << shot;
        EXPECT_FALSE(std::filesystem::exists(temp / shot)) << shot;
    }
    gGame.ReleaseDirectDraw();
}

// Each save of the settings rewrites the whole file (into a temporary file
// of a name of its own, renamed over it): a shot saves once, whatever the
// settings lacked before it (the section, the counter).
TEST_F(ScreenShot, AShotSavesTheSettingsOnce) {
    SetUpPresentation(1, 1, false);
    ShotScreen screen(temp / "shot%d.bmp");
    const struct {
        const char* name;
        std::function<void()> before;
    } cases[] = {
            {"neither the section nor the counter", [] {}},
            {"the section without the counter", [] { gSettings.WriteString("GameConfiguration", "Other", "x"); }},
            {"both", [] { gSettings.WriteInt("GameConfiguration", "ScreenShot", 7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string config = temp / "config";
        std::filesystem::remove(config + "/registry.reg");
        c.before();
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, config.c_str(), IN_CREATE), 0);
        ASSERT_EQ(screen.TakeScreenShot(), 1) << ReportText();
        int saves = 0;
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
            for (char* p = events; p < events + n;
                 p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                saves += std::strncmp(reinterpret_cast<inotify_event*>(p)->name, ".registry.reg.", 14) == 0;
        ::close(watch);
        EXPECT_EQ(saves, 1);
        EXPECT_GE(gSettings.ReadInt("GameConfiguration", "ScreenShot", 0), 2);
    }
    gGame.ReleaseDirectDraw();
}

// A locked-down installation: the settings file is read-only. Its counter
// is used, each shot of the run gets a number of its own (the counter is
// kept in memory), a file already at a shot's name is never written over,
// and once the file may be written again the count goes on from there.
TEST_F(ScreenShot, ShotsUnderReadOnlySettingsEachGetANumberOfTheirOwn) {
    SetUpPresentation(1, 1, false);
    ShotScreen screen(temp / "shot%d.bmp");
    ASSERT_EQ(gSettings.WriteInt("GameConfiguration", "ScreenShot", 5), 1);
    temp.Write("shot6.bmp", "someone else's");
    const std::string settings = temp / "config/registry.reg";
    ASSERT_EQ(::chmod(settings.c_str(), 0444), 0);
    const std::string before = temp.Read("config/registry.reg");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(screen.TakeScreenShot(), 1) << ReportText();
    EXPECT_EQ(temp.Read("config/registry.reg"), before);
    EXPECT_EQ(gSettings.ReadInt("GameConfiguration", "ScreenShot", 0), 5);
    EXPECT_EQ(temp.Read("shot6.bmp"), "someone else's");
    constexpr uintmax_t kShotSize = 54 + 640 * 480 * 3;
    for (const char* shot : {"shot5.bmp", "shot7.bmp", "shot8.bmp"}) {
        std::error_code ec;
        EXPECT_EQ(std::filesystem::file_size(temp / shot, ec), kShotSize) << shot;
    }
    const std::string told = "Settings file " + settings + " cannot be written: " + settings +
                             " is not writable; its values are used and nothing is saved";
    EXPECT_TRUE(Contains(ReportText(), told)) << ReportText();
    EXPECT_EQ(ReportText().find(told), ReportText().rfind(told)); // said once

    ASSERT_EQ(::chmod(settings.c_str(), 0644), 0);
    ASSERT_EQ(screen.TakeScreenShot(), 1);
    EXPECT_TRUE(std::filesystem::exists(temp / "shot9.bmp"));
    EXPECT_EQ(gSettings.ReadInt("GameConfiguration", "ScreenShot", 0), 10);
    gGame.ReleaseDirectDraw();
}

// A number is used once in a run, whether the settings take the counter or
// refuse it: a shot removed before the next F4 leaves its number behind.
// The settings hold the count of a writable store; a read-only one keeps
// its value and the count is held in memory.
TEST_F(ScreenShot, AShotRemovedBeforeTheNextKeepsItsNumberUsed) {
    SetUpPresentation(1, 1, false);
    const std::string settings = temp / "config/registry.reg";
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only settings" : "writable settings");
        const std::string dir = temp / (readOnly ? "locked" : "open");
        ShotScreen screen(dir + "/shot%d.bmp");
        ASSERT_EQ(gSettings.WriteInt("GameConfiguration", "ScreenShot", 5), 1);
        if (readOnly) {
            ASSERT_EQ(::chmod(settings.c_str(), 0444), 0);
        }
        for (const int expected : {5, 6, 7}) {
            ASSERT_EQ(screen.TakeScreenShot(), 1) << ReportText();
            const std::string shot = dir + "/shot" + std::to_string(expected) + ".bmp";
            EXPECT_TRUE(std::filesystem::is_regular_file(shot)) << shot;
            std::filesystem::remove(shot);
        }
        EXPECT_EQ(gSettings.ReadInt("GameConfiguration", "ScreenShot", 0), readOnly ? 5 : 8);
        ASSERT_EQ(::chmod(settings.c_str(), 0644), 0);
    }
}

// A full disk: a shot cut short anywhere (in its rows, in its last bytes,
// which reach the disk only as the file closes) is removed,
// its number not counted, and the report says why. With room again, the
// same number is written whole.
TEST_F(ScreenShot, AShotCutShortIsRemovedUncountedAndTold) {
    SetUpPresentation(1, 1, false);
    constexpr uintmax_t kShotSize = 54 + 640 * 480 * 3;
    ShotScreen screen(temp / "shot%d.bmp");
    const std::string shot = temp / "shot1.bmp";
    // The limit holds for every file: the report must stay below it.
    for (const rlim_t room : {rlim_t(64 << 10), rlim_t(640 * 480 * 3), rlim_t(kShotSize - 1)}) {
        SCOPED_TRACE(room);
        ASSERT_EQ(gSettings.WriteInt("GameConfiguration", "ScreenShot", 1), 1);
        ASSERT_LT(ReportText().size(), size_t(60 << 10));
        {
            FileSizeLimit full(room);
            if (!full.Set()) SKIP_MISSING() << "no file size limit can be set";
            EXPECT_EQ(screen.TakeScreenShot(), 0);
        }
        EXPECT_FALSE(std::filesystem::exists(shot));
        EXPECT_EQ(gSettings.ReadInt("GameConfiguration", "ScreenShot", 0), 1);
        EXPECT_TRUE(Contains(ReportText(),
                             "Screen shot file " + shot + " cannot be written: File too large; it is removed"))
                << ReportText();
        ASSERT_EQ(screen.TakeScreenShot(), 1);
        std::error_code ec;
        EXPECT_EQ(std::filesystem::file_size(shot, ec), kShotSize);
        EXPECT_EQ(gSettings.ReadInt("GameConfiguration", "ScreenShot", 0), 2);
        std::filesystem::remove(shot);
    }
    gGame.ReleaseDirectDraw();
}

} // namespace
