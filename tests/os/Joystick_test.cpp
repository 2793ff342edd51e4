#include "os/Joystick.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "support/Needs.h"

namespace {

// The device library SDL's joystick part loads stays loaded after a probe
// has let go of it, so a leak check at exit can still name its blocks.
TEST(Joystick, AProbeLeavesTheDeviceLibraryLoaded) {
    void* probe = dlopen("libudev.so.1", RTLD_NOW);
    if (!probe) SKIP_MISSING() << "no device library on this machine";
    dlclose(probe);
    os::JoystickPresent();
    os::JoystickPresent();
    void* still = dlopen("libudev.so.1", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(still, nullptr) << "the probe unloaded the device library";
    if (still) dlclose(still);
}

} // namespace
