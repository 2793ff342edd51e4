#include "platform/AudioSetUp.h"

#include <memory>
#include <string>

#include "core/Report.h"
#include "gfx2d/GraphicServer.h"
#include "os/AudioDevice.h"
#include "os/MusicDevice.h"
#include "os/Path.h"
#include "platform/CdPlayer.h"
#include "platform/InstalledBackend.h"
#include "platform/MixerSoundBackend.h"
#include "platform/SoundSystem.h"
#include "platform/Startup.h"

AudioOutputs::AudioOutputs() = default;
AudioOutputs::~AudioOutputs() = default;

namespace {

// gBspDir is the data directory followed by "bsp\": the tracks lie in
// "cdaudio" beside it.
std::string TrackDirectory() {
    std::string dir = gBspDir;
    const std::string suffix = "bsp\\";
    if (dir.size() >= suffix.size() && dir.compare(dir.size() - suffix.size(), suffix.size(), suffix) == 0)
        dir.resize(dir.size() - suffix.size());
    return os::ResolvePath(dir + "cdaudio");
}

} // namespace

void PrepareAudio() {
    os::AudioDevice* device = InstalledBackend().audio;
    if (!device) return;
    if (!gAudioOutputs.sound) gAudioOutputs.sound = std::make_unique<MixerSoundBackend>(device);
    gSound.SetBackend(gAudioOutputs.sound.get());
    // The sound file belongs to the graphics server, as the metaset does.
    gSound.SetSoundFile(&GraphicServer::SoundWad());
    gSound.SetSoundFilePath(gWavSetPath);

    // Music plays whenever a device opened, even when sound does not start.
    if (!gAudioOutputs.music && (device->GetMixer() || device->Open(22050))) {
        gAudioOutputs.music = std::make_unique<os::MusicDevice>(device->GetMixer(), TrackDirectory());
        gAudioOutputs.music->SetReporter([](const std::string& line) { Report("%s", line.c_str()); });
    }
    gCdPlayer.SetDevice(gAudioOutputs.music.get());
}

void ReleaseAudio() {
    // Both stop first, so nothing reaches the outputs once they are gone.
    gSound.Shutdown();
    gCdPlayer.Stop();
    gCdPlayer.SetDevice(nullptr);
    gSound.SetBackend(nullptr);
    gAudioOutputs.music.reset();
    gAudioOutputs.sound.reset();
    ForgetInstalledAudio();
}
