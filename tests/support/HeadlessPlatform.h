// The headless backend (window, scripted events, mouse, display) under the
// engine's window procedure and pump, with the fake clock, a fresh report,
// settings and lock directory in a temporary directory, a graphics metaset
// for the display, and the globals the program changes put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/MessageQueue.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "os/Clock.h"
#include "os/EventTranslator.h"
#include "os/MessageBox.h"
#include "os/headless/HeadlessBackend.h"
#include "platform/FrameSizes.h"
#include "platform/Game.h"
#include "platform/InstalledBackend.h"
#include "platform/MainWindow.h"
#include "platform/PlatformServices.h"
#include "platform/Screen.h"
#include "platform/Startup.h"
#include "support/ProgramDisplay.h"
#include "support/SavedGlobal.h"
#include "support/StartScreenDouble.h"
#include "support/TempDir.h"
#include "writers/MetasetWriter.h"

// A small graphics metaset as dir/P_GAME.BMB, where the display layer
// looks for it.
inline void WriteGraphicsMetaset(const std::string& dir) {
    std::string error;
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(writers::WriteMetasetFile(writers::MetasetSpec{}, dir + "/P_GAME.BMB", &error)) << error;
}

// Whether text holds line as a whole line (between two line ends).
inline bool Contains(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

class HeadlessPlatform : public testing::Test {
protected:
    void SetUp() override {
        setenv("ZOR_DRIVE_C", (temp / "drive_c").c_str(), 1);
        setenv("ZOR_LOCK_DIR", temp.path().c_str(), 1);
        setenv("ZOR_CONFIG_DIR", (temp / "config").c_str(), 1);
        ReportRedirect(nullptr);
        os::Clock::UseFake();
        os::RecordMessageBoxes(true);
        os::TakeRecordedMessageBoxes();
        InstallBackend(backend->Contract());
        ResetStartupState();
        // The graphics metaset the display layer opens, where the program
        // (run from the temporary directory or from its app/) looks for it.
        WriteGraphicsMetaset(temp / "data");
        WriteGraphicsMetaset(temp / "app/data");
        std::snprintf(gBmpSetPath, sizeof gBmpSetPath, "%s", (temp / "data/P_GAME.BMB").c_str());
        gGame.releaseCount = 0;
        gGame.ClearKeys();
        gAccelerators = nullptr;
        gMessageQueue.Clear();
        // The platform's own tests run the program on the stand-in screen.
        StartScreenDouble::ResetFirstRun();
        gPlatformServices.makeMenuScreen = StartScreenDouble::Make;
        gPlatformServices.makeLevelScreen = StartScreenDouble::Make;
    }
    void TearDown() override {
        gAcceleratorsChanged = nullptr;
        if (gGame.DisplayDevice()) gGame.ReleaseDirectDraw();
        RemoveBackend();
        os::RecordMessageBoxes(false);
        os::Clock::UseReal();
        ResetStartupState();
        ReportRedirect(nullptr);
    }

    // Runs the program in-process with this argument text, its path being
    // programDir/zor.
    int RunProgram(const std::string& arguments, const std::string& programDir = "") {
        const std::string dir = programDir.empty() ? temp.path() : programDir;
        const std::string line = "\"" + dir + "/zor\" " + arguments;
        SetProcessCommandLine(line, line.size() - arguments.size());
        return WinMain(nullptr, nullptr, GetArgumentText(), 0);
    }

    std::string ReportText() const { return temp.Read("drive_c/RAPORT_ZOR_PREZ.TXT"); }

    // Full screen (or window) at 640x480 with the given chain and soft buffer.
    void SetUpPresentation(uint32_t triple, uint32_t soft, bool window) {
        gSettings.WriteInt("GameMode", "Game In Window", window ? 1 : 0);
        gSettings.WriteInt("GameMode", "Variant 2:1", int32_t(triple));
        gSettings.WriteInt("GameMode", "SoftBuffer Variant", int32_t(soft));
        ASSERT_EQ(gGame.InitDirectDraw(), 1);
        ASSERT_EQ(gGame.windowed, window ? 1u : 0u);
        if (window)
            ASSERT_EQ(gGame.SetDisplayModeInWindow(640, 480, 16, 1), 1) << ReportText();
        else
            ASSERT_EQ(gGame.SetDisplayMode(640, 480, 16, 1), 1) << ReportText();
    }

    // The folders of the test's own, in place of the process's for the test.
    SavedEnv savedDriveC{"ZOR_DRIVE_C"}, savedLockDir{"ZOR_LOCK_DIR"}, savedConfigDir{"ZOR_CONFIG_DIR"};
    TempDir temp;
    const std::unique_ptr<os::headless::HeadlessBackend> backend = os::CreateHeadlessBackend(ProgramFrameSizes());
    os::headless::HeadlessWindow& window = backend->window;
    os::HeadlessDisplay& display = backend->display;
    os::headless::ScriptedEventSource& source = backend->events;
    os::EventTranslator& translator = backend->translator;
    // The screen factories the tests replace, put back after each.
    SavedGlobal<PlatformServices> savedServices{gPlatformServices};
    // What a shot under settings that could not be saved left counted.
    SavedGlobal<ScreenShotCounter> savedShotCounter{gScreenShotCounter};
};
