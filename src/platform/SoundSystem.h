// The sound system: the samples of the sound file loaded a group at a time,
// one buffer per sample id, played by id at a position in space. Positions
// are either given to the output's 3-D buffers and listener, or turned into
// a pan and a distance attenuation here. A loop started while it already
// plays gets a duplicate buffer beside it. Window thread only.
#pragma once
#include <cstdint>
#include <string>

#include "core/PtrArray.h"
#include "os/Mixer.h"

class SoundBackend;
class SoundFile;
class SoundSystem;

// The listener, zero at start and after SoundSystem::ReleaseChannels.
extern uint16_t gListenerAngles[3]; // 65536 units per turn
extern float gListenerPosition[3];

class SoundChannel {
public:
    explicit SoundChannel(SoundSystem* owner) : owner_(owner) {}
    ~SoundChannel() { Release(); }
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // Makes the buffer of a sample; 1/0 (0 leaves no buffer).
    int Create(uint32_t sampleId);
    // Flags 1: loop. The channel that plays (this or a duplicate), or null
    // when a one-shot is already playing.
    SoundChannel* Play(float x, float y, float z, uint32_t flags);
    void Stop();
    void SetVolume(int32_t v); // 0..256, this channel and its duplicates
    void SetPosition(float x, float y, float z);
    int Duplicate(SoundChannel* source);
    void Release();
    void OnPlayFinished();
    int Restore();

    os::BufferId buffer = 0;
    bool has3D = false; // the buffer was made with 3-D control
    uint32_t soundId = 0;
    SoundChannel* duplicate = nullptr; // owned
    uint32_t lengthMs = 0;
    float position[3] = {0, 0, 0};
    float listenerPositionSeen[3] = {0, 0, 0};
    uint16_t listenerAnglesSeen[3] = {0, 0, 0};
    uint32_t playing = 0;
    int32_t volume = 0; // hundredths of a decibel

private:
    int Fill(uint32_t sampleId, void* data, uint32_t bytes);
    void ApplySoftware3D();

    SoundSystem* owner_;
};

struct SoundGroup {
    int32_t first;
    int32_t end;      // exclusive
    uint32_t groupId; // 0: free slot
};

class SoundSystem {
public:
    static constexpr uint32_t kMaxIds = 256;
    static constexpr uint32_t kMaxGroups = 64;
    // The master volume runs from 0 (silent) to this (full).
    static constexpr int32_t kFullVolume = 256;

    // Both are used, not owned; either may be null (sound then fails to start).
    SoundSystem(SoundBackend* backend = nullptr, SoundFile* file = nullptr);
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    void SetBackend(SoundBackend* backend) { backend_ = backend; }
    void SetSoundFile(SoundFile* file) { file_ = file; }
    // The engine path of the sound file that Init opens.
    void SetSoundFilePath(const std::string& path) { soundFilePath_ = path; }

    int Init(uint32_t sampleRate);
    void Shutdown();
    void LoadGroup(uint32_t groupId);
    void ReleaseChannels();
    void Play(uint32_t id, float x, float y, float z, uint32_t guard);
    SoundChannel* GetChannel(uint32_t id);
    void SetVolume(int32_t v);
    uint32_t GetVolume() const { return initialised ? volume : uint32_t(kFullVolume); }
    int SetListenerPosition(float x, float y, float z);
    int SetListenerOrientation(uint16_t a0, uint16_t a1, uint16_t a2);
    // The 3-D listener's Doppler factor (1 until set). Only kept: no source
    // has a velocity, so nothing heard depends on it.
    void SetListenerDopplerFactor(float factor) { listenerDopplerFactor = factor; }
    void OnSoundDone(uint32_t id);
    int RestoreLost();

    SoundBackend* Backend() const { return backend_; }
    SoundFile* File() const { return file_; }

    uint32_t on = 1;
    uint32_t use3D = 1;
    uint32_t initialised = 0;
    PtrArray<SoundChannel> channels{100, 50};
    struct IdEntry {
        SoundChannel* channel;
        uint32_t lastPlayMs;
        uint32_t played; // lastPlayMs holds a time
    };
    IdEntry byId[kMaxIds]{};
    SoundGroup groups[kMaxGroups]{};
    uint32_t repeatGuardMs = 5;
    uint32_t volume = kFullVolume;
    float listenerDopplerFactor = 1.0f;

private:
    void CreateChannel(uint32_t id);
    bool InLoadedGroup(uint32_t id) const;
    void ReleaseAll();

    SoundBackend* backend_;
    SoundFile* file_;
    bool backendOpen_ = false; // what Shutdown has to undo
    bool fileOpen_ = false;
    std::string soundFilePath_ = "data\\W_GAME.BMB";
};

extern SoundSystem gSound;
