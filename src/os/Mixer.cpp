/*
 * A software mixer that resamples sound-effect voices and a queued music stream to one device rate
 * and sums them into clamped stereo float frames. Voices live in a slot vector addressed by
 * BufferIds, which pack a generation above a 20-bit slot index so that ids of a reused slot stop
 * matching. Samples are held by shared_ptr, so duplicates share one copy of the bytes. Public
 * calls lock an AudioLock, either the one supplied or an owned mutex. Mix itself does not lock;
 * PullLocked takes the lock around it. Gains are recomputed on each volume, pan or 3D change, so
 * mixing only multiplies.
 */
#include "os/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace os {

namespace {

// The lock used when the constructor is given none.
class MutexLock : public AudioLock {
public:
    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

// A scoped lock over the abstract AudioLock, so that every early return below still unlocks.
class Guard {
public:
    explicit Guard(AudioLock& lock) : lock_(lock) { lock_.Lock(); }
    ~Guard() { lock_.Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    AudioLock& lock_;
};

// The low 20 bits of a BufferId hold the slot index plus one, so 0 is never a valid id. The upper
// 12 bits hold the generation.
constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
// Positions are 32.32 fixed point: kOne is one whole frame, and kInvOne turns the 32-bit fraction
// into 0..1.
constexpr uint64_t kOne = uint64_t(1) << 32;
constexpr double kInvOne = 1.0 / 4294967296.0;
// Keeps frame counts and 32.32 positions far from overflow.
constexpr size_t kMaxSampleBytes = size_t(1) << 30;

// Hundredths of a decibel to a linear gain.
float DbGain(double hundredths) { return static_cast<float>(std::pow(10.0, hundredths / 2000.0)); }

// The far side of a pan is attenuated by |pan| hundredths of a decibel.
void PanGains(double pan, float* left, float* right) {
    *left = pan > 0 ? DbGain(-pan) : 1.0f;
    *right = pan < 0 ? DbGain(pan) : 1.0f;
}

bool Normalise(Vec3* v) {
    const double len = std::sqrt(double(v->x) * v->x + double(v->y) * v->y + double(v->z) * v->z);
    // The negated test also refuses NaN. On false, v is left unchanged.
    if (!(len > 1e-9)) return false;
    v->x = float(v->x / len);
    v->y = float(v->y / len);
    v->z = float(v->z / len);
    return true;
}

// Source frames advanced per device frame, in 32.32. Example: an 11025 Hz source on a 22050 Hz
// device gives 2^31, half a frame per output frame.
uint64_t Step(uint32_t sourceRate, uint32_t deviceRate) { return (uint64_t(sourceRate) << 32) / deviceRate; }

// Unsigned 8-bit samples are centred on 128. The 16-bit reader copies through memcpy so that an
// unaligned address is never dereferenced as int16_t.
float Sample8(const uint8_t* p) { return (float(*p) - 128.0f) * (1.0f / 128.0f); }
float Sample16(const uint8_t* p) {
    int16_t s;
    std::memcpy(&s, p, 2);
    return float(s) * (1.0f / 32768.0f);
}

} // namespace

// Not changed after CreateBuffer fills it, and shared by a buffer and its duplicates. frames is
// bytes divided by blockAlign, so a trailing partial frame is dropped.
struct Mixer::Sample {
    SoundFormat format;
    uint32_t blockAlign = 0;
    uint64_t frames = 0;
    std::vector<uint8_t> bytes;
};

// One slot. generation survives reuse so that old ids fail in Find. A zero frequency plays at the
// sample's own rate.
struct Mixer::Voice {
    bool inUse = false;
    uint32_t generation = 0;
    std::shared_ptr<const Sample> sample;
    bool playing = false;
    bool looping = false;
    uint64_t pos = 0; // 32.32 frames
    uint32_t frequency = kFrequencyOriginal;
    int32_t volume = 0;
    int32_t pan = 0;
    bool has3D = false;
    Mode3D mode = Mode3D::Normal;
    Vec3 position;
    float gainL = 1, gainR = 1;
};

// A zero device rate falls back to 22050 Hz. lock_ reads ownLock_, so ownLock_ must be initialised
// first, which depends on the member declaration order.
Mixer::Mixer(uint32_t deviceRate, AudioLock* lock)
    : deviceRate_(deviceRate ? deviceRate : 22050),
      ownLock_(lock ? nullptr : new MutexLock),
      lock_(lock ? lock : ownLock_.get()) {}

Mixer::~Mixer() = default;

// Rejects index 0, slots past the end, free slots and a generation mismatch. Example: id (3<<20)|5
// finds slot 4 only while that slot's generation is 3.
Mixer::Voice* Mixer::Find(BufferId id) {
    const uint32_t index = (id & kIndexMask);
    if (index == 0 || index > voices_.size()) return nullptr;
    Voice& v = voices_[index - 1];
    if (!v.inUse || v.generation != (id >> kIndexBits)) return nullptr;
    return &v;
}

// Volume in hundredths of a decibel becomes a gain. For a 3D voice in Normal mode, a distance
// beyond 1 divides the gain, and pan is replaced by the source direction's projection on the
// listener's right vector, scaled to ±10000. Example: a source 2 units straight to the right gives
// gain/2 and pan 10000, which cuts the left side by 100 dB.
void Mixer::UpdateGains(Voice& v) {
    float gain = DbGain(v.volume);
    double pan = v.pan;
    if (v.has3D && v.mode == Mode3D::Normal) {
        const double dx = double(v.position.x) - listenerPos_.x;
        const double dy = double(v.position.y) - listenerPos_.y;
        const double dz = double(v.position.z) - listenerPos_.z;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d > 1.0) gain = float(gain / d);
        pan = d > 0 ? 10000.0 * (dx * listenerRight_.x + dy * listenerRight_.y + dz * listenerRight_.z) / d : 0.0;
    }
    float l, r;
    PanGains(pan, &l, &r);
    v.gainL = gain * l;
    v.gainR = gain * r;
}

// Validates the format and size before locking, copies whole frames only, then reuses a freed slot
// if there is one. Example: 1001 bytes of 16-bit stereo give 250 frames and 1000 copied bytes.
BufferId Mixer::CreateBuffer(const SoundFormat& format, const void* data, size_t bytes, bool with3D) {
    if ((format.bits != 8 && format.bits != 16) || (format.channels != 1 && format.channels != 2)) return 0;
    if (format.rate < kFrequencyMin || format.rate > kFrequencyMax) return 0;
    const uint32_t blockAlign = format.channels * format.bits / 8u;
    if (!data || bytes < blockAlign || bytes > kMaxSampleBytes) return 0;

    auto sample = std::make_shared<Sample>();
    sample->format = format;
    sample->blockAlign = blockAlign;
    sample->frames = bytes / blockAlign;
    const auto* p = static_cast<const uint8_t*>(data);
    sample->bytes.assign(p, p + sample->frames * blockAlign);

    Guard g(*lock_);
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        // Keeps index+1 inside the 20-bit field so that it never spills into the generation bits.
        if (voices_.size() >= kIndexMask - 1) return 0;
        voices_.emplace_back();
        index = uint32_t(voices_.size() - 1);
    }
    Voice& v = voices_[index];
    // Wraps within the 12 bits above the index.
    const uint32_t generation = (v.generation + 1) & ((1u << (32 - kIndexBits)) - 1);
    v = Voice{};
    v.inUse = true;
    v.generation = generation;
    v.sample = std::move(sample);
    v.has3D = with3D;
    UpdateGains(v);
    return (generation << kIndexBits) | (index + 1);
}

