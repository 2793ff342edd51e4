/*
 * Writes every message box's text to stderr as UTF-8, then either records the box in a
 * process-wide list or hands it to the backend's show callback. ShowSdlMessageBox is one such
 * callback, built on SDL's simple message box.
 */
#include "os/MessageBox.h"

#include "os/Cp1250.h"
#include "os/Window.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace os {
namespace {

// Shared by RecordMessageBoxes, TakeRecordedMessageBoxes and every ShowMessageBox call.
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
    // Error, and any value outside the enum, falls through to the error icon.
    return SDL_MESSAGEBOX_ERROR;
}

} // namespace

int ShowMessageBox(ShowBoxCall show, Window* parent, const char* title, const char* text, BoxKind kind) {
    // Null texts become empty strings here and in the record, so callers may pass null.
    const std::string utf8Title = cp1250::ToUtf8(title ? title : "");
    const std::string utf8Text = cp1250::ToUtf8(text ? text : "");
    std::fprintf(stderr, "%s: %s\n", utf8Title.c_str(), utf8Text.c_str());
    std::fflush(stderr);
    if (gRecording) {
        // The record keeps the caller's Windows-1250 text, not the UTF-8 conversion.
        gRecorded.push_back({title ? title : "", text ? text : "", kind});
        return kBoxOk;
    }
    if (show) show(parent, utf8Title, utf8Text, kind);
    return kBoxOk;
}

void ShowSdlMessageBox(Window* parent, const std::string& title, const std::string& text, BoxKind kind) {
    // Without a display the box cannot be shown; stderr has the text.
    SDL_ShowSimpleMessageBox(SdlFlags(kind), title.c_str(), text.c_str(), parent ? parent->Handle() : nullptr);
}

void RecordMessageBoxes(bool on) { gRecording = on; }

std::vector<RecordedBox> TakeRecordedMessageBoxes() {
    std::vector<RecordedBox> out;
    // Swapping empties the record, so each box is returned once.
    out.swap(gRecorded);
    return out;
}

} // namespace os
