/*
 * Makes a mixer on open and mixes from it synchronously on request.
 */
#include "os/headless/HeadlessAudio.h"

namespace os {

bool HeadlessAudio::Open(uint32_t wantedRate) {
    if (failOpen_) return false;
    // Reopening keeps the existing mixer, and its rate, unchanged.
    if (!mixer_) mixer_ = std::make_unique<Mixer>(deviceRate_ ? deviceRate_ : wantedRate);
    return true;
}

std::vector<float> HeadlessAudio::Pull(size_t frames) {
    std::vector<float> out;
    if (!mixer_) return out;
    out.resize(2 * frames);
    mixer_->PullLocked(out.data(), frames);
    return out;
}

} // namespace os
