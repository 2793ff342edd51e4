// Entities that show an alias model (items, monsters, weapons, power-ups,
// flames): they find their model by name through the model list, turn and
// advance their frame on every update.
#pragma once
#include "world/Entity.h"

// The model list lives in the models library, which builds on this one: the
// entities reach it through gWorldLoadHooks (findModel, modelFrameCount).

class ModelEntity : public Entity {
public:
    ModelEntity() { flag = 1; }
    int IsKindOf(int type) const override;
    int GetType() const override;
    void Update(float seconds) override;
    void LoadResources() override;
    void ReleaseResources() override;
    AliasModel* GetModel() override;
    ModelFrameInfo* GetFrameInfo() override;
    virtual const char* GetModelName() const;

    AliasModel* model = nullptr;
    float frame = 0.0f;
};

// Item, monster, weapon and power-up entities pick their model name by kind.
class KindModelEntity : public ModelEntity {
public:
    KindModelEntity(int type, int kind, const char* const* names, int nameCount);
    int IsKindOf(int type) const override;
    int GetType() const override;
    const char* GetModelName() const override;

    int32_t kind;

private:
    int type_;
    const char* const* names_;
    int nameCount_;
};

class ItemEntity : public KindModelEntity {
public:
    explicit ItemEntity(int kind);
};
class MonsterEntity : public KindModelEntity {
public:
    explicit MonsterEntity(int kind);
};
class WeaponEntity : public KindModelEntity {
public:
    explicit WeaponEntity(int kind);
};
class PowerupEntity : public KindModelEntity {
public:
    explicit PowerupEntity(int kind);
};

class FlameEntity : public ModelEntity {
public:
    int IsKindOf(int type) const override;
    int GetType() const override;
    const char* GetModelName() const override;
};

// Every model name an entity class can load, for the demo data.
int GetEntityModelNames(const char* const** names);
