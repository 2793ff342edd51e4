/*
 * Named colour constants shared by the graphics code. Each initialiser lists the three channels in
 * the member order of Rgb. Grey is the neutral tint: Palettes.cpp compares a palette's tint
 * against it to decide whether that palette is tinted.
 */
#include "gfx2d/Rgb.h"

// Constant-initialised, so they exist before any other object is built.
constinit const Rgb white = {255, 255, 255};
constinit const Rgb lightGrey = {192, 192, 192};
constinit const Rgb grey = {128, 128, 128};
constinit const Rgb darkGrey = {64, 64, 64};
constinit const Rgb black = {0, 0, 0};
constinit const Rgb lightRed = {128, 128, 55};
constinit const Rgb red = {0, 0, 255};
constinit const Rgb darkRed = {0, 0, 128};
constinit const Rgb lightGreen = {128, 255, 128};
constinit const Rgb green = {0, 255, 0};
constinit const Rgb darkGreen = {0, 128, 0};
constinit const Rgb lightBlue = {255, 128, 128};
constinit const Rgb blue = {255, 0, 0};
constinit const Rgb darkBlue = {128, 0, 0};
