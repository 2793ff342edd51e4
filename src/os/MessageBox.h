// The message box: the text (Windows-1250) always goes to stderr, and is
// shown when a display allows (on X11 in a box of the program's own, over
// the parent window, elsewhere in SDL's); headless, boxes are recorded for
// the test instead of shown. The only answer is OK.
#pragma once
#include <string>
#include <vector>

struct SDL_Window;

namespace os {

enum class BoxKind { Information, Warning, Error };

constexpr int kBoxOk = 1;

int ShowMessageBox(SDL_Window* parent, const char* title, const char* text, BoxKind kind);

struct RecordedBox {
    std::string title;
    std::string text; // as given, Windows-1250
    BoxKind kind;
};

// Headless: record boxes instead of showing them (stderr still gets the text).
void RecordMessageBoxes(bool on);
std::vector<RecordedBox> TakeRecordedMessageBoxes();

} // namespace os
