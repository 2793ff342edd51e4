// Fuzzes the level description: parsed as JSON and compiled into lumps.
#include <string>

#include "writers/LevelCompiler.h"
#include "writers/LevelDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LevelDescription description;
    std::string error;
    if (!ParseLevelDescription(text, description, error)) return 0;
    CompiledLevel level;
    CompileLevel(description, level, error);
    return 0;
}
