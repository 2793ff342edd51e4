// The four blocks of tunable simulation numbers: switches and rates (S_*),
// the body (O_*), input rates (C_*) and the world (E_*). Zero until the
// first level start stores the defaults; the console writes them, the
// simulation, bodies, recorder and sound environment read them.
#pragma once
#include <cstdint>

// Each of these ten fields is the target of exactly one state-table row, so ApplyDefaults stores
// that row's resetValue here.
struct SimulationParams {
    int32_t S_CALC_PHYSICS;
    int32_t S_CALC_COLLISION;
    int32_t S_SINGLE_FRAME_MODE;
    int32_t S_FLY_MODE;
    int32_t S_SIM_PER_SEC;
    int32_t S_AMBIENT_FADE;
    int32_t S_AMBIENT_LEVEL;
    int32_t S_MULTI_AMBIENT_FADE;
    int32_t S_MULTI_AMBIENT_COUNT;
    int32_t S_SIM_PER_REC;
};

// The field order differs from the variable table's order. The console reaches each field through
// a row pointer, so reordering fields changes neither what it lists nor the order it saves and
// loads in.
struct ObjectParams {
    float O_HEIGHT;
    float O_WIDTH;
    float O_RADIAL;
    float O_PRADIAL;
    float O_MAX_STEP;
    float O_MAX_STEP_BACK;
    float O_W_MAX_STEP;
    float O_W_MAX_STEP_BACK;
    float O_MASS;
    float O_VOL_POWER;
    float O_W_VOL_POWER;
    float O_JUMP_SPEED;
    float O_SECOND_BALL_DISP;
    float O_HEAD_DISP_DIST;
    float O_HEAD_DISP_SIZE;
    float O_HEAD_DISP_FRICTION;
    float O_W_HEAD_DISP_FRICTION;
    float O_SLOAP_ACCEL;
    float O_SLOAP_ANG_ACCEL;
    float O_SLOAP_ANG_AMP;
    float O_SLOAP_MAX;
    float O_SLOAP_ANG_MAX;
    float O_SLOAP_FRICTION;
    float O_SLOAP_ANG_FRICTION;
    float O_W_SLOAP_ACCEL;
    float O_W_SLOAP_ANG_ACCEL;
    float O_W_SLOAP_ANG_AMP;
    float O_W_SLOAP_MAX;
    float O_W_SLOAP_ANG_MAX;
    float O_W_SLOAP_FRICTION;
    float O_W_SLOAP_ANG_FRICTION;
    float O_LOOK_LR_MAX;
    float O_LOOK_UP_MAX;
    float O_LOOK_DOWN_MAX;
};

struct ControlParams {
    float C_VEL_LR;
    float C_VEL_FB;
    float C_VEL_UD;
    float C_VEL_MAX;
    float C_ANG_LR;
    float C_ANG_UD;
    float C_ANG_LR_MOUSE;
    float C_ANG_UD_MOUSE;
    float C_ANG_LOOK_LR;
    float C_ANG_LOOK_UD;
    float C_ANG_LOOK_LR_MOUSE;
    float C_ANG_LOOK_UD_MOUSE;
};

// E_GRAV_MEM and E_FLOOR_MEM are the only integers among the E_* values. They are the two integer
// rows of the variable table, with range 0..50 and resets of 15 and 20.
struct EnvironmentParams {
    float E_GRAVITY;
    float E_RESISTANCE;
    float E_FRICTION;
    float E_W_FRICTION;
    float E_AIR_FRICTION;
    float E_W_JUMP_FRICTION;
    float E_W_DISP;
    int32_t E_GRAV_MEM;
    int32_t E_FLOOR_MEM;
};

// The field counts are tied to the byte sizes, so any padding or a wider field type fails the
// build. For example, ObjectParams has 34 fields, which must make 136 bytes.
static_assert(sizeof(SimulationParams) == 10 * 4 && sizeof(ObjectParams) == 34 * 4 && sizeof(ControlParams) == 12 * 4 &&
                      sizeof(EnvironmentParams) == 9 * 4,
              "every field is 32 bits");

// The definitions in ParameterBlocks.cpp are zero-initialised; until ApplyDefaults runs, every
// field reads 0.
extern SimulationParams gSimulationParams;
extern ObjectParams gObjectParams;
extern ControlParams gControlParams;
extern EnvironmentParams gEnvironmentParams;
