/*
 * Turns parsed entity definitions into live entity objects and drives them each frame.
 * SpawnEntities walks gEntityDefs, creates each object by class name, lets it read its keys, and
 * interns its "target" and "targetname" strings into shared integer ids so that links compare by
 * number. UpdateEntities then runs a fixed order: every entity is touched by the eye point,
 * PropagateTriggers spreads activation along target links until nothing changes, each entity
 * advances by the elapsed seconds, and every activation flag is cleared. The target-name registry
 * and the previous update time are file-level state shared by these calls, and FillEntityLoadHooks
 * hands the spawn, clear and resource calls to the level loader.
 */
#include "world/Entity.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "core/StrDup.h"
#include "os/Clock.h"
#include "world/BspWorld.h"
#include "world/EntityDef.h"
#include "world/WorldArrays.h"
#include "world/WorldLoadHooks.h"

// A class name's position in this table is the classIndex an entity stores and Write saves, so
// reordering or inserting entries changes those numbers. Lookups go through FindName, which is
// linear and ignores case.
const char* const kEntityClassNames[kEntityClassNameCount] = {
        "air_bubbles",
        "ambient_comp_hum",
        "ambient_drip",
        "ambient_drone",
        "ambient_swamp1",
        "ambient_swamp2",
        "ambient",
        "sound",
        "ammo_bullets",
        "ammo_cells",
        "ammo_grenades",
        "ammo_rockets",
        "ammo_shells",
        "ammo_slugs",
        "camera",
        "event_lightning",
        "func_areaportal",
        "func_button",
        "func_clock",
        "func_conveyor",
        "func_dm_only",
        "func_door",
        "func_door_rotating",
        "func_door_secret",
        "func_explosive",
        "func_group",
        "func_killbox",
        "func_object",
        "func_plat",
        "func_rotating",
        "func_timer",
        "func_train",
        "func_train2",
        "func_wall",
        "func_water",
        "info_intermission",
        "info_notnull",
        "info_null",
        "info_player_coop",
        "info_player_deathmatch",
        "info_player_intermission",
        "info_player_start",
        "info_player_start2",
        "info_teleport_destination",
        "item_adrenaline",
        "item_ancient_head",
        "item_armor1",
        "item_armor2",
        "item_armorInv",
        "item_armor_body",
        "item_armor_combat",
        "item_armor_jacket",
        "item_artifact_envirosuit",
        "item_artifact_invisibility",
        "item_artifact_invulnerability",
        "item_artifact_super_damage",
        "item_bandolier",
        "item_breather",
        "item_cells",
        "item_enviro",
        "item_health",
        "item_health_large",
        "item_health_mega",
        "item_health_small",
        "item_invulnerability",
        "item_key1",
        "item_key2",
        "item_pack",
        "item_power_screen",
        "item_power_shield",
        "item_quad",
        "item_rockets",
        "item_shells",
        "item_sigil",
        "item_silencer",
        "item_spikes",
        "key_airstrike_target",
        "key_blue_key",
        "key_commander_head",
        "key_data_cd",
        "key_data_spinner",
        "key_pass",
        "key_power_cube",
        "key_piramid",
        "key_red_key",
        "light",
        "light_flame_large_yellow",
        "light_flame_small_white",
        "light_flame_small_yellow",
        "light_fluoro",
        "light_fluorospark",
        "light_mine1",
        "light_mine2",
        "light_torch_small_walltorch",
        "message",
        "misc_banner",
        "misc_bigviper",
        "misc_blackhole",
        "misc_deadsoldier",
        "misc_easterchick",
        "misc_easterchick2",
        "misc_eastertank",
        "misc_explobox",
        "misc_fireball",
        "misc_gib_arm",
        "misc_gib_head",
        "misc_gib_leg",
        "misc_insane",
        "misc_satellite_dish",
        "misc_strogg_ship",
        "misc_teleporter",
        "misc_teleporter_dest",
        "misc_viper",
        "misc_viper_bomb",
        "monster_army",
        "monster_berserk",
        "monster_boss",
        "monster_boss2",
        "monster_boss3_stand",
        "monster_brain",
        "monster_chick",
        "monster_commander_body",
        "monster_demon1",
        "monster_dog",
        "monster_flipper",
        "monster_floater",
        "monster_flyer",
        "monster_gladiator",
        "monster_gunner",
        "monster_hoover",
        "monster_infantry",
        "monster_jorg",
        "monster_knight",
        "monster_makron",
        "monster_medic",
        "monster_mutant",
        "monster_ogre",
        "monster_parasite",
        "monster_shambler",
        "monster_soldier",
        "monster_soldier_light",
        "monster_soldier_ss",
        "monster_supertank",
        "monster_tank",
        "monster_tank_commander",
        "monster_wizard",
        "monster_zombie",
        "path_corner",
        "point_combat",
        "target_actor",
        "target_blaster",
        "target_changelevel",
        "target_character",
        "target_crosslevel_target",
        "target_crosslevel_trigger",
        "target_earthquake",
        "target_explosion",
        "target_goal",
        "target_help",
        "target_laser",
        "target_lighttramp",
        "target_secret",
        "target_spawner",
        "target_speaker",
        "target_splash",
        "target_string",
        "target_temp_entity",
        "trap_shooter",
        "trap_spikeshooter",
        "trigger_always",
        "trigger_base",
        "trigger_breach",
        "trigger_changelevel",
        "trigger_counter",
        "trigger_elevator",
        "trigger_gravity",
        "trigger_hurt",
        "trigger_key",
        "trigger_monsterjump",
        "trigger_multiple",
        "trigger_once",
        "trigger_onlyregistered",
        "trigger_push",
        "trigger_relay",
        "trigger_secret",
        "trigger_setskill",
        "trigger_teleport",
        "turret_driver",
        "viewthing",
        "weapon_bfg",
        "weapon_chaingun",
        "weapon_grenadelauncher",
        "weapon_lightning",
        "weapon_machinegun",
        "weapon_nailgun",
        "weapon_railgun",
        "weapon_rocketlauncher",
        "weapon_shotgun",
        "weapon_supernailgun",
        "weapon_supershotgun",
        "worldspawn",
        "media",
};

