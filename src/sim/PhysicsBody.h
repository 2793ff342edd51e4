// The viewer of a running level: a position, three angles, three look
// offsets and the rotation from body to world axes, stepped a fixed number
// of times per second with the player's ControlRecord. The base tick moves
// a free camera; CharacterBody adds gravity, floors and liquids.
#pragma once
#include <cstdint>

#include "core/Vector3.h"
#include "sim/Angles.h"
#include "sim/ControlRecord.h"
#include "sim/ParameterBlocks.h"

struct Message;
class SoundEnvironment;

// 6.283184 / 65536: angle units to radians.
constexpr float ANGLE_TO_RADIANS = 9.5873779296875e-05f;

// A plane the collision routine pushed the body out of recently, with the
// face that did it. stamp 0 marks an empty entry; later pushes get larger
// stamps, and the smallest is replaced first.
struct PlaneCacheEntry {
    uint32_t plane;
    uint32_t face;
    int32_t stamp;
};

constexpr int kPlaneCacheSize = 25;

// The body-to-world rotation of three angles, nine floats row by row.
void BuildRotation(Angles a, float out[9]);

class PhysicsBody {
public:
    PhysicsBody();
    virtual ~PhysicsBody() = default;
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    virtual void Reset();
    virtual int HandleEvent(const Message* message); // the bodies take no message: 0

    virtual void SetPosition(float x, float y, float z);
    virtual void SetOrigin(float x, float y, float z);
    virtual void GetPositionXYZ(float* x, float* y, float* z);
    virtual void GetPosition(Vector3* out);
    virtual void GetOrigin(Vector3* out);
    virtual Vector3* GetEyePosition(Vector3* out);
    virtual void SetEyePosition(const Vector3* eye);
    // World-axis move.
    virtual void Move(float dx, float dy, float dz);

    virtual void SetAngles(uint16_t pitch, uint16_t roll, uint16_t yaw);
    virtual void SetAngles(Angles a);
    virtual void GetAngles(uint16_t* pitch, uint16_t* roll, uint16_t* yaw);
    virtual Angles* GetAngles(Angles* out);
    // angles + look (modulo 65536); the character adds its view sway.
    virtual Angles* GetViewAngles(Angles* out);
    // SetAngles, then the look offsets become 0.
    virtual void SetViewAngles(const Angles* a);
    virtual void AddAngles(uint16_t d0, uint16_t d1, uint16_t d2);
    virtual void AddAngles(Angles d);
    virtual void SetLook(uint16_t l0, uint16_t l1, uint16_t l2);
    virtual void SetLook(Angles l);
    virtual void GetLook(uint16_t* l0, uint16_t* l1, uint16_t* l2);
    virtual Angles* GetLook(Angles* out);
    virtual void AddLook(uint16_t d0, uint16_t d1, uint16_t d2);
    virtual void AddLook(Angles d);

    // Rebuilds matrix from angles.
    virtual void UpdateMatrix();
    // position += matrix x v (body-local axes: x right, y forward, z up).
    virtual void MoveLocal(const Vector3* v);
    virtual void MoveLocal(float x, float y, float z);

    // One simulation step.
    virtual void Tick(ControlRecord* record);

    virtual void SetEnvironmentParams(EnvironmentParams* p);
    virtual void SetObjectParams(ObjectParams* p);
    virtual void SetControlParams(ControlParams* p);
    virtual void SetSimulationParams(SimulationParams* p);
    virtual void SetParams(EnvironmentParams* e, ObjectParams* o, ControlParams* c, SimulationParams* s);
    virtual void SetSoundEnvironment(SoundEnvironment* environment);

    // Pushes newPosition out of the level faces that a sphere around it
    // reached from their front sides, stores it as the origin, and returns
    // 1 when at least one push happened.
    virtual int CollideAndSlide(Vector3* newPosition, const Vector3* oldPosition);
    // 1 when the sound environment and all four parameter blocks are set.
    virtual int IsReady();

    Vector3 position;
    Angles angles;
    Angles look;
    PlaneCacheEntry planeCache[kPlaneCacheSize];
    PlaneCacheEntry headPlaneCache[kPlaneCacheSize];
    ObjectParams* objectParams = nullptr;
    EnvironmentParams* environmentParams = nullptr;
    ControlParams* controlParams = nullptr;
    SimulationParams* simulationParams = nullptr;
    Vector3 velocity;           // body-local, per tick (character only)
    float verticalSpeed = 0.0f; // world z, per tick (character only)
    SoundEnvironment* soundEnvironment = nullptr;
    int32_t tickCounter = 0; // ticks since the entity sounds were last updated
    float matrix[9];         // body to world, row by row

protected:
    // The camera movement: turn, look, move along the body's axes, and
    // collide while collision is on.
    void BaseTick(ControlRecord* record);
    // One sphere pass of CollideAndSlide; returns 1 when it pushed.
    int SpherePass(Vector3* centre, const Vector3& previous, PlaneCacheEntry* cache);
    // The next plane-cache stamp: 1, 2, 3, ... per body.
    int32_t NextStamp();

    // After a move: a position, velocity or vertical speed that is no
    // longer finite puts the body back at start with zero speeds (reported
    // once per body), so nothing downstream sees a NaN. True when it did.
    bool RestoreIfNotFinite(const Vector3& start);
    // The one report line of a body that met non-finite values.
    void ReportNonFinite(const Vector3& at);

    int32_t stampCounter_ = 0;
    bool nonFiniteReported_ = false;
};
