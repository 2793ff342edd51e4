#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx2d/GraphicServer.h"
#include "gfx2d/SoundFile.h"
#include "support/DemoData.h"

// The graphics server owns the sound file: its queries answer from the file
// it opened, and closing everything closes the sound file too.
TEST(GraphicServerSound, OpensQueriesAndClosesWithEverything) {
    const std::string path = BuildFile("data/W_GAME.BMB");
    GraphicServer::Reset();
    ASSERT_EQ(GraphicServer::OpenSoundWad(path.c_str(), 0), 1);
    int32_t first = 0, end = 0;
    ASSERT_EQ(GraphicServer::GetSoundSetRange(2, &first, &end), 1);
    EXPECT_LE(first, 28);
    EXPECT_GT(end, 28);
    SoundWaveFormat format{};
    uint32_t bytes = 0;
    EXPECT_EQ(GraphicServer::GetSoundFormat(28, &format, &bytes), 1);
    EXPECT_GT(bytes, 0u);
    GraphicServer::CloseAll();
    EXPECT_FALSE(GraphicServer::SoundWad().IsOpen());
    EXPECT_EQ(GraphicServer::GetSoundFormat(28, &format, &bytes), 0);
}
