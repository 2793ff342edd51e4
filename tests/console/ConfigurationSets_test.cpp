// Configuration sets through the settings file: round trips, new sets,
// damaged sets and a file that cannot be written.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "ConsoleFixture.h"
#include "platform/KeyTables.h"
#include "sim/ParameterTables.h"

namespace {

// Prefix of an environment set's section header in the export; the set name and the closing
// bracket follow it.
constexpr const char* kSection = "[HKEY_CURRENT_USER\\Software\\Company\\Game Name\\Enviroment-";

// Values travel through the file and back: Reset brings back the defaults, O_WIDTH 16 among them,
// a separate store on the same path reads the saved value, and LOAD restores all three.
TEST_F(ConsoleTest, SaveAndLoadRestoreEveryValueAlsoInAFreshStore) {
    // The reply rounds to two decimals while the file keeps six, so 20.125 shows as 20.12 and is
    // stored as 20.125000.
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
    // A second store that reads the file shows that the value reached disk and does not live only
    // in the running store.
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
    // Type returns every reply line and the first one is the status; a name made only of blanks
    // still means the default set.
    for (const auto& c : cases) EXPECT_EQ(Type(c.line).at(0), c.reply) << c.line;
    const std::string text = dir.Read("settings.reg");
    // The default sets carry no suffix: the environment section is plain Enviroment and the
    // console one plain Controls.
    EXPECT_NE(text.find("\\Game Name\\Enviroment]"), std::string::npos);
    EXPECT_NE(text.find("\\Game Name\\Controls]"), std::string::npos);
}

// Loading a set the file lacks changes no value, O_WIDTH stays at 16, and every variable row and
// every state row is written out under the new set.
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
    // A 300-character value checks that an overlong line reaches the file again unshortened.
    const std::string tail = std::string(300, '7');
    // Each line is damaged in its own way: text, nan, a number past int32, a dword entry, an
    // overlong string and an empty value, followed by two numbers outside their ranges.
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
    // The current values are captured first, so the checks below need no knowledge of the
    // defaults.
    const float height = gObjectParams.O_HEIGHT, radial = gObjectParams.O_RADIAL;
    const int32_t gravMem = gEnvironmentParams.E_GRAV_MEM, floorMem = gEnvironmentParams.E_FLOOR_MEM;
    EXPECT_EQ(One("LOAD BAD"), "CONFIGURATION LOADED FROM SET BAD");
    // Text that does not parse leaves the value at its default of 16.
    EXPECT_EQ(gObjectParams.O_WIDTH, 16.0f);
    EXPECT_EQ(gObjectParams.O_HEIGHT, height);
    EXPECT_EQ(gObjectParams.O_RADIAL, radial);
    EXPECT_EQ(gEnvironmentParams.E_GRAV_MEM, gravMem);
    EXPECT_EQ(gEnvironmentParams.E_FLOOR_MEM, floorMem);
    // Numbers that parse but lie outside their ranges are brought into them,
    // each with a line; the file keeps what it holds.
    EXPECT_EQ(gEnvironmentParams.E_GRAVITY, 0.15f);
    // A rate of 0 is raised to the bottom of its range, 50.
    EXPECT_EQ(gSimulationParams.S_SIM_PER_SEC, 50);
    const std::string report = ReportText();
    EXPECT_NE(report.find("\"E_GRAVITY\" in HKEY_CURRENT_USER\\Software\\Company\\Game Name\\Enviroment-BAD is 0.5, "
                          "outside 0.06 to 0.15; 0.15 is used"),
              std::string::npos)
            << report;
    EXPECT_NE(report.find("\"S_SIM_PER_SEC\" in HKEY_CURRENT_USER\\Software\\Company\\Game Name\\Enviroment-BAD is 0, "
                          "outside 50 to 200; 50 is used"),
              std::string::npos)
            << report;
    const std::string text = dir.Read("settings.reg");
    // Every damaged line is still in the file after the load, word for word.
    for (const char* kept : {"\"O_WIDTH\"=\"abc\"", "\"O_HEIGHT\"=\"nan\"", "\"E_GRAV_MEM\"=\"99999999999\"",
                             "\"O_MASS\"=", "\"E_GRAVITY\"=\"0.5\"", "\"S_SIM_PER_SEC\"=\"0\""})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    EXPECT_NE(text.find(tail), std::string::npos);
}

