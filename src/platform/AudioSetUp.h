// Joins the sound system and the CD player to the installed backend's
// audio device (the program's, or none in tests; none leaves sound and
// music off): the sound file, the mixer output, and the music device over
// the data directory's track files.
#pragma once
#include <memory>

class MixerSoundBackend;
namespace os {
class MusicDevice;
}

// The outputs made over the device, which the sound system and the CD
// player play through. The one instance is a global object made before
// both of them, so that it goes after them whichever way the process ends.
class AudioOutputs {
public:
    AudioOutputs();
    ~AudioOutputs();
    AudioOutputs(const AudioOutputs&) = delete;
    AudioOutputs& operator=(const AudioOutputs&) = delete;

    std::unique_ptr<MixerSoundBackend> sound;
    std::unique_ptr<os::MusicDevice> music;
};

extern AudioOutputs gAudioOutputs;

// Called by Game::Init before the sound system and the CD player start.
void PrepareAudio();

// Detaches the sound system and the CD player from the outputs PrepareAudio
// made and frees them, then forgets the device: called before the
// installed backend's device goes away, as the outputs point into it.
void ReleaseAudio();
