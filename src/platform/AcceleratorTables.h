// The program's keyboard accelerator tables (constant, in resource order):
// the menu's, the level's, the dialogs' and the level's recorder panel's,
// found by the ids the screens select them with (Game::SetAccelerators).
#pragma once
#include "os/Accelerators.h"

enum AcceleratorId { kAccelMenu = 107, kAccelLevel = 108, kAccelDialog = 109, kAccelRecorder = 110 };

// The table with this id, or null (0 and unknown ids: no table).
const os::AcceleratorTable* FindAcceleratorTable(int id);
