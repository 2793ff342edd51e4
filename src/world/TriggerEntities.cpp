/*
 * Reads each trigger kind's keys from its definition and writes its fields after the base
 * entity's. A counter's record is the trigger's mode, wait and delay followed by its count. Each
 * IsKindOf answers 1 for its own type and passes any other type to its parent, so a counter also
 * counts as a trigger.
 */
#include "world/TriggerEntities.h"

#include "world/EntityDef.h"

int TriggerEntity::Spawn(const EntityDef* def) {
    Entity::Spawn(def);
    def->GetFloat("wait", &wait);
    def->GetFloat("delay", &delay);
    return 1;
}
int TriggerEntity::IsKindOf(int type) const { return type == ENTITY_TRIGGER ? 1 : Entity::IsKindOf(type); }
int TriggerEntity::GetType() const { return ENTITY_TRIGGER; }
void TriggerEntity::Write(EntityWriter& writer) {
    Entity::Write(writer);
    writer.WriteInt(mode);
    writer.WriteFloat(wait);
    writer.WriteFloat(delay);
}

// A counter keeps the trigger's fields but none of its keys but "count".
int CounterEntity::Spawn(const EntityDef* def) {
    Entity::Spawn(def);
    def->GetInt("count", &count);
    return 1;
}
int CounterEntity::IsKindOf(int type) const { return type == ENTITY_COUNTER ? 1 : TriggerEntity::IsKindOf(type); }
int CounterEntity::GetType() const { return ENTITY_COUNTER; }
void CounterEntity::Write(EntityWriter& writer) {
    // Writing through the trigger first keeps its mode, wait and delay ahead of the count in the
    // record.
    TriggerEntity::Write(writer);
    writer.WriteInt(count);
}

int RelayEntity::Spawn(const EntityDef* def) {
    Entity::Spawn(def);
    def->GetFloat("delay", &delay);
    return 1;
}
int RelayEntity::IsKindOf(int type) const { return type == ENTITY_RELAY ? 1 : Entity::IsKindOf(type); }
int RelayEntity::GetType() const { return ENTITY_RELAY; }
void RelayEntity::Write(EntityWriter& writer) {
    Entity::Write(writer);
    writer.WriteFloat(delay);
}
