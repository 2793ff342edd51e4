// The pose replay shows between two position records: the position moved
// by the fraction f of the way, each angle turned the short way round.
#pragma once
#include "sim/Recorder.h"

struct ReplayPose {
    Vector3 eye;
    Angles angles;
};

// f is not clamped; angles wrap modulo 65536, turns truncate toward zero.
ReplayPose InterpolatePose(const PositionRecord& from, const PositionRecord& to, float f);
