// The player's acoustic surroundings in a running level: leaf-driven
// ambient loops, the character's one-shot cues, random under-water sounds
// and the placement of the entities' looped sounds around the listener.
#pragma once
#include <cstdint>

#include "core/Vector3.h"
#include "sim/Angles.h"

class SoundEnvironment {
public:
    SoundEnvironment();
    virtual ~SoundEnvironment();
    SoundEnvironment(const SoundEnvironment&) = delete;
    SoundEnvironment& operator=(const SoundEnvironment&) = delete;

    // The operations the character's tick calls.
    virtual void PlayOneShot(int32_t sample);
    virtual void PlayStepSound(int32_t kind);
    virtual void StartRandom(int32_t kind, int32_t range, int32_t base);
    virtual void StopRandom(int32_t kind);
    virtual void SetAmbientTarget(int32_t row, uint32_t volume);
    virtual void UpdateEntityLoops(Vector3 position, Angles angles);
    virtual void UpdateEntitySounds(Vector3 position, Angles angles);
};
