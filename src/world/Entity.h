// The base of the level's live objects (doors, triggers, sounds, models...):
// spawned by class name from the entity definitions, linked by target
// names, touched by the eye and advanced by the clock once per frame.
#pragma once
#include <cstdint>
#include <memory>

#include "core/PtrArray.h"
#include "core/Vector3.h"

struct EntityDef;
class AliasModel;
struct WorldLoadHooks;

enum EntityType {
    ENTITY_BASE = 0,
    ENTITY_AMBIENT = 1,
    ENTITY_SOUND = 2,
    ENTITY_MEDIA = 3,
    ENTITY_LIGHT = 4,
    ENTITY_CHANGE_LEVEL = 5,
    ENTITY_TELEPORT_DESTINATION = 6,
    ENTITY_DOOR = 7,
    ENTITY_PLAT = 8,
    ENTITY_TRAIN = 9,
    ENTITY_PATH_CORNER = 10,
    ENTITY_TRIGGER = 11,
    ENTITY_COUNTER = 12,
    ENTITY_RELAY = 13,
    ENTITY_MODEL = 14,
    ENTITY_ITEM = 15,
    ENTITY_MONSTER = 16,
    ENTITY_WEAPON = 17,
    ENTITY_POWERUP = 22,
    ENTITY_FLAME = 26,
};

// What a model entity hands to the model interpolation.
struct ModelFrameInfo {
    float fraction;
    int32_t frame;
    int32_t nextFrame;
    float one;
    int32_t lightRow;
};

// The sink of Entity::Write.
class EntityWriter {
public:
    virtual ~EntityWriter() = default;
    virtual void WriteText(const char* text, int size) = 0;
    virtual void WriteString(const char* text) = 0;
    virtual void WriteVector(const float v[3]) = 0;
    virtual void WriteAngles(const uint16_t a[3]) = 0;
    virtual void WriteInt(int32_t value) = 0;
    virtual void WriteFloat(float value) = 0;
};

class Entity {
public:
    Entity() = default;
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Reads the base keys; 1.
    virtual int Spawn(const EntityDef* def);
    virtual int IsKindOf(int type) const;
    virtual int GetType() const;
    virtual int GetClassIndex() const;
    virtual void Activate();
    virtual void Update(float seconds);
    virtual void Touch(const float eye[3]);
    virtual void TouchBrush(const float eye[3]);
    virtual void TouchPoint(const float eye[3]);
    virtual void Write(EntityWriter& writer);
    virtual void LoadResources();
    virtual void ReleaseResources();
    virtual AliasModel* GetModel();
    virtual ModelFrameInfo* GetFrameInfo();
    virtual void* GetEmptyRecord();

    void SetActivated(Entity* by) {
        activated = 1;
        activator = by;
    }
    int IsActivated() const { return activated; }
    void ReadClassIndex(const EntityDef* def);
    void ReadSoundIndex(const EntityDef* def);

    int32_t activated = 0;
    Entity* activator = nullptr;
    float origin[3] = {0, 0, 0};
    uint16_t angles[3] = {0, 0, 0};
    int32_t brushModel = -1;
    int32_t flag = 0;
    std::unique_ptr<char[]> message; // null: no "message" key
    int32_t classIndex = -1;
    int32_t soundIndex = 0;
    int32_t targetId = -1;
    int32_t targetNameId = -1;
    int32_t targetDelay = 0;
    std::unique_ptr<char[]> target;     // null: no "target" key
    std::unique_ptr<char[]> targetName; // null: no "targetname" key
};

class EntityArray : public PtrArray<Entity> {
public:
    EntityArray() : PtrArray<Entity>(10, 5) {}
};
extern EntityArray gEntities;

constexpr int kEntityClassNameCount = 202;
extern const char* const kEntityClassNames[kEntityClassNameCount];
constexpr int kEntitySoundNameCount = 30;
extern const char* const kEntitySoundNames[kEntitySoundNameCount];

// Position of a class name in kEntityClassNames without regard to case, -1
// when absent (or null).
int FindEntityClassIndex(const char* name);

// Creates the object of a class name (a base entity for an unknown or null
// name).
Entity* CreateEntityForClass(const char* className);

void SpawnEntities();
void UpdateEntities(const Vector3& eye);
void PropagateTriggers();
void LoadEntityResources();
void ReleaseEntityResources();
// Deletes every entity object and clears the target-name registry.
void ClearEntityObjects();
// The entities' clock in seconds: milliseconds since the program started.
double EntityClockSeconds();
// Also restarts the clock of UpdateEntities (for tests).
void ResetEntityClock();

int GetTargetNameId(const char* name);
void ClearTargetNames();

// Fills the spawn, clear and resource calls of the level loader's hooks.
void FillEntityLoadHooks(WorldLoadHooks* hooks);

// "targetdelay" seconds as milliseconds, rounded, clamped to the int range
// (0 for a value that is not a number).
int32_t SecondsToMillis(double seconds);
