// The fixed-step simulation of a running turn: the steps due, the input
// read once into the control record, the body's ticks and the recording.
#include "core/MessageQueue.h"
#include "os/Clock.h"
#include "platform/Game.h"
#include "sim/LevelScreen.h"
#include "sim/PhysicsBody.h"
#include "sim/StepClock.h"

namespace {

// Rows of the action table (the key bindings).
enum Action : uint32_t {
    kWalkForward = 0,
    kWalkBackward = 1,
    kTurnLeft = 2,
    kTurnRight = 3,
    kStrafeLeft = 4,
    kStrafeRight = 5,
    kLookUp = 6,
    kLookDown = 7,
    kCenter = 8,
    kMouseLook = 9,
    kSwimUp = 10,
    kSwimDown = 11,
    kJump = 14,
};

bool Held(uint32_t action) {
    for (uint8_t key : gGame.bindings[action].keys)
        if (key && gGame.IsKeyDown(key)) return true;
    return false;
}

// Takes the press of the first bound key found down.
bool TakePress(uint32_t action) {
    for (uint8_t key : gGame.bindings[action].keys)
        if (key && gGame.IsKeyDown(key)) return gGame.TakeKeyPress(key) != 0;
    return false;
}

int32_t PerStep(float motion, float rate, int32_t n) {
    return static_cast<int32_t>(motion * rate / static_cast<float>(n));
}

} // namespace

int LevelScreen::Simulate() {
    control = ControlRecord{};
    const uint32_t now = os::Clock::TimeGetTime();
    const int32_t rate = gSimulationParams.S_SIM_PER_SEC;
    if (rate != lastRate) {
        // A new rate: the steps run so far are due now, no burst, no freeze.
        simStart = StartForSteps(now, stepsDone, rate);
        lastRate = rate;
    }
    const int64_t due = StepsDue(now, simStart, rate);

    gGame.ReadKeyboard();
    float dx = 0.0f, dy = 0.0f;
    int32_t button1 = 0, button2 = 0;
    gGame.ReadMouse(&dx, &dy, &button1, &button2);
    if (gGame.reverseMouseUpDown) dy = -dy;
    gGame.SetMouseButtonKeys(button1, button2);
    // Motion of turns that run no step waits for the next one that does.
    pendingDx += dx;
    pendingDy += dy;

    if (rate <= 0) pendingDx = pendingDy = 0.0f;
    if (rate <= 0 || stepsDone >= due) return 1;
    int64_t n64 = due - stepsDone;
    if (gSimulationParams.S_SINGLE_FRAME_MODE) n64 = 1;
    // After a long gap only the last quarter second is simulated.
    if (n64 > StepCap(rate)) n64 = StepCap(rate);
    const auto n = static_cast<int32_t>(n64);
    dx = pendingDx;
    dy = pendingDy;
    pendingDx = pendingDy = 0.0f;

    const ControlParams& c = gControlParams;
    if (Held(kMouseLook))
        control.dLookPitch = PerStep(dy, c.C_ANG_LOOK_UD_MOUSE, n);
    else if (gGame.useMouseControl)
        control.dPitch = PerStep(dy, c.C_ANG_UD_MOUSE, n);
    if (gGame.useMouseControl) control.dYaw = PerStep(dx, c.C_ANG_LR_MOUSE, n);

    if (Held(kWalkForward)) control.moveY = c.C_VEL_FB;
    if (Held(kWalkBackward)) control.moveY = -c.C_VEL_FB;
    if (Held(kSwimUp)) control.moveZ = c.C_VEL_UD;
    if (Held(kSwimDown)) control.moveZ = -c.C_VEL_UD;
    if (Held(kStrafeLeft)) control.moveX = -c.C_VEL_LR;
    if (Held(kStrafeRight)) control.moveX = c.C_VEL_LR;
    if (Held(kTurnLeft)) control.dYaw -= static_cast<int32_t>(c.C_ANG_LR);
    if (Held(kTurnRight)) control.dYaw += static_cast<int32_t>(c.C_ANG_LR);
    if (Held(kLookUp)) control.dLookPitch -= static_cast<int32_t>(c.C_ANG_LOOK_UD);
    if (Held(kLookDown)) control.dLookPitch += static_cast<int32_t>(c.C_ANG_LOOK_UD);
    if (TakePress(kJump)) control.jump = 1;
    if (TakePress(kCenter)) control.recenter = 1;

    const int32_t perRecord = gSimulationParams.S_SIM_PER_REC;
    for (int32_t i = 0; i < n; ++i) {
        if (player) player->Tick(&control);
        if (recorder.GetState() != REC_RECORD || perRecord <= 0 || (stepsDone + i) % perRecord != 0 || !player)
            continue;
        PositionRecord record;
        player->GetEyePosition(&record.eye);
        player->GetViewAngles(&record.angles);
        if (!recorder.AppendPosition(&record)) gMessageQueue.PostCode(EV_REC_STOP);
        ShowRecorderPosition();
    }
    stepsDone = static_cast<int32_t>(due);
    return 1;
}