BufferId Mixer::DuplicateBuffer(BufferId source) {
    Guard g(*lock_);
    Voice* src = Find(source);
    if (!src) return 0;
    // The copy keeps volume, pan, frequency, 3D state and gains, and shares the sample. Only the
    // play state and position are reset below.
    Voice copy = *src;
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        if (voices_.size() >= kIndexMask - 1) return 0;
        voices_.emplace_back(); // may move *src: the copy is taken already
        index = uint32_t(voices_.size() - 1);
    }
    Voice& v = voices_[index];
    copy.generation = (v.generation + 1) & ((1u << (32 - kIndexBits)) - 1);
    copy.playing = false;
    copy.looping = false;
    copy.pos = 0;
    v = std::move(copy);
    return (v.generation << kIndexBits) | (index + 1);
}

void Mixer::ReleaseBuffer(BufferId id) {
    // Moving the sample out lets its last reference, and its bytes, be freed after the Guard has
    // released the lock.
    std::shared_ptr<const Sample> data; // freed after the lock is let go
    {
        Guard g(*lock_);
        Voice* v = Find(id);
        if (!v) return;
        data = std::move(v->sample);
        v->inUse = false;
        v->playing = false;
        // The generation is left as it is; the next CreateBuffer or DuplicateBuffer on this slot
        // increments it.
        freeSlots_.push_back((id & kIndexMask) - 1);
    }
}

