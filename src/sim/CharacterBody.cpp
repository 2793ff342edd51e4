#include "sim/CharacterBody.h"

CharacterBody::CharacterBody() { CharacterBody::Reset(); }

void CharacterBody::Reset() {
    for (float& v : swayRing) v = 0.0f;
    gravityMemory = 0;
    floorMissCount = 0;
    for (FootProbe& p : footProbes) p.face = 0;
    liquidJump = 0.0f;
    bobPhase = 0.0f;
    headBob = 0.0f;
    sway = 0.0f;
    angularSway = 0.0f;
    eyeDisplacement = Vector3{};
    inLiquidCue = 0;
    eyeUnderCue = 0;
    lastEyeLeaf = -1;
}

int CharacterBody::HandleEvent(const Message*) { return 0; }
Vector3* CharacterBody::GetEyePosition(Vector3* out) { return PhysicsBody::GetEyePosition(out); }
void CharacterBody::SetEyePosition(const Vector3* eye) { PhysicsBody::SetEyePosition(eye); }
Angles* CharacterBody::GetViewAngles(Angles* out) { return PhysicsBody::GetViewAngles(out); }
void CharacterBody::AddLook(uint16_t d0, uint16_t d1, uint16_t d2) { PhysicsBody::AddLook(d0, d1, d2); }
void CharacterBody::AddLook(Angles d) { AddLook(d.pitch, d.roll, d.yaw); }
void CharacterBody::Tick(ControlRecord* record) { BaseTick(record); }
void CharacterBody::BuildFootProbes() {}
