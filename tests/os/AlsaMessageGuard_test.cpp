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

namespace {

using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

// Writes a line of the handler's form ("ALSA lib file:line:(function)
// text\n") through ALSA's handler, as the library writes it.
void WriteThrough(ErrorHandler handler, const std::string& line) {
    const size_t file = sizeof "ALSA lib " - 1, colon = line.find(':', file), open = line.find(":(", file);
    const size_t close = line.find(") ", open);
    const std::string function = line.substr(open + 2, close - open - 2);
    const std::string text = line.substr(close + 2, line.size() - close - 3);
    handler(line.substr(file, colon - file).c_str(), std::stoi(line.substr(colon + 1, open - colon - 1)),
            function.c_str(), 0, "%s", text.c_str());
}

} // namespace

// Without a card, a line the library writes that is not about the card
// reaches standard error and the ones about the card do not; with one,
// every line does. The guard is told which, and the lines come through the
// library's handler: those of a failed open of a card no machine has, those
// the default device's open writes without a card, and one about something
// else; so the test runs alike on every machine.
TEST(AlsaMessageGuard, WithoutACardOnlyTheOtherLinesAreWritten) {
    void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) SKIP_MISSING() << "no ALSA library";
    using Open = int (*)(void**, const char*, int, int);
    auto* current = static_cast<ErrorHandler*>(::dlsym(library, "snd_lib_error"));
    auto open = reinterpret_cast<Open>(::dlsym(library, "snd_pcm_open"));
    ASSERT_NE(current, nullptr);
    ASSERT_NE(open, nullptr);
    const std::string other = "ALSA lib pcm_dmix.c:1032:(snd_pcm_dmix_open) unable to open slave 7\n";
    const struct {
        os::AlsaMessageGuard::NoCardQuery noCard;
        bool dropped;
    } cases[] = {{[](void*) { return true; }, true}, {[](void*) { return false; }, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped ? "no card" : "a card");
        testing::internal::CaptureStderr();
        bool dropped = !c.dropped;
        int opened = 0;
        {
            os::AlsaMessageGuard messages(c.noCard);
            void* pcm = nullptr;
            opened = open(&pcm, "hw:CARD=ZorNoSuchCard", 0, 0);
            // The library's messages go through the handler held in snd_lib_error.
            (*current)("pcm_dmix.c", 1032, "snd_pcm_dmix_open", 0, "unable to open slave %d", 7);
            for (const std::string& line : kNoCard) WriteThrough(*current, line);
            dropped = messages.DropIfNoSoundCard();
        }
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_LT(opened, 0);
        EXPECT_EQ(dropped, c.dropped);
        if (c.dropped) {
            EXPECT_EQ(told, other);
        } else {
            // The open's own line first, then the others as written.
            std::string all = other;
            for (const std::string& line : kNoCard) all += line;
            ASSERT_GT(told.size(), all.size());
            EXPECT_EQ(told.substr(told.size() - all.size()), all);
            EXPECT_TRUE(os::AlsaMessageGuard::AboutMissingCard(told.substr(0, told.size() - all.size()))) << told;
        }
    }
    ::dlclose(library);
}
