// The walking and swimming viewer: stands on floors found under eight
// foot probes, climbs steps, jumps, falls, swims, walks with inertia and
// friction, and moves its eye with a head bob, a view sway and a
// displacement near liquid surfaces; it sends the sound cues of the walk.
#pragma once
#include <cstdint>

#include "sim/PhysicsBody.h"

// The floor distance that stands for no floor under any probe.
constexpr float NO_FLOOR = 32000.0f;

constexpr int kMaxCandidateFaces = 256;
constexpr int kMaxEyeContacts = 256;
constexpr int kFootProbeCount = 8;
constexpr int kSwayRingSize = 20;

// A flagged face near the eye and the signed distance of the body's origin
// from its plane (positive on the back side).
struct EyeContact {
    uint32_t face;
    float distance;
};

// A point under the body's rim and the face that carried it last (0: none).
struct FootProbe {
    float x, y, z;
    uint32_t face;
};

class CharacterBody : public PhysicsBody {
public:
    CharacterBody();

    void Reset() override;
    int HandleEvent(const Message* message) override;
    // Origin plus the eye displacement, raised by the head bob and the head offset.
    Vector3* GetEyePosition(Vector3* out) override;
    // Places the body so that GetEyePosition returns eye (used by replay).
    void SetEyePosition(const Vector3* eye) override;
    // angles + look, with the view sway added to the roll.
    Angles* GetViewAngles(Angles* out) override;
    // Pitch and yaw only, each limited by its look limit.
    void AddLook(uint16_t d0, uint16_t d1, uint16_t d2) override;
    void AddLook(Angles d) override;
    void Tick(ControlRecord* record) override;

    // Sets the eight probe points around position at the height z - O_WIDTH.
    virtual void BuildFootProbes();

    uint32_t candidateFaces[kMaxCandidateFaces];
    int32_t candidateCount = 0;
    EyeContact eyeContacts[kMaxEyeContacts];
    int32_t eyeContactCount = 0;
    int32_t gravityMemory = 0;  // ticks of liquid lift left after leaving liquid
    int32_t floorMissCount = 0; // ticks without floor, capped by E_FLOOR_MEM
    FootProbe footProbes[kFootProbeCount];
    float liquidJump = 0.0f; // upward local push of a jump made in liquid
    float bobPhase = 0.0f;
    float headBob = 0.0f;
    float sway = 0.0f;
    float angularSway = 0.0f;
    Vector3 eyeDisplacement;
    float swayRing[kSwayRingSize]; // the last values of angularSway, oldest first
    uint32_t inLiquidCue = 0;
    uint32_t eyeUnderCue = 0;
    int32_t lastEyeLeaf = -1;

    // What the last tick found (for the level screen's tests and the benchmark).
    bool lastInLiquid = false;
    bool lastGround = false;
    float lastStep = 0.0f;
    Vector3 floorNormal;

private:
    struct TickState;
    void GatherCandidates(TickState& s);
    void SearchFloor(TickState& s);
    void StepsAndGravity(TickState& s, ControlRecord* record);
    void MoveOnLand(TickState& s, ControlRecord* record);
    void MoveInLiquid(TickState& s, ControlRecord* record);
    void HeadBobAndSway(TickState& s, const ControlRecord* record);
    void EyeDisplacement(const TickState& s, const Vector3& eye, bool eyeUnder);
    void SoundCues(const TickState& s, int eyeLeaf, bool eyeUnder);
    // Hostile parameters can blow the head bob or the sways up: they
    // restart from 0 then, so the eye and the view stay finite.
    void ClearNonFiniteEyeState();
};
