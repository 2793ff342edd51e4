#include "os/sdl/AlsaMessageGuard.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "support/Needs.h"

namespace {

// Lines as the handler holds them, from a machine without a sound card
// (other library versions give other file and line numbers).
const std::vector<std::string> kNoCard = {
        "ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n",
        "ALSA lib conf.c:5180:(_snd_config_evaluate) function snd_func_card_inum returned error: No such file or "
        "directory\n",
        "ALSA lib confmisc.c:422:(snd_func_concat) error evaluating strings\n",
        "ALSA lib conf.c:5178:(_snd_config_evaluate) function snd_func_concat returned error: No such file or "
        "directory\n",
        "ALSA lib confmisc.c:1334:(snd_func_refer) error evaluating name\n",
        "ALSA lib conf.c:5180:(_snd_config_evaluate) function snd_func_refer returned error: No such file or "
        "directory\n",
        "ALSA lib conf.c:5703:(snd_config_expand) Evaluate error: No such file or directory\n",
        "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n",
        "ALSA lib confmisc.c:165:(snd_config_get_card) Cannot get card index for 0\n",
        "ALSA lib conf.c:5180:(_snd_config_evaluate) function snd_func_card_id returned error: No such file or "
        "directory\n",
};

// Lines about something else, which a missing card does not explain.
const std::vector<std::string> kOther = {
        "ALSA lib conf.c:2005:(_snd_config_load_with_include) _toplevel_:3:2:Unexpected char\n",
        "ALSA lib conf.c:5180:(_snd_config_evaluate) function snd_func_getenv returned error: Invalid argument\n",
        "ALSA lib pcm_dmix.c:1032:(snd_pcm_dmix_open) unable to open slave\n",
        "ALSA lib pcm_hw.c:1829:(_snd_pcm_hw_open) Invalid value for card\n",
        "ALSA lib dlmisc.c:337:(snd_dlobj_cache_get0) Cannot open shared library libasound_module_pcm_x.so\n",
        // Not in the handler's form at all.
        "(parse_card) cannot find card '0'\n",
        "ALSA lib (parse_card) cannot find card '0'\n",
};

} // namespace

TEST(AlsaMessageGuard, OnlyTheLinesAboutTheMissingCardAreDropped) {
    for (const std::string& line : kNoCard) EXPECT_TRUE(os::AlsaMessageGuard::AboutMissingCard(line)) << line;
    for (const std::string& line : kOther) EXPECT_FALSE(os::AlsaMessageGuard::AboutMissingCard(line)) << line;
    const std::vector<std::string> mixed = {kNoCard[0], kOther[0], kNoCard[1], kOther[2], kNoCard[7]};
    EXPECT_EQ(os::AlsaMessageGuard::WithoutCardLines(mixed), (std::vector<std::string>{kOther[0], kOther[2]}));
}

// On a machine without a card, a line the library writes that is not about
// the card reaches standard error; the ones about the card do not.
TEST(AlsaMessageGuard, WithoutACardOnlyTheOtherLinesAreWritten) {
    void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) SKIP_MISSING() << "no ALSA library";
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using Open = int (*)(void**, const char*, int, int);
    auto* current = static_cast<ErrorHandler*>(::dlsym(library, "snd_lib_error"));
    auto open = reinterpret_cast<Open>(::dlsym(library, "snd_pcm_open"));
    ASSERT_NE(current, nullptr);
    ASSERT_NE(open, nullptr);
    testing::internal::CaptureStderr();
    bool noCard = false;
    {
        os::AlsaMessageGuard messages;
        void* pcm = nullptr;
        const int opened = open(&pcm, "default", 0, 0);
        // The library's messages go through the handler held in snd_lib_error.
        (*current)("pcm_dmix.c", 1032, "snd_pcm_dmix_open", 0, "unable to open slave %d", 7);
        noCard = opened < 0 && messages.DropIfNoSoundCard();
        if (opened >= 0) {
            using Close = int (*)(void*);
            reinterpret_cast<Close>(::dlsym(library, "snd_pcm_close"))(pcm);
        }
    }
    const std::string told = testing::internal::GetCapturedStderr();
    ::dlclose(library);
    // With a card the held lines are all written: nothing to tell apart.
    if (!noCard) GTEST_SKIP() << "this machine has a sound card";
    EXPECT_EQ(told, "ALSA lib pcm_dmix.c:1032:(snd_pcm_dmix_open) unable to open slave 7\n");
}
