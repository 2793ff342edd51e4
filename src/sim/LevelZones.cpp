// The info zones: which media entity's volume holds the viewer, scanned at
// most every 11 steps; zone 0 greets with a sound and the info picture.
#include "core/AssetIds.h"
#include "platform/SoundSystem.h"
#include "sim/LevelScreen.h"
#include "sim/PhysicsBody.h"
#include "world/BspWorld.h"
#include "world/Entity.h"
#include "world/SoundEntities.h"
#include "world/WorldArrays.h"

namespace {

constexpr int kStoredZones = 5; // classes 0 to 4
constexpr int kInside = -2;

} // namespace

int LevelScreen::CheckMediaZones() {
    if (stepsDone - 10 <= lastZoneCheckStep) return 1;
    lastZoneCheckStep = stepsDone;
    if (!player) return 1;
    MediaZone found[kZoneCount];
    Vector3 at;
    player->GetPosition(&at);
    const float point[3] = {at.x, at.y, at.z};
    for (uint32_t i = 0; i < gEntities.Count(); ++i) {
        Entity* e = gEntities.At(i);
        if (!e || !e->IsKindOf(3)) continue;
        auto* media = static_cast<MediaEntity*>(e);
        if (!media->IsLoaded()) continue;
        // Only a zone with a volume of its own can hold the viewer.
        if (e->brushModel < 1 || e->brushModel >= gWorldModelCount) continue;
        if (BspWorld::HullPointContents(point, e->brushModel, 0, -1) != kInside) continue;
        const int k = media->GetMediaClass();
        if (k < 0 || k >= kZoneCount) continue;
        found[k] = MediaZone{1, media};
    }
    if (found[0].active) {
        if (!zones[0].active) gSound.Play(asset::kInfoSound, 0, 0, 0, 1);
        if (recorder.GetState() == REC_RECORD && !infoPicture.IsVisible()) recorder.AppendButton(0, 1);
        infoPicture.Show();
        zones[0] = found[0];
    } else {
        if (recorder.GetState() == REC_RECORD && infoPicture.IsVisible()) recorder.AppendButton(0, 0);
        infoPicture.Hide();
        zones[0] = MediaZone{};
    }
    for (int k = 1; k < kStoredZones; ++k) zones[k] = found[k];
    return 1;
}
