// The smallest world the entity classes run in: two brush models, the world
// and model 1, a 64-unit box whose clip hull 1 is solid wherever x >= 0
// (relative to the entity's origin), with the entity load hooks filled in.
// Shared by the entity tests and the entity fuzzer (header only: the fuzzer
// links no test support).
#pragma once
#include <cstdint>

#include "world/BspFile.h"
#include "world/Entity.h"
#include "world/WorldArrays.h"
#include "world/WorldLoadHooks.h"

inline void SetUpTwoModelWorld() {
    FillEntityLoadHooks(&gWorldLoadHooks);
    gWorldPlanes[0] = {{1, 0, 0}, 0, 0};
    gWorldPlaneCount = 1;
    gWorldClipNodes[0] = {0, {int16_t(CONTENTS_SOLID), int16_t(-1)}};
    gWorldClipNodeCount = 1;
    gWorldModels[0] = {};
    gWorldModels[1] = {};
    for (int k = 0; k < 3; ++k) gWorldModels[1].maxs[k] = 64;
    gWorldModelCount = 2;
}
