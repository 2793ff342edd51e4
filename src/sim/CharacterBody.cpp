// The character's tick: floor under eight foot probes, steps, jumps and
// gravity; the move on land and in liquid with its collision; then the
// head bob, the view sway, the eye near liquid surfaces and the sound cues.
#include "sim/CharacterBody.h"

#include <cmath>

#include "core/AssetIds.h"
#include "platform/SoundSystem.h"
#include "sim/SimMath.h"
#include "sim/SoundEnvironment.h"
#include "world/BspWorld.h"
#include "world/WorldArrays.h"

namespace {

// Only these three contents values count as liquid; every other value is dry.
bool IsLiquidContents(int32_t contents) { return contents == -3 || contents == -4 || contents == -5; }

bool IsLiquidLeaf(int32_t leaf) {
    // Leaf 0 and any index outside the leaf array are never liquid, so callers may pass unchecked
    // leafs.
    return leaf > 0 && leaf < gWorldLeafCount && IsLiquidContents(gWorldLeafs[leaf].contents);
}

Vector3 PlaneNormal(const BspPlane& p) { return Vector3{p.normal[0], p.normal[1], p.normal[2]}; }

// The face's front normal: the plane normal for side 0, else its negation.
Vector3 FrontNormal(const BspFace& f) {
    Vector3 n = PlaneNormal(gWorldPlanes[f.planeIndex]);
    if (f.side != 0) n.Negate();
    return n;
}

// A face counts when its texinfo has any flag bit set; EyeDisplacement looks for liquid surfaces
// only among such faces.
bool IsFlagged(const BspFace& f) { return gWorldTextures[f.texInfo].flags != 0; }

// Above a plane: on the side its normal's z points to; never for a vertical plane.
bool IsAbove(const BspPlane& p, const FootProbe& probe) {
    const float d = p.normal[0] * probe.x + p.normal[1] * probe.y + p.normal[2] * probe.z;
    return (p.normal[2] > 0.0f && d > p.distance) || (p.normal[2] < 0.0f && d < p.distance);
}

// Limits v to at most hi when positive and at least lo when negative, the
// sign read before the change; a hostile limit gives a finite result, not
// a swapped range.
float LimitBySign(float v, float lo, float hi) {
    if (v > 0.0f && v > hi) return hi;
    if (v < 0.0f && v < lo) return lo;
    return v;
}

// The target-speed rule: an input along the motion raises the speed at
// once to at least the input; one against it is added (braking, reversing).
float TargetSpeed(float v, float u) {
    // Examples: v = 2, u = 3 gives 3; v = 5, u = 3 keeps 5; v = −2, u = 3 gives 1.
    if (u > 0.0f) {
        if (v > 0.0f) return u > v ? u : v;
        return v + u;
    }
    if (u < 0.0f) {
        if (v < 0.0f) return u < v ? u : v;
        return v + u;
    }
    return v;
}

// The sway parameters of land or liquid.
struct SwayParams {
    float accel, max, friction, angAccel, angAmp, angFriction, angMax;
};

SwayParams SwayFor(const ObjectParams& o, bool inLiquid) {
    if (inLiquid) {
        return {o.O_W_SLOAP_ACCEL,   o.O_W_SLOAP_MAX,          o.O_W_SLOAP_FRICTION, o.O_W_SLOAP_ANG_ACCEL,
                o.O_W_SLOAP_ANG_AMP, o.O_W_SLOAP_ANG_FRICTION, o.O_W_SLOAP_ANG_MAX};
    }
    return {o.O_SLOAP_ACCEL,   o.O_SLOAP_MAX,          o.O_SLOAP_FRICTION, o.O_SLOAP_ANG_ACCEL,
            o.O_SLOAP_ANG_AMP, o.O_SLOAP_ANG_FRICTION, o.O_SLOAP_ANG_MAX};
}

// The low 16 bits of a record's angle delta, negated modulo 65536.
uint16_t NegatedAngle(int32_t delta) { return static_cast<uint16_t>(0u - static_cast<uint32_t>(delta)); }

// -limit .. +limit of an angle-unit parameter, truncated and saturated.
int32_t AngleLimit(float limit) { return SaturateToInt(limit, -INT32_MAX, INT32_MAX); }

// The pitch limits of the body and of the look: a positive (downward)
// pitch up to O_LOOK_UP_MAX, a negative one down to -O_LOOK_DOWN_MAX, in
// this order, so crossed stored limits still give one finite answer.
int32_t LimitPitch(int32_t pitch, const ObjectParams& o) {
    const int32_t up = AngleLimit(o.O_LOOK_UP_MAX);
    const int32_t down = AngleLimit(o.O_LOOK_DOWN_MAX);
    // Example: with O_LOOK_UP_MAX 8000, a pitch of 9000 becomes 8000, while −9000 is checked only
    // against −O_LOOK_DOWN_MAX.
    if (pitch > 0 && pitch > up) return up;
    if (pitch < 0 && pitch < -down) return -down;
    return pitch;
}

} // namespace

