#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Settings.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"
#include "world/BspKey.h"

// The scrambling key comes from "Path"/"BSPKey": a missing value is written
// back with the default, a good one is used, a bad one means the default.
TEST(BspKeySetting, ReadsWritesBackAndRefuses) {
    TempDir dir;
    SavedEnv savedConfigDir{"ZOR_CONFIG_DIR"};
    setenv("ZOR_CONFIG_DIR", dir.path().c_str(), 1);
    gSettings.SetNames("Tessaron", "ZOR Presentation");

    EXPECT_EQ(BspKeyFromSettings(), kDefaultBspKey);
    char stored[256];
    gSettings.ReadString("Path", "BSPKey", stored, "missing");
    EXPECT_STREQ(stored, kDefaultBspKey);

    gSettings.WriteString("Path", "BSPKey", "abcdefghi");
    EXPECT_EQ(BspKeyFromSettings(), "abcdefghi");
    gSettings.WriteString("Path", "BSPKey", "ABCDEFGHI");
    EXPECT_EQ(BspKeyFromSettings(), kDefaultBspKey);
    gSettings.WriteString("Path", "BSPKey", "abcd");
    EXPECT_EQ(BspKeyFromSettings(), kDefaultBspKey);
}
