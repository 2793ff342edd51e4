// A temporary stand-in for the menu screen, until the menu exists: it
// clears the frame, answers Escape and the quit messages, and ends the
// program (code ST_OK).
#pragma once
#include "platform/Screen.h"

class TemporaryStartScreen : public Screen {
public:
    explicit TemporaryStartScreen(ScreenResult* result) : Screen(result) {}
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int Run() override;
    int Redraw() override;
};
