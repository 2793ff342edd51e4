/*
 * Holds ALSA's error lines while an object lives. A static handler installed in the constructor
 * formats each message as ALSA would and stores it in a class-wide list under a lock. The
 * destructor restores ALSA's handler and writes the list to stderr, or discards all of it after
 * NoSoundCard found no card.
 */
#include "os/sdl/AlsaMessages.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace os {

namespace {

using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetHandler = int (*)(ErrorHandler);
using CardNext = int (*)(int*);
using StrError = const char* (*)(int);

} // namespace

std::mutex AlsaMessages::heldLock_;
std::vector<std::string> AlsaMessages::held_;
void* AlsaMessages::strError_ = nullptr;

AlsaMessages::AlsaMessages() {
    // The one the audio driver loads: the same library, counted twice.
    library_ = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library_) return;
    auto set = reinterpret_cast<SetHandler>(::dlsym(library_, "snd_lib_error_set_handler"));
    strError_ = ::dlsym(library_, "snd_strerror");
    // When no handler can be installed, the library is closed and later calls do nothing.
    if (!set || set(&AlsaMessages::Handler) != 0) {
        ::dlclose(library_);
        library_ = nullptr;
    }
}

AlsaMessages::~AlsaMessages() {
    Release();
    std::vector<std::string> held;
    {
        std::lock_guard<std::mutex> lock(heldLock_);
        held.swap(held_);
    }
    // A drop discards every held line.
    if (drop_) return;
    for (const std::string& line : held) std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

bool AlsaMessages::NoSoundCard() {
    if (!library_) return false;
    auto next = reinterpret_cast<CardNext>(::dlsym(library_, "snd_card_next"));
    int card = -1;
    // Starting from -1, snd_card_next yields the first card's index, or a negative one when there
    // is none. This must run before destruction, while library_ is still loaded.
    drop_ = next && next(&card) == 0 && card < 0;
    return drop_;
}

void AlsaMessages::Release() {
    if (!library_) return;
    // Null puts ALSA's own handler back.
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(library_, "snd_lib_error_set_handler"))) set(nullptr);
    ::dlclose(library_);
    library_ = nullptr;
}

void AlsaMessages::Handler(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    // The line as ALSA's own handler writes it.
    char text[1024];
    int n = std::snprintf(text, sizeof text, "ALSA lib %s:%i:(%s) ", file ? file : "", line, function ? function : "");
    if (n < 0) return;
    if (size_t(n) < sizeof text) {
        va_list args;
        va_start(args, fmt);
        const int m = std::vsnprintf(text + n, sizeof text - size_t(n), fmt ? fmt : "", args);
        va_end(args);
        if (m > 0) n += m;
    }
    // n is the length snprintf wanted, so it is clamped to the 1023 bytes the buffer holds before
    // its terminator.
    std::string out(text, std::min(size_t(n), sizeof text - 1));
    if (err && strError_) out += std::string(": ") + reinterpret_cast<StrError>(strError_)(err);
    out += "\n";
    std::lock_guard<std::mutex> lock(heldLock_);
    held_.push_back(std::move(out));
}

} // namespace os
