// The program's global objects that depend on one another's life, all in
// this one file so that they are constructed in this order and destroyed in
// the reverse order, whatever order the linker puts the libraries in: the
// named colours, the path macros, the search paths, the BSP file list,
// GraphicServer, the message queue, the dirty-rectangle set, the settings
// store, the global status, the audio outputs, the sound system, the CD
// player, the Game object, the world object, the surface cache with the
// light styles, the entity array, the renderer objects, the main view, the
// debug sink, the model tables (vertex normals and palettes), the model list
// and the OpenGL library object.
//
// What an object's destructor reaches is made before it, so it is still
// there: the sound system and the CD player play through the audio outputs
// (both outputs are one object, made just before the sound system), and the
// Game object's destructor, when the process ends in the middle of a run
// (the display library ends it on a lost display), still releases the
// display and input and so writes the settings, closes the graphics
// server's metaset and stops the sound and the CD. That is why the Game
// object comes after the settings, the sound system and the CD player and
// not ahead of them: made first, its destructor wrote settings into a store
// already destroyed when the X server died.
//
// How it links: the file is built twice, as two object libraries. The
// program, the benchmarks, the tools, the fuzz targets and the tests of every
// library above the core link `zor_globals`, this whole file, which reaches
// into every library that owns one of the objects. The core's own tests link
// `zor_core_globals`, the same file built with ZOR_CORE_GLOBALS_ONLY: just
// the core's objects, in the same relative order, so they link no platform
// or later object. An object file comes before the static libraries on a link
// line, so the libraries it references always resolve.
#include "core/DebugSink.h"
#include "core/MessageQueue.h"
#include "core/SearchPaths.h"
#include "core/Settings.h"
#include "core/StatusCode.h"

#ifndef ZOR_CORE_GLOBALS_ONLY
#include "gfx2d/GraphicServerState.h"
#include "models/ModelList.h"
#include "models/ModelTables.h"
#include "platform/AudioSetUp.h"
#include "platform/CdPlayer.h"
#include "render/CurrentRenderer.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/RendererChoice.h"
#include "platform/SoundSystem.h"
#include "platform/Startup.h"
#include "render/Renderer.h"
#include "render/View.h"
#include "render_gl/OpenGlLibrary.h"
#include "render_gl/RendererGL.h"
#include "render_sl/LightStyles.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "world/BspWorld.h"
#include "world/Entity.h"
#endif

// (the named colours: constant-initialised in gfx2d/NamedColors.cpp, so they
// exist before anything here)
PathMacroList gPathMacros;
SearchPaths gSearchPaths;
SearchPathIterator gSearchPathIterator;
#ifndef ZOR_CORE_GLOBALS_ONLY
PtrArray<BspFileName> gBspFiles(10, 5);
// The server's state first, so the server's constructor finds it ready.
GraphicServer::State GraphicServer::state;
GraphicServer gGraphicServer;
#endif
MessageQueue gMessageQueue;
Message gCurrentMessage{};
#ifndef ZOR_CORE_GLOBALS_ONLY
DirtyRectSet gDirtyRects;
#endif
Settings gSettings;
StatusCode gStatus;
#ifndef ZOR_CORE_GLOBALS_ONLY
AudioOutputs gAudioOutputs;
SoundSystem gSound;
CdPlayer gCdPlayer;
Game gGame;
BspWorld gBspWorld;
// The surface cache belongs to the running software renderer, which sets
// this pointer.
SurfaceCache* gSurfaceCache = nullptr;
LightStyle* gLightStyles[kLightStyleCount] = {};
EntityArray gEntities;
// Which renderer is chosen and which draws; the software renderer itself is
// made on first use and lives for the run.
RendererChoice gRendererChoice;
CurrentRenderer gCurrentRenderer;
RendererGL gRendererGL;
View gMainView;
View* gView = &gMainView;
#endif
DebugSink gDebugSink;
#ifndef ZOR_CORE_GLOBALS_ONLY
float gVertexNormals[kVertexNormalCount][3];
uint8_t gMdlPalette[256][3];
uint8_t gMd2Palette[256][3];
uint8_t gMd2PaletteRemap[256];
uint8_t gModelShadeTable[256][256];
// Fills the model tables above as it is built.
ModelList gModelList;
// The OpenGL library object, last: released before the renderer at exit.
OpenGlLibrary gOpenGlLibrary;
#endif
