/*
 * Drives the level's sound through the global sound system and message queue. Init opens the four
 * ambient loop channels. It also assigns each entity to a shared loop row or to a per-entity sound
 * slot and stores that slot in the entity's soundHandle. An ambient volume either jumps to a
 * leaf's levels or ramps in timed steps, where each ramp message steps its row once and re-posts
 * itself until the target is met. The update methods recompute each entity's offset from the
 * listener and place the channels relative to it. Random under-water cues re-post themselves until
 * StopRandom removes them.
 */
#include "sim/SoundEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/MessageQueue.h"
#include "platform/SoundSystem.h"
#include "sim/PhysicsBody.h"
#include "world/BspWorld.h"
#include "world/Entity.h"
#include "world/SoundEntities.h"
#include "world/WorldArrays.h"

// Row r's ramp message is EV_AMBIENT_RAMP + r, which HandleEvent relies on to turn a ramp message
// back into its row.
const AmbientChannelRow AmbientChannelTable[4] = {
        {6, 1, EV_AMBIENT_RAMP + 0}, // "WIND_1"
        {1, 0, EV_AMBIENT_RAMP + 1}, // "WATER_1"
        {5, 2, EV_AMBIENT_RAMP + 2}, // "SLIME_1"
        {4, 3, EV_AMBIENT_RAMP + 3}, // "LAVA_1"
};

