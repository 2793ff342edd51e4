// A temporary stand-in for the menu screen, until the menu exists. On its
// first run it chooses the level as the start page does (the argument text
// when it names a readable file, else the default level of the settings)
// and ends with code 4, which starts it. Later runs clear the frame and
// wait: Enter starts the level again, Escape and the quit messages end the
// program (code ST_OK).
#pragma once
#include "platform/Screen.h"

class TemporaryStartScreen : public Screen {
public:
    explicit TemporaryStartScreen(ScreenResult* result) : Screen(result) {}
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int Run() override;
    int Redraw() override;
    int OnEvent(const Message* m) override;

    // The level file as the start page would choose it, into the result
    // with code 4.
    void ChooseLevel();
    // The next run is a first run again (a new program start).
    static void ResetFirstRun() { levelChosen = false; }

private:
    static inline bool levelChosen = false;
};
