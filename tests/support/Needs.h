// A test that needs something the machine may lack (video, OpenGL, the demo
// data, a program of the build, a tool) stops when it is missing: skipped, or
// failed when ZOR_TESTS_NO_SKIP is set (as CI does), so a run cannot go green
// with tests that never ran. Used as GTEST_SKIP is:
//     if (!HaveDemoLevel()) SKIP_MISSING() << "no demo level at " << path;
#pragma once
#include <gtest/gtest.h>

// What a missing need makes of the test: a skip, or a fatal failure when
// the environment asks that nothing be skipped.
::testing::TestPartResult::Type MissingNeedResult();

#define SKIP_MISSING() return GTEST_MESSAGE_("Missing what this test needs: ", MissingNeedResult())
