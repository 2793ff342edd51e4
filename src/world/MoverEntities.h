// Brush entities that move by rewriting their origin: doors and buttons,
// platforms, and trains that follow their path corners.
#pragma once
#include "world/Entity.h"

class DoorEntity : public Entity {
public:
    enum State { CLOSED = 0, OPENING = 1, OPEN = 2, CLOSING = 3 };

    DoorEntity(int secret, int button) : secret(secret), button(button) {}
    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
    void Activate() override;
    void Update(float seconds) override;
    void TouchBrush(const float eye[3]) override;
    void Write(EntityWriter& writer) override;

    // A nonzero secret makes an armed, activator-gated door; a nonzero button skips the 90 percent
    // shortening of the travel.
    int32_t secret;
    int32_t button;
    float speed = 20.0f;
    float wait = -1.0f;
    float lip = 0.0f;
    double stateTime = 0; // entity clock seconds of the last arrival
    float direction[3] = {0, 0, 0};
    // position runs from 0 when closed to distance along direction.
    float position = 0.0f;
    float distance = 0.0f;
    // Cleared by the first activation that has an activator; while it is set, a secret door also
    // ignores brush touches.
    int32_t armed = 1;
    int32_t state = CLOSED;
};

class PlatEntity : public Entity {
public:
    enum State { AT_REST = 0, MOVING = 1, WAITING = 2, RETURNING = 3 };

    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
    void Activate() override;
    void Update(float seconds) override;
    void Write(EntityWriter& writer) override;

    // The platform rests at this z and moves to 0 when activated; a negative value rests below 0.
    float height = 100.0f;
    float speed = 20.0f;
    float wait = 5.0f;
    int32_t state = AT_REST;
    double stateTime = 0;
};

class TrainEntity : public Entity {
public:
    int Spawn(const EntityDef* def) override;
    int IsKindOf(int type) const override;
    int GetType() const override;
    void Update(float seconds) override;
    void Write(EntityWriter& writer) override;

    float speed = 20.0f;
    float damage = 0.0f;
    // Stays set until the first corner places the train.
    int32_t firstLeg = 1;
    float legStart[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    float travelled = 0.0f;
    // A value of 0 means the train has no leg and looks for its next corner.
    float legLength = 0.0f;
    // Subtracted from corner origins so that the model's corner, not its origin, lands on each
    // path corner.
    float cornerOffset[3] = {0, 0, 0};

private:
    void TakeCorners();
};
