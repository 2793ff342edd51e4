// The audio device of tests: the same mixer, pulled synchronously. A switch
// makes Open fail, as on a machine without an audio device.
#pragma once
#include "os/AudioDevice.h"
#include "os/Mixer.h"

#include <memory>
#include <vector>

namespace os {

class HeadlessAudio : public AudioDevice {
public:
    // deviceRate: the rate this device "gives" whatever is asked (0: the
    // rate asked for).
    explicit HeadlessAudio(uint32_t deviceRate = 0) : deviceRate_(deviceRate) {}

    bool Open(uint32_t wantedRate) override;
    void Close() override { mixer_.reset(); }
    Mixer* GetMixer() override { return mixer_.get(); }

    // Makes the next opens fail (no audio device).
    void SetFailOpen(bool fail) { failOpen_ = fail; }

    // Mixes the next `frames` stereo frames (interleaved); empty while closed.
    std::vector<float> Pull(size_t frames);

private:
    uint32_t deviceRate_;
    bool failOpen_ = false;
    std::unique_ptr<Mixer> mixer_;
};

} // namespace os