// Matched without regard to case by ReadSoundIndex, which stores position + 1 so that 0 can mean
// no "sounds" key or an unknown name. For example, the third entry gives soundIndex 3.
const char* const kEntitySoundNames[kEntitySoundNameCount] = {
        "WATER_1",       "WATER_2",       "WATER_3",       "LAVA_1",          "SLIME_1",       "WIND_1",
        "WATER_IN_1",    "WATER_IN_2",    "WATER_OUT_1",   "WATER_OUT_2",     "WATER_OUT_3",   "UNDER_WATER_1",
        "UNDER_WATER_2", "UNDER_WATER_3", "UNDER_WATER_4", "MOVING_WATER",    "CONSOLE_START", "CONSOLE_UP",
        "JUMP",          "INFO",          "MASZYNY_1",     "MASZYNY_2",       "MASZYNY_3",     "MASZYNY_4",
        "MASZYNY_5",     "MASZYNY_6",     "CENTRUM_1",     "KLIKNIECIE_MENU", "PRAD",          "TEST_GLOSNOSCI",
};

namespace {

// The registered target names; a name's id is its index.
std::vector<std::string> gTargetNames;

// Milliseconds of the previous UpdateEntities call; -1 before the first.
int64_t gPreviousUpdateMillis = -1;

// Linear scan that returns the first position whose text equals name ignoring case. A null name or
// no match gives -1, which callers treat as "none".
int FindName(const char* const* names, int count, const char* name) {
    if (!name) return -1;
    for (int i = 0; i < count; ++i)
        if (strcasecmp(names[i], name) == 0) return i;
    return -1;
}

// "*N" names brush model N of the level; anything else, or a number
// outside the level's models, means none.
int32_t ReadBrushModel(const char* value) {
    // The first character is skipped without being checked, and only the digits after it are
    // parsed. For example, "*3" gives 3 when the level has at least four models, and "*" alone
    // fails because strtol reads no digits.
    if (!value || value[0] == '\0') return -1;
    const char* digits = value + 1;
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(digits, &end, 10);
    // Trailing text after the digits is accepted, so "*12x" still gives 12. Only a missing number
    // or an out-of-range long is rejected here.
    if (end == digits || errno == ERANGE) return -1;
    if (n < 0 || n >= gWorldModelCount) return -1;
    return static_cast<int32_t>(n);
}

} // namespace

