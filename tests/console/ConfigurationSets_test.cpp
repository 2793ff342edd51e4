// Configuration sets through the settings file: round trips, new sets,
// damaged sets and a file that cannot be written.
#include <sys/stat.h>

#include <filesystem>

#include "ConsoleFixture.h"
#include "platform/KeyTables.h"
#include "sim/ParameterTables.h"

namespace {

constexpr const char* kSection = "[HKEY_CURRENT_USER\\Software\\Company\\Game Name\\Enviroment-";

TEST_F(ConsoleTest, SaveAndLoadRestoreEveryValueAlsoInAFreshStore) {
    EXPECT_EQ(One("SET O_WIDTH 20.125"), "NEW VALUE IS 20.12");
    EXPECT_EQ(One("SET E_GRAV_MEM 33"), "NEW VALUE IS 33");
    EXPECT_EQ(One("FLY_MODE ON"), "STATE IS ON");
    EXPECT_EQ(One("SAVE MY SET"), "CONFIGURATION SAVED IN SET MY SET");
    EXPECT_NE(dir.Read("settings.reg").find(std::string(kSection) + "MY SET]"), std::string::npos);
    EXPECT_NE(dir.Read("settings.reg").find("\"O_WIDTH\"=\"20.125000\""), std::string::npos);

    console.Reset();
    EXPECT_EQ(gObjectParams.O_WIDTH, 16.0f);
    Settings fresh;
    fresh.SetFilePath(dir / "settings.reg");
    EXPECT_NEAR(fresh.ReadFloat("Enviroment-MY SET", "O_WIDTH", 0), 20.125, 1e-6);
    EXPECT_EQ(One("LOAD MY SET"), "CONFIGURATION LOADED FROM SET MY SET");
    EXPECT_NEAR(gObjectParams.O_WIDTH, 20.125, 1e-6);
    EXPECT_EQ(gEnvironmentParams.E_GRAV_MEM, 33);
    EXPECT_EQ(gSimulationParams.S_FLY_MODE, 1);
}

// Without a name every set command works on the default set and says so.
TEST_F(ConsoleTest, BlankSetNamesMeanTheDefaultSet) {
    const struct {
        const char* line;
        const char* reply;
    } cases[] = {
            {"SAVE", "CONFIGURATION SAVED IN DEFAULT SET"},
            {"LOAD   ", "CONFIGURATION LOADED FROM DEFAULT SET"},
            {"CONSOLE_SAVE", "CONSOLE CONFIGURATION SAVED IN DEFAULT SET"},
            {"CONSOLE_LOAD ", "CONSOLE CONFIGURATION LOADED FROM DEFAULT SET"},
    };
    for (const auto& c : cases) EXPECT_EQ(Type(c.line).at(0), c.reply) << c.line;
    const std::string text = dir.Read("settings.reg");
    EXPECT_NE(text.find("\\Game Name\\Enviroment]"), std::string::npos);
    EXPECT_NE(text.find("\\Game Name\\Controls]"), std::string::npos);
}

TEST_F(ConsoleTest, LoadOfAMissingSetCreatesItWhole) {
    EXPECT_EQ(One("LOAD NEW"), "CONFIGURATION LOADED FROM SET NEW");
    EXPECT_EQ(gObjectParams.O_WIDTH, 16.0f);
    const std::string text = dir.Read("settings.reg");
    for (const ConsoleVariable& row : ConsoleVariableTable)
        EXPECT_NE(text.find("\"" + std::string(row.name) + "\"="), std::string::npos) << row.name;
    for (const ConsoleState& row : ConsoleStateTable)
        EXPECT_NE(text.find("\"" + std::string(row.name) + "\"="), std::string::npos) << row.name;
}

TEST_F(ConsoleTest, DamagedSetLoadsWhatParsesAndLosesNoLine) {
    const std::string tail = std::string(300, '7');
    dir.Write("settings.reg", "REGEDIT4\n\n" + std::string(kSection) +
                                      "BAD]\n"
                                      "\"O_WIDTH\"=\"abc\"\n"
                                      "\"O_HEIGHT\"=\"nan\"\n"
                                      "\"E_GRAV_MEM\"=\"99999999999\"\n"
                                      "\"E_FLOOR_MEM\"=dword:00000003\n"
                                      "\"O_RADIAL\"=\"" +
                                      tail +
                                      "\"\n"
                                      "\"O_MASS\"=\n"
                                      "\"E_GRAVITY\"=\"0.5\"\n"
                                      "\"S_SIM_PER_SEC\"=\"0\"\n");
    const float height = gObjectParams.O_HEIGHT, radial = gObjectParams.O_RADIAL;
    const int32_t gravMem = gEnvironmentParams.E_GRAV_MEM, floorMem = gEnvironmentParams.E_FLOOR_MEM;
    EXPECT_EQ(One("LOAD BAD"), "CONFIGURATION LOADED FROM SET BAD");
    EXPECT_EQ(gObjectParams.O_WIDTH, 16.0f);
    EXPECT_EQ(gObjectParams.O_HEIGHT, height);
    EXPECT_EQ(gObjectParams.O_RADIAL, radial);
    EXPECT_EQ(gEnvironmentParams.E_GRAV_MEM, gravMem);
    EXPECT_EQ(gEnvironmentParams.E_FLOOR_MEM, floorMem);
    // Loaded unclamped, as stored.
    EXPECT_EQ(gEnvironmentParams.E_GRAVITY, 0.5f);
    EXPECT_EQ(gSimulationParams.S_SIM_PER_SEC, 0);
    const std::string text = dir.Read("settings.reg");
    for (const char* kept :
         {"\"O_WIDTH\"=\"abc\"", "\"O_HEIGHT\"=\"nan\"", "\"E_GRAV_MEM\"=\"99999999999\"", "\"O_MASS\"="})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    EXPECT_NE(text.find(tail), std::string::npos);
}

TEST_F(ConsoleTest, SaveIntoAnUnwritableFileSaysSoAndLeavesIt) {
    dir.Write("settings.reg",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Company\\Game Name\\Enviroment]\n\"O_WIDTH\"=\"9.000000\"\n");
    const std::string before = dir.Read("settings.reg");
    ::chmod((dir / "settings.reg").c_str(), 0444);
    EXPECT_EQ(One("SAVE"), "CONFIGURATION NOT SAVED");
    EXPECT_EQ(Type("CONSOLE_SAVE").at(0), "CONSOLE CONFIGURATION NOT SAVED");
    ::chmod((dir / "settings.reg").c_str(), 0644);
    EXPECT_EQ(dir.Read("settings.reg"), before);

