/*
 * Spawns the marker entities from their definitions and reports their type. Each Spawn runs the
 * base Entity::Spawn first and then reads its own keys. Each IsKindOf answers its own type and
 * otherwise defers to Entity, and each Write appends its own fields after the base fields.
 */
#include "world/MarkerEntities.h"

#include "world/EntityDef.h"

int LightEntity::Spawn(const EntityDef* def) {
    Entity::Spawn(def);
    def->GetInt("light", &light);
    def->GetInt("style", &style);
    // Returns 1 whatever the base Spawn returned; TeleportDestinationEntity and PathCornerEntity
    // pass the base result on instead.
    return 1;
}
int LightEntity::IsKindOf(int type) const { return type == ENTITY_LIGHT ? 1 : Entity::IsKindOf(type); }
int LightEntity::GetType() const { return ENTITY_LIGHT; }
void LightEntity::Write(EntityWriter& writer) {
    Entity::Write(writer);
    writer.WriteInt(light);
    writer.WriteInt(style);
}

int ChangeLevelEntity::Spawn(const EntityDef* def) {
    Entity::Spawn(def);
    // Reads at most kMapSize bytes into map; Write stores the same fixed width.
    def->GetString("map", map, kMapSize);
    return 1;
}
int ChangeLevelEntity::IsKindOf(int type) const { return type == ENTITY_CHANGE_LEVEL ? 1 : Entity::IsKindOf(type); }
int ChangeLevelEntity::GetType() const { return ENTITY_CHANGE_LEVEL; }
void ChangeLevelEntity::Write(EntityWriter& writer) {
    Entity::Write(writer);
    writer.WriteText(map, kMapSize);
}

int TeleportDestinationEntity::Spawn(const EntityDef* def) { return Entity::Spawn(def); }
int TeleportDestinationEntity::IsKindOf(int type) const {
    return type == ENTITY_TELEPORT_DESTINATION ? 1 : Entity::IsKindOf(type);
}
int TeleportDestinationEntity::GetType() const { return ENTITY_TELEPORT_DESTINATION; }
void TeleportDestinationEntity::Write(EntityWriter& writer) { Entity::Write(writer); }

// PathCornerEntity has no Write of its own, so the base Entity::Write serves it.
int PathCornerEntity::Spawn(const EntityDef* def) { return Entity::Spawn(def); }
int PathCornerEntity::IsKindOf(int type) const { return type == ENTITY_PATH_CORNER ? 1 : Entity::IsKindOf(type); }
int PathCornerEntity::GetType() const { return ENTITY_PATH_CORNER; }