// What a loaded set holds is brought into each row's range as SET brings a
// typed number: one report line per value moved, none for a value inside
// its range or at one of its ends.
TEST_F(ConsoleTest, LoadedValuesAreBroughtIntoTheirRanges) {
    // stored is the text written into the set, used the value expected after the load, and line
    // the report line expected, if any.
    const struct {
        const char* name;
        const char* stored;
        double used;
        const char* line; // after "Settings: value "; null for none
    } cases[] = {
            {"S_SIM_PER_SEC", "2147483647", 200,
             "\"S_SIM_PER_SEC\" in @ is 2147483647, outside 50 to 200; 200 is used"},
            {"S_AMBIENT_LEVEL", "2147483647", 100,
             "\"S_AMBIENT_LEVEL\" in @ is 2147483647, outside 10 to 100; 100 is used"},
            {"S_SIM_PER_REC", "0", 1, "\"S_SIM_PER_REC\" in @ is 0, outside 1 to 50; 1 is used"},
            {"S_AMBIENT_FADE", "-2147483648", 5, "\"S_AMBIENT_FADE\" in @ is -2147483648, outside 5 to 255; 5 is used"},
            {"S_FLY_MODE", "7", 1, "\"S_FLY_MODE\" in @ is 7, outside 0 to 1; 1 is used"},
            {"S_MULTI_AMBIENT_COUNT", "10", 10, nullptr},
            {"C_ANG_LR", "1e30", 150, "\"C_ANG_LR\" in @ is 1e+30, outside 25 to 150; 150 is used"},
            {"C_ANG_LOOK_UD", "1e30", 150, "\"C_ANG_LOOK_UD\" in @ is 1e+30, outside 25 to 150; 150 is used"},
            {"C_ANG_LR_MOUSE", "-1e30", 5, "\"C_ANG_LR_MOUSE\" in @ is -1e+30, outside 5 to 30; 5 is used"},
            {"E_GRAVITY", "1e30", 0.15, "\"E_GRAVITY\" in @ is 1e+30, outside 0.06 to 0.15; 0.15 is used"},
            {"E_RESISTANCE", "-1e30", 0.1, "\"E_RESISTANCE\" in @ is -1e+30, outside 0.1 to 1; 0.1 is used"},
            {"E_FRICTION", "1e30", 1, "\"E_FRICTION\" in @ is 1e+30, outside 0.8 to 1; 1 is used"},
            {"E_AIR_FRICTION", "-1e30", 0.8, "\"E_AIR_FRICTION\" in @ is -1e+30, outside 0.8 to 1; 0.8 is used"},
            {"E_W_FRICTION", "1e30", 1, "\"E_W_FRICTION\" in @ is 1e+30, outside 0.8 to 1; 1 is used"},
            {"E_W_JUMP_FRICTION", "-1e30", 0.8,
             "\"E_W_JUMP_FRICTION\" in @ is -1e+30, outside 0.8 to 0.97; 0.8 is used"},
            {"E_W_DISP", "1e30", 3, "\"E_W_DISP\" in @ is 1e+30, outside 0.5 to 3; 3 is used"},
            {"E_GRAV_MEM", "2147483647", 50, "\"E_GRAV_MEM\" in @ is 2147483647, outside 0 to 50; 50 is used"},
            {"E_FLOOR_MEM", "-2147483648", 0, "\"E_FLOOR_MEM\" in @ is -2147483648, outside 0 to 50; 0 is used"},
            {"O_WIDTH", "32", 32, nullptr},
            {"O_HEIGHT", "42.5", 42.5, nullptr},
    };
    // Every case goes through gSettings into the one set Enviroment-T before a single LOAD reads
    // them all.
    for (const auto& c : cases) gSettings.WriteString("Enviroment-T", c.name, c.stored);
    EXPECT_EQ(One("LOAD T"), "CONFIGURATION LOADED FROM SET T");
    const std::string report = ReportText();
    const std::string section = "HKEY_CURRENT_USER\\Software\\Company\\Game Name\\Enviroment-T";
    int moved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double loaded = 0;
        // A name is looked up both as a variable and as a state row; whichever matches supplies
        // the loaded value.
        if (const ConsoleVariable* row = FindConsoleVariable(c.name))
            loaded = row->isInteger ? *row->intValue : *row->floatValue;
        for (const ConsoleState& row : ConsoleStateTable)
            if (std::string(row.name) == c.name) loaded = *row.value;
        // used passes through float, so 0.15 and 0.1 compare equal to the float the variable
        // holds.
        EXPECT_EQ(loaded, double(float(c.used)));
        const std::string name = std::string("\"") + c.name + "\" in ";
        if (!c.line) {
            EXPECT_EQ(report.find(name), std::string::npos) << report;
            continue;
        }
        ++moved;
        std::string line = std::string("Settings: value ") + c.line;
        // The '@' in each expected line is replaced by the full section path.
        line.replace(line.find('@'), 1, section);
        EXPECT_NE(report.find(line + "\n"), std::string::npos) << report;
        // A moved value is changed only in memory; the file still holds the text that was stored.
        EXPECT_NE(dir.Read("settings.reg").find("\"" + std::string(c.name) + "\"=\"" + c.stored + "\""),
                  std::string::npos);
    }
    // Counting every line that starts with the prefix proves the report holds one line per moved
    // value and no more.
    size_t lines = 0;
    for (size_t at = report.find("Settings: value "); at != std::string::npos;
         at = report.find("Settings: value ", at + 1))
        ++lines;
    EXPECT_EQ(lines, size_t(moved));
    // SET of the same numbers gives what the set loaded.
    EXPECT_EQ(One("SET C_ANG_LR 1e30"), "NEW VALUE IS 150.00");
    EXPECT_EQ(One("SET E_FLOOR_MEM -2147483648"), "NEW VALUE IS 0");
}

