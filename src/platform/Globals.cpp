// The program's global objects that depend on one another's life, all in
// this one file so that they are constructed in this order and destroyed in
// the reverse order. The full order, with the objects that join it as they
// are written: the named colours, the path macros, the search paths, the
// BSP file list, the Game object, GraphicServer, the message queue, the
// dirty-rectangle set, the settings store, the global status, the sound
// system, the CD player, the world object, the surface cache with the light
// styles, the entity array, the renderer objects, the main view, the debug
// sink, the model tables (vertex normals and palettes), the model list and
// the OpenGL library object.
#include "core/DebugSink.h"
#include "core/MessageQueue.h"
#include "core/SearchPaths.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/Startup.h"

// (the named colours)
PathMacroList gPathMacros;
SearchPaths gSearchPaths;
SearchPathIterator gSearchPathIterator;
PtrArray<BspFileName> gBspFiles(10, 10);
Game gGame;
// (GraphicServer)
MessageQueue gMessageQueue;
Message gCurrentMessage{};
DirtyRectSet gDirtyRects;
Settings gSettings;
StatusCode gStatus;
// (the sound system, the CD player, the world object, the surface cache
// with the light styles, the entity array, the renderer objects, the main
// view)
DebugSink gDebugSink;
// (the model tables, the model list, the OpenGL library object)