// What one tick has found so far.
struct CharacterBody::TickState {
    Vector3 start;
    Vector3 end;
    // Return of FindBodyLeafs; StepsAndGravity takes zero as being outside the level.
    int leafCount = 0;
    bool inLiquid = false;
    bool ground = false;
    // How far the feet are lifted this tick, positive to climb, capped at O_MAX_STEP.
    float step = 0.0f;
    // Shortest downward ray distance from any foot probe to a floor face, NO_FLOOR when no ray
    // hit.
    float nearest = NO_FLOOR;
};

CharacterBody::CharacterBody() { CharacterBody::Reset(); }

void CharacterBody::Reset() {
    for (float& v : swayRing) v = 0.0f;
    gravityMemory = 0;
    floorMissCount = 0;
    // Face 0 means no remembered face, so SearchFloor starts each probe with a full search.
    for (FootProbe& p : footProbes) p.face = 0;
    liquidJump = 0.0f;
    bobPhase = 0.0f;
    headBob = 0.0f;
    sway = 0.0f;
    angularSway = 0.0f;
    eyeDisplacement = Vector3{};
    inLiquidCue = 0;
    eyeUnderCue = 0;
    // −1 makes the first SoundCues call set the ambient targets unless the eye leaf is also −1.
    lastEyeLeaf = -1;
}

int CharacterBody::HandleEvent(const Message*) { return 0; }

Vector3* CharacterBody::GetEyePosition(Vector3* out) {
    out->x = position.x + eyeDisplacement.x;
    out->y = position.y + eyeDisplacement.y;
    // The eye is the body position plus the liquid-surface displacement, raised by the head bob
    // and O_SECOND_BALL_DISP.
    out->z = position.z + eyeDisplacement.z + (headBob + objectParams->O_SECOND_BALL_DISP);
    return out;
}

void CharacterBody::SetEyePosition(const Vector3* eye) {
    // Clearing bob and displacement first leaves O_SECOND_BALL_DISP as the only eye offset, which
    // is taken off z.
    headBob = 0.0f;
    eyeDisplacement = Vector3{};
    SetOrigin(eye->x, eye->y, eye->z - objectParams->O_SECOND_BALL_DISP);
}

Angles* CharacterBody::GetViewAngles(Angles* out) {
    float ringSum = 0.0f;
    for (float v : swayRing) ringSum += v;
    // The roll sway is the current sway less 5% of the sum of the last kSwayRingSize angular sway
    // values.
    const int32_t viewSway = SaturateToInt(sway - ringSum * 0.05f);
    out->pitch = static_cast<uint16_t>(angles.pitch + look.pitch);
    out->yaw = static_cast<uint16_t>(angles.yaw + look.yaw);
    // Summed in 32 bits and cut to 16, so a negative sway wraps modulo 65536 like the other
    // angles.
    out->roll = static_cast<uint16_t>(uint32_t{angles.roll} + uint32_t{look.roll} + static_cast<uint32_t>(viewSway));
    return out;
}

void CharacterBody::AddLook(uint16_t d0, uint16_t, uint16_t d2) {
    // AddLook ignores the roll delta; the pitch uses the same limits as the body pitch.
    const int32_t pitch = LimitPitch(SignedAngle(static_cast<uint16_t>(look.pitch + d0)), *objectParams);
    int32_t yaw = SignedAngle(static_cast<uint16_t>(look.yaw + d2));
    const int32_t side = AngleLimit(objectParams->O_LOOK_LR_MAX);
    // Yaw is held to ±O_LOOK_LR_MAX in the same sign-first way as LimitPitch.
    if (yaw > 0 && yaw > side) {
        yaw = side;
    } else if (yaw < 0 && yaw < -side) {
        yaw = -side;
    }
    look.pitch = static_cast<uint16_t>(pitch);
    look.yaw = static_cast<uint16_t>(yaw);
}

