// Plugs the renderer's level-load work into the world loader's hooks: the
// light styles afresh and the colour keys, the ramps and palette light
// tables when the texture file opens, the sky, the no-lighting flag; and
// the light styles' tick into every rendered frame.
#pragma once

struct WorldLoadHooks;

void InstallRendererLoadHooks(WorldLoadHooks* hooks);