    // A file that is not a registry export is not overwritten either.
    dir.Write("settings.reg", "just some notes\n");
    EXPECT_EQ(One("SAVE MINE"), "CONFIGURATION NOT SAVED");
    EXPECT_EQ(Type("CONSOLE_SAVE MINE").at(0), "CONSOLE CONFIGURATION NOT SAVED");
    EXPECT_EQ(dir.Read("settings.reg"), "just some notes\n");
}

TEST_F(ConsoleTest, SetNamesWithBlanksAndBracketsRoundTrip) {
    EXPECT_EQ(One("SET O_WIDTH 21"), "NEW VALUE IS 21.00");
    EXPECT_EQ(One("SAVE  A] B "), "CONFIGURATION SAVED IN SET A] B ");
    console.Reset();
    Settings fresh;
    fresh.SetFilePath(dir / "settings.reg");
    EXPECT_NEAR(fresh.ReadFloat("Enviroment-A] B ", "O_WIDTH", 0), 21.0, 1e-6);
    EXPECT_EQ(One("LOAD A] B "), "CONFIGURATION LOADED FROM SET A] B ");
    EXPECT_EQ(gObjectParams.O_WIDTH, 21.0f);
}

TEST_F(ConsoleTest, ControlSetsRoundTripAndSkipTheUnnamedRows) {
    gGame.bindings[0].keys[0] = static_cast<uint8_t>(KeyNameToCode(KeyCodeToName(ActionTable[1].keys[0])));
    gGame.useMouseControl = 0;
    gGame.reverseMouseUpDown = 1;
    const auto saved = Type("CONSOLE_SAVE KEYS");
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved[0], "CONSOLE CONFIGURATION SAVED IN SET KEYS");
    EXPECT_EQ(saved[1], "CURRENT CONFIGURATION:");
    const std::string text = dir.Read("settings.reg");
    EXPECT_EQ(text.find("\"Command  - Key"), std::string::npos);
    const KeyBinding first = gGame.bindings[0];
    gGame.bindings[0].keys[0] = 0;
    gGame.useMouseControl = 1;
    gGame.reverseMouseUpDown = 0;
    EXPECT_EQ(Type("CONSOLE_LOAD KEYS").at(0), "CONSOLE CONFIGURATION LOADED FROM SET KEYS");
    EXPECT_EQ(gGame.bindings[0].keys[0], first.keys[0]);
    EXPECT_EQ(gGame.useMouseControl, 0u);
    EXPECT_EQ(gGame.reverseMouseUpDown, 1u);
    Settings fresh;
    fresh.SetFilePath(dir / "settings.reg");
    EXPECT_EQ(fresh.ReadInt("Controls-KEYS", "Use Mouse Control", 7), 0);
}

} // namespace
