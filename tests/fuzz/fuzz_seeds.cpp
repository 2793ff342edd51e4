// fuzz_seeds DIR: writes the seeds that are no file of the demo data itself
// into DIR/<target>/: the demo level's description and entity text, and a
// settings file as the program writes it. scripts/fuzz.sh adds the demo
// data files (metaset, sound file, level, texture file, models).
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "world/BspFile.h"
#include "writers/DemoLevel.h"
#include "writers/LevelCompiler.h"

namespace {

bool Write(const std::string& dir, const std::string& target, const std::string& name, const std::string& bytes) {
    const std::string d = dir + "/" + target;
    mkdir(d.c_str(), 0755);
    FILE* f = std::fopen((d + "/" + name).c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    const std::string json = DemoLevelJson();
    LevelDescription description;
    CompiledLevel level;
    std::string error;
    if (!ParseLevelDescription(json, description, error) || !CompileLevel(description, level, error)) {
        std::fprintf(stderr, "fuzz_seeds: the demo level: %s\n", error.c_str());
        return 1;
    }
    std::string entities = level.lumps[LUMP_ENTITIES];
    if (!entities.empty() && entities.back() == '\0') entities.pop_back();
    const std::string base = "[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\";
    const std::string settings = "REGEDIT4\n\n" + base +
                                 "GameMode]\n\"Game Resolution\"=\"640\"\n\"Renderer\"=\"0\"\n\n" + base +
                                 "Renderer Status\\OpenGL]\n\"dll\"=\"opengl.dll\"\n\"Blob\"=hex:01,02,\\\n  03\n"
                                 "; a line of the user's own\n\n" +
                                 base + "Path]\n\"ZORDataDir\"=\"C:\\\\Data \\\"x\\\"\"\n\n";
    const bool ok = Write(dir, "leveljson_fuzz", "demo.json", json) &&
                    Write(dir, "entity_fuzz", "demo.ent", entities) &&
                    Write(dir, "settings_fuzz", "registry.reg", settings);
    return ok ? 0 : 1;
}
