/*
 * Forwards each sound call to the audio device's mixer, which Open fetches, opening the device
 * only when it has no mixer yet. Until Open succeeds, and after Close, every call does nothing:
 * CreateBuffer and DuplicateBuffer give buffer id 0, the bool calls return false, and the others
 * are skipped.
 */
#include "platform/MixerSoundBackend.h"

bool MixerSoundBackend::Open(uint32_t rate) {
    // Cleared first, so a failed Open leaves every later call answering false or 0 rather than
    // using an earlier mixer.
    mixer_ = nullptr;
    if (!device_) return false;
    // A device that already gives a mixer is used as it stands; otherwise Open(rate) is tried, and
    // its failure ends here.
    if (!device_->GetMixer() && !device_->Open(rate)) return false;
    mixer_ = device_->GetMixer();
    return mixer_ != nullptr;
}

os::BufferId MixerSoundBackend::CreateBuffer(const os::SoundFormat& format, const void* data, size_t bytes,
                                             bool with3D) {
    return mixer_ ? mixer_->CreateBuffer(format, data, bytes, with3D) : 0;
}
os::BufferId MixerSoundBackend::DuplicateBuffer(os::BufferId source) {
    return mixer_ ? mixer_->DuplicateBuffer(source) : 0;
}
void MixerSoundBackend::ReleaseBuffer(os::BufferId id) {
    if (mixer_) mixer_->ReleaseBuffer(id);
}
bool MixerSoundBackend::Play(os::BufferId id, bool loop) { return mixer_ && mixer_->Play(id, loop); }
bool MixerSoundBackend::Stop(os::BufferId id) { return mixer_ && mixer_->Stop(id); }
// Playing is read as the kBufferPlaying bit of the buffer's status; without a mixer a buffer reads
// as not playing.
bool MixerSoundBackend::IsPlaying(os::BufferId id) { return mixer_ && (mixer_->GetStatus(id) & os::kBufferPlaying); }
bool MixerSoundBackend::SetCurrentPosition(os::BufferId id, uint32_t bytes) {
    return mixer_ && mixer_->SetCurrentPosition(id, bytes);
}
bool MixerSoundBackend::SetVolume(os::BufferId id, int32_t volume) { return mixer_ && mixer_->SetVolume(id, volume); }
bool MixerSoundBackend::SetPan(os::BufferId id, int32_t pan) { return mixer_ && mixer_->SetPan(id, pan); }
bool MixerSoundBackend::SetMode3D(os::BufferId id, os::Mode3D mode) { return mixer_ && mixer_->SetMode3D(id, mode); }
bool MixerSoundBackend::SetPosition3D(os::BufferId id, const os::Vec3& position) {
    return mixer_ && mixer_->SetPosition3D(id, position);
}
void MixerSoundBackend::SetListenerPosition(const os::Vec3& position) {
    if (mixer_) mixer_->SetListenerPosition(position);
}
void MixerSoundBackend::SetListenerOrientation(const os::Vec3& front, const os::Vec3& top) {
    if (mixer_) mixer_->SetListenerOrientation(front, top);
}