// Resumes from the current position. A one-shot that ran out had its position reset to 0 by
// MixFrames, so replaying it starts over.
bool Mixer::Play(BufferId id, bool loop) {
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v) return false;
    v->playing = true;
    v->looping = loop;
    return true;
}

bool Mixer::Stop(BufferId id) {
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v) return false;
    v->playing = false;
    return true;
}

uint32_t Mixer::GetStatus(BufferId id) {
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v || !v->playing) return 0;
    return kBufferPlaying | (v->looping ? kBufferLooping : 0);
}

bool Mixer::SetVolume(BufferId id, int32_t volume) {
    if (volume < kVolumeMin || volume > kVolumeMax) return false;
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v) return false;
    v->volume = volume;
    UpdateGains(*v);
    return true;
}

bool Mixer::SetPan(BufferId id, int32_t pan) {
    if (pan < kPanLeft || pan > kPanRight) return false;
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v) return false;
    v->pan = pan;
    UpdateGains(*v);
    return true;
}

bool Mixer::SetFrequency(BufferId id, uint32_t frequency) {
    if (frequency != kFrequencyOriginal && (frequency < kFrequencyMin || frequency > kFrequencyMax)) return false;
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v) return false;
    v->frequency = frequency;
    return true;
}

bool Mixer::GetVolume(BufferId id, int32_t* volume) {
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v) return false;
    *volume = v->volume;
    return true;
}

bool Mixer::GetPan(BufferId id, int32_t* pan) {
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v) return false;
    *pan = v->pan;
    return true;
}

bool Mixer::GetFrequency(BufferId id, uint32_t* frequency) {
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v) return false;
    *frequency = v->frequency ? v->frequency : v->sample->format.rate;
    return true;
}

bool Mixer::SetCurrentPosition(BufferId id, uint32_t bytes) {
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v) return false;
    // A byte offset is rounded down to a frame. An offset at or past the end is refused and the
    // position is kept.
    const uint64_t frame = bytes / v->sample->blockAlign;
    if (frame >= v->sample->frames) return false;
    v->pos = frame << 32;
    return true;
}

// Reports whole frames only; the 32.32 fraction is dropped.
bool Mixer::GetCurrentPosition(BufferId id, uint32_t* bytes) {
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v) return false;
    *bytes = uint32_t((v->pos >> 32) * v->sample->blockAlign);
    return true;
}

bool Mixer::SetMode3D(BufferId id, Mode3D mode) {
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v || !v->has3D) return false;
    v->mode = mode;
    UpdateGains(*v);
    return true;
}

bool Mixer::SetPosition3D(BufferId id, const Vec3& position) {
    Guard g(*lock_);
    Voice* v = Find(id);
    if (!v || !v->has3D) return false;
    v->position = position;
    UpdateGains(*v);
    return true;
}

void Mixer::SetListenerPosition(const Vec3& position) {
    Guard g(*lock_);
    listenerPos_ = position;
    for (Voice& v : voices_)
        if (v.inUse && v.has3D) UpdateGains(v);
}

// right is top × front after both are normalised. Parallel vectors give a zero cross product and
// are refused without changing the listener.
bool Mixer::SetListenerOrientation(const Vec3& front, const Vec3& top) {
    Vec3 f = front, t = top;
    if (!Normalise(&f) || !Normalise(&t)) return false;
    Vec3 right{t.y * f.z - t.z * f.y, t.z * f.x - t.x * f.z, t.x * f.y - t.y * f.x};
    if (!Normalise(&right)) return false;
    Guard g(*lock_);
    listenerRight_ = right;
    for (Voice& v : voices_)
        if (v.inUse && v.has3D) UpdateGains(v);
    return true;
}