void CharacterBody::AddLook(Angles d) { AddLook(d.pitch, d.roll, d.yaw); }

void CharacterBody::BuildFootProbes() {
    const float x = position.x, y = position.y, z = position.z - objectParams->O_WIDTH;
    const float r = objectParams->O_RADIAL, p = objectParams->O_PRADIAL;
    // Four probes on the axes at O_RADIAL and four on the diagonals at O_PRADIAL; the index order
    // must stay fixed, because each probe keeps its face across ticks.
    const float offsets[kFootProbeCount][2] = {{r, 0}, {p, p}, {0, r}, {p, -p}, {0, -r}, {-p, -p}, {-r, 0}, {-p, p}};
    for (int i = 0; i < kFootProbeCount; ++i) {
        footProbes[i].x = x + offsets[i][0];
        footProbes[i].y = y + offsets[i][1];
        footProbes[i].z = z;
    }
}

void CharacterBody::Tick(ControlRecord* record) {
    // With either collision or physics off, the base body's tick does all the work and none of the
    // steps below run.
    if (simulationParams->S_CALC_COLLISION == 0 || simulationParams->S_CALC_PHYSICS == 0) {
        BaseTick(record);
        return;
    }
    const ObjectParams& o = *objectParams;
    AddAngles(static_cast<uint16_t>(record->dPitch), static_cast<uint16_t>(record->dRoll),
              static_cast<uint16_t>(record->dYaw));
    // The body's pitch shares the look limits; the matrix keeps the
    // unclamped pitch for the rest of this tick.
    angles.pitch = static_cast<uint16_t>(LimitPitch(SignedAngle(angles.pitch), o));
    AddLook(static_cast<uint16_t>(record->dLookPitch), static_cast<uint16_t>(record->dLookRoll),
            static_cast<uint16_t>(record->dLookYaw));
    if (record->recenter != 0) {
        SetLook(0, 0, 0);
        record->recenter = 0;
    }

    TickState s;
    GetPosition(&s.start);
    BuildFootProbes();
    // Order matters: the candidate list and liquid state feed SearchFloor, nearest feeds the step,
    // and the moves use step, ground and verticalSpeed.
    GatherCandidates(s);
    SearchFloor(s);
    StepsAndGravity(s, record);
    if (s.inLiquid) {
        MoveInLiquid(s, record);
    } else {
        MoveOnLand(s, record);
    }
    if (RestoreIfNotFinite(s.start)) liquidJump = 0.0f;
    GetPosition(&s.end);
    lastInLiquid = s.inLiquid;
    lastGround = s.ground;
    lastStep = s.step;
    HeadBobAndSway(s, record);

    Vector3 eye = s.end;
    eye.z += headBob + o.O_SECOND_BALL_DISP;
    const auto eyePoint = Point(eye);
    const int eyeLeaf = BspWorld::PointInLeaf(eyePoint.data(), 0, -1);
    const bool eyeUnder = eyeLeaf != 0 && IsLiquidLeaf(eyeLeaf);
    EyeDisplacement(s, eye, eyeUnder);
    ClearNonFiniteEyeState();
    // The ambient leaf check, the liquid cues and the entity sound updates run only while sound is
    // on; otherwise lastEyeLeaf and the cue flags keep their values.
    if (gSound.on) SoundCues(s, eyeLeaf, eyeUnder);
}

