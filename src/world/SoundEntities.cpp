/*
 * Spawns sound and media entities from their definitions. AmbientEntity turns max_volume into a
 * volume factor, and SoundEntity reuses that spawn while counting as both a sound and an ambient
 * entity. MediaEntity records its media name, its class and whether the media pixmap lookup finds
 * it.
 */
#include "world/SoundEntities.h"

#include "world/EntityDef.h"
#include "world/WorldLoadHooks.h"

int AmbientEntity::Spawn(const EntityDef* def) {
    Entity::Spawn(def);
    int percent = 100;
    def->GetInt("max_volume", &percent);
    // A percent of 100 gives 1.0 and 50 gives 0.5.
    volume = static_cast<float>(percent * 0.01);
    return 1;
}
int AmbientEntity::IsKindOf(int type) const { return type == ENTITY_AMBIENT ? 1 : Entity::IsKindOf(type); }
int AmbientEntity::GetType() const { return ENTITY_AMBIENT; }

// Falls back to AmbientEntity, so IsKindOf(ENTITY_AMBIENT) is also 1 for a sound entity.
int SoundEntity::IsKindOf(int type) const { return type == ENTITY_SOUND ? 1 : AmbientEntity::IsKindOf(type); }
int SoundEntity::GetType() const { return ENTITY_SOUND; }

int MediaEntity::Spawn(const EntityDef* def) {
    Entity::Spawn(def);
    // A longer name is cut to what the field holds.
    def->GetString("media", mediaName, kNameSize);
    int value;
    // Classes at or above kClassLimit become -1 and negative values are kept; without a class key,
    // mediaClass is left as it was.
    if (def->GetInt("class", &value)) mediaClass = value >= kClassLimit ? -1 : value;
    // loaded is 1 when the lookup returns anything nonzero.
    loaded = gWorldLoadHooks.mediaPixmapLookup(mediaName) != 0 ? 1 : 0;
    return 1;
}
int MediaEntity::IsKindOf(int type) const { return type == ENTITY_MEDIA ? 1 : Entity::IsKindOf(type); }
int MediaEntity::GetType() const { return ENTITY_MEDIA; }

void MediaEntity::Write(EntityWriter& writer) {
    Entity::Write(writer);
    writer.WriteText(mediaName, kNameSize);
    writer.WriteInt(mediaClass);
    writer.WriteInt(loaded);
}
