#include "world/BspKey.h"

// Until the settings store is wired in, the built-in key is the setting's
// default and the only value it can have.
std::string BspKeyFromSettings() { return BspKeyOrDefault(kDefaultBspKey); }
