/*
 * Loads the sound file's samples a group at a time into mixer buffers, one channel per id, and
 * plays them at positions in space. SoundSystem::Init opens the backend and the sound file;
 * LoadGroup fills a free group slot and creates a channel for each id in its range; Play finds the
 * channel through byId after a repeat guard. A channel either hands positions to its 3-D buffer
 * or, without one, turns the shared listener globals and its own position into a pan and a level
 * in ApplySoftware3D. A loop started again plays through a chain of owned duplicates.
 */
#include "platform/SoundSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/MessageQueue.h"
#include "core/Range.h"
#include "core/Report.h"
#include "gfx2d/SoundFile.h"
#include "os/Clock.h"
#include "platform/SoundBackend.h"

uint16_t gListenerAngles[3] = {0, 0, 0};
float gListenerPosition[3] = {0, 0, 0};

namespace {

// 65536 angle units per turn, as the nearest double to 3.141592 / 32768.
constexpr double kAngleToRadians = 9.5873779296875e-05;

// Maps the master volume 0..256 to hundredths of a decibel: 256 gives 4864 - 5000 = -136, 0 gives
// -5000.
int32_t ChannelVolume(int32_t v) { return 19 * v - 5000; }

} // namespace

// ---------------------------------------------------------------- channel

int SoundChannel::Create(uint32_t sampleId) {
    SoundFile* file = owner_->File();
    SoundBackend* out = owner_->Backend();
    SoundWaveFormat format{};
    uint32_t bytes = 0;
    if (!file || !out || !file->GetSoundFormat(int32_t(sampleId), &format, &bytes)) return 0;
    const uint32_t blockAlign = uint32_t(format.channels) * format.bitsPerSample / 8;
    // Bytes per second from rate and frame size, e.g. 22050 Hz, mono, 16 bits: block 2, 44100
    // bytes per second, so 44100 bytes last 1000 ms. A zero channel count or bit depth gives 0,
    // refused before the division.
    const uint64_t bytesPerSecond = uint64_t(format.samplesPerSec) * blockAlign;
    if (bytesPerSecond == 0) return 0;
    lengthMs = uint32_t(std::min<uint64_t>(uint64_t(bytes) * 1000 / bytesPerSecond, UINT32_MAX));

    std::vector<uint8_t> data(bytes);
    if (!Fill(sampleId, data.data(), bytes)) return 0;
    const bool with3D = owner_->use3D != 0;
    const os::SoundFormat mixFormat{format.samplesPerSec, format.channels, format.bitsPerSample};
    buffer = out->CreateBuffer(mixFormat, data.data(), data.size(), with3D);
    if (!buffer) return 0;
    has3D = with3D;
    soundId = sampleId;
    out->SetVolume(buffer, 0);
    out->SetPan(buffer, 0);
    if (has3D) out->SetMode3D(buffer, os::Mode3D::Disabled); // off until the channel plays
    return 1;
}

// The sample's bytes, all of them or a failure.
int SoundChannel::Fill(uint32_t sampleId, void* data, uint32_t bytes) {
    // ReadSoundData takes an int32 count, so sizes above INT32_MAX are refused rather than cut; a
    // short read also fails.
    if (bytes == 0 || bytes > 0x7FFFFFFFu) return 0;
    return owner_->File()->ReadSoundData(int32_t(sampleId), data, int32_t(bytes)) == int32_t(bytes);
}

SoundChannel* SoundChannel::Play(float x, float y, float z, uint32_t flags) {
    SoundBackend* out = owner_->Backend();
    // Marked playing even without a buffer, so a channel that failed to load still reports success
    // to its caller.
    playing = 1;
    if (!buffer) return this;
    // Only flags exactly 1 loops; any other value is a one-shot.
    const bool loop = flags == 1;
    if (out->IsPlaying(buffer)) {
        // A one-shot that is already sounding is not restarted: the caller gets null.
        if (!loop) return nullptr;
        // A further loop beside this one: its duplicate plays it, or, when
        // that one plays too, the duplicate's own duplicate, and so on.
        if (duplicate) return duplicate->Play(x, y, z, 1);
        SoundChannel* d = new SoundChannel(owner_);
        if (d->Duplicate(this)) {
            duplicate = d;
            return d->Play(x, y, z, 1);
        }
        // No duplicate could be made: the running loop is stopped and rewound, then started again
        // from its beginning below.
        delete d;
        out->Stop(buffer);
        out->SetCurrentPosition(buffer, 0);
    }
    if (has3D) out->SetMode3D(buffer, os::Mode3D::Normal);
    SetPosition(x, y, z);
    out->Play(buffer, loop);
    // Only 3-D one-shots post the timed EV_SOUND_DONE, after the sample's length, so
    // OnPlayFinished can turn the 3-D mode off again.
    if (has3D && !loop) {
        const Message m{EV_SOUND_DONE, int32_t(soundId), 0};
        gMessageQueue.PostTimed(&m, lengthMs);
    }
    return this;
}