// Clamping before the cast keeps out-of-range levels valid: byte 200 at level 200 gives 400, which
// is stored as 255, and a negative level gives 0.
uint8_t LeafAmbientVolume(uint8_t leafByte, int32_t ambientLevel) {
    constexpr float kPercent = 0.01f;
    const double v = double(leafByte) * (double(ambientLevel) * double(kPercent));
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

namespace {

// Serves both as the distance that puts a channel out of hearing and as the "no source found"
// value in UpdateEntityLoops.
constexpr float kFar = 1000000.0f;
constexpr uint32_t kLoop = 1;
constexpr uint32_t kRepeatGuard = 1;
// Milliseconds between two ramp steps of an ambient row.
constexpr uint32_t kRampMs = 25;
// The only kind StartRandom and StopRandom accept, and the step kind that each random event plays.
constexpr int32_t kUnderWater = 4;

void PlayCue(int32_t sample) { gSound.Play(static_cast<uint32_t>(sample), 0, 0, 0, kRepeatGuard); }

AmbientEntity* AsAmbient(Entity* e) { return static_cast<AmbientEntity*>(e); }

Vector3 OffsetFrom(const Entity* e, const Vector3& position) {
    return Vector3{e->origin[0] - position.x, e->origin[1] - position.y, e->origin[2] - position.z};
}

// v /= k, unless k is 0.
void DivideBy(Vector3* v, float k) {
    if (k == 0.0f) return;
    v->x /= k;
    v->y /= k;
    v->z /= k;
}

} // namespace

SoundEnvironment::SoundEnvironment() = default;

// Only the four ambient rows that Init fills have channels; the other rows stay null and are
// skipped.
SoundEnvironment::~SoundEnvironment() {
    for (int r = 0; r < kAmbientRows; ++r)
        if (ambient[r].channel) ambient[r].channel->Stop();
    for (int r = 0; r < entityLoopCount; ++r)
        if (entityLoops[r].channel) entityLoops[r].channel->Stop();
    for (int r = 0; r < entitySoundCount; ++r)
        if (entitySounds[r].channel) entitySounds[r].channel->Stop();
    // The duplicates are ours; the other channels belong to the sound system.
    for (auto& owned : ownedSounds) owned.reset();
}

bool SoundEnvironment::IsLoopEntity(const Entity* e) { return e && e->IsKindOf(1) && !e->IsKindOf(2); }

// Without SimulationParams all three read 0: ramps then jump, the multi fade division is skipped,
// and ambient volumes are 0.
int32_t SoundEnvironment::Fade() const { return simulationParams ? simulationParams->S_AMBIENT_FADE : 0; }
int32_t SoundEnvironment::AmbientLevel() const { return simulationParams ? simulationParams->S_AMBIENT_LEVEL : 0; }
int32_t SoundEnvironment::MultiFade() const { return simulationParams ? simulationParams->S_MULTI_AMBIENT_FADE : 0; }

void SoundEnvironment::SetParams(EnvironmentParams* e, ObjectParams* o, ControlParams* c, SimulationParams* s) {
    environmentParams = e;
    objectParams = o;
    controlParams = c;
    simulationParams = s;
}

void SoundEnvironment::Init() {
    for (int r = 0; r < 4; ++r) {
        ambient[r].channel = gSound.GetChannel(static_cast<uint32_t>(AmbientChannelTable[r].sample));
        if (ambient[r].channel) {
            ambient[r].channel->Play(0, 0, 0, kLoop);
            ambient[r].channel->SetVolume(ambient[r].targetVolume);
        }
    }
    // One start volume for every entity slot, taken from the ambient level in percent; a level of
    // 100 or more saturates at 255, and 0 or less gives 0.
    const auto v = static_cast<uint8_t>(
            std::clamp(static_cast<int32_t>(static_cast<float>(AmbientLevel()) * 0.01f * 256.0f), 0, 255));
    for (EntitySoundSlot& slot : entityLoops) slot.volume = v;

    entityLoopCount = 0;
    for (uint32_t i = 0; i < gEntities.Count(); ++i) {
        Entity* e = gEntities.At(i);
        if (!IsLoopEntity(e)) continue;
        // Loop entities with the same sound index share one row: indices 3, 5, 3 give rows 0, 1, 0
        // and a count of 2. A new index that arrives once all kEntityLoops rows are taken leaves
        // its entity silent.
        int32_t row = 0;
        while (row < entityLoopCount && entityLoops[row].soundId != e->soundIndex) ++row;
        if (row == entityLoopCount) {
            if (entityLoopCount == kEntityLoops) {
                AsAmbient(e)->soundHandle = kNoSlot; // past the capacity: silent
                continue;
            }
            entityLoops[entityLoopCount++].soundId = e->soundIndex;
        }
        AsAmbient(e)->soundHandle = row;
    }
    for (int r = 0; r < entityLoopCount; ++r) {
        EntitySoundSlot& slot = entityLoops[r];
        slot.channel = gSound.GetChannel(static_cast<uint32_t>(slot.soundId));
        if (slot.channel) {
            // Loops start at kFar, out of hearing, until UpdateEntityLoops places them.
            slot.channel->Play(0, 0, kFar, kLoop);
            slot.channel->SetVolume(slot.volume);
        }
    }

    for (EntitySoundSlot& slot : entitySounds) slot.volume = v;
    entitySoundCount = 0;
    for (uint32_t i = 0; i < gEntities.Count(); ++i) {
        Entity* e = gEntities.At(i);
        // Sound entities get one slot each, not shared by sound index, up to kEntitySounds.
        if (!e || !e->IsKindOf(2)) continue;
        if (entitySoundCount == kEntitySounds) {
            AsAmbient(e)->soundHandle = kNoSlot;
            continue;
        }
        EntitySoundSlot& slot = entitySounds[entitySoundCount];
        slot.soundId = e->soundIndex;
        AsAmbient(e)->soundHandle = entitySoundCount;
        // The sound system's own channel of the sample is started too; the slot itself gets a
        // duplicate in the next loop.
        if (SoundChannel* own = gSound.GetChannel(static_cast<uint32_t>(slot.soundId))) {
            own->Play(0, 0, kFar, kLoop);
            own->SetVolume(slot.volume);
        }
        ++entitySoundCount;
    }
    // Each slot plays its own duplicate, so entities with the same sample can be placed apart.
    // When the sample has no channel or duplication fails, the slot keeps a null channel and
    // UpdateEntitySounds leaves it alone.
    for (int r = 0; r < entitySoundCount; ++r) {
        EntitySoundSlot& slot = entitySounds[r];
        SoundChannel* source = gSound.GetChannel(static_cast<uint32_t>(slot.soundId));
        if (!source) continue;
        auto copy = std::make_unique<SoundChannel>(&gSound);
        if (!copy->Duplicate(source)) continue;
        slot.channel = copy.get();
        ownedSounds[r] = std::move(copy);
        slot.channel->Play(0, 0, kFar, kLoop);
        slot.channel->SetVolume(slot.volume);
    }
}

int SoundEnvironment::HandleEvent(const Message* m) {
    switch (m->type) {
        // Each event plays an under-water cue. For a positive range it re-posts itself with the
        // same range and base, due after rand() % range + base: range 3000 with base 2000 gives
        // 2000 to 4999.
        case EV_AMBIENT_RANDOM:
            PlayStepSound(kUnderWater);
            if (m->a > 0) {
                Message next{EV_AMBIENT_RANDOM, m->a, m->b};
                gMessageQueue.PostTimed(&next, static_cast<uint32_t>(std::rand()) % static_cast<uint32_t>(m->a) +
                                                       static_cast<uint32_t>(m->b));
            }
            return 1;
        case EV_AMBIENT_REAPPLY:
            // Re-reads the leaf levels at the owner's origin; without an owner nothing changes.
            if (owner) {
                Vector3 origin;
                owner->GetOrigin(&origin);
                ApplyLeafAmbience(origin);
            }
            return 1;
        case EV_AMBIENT_RAMP + 0:
        case EV_AMBIENT_RAMP + 1:
        case EV_AMBIENT_RAMP + 2:
        case EV_AMBIENT_RAMP + 3: {
            const int32_t row = static_cast<int32_t>(m->type - EV_AMBIENT_RAMP);
            AmbientChannel& a = ambient[row];
            // The check comes before the step, so the chain ends one message after arrival. From 0
            // to 100 with fade 30, SetAmbientTarget steps to 30 and messages step to 60, 90 and
            // 100. A last message then finds the volumes equal and posts nothing.
            if (a.targetVolume != a.currentVolume) {
                Message next{m->type, row, 0};
                gMessageQueue.PostTimed(&next, kRampMs);
            }
            StepRow(row);
            return 1;
        }
        default:
            return 0;
    }
}

void SoundEnvironment::StepRow(int32_t row) {
    AmbientChannel& a = ambient[row];
    const int32_t fade = Fade();
    // The step never overshoots: a remaining distance within one fade lands exactly on the target,
    // otherwise the volume moves by fade, so current 200, target 50, fade 40 gives 160.
    const int32_t d = static_cast<int32_t>(a.targetVolume) - static_cast<int32_t>(a.currentVolume);
    if (d == 0) return;
    // A fade of 0 or less would never arrive: the row jumps.
    if (fade <= 0 || std::abs(d) <= fade)
        a.currentVolume = a.targetVolume;
    else
        a.currentVolume = static_cast<uint8_t>(a.currentVolume + (d > 0 ? fade : -fade));
    if (a.channel) a.channel->SetVolume(a.currentVolume);
}

void SoundEnvironment::SetAmbientTarget(int32_t row, uint32_t volume) {
    // Only rows 0 to 3 of AmbientChannelTable take a target; any other row is ignored.
    if (row < 0 || row >= 4) return;
    AmbientChannel& a = ambient[row];
    const auto v = static_cast<uint8_t>(std::min<uint32_t>(volume, 255));
    // An unchanged target leaves a running ramp alone instead of restarting it.
    if (a.targetVolume == v) return;
    a.targetVolume = v;
    // The first step happens at once; a timed chain is needed only if that step does not reach the
    // target.
    StepRow(row);
    if (a.currentVolume != a.targetVolume) {
        const uint32_t type = AmbientChannelTable[row].rampMessage;
        // Queued and timed ramp messages of the row are removed first, so one chain runs per row;
        // two chains would each step the row, doubling its speed.
        gMessageQueue.RemoveType(type);
        gMessageQueue.RemoveTimedType(type);
        Message next{type, row, 0};
        gMessageQueue.PostTimed(&next, kRampMs);
    }
}

void SoundEnvironment::ApplyLeafAmbience(Vector3 position) {
    // Without a loaded world's models and nodes, or for a leaf outside the leaf range, the volumes
    // stay as they are.
    if (gWorldModelCount <= 0 || gWorldNodeCount <= 0) return;
    const float point[3] = {position.x, position.y, position.z};
    const int leaf = BspWorld::PointInLeaf(point, 0, -1);
    if (leaf < 0 || leaf >= gWorldLeafCount) return;
    for (int r = 0; r < 4; ++r) {
        const uint8_t v =
                LeafAmbientVolume(gWorldLeafs[leaf].ambientLevels[AmbientChannelTable[r].leafByte], AmbientLevel());
        // Target and current are set together, so nothing ramps, and a ramp message still queued
        // finds them equal and ends its chain.
        ambient[r].targetVolume = ambient[r].currentVolume = v;
        if (ambient[r].channel) ambient[r].channel->SetVolume(v);
    }
}

void SoundEnvironment::PlayOneShot(int32_t sample) { PlayCue(sample); }

void SoundEnvironment::PlayStepSound(int32_t kind) {
    // Kinds 1 and 3 pick one of two samples at random, kind 4 one of samples 12 to 15, and kind 2
    // always sample 11; any other kind plays nothing.
    switch (kind) {
        case 1:
            PlayCue(std::rand() % 2 == 0 ? 7 : 8);
            break;
        case 2:
            PlayCue(11);
            break;
        case 3:
            PlayCue(std::rand() % 2 == 0 ? 9 : 10);
            break;
        case 4:
            PlayCue(12 + std::rand() % 4);
            break;
        default:
            break;
    }
}

void SoundEnvironment::StartRandom(int32_t kind, int32_t range, int32_t base) {
    // Starts only for the under-water kind with a positive range; the first event falls due after
    // rand() % range + base.
    if (kind != kUnderWater || range <= 0) return;
    Message m{EV_AMBIENT_RANDOM, range, base};
    gMessageQueue.PostTimed(&m, static_cast<uint32_t>(std::rand() % range + base));
}

void SoundEnvironment::StopRandom(int32_t kind) {
    if (kind != kUnderWater) return;
    // Both the queued and the timed events are removed, so no re-post survives to restart the
    // chain.
    gMessageQueue.RemoveType(EV_AMBIENT_RANDOM);
    gMessageQueue.RemoveTimedType(EV_AMBIENT_RANDOM);
}

void SoundEnvironment::UpdateEntityLoops(Vector3 position, Angles angles) {
    gSound.SetListenerOrientation(angles.pitch, angles.roll, angles.yaw);
    for (int32_t row = 0; row < entityLoopCount; ++row) {
        EntitySoundSlot& slot = entityLoops[row];
        // First pass: each member's offset from the listener goes into its vector and its distance
        // into level, and nearest keeps the smallest. A row with no member nearer than kFar keeps
        // its channel where it was.
        float nearest = kFar;
        for (uint32_t i = 0; i < gEntities.Count(); ++i) {
            Entity* e = gEntities.At(i);
            // Entities holding kNoSlot or another row never match, so each row is computed from
            // its own members only.
            if (!IsLoopEntity(e) || AsAmbient(e)->soundHandle != row) continue;
            AmbientEntity* a = AsAmbient(e);
            const Vector3 offset = OffsetFrom(e, position);
            a->vector[0] = offset.x;
            a->vector[1] = offset.y;
            a->vector[2] = offset.z;
            a->level = std::sqrt(Dot(offset, offset));
            nearest = std::min(nearest, a->level);
        }
        if (nearest == kFar) continue;
        Vector3 sum;
        bool heard = false;
        // Second pass: each audible member adds its offset divided by volume × (distance /
        // nearest)². At volume 1, a source 10 units away adds its full offset, and one 20 units
        // away adds a quarter of its offset, 5 units long. A lower volume lengthens a
        // contribution.
        for (uint32_t i = 0; i < gEntities.Count(); ++i) {
            Entity* e = gEntities.At(i);
            if (!IsLoopEntity(e) || AsAmbient(e)->soundHandle != row) continue;
            AmbientEntity* a = AsAmbient(e);
            if (a->GetVolume() == 0.0f) continue;
            heard = true;
            // A viewer at a source hears the loop where the source is.
            if (nearest == 0.0f) continue;
            const float r = a->level / nearest;
            const float w = a->GetVolume() * r * r;
            if (w == 0.0f) continue;
            sum.x += a->vector[0] / w;
            sum.y += a->vector[1] / w;
            sum.z += a->vector[2] / w;
        }
        // Entity vectors and levels are refreshed even for rows without a channel.
        if (!slot.channel) continue;
        if (!heard) {
            // Every source of the row is silent: the loop stays far away.
            slot.channel->SetPosition(0, 0, kFar);
            continue;
        }
        // The sum is scaled down by the multi fade parameter; a value of 0 leaves it unscaled.
        DivideBy(&sum, static_cast<float>(MultiFade()));
        slot.channel->SetPosition(sum.x, sum.y, sum.z);
    }
}

void SoundEnvironment::UpdateEntitySounds(Vector3 position, Angles angles) {
    gSound.SetListenerOrientation(angles.pitch, angles.roll, angles.yaw);
    // Each sound entity is placed on its own at its offset divided by its volume and by the multi
    // fade. An offset of (10, 0, 0) at volume 0.5 with multi fade 4 lands at (5, 0, 0); a volume
    // of 0 sends the entity to kFar.
    for (uint32_t i = 0; i < gEntities.Count(); ++i) {
        Entity* e = gEntities.At(i);
        if (!e || !e->IsKindOf(2)) continue;
        AmbientEntity* a = AsAmbient(e);
        const Vector3 offset = OffsetFrom(e, position);
        a->vector[0] = offset.x;
        a->vector[1] = offset.y;
        a->vector[2] = offset.z;
        const int32_t slot = a->soundHandle;
        // The offset is stored even for entities without a usable slot: kNoSlot, an index past the
        // count, or a slot whose duplicate failed.
        if (slot < 0 || slot >= entitySoundCount || !entitySounds[slot].channel) continue;
        const float v = a->GetVolume();
        if (v == 0.0f) {
            entitySounds[slot].channel->SetPosition(0, 0, kFar);
            continue;
        }
        Vector3 p = offset;
        DivideBy(&p, v);
        DivideBy(&p, static_cast<float>(MultiFade()));
        entitySounds[slot].channel->SetPosition(p.x, p.y, p.z);
    }
}
