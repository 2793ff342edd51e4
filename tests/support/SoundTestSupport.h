// Shared by the sound system's tests: a recording double of the sound
// output, a small sound file, and the global sound system put back after a
// test that starts it.
#pragma once
#include <map>
#include <string>

#include "platform/SoundBackend.h"
#include "platform/SoundSystem.h"
#include "support/SavedGlobal.h"
#include "writers/SoundFileWriter.h"

// Remembers every buffer's controls; a test ends a play by clearing `playing`.
struct RecordingBackend : SoundBackend {
    struct Buffer {
        bool with3D = false;
        int32_t volume = 0;
        int32_t pan = 0;
        os::Mode3D mode = os::Mode3D::Normal;
        os::Vec3 position;
        bool playing = false;
        bool loop = false;
        int plays = 0;
        os::BufferId source = 0; // a duplicate's source
        size_t bytes = 0;
    };
    std::map<os::BufferId, Buffer> buffers;
    os::BufferId next = 1;
    bool openWorks = true;
    bool isOpen = false;
    os::Vec3 listenerPosition, front, top;

    bool Open(uint32_t) override { return isOpen = openWorks; }
    void Close() override { isOpen = false; }
    os::BufferId CreateBuffer(const os::SoundFormat&, const void*, size_t bytes, bool with3D) override {
        Buffer b;
        b.with3D = with3D;
        b.bytes = bytes;
        buffers[next] = b;
        return next++;
    }
    os::BufferId DuplicateBuffer(os::BufferId source) override {
        if (!buffers.count(source)) return 0;
        Buffer b = buffers[source];
        b.playing = false;
        b.plays = 0;
        b.source = source;
        buffers[next] = b;
        return next++;
    }
    void ReleaseBuffer(os::BufferId id) override { buffers.erase(id); }
    bool Play(os::BufferId id, bool loop) override {
        Buffer& b = buffers.at(id);
        b.playing = true;
        b.loop = loop;
        ++b.plays;
        return true;
    }
    bool Stop(os::BufferId id) override { return buffers.at(id).playing = false, true; }
    bool IsPlaying(os::BufferId id) override { return buffers.count(id) && buffers[id].playing; }
    bool SetCurrentPosition(os::BufferId, uint32_t) override { return true; }
    bool SetVolume(os::BufferId id, int32_t v) override { return buffers.at(id).volume = v, true; }
    bool SetPan(os::BufferId id, int32_t p) override { return buffers.at(id).pan = p, true; }
    bool SetMode3D(os::BufferId id, os::Mode3D m) override { return buffers.at(id).mode = m, true; }
    bool SetPosition3D(os::BufferId id, const os::Vec3& p) override { return buffers.at(id).position = p, true; }
    void SetListenerPosition(const os::Vec3& p) override { listenerPosition = p; }
    void SetListenerOrientation(const os::Vec3& f, const os::Vec3& t) override {
        front = f;
        top = t;
    }
};

// Sound 1: 2 s of 8-bit mono at 11025 Hz (a tone, so the mixer has
// something to measure); 2: 0.1 s; 3: a format that cannot be played.
// Group 1 holds 1..3, group 2 only 2.
inline writers::SoundFileImage SmallSoundFile() {
    writers::SoundFileImage image;
    for (int n = 1; n <= 3; ++n) {
        writers::SoundFileSound s;
        s.format = writers::PcmFormat(11025, 1, 8);
        s.data.resize(n == 1 ? 22050 : 1102);
        for (size_t i = 0; i < s.data.size(); ++i) s.data[i] = uint8_t(i % 50 < 25 ? 128 + 100 : 128 - 100);
        if (n == 3) s.format.formatTag = 2;
        image.sounds.push_back(s);
    }
    image.sets = {SoundSetHeader{1, 4}, SoundSetHeader{2, 3}};
    return image;
}

// For a test that starts the global sound system itself: when it goes, the
// system is shut down and its output, file and switches are as they were,
// the groups and the sounds' last plays forgotten (a repeat of the test
// would else find its group loaded and its sounds inside the repeat guard).
class SavedSoundSystem {
public:
    SavedSoundSystem() = default;
    ~SavedSoundSystem() {
        gSound.Shutdown();
        gSound.initialised = 0;
        gSound.SetBackend(backend_);
        gSound.SetSoundFile(file_);
        // The saved values come back after this, as the members go.
    }
    SavedSoundSystem(const SavedSoundSystem&) = delete;
    SavedSoundSystem& operator=(const SavedSoundSystem&) = delete;

private:
    SoundBackend* backend_ = gSound.Backend();
    SoundFile* file_ = gSound.File();
    SavedGlobal<uint32_t> on_{gSound.on};
    SavedGlobal<uint32_t> use3D_{gSound.use3D};
    SavedGlobal<uint32_t> guard_{gSound.repeatGuardMs};
    SavedGlobal<uint32_t> volume_{gSound.volume};
    SavedGlobal<decltype(gSound.byId)> ids_{gSound.byId};
    SavedGlobal<decltype(gSound.groups)> groups_{gSound.groups};
    SavedGlobal<decltype(gListenerPosition)> listenerPosition_{gListenerPosition};
    SavedGlobal<decltype(gListenerAngles)> listenerAngles_{gListenerAngles};
};
