#include "sim/SoundEnvironment.h"

SoundEnvironment::SoundEnvironment() = default;
SoundEnvironment::~SoundEnvironment() = default;

void SoundEnvironment::PlayOneShot(int32_t) {}
void SoundEnvironment::PlayStepSound(int32_t) {}
void SoundEnvironment::StartRandom(int32_t, int32_t, int32_t) {}
void SoundEnvironment::StopRandom(int32_t) {}
void SoundEnvironment::SetAmbientTarget(int32_t, uint32_t) {}
void SoundEnvironment::UpdateEntityLoops(Vector3, Angles) {}
void SoundEnvironment::UpdateEntitySounds(Vector3, Angles) {}
