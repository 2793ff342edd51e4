// Joins the sound system and the CD player to the installed backend's
// audio device (the program's, or none in tests; none leaves sound and
// music off): the sound file, the mixer output, and the music device over
// the data directory's track files.
#pragma once

// Called by Game::Init before the sound system and the CD player start.
void PrepareAudio();

// Detaches the sound system and the CD player from the outputs PrepareAudio
// made and frees them, then forgets the device: called before the
// installed backend's device goes away, as the outputs point into it.
void ReleaseAudio();