// Rounds half up by adding 0.5 before flooring. For example, 1.5 s gives 1500, 0.0004 s gives
// floor(0.9) = 0, and -0.0006 s gives floor(-0.1) = -1.
int32_t SecondsToMillis(double seconds) {
    double ms = std::floor(seconds * 1000.0 + 0.5);
    // NaN is checked before the clamps, because both of its comparisons would be false and the
    // cast would be undefined. Infinities fall into the clamps instead.
    if (std::isnan(ms)) return 0;
    if (ms >= double(INT32_MAX)) return INT32_MAX;
    if (ms <= double(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(ms);
}

int FindEntityClassIndex(const char* name) { return FindName(kEntityClassNames, kEntityClassNameCount, name); }

Entity::~Entity() = default;

// Fills only the base fields. "target", "targetname" and "targetdelay" are read afterwards by
// SpawnEntities, so they still hold their defaults while Spawn runs. brushModel and message keep
// their previous values when their keys are absent.
int Entity::Spawn(const EntityDef* def) {
    def->GetVector("origin", origin);
    def->GetAngles(angles);
    if (const char* model = def->GetValue("model")) brushModel = ReadBrushModel(model);
    if (const char* text = def->GetValue("message")) message = OwnedStrDup(text);
    ReadClassIndex(def);
    ReadSoundIndex(def);
    return 1;
}

int Entity::IsKindOf(int type) const { return type == ENTITY_BASE ? 1 : 0; }
int Entity::GetType() const { return ENTITY_BASE; }
int Entity::GetClassIndex() const { return classIndex; }
void Entity::Activate() {}
void Entity::Update(float) {}

// Brush entities test whether the eye lies inside their brush model, and point entities
// (brushModel -1) use TouchPoint, which does nothing in the base class.
void Entity::Touch(const float eye[3]) {
    if (brushModel < 0)
        TouchPoint(eye);
    else
        TouchBrush(eye);
}

void Entity::TouchBrush(const float eye[3]) {
    if (brushModel < 0 || brushModel >= gWorldModelCount) return;
    // The eye is moved into the entity's frame by subtracting origin, so a brush model that has
    // been moved is tested where it now stands.
    float local[3] = {eye[0] - origin[0], eye[1] - origin[1], eye[2] - origin[2]};
    // Being inside solid content marks the entity activated with a null activator.
    // PropagateTriggers then spreads this activation along target links within the same update.
    if (BspWorld::HullPointContents(local, brushModel, 1, -1) == CONTENTS_SOLID) SetActivated(nullptr);
}

void Entity::TouchPoint(const float[3]) {}

// Clears activated and activator before writing, so writing changes the entity. The write order
// below is the record layout, and a reader must follow the same sequence. Null message, target or
// targetName strings are passed to WriteString as null.
void Entity::Write(EntityWriter& writer) {
    activated = 0;
    activator = nullptr;
    writer.WriteVector(origin);
    writer.WriteAngles(angles);
    writer.WriteInt(brushModel);
    writer.WriteInt(flag);
    writer.WriteString(message.get());
    writer.WriteInt(classIndex);
    writer.WriteInt(soundIndex);
    writer.WriteInt(targetId);
    writer.WriteInt(targetNameId);
    writer.WriteInt(targetDelay);
    writer.WriteString(target.get());
    writer.WriteString(targetName.get());
}

void Entity::LoadResources() {}
void Entity::ReleaseResources() {}
AliasModel* Entity::GetModel() { return nullptr; }
ModelFrameInfo* Entity::GetFrameInfo() { return nullptr; }

// Every call zeroes and returns the same static buffer, so all entities share it and each call
// wipes what an earlier caller stored in it.
void* Entity::GetEmptyRecord() {
    static uint8_t record[8];
    std::memset(record, 0, sizeof record);
    return record;
}

void Entity::ReadClassIndex(const EntityDef* def) { classIndex = FindEntityClassIndex(def->GetValue("classname")); }

// Unknown names give FindName's -1 + 1 = 0, the same value as a missing key.
void Entity::ReadSoundIndex(const EntityDef* def) {
    soundIndex = 0;
    if (const char* sound = def->GetValue("sounds"))
        soundIndex = FindName(kEntitySoundNames, kEntitySoundNameCount, sound) + 1;
}

// Interns names ignoring case. The first spelling seen is the one stored, and later matches return
// its id. For example, "Door1" gets 0 and a later "door1" also gets 0. Ids stay valid only until
// ClearTargetNames, and the lookup is linear in the number of names.
int GetTargetNameId(const char* name) {
    if (!name) return -1;
    for (size_t id = 0; id < gTargetNames.size(); ++id)
        if (strcasecmp(gTargetNames[id].c_str(), name) == 0) return static_cast<int>(id);
    gTargetNames.emplace_back(name);
    return static_cast<int>(gTargetNames.size() - 1);
}

void ClearTargetNames() { gTargetNames.clear(); }

void SpawnEntities() {
    // The registry is emptied first so ids restart at 0 for the new level and never match names
    // from the previous one.
    ClearTargetNames();
    // gEntityDefs is built by prepending, so entities are created and appended in the reverse of
    // their order in the entity text.
    for (EntityDef* def = gEntityDefs; def; def = def->next) {
        // Definitions without any pairs are skipped and produce no object.
        if (!def->pairs) continue;
        Entity* entity = CreateEntityForClass(def->GetValue("classname"));
        if (!entity) continue;
        entity->Spawn(def);
        gEntities.Append(entity);
        if (const char* target = def->GetValue("target")) {
            entity->target = OwnedStrDup(target);
            // "target" and "targetname" share one registry, so an entity's targetId equals
            // another's targetNameId exactly when the two names are equal ignoring case.
            entity->targetId = GetTargetNameId(target);
        }
        if (const char* name = def->GetValue("targetname")) {
            entity->targetName = OwnedStrDup(name);
            entity->targetNameId = GetTargetNameId(name);
        }
        if (const char* delay = def->GetValue("targetdelay")) {
            double seconds = 0;
            // Text that does not start with a number leaves targetDelay at 0. For example, "2.25"
            // gives 2250 ms and "abc" gives 0.
            if (std::sscanf(delay, " %lf", &seconds) == 1) entity->targetDelay = SecondsToMillis(seconds);
        }
    }
}

// Repeats full passes until a pass activates nothing new. The loop always ends because activations
// only grow and are bounded by count. Within a pass, an entity activated early can already pass
// activation on when the outer index reaches it. For example, if A (touched) targets "x", B is
// named "x" and targets "y", and C is named "y", then when B comes after A, a single pass
// activates both B and C, and the next pass adds nothing.
void PropagateTriggers() {
    uint32_t count = gEntities.Count();
    auto activatedCount = [&] {
        uint32_t n = 0;
        for (uint32_t i = 0; i < count; ++i)
            if (gEntities[i]->activated) ++n;
        return n;
    };
    uint32_t before = activatedCount();
    for (;;) {
        for (uint32_t i = 0; i < count; ++i) {
            Entity* e = gEntities[i];
            // Entities with a nonzero targetDelay never pass activation on here. An entity without
            // a target (-1) is skipped, so an unnamed entity (targetNameId -1) can never be
            // matched.
            if (!e->activated || e->targetId == -1 || e->targetDelay != 0) continue;
            for (uint32_t j = 0; j < count; ++j) {
                Entity* f = gEntities[j];
                // A newly activated entity records itself as its activator, not the entity that
                // triggered it.
                if (!f->activated && f->targetNameId == e->targetId) f->SetActivated(f);
            }
        }
        uint32_t after = activatedCount();
        if (after == before) break;
        before = after;
    }
    // Activate runs only after the whole chain has settled, so every entity sees the final
    // activation set. It runs once per activated entity, including entities activated directly by
    // Touch.
    for (uint32_t i = 0; i < count; ++i)
        if (gEntities[i]->activated) gEntities[i]->Activate();
}

void UpdateEntities(const Vector3& eye) {
    int64_t now = static_cast<int64_t>(os::Clock::MillisSinceStart());
    // The first call after start or ResetEntityClock only records the time. Nothing is touched or
    // updated until a second call can measure elapsed time.
    if (gPreviousUpdateMillis < 0) {
        gPreviousUpdateMillis = now;
        return;
    }
    int64_t elapsed = now - gPreviousUpdateMillis;
    gPreviousUpdateMillis = now;
    // The stored time is advanced before this check, so a call with zero or negative elapsed time
    // is skipped rather than added to the next one.
    if (elapsed <= 0) return;
    // For example, 16 ms elapsed gives dt = 0.016 s.
    float dt = static_cast<float>(elapsed * 0.001);
    float point[3] = {eye.x, eye.y, eye.z};
    // The count is read once, so any entity appended during this update is not visited until the
    // next call.
    uint32_t count = gEntities.Count();
    for (uint32_t i = 0; i < count; ++i) gEntities[i]->Touch(point);
    PropagateTriggers();
    for (uint32_t i = 0; i < count; ++i) gEntities[i]->Update(dt);
    // Clearing every flag at the end means that activation lasts for one update only and must be
    // renewed by Touch each frame.
    for (uint32_t i = 0; i < count; ++i) gEntities[i]->activated = 0;
}

void ResetEntityClock() { gPreviousUpdateMillis = -1; }

double EntityClockSeconds() { return static_cast<double>(os::Clock::MillisSinceStart()) * 0.001; }

void LoadEntityResources() {
    for (uint32_t i = 0; i < gEntities.Count(); ++i) gEntities[i]->LoadResources();
}

void ReleaseEntityResources() {
    for (uint32_t i = 0; i < gEntities.Count(); ++i) gEntities[i]->ReleaseResources();
}

void ClearEntityObjects() {
    // Target names are cleared along with the objects, so stored ids cannot refer to a registry
    // that outlives the entities.
    gEntities.Clear();
    ClearTargetNames();
}

// Must run before ParseEntities or ClearEntities, because both call these hooks through
// gWorldLoadHooks without checking them.
void FillEntityLoadHooks(WorldLoadHooks* hooks) {
    hooks->spawnEntities = SpawnEntities;
    hooks->clearEntityObjects = ClearEntityObjects;
    hooks->loadEntityResources = LoadEntityResources;
}
