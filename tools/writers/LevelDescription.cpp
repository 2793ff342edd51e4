/*
 * Reads the JSON level description into a LevelDescription. ParseLevelDescription parses the text
 * once, takes the worldspawn keys and the options, then hands the textures, boxes, panes and
 * entities lists to their readers in that fixed order. It stops at the first refusal, with a
 * message naming the item by list and index. Optional fields take their defaults here. Numbers are
 * only brought into int range; their allowed ranges are checked elsewhere.
 */
#include "writers/LevelDescription.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::json;

namespace {

// Contents names a box may give, mapped to the contents codes; any other name is refused.
const std::map<std::string, int> kContents = {{"empty", -1}, {"water", -3}, {"slime", -4}, {"lava", -5}};

// A JSON integer as an int, brought into the int range first: narrowing
// would take it modulo 2^32 and turn a size of 2^32 + 64 into 64. The
// checks of the values' own ranges then refuse what lies outside them.
int IntegerOf(const json& v) {
    if (v.is_number_unsigned()) return int(std::min<uint64_t>(v.get<uint64_t>(), INT_MAX));
    return int(std::clamp<int64_t>(v.get<int64_t>(), INT_MIN, INT_MAX));
}

// Whole numbers below 1e9 in magnitude print without a fraction, so 64.0 becomes "64". Anything
// else uses the stream's default six significant digits, so 0.25 stays "0.25" and 1.5e9 becomes
// "1.5e+09".
std::string NumberText(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e9) return std::to_string(static_cast<long long>(v));
    std::ostringstream s;
    s << v;
    return s.str();
}

// A JSON value as entity key text: strings as written, numbers plainly,
// arrays of numbers joined by spaces.
bool KeyText(const json& v, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    if (v.is_number()) {
        out = NumberText(v.get<double>());
        return true;
    }
    // An empty array gives an empty string and succeeds; a non-number element fails, leaving out
    // holding the part joined so far.
    if (v.is_array()) {
        out.clear();
        for (const json& e : v) {
            if (!e.is_number()) return false;
            if (!out.empty()) out += ' ';
            out += NumberText(e.get<double>());
        }
        return true;
    }
    return false;
}

bool ReadVec(const json& object, const char* key, LevelVec& out, const std::string& where, std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_array() || it->size() != 3) {
        error = where + ": \"" + key + "\" must be three numbers";
        return false;
    }
    // On failure, the elements before the bad one have already been written to out.
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) {
            error = where + ": \"" + key + "\" must be three numbers";
            return false;
        }
        out[i] = (*it)[i].get<double>();
    }
    return true;
}

std::string ReadString(const json& object, const char* key, const std::string& fallback) {
    auto it = object.find(key);
    // A missing member and one of another type both give the fallback, so a wrong-typed field is
    // never refused here.
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool ReadKeys(const json& object, LevelKeys& keys, const std::string& where, std::string& error,
              const char* skip = nullptr) {
    // Every member but skip becomes a key. nlohmann::json keeps object members sorted by name, so
    // keys come out in that order rather than as written, and no name repeats.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (skip && it.key() == skip) continue;
        std::string value;
        if (!KeyText(it.value(), value)) {
            error = where + ": key \"" + it.key() + "\" is not a string, a number or numbers";
            return false;
        }
        keys.push_back({it.key(), value});
    }
    return true;
}

bool ReadBoxes(const json& list, LevelDescription& out, std::string& error) {
    for (size_t i = 0; i < list.size(); ++i) {
        const json& b = list[i];
        std::string where = "box " + std::to_string(i);
        if (!b.is_object()) {
            error = where + ": not an object";
            return false;
        }
        LevelBox box;
        if (!ReadVec(b, "min", box.mins, where, error) || !ReadVec(b, "max", box.maxs, where, error)) return false;
        std::string contents = ReadString(b, "contents", "empty");
        auto c = kContents.find(contents);
        if (c == kContents.end()) {
            error = where + ": unknown contents \"" + contents + "\"";
            return false;
        }
        box.contents = c->second;
        // Without a texture, an empty box uses "bricks" and a liquid box the texture named after
        // its contents, such as "water". Floor and ceiling default to that texture, while walls
        // default to "tiles" on their own.
        const char* defaultTexture = box.contents == -1 ? "bricks" : contents.c_str();
        box.texture = ReadString(b, "texture", defaultTexture);
        box.floor = ReadString(b, "floor", box.texture);
        box.ceiling = ReadString(b, "ceiling", box.texture);
        box.walls = ReadString(b, "walls", "tiles");
        out.boxes.push_back(box);
    }
    return true;
}

bool ReadPanes(const json& list, LevelDescription& out, std::string& error) {
    for (size_t i = 0; i < list.size(); ++i) {
        const json& p = list[i];
        std::string where = "pane " + std::to_string(i);
        LevelPane pane;
        if (!p.is_object() || !ReadVec(p, "min", pane.mins, where, error) ||
            !ReadVec(p, "max", pane.maxs, where, error)) {
            // error is empty here when p was not an object, since ParseLevelDescription clears it
            // and ReadVec was never called; otherwise ReadVec's message is kept.
            if (error.empty()) error = where + ": not an object";
            return false;
        }
        int flat = -1;
        // The last axis whose min equals its max wins: min [0 0 5] and max [64 0 5] are flat in y
        // and z, giving axis 2.
        for (int a = 0; a < 3; ++a)
            if (pane.mins[a] == pane.maxs[a]) flat = a;
        if (flat < 0) {
            error = where + ": a pane must be flat along one axis";
            return false;
        }
        pane.axis = flat;
        pane.texture = ReadString(p, "texture", "glass");
        out.panes.push_back(pane);
    }
    return true;
}