TEST_F(ConsoleTest, SaveIntoAnUnwritableFileSaysSoAndLeavesIt) {
    // A valid export is made read-only, and both the environment save and the console save must
    // fail without touching it.
    dir.Write("settings.reg",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Company\\Game Name\\Enviroment]\n\"O_WIDTH\"=\"9.000000\"\n");
    const std::string before = dir.Read("settings.reg");
    ::chmod((dir / "settings.reg").c_str(), 0444);
    EXPECT_EQ(One("SAVE"), "CONFIGURATION NOT SAVED");
    EXPECT_EQ(Type("CONSOLE_SAVE").at(0), "CONSOLE CONFIGURATION NOT SAVED");
    ::chmod((dir / "settings.reg").c_str(), 0644);
    // With write permission given back, the file still matches what was there before the saves.
    EXPECT_EQ(dir.Read("settings.reg"), before);

    // A file that is not a registry export is not overwritten either.
    dir.Write("settings.reg", "just some notes\n");
    // Both save commands refuse the file even with a set name, and the notes stay exactly as
    // written.
    EXPECT_EQ(One("SAVE MINE"), "CONFIGURATION NOT SAVED");
    EXPECT_EQ(Type("CONSOLE_SAVE MINE").at(0), "CONSOLE CONFIGURATION NOT SAVED");
    EXPECT_EQ(dir.Read("settings.reg"), "just some notes\n");
}

TEST_F(ConsoleTest, SetNamesWithBlanksAndBracketsRoundTrip) {
    EXPECT_EQ(One("SET O_WIDTH 21"), "NEW VALUE IS 21.00");
    // Blanks before the name are dropped while the trailing blank is kept, and the ']' inside the
    // name survives the section header.
    EXPECT_EQ(One("SAVE  A] B "), "CONFIGURATION SAVED IN SET A] B ");
    console.Reset();
    Settings fresh;
    fresh.SetFilePath(dir / "settings.reg");
    // The fresh store finds the value under the name with its bracket and trailing blank intact.
    EXPECT_NEAR(fresh.ReadFloat("Enviroment-A] B ", "O_WIDTH", 0), 21.0, 1e-6);
    EXPECT_EQ(One("LOAD A] B "), "CONFIGURATION LOADED FROM SET A] B ");
    EXPECT_EQ(gObjectParams.O_WIDTH, 21.0f);
}