void CharacterBody::GatherCandidates(TickState& s) {
    const ObjectParams& o = *objectParams;
    const auto start = Point(s.start);
    // The leafs touched by a body of O_WIDTH and O_HEIGHT + O_MAX_STEP are read back from
    // gTouchedLeafs.
    s.leafCount = BspWorld::FindBodyLeafs(start.data(), o.O_WIDTH, o.O_HEIGHT + o.O_MAX_STEP);
    candidateCount = 0;
    s.inLiquid = false;
    // Both loops stop once kMaxCandidateFaces faces are stored; later faces are dropped.
    for (int li = 0; li < gTouchedLeafCount && candidateCount < kMaxCandidateFaces; ++li) {
        const int32_t leaf = gTouchedLeafs[li];
        if (leaf <= 0 || leaf >= gWorldLeafCount) continue;
        const BspLeaf& L = gWorldLeafs[leaf];
        // Once a liquid leaf is seen, the plane-type filter applies to the faces of this leaf and
        // every later one.
        if (IsLiquidContents(L.contents)) s.inLiquid = true;
        const int end = L.firstFaceId + L.faceIdCount;
        for (int e = L.firstFaceId; e < end && e < gWorldFaceIdCount; ++e) {
            const uint32_t f = gWorldFaceIds[e];
            if (f >= static_cast<uint32_t>(gWorldFaceCount)) continue;
            const BspFace& face = gWorldFaces[f];
            // Only faces whose front looks up are kept; written as a negation, so a NaN normal is
            // rejected too.
            if (!(FrontNormal(face).z > 0.0f)) continue;
            // In liquid only the floor-like planes (normal along or nearest to z) carry.
            const int32_t type = gWorldPlanes[face.planeIndex].type;
            if (s.inLiquid && type != 2 && type != 5) continue;
            candidateFaces[candidateCount++] = f;
            if (candidateCount == kMaxCandidateFaces) break;
        }
    }
    // The box says liquid; a sphere of radius O_WIDTH must also touch a liquid leaf. This call
    // refills gTouchedLeafs, so it has to come after the face loop.
    if (s.inLiquid) {
        const int k2 = BspWorld::FindSphereLeafs(start.data(), o.O_WIDTH);
        bool liquid = false;
        for (int i = 0; i < k2; ++i) liquid = liquid || IsLiquidLeaf(gTouchedLeafs[i]);
        s.inLiquid = liquid;
    }
}

void CharacterBody::SearchFloor(TickState& s) {
    const float down[3] = {0.0f, 0.0f, -1.0f};
    Vector3 normalSum{};
    int hits = 0;
    s.nearest = NO_FLOOR;
    floorNormal = Vector3{};
    // Each hit adds the plane's own normal, not the face's front normal, and may lower nearest.
    auto count = [&](uint32_t f, float distance) {
        const Vector3 n = PlaneNormal(gWorldPlanes[gWorldFaces[f].planeIndex]);
        normalSum.x += n.x;
        normalSum.y += n.y;
        normalSum.z += n.z;
        ++hits;
        if (distance <= s.nearest) s.nearest = distance;
    };
    for (FootProbe& probe : footProbes) {
        const float point[3] = {probe.x, probe.y, probe.z};
        int64_t skipPlane = -1; // none
        // A probe first tries the face it stood on last tick, and keeps it while that face still
        // carries it; otherwise it forgets it.
        if (probe.face != 0) {
            bool carried = false;
            for (int i = 0; i < candidateCount && !carried; ++i) {
                const uint32_t f = candidateFaces[i];
                if (f != probe.face || !IsAbove(gWorldPlanes[gWorldFaces[f].planeIndex], probe)) continue;
                float distance = 0.0f;
                if (BspWorld::RayHitsFace(static_cast<int>(f), point, down, &distance, 0) != 0) {
                    count(f, distance);
                    // The carried face's plane is skipped below, but the search still runs and may
                    // count a face on another plane and take that as the remembered face.
                    skipPlane = gWorldFaces[f].planeIndex;
                    carried = true;
                }
            }
            if (!carried) probe.face = 0;
        }
        for (int i = 0; i < candidateCount; ++i) {
            const uint32_t f = candidateFaces[i];
            const uint32_t pl = gWorldFaces[f].planeIndex;
            if (static_cast<int64_t>(pl) == skipPlane || !IsAbove(gWorldPlanes[pl], probe)) continue;
            float distance = 0.0f;
            if (BspWorld::RayHitsFace(static_cast<int>(f), point, down, &distance, 0) != 0) {
                count(f, distance);
                // The first face hit wins and becomes this probe's remembered face.
                probe.face = f;
                break;
            }
        }
    }
    if (hits != 0) {
        const float inv = static_cast<float>(hits);
        // The mean is not renormalised: normals (0,0,1) and (0,0.6,0.8) give (0,0.3,0.9).
        floorNormal = Vector3{normalSum.x / inv, normalSum.y / inv, normalSum.z / inv};
    }
    // Counts ticks without a floor up to E_FLOOR_MEM; MoveInLiquid divides a positive step by it
    // and Reset clears it.
    if (s.nearest == NO_FLOOR && floorMissCount < environmentParams->E_FLOOR_MEM) ++floorMissCount;
}

