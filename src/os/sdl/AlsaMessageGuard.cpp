/*
 * Holds ALSA's error lines in memory while a guard lives, and at its end decides which of them to
 * write to stderr. The constructor installs a static handler in the library, which formats each
 * message as ALSA would and appends it to a class-wide list under a lock. DropIfNoSoundCard must
 * be called while the library is still loaded. The destructor restores ALSA's handler, takes the
 * list and writes it, filtered when dropping was decided.
 */
#include "os/sdl/AlsaMessageGuard.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace os {

namespace {

using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetHandler = int (*)(ErrorHandler);
using CardNext = int (*)(int*);
using StrError = const char* (*)(int);

// What ALSA says on its way to finding no card: each line's "(function)
// text" part starts with one of these. Any other line (a broken
// configuration, a device that fails) is about something else.
constexpr const char* kNoCardLines[] = {
        "(parse_card) cannot find card ",
        "(snd_config_get_card) Cannot get card index ",
        "(_snd_config_evaluate) function snd_func_card_",
        "(_snd_config_evaluate) function snd_func_concat returned error",
        "(_snd_config_evaluate) function snd_func_refer returned error",
        "(snd_func_concat) error evaluating strings",
        "(snd_func_refer) error evaluating name",
        "(snd_config_expand) Evaluate error",
        "(snd_pcm_open_noupdate) Unknown PCM ",
};

constexpr const char kLinePrefix[] = "ALSA lib ";

} // namespace

bool AlsaMessageGuard::AboutMissingCard(const std::string& line) {
    // Example: "ALSA lib conf.c:10:(parse_card) cannot find card 0" has the prefix, and from its
    // "(" onward it matches the first entry, so the file and number are never compared.
    if (line.compare(0, sizeof kLinePrefix - 1, kLinePrefix) != 0) return false;
    // "ALSA lib file:line:(function) text": the file and line number vary
    // with the library's version.
    const size_t open = line.find(":(");
    if (open == std::string::npos) return false;
    const std::string rest = line.substr(open + 1);
    for (const char* known : kNoCardLines)
        if (rest.compare(0, std::strlen(known), known) == 0) return true;
    return false;
}

std::vector<std::string> AlsaMessageGuard::WithoutCardLines(std::vector<std::string> lines) {
    // Erase-remove keeps the remaining lines in their order.
    lines.erase(std::remove_if(lines.begin(), lines.end(), AboutMissingCard), lines.end());
    return lines;
}

std::mutex AlsaMessageGuard::heldLock_;
std::vector<std::string> AlsaMessageGuard::held_;
void* AlsaMessageGuard::strError_ = nullptr;

bool AlsaMessageGuard::ListsNoCard(void* library) {
    auto next = reinterpret_cast<CardNext>(::dlsym(library, "snd_card_next"));
    int card = -1;
    // Starting from -1, snd_card_next yields the first card's index, or a negative one when there
    // is none. A missing symbol or a failing call answers false.
    return next && next(&card) == 0 && card < 0;
}

AlsaMessageGuard::AlsaMessageGuard(NoCardQuery noCard) : noCard_(noCard) {
    // The one the audio driver loads: the same library, counted twice.
    library_ = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library_) return;
    auto set = reinterpret_cast<SetHandler>(::dlsym(library_, "snd_lib_error_set_handler"));
    strError_ = ::dlsym(library_, "snd_strerror");
    // Without the setter, or when it refuses, the library is closed again and library_ stays null,
    // so DropIfNoSoundCard answers false and Release does nothing.
    if (!set || set(&AlsaMessageGuard::Handler) != 0) {
        ::dlclose(library_);
        library_ = nullptr;
    }
}

AlsaMessageGuard::~AlsaMessageGuard() {
    // ALSA's own handler is back before the list is taken, and the lines are written outside the
    // lock.
    Release();
    std::vector<std::string> held;
    {
        std::lock_guard<std::mutex> lock(heldLock_);
        held.swap(held_);
    }
    // Without drop_, every held line is written unchanged.
    if (drop_) held = WithoutCardLines(std::move(held));
    if (held.empty()) return;
    for (const std::string& line : held) std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

bool AlsaMessageGuard::DropIfNoSoundCard() {
    if (!library_) return false;
    drop_ = noCard_(library_);
    return drop_;
}

void AlsaMessageGuard::Release() {
    if (!library_) return;
    // Null puts ALSA's own handler back.
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(library_, "snd_lib_error_set_handler"))) set(nullptr);
    ::dlclose(library_);
    library_ = nullptr;
}

void AlsaMessageGuard::Handler(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    // The line as ALSA's own handler writes it.
    char text[1024];
    int n = std::snprintf(text, sizeof text, "ALSA lib %s:%i:(%s) ", file ? file : "", line, function ? function : "");
    if (n < 0) return;
    // snprintf returns the length it wanted, so n can run past the buffer. A 40-byte prefix and a
    // 2000-byte message make n 2040, and the string below keeps 1023 bytes.
    if (size_t(n) < sizeof text) {
        va_list args;
        va_start(args, fmt);
        const int m = std::vsnprintf(text + n, sizeof text - size_t(n), fmt ? fmt : "", args);
        va_end(args);
        if (m > 0) n += m;
    }
    std::string out(text, std::min(size_t(n), sizeof text - 1));
    // A nonzero error code adds the library's text for it after a colon.
    if (err && strError_) out += std::string(": ") + reinterpret_cast<StrError>(strError_)(err);
    out += "\n";
    std::lock_guard<std::mutex> lock(heldLock_);
    held_.push_back(std::move(out));
}

} // namespace os
