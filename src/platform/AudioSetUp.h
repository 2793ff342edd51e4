// Joins the sound system and the CD player to the audio device that the
// program chose (SDL's, or none in tests): the sound file, the mixer
// output, and the music device over the data directory's track files.
#pragma once

namespace os {
class AudioDevice;
}

// The device the next Game::Init uses; null leaves sound and music off.
void UseAudioDevice(os::AudioDevice* device);

// Called by Game::Init before the sound system and the CD player start.
void PrepareAudio();

// Detaches the sound system and the CD player from the outputs PrepareAudio
// made and frees them, then forgets the device: called before the device
// given to UseAudioDevice goes away, as the outputs point into it.
void ReleaseAudio();