void CharacterBody::StepsAndGravity(TickState& s, ControlRecord* record) {
    const ObjectParams& o = *objectParams;
    const EnvironmentParams& e = *environmentParams;
    const float velMax = controlParams->C_VEL_MAX;
    s.ground = false;
    s.step = 0.0f;
    if (s.leafCount == 0) {
        // Outside the level: neither fall nor climb.
        s.ground = true;
        verticalSpeed = 0.0f;
    } else {
        const bool floor = s.nearest != NO_FLOOR;
        if (floor) {
            // Example: O_HEIGHT 40, O_WIDTH 10 and nearest 25 give step 5, a climb; nearest 35
            // gives −5, a floor below the wanted height.
            s.step = o.O_HEIGHT - o.O_WIDTH - s.nearest;
            if (s.step > o.O_MAX_STEP) s.step = o.O_MAX_STEP;
            if (s.step >= 0.0f) {
                verticalSpeed = 0.0f;
                s.ground = true;
            }
            if (s.step > -velMax) s.ground = true;
            // With no floor in reach the jump request stays set in the record for a later tick.
            if (record->jump != 0) {
                record->jump = 0;
                if (s.step >= -velMax) {
                    if (s.inLiquid) {
                        // In liquid the jump becomes liquidJump, the third MoveLocal component in
                        // MoveInLiquid, and plays no sound.
                        liquidJump = o.O_JUMP_SPEED;
                    } else {
                        verticalSpeed = o.O_JUMP_SPEED;
                        soundEnvironment->PlayOneShot(asset::kJumpSound);
                    }
                }
            }
        }
        if (s.inLiquid) {
            // In liquid, gravity less O_W_VOL_POWER applies only with no floor or a floor below;
            // the step is then zeroed and the lift memory refilled to E_GRAV_MEM.
            if (!floor || s.step < 0.0f) {
                if (floor) s.step = 0.0f;
                verticalSpeed -= e.E_GRAVITY - o.O_W_VOL_POWER;
                gravityMemory = e.E_GRAV_MEM;
            }
        } else {
            // On land gravity is subtracted every tick after the floor check, so even a grounded
            // body carries one tick's fall into the move.
            verticalSpeed -= e.E_GRAVITY - o.O_VOL_POWER;
            // With the floor missing or more than velMax below, the body falls and the lift left
            // from liquid counts down.
            if (!floor || s.step < -velMax) {
                if (floor) s.step = 0.0f;
                // The liquid lift lasts a while after leaving the liquid.
                if (gravityMemory != 0) {
                    // Stops at INT32_MIN so the decrement never overflows; the lift is added on
                    // every tick the memory is non-zero.
                    if (gravityMemory != INT32_MIN) --gravityMemory;
                    verticalSpeed += o.O_W_VOL_POWER;
                }
            }
        }
    }
    if (simulationParams->S_FLY_MODE != 0) {
        s.ground = true;
        verticalSpeed = 0.0f;
        if (s.step < 0.0f) s.step = 0.0f;
    }
}

