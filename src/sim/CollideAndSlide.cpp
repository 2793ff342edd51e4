#include "sim/PhysicsBody.h"

int PhysicsBody::CollideAndSlide(Vector3* newPosition, const Vector3*) {
    SetOrigin(newPosition->x, newPosition->y, newPosition->z);
    return 0;
}

int PhysicsBody::SpherePass(Vector3*, const Vector3&, PlaneCacheEntry*) { return 0; }

int32_t PhysicsBody::NextStamp() { return ++stampCounter_; }
