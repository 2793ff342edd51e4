/*
 * Accepts the BSPKey setting only when it is non-null, exactly nine characters long and all in a
 * to z; anything else falls back to the built-in key and writes a report line.
 */
#include "world/BspKey.h"

#include <cstring>

#include "core/Report.h"
#include "world/BspScramble.h"

const char* const kDefaultBspKey = "zorprezka";

std::string BspKeyOrDefault(const char* settingValue) {
    bool good = settingValue && std::strlen(settingValue) == BSP_KEY_LENGTH;
    for (int i = 0; good && i < BSP_KEY_LENGTH; ++i) good = settingValue[i] >= 'a' && settingValue[i] <= 'z';
    if (good) return settingValue;
    Report("BSPKey setting is not nine lower-case letters, using the default key");
    return kDefaultBspKey;
}