void CharacterBody::MoveOnLand(TickState& s, ControlRecord* record) {
    const ObjectParams& o = *objectParams;
    const EnvironmentParams& e = *environmentParams;
    const bool fly = simulationParams->S_FLY_MODE != 0;
    // Keep the world direction of the motion across this tick's turn.
    float undo[9];
    // Turning velocity by the inverse of this tick's deltas offsets the turn AddAngles applied,
    // before MoveLocal uses it.
    BuildRotation(Angles{NegatedAngle(record->dPitch), NegatedAngle(record->dRoll), NegatedAngle(record->dYaw)}, undo);
    velocity = Rotate(undo, velocity);
    // In fly mode the head bob only decays here, as HeadBobAndSway skips it.
    if (fly) headBob *= o.O_HEAD_DISP_FRICTION;

    const float ms = o.O_MAX_STEP;
    record->moveX = LimitBySign(record->moveX, -ms, ms);
    // Positive moveY is capped by O_MAX_STEP_BACK, negative by −O_MAX_STEP.
    record->moveY = LimitBySign(record->moveY, -ms, o.O_MAX_STEP_BACK);
    record->moveZ = LimitBySign(record->moveZ, -ms, ms);
    verticalSpeed = LimitBySign(verticalSpeed, -ms, ms);
    // Resistance applies every tick; the friction below applies only while grounded.
    velocity.Scale(e.E_RESISTANCE);
    if (s.ground) {
        Vector3 n = floorNormal;
        if (n.z < 0.0f) n.Negate();
        // The floor normal scaled by the step; its horizontal part, turned into the body's yaw
        // frame, pushes the body along the slope.
        const Vector3 slope{n.x * s.step, n.y * s.step, n.z * s.step};
        float yawOnly[9];
        BuildRotation(Angles{0, 0, static_cast<uint16_t>(0u - angles.yaw)}, yawOnly);
        const float sx = yawOnly[0] * slope.x + yawOnly[1] * slope.y;
        const float sy = yawOnly[3] * slope.x + yawOnly[4] * slope.y;
        velocity.x = TargetSpeed(velocity.x, sx + record->moveX);
        velocity.y = TargetSpeed(velocity.y, sy + record->moveY);
        velocity.z = TargetSpeed(velocity.z, record->moveZ);
        velocity.Scale(fly ? e.E_AIR_FRICTION : e.E_FRICTION);
    }
    MoveLocal(&velocity);
    Move(0.0f, 0.0f, s.step + verticalSpeed);
    Vector3 end;
    GetPosition(&end);
    CollideAndSlide(&end, &s.start);
}

void CharacterBody::MoveInLiquid(TickState& s, ControlRecord* record) {
    const ObjectParams& o = *objectParams;
    const EnvironmentParams& e = *environmentParams;
    const float ms = o.O_W_MAX_STEP, back = o.O_W_MAX_STEP_BACK;
    record->moveX = LimitBySign(record->moveX, -ms, ms);
    // Positive moveY and moveZ are capped by O_W_MAX_STEP, negative ones by −O_W_MAX_STEP_BACK.
    record->moveY = LimitBySign(record->moveY, -back, ms);
    record->moveZ = LimitBySign(record->moveZ, -back, ms);
    verticalSpeed = LimitBySign(verticalSpeed, -ms, ms);
    velocity.x = TargetSpeed(velocity.x, record->moveX);
    velocity.y = TargetSpeed(velocity.y, record->moveY);
    velocity.z = TargetSpeed(velocity.z, record->moveZ);
    velocity.Scale(e.E_W_FRICTION);
    // Friction also slows vertical speed here, and the liquid jump decays by its own factor.
    verticalSpeed *= e.E_W_FRICTION;
    liquidJump *= e.E_W_JUMP_FRICTION;
    // A climb is spread over the ticks without a floor: step 6 with floorMissCount 3 moves 2.
    if (floorMissCount != 0 && s.step > 0.0f) s.step = s.step / static_cast<float>(floorMissCount);
    // The jump is the third MoveLocal component, while velocity.z goes in world z through Move.
    MoveLocal(velocity.x, velocity.y, liquidJump);
    Move(0.0f, 0.0f, velocity.z + s.step + verticalSpeed);
    Vector3 end;
    GetPosition(&end);
    CollideAndSlide(&end, &s.start);
}

