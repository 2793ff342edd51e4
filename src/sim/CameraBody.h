// The free-flying viewer: the base body with an empty Reset. It turns and
// looks without limits, moves exactly by each step's move vector along its
// own axes, and collides only while collision is on.
#pragma once
#include "sim/PhysicsBody.h"

class CameraBody : public PhysicsBody {
public:
    CameraBody();
    void Reset() override;
};
