// The SDL audio device: its callback pulls the mixer on SDL's audio thread,
// and SDL's device lock is the mixer's audio lock. The end of a music play
// is signalled to the main thread as an SDL user event (a wake-up only: the
// music device's PollNotification delivers the notification itself).
#pragma once
#include "os/AudioDevice.h"
#include "os/Mixer.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace os {

class SdlAudio : public AudioDevice {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Open(uint32_t wantedRate) override;
    void Close() override;
    Mixer* GetMixer() override { return mixer_.get(); }

    // The SDL event type pushed when the music bus runs dry (0 while closed).
    uint32_t MusicEventType() const { return musicEvent_; }

private:
    class DeviceLock : public AudioLock {
    public:
        void Lock() override { SDL_LockAudioDevice(device); }
        void Unlock() override { SDL_UnlockAudioDevice(device); }
        SDL_AudioDeviceID device = 0;
    };

    static void Callback(void* self, Uint8* stream, int len);
    // Open's work; false with lastError_ set.
    bool OpenDevice(uint32_t wantedRate);

    DeviceLock lock_;
    std::unique_ptr<Mixer> mixer_;
    SDL_AudioDeviceID device_ = 0;
    uint32_t musicEvent_ = 0;
    bool subsystem_ = false;
    std::string lastError_;
    bool toldNoSound_ = false;
};

} // namespace os
