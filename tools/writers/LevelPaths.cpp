#include "writers/LevelPaths.h"

#include <strings.h>

#include <filesystem>

std::vector<std::string> LevelTextureDirs(const std::string& levelPath) {
    namespace fs = std::filesystem;
    std::error_code failed;
    fs::path level = fs::absolute(fs::path(levelPath), failed);
    if (failed) level = levelPath; // no current directory: the path as given
    fs::path dir = level.lexically_normal().parent_path();
    // Names are matched without regard to case, as the program opens them.
    if (strcasecmp(dir.filename().c_str(), "bsp") == 0) dir = dir.parent_path();
    std::string data = dir.empty() ? std::string(".") : dir.string();
    if (data.back() != '/') data += '/';
    return {data + "data/", data};
}
