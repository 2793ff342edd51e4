// The console in the running demo level (the whole program in-process on
// the headless platform): the window opened and used with keys, QUIT, the
// world statistics of the level and states that the level guards.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "console/Console.h"
#include "render/VisibleFaceWalk.h"
#include "sim/ParameterTables.h"
#include "support/LevelFixture.h"
#include "support/Pictures.h"
#include "widgets/EditWidget.h"
#include "widgets/LabelWidget.h"
#include "world/WorldArrays.h"

namespace {

using os::headless::KeyEvent;
using os::headless::QuitEvent;
using os::headless::TextEvent;

class LevelConsoleTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        if (IsSkipped()) return;
        gMakeLevelConsole = MakeLevelConsole;
        gBeforeLevelStart = [this](ScriptedLevel& level) { running = &level; };
    }
    void TearDown() override {
        translator.SetEventObserver(nullptr);
        running = nullptr;
        LevelTest::TearDown();
        // The program named the settings after itself.
        gSettings.SetNames("Company", "Game Name");
    }

    // A line typed into the window and confirmed, due at the time given.
    void TypeLine(const char* text, uint32_t at) {
        source.Push(TextEvent(text), at);
        source.Push(KeyEvent(SDL_SCANCODE_RETURN, true), at + 20);
        source.Push(KeyEvent(SDL_SCANCODE_RETURN, false), at + 30);
    }
    void PushBackquote(uint32_t at) {
        source.Push(KeyEvent(SDL_SCANCODE_GRAVE, true), at);
        source.Push(TextEvent("`"), at);
        source.Push(KeyEvent(SDL_SCANCODE_GRAVE, false), at + 10);
    }

    // The texts of the window's line labels, top first (none while the
    // window is closed).
    std::vector<std::string> ShownLines() const {
        std::vector<std::string> lines;
        PtrArray<Widget>& list = running->dialogWidgets;
        for (uint32_t i = 0; i < list.Count(); ++i)
            if (auto* label = dynamic_cast<LabelWidget*>(list[i])) lines.push_back(label->GetText());
        return lines;
    }

    // The console of the running level, as a line typed into the window
    // reaches it.
    std::vector<std::string> Type(const char* line) {
        auto* console = static_cast<Console*>(running->console.get());
        std::snprintf(console->input, sizeof console->input, ">%s", line);
        console->Enter();
        std::vector<std::string> lines;
        for (const auto& l : console->output) lines.push_back(l);
        return lines;
    }

    // The last presented frame kept as a picture, when pictures are asked for.
    void SaveShot(const char* name) {
        ASSERT_FALSE(paced.Frames().empty());
        EXPECT_TRUE(KeepFrame(name, paced.Frames().back()));
    }

    ScriptedLevel* running = nullptr;
};

// Backquote opens the window; a typed line and its reply appear under the
// banner's last line and the level start's LOAD; QUIT closes the window
// and ends the program as any quit request does.
TEST_F(LevelConsoleTest, KeysOpenTheWindowRunALineAndQuitEndsTheProgram) {
    gLevelScript = nullptr; // the level's own loop
    PushBackquote(1000);
    TypeLine("get o_width", 1500);
    // Seen when the next line starts to arrive: the window after the first.
    std::vector<std::string> shown;
    std::string field = "?";
    translator.SetEventObserver([&](const SDL_Event& e) {
        if (e.type != SDL_TEXTINPUT || std::string(e.text.text) != "quit" || !running) return;
        shown = ShownLines();
        for (uint32_t i = 0; i < running->dialogWidgets.Count(); ++i)
            if (auto* edit = dynamic_cast<EditWidget*>(running->dialogWidgets[i])) field = edit->GetText();
    });
    TypeLine("quit", 2500);
    const int result = RunDemo();

    EXPECT_EQ(result, 1);
    EXPECT_EQ(ProcessExitCode(result), 0);
    EXPECT_EQ(gLevelsMade, 1);
    ASSERT_EQ(shown.size(), 18u) << ReportText();
    EXPECT_EQ(shown[0], kConsoleBanner[3]);
    for (int i = 1; i < 15; ++i) EXPECT_EQ(shown[i], "") << "line " << i;
    EXPECT_EQ(shown[15], "CONFIGURATION LOADED FROM DEFAULT SET");
    EXPECT_EQ(shown[16], ">GET O_WIDTH");
    EXPECT_EQ(shown[17], "VALUE IS 16.00");
    EXPECT_EQ(field, "");
    EXPECT_EQ(source.Pending(), 0u);
    EXPECT_EQ(gStatus.GetCode(), ST_OK);
}

