// The backend the program runs on (os/Backend.h), installed in this one
// place: its window and translator become gMainWindow and
// gEventTranslator, its mouse is the one Game::InitDirectInput takes, its
// audio device the one PrepareAudio joins, its display (or display maker)
// the one Game::InitDirectDraw uses, its OpenGL context calls the ones the
// OpenGL renderer is attached with, and its message box the one the
// program's boxes show.
#pragma once
#include "os/Backend.h"

// Kept as a copy: a test that changes a part installs the changed copy.
void InstallBackend(const os::Backend& backend);
// Back to os::IdleBackend.
void RemoveBackend();
const os::Backend& InstalledBackend();

// The audio device goes from the installed backend (ReleaseAudio: the
// outputs over it are gone, so a later start runs silent).
void ForgetInstalledAudio();
