#include "os/MessageBox.h"

#include "os/Cp1250Text.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace os {
namespace {

bool gRecording = false;
std::vector<RecordedBox> gRecorded;

Uint32 SdlFlags(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Information: return SDL_MESSAGEBOX_INFORMATION;
    case BoxKind::Warning: return SDL_MESSAGEBOX_WARNING;
    case BoxKind::Error: break;
    }
    return SDL_MESSAGEBOX_ERROR;
}

} // namespace

int ShowMessageBox(SDL_Window* parent, const char* title, const char* text, BoxKind kind)
{
    const std::string utf8Title = Cp1250ToUtf8(title ? title : "");
    const std::string utf8Text = Cp1250ToUtf8(text ? text : "");
    std::fprintf(stderr, "%s: %s\n", utf8Title.c_str(), utf8Text.c_str());
    std::fflush(stderr);
    if (gRecording) {
        gRecorded.push_back({title ? title : "", text ? text : "", kind});
        return kBoxOk;
    }
    // Without a display the box cannot be shown; stderr has the text.
    SDL_ShowSimpleMessageBox(SdlFlags(kind), utf8Title.c_str(), utf8Text.c_str(), parent);
    return kBoxOk;
}

void RecordMessageBoxes(bool on)
{
    gRecording = on;
}

std::vector<RecordedBox> TakeRecordedMessageBoxes()
{
    std::vector<RecordedBox> out;
    out.swap(gRecorded);
    return out;
}

} // namespace os
