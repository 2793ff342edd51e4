// The text state behind the level's console window: the input line, the 18
// output lines, the last command and the body that the position commands
// move. Enter commits the typed line and runs it; replies scroll in below.
#pragma once
#include <cstdint>
#include <memory>

#include "widgets/ConsoleLines.h"

class PhysicsBody;

class Console : public ConsoleLines {
public:
    explicit Console(PhysicsBody* target);

    // Stores every default of the parameter blocks, clears all lines and
    // writes the banner into output lines 0-3.
    virtual void Reset();

    // Scrolls the output up one line, moves the input line to the bottom
    // line and clears it. Returns 0.
    int CommitInputLine();
    void Enter() override;
    void RecallLastCommand() override;

    // Runs the command in the bottom output line (after its prompt).
    void ExecuteCommand();

    // Commands, each given the argument text of the line (upper case).
    void GetVariable(const char* arg);
    void SetVariable(const char* arg);
    void GetVariableDefault(const char* arg);
    void ResetVariable(const char* arg);
    void StateCommand(const char* arg, int32_t id);
    void GotoPosition(const char* arg);
    void MovePosition(const char* arg);
    void PrintPosition();
    void MouseSpeedCommand(const char* arg);
    void SoundVolumeCommand(const char* arg);
    void CdCommand(const char* arg, int32_t id);
    void PrintInfo();
    void PrintWorldInfo();
    // A null or blank set name means the default set.
    void LoadConfiguration(const char* setName);
    void SaveConfiguration(const char* setName);
    void LoadControls(const char* setName);
    void SaveControls(const char* setName);
    void ControlCommand(const char* arg, int32_t id);

    PhysicsBody* target = nullptr;

private:
    // Formats one reply line into the input line and commits it.
    void Reply(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ControlListing(const char* header);
};

// The console banner's four lines; INFO prints them too.
extern const char* const kConsoleBanner[4];

// The level's console for its body, with the default configuration set
// loaded over the defaults (the level screen's console factory).
std::unique_ptr<ConsoleLines> MakeLevelConsole(PhysicsBody* body);
