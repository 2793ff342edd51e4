// The player's acoustic surroundings in a running level: leaf-driven
// ambient loops, the character's one-shot cues, random under-water sounds
// and the placement of the entities' looped sounds around the listener.
#pragma once
#include <cstdint>
#include <memory>

#include "core/MessageTypes.h"
#include "core/Vector3.h"
#include "sim/Angles.h"
#include "sim/ParameterBlocks.h"

struct Message;
class PhysicsBody;
class SoundChannel;

// One leaf-driven ambient loop; volumes 0..255.
struct AmbientChannel {
    SoundChannel* channel = nullptr;
    uint8_t targetVolume = 0;
    uint8_t currentVolume = 0;
};

// One looped entity sound.
struct EntitySoundSlot {
    SoundChannel* channel = nullptr;
    uint8_t volume = 0;
    int32_t soundId = 0;
};

// The sample, the leaf ambient byte and the ramp message of an ambient row.
struct AmbientChannelRow {
    int32_t sample;
    int32_t leafByte;
    uint32_t rampMessage;
};
extern const AmbientChannelRow AmbientChannelTable[4];

// The volume of an ambient row from a leaf's ambient byte b at an ambient
// level in percent: b x (level x 0.01) truncated towards zero, in 0..255.
// The 0.01 is the single-precision constant and both products are kept in
// double precision, so b = 255 at level 100 gives 254 and level 60 keeps
// its 0.59999998658895.
uint8_t LeafAmbientVolume(uint8_t leafByte, int32_t ambientLevel);

class SoundEnvironment {
public:
    static constexpr int kAmbientRows = 10;
    static constexpr int kEntityLoops = 10;
    static constexpr int kEntitySounds = 32;
    // The slot of an entity that gets no sound (past the capacities).
    static constexpr int32_t kNoSlot = -1;

    SoundEnvironment();
    virtual ~SoundEnvironment();
    SoundEnvironment(const SoundEnvironment&) = delete;
    SoundEnvironment& operator=(const SoundEnvironment&) = delete;

    // Its messages (EV_AMBIENT_RANDOM to EV_AMBIENT_RAMP + 3): 1; every
    // other type 0.
    virtual int HandleEvent(const Message* m);
    virtual void SetParams(EnvironmentParams* e, ObjectParams* o, ControlParams* c, SimulationParams* s);
    virtual void SetOwner(PhysicsBody* body) { owner = body; }
    // Starts the ambient rows silent and the entities' loops far away; after
    // SetParams, SetOwner and the spawning of the level's entities.
    void Init();
    // The four ambient rows jump to the levels of the leaf at position.
    void ApplyLeafAmbience(Vector3 position);

    // The operations the character's tick calls.
    virtual void PlayOneShot(int32_t sample);
    virtual void PlayStepSound(int32_t kind);
    virtual void StartRandom(int32_t kind, int32_t range, int32_t base);
    virtual void StopRandom(int32_t kind);
    virtual void SetAmbientTarget(int32_t row, uint32_t volume);
    virtual void UpdateEntityLoops(Vector3 position, Angles angles);
    virtual void UpdateEntitySounds(Vector3 position, Angles angles);

    AmbientChannel ambient[kAmbientRows];
    EntitySoundSlot entityLoops[kEntityLoops];
    EntitySoundSlot entitySounds[kEntitySounds];
    ObjectParams* objectParams = nullptr;
    EnvironmentParams* environmentParams = nullptr;
    ControlParams* controlParams = nullptr;
    SimulationParams* simulationParams = nullptr;
    int32_t entityLoopCount = 0;
    int32_t entitySoundCount = 0;
    PhysicsBody* owner = nullptr;

private:
    // The ambient entities that own a shared loop (sound entities answer
    // IsKindOf(1) too, but have loops of their own).
    static bool IsLoopEntity(const class Entity* e);
    // One ramp step of a row towards its target, and its volume applied.
    void StepRow(int32_t row);
    int32_t Fade() const;
    int32_t AmbientLevel() const;
    int32_t MultiFade() const;

    // The duplicated channels of the sound entities, owned here.
    std::unique_ptr<SoundChannel> ownedSounds[kEntitySounds];
};