// A close request reaches the open console window while another window has
// the focus: the console, which takes one message a turn, and the level
// under it end at once, not when the focus comes back.
TEST_F(LevelConsoleTest, AnUnfocusedConsoleAnswersACloseRequestAtOnce) {
    constexpr uint32_t kOpenAt = 1000, kUnfocusAt = 1500, kCloseAt = 2000, kRefocusAt = 60000;
    constexpr uint32_t kAnswerWithinMs = 2000;
    gLevelScript = nullptr;
    PushBackquote(kOpenAt);
    source.Push(os::headless::WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), kUnfocusAt);
    bool consoleOpen = false;
    translator.SetEventObserver([&](const SDL_Event& e) {
        if (e.type == SDL_QUIT && running) consoleOpen = running->dialogWidgets.Count() > 0;
    });
    source.Push(QuitEvent(), kCloseAt);
    // Only a program that waits for the focus sees this one.
    source.Push(os::headless::WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), kRefocusAt);
    const uint32_t start = os::Clock::TimeGetTime();
    const int result = RunDemo();

    EXPECT_TRUE(consoleOpen) << "the close came before the console opened";
    EXPECT_EQ(ProcessExitCode(result), 0);
    EXPECT_EQ(gLevelsMade, 1);
    EXPECT_EQ(source.Pending(), 1u) << "the program waited for the focus";
    EXPECT_LT(os::Clock::TimeGetTime() - start, kCloseAt + kAnswerWithinMs);
}

// Shots of the window for a look: the world statistics and the control
// listing, each taken as the next line starts to arrive.
TEST_F(LevelConsoleTest, ShotsOfTheWindowAfterWorldInfoAndTheControlListing) {
    gLevelScript = nullptr;
    PushBackquote(1000);
    TypeLine("world_info", 1500);
    TypeLine("console_show_setting", 2500);
    TypeLine("quit", 3500);
    std::vector<std::vector<std::string>> shown;
    translator.SetEventObserver([&](const SDL_Event& e) {
        if (e.type != SDL_TEXTINPUT || !running) return;
        const std::string text = e.text.text;
        if (text == "console_show_setting") {
            SaveShot("console_world_info.bmp");
            shown.push_back(ShownLines());
        } else if (text == "quit") {
            SaveShot("console_show_setting.bmp");
            shown.push_back(ShownLines());
        }
    });
    EXPECT_EQ(RunDemo(), 1);
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(shown[0].size(), 18u);
    // Its 18 lines fill the window: the typed line has scrolled off.
    EXPECT_EQ(shown[0][0], "WORLD INFO          MAP ");
    EXPECT_EQ(shown[0][17].rfind("CHECK POS               ", 0), 0u);
    ASSERT_EQ(shown[1].size(), 18u);
    EXPECT_EQ(shown[1][3], ">CONSOLE_SHOW_SETTING");
    EXPECT_EQ(shown[1][4], "CURRENT CONSOLE CONFIGURATION:");
}

TEST_F(LevelConsoleTest, WorldInfoCountsTheDemoLevel) {
    RunScript([&](ScriptedLevel& level) {
        level.RunTurn();
        level.RunTurn();
        const std::vector<std::string> lines = Type("WORLD_INFO");
        EXPECT_EQ(lines[0], "WORLD INFO          MAP ");
        const struct {
            const char* label;
            int32_t count;
        } counts[] = {
                {"MODELS COUNT            ", gWorldModelCount},    {"MODEL EXTS COUNT        ", 0},
                {"PLANES COUNT            ", gWorldPlaneCount},    {"NODES COUNT             ", gWorldNodeCount},
                {"CLIP NODES COUNT        ", gWorldClipNodeCount}, {"LEAFS COUNT             ", gWorldLeafCount},
                {"PVS DATA SIZE           ", gWorldPvsDataSize},   {"FACES COUNT             ", gWorldFaceCount},
                {"TEXTURES COUNT          ", gWorldTextureCount},  {"VERTEXES COUNT          ", gWorldVertexCount},
                {"EDGES COUNT             ", gWorldEdgeCount},     {"FACE EDGES COUNT        ", gWorldFaceEdgeCount},
                {"LIGHT DATA SIZE         ", gWorldLightDataSize}, {"FACE IDS COUNT          ", gWorldFaceIdCount},
                {"DRAWN FACE COUNT        ", gDrawnFaceCount},     {"CLIP POS                ", gTouchedLeafCount},
                {"CHECK POS               ", gNodeStackDepth},
        };
        for (size_t i = 0; i < std::size(counts); ++i)
            EXPECT_EQ(lines[i + 1], counts[i].label + std::to_string(counts[i].count));
        // The demo level has a world and the turns drew some of it.
        for (int32_t count : {gWorldModelCount, gWorldPlaneCount, gWorldNodeCount, gWorldLeafCount, gWorldFaceCount,
                              gWorldVertexCount, gWorldEdgeCount, gWorldLightDataSize, gDrawnFaceCount})
            EXPECT_GT(count, 0);
    });
}

