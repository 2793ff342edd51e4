#include "os/sdl/SdlAudio.h"
#include "support/Needs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// On the dummy driver the device opens, its callback thread pulls the mixer,
// and every call from this thread goes through the device lock.
TEST(SdlAudio, OpensWithAMixerAtTheRateGivenAndClosesCleanly) {
    setenv("SDL_AUDIODRIVER", "dummy", 1); // never a real sound card in tests
    os::SdlAudio audio;
    if (!audio.Open(22050)) SKIP_MISSING() << "no audio driver: " << SDL_GetError();
    os::Mixer* mixer = audio.GetMixer();
    ASSERT_NE(mixer, nullptr);
    EXPECT_GT(mixer->DeviceRate(), 0u);
    EXPECT_NE(audio.MusicEventType(), 0u);
    const std::vector<int16_t> data(2205, 1000);
    for (int i = 0; i < 50; ++i) {
        const os::BufferId id = mixer->CreateBuffer(os::SoundFormat{22050, 1, 16}, data.data(), data.size() * 2, true);
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(mixer->Play(id, i % 2 == 0));
        EXPECT_TRUE(mixer->SetPosition3D(id, os::Vec3{float(i), 0, 1}));
        mixer->ReleaseBuffer(id);
    }
    audio.Close();
    EXPECT_EQ(audio.GetMixer(), nullptr);
    EXPECT_TRUE(audio.Open(22050)); // and opens again
}
