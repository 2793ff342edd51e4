#include "platform/SoundSystem.h"

int32_t SoundSystem::volume = 256;
uint32_t SoundSystem::use3D = 0;

int SoundSystem::Init(uint32_t) { return 1; }
void SoundSystem::Shutdown() {}
void SoundSystem::SetVolume(int32_t v) { volume = v; }
