// The level's entity definitions as parsed from its entity text: each a
// chain of key/value pairs (keys compared without case, values as
// written), kept in gEntityDefs until the next parse or ClearEntities.
#pragma once
#include <cstdint>
#include <memory>

// One pair; null strings stand for unset. The chain through next is owned
// by the definition that holds it.
struct EntityKeyValue {
    std::unique_ptr<char[]> key;
    std::unique_ptr<char[]> value;
    EntityKeyValue* next = nullptr;

    EntityKeyValue() = default;
    EntityKeyValue(const EntityKeyValue&) = delete;
    EntityKeyValue& operator=(const EntityKeyValue&) = delete;

    // Replaces both strings with copies.
    void Set(const char* newKey, const char* newValue);

    static EntityKeyValue* Find(EntityKeyValue* chain, const char* key);
    static const char* FindValue(EntityKeyValue* chain, const char* key);
};

struct EntityDef {
    EntityKeyValue* pairs = nullptr;
    EntityDef* next = nullptr;

    EntityDef() = default;
    ~EntityDef();
    // A definition owns its pairs: a copy would free them twice.
    EntityDef(const EntityDef&) = delete;
    EntityDef& operator=(const EntityDef&) = delete;

    // With replace set and the key present, replaces its value; otherwise
    // puts a new pair in front of the chain.
    void SetValue(const char* key, const char* value, int replace);
    const char* GetValue(const char* key) const;
    // 1 when the value reads as three floats; else zeros and 0.
    int GetVector(const char* key, float out[3]) const;
    // 1 when the value reads as an integer (clamped to the int range);
    // else 0 and the output untouched.
    int GetInt(const char* key, int* out) const;
    int GetFloat(const char* key, float* out) const;
    // Angles in 65536 units per turn from "realangle" or "angle".
    int GetAngles(uint16_t out[3]) const;
    // Copies at most size - 1 characters, always terminated; 0 when missing.
    int GetString(const char* key, char* buffer, int size) const;
};

extern EntityDef* gEntityDefs;

// A new empty definition in front of gEntityDefs.
EntityDef* NewEntityDef();
// Frees every definition, then the entity objects and their registry.
void ClearEntities();
// 1 when the whole text parsed and the entities were spawned, 0 on a
// syntax error (the definitions read so far stay).
int ParseEntities(const char* text);
// The first definition from start (or the head) whose "classname" equals
// className without case; null when none.
EntityDef* FindEntityDef(const char* className, EntityDef* start);
// 1 when an "info_player_start" exists and both its origin and its angles
// were read.
int GetPlayerStart(float origin[3], uint16_t angles[3]);

// A float angle in degrees as 65536 units per turn, rounded to the
// nearest unit and wrapped into 0..65535 (0 for a value that is not
// finite).
uint16_t DegreesToAngle(double degrees);