void CharacterBody::HeadBobAndSway(TickState& s, const ControlRecord* record) {
    const ObjectParams& o = *objectParams;
    if (s.inLiquid) {
        // In liquid the bob only decays; in fly mode on land it is left to MoveOnLand.
        headBob *= o.O_W_HEAD_DISP_FRICTION;
    } else if (simulationParams->S_FLY_MODE == 0) {
        const float dx = s.end.x - s.start.x, dy = s.end.y - s.start.y;
        // The bob phase advances with the horizontal distance moved, so standing still freezes it.
        const float d = std::sqrt(dx * dx + dy * dy);
        // A zero (or tiny) period would make the phase non-finite for good:
        // the phase then stays where it is.
        if (o.O_HEAD_DISP_DIST != 0.0f) {
            float phase = bobPhase + d / o.O_HEAD_DISP_DIST;
            if (phase > 10.0f) phase -= 10.0f;
            if (std::isfinite(phase)) bobPhase = phase;
        }
        headBob = (std::sin(bobPhase) + 1.0f) * o.O_HEAD_DISP_SIZE;
    }

    const SwayParams p = SwayFor(o, s.inLiquid);
    // Local x velocity drives sway with the opposite sign; sway is then limited to ±max and
    // decays.
    sway = sway - p.accel * velocity.x;
    sway = LimitBySign(sway, -p.max, p.max);
    sway *= p.friction;

    const float target = static_cast<float>(record->dYaw) * p.angAccel;
    float a = angularSway;
    if (target > 0.0f) {
        // Turning further the same way grows the sway by angAmp from at least 10, never past the
        // target: a = 20, angAmp 2 and target 100 give 40.
        if (a > 0.0f && target > a) {
            if (a < 10.0f) a = 10.0f;
            a *= p.angAmp;
            if (a > target) a = target;
        }
        // From rest or the other side it jumps most of the way: a = 0, target 100 and angFriction
        // 0.9 give 10 before the common decay.
        if (a <= 0.0f) a = target - (target - a) * p.angFriction;
    } else if (target < 0.0f) {
        if (a < 0.0f && target < a) {
            if (a > -10.0f) a = -10.0f;
            a *= p.angAmp;
            if (a < target) a = target;
        }
        if (a >= 0.0f) a = target + (a - target) * p.angFriction;
    }
    a *= p.angFriction;
    a = LimitBySign(a, -p.angMax, p.angMax);
    angularSway = a;
    for (int i = 0; i + 1 < kSwayRingSize; ++i) swayRing[i] = swayRing[i + 1];
    swayRing[kSwayRingSize - 1] = a;
}

void CharacterBody::EyeDisplacement(const TickState& s, const Vector3& eye, bool eyeUnder) {
    const float e = environmentParams->E_W_DISP;
    const auto eyePoint = Point(eye);
    // Leafs within E_W_DISP of the eye; this refills gTouchedLeafs.
    const int k = BspWorld::FindSphereLeafs(eyePoint.data(), e);
    eyeContactCount = 0;
    bool anyDry = false;
    for (int i = 0; i < k; ++i) anyDry = anyDry || !IsLiquidLeaf(gTouchedLeafs[i]);
    // Wholly in liquid (or touching nothing): the displacement stays.
    if (!anyDry) return;

    const auto origin = Point(s.end);
    for (int i = 0; i < k && eyeContactCount < kMaxEyeContacts; ++i) {
        const int32_t leaf = gTouchedLeafs[i];
        if (!IsLiquidLeaf(leaf)) continue;
        const BspLeaf& L = gWorldLeafs[leaf];
        const int end = L.firstFaceId + L.faceIdCount;
        for (int j = L.firstFaceId; j < end && j < gWorldFaceIdCount; ++j) {
            const uint32_t f = gWorldFaceIds[j];
            if (f >= static_cast<uint32_t>(gWorldFaceCount) || !IsFlagged(gWorldFaces[f])) continue;
            Vector3 dir = FrontNormal(gWorldFaces[f]);
            dir.Negate();
            const float d3[3] = {dir.x, dir.y, dir.z};
            float t = 0.0f;
            // The ray runs from the body position, not the eye, against the face's front normal;
            // the hit distance is stored negated.
            if (BspWorld::RayHitsFace(static_cast<int>(f), origin.data(), d3, &t, 1) == 0) continue;
            eyeContacts[eyeContactCount++] = EyeContact{f, -t};
            if (eyeContactCount == kMaxEyeContacts) break;
        }
    }

    // Rebuilt from zero whenever a dry leaf is touched, so the displacement vanishes once no
    // liquid face is in reach.
    eyeDisplacement = Vector3{};
    for (int i = 0; i < eyeContactCount; ++i) {
        const float d = eyeContacts[i].distance;
        float kk;
        if (!eyeUnder) {
            // Above the surface, with e = 4: d = −1 gives kk = −3 and d = 1 gives 3; contacts 4 or
            // more away add nothing.
            if (-e < d && d < 0.0f) {
                kk = -e - d;
            } else if (0.0f <= d && d < e) {
                kk = e - d;
            } else {
                continue;
            }
        } else {
            // Under the surface the signs swap: with e = 4, d = 1 gives −5 and d = −1 gives 5.
            if (0.0f < d && d < e) {
                kk = -e - d;
            } else if (-e < d && d <= 0.0f) {
                kk = e - d;
            } else {
                continue;
            }
        }
        const Vector3 n = PlaneNormal(gWorldPlanes[gWorldFaces[eyeContacts[i].face].planeIndex]);
        float* axes[3] = {&eyeDisplacement.x, &eyeDisplacement.y, &eyeDisplacement.z};
        const float c3[3] = {n.x * kk, n.y * kk, n.z * kk};
        for (int a = 0; a < 3; ++a) {
            float& cur = *axes[a];
            const float c = c3[a];
            // Per axis, two pushes of one sign keep the larger; mixed signs add.
            if (cur > 0.0f && c > 0.0f) {
                cur = cur > c ? cur : c;
            } else if (cur < 0.0f && c < 0.0f) {
                cur = cur < c ? cur : c;
            } else {
                cur += c;
            }
        }
    }
}

