#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TempDir.h"

TEST(Path, ResolvesBackslashesAndCase) {
    TempDir dir;
    dir.Write("Data/Kel.KEL", "x");
    dir.Write("bsp/PREZ.bsp", "y");
    struct Case { std::string in, out; };
    const Case cases[] = {
        {dir / "data\\kel.kel", dir / "Data/Kel.KEL"},
        {dir / "DATA/KEL.KEL", dir / "Data/Kel.KEL"},
        {dir / "BSP\\prez.BSP", dir / "bsp/PREZ.bsp"},
        // A missing tail keeps its spelling after the part that exists.
        {dir / "DATA\\New\\File.txt", dir / "Data/New/File.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(os::ResolvePath(c.in), c.out) << c.in;
}

TEST(Path, ExactMatchWinsOverCaseInsensitiveOne) {
    TempDir dir;
    dir.Write("a/file", "lower");
    dir.Write("A/FILE", "upper");
    EXPECT_EQ(os::ResolvePath(dir / "A/FILE"), dir / "A/FILE");
    // Each component is matched on its own: "a" exists as written, then
    // "FILE" is found as "file" inside it.
    EXPECT_EQ(os::ResolvePath(dir / "a/FILE"), dir / "a/file");
    EXPECT_EQ(ReadWholeFile(os::ResolvePath(dir / "a\\File")), "lower");
}

TEST(Path, DriveLetterMapsToItsRoot) {
    TempDir dir;
    setenv("ZOR_DRIVE_C", (dir / "c").c_str(), 1);
    EXPECT_EQ(os::DriveRoot('c'), dir / "c/");
    EXPECT_EQ(os::ResolvePath("C:\\RAPORT.TXT"), dir / "c/RAPORT.TXT");
    EXPECT_EQ(os::ResolvePath("c:/x/y"), dir / "c/x/y");
    FILE* f = os::OpenFile("C:\\Program Files\\Screen\\S1.BMP", "wb");
    ASSERT_NE(f, nullptr);  // directories were created on demand
    std::fclose(f);
    EXPECT_TRUE(os::FileExists("c:\\program files\\screen\\s1.bmp"));
    unsetenv("ZOR_DRIVE_C");
}
