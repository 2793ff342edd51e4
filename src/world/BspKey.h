// The key with which level files are scrambled. It is a setting (section
// "Path", value "BSPKey"); a value that is not nine lower-case letters is
// outside input we do not trust, so the built-in default takes its place.
#pragma once
#include <string>

extern const char* const kDefaultBspKey;

// The key to use for a setting's text (null counts as missing): the text
// itself when it is nine lower-case letters, else the default, with a
// report line.
std::string BspKeyOrDefault(const char* settingValue);

// The key from the settings store.
std::string BspKeyFromSettings();
