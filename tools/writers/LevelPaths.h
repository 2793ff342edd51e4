// Where a level's texture file is looked for, as the program looks for it:
// its texture search path (the data directory's data/, then the data
// directory itself), the data directory found from the level's own path.
// Shared by the commands that open a level they were given by path.
#pragma once
#include <string>
#include <vector>

// The directories (absolute, each ending with '/') in search order. The
// data directory is the one holding the level, or its parent when that is
// a bsp/ directory (the program's level search path: the data directory
// and its bsp/). Relative paths are taken from the current directory.
std::vector<std::string> LevelTextureDirs(const std::string& levelPath);
