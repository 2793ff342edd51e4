// Fuzzes the sound file reader with the input as the sound file: every
// query, then the sound system loading each group on the headless device
// and the mixer pulling the audio of its sounds.
#include <algorithm>

#include "FuzzFile.h"
#include "core/MessageQueue.h"
#include "core/Report.h"
#include "gfx2d/SoundFile.h"
#include "os/Clock.h"
#include "os/headless/HeadlessAudio.h"
#include "platform/MixerSoundBackend.h"
#include "platform/SoundSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        ReportRedirect(FuzzPath("sound_report.txt").c_str());
        // A clock of the input's own: the guard against a sound repeated
        // within a few milliseconds then decides the same in every run.
        os::Clock::UseFake();
        return FuzzPath("input.wad");
    }();
    os::Clock::SetFakeElapsed(0);
    if (!WriteFuzzFile(path, data, size)) return 0;
    {
        SoundFile file;
        if (file.OpenSoundWad(path.c_str(), 0)) {
            uint8_t buffer[512];
            const int32_t sounds = int32_t(std::min<uint32_t>(file.SoundCount(), 64));
            for (int32_t n = -1; n <= sounds + 1; ++n) {
                SoundWaveFormat format{};
                uint32_t bytes = 0;
                file.GetSoundFormat(n, &format, &bytes);
                file.ReadSoundData(n, buffer, int32_t(sizeof buffer));
            }
            int32_t first = 0, end = 0;
            for (int32_t s = -1; s <= int32_t(std::min<uint32_t>(file.SoundSetCount(), 64)) + 1; ++s)
                file.GetSoundSetRange(s, &first, &end);
        }
    }
    os::HeadlessAudio audio(22050);
    MixerSoundBackend out(&audio);
    SoundFile file;
    SoundSystem sound(&out, &file);
    sound.SetSoundFilePath(path);
    if (sound.Init(22050) == 1) {
        for (uint32_t group = 1; group <= 4; ++group) {
            sound.ReleaseChannels();
            sound.use3D = group % 2;
            sound.LoadGroup(group);
            for (uint32_t id = 0; id < 40; ++id) sound.Play(id, float(id), 10, 0, 0);
            audio.Pull(1024);
        }
        sound.Shutdown();
    }
    gMessageQueue.Clear();
    return 0;
}
