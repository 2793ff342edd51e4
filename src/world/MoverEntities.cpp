/*
 * Spawns and moves the brush entities that travel. Doors and buttons slide along a direction taken
 * from their angles, platforms move on z between their height and 0, and trains follow a chain of
 * path corners. Activate starts a state change, and each Update turns elapsed seconds into a new
 * origin and advances the state. Write appends each mover's fields after the base fields. Speeds
 * read from the definitions are doubled at spawn, so a speed of 20 moves 40 units per second.
 */
#include "world/MoverEntities.h"

#include <algorithm>
#include <cmath>

#include "world/EntityDef.h"
#include "world/WorldArrays.h"

namespace {
constexpr double kRadiansPerAngleUnit = 9.5873779296875e-05;

// Guards every index into gWorldModels by brushModel.
bool HasBrushModel(const Entity& e) { return e.brushModel >= 0 && e.brushModel < gWorldModelCount; }
} // namespace

int DoorEntity::Spawn(const EntityDef* def) {
    Entity::Spawn(def);
    def->GetFloat("speed", &speed);
    speed *= 2.0f;
    def->GetFloat("wait", &wait);
    def->GetFloat("lip", &lip);
    flag = 1;
    // A door without a valid brush model is refused, with speed, wait and lip already read.
    if (!HasBrushModel(*this)) return 0;
    const BspModel& model = gWorldModels[brushModel];
    float a0 = float(angles[0] * kRadiansPerAngleUnit);
    float a1 = float(angles[1] * kRadiansPerAngleUnit);
    float a2 = float(angles[2] * kRadiansPerAngleUnit);
    // With all three angles zero the direction is (1, 0, 0); each component mixes the sines and
    // cosines of the scaled angles.
    direction[0] = std::cos(a2) * std::cos(a1) + std::sin(a1) * std::sin(a0) * std::sin(a2);
    direction[1] = std::sin(a2) * std::cos(a0);
    direction[2] = std::cos(a1) * std::sin(a0) * std::sin(a2) - std::cos(a2) * std::sin(a1);
    // The travel distance is the shortest distance along direction that crosses the model's extent
    // on some axis. An axis the direction does not touch gets a huge value so it never wins.
    // Example: direction (1, 0, 0) and a model 64 by 8 by 128 give 64, 80000 and 1280000, so
    // distance is 64.
    for (int k = 0; k < 3; ++k) {
        float size = model.maxs[k] - model.mins[k];
        float d = direction[k] == 0.0f ? size * 10000.0f : size / std::fabs(direction[k]);
        if (k == 0 || d < distance) distance = d;
    }
    // A door with no lip stops at 90 percent of the way (64 becomes 57.6), and a button goes the
    // full way. A lip shortens the travel by its size (64 with lip 8 becomes 56).
    if (!button && lip == 0.0f) distance *= 0.9f;
    if (lip != 0.0f) distance -= lip;
    position = 0.0f;
    return 1;
}

int DoorEntity::IsKindOf(int type) const { return type == ENTITY_DOOR ? 1 : Entity::IsKindOf(type); }
int DoorEntity::GetType() const { return ENTITY_DOOR; }

// A plain door only starts opening from CLOSED; an activation while it moves or stands open does
// nothing.
void DoorEntity::Activate() {
    if (!secret) {
        if (state == CLOSED) state = OPENING;
        return;
    }
    // A secret door starts armed: an activation with an activator only disarms it. An activation
    // without one then opens it, but only once it is disarmed and closed.
    if (armed) {
        if (activator) armed = 0;
        return;
    }
    if (!activator && state == CLOSED) state = OPENING;
}

void DoorEntity::TouchBrush(const float eye[3]) {
    if (secret && armed) return;
    Entity::TouchBrush(eye);
}

void DoorEntity::Update(float seconds) {
    double now = EntityClockSeconds();
    switch (state) {
        case OPENING:
            position += speed * seconds;
            if (position >= distance) {
                position = distance;
                state = OPEN;
                stateTime = now;
            }
            break;
        case OPEN:
            // A negative wait keeps the door open for good; OPEN returns early because the
            // position does not change.
            if (wait >= 0.0f && now - stateTime > wait) state = CLOSING;
            return;
        case CLOSING:
            position -= speed * seconds;
            if (position < 0.0f) {
                position = 0.0f;
                state = CLOSED;
                stateTime = now;
            }
            break;
        default:
            return;
    }
    // The origin is the offset along direction by position, so a fully closed door is back at
    // offset 0.
    for (int k = 0; k < 3; ++k) origin[k] = direction[k] * position;
}

void DoorEntity::Write(EntityWriter& writer) {
    Entity::Write(writer);
    writer.WriteInt(secret);
    writer.WriteInt(button);
    writer.WriteFloat(speed);
    writer.WriteFloat(wait);
    writer.WriteFloat(lip);
    writer.WriteFloat(float(stateTime));
    writer.WriteVector(direction);
    writer.WriteFloat(position);
    writer.WriteFloat(distance);
    writer.WriteInt(armed);
    writer.WriteInt(state);
}

int PlatEntity::Spawn(const EntityDef* def) {
    Entity::Spawn(def);
    def->GetFloat("height", &height);
    def->GetFloat("speed", &speed);
    speed *= 2.0f;
    def->GetFloat("wait", &wait);
    float angle = 0.0f;
    // An angle key of -2 makes the height negative, so the platform rests below 0 and moves up to
    // it.
    if (def->GetFloat("angle", &angle) && angle == -2.0f) height = -height;
    // The platform starts at rest at height; MOVING carries it to 0 and RETURNING carries it back.
    origin[2] = height;
    flag = 1;
    return 1;
}

