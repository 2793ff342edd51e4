// The CD player as the Game object and the window procedure drive it. For
// now it plays nothing: every call is accepted.
#pragma once
#include <cstdint>

class CdPlayer {
public:
    static void SetEnabled(int on) { enabled = on; }
    static int Init() { return 1; }
    static void Stop() {}
    static void Pause() {}
    static void Resume() {}
    static void OnNotify(uint32_t, uint32_t) {}
    static int enabled;
    static int runFromCd;
};
