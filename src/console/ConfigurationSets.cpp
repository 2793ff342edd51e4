// LOAD, SAVE, CONSOLE_LOAD, CONSOLE_SAVE and the control switches: named
// settings sections holding the parameter blocks or the mouse options and
// key bindings. Each command reads and writes the settings file once.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/Console.h"
#include "console/ConsoleCommandTable.h"
#include "console/ConsoleNumbers.h"
#include "core/Settings.h"
#include "platform/Game.h"
#include "platform/KeyTables.h"
#include "sim/ParameterTables.h"

namespace {

// The set's section and its name as replies show it (empty: the default
// set). False when the name would nest a key.
bool SetSection(const char* base, const char* arg, std::string& section, std::string& name) {
    name = arg ? SkipBlanks(arg) : "";
    section = base;
    if (name.empty()) return true;
    if (name.find('\\') != std::string::npos) return false;
    section += "-" + name;
    if (section.size() > 255) section.resize(255);
    return true;
}

// How the replies name a set: "DEFAULT SET" or "SET <name>".
std::string SetWords(const std::string& name) { return name.empty() ? "DEFAULT SET" : "SET " + name; }

} // namespace

void Console::LoadConfiguration(const char* setName) {
    std::string section, name;
    if (!SetSection(setting::section::kEnvironment, setName, section, name)) return Reply("BAD ARGUMENT");
    {
        Settings::Batch batch(gSettings);
        SettingsKey key = gSettings.OpenSection(section.c_str());
        // A stored value outside its row's range is brought into it, as SET
        // would: the steps, sounds and bodies rely on the ranges.
        for (const ConsoleVariable& row : ConsoleVariableTable) {
            if (row.isInteger)
                *row.intValue = gSettings.ReadIntInRange(key, row.name, *row.intValue, row.minInt, row.maxInt);
            else
                *row.floatValue =
                        gSettings.ReadFloatInRange(key, row.name, *row.floatValue, row.minFloat, row.maxFloat);
        }
        for (const ConsoleState& row : ConsoleStateTable)
            *row.value = gSettings.ReadIntInRange(key, row.name, *row.value, row.min, row.max);
        batch.Commit();
    }
    Reply("CONFIGURATION LOADED FROM %s", SetWords(name).c_str());
}

void Console::SaveConfiguration(const char* setName) {
    std::string section, name;
    if (!SetSection(setting::section::kEnvironment, setName, section, name)) return Reply("BAD ARGUMENT");
    bool saved;
    {
        Settings::Batch batch(gSettings);
        SettingsKey key = gSettings.OpenSection(section.c_str());
        for (const ConsoleVariable& row : ConsoleVariableTable) {
            if (row.isInteger)
                gSettings.WriteInt(key, row.name, *row.intValue);
            else
                gSettings.WriteFloat(key, row.name, *row.floatValue);
        }
        for (const ConsoleState& row : ConsoleStateTable) gSettings.WriteInt(key, row.name, *row.value);
        saved = key.IsOpen() && batch.Commit();
    }
    if (!saved)
        Reply("CONFIGURATION NOT SAVED");
    else
        Reply("CONFIGURATION SAVED IN %s", SetWords(name).c_str());
}

void Console::LoadControls(const char* setName) {
    std::string section, name;
    if (!SetSection(setting::section::kControls, setName, section, name)) return Reply("BAD ARGUMENT");
    {
        Settings::Batch batch(gSettings);
        SettingsKey key = gSettings.OpenSection(section.c_str());
        gGame.ReadControls(key);
        batch.Commit();
    }
    Reply("CONSOLE CONFIGURATION LOADED FROM %s", SetWords(name).c_str());
    ControlListing("CURRENT CONFIGURATION:");
}

void Console::SaveControls(const char* setName) {
    std::string section, name;
    if (!SetSection(setting::section::kControls, setName, section, name)) return Reply("BAD ARGUMENT");
    bool saved;
    {
        Settings::Batch batch(gSettings);
        SettingsKey key = gSettings.OpenSection(section.c_str());
        gSettings.WriteInt(key, setting::kReverseMouseUpDown.name, static_cast<int32_t>(gGame.reverseMouseUpDown));
        gSettings.WriteInt(key, setting::kUseMouseControl.name, static_cast<int32_t>(gGame.useMouseControl));
        // Every row, the unnamed ones too: they share one value name, so
        // the last of them is what the set keeps for them.
        for (size_t i = 0; i < kActionRows; ++i) {
            for (int k = 0; k < 3; ++k) {
                char valueName[128];
                BindingValueName(valueName, ActionName(i), k);
                gSettings.WriteString(key, valueName, KeyCodeToName(gGame.bindings[i].keys[k]));
            }
        }
        saved = key.IsOpen() && batch.Commit();
    }
    if (!saved)
        Reply("CONSOLE CONFIGURATION NOT SAVED");
    else
        Reply("CONSOLE CONFIGURATION SAVED IN %s", SetWords(name).c_str());
    ControlListing("CURRENT CONFIGURATION:");
}

void Console::ControlListing(const char* header) {
    Reply("%s", header);
    Reply("USE MOUSE AS CONTROL DEVICE     : %s", gGame.useMouseControl ? "YES" : "NO");
    Reply("REVERSE MOUSE DIRECTIONS UP/DOWN: %s", gGame.reverseMouseUpDown ? "YES" : "NO");
    for (size_t i = 0; i < 11; ++i) {
        const KeyBinding& b = gGame.bindings[i];
        Reply("%-15s %s  %s  %s", ActionTable[i].name ? ActionTable[i].name : "", KeyCodeToName(b.keys[0]),
              KeyCodeToName(b.keys[1]), KeyCodeToName(b.keys[2]));
    }
}

void Console::ControlCommand(const char* arg, int32_t id) {
    if (id == CON_CONSOLE_SHOW_SETTING) return ControlListing("CURRENT CONSOLE CONFIGURATION:");
    arg = SkipBlanks(arg);
    uint32_t& option = id == CON_CONSOLE_REVERSE_DIRECTIONS ? gGame.reverseMouseUpDown : gGame.useMouseControl;
    if (*arg) {
        const int state = ParseOnOff(arg);
        if (state < 0) return Reply("BAD ARGUMENT");
        option = static_cast<uint32_t>(state);
    }
    if (id == CON_CONSOLE_REVERSE_DIRECTIONS)
        Reply("REVERSE MOUSE DIRECTIONS: %s", option ? "ON" : "OFF");
    else
        Reply("USE MOUSE AS CONTROL DEVICE: %s", option ? "ON" : "OFF");
}
