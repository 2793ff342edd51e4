// Entities that only mark a place or carry data nothing acts on: lights,
// level changes, teleport destinations and the path corners of trains.
#pragma once
#include "world/Entity.h"

class LightEntity : public Entity {
public:
    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
    void Write(EntityWriter& writer) override;

    int32_t light = 200;
    int32_t style = 0;
};

class ChangeLevelEntity : public Entity {
public:
    static constexpr int kMapSize = 64;
    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
    void Write(EntityWriter& writer) override;

    char map[kMapSize] = {};
};

class TeleportDestinationEntity : public Entity {
public:
    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
    void Write(EntityWriter& writer) override;
};

class PathCornerEntity : public Entity {
public:
    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
};
