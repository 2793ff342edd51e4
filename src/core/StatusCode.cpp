/*
 * Turns a status code into its message text through a table of code ranges. It also stores the
 * level file name of a screen result after checking its length.
 */
#include "core/StatusCode.h"

#include <cstring>

#include "core/Report.h"
#include "core/UiText.h"

namespace {

// Both bounds are inclusive, so a single code has first equal to last.
struct StatusTextRow {
    uint32_t first; // a range of codes sharing one text
    uint32_t last;
    uint32_t uiText; // 0: not shown
};

// Rows are tried in order and the first range holding the code wins: code 11 lies in 10..12 and
// shows text 1.
constexpr StatusTextRow kStatusTexts[] = {
        {ST_OK, ST_OK, 0},
        {ST_START_LEVEL, ST_START_LEVEL, 0},
        {ST_DISPLAY_MODE, ST_DISPLAY_MODE, 13},
        {ST_DD_CREATE, ST_DD_NO_DD2, 1},
        {ST_DD_NO_MODE, ST_DD_NO_MODE, 2},
        {ST_SET_DISPLAY_MODE, ST_SET_DISPLAY_MODE, 3},
        {ST_SURFACES, ST_VIDEO_MEMORY, 4},
        {ST_GRAPHICS_LOAD, ST_GRAPHICS_LOAD, 5},
        {ST_OUT_OF_MEMORY, ST_OUT_OF_MEMORY, 6},
        {ST_DINPUT, ST_DINPUT_LAST, 7},
        {ST_PIXSERVER_OPEN, ST_PIXSERVER_OPEN, 9},
        {ST_PIXSERVER_CORRUPT, ST_PIXSERVER_CORRUPT, 10},
        {ST_SCREEN_GRAPHICS, ST_SCREEN_GRAPHICS, 11},
        {ST_GRAPHICS_INIT, ST_GRAPHICS_INIT, 12},
        {ST_DSOUND, ST_DSOUND_LAST, 8},
        {ST_CLIPPER, ST_CLIPPER, 14},
        {ST_BSP_READ, ST_BSP_READ, 22},
};

constexpr uint32_t kUnknownText = 13;

} // namespace

const char* StatusCode::GetMessage() const {
    for (const StatusTextRow& row : kStatusTexts)
        if (code_ >= row.first && code_ <= row.last) return row.uiText ? GetUiText(row.uiText) : "";
    return GetUiText(kUnknownText);
}

bool ScreenResult::SetName(const char* name) {
    const size_t length = name ? std::strlen(name) : 0;
    if (length >= kNameSize) {
        Report("Level file name too long (%zu characters): %.64s...", length, name);
        name_[0] = '\0';
        return false;
    }
    // The copy includes the terminator; a null name stores the empty text.
    std::memcpy(name_, name ? name : "", length + 1);
    return true;
}
