// While it lives (SDL opening its audio), the ALSA library's own messages
// are held back. On a machine with no sound card at all most of them only
// say so, and one line of the program's own says it instead. Every other
// line, and every line in every other case (a card that fails, a device
// that opens), is written as ALSA writes it: no real error is hidden.
#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace os {

class AlsaMessageGuard {
public:
    // Whether ALSA, loaded as `library`, knows no sound card at all.
    using NoCardQuery = bool (*)(void* library);
    // ALSA's own answer: it lists no card.
    static bool ListsNoCard(void* library);

    // Starts holding ALSA's messages back (nothing without the library).
    // The question whether there is no card is asked through noCard (the
    // tests give one of their own, so they run alike on every machine).
    explicit AlsaMessageGuard(NoCardQuery noCard = ListsNoCard);
    // Writes what is held, as ALSA would have, but for what
    // DropIfNoSoundCard dropped.
    ~AlsaMessageGuard();
    AlsaMessageGuard(const AlsaMessageGuard&) = delete;
    AlsaMessageGuard& operator=(const AlsaMessageGuard&) = delete;

    // After a failed open: when ALSA knows no sound card, the held messages
    // that only say so are to be dropped; true then.
    bool DropIfNoSoundCard();

    // Whether a line as the handler holds it is one of those ALSA writes
    // when it finds no card.
    static bool AboutMissingCard(const std::string& line);
    // The lines without those about the missing card, in their order.
    static std::vector<std::string> WithoutCardLines(std::vector<std::string> lines);

private:
    static void Handler(const char* file, int line, const char* function, int err, const char* fmt, ...);
    void Release();

    void* library_ = nullptr;
    NoCardQuery noCard_;
    bool drop_ = false;
    // ALSA's handler is given no pointer back to an object: what it holds
    // lives in the class (ALSA may call from SDL's audio threads too).
    static std::mutex heldLock_;
    static std::vector<std::string> held_;
    static void* strError_; // the library's snd_strerror
};

} // namespace os
