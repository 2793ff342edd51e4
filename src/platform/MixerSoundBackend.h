// The sound system's output on the platform layer's audio device: the
// device's mixer. The layer owns the device; this only uses its mixer, so
// music keeps playing whatever the sound system does.
#pragma once
#include "os/AudioDevice.h"
#include "platform/SoundBackend.h"

class MixerSoundBackend : public SoundBackend {
public:
    explicit MixerSoundBackend(os::AudioDevice* device) : device_(device) {}

    // Opens the device when the layer has not yet done so; false when there
    // is no device or it gives no mixer.
    bool Open(uint32_t rate) override;
    void Close() override { mixer_ = nullptr; }

    os::BufferId CreateBuffer(const os::SoundFormat& format, const void* data, size_t bytes, bool with3D) override;
    os::BufferId DuplicateBuffer(os::BufferId source) override;
    void ReleaseBuffer(os::BufferId id) override;
    bool Play(os::BufferId id, bool loop) override;
    bool Stop(os::BufferId id) override;
    bool IsPlaying(os::BufferId id) override;
    bool SetCurrentPosition(os::BufferId id, uint32_t bytes) override;
    bool SetVolume(os::BufferId id, int32_t volume) override;
    bool SetPan(os::BufferId id, int32_t pan) override;
    bool SetMode3D(os::BufferId id, os::Mode3D mode) override;
    bool SetPosition3D(os::BufferId id, const os::Vec3& position) override;
    void SetListenerPosition(const os::Vec3& position) override;
    void SetListenerOrientation(const os::Vec3& front, const os::Vec3& top) override;

private:
    os::AudioDevice* device_;
    os::Mixer* mixer_ = nullptr;
};