void Mixer::SetMuted(bool muted) {
    Guard g(*lock_);
    muted_ = muted;
}

// Empty or rate-less tracks are ignored. Only a queue that was empty takes startFrame, clamped to
// the track length. Later pieces play after those already queued.
void Mixer::MusicQueue(std::shared_ptr<const MusicTrackData> data, uint64_t startFrame, bool last) {
    if (!data || data->rate == 0 || data->FrameCount() == 0) return;
    Guard g(*lock_);
    if (music_.empty()) musicPos_ = std::min(startFrame, data->FrameCount()) << 32;
    music_.push_back(MusicSegment{std::move(data)});
    musicLast_ = last;
    musicEnded_ = false;
    musicStarved_ = false;
}

void Mixer::MusicSetLast(bool last) {
    Guard g(*lock_);
    musicLast_ = last;
}

void Mixer::MusicClear() {
    std::deque<MusicSegment> old; // freed after the lock is let go
    {
        Guard g(*lock_);
        old.swap(music_);
        musicPos_ = 0;
        musicLast_ = false;
        musicEnded_ = false;
        musicStarved_ = false;
        musicPaused_ = false;
    }
}

void Mixer::MusicSetPaused(bool paused) {
    Guard g(*lock_);
    musicPaused_ = paused;
}

// frame is the absolute frame within the track: the front piece's firstFrame plus the whole part
// of the position.
MusicBusState Mixer::GetMusicState() {
    Guard g(*lock_);
    MusicBusState s;
    if (!music_.empty()) {
        s.track = music_.front().data->track;
        s.frame = music_.front().data->firstFrame + (musicPos_ >> 32);
    }
    s.queued = music_.size();
    s.ended = musicEnded_;
    s.starved = musicStarved_;
    s.paused = musicPaused_;
    return s;
}

// The low 16 bits set the left gain and the high 16 bits the right, each mapping 0..65535 to 0..1.
// Example: 0xFFFF0000 plays on the right only.
void Mixer::SetMusicVolume(uint32_t value) {
    Guard g(*lock_);
    musicVolume_ = value;
    musicGainL_ = float(value & 0xFFFFu) / 65535.0f;
    musicGainR_ = float(value >> 16) / 65535.0f;
}

uint32_t Mixer::GetMusicVolume() {
    Guard g(*lock_);
    return musicVolume_;
}

void Mixer::SetMusicEventHook(std::function<void()> hook) {
    Guard g(*lock_);
    musicHook_ = std::move(hook);
}

namespace {

// One voice's frames into out, with linear interpolation between source
// frames. Returns false when a one-shot ran out (the voice then stops).
template <int Bits, int Channels>
bool MixFrames(const uint8_t* data, uint64_t frames, bool looping, uint64_t* position, uint64_t step, float gainL,
               float gainR, float* out, size_t count) {
    constexpr uint32_t kBlock = Channels * Bits / 8;
    auto at = [data](uint64_t frame, int channel) {
        const uint8_t* p = data + frame * kBlock + channel * (Bits / 8);
        return Bits == 8 ? Sample8(p) : Sample16(p);
    };
    const uint64_t end = frames << 32;
    uint64_t pos = *position;
    for (size_t i = 0; i < count; ++i) {
        // A loop wrap keeps the fractional overshoot. A one-shot resets its position to 0 and
        // reports that it finished, leaving the rest of out untouched.
        if (pos >= end) {
            if (!looping) {
                *position = 0;
                return false;
            }
            pos %= end;
        }
        const uint64_t idx = pos >> 32;
        const float frac = float(double(pos & 0xFFFFFFFFu) * kInvOne);
        // At the last frame, interpolation reaches toward frame 0 when looping; otherwise it
        // repeats the last frame.
        const uint64_t next = idx + 1 < frames ? idx + 1 : (looping ? 0 : idx);
        const float l0 = at(idx, 0), l1 = at(next, 0);
        const float l = l0 + (l1 - l0) * frac;
        float r = l;
        if (Channels == 2) {
            const float r0 = at(idx, 1), r1 = at(next, 1);
            r = r0 + (r1 - r0) * frac;
        }
        // A mono source feeds the same value to both sides, each scaled by its own gain.
        out[2 * i] += l * gainL;
        out[2 * i + 1] += r * gainR;
        pos += step;
    }
    *position = pos;
    return true;
}

} // namespace

