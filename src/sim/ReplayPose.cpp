/*
 * Blends two position records for replay: the eye coordinates move linearly and the angles turn
 * along the shorter way round the 16-bit circle.
 */
#include "sim/ReplayPose.h"

namespace {

float Lerp(float a, float b, float f) { return a + (b - a) * f; }

// The difference is taken modulo 65536 and read as signed 16 bits, which gives the shorter turn:
// from 65000 to 100 gives +636, so f = 0.5 lands on 65318.
uint16_t TurnShortWay(uint16_t from, uint16_t to, float f) {
    const auto d = static_cast<int16_t>(static_cast<uint16_t>(to - from));
    return static_cast<uint16_t>(from + static_cast<int32_t>(static_cast<float>(d) * f));
}

} // namespace

ReplayPose InterpolatePose(const PositionRecord& from, const PositionRecord& to, float f) {
    ReplayPose pose;
    pose.eye = Vector3{Lerp(from.eye.x, to.eye.x, f), Lerp(from.eye.y, to.eye.y, f), Lerp(from.eye.z, to.eye.z, f)};
    pose.angles.pitch = TurnShortWay(from.angles.pitch, to.angles.pitch, f);
    pose.angles.roll = TurnShortWay(from.angles.roll, to.angles.roll, f);
    pose.angles.yaw = TurnShortWay(from.angles.yaw, to.angles.yaw, f);
    return pose;
}