void SoundChannel::Stop() {
    playing = 0;
    // Rewinding here makes the next Play start at the sample's beginning; only this channel's
    // buffer is touched, its duplicates go on.
    if (buffer) {
        owner_->Backend()->Stop(buffer);
        owner_->Backend()->SetCurrentPosition(buffer, 0);
    }
}

void SoundChannel::Release() {
    Stop();
    // The duplicate's destructor calls its own Release, so the whole chain of duplicates is freed
    // from here.
    delete duplicate;
    duplicate = nullptr;
    if (buffer) owner_->Backend()->ReleaseBuffer(buffer);
    buffer = 0;
    has3D = false;
}

int SoundChannel::Duplicate(SoundChannel* source) {
    if (!source || !source->buffer) return 0;
    soundId = source->soundId;
    // Cleared first so a failed duplicate owns nothing; on failure buffer is 0 and Play deletes
    // it.
    duplicate = nullptr;
    buffer = owner_->Backend()->DuplicateBuffer(source->buffer);
    if (!buffer) return 0;
    has3D = source->has3D;
    // The duplicate sounds as loud as its source (a volume of 0 here would
    // play it at full level until the next volume change).
    volume = source->volume;
    return 1;
}

void SoundChannel::OnPlayFinished() {
    playing = 0;
    if (!buffer) return;
    // A buffer that has stopped loses its 3-D mode; one that still sounds (a loop) passes the
    // notice on to its duplicate.
    if (!owner_->Backend()->IsPlaying(buffer)) {
        if (has3D) owner_->Backend()->SetMode3D(buffer, os::Mode3D::Disabled);
    } else if (duplicate) {
        duplicate->OnPlayFinished();
    }
}

int SoundChannel::Restore() { return buffer ? 1 : 0; } // the mixer's buffers are never lost

void SoundChannel::SetVolume(int32_t v) {
    // Walks the duplicate chain and stops at the first channel without a buffer. A 3-D buffer
    // takes the level directly; otherwise the level is folded into the distance attenuation.
    for (SoundChannel* c = this; c && c->buffer; c = c->duplicate) {
        c->volume = ChannelVolume(v);
        if (c->has3D)
            owner_->Backend()->SetVolume(c->buffer, c->volume);
        else
            c->ApplySoftware3D();
    }
}

void SoundChannel::SetPosition(float x, float y, float z) {
    if (has3D) {
        position[0] = x;
        position[1] = y;
        position[2] = z;
        if (buffer) owner_->Backend()->SetPosition3D(buffer, os::Vec3{x, y, z});
        return;
    }
    // The software path recomputes only when the source or the listener has moved since the last
    // call, compared with the listener snapshot below.
    if (x == position[0] && y == position[1] && z == position[2] &&
        std::memcmp(listenerPositionSeen, gListenerPosition, sizeof listenerPositionSeen) == 0 &&
        std::memcmp(listenerAnglesSeen, gListenerAngles, sizeof listenerAnglesSeen) == 0)
        return;
    std::memcpy(listenerPositionSeen, gListenerPosition, sizeof listenerPositionSeen);
    std::memcpy(listenerAnglesSeen, gListenerAngles, sizeof listenerAnglesSeen);
    position[0] = x;
    position[1] = y;
    position[2] = z;
    // A stopped channel only keeps the new position; the pan and level follow when it plays.
    if (playing) ApplySoftware3D();
}