void Mixer::MixVoice(Voice& v, float* out, size_t frames) {
    const Sample& s = *v.sample;
    const uint32_t rate = v.frequency ? v.frequency : s.format.rate;
    const uint64_t step = Step(rate, deviceRate_);
    // muted_ zeroes voice gains but voices keep advancing. MixMusic does not read muted_.
    const float gl = muted_ ? 0.0f : v.gainL, gr = muted_ ? 0.0f : v.gainR;
    const uint8_t* data = s.bytes.data();
    bool going;
    if (s.format.bits == 8)
        going = s.format.channels == 1 ? MixFrames<8, 1>(data, s.frames, v.looping, &v.pos, step, gl, gr, out, frames)
                                       : MixFrames<8, 2>(data, s.frames, v.looping, &v.pos, step, gl, gr, out, frames);
    else
        going = s.format.channels == 1 ? MixFrames<16, 1>(data, s.frames, v.looping, &v.pos, step, gl, gr, out, frames)
                                       : MixFrames<16, 2>(data, s.frames, v.looping, &v.pos, step, gl, gr, out, frames);
    if (!going) v.playing = false;
}

void Mixer::MixMusic(float* out, size_t frames) {
    if (musicPaused_) return;
    size_t i = 0;
    while (i < frames) {
        if (music_.empty()) {
            // An empty queue marks the music ended if the last piece was queued, otherwise
            // starved. The hook fires only on the change into either state, and MusicQueue clears
            // both.
            const bool wasQuiet = musicEnded_ || musicStarved_;
            (musicLast_ ? musicEnded_ : musicStarved_) = true;
            if (!wasQuiet && musicHook_) musicHook_();
            return;
        }
        const MusicTrackData& t = *music_.front().data;
        // The next piece of the same track carries on where this one ends:
        // the last frame interpolates towards its first, and the position
        // keeps its fraction.
        const MusicTrackData* follow =
                music_.size() > 1 && t.ContinuedBy(*music_[1].data) ? music_[1].data.get() : nullptr;
        const uint64_t n = t.FrameCount();
        const uint64_t end = n << 32;
        const uint64_t step = Step(t.rate, deviceRate_);
        const int16_t* d = t.frames.data();
        for (; i < frames && musicPos_ < end; ++i) {
            const uint64_t idx = musicPos_ >> 32;
            const int16_t* at = d + 2 * idx;
            const int16_t* after = idx + 1 < n ? at + 2 : (follow ? follow->frames.data() : at);
            const float frac = float(double(musicPos_ & 0xFFFFFFFFu) * kInvOne);
            const float l0 = at[0], l1 = after[0];
            const float r0 = at[1], r1 = after[1];
            out[2 * i] += (l0 + (l1 - l0) * frac) * (musicGainL_ / 32768.0f);
            out[2 * i + 1] += (r0 + (r1 - r0) * frac) * (musicGainR_ / 32768.0f);
            musicPos_ += step;
        }
        if (musicPos_ >= end) {
            music_.pop_front(); // the main thread keeps its own reference
            // A piece continued by the next keeps its overshoot past the end as the next piece's
            // starting position; otherwise the next piece starts at frame 0.
            musicPos_ = follow ? musicPos_ - end : 0;
        }
    }
}

void Mixer::Mix(float* out, size_t frames) {
    // Sums into zeroed stereo floats and clamps to ±1 only at the end, so overlapping sources may
    // exceed full scale before clipping.
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& v : voices_)
        if (v.inUse && v.playing) MixVoice(v, out, frames);
    MixMusic(out, frames);
    for (size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// The locked entry to Mix: it takes the lock itself, which Mix does not.
void Mixer::PullLocked(float* out, size_t frames) {
    Guard g(*lock_);
    Mix(out, frames);
}

} // namespace os
