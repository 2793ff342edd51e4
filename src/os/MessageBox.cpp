#include "os/MessageBox.h"

#include "os/Cp1250.h"
#include "os/x11/MessageBoxWindow.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace os {
namespace {

bool gRecording = false;
std::vector<RecordedBox> gRecorded;

Uint32 SdlFlags(BoxKind kind) {
    switch (kind) {
        case BoxKind::Information:
            return SDL_MESSAGEBOX_INFORMATION;
        case BoxKind::Warning:
            return SDL_MESSAGEBOX_WARNING;
        case BoxKind::Error:
            break;
    }
    return SDL_MESSAGEBOX_ERROR;
}

} // namespace

int ShowMessageBox(SDL_Window* parent, const char* title, const char* text, BoxKind kind) {
    const std::string utf8Title = cp1250::ToUtf8(title ? title : "");
    const std::string utf8Text = cp1250::ToUtf8(text ? text : "");
    std::fprintf(stderr, "%s: %s\n", utf8Title.c_str(), utf8Text.c_str());
    std::fflush(stderr);
    if (gRecording) {
        gRecorded.push_back({title ? title : "", text ? text : "", kind});
        return kBoxOk;
    }
    // On an X server the box is the program's own, which takes the keyboard
    // even without a window manager; elsewhere SDL's. Without a display the
    // box cannot be shown; stderr has the text.
    if (!x11::ShowMessageBox(parent, utf8Title, utf8Text))
        SDL_ShowSimpleMessageBox(SdlFlags(kind), utf8Title.c_str(), utf8Text.c_str(), parent);
    return kBoxOk;
}

void RecordMessageBoxes(bool on) { gRecording = on; }

std::vector<RecordedBox> TakeRecordedMessageBoxes() {
    std::vector<RecordedBox> out;
    out.swap(gRecorded);
    return out;
}

} // namespace os
