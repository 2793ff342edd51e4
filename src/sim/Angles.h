// Three angles of 65536 units per turn in the order pitch, roll, yaw, laid
// out like the uint16_t[3] that the view, the player start and the sound
// system take. Differences of angles wrap modulo 65536.
#pragma once
#include <cstdint>

struct Angles {
    uint16_t pitch = 0; // angle 0: positive looks down
    uint16_t roll = 0;  // angle 1
    uint16_t yaw = 0;   // angle 2: about world z, 0 looks along +y, growing turns toward +x

    void ToArray(uint16_t out[3]) const {
        out[0] = pitch;
        out[1] = roll;
        out[2] = yaw;
    }
    static Angles FromArray(const uint16_t in[3]) { return Angles{in[0], in[1], in[2]}; }
};

static_assert(sizeof(Angles) == 6, "Angles is three packed u16");
