// The level compiler's input: a small JSON description of a level made of
// axis-aligned boxes (rooms, corridors, stairs, liquids), see-through panes,
// generated textures and entities, read into plain structs and checked.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

using LevelVec = std::array<double, 3>;
using LevelKeys = std::vector<std::pair<std::string, std::string>>;

// A generated texture; kind picks the generator: "bricks", "tiles", "wood",
// "metal", "grate" (colour-keyed), "glass" (half see-through), "water",
// "slime", "lava" (16-bit warped) and "sky" (16-bit, six faces).
struct LevelTexture {
    std::string name;
    std::string kind;
    int width = 64;
    int height = 64;
};

// A box of open space. contents: -1 empty, -3 water, -4 slime, -5 lava.
// Empty boxes use floor and ceiling on their bottom and top faces and
// texture elsewhere; liquid boxes use texture on their surface and walls
// against solid.
struct LevelBox {
    LevelVec mins{};
    LevelVec maxs{};
    int contents = -1;
    std::string texture;
    std::string floor;
    std::string ceiling;
    std::string walls;
};

// A see-through pane: a rectangle with mins[axis] == maxs[axis].
struct LevelPane {
    LevelVec mins{};
    LevelVec maxs{};
    int axis = 0;
    std::string texture;
};

// An entity with its keys in order; a brush entity also has a box, which
// becomes its brush model.
struct LevelEntity {
    LevelKeys keys;
    bool brush = false;
    LevelVec mins{};
    LevelVec maxs{};

    const std::string* Find(const std::string& key) const;
};

struct LevelDescription {
    LevelKeys worldspawn;
    std::vector<LevelTexture> textures;
    std::vector<LevelBox> boxes;
    std::vector<LevelPane> panes;
    std::vector<LevelEntity> entities;
    int hullSize = 32; // how far the body's collision hull grows the solid
    int ambient = 48;  // light floor of every light sample, 0 to 255
    bool scrambled = true;
};

// The textures a description without a "textures" list gets.
std::vector<LevelTexture> DefaultLevelTextures();

// Reads a description from JSON text; false with a message when the text
// is not JSON or a field has the wrong form.
bool ParseLevelDescription(const std::string& text, LevelDescription& out, std::string& error);
