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

namespace {

std::unique_ptr<MixerSoundBackend> gSoundOutput;
std::unique_ptr<os::MusicDevice> gMusicDevice;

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
    if (!gSoundOutput) gSoundOutput = std::make_unique<MixerSoundBackend>(device);
    gSound.SetBackend(gSoundOutput.get());
    // The sound file belongs to the graphics server, as the metaset does.
    gSound.SetSoundFile(&GraphicServer::SoundWad());
    gSound.SetSoundFilePath(gWavSetPath);

    // Music plays whenever a device opened, even when sound does not start.
    if (!gMusicDevice && (device->GetMixer() || device->Open(22050))) {
        gMusicDevice = std::make_unique<os::MusicDevice>(device->GetMixer(), TrackDirectory());
        gMusicDevice->SetReporter([](const std::string& line) { Report("%s", line.c_str()); });
    }
    gCdPlayer.SetDevice(gMusicDevice.get());
}

void ReleaseAudio() {
    // Both stop first, so nothing reaches the outputs once they are gone.
    gSound.Shutdown();
    gCdPlayer.Stop();
    gCdPlayer.SetDevice(nullptr);
    gSound.SetBackend(nullptr);
    gMusicDevice.reset();
    gSoundOutput.reset();
    ForgetInstalledAudio();
}