// A control set holds all 21 rows; the five unnamed ones share the value
// names "Command  - Key1" to "Key3", so they come back holding the keys of
// the last of them. Start-up's read of the bindings leaves them alone.
TEST_F(ConsoleTest, ControlSetsRoundTripAllRowsTheUnnamedSharingOneName) {
    // Key codes are looked up by name, so the test holds no raw key numbers.
    const uint8_t down = uint8_t(KeyNameToCode("Down")), space = uint8_t(KeyNameToCode("Space")),
                  tab = uint8_t(KeyNameToCode("Tab"));
    gGame.bindings[0].keys[0] = down;
    gGame.bindings[16].keys[0] = space;
    // Rows 16 and 20 are both unnamed; row 20 is saved last, so the shared value names end up with
    // Tab, nothing and Down.
    gGame.bindings[20].keys[0] = tab;
    gGame.bindings[20].keys[2] = down;
    gGame.useMouseControl = 0;
    gGame.reverseMouseUpDown = 1;
    const auto saved = Type("CONSOLE_SAVE KEYS");
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved[0], "CONSOLE CONFIGURATION SAVED IN SET KEYS");
    EXPECT_EQ(saved[1], "CURRENT CONFIGURATION:");
    const std::string text = dir.Read("settings.reg");
    EXPECT_NE(text.find("\"Command  - Key1\"=\"Tab\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Command  - Key2\"=\"\""), std::string::npos);
    EXPECT_NE(text.find("\"Command  - Key3\"=\"Down\""), std::string::npos);

    // Every row is overwritten with action 99 and no keys, so only the load can bring the expected
    // values back.
    for (KeyBinding& b : gGame.bindings) b = KeyBinding{99, {0, 0, 0}};
    gGame.useMouseControl = 1;
    gGame.reverseMouseUpDown = 0;
    EXPECT_EQ(Type("CONSOLE_LOAD KEYS").at(0), "CONSOLE CONFIGURATION LOADED FROM SET KEYS");
    // A named row comes back with its own index as its action and with its own keys.
    EXPECT_EQ(gGame.bindings[0].action, 0u);
    EXPECT_EQ(gGame.bindings[0].keys[0], down);
    EXPECT_EQ(gGame.bindings[15].action, 15u);
    // Rows 16 to 20 all read the one shared entry, so each gets action 0 and row 20's keys.
    for (size_t row = 16; row < kActionRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(gGame.bindings[row].action, 0u);
        EXPECT_EQ(gGame.bindings[row].keys[0], tab);
        EXPECT_EQ(gGame.bindings[row].keys[1], 0);
        EXPECT_EQ(gGame.bindings[row].keys[2], down);
    }
    // The two mouse flags travel with the control set as well.
    EXPECT_EQ(gGame.useMouseControl, 0u);
    EXPECT_EQ(gGame.reverseMouseUpDown, 1u);

    // Saved and loaded again, the set changes nothing more.
    KeyBinding before[kActionRows];
    // The rows are captured after the first load, to compare them with a second save and load.
    std::copy(std::begin(gGame.bindings), std::end(gGame.bindings), before);
    Type("CONSOLE_SAVE KEYS");
    Type("CONSOLE_LOAD KEYS");
    for (size_t row = 0; row < kActionRows; ++row) {
        EXPECT_EQ(gGame.bindings[row].action, before[row].action) << row;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(gGame.bindings[row].keys[k], before[row].keys[k]) << row;
    }

    // Start-up reads the named rows only.
    gGame.bindings[16] = KeyBinding{99, {0, 0, 0}};
    gGame.bindings[0].keys[0] = 0;
    gGame.ReadBindings(gSettings.OpenSection("Controls-KEYS"), Game::BindingRows::kNamed);
    EXPECT_EQ(gGame.bindings[0].keys[0], down);
    EXPECT_EQ(gGame.bindings[16].action, 99u);
    EXPECT_EQ(gGame.bindings[16].keys[0], 0);
}

} // namespace
