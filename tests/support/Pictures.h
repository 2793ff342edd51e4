// Pictures a test keeps for a person to look at (frames of a walk, a view
// that missed its golden value): written only when ZOR_TEST_PICTURE_DIR
// names a directory, so a plain run leaves nothing in the build tree.
#pragma once
#include <cstdint>
#include <string>

#include "os/headless/HeadlessDisplay.h"

// Where the picture of this file name goes; empty when none are asked for.
std::string PicturePath(const std::string& name);

// Keeps the pixels (15, 16 or 32 bits each, rows `pitch` bytes apart) as a
// 24-bit BMP of this file name when pictures are asked for. False only
// when asked and the file could not be written.
bool KeepPicture(const std::string& name, const void* pixels, int32_t pitch, int32_t width, int32_t height,
                 int32_t bits);

// A frame the headless display captured (15 or 16-bit), kept the same way.
bool KeepFrame(const std::string& name, const os::CapturedFrame& frame);
