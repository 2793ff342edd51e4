// The level compiler: turns a level description (writers/LevelDescription.h)
// into the lumps of a BSP file and its texture file. Solid is everything
// outside the open boxes; a kd-tree split at box coordinates gives the
// node tree, the faces where open space meets solid or other contents,
// the grown clip hull of the body, visibility rows, light maps and the
// entity text. Uses the world arrays as scratch space for the loader's own
// face-extent code, so it is not reentrant.
#pragma once
#include <cstdint>
#include <string>

#include "writers/BspWriter.h"
#include "writers/KelWriter.h"
#include "writers/LevelDescription.h"

struct CompiledLevel {
    BspLumpBytes lumps;
    KelFileSpec kel;
    int32_t version = 29;
    // One line per array: its name and record count (bytes for data).
    std::string counts;
    int treeDepth = 0;
};

// False with a message when the description is refused.
bool CompileLevel(const LevelDescription& description, CompiledLevel& out, std::string& error);

// Parses, compiles and writes both files (the BSP scrambled with key when
// the description asks for it).
bool CompileLevelFiles(const std::string& descriptionText, const std::string& bspPath, const std::string& kelPath,
                       const std::string& key, std::string& error, std::string* counts = nullptr);
