// While SDL opens its audio, the ALSA library's own messages are held back:
// on a machine with no sound card at all most of them are only ALSA's way
// of saying so, and one line of the program's own says it instead; every
// other line, and every line in every other case (a card that fails, a
// device that opens), is written as ALSA writes it, so no real error is
// hidden.
#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace os {

class AlsaMessages {
public:
    // Starts holding ALSA's messages back (nothing without the library).
    AlsaMessages();
    // Writes what is held, as ALSA would have, but for what NoSoundCard
    // dropped.
    ~AlsaMessages();
    AlsaMessages(const AlsaMessages&) = delete;
    AlsaMessages& operator=(const AlsaMessages&) = delete;

    // After a failed open: true when ALSA knows no sound card, and then the
    // held messages that only say that are dropped.
    bool NoSoundCard();

    // Whether a line as the handler holds it is one of those ALSA writes
    // when it finds no card.
    static bool AboutMissingCard(const std::string& line);
    // The lines without those about the missing card, in their order.
    static std::vector<std::string> WithoutCardLines(std::vector<std::string> lines);

private:
    static void Handler(const char* file, int line, const char* function, int err, const char* fmt, ...);
    void Release();

    void* library_ = nullptr;
    bool drop_ = false;
    // ALSA's handler is given no pointer back to an object: what it holds
    // lives in the class (ALSA may call from SDL's audio threads too).
    static std::mutex heldLock_;
    static std::vector<std::string> held_;
    static void* strError_; // the library's snd_strerror
};

} // namespace os
