// Joins the libraries that call upwards through service structs, so each
// library stays apart: it runs every installer, once each (gWorldLoadHooks,
// gRenderHooks, gModelTextureHooks, gOpenGl, gPlatformServices, the level's
// console factory). The program runs it first; in-process tests of the whole
// program run it too.
#pragma once

void JoinSubsystems();
