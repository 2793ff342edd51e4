// The demo data's sounds and music, made by code: data/W_GAME.BMB with the
// groups the screens load (group 1 the level's sounds 1 to 27, group 2 the
// click 28 and the volume preview loop 30) and a few short music tracks
// cdaudio/track02.wav onward (track 1 of a disc is its data track).
#pragma once
#include <string>

#include "SoundFileWriter.h"

namespace writers {

// The demo sound file's contents (22050 Hz, 16-bit mono sounds).
SoundFileImage DemoSoundImage();
// Writes <buildDir>/data/W_GAME.BMB; false on failure.
bool WriteDemoSounds(const std::string& buildDir);
// Writes <buildDir>/cdaudio/track02.wav, track03.wav and track04.wav.
bool WriteDemoMusic(const std::string& buildDir);

} // namespace writers
