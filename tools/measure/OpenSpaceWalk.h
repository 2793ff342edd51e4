// A camera walk through the open space of the loaded level, for timing the
// renderer along a path that is the same at every run: from a start through
// every point entity of the level (at eye height) and back, each leg found
// on a grid of points with room around them, so the eye never stands in or
// next to a wall.
#pragma once
#include <cstdint>
#include <vector>

struct WalkPoint {
    float position[3];
    // pitch, roll, yaw in 65536 units per turn (yaw 0 looks along +y).
    uint16_t angles[3];
};

struct OpenSpaceWalkOptions {
    float clearance = 12.0f; // free room around the eye on every side
    float cell = 16.0f;      // grid step of the path search
    float eyeHeight = 48.0f; // above the floor below a point entity
    // The first frames turn once on the spot at the start.
    double turnShare = 0.1;
};

// True when the point and the corners and face centres of a cube of half
// size `clearance` around it lie outside solid space of the drawn tree.
bool IsOpenSpace(const float point[3], float clearance);

// `frames` camera positions at equal steps along the walk (the turn first);
// empty when the start is not in open space. Points that cannot be reached
// are left out.
std::vector<WalkPoint> PlanOpenSpaceWalk(const float start[3], const uint16_t startAngles[3], int32_t frames,
                                         const OpenSpaceWalkOptions& options = {});