bool ReadEntities(const json& list, LevelDescription& out, std::string& error) {
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        std::string where = "entity " + std::to_string(i);
        if (!e.is_object()) {
            error = where + ": not an object";
            return false;
        }
        LevelEntity entity;
        auto box = e.find("box");
        // When present, the box must be an object with min and max, and it makes the entity a
        // brush entity; every other member goes through ReadKeys.
        if (box != e.end()) {
            if (!box->is_object() || !ReadVec(*box, "min", entity.mins, where, error) ||
                !ReadVec(*box, "max", entity.maxs, where, error)) {
                if (error.empty()) error = where + ": \"box\" must have \"min\" and \"max\"";
                return false;
            }
            entity.brush = true;
        }
        if (!ReadKeys(e, entity.keys, where, error, "box")) return false;
        out.entities.push_back(entity);
    }
    return true;
}

bool ReadTextures(const json& list, LevelDescription& out, std::string& error) {
    for (size_t i = 0; i < list.size(); ++i) {
        const json& t = list[i];
        std::string where = "texture " + std::to_string(i);
        // Only the name is required; kind defaults to the name, so a texture named "wood" uses the
        // wood generator.
        if (!t.is_object() || !t.contains("name") || !t["name"].is_string()) {
            error = where + ": needs a \"name\"";
            return false;
        }
        LevelTexture texture;
        texture.name = t["name"].get<std::string>();
        texture.kind = ReadString(t, "kind", texture.name);
        auto size = t.find("size");
        // size must be two JSON integers, so 64.0 is refused. Without it, a sky gets 256 x 256 and
        // other kinds keep 64 x 64. Whether a size is allowed is decided when the textures are
        // built.
        if (size != t.end()) {
            if (!size->is_array() || size->size() != 2 || !(*size)[0].is_number_integer() ||
                !(*size)[1].is_number_integer()) {
                error = where + ": \"size\" must be two integers";
                return false;
            }
            texture.width = IntegerOf((*size)[0]);
            texture.height = IntegerOf((*size)[1]);
        } else if (texture.kind == "sky") {
            texture.width = texture.height = 256;
        }
        out.textures.push_back(texture);
    }
    return true;
}

} // namespace

// Linear search for the first key of this name, or null. The pointer points into keys and holds
// only while keys is unchanged.
const std::string* LevelEntity::Find(const std::string& key) const {
    for (const auto& kv : keys)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

// One texture per generator kind under its own name, all 64 x 64 except the 32 x 32 grate and the
// 256 x 256 sky.
std::vector<LevelTexture> DefaultLevelTextures() {
    return {
            {"bricks", "bricks", 64, 64}, {"tiles", "tiles", 64, 64}, {"wood", "wood", 64, 64},
            {"metal", "metal", 64, 64},   {"grate", "grate", 32, 32}, {"glass", "glass", 64, 64},
            {"water", "water", 64, 64},   {"slime", "slime", 64, 64}, {"lava", "lava", 64, 64},
            {"sky", "sky", 256, 256},
    };
}

bool ParseLevelDescription(const std::string& text, LevelDescription& out, std::string& error) {
    // out and error are reset first, so a refused description leaves only what was read before the
    // failure.
    out = LevelDescription();
    error.clear();
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "the description is not a JSON object";
        return false;
    }
    if (root.contains("worldspawn")) {
        if (!root["worldspawn"].is_object()) {
            error = "\"worldspawn\" must be an object";
            return false;
        }
        if (!ReadKeys(root["worldspawn"], out.worldspawn, "worldspawn", error)) return false;
    }
    // Options are read leniently: a missing or wrong-typed value, or an options value that is not
    // an object, keeps the default. hull and ambient are only clamped into int range.
    if (root.contains("options")) {
        const json& o = root["options"];
        if (o.contains("hull") && o["hull"].is_number_integer()) out.hullSize = IntegerOf(o["hull"]);
        if (o.contains("ambient") && o["ambient"].is_number_integer()) out.ambient = IntegerOf(o["ambient"]);
        if (o.contains("scrambled") && o["scrambled"].is_boolean()) out.scrambled = o["scrambled"].get<bool>();
    }
    const struct {
        const char* name;
        bool (*read)(const json&, LevelDescription&, std::string&);
    } lists[] = {{"textures", ReadTextures}, {"boxes", ReadBoxes}, {"panes", ReadPanes}, {"entities", ReadEntities}};
    // Each list is optional; each reader appends to out, and the first failure ends parsing.
    for (const auto& l : lists) {
        if (!root.contains(l.name)) continue;
        if (!root[l.name].is_array()) {
            error = std::string("\"") + l.name + "\" must be a list";
            return false;
        }
        if (!l.read(root[l.name], out, error)) return false;
    }
    // Only a missing list gets the defaults; an explicit empty "textures" list leaves no textures.
    if (!root.contains("textures")) out.textures = DefaultLevelTextures();
    return true;
}
