// The software mixer behind the sound system and the music device: sample
// buffers played as voices (volume, pan, frequency, looping, 3-D position
// against one listener) and one music bus fed with decoded tracks, mixed to
// float stereo at the device's rate. Every call takes the audio lock for a
// few microseconds; the audio thread only calls Mix (with the lock held).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace os {

// The lock shared with the audio thread (the SDL device lock, or a mutex).
class AudioLock {
public:
    virtual ~AudioLock() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// PCM only: 8-bit unsigned or 16-bit signed, mono or stereo.
struct SoundFormat {
    uint32_t rate = 0;     // frames per second
    uint16_t channels = 0; // 1 or 2
    uint16_t bits = 0;     // 8 or 16
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Buffer status bits.
constexpr uint32_t kBufferPlaying = 1;
constexpr uint32_t kBufferLooping = 4;

// Limits of the buffer controls (hundredths of a decibel; frames per second).
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kVolumeMin = -10000;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;
constexpr uint32_t kFrequencyOriginal = 0;
constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 200000;

// 3-D processing of a buffer made with 3-D control: Normal positions it
// against the listener, Disabled plays it as a plain 2-D sound.
enum class Mode3D { Normal, Disabled };

// Voice handles; 0 is never a valid handle.
using BufferId = uint32_t;

// One decoded piece of a music track, interleaved stereo 16-bit. Pieces
// of one track queued one after the other play as one stream.
struct MusicTrackData {
    int track = 0;
    uint32_t rate = 0;
    uint64_t firstFrame = 0;     // where in its track the piece begins
    std::vector<int16_t> frames; // left, right, left, right...
    uint64_t FrameCount() const { return frames.size() / 2; }
    // Whether `next` is the piece of the same track that follows this one.
    bool ContinuedBy(const MusicTrackData& next) const {
        return next.track == track && next.firstFrame == firstFrame + FrameCount();
    }
};

// What the music bus is doing, read by the music device.
struct MusicBusState {
    int track = 0;        // track of the segment playing (0: none)
    uint64_t frame = 0;   // frame within that track (not within the piece)
    size_t queued = 0;    // segments queued, the playing one included
    bool ended = false;   // ran out of data after the last segment
    bool starved = false; // ran out of data while more was to come
    bool paused = false;
};

class Mixer {
public:
    // deviceRate: the rate the device gave. lock: null gives an internal mutex.
    explicit Mixer(uint32_t deviceRate, AudioLock* lock = nullptr);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    uint32_t DeviceRate() const { return deviceRate_; }

    // Sample buffers. Create copies the data (whole frames only); it refuses
    // formats other than 8/16-bit mono/stereo PCM, a rate outside
    // kFrequencyMin..kFrequencyMax and data of less than one frame (0).
    // with3D: the buffer has 3-D control (mode Normal at first; its 2-D pan
    // is not used while the mode is Normal).
    BufferId CreateBuffer(const SoundFormat& format, const void* data, size_t bytes, bool with3D);
    // An independent voice on the same sample data, with the source's
    // volume, pan, frequency and 3-D settings, stopped at position 0.
    BufferId DuplicateBuffer(BufferId source);
    // The data is freed with the last voice that uses it.
    void ReleaseBuffer(BufferId id);

    // Play from the current position; looping plays on until Stop. A one-shot
    // that reaches its end stops and rewinds to 0. False for a bad handle.
    bool Play(BufferId id, bool loop);
    bool Stop(BufferId id); // keeps the position
    // Status bits (kBufferPlaying, kBufferLooping); 0 for a bad handle.
    uint32_t GetStatus(BufferId id);
    // Volume kVolumeMin..kVolumeMax, pan kPanLeft..kPanRight, frequency
    // kFrequencyOriginal or kFrequencyMin..kFrequencyMax: out of range or a
    // bad handle is refused (false) and changes nothing.
    bool SetVolume(BufferId id, int32_t volume);
    bool SetPan(BufferId id, int32_t pan);
    bool SetFrequency(BufferId id, uint32_t frequency);
    bool GetVolume(BufferId id, int32_t* volume);
    bool GetPan(BufferId id, int32_t* pan);
    bool GetFrequency(BufferId id, uint32_t* frequency); // the rate in use
    // Play position in bytes of the sample data (whole frames; past the end
    // is refused).
    bool SetCurrentPosition(BufferId id, uint32_t bytes);
    bool GetCurrentPosition(BufferId id, uint32_t* bytes);

    // 3-D control (false for a buffer made without it).
    bool SetMode3D(BufferId id, Mode3D mode);
    bool SetPosition3D(BufferId id, const Vec3& position);

    // The listener: left-handed, right = top × front (both normalised; a
    // degenerate pair keeps the previous orientation and returns false).
    void SetListenerPosition(const Vec3& position);
    bool SetListenerOrientation(const Vec3& front, const Vec3& top);

    // Mutes every sample voice (they keep playing silently); the music bus
    // is not affected. Meant for the window losing focus.
    void SetMuted(bool muted);

    // The music bus. Segments play one after the other (a piece followed by
    // the next piece of its track without a seam); `last` marks the segment
    // after which the bus reports `ended` instead of `starved`.
    // startFrame: where to begin within the first segment queued.
    void MusicQueue(std::shared_ptr<const MusicTrackData> data, uint64_t startFrame, bool last);
    void MusicSetLast(bool last); // whether the queued segments end the play
    void MusicClear();            // drops every segment, clears the flags
    void MusicSetPaused(bool paused);
    MusicBusState GetMusicState();
    // Auxiliary volume: low 16 bits the left channel, high 16 bits the right,
    // each v giving gain v / 65535. Starts at 0xFFFFFFFF.
    void SetMusicVolume(uint32_t value);
    uint32_t GetMusicVolume();
    // Called from the audio thread (lock held) when the bus runs dry: once
    // per `ended` or `starved` event. It must only post a wake-up.
    void SetMusicEventHook(std::function<void()> hook);

    // Mixes `frames` stereo frames into out (interleaved, overwritten).
    // The caller holds the lock: the SDL callback runs under it, and
    // PullLocked below takes it.
    void Mix(float* out, size_t frames);
    void PullLocked(float* out, size_t frames);

    // The lock for callers that need several calls in one step.
    AudioLock& Lock() { return *lock_; }

private:
    struct Sample;
    struct Voice;
    struct MusicSegment {
        std::shared_ptr<const MusicTrackData> data;
    };

    Voice* Find(BufferId id);
    void UpdateGains(Voice& v);
    void MixVoice(Voice& v, float* out, size_t frames);
    void MixMusic(float* out, size_t frames);

    uint32_t deviceRate_;
    std::unique_ptr<AudioLock> ownLock_;
    AudioLock* lock_;
    std::vector<Voice> voices_;
    std::vector<uint32_t> freeSlots_;
    Vec3 listenerPos_;
    Vec3 listenerRight_{1, 0, 0};
    bool muted_ = false;

    std::deque<MusicSegment> music_;
    uint64_t musicPos_ = 0; // 32.32 frames within the front segment
    bool musicLast_ = false;
    bool musicEnded_ = false;
    bool musicStarved_ = false;
    bool musicPaused_ = false;
    uint32_t musicVolume_ = 0xFFFFFFFFu;
    float musicGainL_ = 1, musicGainR_ = 1;
    std::function<void()> musicHook_;
};

} // namespace os
