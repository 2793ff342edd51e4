// The level's renderer and view option messages (312 to 346, with 318 the
// level's console and 340 a shared message). They live below the level
// because the screen base posts two of them for every screen and the OpenGL
// renderer, which the level does not link, handles its own.
#pragma once
#include <cstdint>

constexpr uint32_t EV_CYCLE_RENDERER_MODE = 312;
constexpr uint32_t EV_TOGGLE_MOTION_BLUR = 313;
constexpr uint32_t EV_VIEW_GROW = 314;
constexpr uint32_t EV_VIEW_SHRINK = 315;
constexpr uint32_t EV_VIEW_GROW_DONE = 316;
constexpr uint32_t EV_VIEW_SHRINK_DONE = 317;
constexpr uint32_t EV_ZOOM_IN = 319;
constexpr uint32_t EV_ZOOM_OUT = 320;
constexpr uint32_t EV_TOGGLE_VIS_SET = 321;
constexpr uint32_t EV_UNUSED_F8 = 322; // changes nothing
constexpr uint32_t EV_GAMMA_DOWN = 323;
constexpr uint32_t EV_GAMMA_UP = 324;
constexpr uint32_t EV_TOGGLE_WARP_BORDER = 325;
constexpr uint32_t EV_GAIN_DOWN = 326;
constexpr uint32_t EV_GAIN_UP = 327;
constexpr uint32_t EV_UNUSED_ALT_I = 328; // changes nothing

// 329, 330 and 333 to 339: the OpenGL renderer's options; with the
// software renderer they change nothing.
constexpr uint32_t EV_GL_CYCLE_FILTER = 329;
constexpr uint32_t EV_GL_TOGGLE_DITHER = 330;
constexpr uint32_t EV_UNUSED_CTRL_ALT_T = 331; // changes nothing
constexpr uint32_t EV_UNUSED_CTRL_ALT_X = 332; // changes nothing
constexpr uint32_t EV_GL_SHOW_LIGHTING_METHOD = 333;
constexpr uint32_t EV_GL_CYCLE_MATRIX_METHOD = 334;
constexpr uint32_t EV_GL_CYCLE_VERTEX_METHOD = 335;
constexpr uint32_t EV_GL_TOGGLE_FAST_PERSPECTIVE = 336;
constexpr uint32_t EV_GL_TOGGLE_MIPMAP = 337;
constexpr uint32_t EV_GL_TOGGLE_LIGHTING = 338;
constexpr uint32_t EV_GL_TOGGLE_SKY = 339;

// Both visit every loaded model with an empty action.
constexpr uint32_t EV_VISIT_MODELS_CTRL_T = 345;
constexpr uint32_t EV_VISIT_MODELS_CTRL_ALT_T = 346;
