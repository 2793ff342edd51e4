// Why the program stops (gStatus decides the message box at exit, with
// the UI text of its code), and the result record that the menu and the
// level hand back to the main loop.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t ST_UNKNOWN = 0; // stands for every code no row names
constexpr uint32_t ST_OK = 1;
constexpr uint32_t ST_START_LEVEL = 4;
constexpr uint32_t ST_DISPLAY_MODE = 6;
constexpr uint32_t ST_DD_CREATE = 10;
constexpr uint32_t ST_DD_COOPERATIVE = 11;
constexpr uint32_t ST_DD_NO_DD2 = 12;
constexpr uint32_t ST_DD_NO_MODE = 13;
constexpr uint32_t ST_SET_DISPLAY_MODE = 14;
constexpr uint32_t ST_SURFACES = 15;
constexpr uint32_t ST_VIDEO_MEMORY = 16;
constexpr uint32_t ST_GRAPHICS_LOAD = 17;
constexpr uint32_t ST_OUT_OF_MEMORY = 18;
constexpr uint32_t ST_DINPUT = 20; // input set-up, one code per step
constexpr uint32_t ST_DINPUT_LAST = 31;
constexpr uint32_t ST_PIXSERVER_OPEN = 32;    // graphics metaset cannot be opened
constexpr uint32_t ST_PIXSERVER_CORRUPT = 33; // graphics metaset fails validation
constexpr uint32_t ST_SCREEN_GRAPHICS = 34;
constexpr uint32_t ST_GRAPHICS_INIT = 35;
constexpr uint32_t ST_DSOUND = 36;
constexpr uint32_t ST_DSOUND_LAST = 38;
constexpr uint32_t ST_CLIPPER = 39;
constexpr uint32_t ST_BSP_READ = 40;

class StatusCode {
public:
    void SetCode(uint32_t code) { code_ = code; }
    uint32_t GetCode() const { return code_; }
    int IsError() const { return code_ != ST_OK; }
    // The UI text of the code (through GetUiText, so the next GetUiText
    // call overwrites it); empty for the codes that show no message.
    const char* GetMessage() const;

private:
    uint32_t code_ = ST_OK;
};

class ScreenResult : public StatusCode {
public:
    static constexpr size_t kNameSize = 256;

    // Stores a level file name of at most 255 characters. A longer one is
    // refused (false, a report line, the name left empty) rather than cut
    // into the name of another file.
    bool SetName(const char* name);
    const char* GetName() const { return name_; }

private:
    char name_[kNameSize] = {};
};

extern StatusCode gStatus;
