// A console over a settings file of its own, with the platform options it
// changes put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/Console.h"
#include "core/MessageQueue.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "platform/Game.h"
#include "sim/ParameterBlocks.h"
#include "sim/PhysicsBody.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The names a fresh store has (a run of the program sets others).
        gSettings.SetNames("Company", "Game Name");
        gSettings.SetFilePath(dir / "settings.reg");
        ReportRedirect((dir / "report.txt").c_str());
        gMessageQueue.Clear();
        body.SetPosition(0, 0, 0);
    }
    void TearDown() override {
        gSettings.SetFilePath("");
        ReportRedirect(nullptr);
        gMessageQueue.Clear();
        gSimulationParams = SimulationParams{};
        gObjectParams = ObjectParams{};
        gControlParams = ControlParams{};
        gEnvironmentParams = EnvironmentParams{};
    }

    // Types the line as the console window does and gives the lines that
    // came in below it (every line, when the replies pushed it off).
    std::vector<std::string> Type(const std::string& line) {
        std::memset(console.output, 0, sizeof console.output);
        std::snprintf(console.input, sizeof console.input, ">%s", line.c_str());
        console.Enter();
        std::vector<std::string> replies;
        int first = 0;
        for (int i = 0; i < ConsoleLines::kLines; ++i)
            if (console.output[i][0] == '>') first = i + 1;
        for (int i = first; i < ConsoleLines::kLines; ++i)
            if (console.output[i][0]) replies.push_back(console.output[i]);
        return replies;
    }
    std::string One(const std::string& line) {
        auto r = Type(line);
        return r.size() == 1 ? r[0] : "(" + std::to_string(r.size()) + " lines)";
    }

    std::string ReportText() const { return dir.Read("report.txt"); }

    TempDir dir;
    PhysicsBody body;
    Console console{&body};
    // The mouse settings and key bindings the console's commands change.
    SavedGlobal<uint32_t> savedReverse{gGame.reverseMouseUpDown}, savedUseMouse{gGame.useMouseControl};
    SavedGlobal<float> savedSpeed{gGame.mouseSpeed};
    SavedGlobal<KeyBinding[kActionRows]> savedBindings{gGame.bindings};
};