void SoundChannel::ApplySoftware3D() {
    if (!buffer) return;
    const double a = gListenerAngles[0] * kAngleToRadians;
    const double b = gListenerAngles[1] * kAngleToRadians;
    const double g = gListenerAngles[2] * kAngleToRadians;
    // The view's right axis; at yaw g alone it is (cos g, -sin g, 0), the
    // screen's right, which is also the 3-D listener's right.
    const float r[3] = {
            float(std::cos(b) * std::cos(g) - std::sin(a) * std::sin(b) * std::sin(g)),
            float(-std::cos(a) * std::sin(g)),
            float(-std::sin(a) * std::cos(b) * std::sin(g) - std::sin(b) * std::cos(g)),
    };
    const float d[3] = {position[0] - gListenerPosition[0], position[1] - gListenerPosition[1],
                        position[2] - gListenerPosition[2]};
    // The offset projected on the listener's right axis: positive to the right. Each unit gives
    // 200 pan units, clamped to the backend's range; a non-finite result pans to the centre.
    const float across = r[0] * d[0] + r[1] * d[1] + r[2] * d[2];
    const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);

    double pan = 200.0 * double(across);
    pan = std::isfinite(pan) ? std::clamp(pan, double(os::kPanLeft), double(os::kPanRight)) : 0.0;
    // Distance attenuation: distance 10 gives 3332 - 2454 * ln 10 = -2318.5; with volume -136 the
    // level is -2454. Distance 0 gives +infinity, clamped to -1000; a NaN distance falls silent at
    // -10000.
    double level = 3332.0 - 2454.0 * std::log(double(distance));
    if (std::isnan(level)) level = -10000.0;
    // Clamped twice: the distance part alone, then the sum with the channel volume, so neither can
    // leave -10000..-1000.
    level = std::clamp(level, -10000.0, -1000.0) + volume;
    level = std::clamp(level, -10000.0, -1000.0);
    owner_->Backend()->SetPan(buffer, int32_t(pan));
    owner_->Backend()->SetVolume(buffer, int32_t(level));
}

// ----------------------------------------------------------------- system

SoundSystem::SoundSystem(SoundBackend* backend, SoundFile* file) : backend_(backend), file_(file) {}

SoundSystem::~SoundSystem() { Shutdown(); }

int SoundSystem::Init(uint32_t sampleRate) {
    volume = kFullVolume;
    repeatGuardMs = 5;
    // Every id loses its channel pointer and its repeat-guard time.
    std::memset(byId, 0, sizeof byId);
    if (backend_ && backend_->Open(sampleRate)) {
        backendOpen_ = true;
        on = 1;
        // Both flags are set once the backend opens and cleared again below when the sound file
        // fails, so Init returns 1 only with both open.
        initialised = 1;
        // Nothing may read the tables of a sound file that did not open.
        if (file_ && file_->OpenSoundWad(soundFilePath_.c_str(), 0)) {
            fileOpen_ = true;
            // The lines of the refused parts name no file: this one does.
            if (file_->RefusedSets() || file_->RefusedSounds())
                Report("Sound file %s: %u sound sets and %u sounds refused; they stay silent", soundFilePath_.c_str(),
                       file_->RefusedSets(), file_->RefusedSounds());
            return 1;
        }
        Report("Sound file %s: %s", soundFilePath_.c_str(), file_ ? file_->Refusal().c_str() : "none given");
        Report("Sound file %s cannot be used: the program runs without sound", soundFilePath_.c_str());
        // The backend is closed again so Shutdown does not close it a second time.
        backend_->Close();
        backendOpen_ = false;
    }
    on = 0;
    initialised = 0;
    return 0;
}

void SoundSystem::ReleaseAll() {
    channels.Clear();
    // The id table keeps no pointer to a channel that was cleared.
    for (IdEntry& e : byId) e.channel = nullptr;
}

void SoundSystem::Shutdown() {
    ReleaseAll();
    // The flags make Shutdown close only what Init opened, so calling it again (as the destructor
    // does) closes nothing twice.
    if (fileOpen_) file_->CloseSoundWad();
    fileOpen_ = false;
    if (backendOpen_) backend_->Close();
    backendOpen_ = false;
}

bool SoundSystem::InLoadedGroup(uint32_t id) const {
    for (const SoundGroup& g : groups)
        if (g.groupId != 0 && int64_t(g.first) <= int64_t(id) && int64_t(id) < int64_t(g.end)) return true;
    return false;
}

void SoundSystem::LoadGroup(uint32_t groupId) {
    if (!initialised || !on || groupId == 0) return;
    // A group already loaded is not loaded twice.
    for (const SoundGroup& g : groups)
        if (g.groupId == groupId) return;
    SoundGroup* slot = nullptr;
    for (SoundGroup& g : groups)
        if (g.groupId == 0) {
            slot = &g;
            break;
        }
    if (!slot) {
        Report("[SoundSystem] Cannot load sound group %u: %u groups are loaded", groupId, kMaxGroups);
        return;
    }
    int32_t first = 0, end = 0;
    if (!file_->GetSoundSetRange(int32_t(groupId), &first, &end)) {
        Report("[SoundSystem] No sound group %u in the sound file", groupId);
        return;
    }
    // The slot is filled before the channels are created, because CreateChannel refuses ids
    // outside loaded groups.
    slot->groupId = groupId;
    slot->first = first;
    slot->end = end;
    if (end > int32_t(kMaxIds)) {
        Report("[SoundSystem] Sound group %u: sounds %d..%d skipped (ids must be below %u)", groupId,
               std::max(first, int32_t(kMaxIds)), end - 1, kMaxIds);
    }
    // Ids at or above kMaxIds have no byId entry: a group 250..260 creates 250..255 and reports
    // 256..259 as skipped.
    const int32_t last = std::min(end, int32_t(kMaxIds));
    for (int32_t id = first; id < last; ++id) CreateChannel(uint32_t(id));
}