int PlatEntity::IsKindOf(int type) const { return type == ENTITY_PLAT ? 1 : Entity::IsKindOf(type); }
int PlatEntity::GetType() const { return ENTITY_PLAT; }

void PlatEntity::Activate() {
    if (state == AT_REST) state = MOVING;
}

void PlatEntity::Update(float seconds) {
    double now = EntityClockSeconds();
    float& z = origin[2];
    switch (state) {
        case MOVING:
            // The sign of height picks the direction: a positive height moves down to 0 and back
            // up, a negative one up to 0 and back down. Any overshoot is clamped to the end point.
            if (height >= 0.0f) {
                z -= speed * seconds;
                if (z < 0.0f) {
                    z = 0.0f;
                    state = WAITING;
                    stateTime = now;
                }
            } else {
                z += speed * seconds;
                if (z > 0.0f) {
                    z = 0.0f;
                    state = WAITING;
                    stateTime = now;
                }
            }
            break;
        case WAITING:
            // A negative wait leaves the platform waiting at 0 for good.
            if (wait < 0.0f) return;
            if (now - stateTime > wait) state = RETURNING;
            break;
        case RETURNING:
            if (height >= 0.0f) {
                z += speed * seconds;
                if (z > height) {
                    z = height;
                    state = AT_REST;
                }
            } else {
                z -= speed * seconds;
                if (z < height) {
                    z = height;
                    state = AT_REST;
                }
            }
            break;
        default:
            break;
    }
}

void PlatEntity::Write(EntityWriter& writer) {
    Entity::Write(writer);
    writer.WriteFloat(height);
    writer.WriteFloat(speed);
    writer.WriteFloat(wait);
    writer.WriteInt(state);
    writer.WriteFloat(float(stateTime));
}

int TrainEntity::Spawn(const EntityDef* def) {
    Entity::Spawn(def);
    def->GetFloat("speed", &speed);
    speed *= 2.0f;
    def->GetFloat("dmg", &damage);
    flag = 1;
    return 1;
}

int TrainEntity::IsKindOf(int type) const { return type == ENTITY_TRAIN ? 1 : Entity::IsKindOf(type); }
int TrainEntity::GetType() const { return ENTITY_TRAIN; }

void TrainEntity::Update(float seconds) {
    // Without a valid brush model the train never moves, and TakeCorners, which indexes
    // gWorldModels, is never reached.
    if (!HasBrushModel(*this)) return;
    if (legLength != 0.0f) {
        travelled += speed * seconds;
        // A legLength of 0 means there is no leg. The position is clamped to the leg's end, while
        // travelled keeps the full distance for the carry below.
        float step = travelled < legLength ? travelled : legLength;
        for (int k = 0; k < 3; ++k) origin[k] = legStart[k] + direction[k] * step;
        if (travelled > legLength) {
            travelled -= legLength; // the excess carries into the next leg
            legLength = 0.0f;
        }
    }
    // Looks for the next corner before the first leg or once a leg ends, and stops for good when
    // the chain's target is -1.
    if (legLength == 0.0f && targetId != -1) TakeCorners();
}

void TrainEntity::TakeCorners() {
    const BspModel& model = gWorldModels[brushModel];
    for (uint32_t i = 0; i < gEntities.Count(); ++i) {
        Entity* corner = gEntities[i];
        // Corners are matched in gEntities order, and targetId moves to each corner's target
        // inside the loop. A chain whose corners sit later in the array is therefore followed in
        // the same scan, and the last leg of any length wins.
        if (corner->targetNameId != targetId || !corner->IsKindOf(ENTITY_PATH_CORNER)) continue;
        if (firstLeg) {
            // The first corner places the train itself: the model's mins, less 1 on x and y, land
            // on the corner, and later legs aim at each corner minus this same offset. travelled
            // is reset, dropping any carry.
            cornerOffset[0] = model.mins[0] - 1.0f;
            cornerOffset[1] = model.mins[1] - 1.0f;
            cornerOffset[2] = model.mins[2];
            for (int k = 0; k < 3; ++k) origin[k] = corner->origin[k] - cornerOffset[k];
            travelled = 0.0f;
            firstLeg = 0;
        } else {
            float d[3];
            for (int k = 0; k < 3; ++k) {
                d[k] = corner->origin[k] - cornerOffset[k] - origin[k];
            }
            float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // The train already stands at this corner: it only passes the
            // corner's target on, and a leg set earlier in the scan stays
            // (a leg of no length would have no direction).
            if (length > 0.0f) {
                std::copy(origin, origin + 3, legStart);
                legLength = length;
                for (int k = 0; k < 3; ++k) direction[k] = d[k] / length;
            }
        }
        targetId = corner->targetId;
    }
}

void TrainEntity::Write(EntityWriter& writer) {
    Entity::Write(writer);
    writer.WriteFloat(speed);
    writer.WriteFloat(damage);
    writer.WriteInt(firstLeg);
    writer.WriteVector(legStart);
    writer.WriteVector(direction);
    writer.WriteFloat(travelled);
    writer.WriteFloat(legLength);
    writer.WriteVector(cornerOffset);
}
