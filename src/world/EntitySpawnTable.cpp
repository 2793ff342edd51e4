// Which class each entity class name creates, and with what arguments.
#include <strings.h>

#include "world/Entity.h"
#include "world/MarkerEntities.h"
#include "world/ModelEntities.h"
#include "world/MoverEntities.h"
#include "world/SoundEntities.h"
#include "world/TriggerEntities.h"

namespace {

// The kinds of object the spawn table can create; Create maps each value to one class.
enum SpawnClass {
    SPAWN_AMBIENT,
    SPAWN_SOUND,
    SPAWN_MEDIA,
    SPAWN_LIGHT,
    SPAWN_CHANGE_LEVEL,
    SPAWN_TELEPORT_DESTINATION,
    SPAWN_DOOR,
    SPAWN_PLAT,
    SPAWN_TRAIN,
    SPAWN_PATH_CORNER,
    SPAWN_TRIGGER,
    SPAWN_COUNTER,
    SPAWN_RELAY,
    SPAWN_ITEM,
    SPAWN_MONSTER,
    SPAWN_WEAPON,
    SPAWN_POWERUP,
    SPAWN_FLAME,
};

// Each row binds one class name to a class and up to two constructor arguments. a and b are 0
// where the class takes none.
struct SpawnRow {
    const char* name;
    SpawnClass spawnClass;
    int a; // door: secret; trigger: mode; model classes: kind
    int b; // door: button
};

// Searched linearly, ignoring case, with the first match winning. This list is separate from
// kEntityClassNames, which only sets classIndex: a name listed there but not here, such as
// "worldspawn", still spawns as a base Entity. Several names share a class and differ only in
// their arguments. For example, "func_door_secret" passes a = 1, "func_button" is a door with b =
// 1, and the three soldier names all use monster kind 5.
const SpawnRow kSpawnTable[] = {
        {"ambient", SPAWN_AMBIENT, 0, 0},
        {"sound", SPAWN_SOUND, 0, 0},
        {"media", SPAWN_MEDIA, 0, 0},
        {"light", SPAWN_LIGHT, 0, 0},
        {"trigger_changelevel", SPAWN_CHANGE_LEVEL, 0, 0},
        {"info_teleport_destination", SPAWN_TELEPORT_DESTINATION, 0, 0},
        {"func_door", SPAWN_DOOR, 0, 0},
        {"func_door_secret", SPAWN_DOOR, 1, 0},
        {"func_plat", SPAWN_PLAT, 0, 0},
        {"func_train", SPAWN_TRAIN, 0, 0},
        {"func_train2", SPAWN_TRAIN, 0, 0},
        {"path_corner", SPAWN_PATH_CORNER, 0, 0},
        {"func_button", SPAWN_DOOR, 0, 1},
        {"trigger_once", SPAWN_TRIGGER, 0, 0},
        {"trigger_onlyregistered", SPAWN_TRIGGER, 0, 0},
        {"trigger_monsterjump", SPAWN_TRIGGER, 0, 0},
        {"trigger_secret", SPAWN_TRIGGER, 0, 0},
        {"trigger_multiple", SPAWN_TRIGGER, 1, 0},
        {"trigger_counter", SPAWN_COUNTER, 0, 0},
        {"trigger_relay", SPAWN_RELAY, 0, 0},
        {"item_armor1", SPAWN_ITEM, 0, 0},
        {"item_pack", SPAWN_ITEM, 2, 0},
        {"ammo_grenades", SPAWN_ITEM, 3, 0},
        {"item_key1", SPAWN_ITEM, 5, 0},
        {"item_key2", SPAWN_ITEM, 6, 0},
        {"item_spikes", SPAWN_ITEM, 4, 0},
        {"monster_boss", SPAWN_MONSTER, 0, 0},
        {"monster_boss2", SPAWN_MONSTER, 0, 0},
        {"monster_boss3_stand", SPAWN_MONSTER, 0, 0},
        {"monster_demon1", SPAWN_MONSTER, 1, 0},
        {"monster_dog", SPAWN_MONSTER, 2, 0},
        {"monster_knight", SPAWN_MONSTER, 3, 0},
        {"monster_shambler", SPAWN_MONSTER, 4, 0},
        {"monster_soldier", SPAWN_MONSTER, 5, 0},
        {"monster_soldier_light", SPAWN_MONSTER, 5, 0},
        {"monster_soldier_ss", SPAWN_MONSTER, 5, 0},
        {"monster_wizard", SPAWN_MONSTER, 6, 0},
        {"monster_zombie", SPAWN_MONSTER, 7, 0},
        {"monster_berserk", SPAWN_MONSTER, 8, 0},
        {"monster_flyer", SPAWN_MONSTER, 9, 0},
        {"monster_gladiator", SPAWN_MONSTER, 10, 0},
        {"monster_gunner", SPAWN_MONSTER, 11, 0},
        {"monster_infantry", SPAWN_MONSTER, 12, 0},
        {"monster_parasite", SPAWN_MONSTER, 13, 0},
        {"monster_tank", SPAWN_MONSTER, 14, 0},
        {"weapon_lightning", SPAWN_WEAPON, 1, 0},
        {"weapon_nailgun", SPAWN_WEAPON, 2, 0},
        {"weapon_supernailgun", SPAWN_WEAPON, 3, 0},
        {"weapon_rocketlauncher", SPAWN_WEAPON, 4, 0},
        {"weapon_grenadelauncher", SPAWN_WEAPON, 5, 0},
        {"weapon_shotgun", SPAWN_WEAPON, 6, 0},
        {"item_artifact_invisibility", SPAWN_POWERUP, 0, 0},
        {"item_artifact_invulnerability", SPAWN_POWERUP, 1, 0},
        {"item_artifact_envirosuit", SPAWN_POWERUP, 3, 0},
        {"item_artifact_super_damage", SPAWN_POWERUP, 2, 0},
        {"light_flame_large_yellow", SPAWN_FLAME, 0, 0},
        {"light_flame_small_white", SPAWN_FLAME, 0, 0},
        {"light_flame_small_yellow", SPAWN_FLAME, 0, 0},
};

// Each enum value returns a new object of its class, built from the row's arguments where it takes
// any.
Entity* Create(const SpawnRow& row) {
    switch (row.spawnClass) {
        case SPAWN_AMBIENT:
            return new AmbientEntity;
        case SPAWN_SOUND:
            return new SoundEntity;
        case SPAWN_MEDIA:
            return new MediaEntity;
        case SPAWN_LIGHT:
            return new LightEntity;
        case SPAWN_CHANGE_LEVEL:
            return new ChangeLevelEntity;
        case SPAWN_TELEPORT_DESTINATION:
            return new TeleportDestinationEntity;
        case SPAWN_DOOR:
            return new DoorEntity(row.a, row.b);
        case SPAWN_PLAT:
            return new PlatEntity;
        case SPAWN_TRAIN:
            return new TrainEntity;
        case SPAWN_PATH_CORNER:
            return new PathCornerEntity;
        case SPAWN_TRIGGER:
            return new TriggerEntity(row.a);
        case SPAWN_COUNTER:
            return new CounterEntity;
        case SPAWN_RELAY:
            return new RelayEntity;
        case SPAWN_ITEM:
            return new ItemEntity(row.a);
        case SPAWN_MONSTER:
            return new MonsterEntity(row.a);
        case SPAWN_WEAPON:
            return new WeaponEntity(row.a);
        case SPAWN_POWERUP:
            return new PowerupEntity(row.a);
        case SPAWN_FLAME:
            return new FlameEntity;
    }
    // Reached only for a spawnClass value outside the enum.
    return new Entity;
}

} // namespace

// Never returns null. A null name or a name absent from kSpawnTable gives a plain base Entity,
// which then spawns with only the base keys and does nothing on Activate or Update.
Entity* CreateEntityForClass(const char* className) {
    if (className)
        for (const SpawnRow& row : kSpawnTable)
            if (strcasecmp(row.name, className) == 0) return Create(row);
    return new Entity;
}
