#include "writers/DemoLevel.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "world/BspKey.h"
#include "writers/LevelCompiler.h"

using nlohmann::json;

namespace {

// The body's clipping hull grows the level's solid by this much.
constexpr int kHullSize = 32;

json Box(double x0, double y0, double z0, double x1, double y1, double z1, const char* texture, const char* floor,
         const char* ceiling) {
    return {{"min", {x0, y0, z0}}, {"max", {x1, y1, z1}}, {"texture", texture}, {"floor", floor}, {"ceiling", ceiling}};
}

std::string Vec(double x, double y, double z) {
    auto n = [](double v) { return std::to_string(static_cast<long long>(v)); };
    return n(x) + " " + n(y) + " " + n(z);
}

// A corridor along x from x0 to x1 with a see-through screen at x = screen
// that stands out from its south wall across a third of its width, beside
// a passage twice the body's width. The screen reaches as far out from the
// wall as the clipping hull grows around it, so its faces hold a body back
// over the whole screen and the body slides off its free edge into the
// passage.
void AddScreenedCorridor(json& level, double x0, double x1, double screen, const char* texture, const char* floor,
                         const char* screenTexture) {
    constexpr double kSouth = 208, kNorth = 304, kScreenEdge = kSouth + kHullSize, kTop = 128;
    level["boxes"].push_back(Box(x0, kSouth, 0, x1, kNorth, kTop, texture, floor, texture));
    level["panes"].push_back(
            {{"min", {screen, kSouth, 0}}, {"max", {screen, kScreenEdge, kTop}}, {"texture", screenTexture}});
}

// One building, shifted by dx along x.
void AddBuilding(json& level, double dx, bool withStart) {
    json& boxes = level["boxes"];
    // The hall with an open ceiling to the sky in its middle.
    boxes.push_back(Box(dx + 0, 0, 0, dx + 512, 512, 256, "bricks", "tiles", "wood"));
    boxes.push_back(Box(dx + 192, 192, 256, dx + 320, 320, 320, "bricks", "tiles", "sky"));
    // East corridor to the gallery, with a glass screen in it.
    AddScreenedCorridor(level, dx + 512, dx + 768, dx + 640, "metal", "wood", "glass");
    boxes.push_back(Box(dx + 768, 0, 0, dx + 1280, 512, 192, "bricks", "wood", "wood"));
    // Stairs up from the gallery to the upper room.
    for (int step = 0; step < 6; ++step)
        boxes.push_back(Box(dx + 960, 512 + 32 * step, 16 * step, dx + 1088, 544 + 32 * step, 16 * step + 160, "metal",
                            "wood", "metal"));
    boxes.push_back(Box(dx + 896, 704, 96, dx + 1152, 960, 288, "bricks", "tiles", "sky"));
    // West corridor with a grate screen, and the pool room.
    AddScreenedCorridor(level, dx - 256, dx + 0, dx - 128, "metal", "tiles", "grate");
    boxes.push_back(Box(dx - 768, 0, 0, dx - 256, 512, 224, "tiles", "tiles", "wood"));
    boxes.push_back(Box(dx - 640, 128, -128, dx - 384, 384, 0, "tiles", "tiles", "tiles"));
    boxes.push_back({{"min", {dx - 640, 128, -128}},
                     {"max", {dx - 384, 384, -16}},
                     {"contents", "water"},
                     {"texture", "water"},
                     {"walls", "tiles"}});

    json& e = level["entities"];
    if (withStart) e.push_back({{"classname", "info_player_start"}, {"origin", Vec(dx + 256, 96, 60)}, {"angle", "0"}});
    const struct {
        double x, y, z, light;
        int style;
        const char* colour;
    } lights[] = {
            {128, 128, 200, 320, 0, "1 0.95 0.85"}, {384, 128, 200, 320, 0, "1 0.95 0.85"},
            {128, 384, 200, 320, 0, "1 0.95 0.85"}, {384, 384, 200, 320, 0, "1 0.95 0.85"},
            {640, 272, 100, 200, 1, "1 0.7 0.4"},   {1024, 256, 160, 400, 2, "0.8 0.9 1"},
            {860, 100, 150, 260, 0, "1 1 1"},       {1024, 832, 240, 360, 0, "1 1 0.9"},
            {-128, 272, 100, 200, 1, "1 0.6 0.3"},  {-512, 256, 190, 420, 0, "0.85 0.95 1"},
            {-512, 256, -40, 200, 2, "0.4 0.7 1"},
    };
    for (const auto& l : lights) {
        json light = {
                {"classname", "light"}, {"origin", Vec(dx + l.x, l.y, l.z)}, {"light", l.light}, {"_color", l.colour}};
        if (l.style) light["style"] = l.style;
        e.push_back(light);
    }
    e.push_back({{"classname", "ambient"}, {"origin", Vec(dx + 1024, 832, 160)}, {"sounds", "MASZYNY_1"}});
    e.push_back({{"classname", "sound"}, {"origin", Vec(dx + 640, 272, 64)}, {"sounds", "PRAD"}});
    // The start stands in an information zone, so the visitor is greeted
    // and F1 opens the first page at once.
    if (withStart)
        e.push_back({{"classname", "media"},
                     {"media", "page1"},
                     {"class", "0"},
                     {"box", {{"min", {dx + 176, 16, 0}}, {"max", {dx + 336, 176, 128}}}}});
    e.push_back({{"classname", "media"},
                 {"media", "page1"},
                 {"class", "0"},
                 {"box", {{"min", {dx + 784, 16, 0}}, {"max", {dx + 912, 144, 128}}}}});
    e.push_back({{"classname", "media"},
                 {"media", "page2"},
                 {"class", "1"},
                 {"box", {{"min", {dx + 1136, 16, 0}}, {"max", {dx + 1264, 144, 128}}}}});
    e.push_back({{"classname", "func_door"},
                 {"angle", "90"},
                 {"speed", "100"},
                 {"box", {{"min", {dx + 736, 208, 0}}, {"max", {dx + 744, 304, 128}}}}});
}

} // namespace

std::string DemoLevelJson(int copies) {
    json level = {{"worldspawn", {{"kel", "kel.kel"}, {"message", "Prez"}}},
                  {"options", {{"hull", kHullSize}, {"ambient", 40}, {"scrambled", true}}},
                  {"boxes", json::array()},
                  {"panes", json::array()},
                  {"entities", json::array()}};
    for (int i = 0; i < copies; ++i) AddBuilding(level, 2400.0 * i, i == 0);
    return level.dump(1);
}

bool BuildDemoLevel(const std::string& dir, std::string& error) {
    ::mkdir((dir + "/bsp").c_str(), 0755);
    ::mkdir((dir + "/data").c_str(), 0755);
    return CompileLevelFiles(DemoLevelJson(), dir + "/bsp/Prez.bsp", dir + "/data/kel.kel", kDefaultBspKey, error);
}
