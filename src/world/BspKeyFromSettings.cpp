#include "core/Settings.h"
#include "world/BspKey.h"

// Read on every load, so a changed setting takes effect with the next level;
// a missing value is written back with the default, as every read does.
std::string BspKeyFromSettings() {
    char value[256];
    gSettings.ReadString(setting::kBspKey, value, kDefaultBspKey);
    return BspKeyOrDefault(value);
}