// A stored set can hold what the state commands would clamp: the rates and
// the ambient fade at 0 are loaded as their lowest values, with a report
// line, and the level keeps running and drawing. Put at 0 by other means,
// the level still guards them.
TEST_F(LevelConsoleTest, StatesLoadedAtZeroKeepTheLevelRunning) {
    RunScript([&](ScriptedLevel& level) {
        level.RunTurn();
        const struct {
            const char* name;
            int32_t used;
            const char* range;
        } states[] = {
                {"S_SIM_PER_SEC", 50, "50 to 200"}, {"S_SIM_PER_REC", 1, "1 to 50"}, {"S_AMBIENT_FADE", 5, "5 to 255"}};
        for (const auto& state : states) {
            const char* name = state.name;
            SCOPED_TRACE(name);
            // The states are not variables: SET does not reach them.
            EXPECT_EQ(Type((std::string("SET ") + name + " 0").c_str())[17], "BAD PARAMETER");
            gSettings.WriteInt((std::string("Enviroment-") + name).c_str(), name, 0);
            EXPECT_EQ(Type((std::string("LOAD ") + name).c_str())[17],
                      std::string("CONFIGURATION LOADED FROM SET ") + name);
            for (const ConsoleState& row : ConsoleStateTable)
                if (std::string(row.name) == name) {
                    EXPECT_EQ(*row.value, state.used);
                }
            const std::string line = std::string("Settings: value \"") + name + "\" in HKEY_CURRENT_USER\\Software\\" +
                                     gSettings.company + "\\" + gSettings.game + "\\Enviroment-" + name +
                                     " is 0, outside " + state.range + "; " + std::to_string(state.used) + " is used";
            EXPECT_NE(ReportText().find(line), std::string::npos) << ReportText();
            for (int i = 0; i < 20; ++i) {
                const uint32_t presented = paced.PresentedCount();
                level.RunTurn();
                EXPECT_GT(paced.PresentedCount(), presented);
            }
            EXPECT_FALSE(level.quitFlag);
            Type("LOAD");
        }
        gSimulationParams.S_SIM_PER_SEC = 0;
        gSimulationParams.S_SIM_PER_REC = 0;
        gSimulationParams.S_AMBIENT_FADE = 0;
        EXPECT_EQ(Type("AMBIENT_LEVEL 10")[17], "NEW VALUE IS 10");
        for (int i = 0; i < 20; ++i) level.RunTurn();
        EXPECT_FALSE(level.quitFlag);
    });
}

// The largest rate a settings file can hold is loaded as the largest the
// level runs: the character walks at it, and the first close request ends
// the level in the turn it arrives.
TEST_F(LevelConsoleTest, TheLargestStoredSimulationRateWalksAndClosesOnTheFirstRequest) {
    gBeforeLevelStart = [](ScriptedLevel&) { gSettings.WriteString("Enviroment", "S_SIM_PER_SEC", "2147483647"); };
    bool walked = false;
    RunScript([&](ScriptedLevel& level) {
        // Outside its range the rate would hold the first turn for ever.
        ASSERT_EQ(gSimulationParams.S_SIM_PER_SEC, 200);
        level.RunTurn();
        Vector3 start;
        level.player->GetPosition(&start);
        source.Push(KeyEvent(SDL_SCANCODE_UP, true));
        for (int i = 0; i < 50; ++i) level.RunTurn();
        Vector3 there;
        level.player->GetPosition(&there);
        EXPECT_GT(std::hypot(there.x - start.x, there.y - start.y), 50.0f);
        source.Push(QuitEvent());
        int turns = 0;
        while (!level.quitFlag && turns < 10) {
            level.RunTurn();
            ++turns;
        }
        EXPECT_EQ(turns, 1);
        EXPECT_FALSE(translator.HasPendingClose());
        walked = true;
    });
    EXPECT_TRUE(walked) << ReportText();
    EXPECT_EQ(ProcessExitCode(gStatus.GetCode()), 0);
    EXPECT_NE(ReportText().find("\"S_SIM_PER_SEC\" in "), std::string::npos);
}

} // namespace
