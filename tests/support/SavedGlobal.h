// Puts a global back as it was: made before a test changes the global (a
// fixture member), it restores the saved value when it goes, so no test
// leaves state behind for the next one, whatever the order or repeat.
// Arrays (tables of plain values) are saved as bytes. SavedEnv does the
// same for an environment variable: set again to its old value, or unset
// when it was not set.
#pragma once
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

template <typename T>
class SavedGlobal {
public:
    explicit SavedGlobal(T& global) : global_(global), saved_(Copy(global)) {}
    ~SavedGlobal() {
        if constexpr (kArray)
            std::memcpy(&global_, saved_.data(), sizeof(T));
        else
            global_ = saved_;
    }
    SavedGlobal(const SavedGlobal&) = delete;
    SavedGlobal& operator=(const SavedGlobal&) = delete;

private:
    static constexpr bool kArray = std::is_array_v<T>;
    static_assert(!kArray || std::is_trivially_copyable_v<T>, "an array of plain values");
    using Saved = std::conditional_t<kArray, std::vector<unsigned char>, T>;

    static Saved Copy(const T& global) {
        if constexpr (kArray) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(&global);
            return Saved(bytes, bytes + sizeof(T));
        } else {
            return global;
        }
    }

    T& global_;
    Saved saved_;
};

class SavedEnv {
public:
    explicit SavedEnv(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~SavedEnv() {
        if (saved_)
            setenv(name_.c_str(), saved_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    SavedEnv(const SavedEnv&) = delete;
    SavedEnv& operator=(const SavedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};
