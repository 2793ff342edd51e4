// The message box: the text (Windows-1250) always goes to stderr, and the
// backend's box (Backend::showBox) shows it when a display allows; boxes may
// be recorded for a test instead of shown. The only answer is OK.
#pragma once
#include <string>
#include <vector>

namespace os {

class Window;

enum class BoxKind { Information, Warning, Error };

constexpr int kBoxOk = 1;

// A backend's box over parent (null: none), UTF-8 texts; returns once answered.
using ShowBoxCall = void (*)(Window* parent, const std::string& title, const std::string& text, BoxKind kind);

// Shows the box through show (null: none is shown).
int ShowMessageBox(ShowBoxCall show, Window* parent, const char* title, const char* text, BoxKind kind);

// SDL's own box: it shows under any video driver, and before SDL's video is up.
void ShowSdlMessageBox(Window* parent, const std::string& title, const std::string& text, BoxKind kind);

struct RecordedBox {
    std::string title;
    std::string text; // as given, Windows-1250
    BoxKind kind;
};

// Record boxes instead of showing them (stderr still gets the text).
void RecordMessageBoxes(bool on);
std::vector<RecordedBox> TakeRecordedMessageBoxes();

} // namespace os
