#include "os/sdl/SdlAudio.h"

#include <cstdio>
#include <cstring>

#include "os/sdl/AlsaMessageGuard.h"

namespace os {

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() { Close(); }

void SdlAudio::Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudio*>(user);
    const size_t frames = size_t(len) / (2 * sizeof(float));
    if (!self->mixer_) {
        std::memset(stream, 0, size_t(len));
        return;
    }
    // SDL holds the device lock while it runs the callback.
    self->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
}

bool SdlAudio::Open(uint32_t wantedRate) {
    if (device_) return true;
    bool noSoundCard = false;
    {
        AlsaMessageGuard alsa;
        if (OpenDevice(wantedRate)) return true;
        noSoundCard = alsa.DropIfNoSoundCard();
    } // what ALSA said is written by now, unless it only said there is no card
    // Once: the callers go on silent, and may ask again.
    if (!toldNoSound_) {
        toldNoSound_ = true;
        if (noSoundCard)
            std::fprintf(stderr, "No sound: this machine has no sound card; the program runs without sound.\n");
        else
            std::fprintf(stderr, "No sound: the sound device cannot be opened (%s); the program runs without sound.\n",
                         lastError_.c_str());
        std::fflush(stderr);
    }
    return false;
}

bool SdlAudio::OpenDevice(uint32_t wantedRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        lastError_ = SDL_GetError();
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = int(wantedRate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // Opened paused: the callback starts only once the mixer exists.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0 || have.freq <= 0) {
        lastError_ = device_ == 0 ? SDL_GetError() : "no sample rate";
        Close();
        return false;
    }
    lock_.device = device_;
    mixer_ = std::make_unique<Mixer>(uint32_t(have.freq), &lock_);
    if (musicEvent_ == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        musicEvent_ = type == Uint32(-1) ? 0 : type;
    }
    if (musicEvent_) {
        const uint32_t type = musicEvent_;
        mixer_->SetMusicEventHook([type] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e); // thread-safe; nothing else leaves the audio thread
        });
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_); // waits for the callback to finish
        device_ = 0;
    }
    mixer_.reset();
    lock_.device = 0;
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

} // namespace os
