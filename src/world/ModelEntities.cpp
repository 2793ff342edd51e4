/*
 * Gives model entities a model name, a model looked up through gWorldLoadHooks, and per-update
 * animation. LoadResources resolves GetModelName into model, which GetFrameInfo needs;
 * ReleaseResources drops it again. KindModelEntity subclasses pick their name from one of four
 * tables by kind, and FlameEntity names its model directly. GetEntityModelNames lists every name
 * those tables and FlameEntity can give.
 */
#include "world/ModelEntities.h"

#include <cmath>

#include "world/WorldLoadHooks.h"

namespace {

// Kinds 0 and 1 both load the armor model.
const char* const kItemModels[] = {"armor", "armor", "backpack", "grenade", "spike", "w_g_key", "w_s_key"};
const char* const kMonsterModels[] = {"boss",     "demon",  "dog",      "knight",   "shambler",
                                      "soldier",  "wizard", "zombie",   "berserk",  "flyer",
                                      "gladiatr", "gunner", "infantry", "parasite", "tank"};
const char* const kWeaponModels[] = {"axe", "light", "nail", "nail2", "rock", "rock2", "shot", "sshot"};
const char* const kPowerupModels[] = {"invisibl", "invulner", "quaddama", "suit"};

// Holds each name from the four kind tables once, plus flame: 34 names. The fallback name none is
// not among them.
const char* const kAllModelNames[] = {
        "armor",    "backpack", "grenade",  "spike",    "w_g_key",  "w_s_key", "boss",  "demon",    "dog",
        "knight",   "shambler", "soldier",  "wizard",   "zombie",   "berserk", "flyer", "gladiatr", "gunner",
        "infantry", "parasite", "tank",     "axe",      "light",    "nail",    "nail2", "rock",     "rock2",
        "shot",     "sshot",    "invisibl", "invulner", "quaddama", "suit",    "flame",
};

template <int N>
constexpr int Count(const char* const (&)[N]) {
    return N;
}

// Shared by every model entity: each GetFrameInfo call overwrites it and returns its address, so a
// result holds only until the next call.
ModelFrameInfo gFrameInfo;
} // namespace

int GetEntityModelNames(const char* const** names) {
    *names = kAllModelNames;
    return Count(kAllModelNames);
}

int ModelEntity::IsKindOf(int type) const { return type == ENTITY_MODEL ? 1 : Entity::IsKindOf(type); }
int ModelEntity::GetType() const { return ENTITY_MODEL; }

void ModelEntity::Update(float) {
    // Turns by 1000 units and wraps at 65536 through the cast; the frame advances 0.5 per update
    // whatever seconds says.
    angles[2] = static_cast<uint16_t>(angles[2] + 1000);
    frame += 0.5f;
}

void ModelEntity::LoadResources() { model = gWorldLoadHooks.findModel(GetModelName()); }
void ModelEntity::ReleaseResources() { model = nullptr; }
AliasModel* ModelEntity::GetModel() { return model; }
const char* ModelEntity::GetModelName() const { return "none"; }

ModelFrameInfo* ModelEntity::GetFrameInfo() {
    if (!model) return nullptr;
    int64_t count = gWorldLoadHooks.modelFrameCount(model);
    if (count <= 0) return nullptr;
    double rounded = std::nearbyint(double(frame)); // halves to even
    int64_t i = static_cast<int64_t>(rounded);
    // Both indexes wrap into 0 to count-1, negatives included. Example with 4 frames: frame 2.5
    // rounds to 2 with fraction 0.5, giving frame 2 and next 3. Frame 3.5 rounds to 4 with
    // fraction -0.5, giving frame 0 and next 1. An i of -1 gives frame 3.
    gFrameInfo.fraction = static_cast<float>(frame - rounded);
    gFrameInfo.frame = static_cast<int32_t>(((i % count) + count) % count);
    gFrameInfo.nextFrame = static_cast<int32_t>((((i + 1) % count) + count) % count);
    gFrameInfo.one = 1.0f;
    // Keeps only the bits of the turn angle above the low eight.
    gFrameInfo.lightRow = angles[2] >> 8;
    return &gFrameInfo;
}

KindModelEntity::KindModelEntity(int type, int kind, const char* const* names, int nameCount)
    : kind(kind), type_(type), names_(names), nameCount_(nameCount) {}
int KindModelEntity::IsKindOf(int type) const { return type == type_ ? 1 : ModelEntity::IsKindOf(type); }
int KindModelEntity::GetType() const { return type_; }
const char* KindModelEntity::GetModelName() const {
    // A kind outside the table falls back to none: an ItemEntity of kind 7 has only 7 names and
    // gets none.
    return kind >= 0 && kind < nameCount_ ? names_[kind] : ModelEntity::GetModelName();
}

ItemEntity::ItemEntity(int kind) : KindModelEntity(ENTITY_ITEM, kind, kItemModels, Count(kItemModels)) {}
MonsterEntity::MonsterEntity(int kind) : KindModelEntity(ENTITY_MONSTER, kind, kMonsterModels, Count(kMonsterModels)) {}
WeaponEntity::WeaponEntity(int kind) : KindModelEntity(ENTITY_WEAPON, kind, kWeaponModels, Count(kWeaponModels)) {}
PowerupEntity::PowerupEntity(int kind) : KindModelEntity(ENTITY_POWERUP, kind, kPowerupModels, Count(kPowerupModels)) {}

int FlameEntity::IsKindOf(int type) const { return type == ENTITY_FLAME ? 1 : ModelEntity::IsKindOf(type); }
int FlameEntity::GetType() const { return ENTITY_FLAME; }
const char* FlameEntity::GetModelName() const { return "flame"; }
