// The sound system as the Game object drives it. For now it plays nothing:
// initialisation succeeds and every call is accepted.
#pragma once
#include <cstdint>

class SoundSystem {
public:
    static int Init(uint32_t rate);
    static void Shutdown();
    static void SetVolume(int32_t volume);
    static void RestoreLost() {}
    static void OnSoundDone(int32_t) {}
    static int32_t volume;
    static uint32_t use3D;
};
