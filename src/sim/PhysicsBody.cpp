/*
 * Implements the base body: pose storage, a rebuild of the rotation matrix after every change of
 * angles, and the camera tick that turns, moves along body axes and optionally collides. A guard
 * rolls the body back when a step leaves it with non-finite values. Angles are 16-bit units that
 * wrap at 65536. The four parameter blocks and the sound environment are pointers set after
 * construction, and Reset clears them. IsReady is therefore 0 until all five are set again, and
 * BaseTick dereferences simulationParams without a check.
 */
#include "sim/PhysicsBody.h"

#include <cmath>

#include "core/Report.h"
#include "sim/SimMath.h"
#include "world/BspWorld.h"
#include "world/WorldArrays.h"

// Inside a constructor these calls reach this class's versions whatever the dynamic type; the
// qualification states that outright.
PhysicsBody::PhysicsBody() {
    PhysicsBody::Reset();
    // Built here too, so a body is consistent before its first SetAngles.
    PhysicsBody::UpdateMatrix();
}

// Reset leaves matrix as it was, so after Reset the angles are zero but the old rotation stays
// until the next SetAngles or UpdateMatrix. nonFiniteReported_ is also kept, so a body reports at
// most once across resets.
void PhysicsBody::Reset() {
    position = Vector3{};
    angles = Angles{};
    look = Angles{};
    for (int i = 0; i < kPlaneCacheSize; ++i) {
        planeCache[i] = PlaneCacheEntry{0, 0, 0};
        headPlaneCache[i] = PlaneCacheEntry{0, 0, 0};
    }
    // Restarting the counter together with clearing both caches keeps stamp 0 meaning an empty
    // entry while new stamps begin at 1 again.
    stampCounter_ = 0;
    objectParams = nullptr;
    environmentParams = nullptr;
    controlParams = nullptr;
    simulationParams = nullptr;
    soundEnvironment = nullptr;
    velocity = Vector3{};
    verticalSpeed = 0.0f;
    // Past any entity-sound interval, so the first character tick updates them.
    tickCounter = 1000000;
}

int PhysicsBody::HandleEvent(const Message*) { return 0; }

void PhysicsBody::SetPosition(float x, float y, float z) { position.Set(x, y, z); }
void PhysicsBody::SetOrigin(float x, float y, float z) { position.Set(x, y, z); }

void PhysicsBody::GetPositionXYZ(float* x, float* y, float* z) {
    *x = position.x;
    *y = position.y;
    *z = position.z;
}

void PhysicsBody::GetPosition(Vector3* out) { *out = position; }
void PhysicsBody::GetOrigin(Vector3* out) { *out = position; }

// In the base body the eye is the position itself.
Vector3* PhysicsBody::GetEyePosition(Vector3* out) {
    *out = position;
    return out;
}

void PhysicsBody::SetEyePosition(const Vector3* eye) { SetOrigin(eye->x, eye->y, eye->z); }

void PhysicsBody::Move(float dx, float dy, float dz) {
    position.x += dx;
    position.y += dy;
    position.z += dz;
}

void PhysicsBody::SetAngles(uint16_t pitch, uint16_t roll, uint16_t yaw) {
    angles = Angles{pitch, roll, yaw};
    UpdateMatrix();
}

void PhysicsBody::SetAngles(Angles a) {
    angles = a;
    UpdateMatrix();
}

void PhysicsBody::GetAngles(uint16_t* pitch, uint16_t* roll, uint16_t* yaw) {
    *pitch = angles.pitch;
    *roll = angles.roll;
    *yaw = angles.yaw;
}

Angles* PhysicsBody::GetAngles(Angles* out) {
    *out = angles;
    return out;
}

Angles* PhysicsBody::GetViewAngles(Angles* out) {
    // The sum wraps in 16 bits. For example, yaw 65000 plus look 1000 gives 464.
    out->pitch = static_cast<uint16_t>(angles.pitch + look.pitch);
    out->roll = static_cast<uint16_t>(angles.roll + look.roll);
    out->yaw = static_cast<uint16_t>(angles.yaw + look.yaw);
    return out;
}

void PhysicsBody::SetViewAngles(const Angles* a) {
    SetAngles(*a);
    // The look offsets are cleared after the angles are set, so afterwards GetViewAngles returns
    // exactly *a.
    SetLook(0, 0, 0);
}

void PhysicsBody::AddAngles(uint16_t d0, uint16_t d1, uint16_t d2) {
    // Each delta arrives as uint16_t, so a signed delta of -1 arrives as 65535 and turns back one
    // unit through the wrap.
    angles.pitch = static_cast<uint16_t>(angles.pitch + d0);
    angles.roll = static_cast<uint16_t>(angles.roll + d1);
    angles.yaw = static_cast<uint16_t>(angles.yaw + d2);
    UpdateMatrix();
}

void PhysicsBody::AddAngles(Angles d) { AddAngles(d.pitch, d.roll, d.yaw); }

void PhysicsBody::SetLook(uint16_t l0, uint16_t l1, uint16_t l2) { look = Angles{l0, l1, l2}; }
void PhysicsBody::SetLook(Angles l) { look = l; }

void PhysicsBody::GetLook(uint16_t* l0, uint16_t* l1, uint16_t* l2) {
    *l0 = look.pitch;
    *l1 = look.roll;
    *l2 = look.yaw;
}

