// Entities that carry data for the level screen: ambient loops, positioned
// sounds and the media zones that open picture pages.
#pragma once
#include "world/Entity.h"

class AmbientEntity : public Entity {
public:
    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
    virtual float GetVolume() const { return volume; }

    // Maintained by the sound environment.
    int32_t soundHandle = 0;
    float level = 0;
    float vector[3] = {0, 0, 0};
    float volume = 1.0f;
};

class SoundEntity : public AmbientEntity {
public:
    int IsKindOf(int type) const override;
    int GetType() const override;
};

class MediaEntity : public Entity {
public:
    static constexpr int kNameSize = 64;
    static constexpr int kClassLimit = 13;

    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
    void Write(EntityWriter& writer) override;
    virtual const char* GetMediaName() const { return mediaName; }
    virtual int GetMediaClass() const { return mediaClass; }
    virtual int IsLoaded() const { return loaded; }
    virtual void SetLoaded(int value) { loaded = value; }

    char mediaName[kNameSize] = {};
    int32_t mediaClass = 0;
    int32_t loaded = 0;
};
