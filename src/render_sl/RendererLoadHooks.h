// Plugs the software renderer's level-load work into the world loader's
// hooks: the light styles afresh and the colour keys, the ramps and palette
// light tables when the texture file opens, the sky, the no-lighting flag.
#pragma once

struct WorldLoadHooks;

void FillRendererLoadHooks(WorldLoadHooks* hooks);
// Fills gRenderHooks: the light styles' tick in every rendered frame, the
// software renderer's part of opening and closing a level, and its tables
// following the colour mode, gamma and gain.
void InstallRenderHooks();