Angles* PhysicsBody::GetLook(Angles* out) {
    *out = look;
    return out;
}

void PhysicsBody::AddLook(uint16_t d0, uint16_t d1, uint16_t d2) {
    // Look changes do not rebuild matrix: they alter only the view angles, never the direction of
    // MoveLocal.
    look.pitch = static_cast<uint16_t>(look.pitch + d0);
    look.roll = static_cast<uint16_t>(look.roll + d1);
    look.yaw = static_cast<uint16_t>(look.yaw + d2);
}

void PhysicsBody::AddLook(Angles d) { AddLook(d.pitch, d.roll, d.yaw); }

void PhysicsBody::UpdateMatrix() { BuildRotation(angles, matrix); }

void PhysicsBody::MoveLocal(const Vector3* v) {
    // This relies on matrix matching angles, which every angle setter ensures by calling
    // UpdateMatrix.
    const Vector3 d = Rotate(matrix, *v);
    position.x += d.x;
    position.y += d.y;
    position.z += d.z;
}

void PhysicsBody::MoveLocal(float x, float y, float z) {
    const Vector3 v{x, y, z};
    MoveLocal(&v);
}

void PhysicsBody::Tick(ControlRecord* record) { BaseTick(record); }

void PhysicsBody::BaseTick(ControlRecord* record) {
    // Turning comes before the move, so this tick's movement already follows the new heading.
    AddAngles(static_cast<uint16_t>(record->dPitch), static_cast<uint16_t>(record->dRoll),
              static_cast<uint16_t>(record->dYaw));
    AddLook(static_cast<uint16_t>(record->dLookPitch), static_cast<uint16_t>(record->dLookRoll),
            static_cast<uint16_t>(record->dLookYaw));
    // The position before the move is kept both as the slide's old position and as the rollback
    // point.
    Vector3 start;
    GetPosition(&start);
    MoveLocal(record->moveX, record->moveY, record->moveZ);
    Vector3 end;
    GetPosition(&end);
    // CollideAndSlide stores the pushed position itself; without collision the unchecked move
    // stands.
    if (simulationParams->S_CALC_COLLISION != 0) CollideAndSlide(&end, &start);
    // This check runs after any collision, so a NaN produced by the slide is caught too.
    RestoreIfNotFinite(start);
}

bool PhysicsBody::RestoreIfNotFinite(const Vector3& start) {
    if (IsFinite(position) && IsFinite(velocity) && std::isfinite(verticalSpeed)) return false;
    ReportNonFinite(start);
    // The speeds are zeroed along with the position, because keeping a non-finite velocity would
    // spoil the next tick again.
    position = start;
    velocity = Vector3{};
    verticalSpeed = 0.0f;
    return true;
}

void PhysicsBody::SetEnvironmentParams(EnvironmentParams* p) { environmentParams = p; }
void PhysicsBody::SetObjectParams(ObjectParams* p) { objectParams = p; }
void PhysicsBody::SetControlParams(ControlParams* p) { controlParams = p; }
void PhysicsBody::SetSimulationParams(SimulationParams* p) { simulationParams = p; }

void PhysicsBody::SetParams(EnvironmentParams* e, ObjectParams* o, ControlParams* c, SimulationParams* s) {
    environmentParams = e;
    objectParams = o;
    controlParams = c;
    simulationParams = s;
}

void PhysicsBody::SetSoundEnvironment(SoundEnvironment* environment) { soundEnvironment = environment; }

int PhysicsBody::IsReady() {
    return soundEnvironment && objectParams && environmentParams && controlParams && simulationParams ? 1 : 0;
}

void BuildRotation(Angles a, float out[9]) {
    // Each angle is multiplied in float and only then widened. For example, yaw 16384, a quarter
    // turn, with pitch and roll at 0 gives the rows (0,1,0), (-1,0,0), (0,0,1), up to rounding.
    const double p = static_cast<double>(a.pitch * ANGLE_TO_RADIANS);
    const double r = static_cast<double>(a.roll * ANGLE_TO_RADIANS);
    const double y = static_cast<double>(a.yaw * ANGLE_TO_RADIANS);
    const double cp = std::cos(p), sp = std::sin(p);
    const double cr = std::cos(r), sr = std::sin(r);
    const double cy = std::cos(y), sy = std::sin(y);
    out[0] = static_cast<float>(cr * cy + sp * sr * sy);
    out[1] = static_cast<float>(cp * sy);
    out[2] = static_cast<float>(sp * cr * sy - sr * cy);
    out[3] = static_cast<float>(sp * sr * cy - cr * sy);
    out[4] = static_cast<float>(cp * cy);
    out[5] = static_cast<float>(sp * cr * cy + sr * sy);
    out[6] = static_cast<float>(sr * cp);
    out[7] = static_cast<float>(-sp);
    out[8] = static_cast<float>(cp * cr);
}

void PhysicsBody::ReportNonFinite(const Vector3& at) {
    // The flag is never cleared, so a body prints this line once for its lifetime.
    if (nonFiniteReported_) return;
    nonFiniteReported_ = true;
    Report("Physics: parameters drove the body out of range; it stays at %.2f %.2f %.2f", at.x, at.y, at.z);
}
