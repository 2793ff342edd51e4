// The audio device the platform layer owns: opened once at start-up, it
// carries the one mixer that the sound system and the music device share.
// When no device opens, callers run silent.
#pragma once
#include <cstdint>

namespace os {

class Mixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Opens the device asking for wantedRate (the device may give another
    // rate; the mixer runs at the one it gives). False: no audio device.
    virtual bool Open(uint32_t wantedRate) = 0;
    virtual void Close() = 0;
    // The mixer while the device is open, else null.
    virtual Mixer* GetMixer() = 0;
};

} // namespace os
