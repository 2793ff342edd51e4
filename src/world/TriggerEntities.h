// Triggers, counters and relays: they fire through the base touch and
// their target links; their wait, delay and count values are carried as
// data and act on nothing.
#pragma once
#include "world/Entity.h"

class TriggerEntity : public Entity {
public:
    explicit TriggerEntity(int mode) : mode(mode) {}
    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
    void Write(EntityWriter& writer) override;

    int32_t mode; // 0 once, 1 multiple
    float wait = 1.0f;
    float delay = 0.0f;
};

class CounterEntity : public TriggerEntity {
public:
    CounterEntity() : TriggerEntity(0) {}
    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
    void Write(EntityWriter& writer) override;

    int32_t count = 1;
};

class RelayEntity : public Entity {
public:
    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
    void Write(EntityWriter& writer) override;

    float delay = 3.0f;
};
