// What the sound system needs of the audio output: sample buffers with
// volume, pan and 3-D controls and one listener. The program's backend is
// the layer's mixer (MixerSoundBackend); tests put a recording double here.
#pragma once
#include <cstddef>
#include <cstdint>

#include "os/Mixer.h"

class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    // Sound output usable at the given rate; false: the program runs silent.
    virtual bool Open(uint32_t rate) = 0;
    virtual void Close() = 0;

    // 0 on failure.
    virtual os::BufferId CreateBuffer(const os::SoundFormat& format, const void* data, size_t bytes, bool with3D) = 0;
    virtual os::BufferId DuplicateBuffer(os::BufferId source) = 0;
    virtual void ReleaseBuffer(os::BufferId id) = 0;

    virtual bool Play(os::BufferId id, bool loop) = 0;
    virtual bool Stop(os::BufferId id) = 0;
    virtual bool IsPlaying(os::BufferId id) = 0;
    virtual bool SetCurrentPosition(os::BufferId id, uint32_t bytes) = 0;
    // Hundredths of a decibel, os::kVolumeMin..os::kVolumeMax and
    // os::kPanLeft..os::kPanRight.
    virtual bool SetVolume(os::BufferId id, int32_t volume) = 0;
    virtual bool SetPan(os::BufferId id, int32_t pan) = 0;

    virtual bool SetMode3D(os::BufferId id, os::Mode3D mode) = 0;
    virtual bool SetPosition3D(os::BufferId id, const os::Vec3& position) = 0;
    virtual void SetListenerPosition(const os::Vec3& position) = 0;
    virtual void SetListenerOrientation(const os::Vec3& front, const os::Vec3& top) = 0;
};