void CharacterBody::SoundCues(const TickState& s, int eyeLeaf, bool eyeUnder) {
    // Ambient targets change only when the eye enters another leaf, and only for an index inside
    // the leaf array.
    if (eyeLeaf != lastEyeLeaf) {
        lastEyeLeaf = eyeLeaf;
        if (eyeLeaf >= 0 && eyeLeaf < gWorldLeafCount) {
            const uint8_t* b = gWorldLeafs[eyeLeaf].ambientLevels;
            // Channel order: wind, water, slime, lava from leaf bytes 1, 0, 2, 3.
            const int bytes[4] = {1, 0, 2, 3};
            for (int channel = 0; channel < 4; ++channel)
                soundEnvironment->SetAmbientTarget(
                        channel, LeafAmbientVolume(b[bytes[channel]], simulationParams->S_AMBIENT_LEVEL));
        }
    }
    // Each cue fires on the change of state, not while the state lasts.
    if (inLiquidCue == 0 && s.inLiquid) {
        inLiquidCue = 1;
        soundEnvironment->PlayStepSound(1);
    } else if (inLiquidCue == 1 && !s.inLiquid) {
        inLiquidCue = 0;
        soundEnvironment->PlayStepSound(2);
    }
    if (eyeUnderCue == 0 && eyeUnder) {
        eyeUnderCue = 1;
        soundEnvironment->StartRandom(4, 1500, 2000);
    } else if (eyeUnderCue == 1 && !eyeUnder) {
        eyeUnderCue = 0;
        soundEnvironment->StopRandom(4);
        soundEnvironment->PlayStepSound(3);
    }
    // Saturates, and is reset to 0 after each update: with S_MULTI_AMBIENT_COUNT 3 the entity
    // sounds update every fourth tick.
    if (tickCounter < INT32_MAX) ++tickCounter;
    if (tickCounter > simulationParams->S_MULTI_AMBIENT_COUNT) {
        tickCounter = 0;
        Vector3 origin;
        GetOrigin(&origin);
        Angles a;
        GetAngles(&a);
        soundEnvironment->UpdateEntityLoops(origin, a);
        soundEnvironment->UpdateEntitySounds(origin, a);
    }
}

void CharacterBody::ClearNonFiniteEyeState() {
    float ring = 0.0f;
    for (float v : swayRing) ring += v;
    // One non-finite entry makes the ring sum non-finite, so one test covers the whole ring; a sum
    // that overflows to infinity also triggers the reset.
    if (std::isfinite(headBob) && std::isfinite(sway) && std::isfinite(angularSway) && std::isfinite(ring) &&
        IsFinite(eyeDisplacement)) {
        return;
    }
    ReportNonFinite(position);
    headBob = 0.0f;
    sway = 0.0f;
    angularSway = 0.0f;
    for (float& v : swayRing) v = 0.0f;
    eyeDisplacement = Vector3{};
}