void SoundSystem::CreateChannel(uint32_t id) {
    if (!initialised || id >= kMaxIds || !InLoadedGroup(id)) return;
    SoundChannel* c = new SoundChannel(this);
    if (!c->Create(id)) {
        delete c;
        // A sample that fails to load leaves its id without a channel; GetChannel then returns
        // null and Play does nothing.
        byId[id].channel = nullptr;
        return;
    }
    byId[id].channel = c;
    channels.Append(c);
    // A new channel starts at the current master volume.
    c->SetVolume(int32_t(volume));
}

void SoundSystem::ReleaseChannels() {
    if (!initialised) return;
    ReleaseAll();
    std::memset(gListenerPosition, 0, sizeof gListenerPosition);
    std::memset(gListenerAngles, 0, sizeof gListenerAngles);
    // Every group slot is freed, so the next LoadGroup starts with all kMaxGroups available.
    for (SoundGroup& g : groups) g = SoundGroup{};
}

SoundChannel* SoundSystem::GetChannel(uint32_t id) {
    if (!initialised || !on || id >= kMaxIds || !InLoadedGroup(id)) return nullptr;
    return byId[id].channel;
}

void SoundSystem::Play(uint32_t id, float x, float y, float z, uint32_t guard) {
    SoundChannel* c = GetChannel(id);
    if (!c) return;
    IdEntry& e = byId[id];
    const uint32_t now = os::Clock::TimeGetTime();
    // Unsigned subtraction stays right across the clock's wrap. With a guard of 5 ms, a play at
    // 1000 blocks one at 1003 and lets one at 1005 through; a blocked play does not move the time.
    if (guard && e.played && now - e.lastPlayMs < repeatGuardMs) return;
    e.lastPlayMs = now;
    e.played = 1;
    // The system always plays one-shots; loops come only from calling the channel's Play with
    // flags 1.
    c->Play(x, y, z, 0);
}

void SoundSystem::SetVolume(int32_t v) {
    if (!initialised || !on) return;
    // Clamped to 0..kFullVolume, so any value maps to a level ChannelVolume handles.
    volume = uint32_t(ClampToRange(v, 0, kFullVolume));
    for (uint32_t i = 0; i < channels.Count(); ++i)
        if (SoundChannel* c = channels[i]) c->SetVolume(int32_t(volume));
}

int SoundSystem::SetListenerPosition(float x, float y, float z) {
    // The globals are written even before Init; software channels pick up the change at their next
    // SetPosition through their snapshots. Returns 1 when nothing changed.
    const bool same = x == gListenerPosition[0] && y == gListenerPosition[1] && z == gListenerPosition[2];
    gListenerPosition[0] = x;
    gListenerPosition[1] = y;
    gListenerPosition[2] = z;
    if (use3D && initialised) backend_->SetListenerPosition(os::Vec3{x, y, z});
    return same ? 1 : 0;
}

int SoundSystem::SetListenerOrientation(uint16_t a0, uint16_t a1, uint16_t a2) {
    const bool same = a0 == gListenerAngles[0] && a1 == gListenerAngles[1] && a2 == gListenerAngles[2];
    gListenerAngles[0] = a0;
    gListenerAngles[1] = a1;
    gListenerAngles[2] = a2;
    if (use3D && initialised) {
        const double a = a0 * kAngleToRadians;
        const double g = a2 * kAngleToRadians;
        // Only angles 0 and 2 set the front vector and the top stays (0, 0, 1); all-zero angles
        // give the front (0, -1, 0).
        const os::Vec3 front{float(-std::cos(a) * std::sin(g)), float(-std::cos(a) * std::cos(g)), float(std::sin(a))};
        backend_->SetListenerOrientation(front, os::Vec3{0, 0, 1});
    }
    return same ? 1 : 0;
}

void SoundSystem::OnSoundDone(uint32_t id) {
    // Ids outside loaded groups are ignored, so a timed EV_SOUND_DONE arriving after
    // ReleaseChannels finds no channel.
    if (!initialised || !on || id >= kMaxIds || !InLoadedGroup(id)) return;
    if (SoundChannel* c = byId[id].channel) c->OnPlayFinished();
}

int SoundSystem::RestoreLost() {
    if (!initialised) return 0;
    for (uint32_t i = 0; i < channels.Count(); ++i)
        if (SoundChannel* c = channels[i]) c->Restore();
    // 1 whenever initialised, whatever each channel's Restore returned.
    return 1;
}
