// The per-step input of the viewer: built once per turn by the level
// screen and handed to every step's PhysicsBody::Tick. The character
// writes into it (recenter, jump, its clamped moves), so later steps of
// the same turn see what the earlier ones left.
#pragma once
#include <cstdint>

struct ControlRecord {
    int32_t dPitch = 0; // angle units per step; the bodies add the low 16 bits
    int32_t dRoll = 0;  // left 0 by the level screen
    int32_t dYaw = 0;
    int32_t dLookPitch = 0; // look up/down per step
    int32_t dLookRoll = 0;
    int32_t dLookYaw = 0;
    float moveX = 0.0f;    // body-local move per step: right
    float moveY = 0.0f;    // forward
    float moveZ = 0.0f;    // up
    uint32_t jump = 0;     // 1 = jump requested
    uint32_t recenter = 0; // 1 = bring the look offsets back to 0
    uint32_t spare = 0;    // always 0
};

static_assert(sizeof(ControlRecord) == 48, "twelve 32-bit fields");
