// The program's entry and exit: the single-instance lock, the command line,
// the data paths, the report banner, the level file list, the main window,
// the Game object's run, and the out-of-memory handler.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CommandLine.h"
#include "core/PtrArray.h"

constexpr size_t kDataPathSize = 256;
constexpr size_t kArgumentSize = 200; // an argument holds at most 199 characters

extern char gBmpSetPath[kDataPathSize];
extern char gWavSetPath[kDataPathSize];
extern char gKelDir[kDataPathSize];
extern char gRendererDir[kDataPathSize];
extern char gBspDir[kDataPathSize];

// A level file name as listed: base name, dot, extension.
struct BspFileName {
    static constexpr size_t kSize = 128;
    char name[kSize];
};
extern PtrArray<BspFileName> gBspFiles;

extern int gArgc;
extern char* gArgv[kMaxArgs];
extern char* gCommandLine;

// The process command line as main joined it, and where its argument text
// starts. WinMain upper-cases that text in place; AppMain's arguments are
// split from the line as it was given.
void SetProcessCommandLine(const std::string& line, size_t argumentOffset);
char* GetProcessCommandLine();
char* GetArgumentText();

// Joins argv the Windows way: entry 0 (the executable's path) and every
// argument holding white space, or empty, are quoted; a double quote cannot
// be represented and is dropped (noted on stderr). argumentOffset gets the
// start of the argument text.
std::string JoinCommandLine(const std::string& program, int argc, const char* const* argv, size_t* argumentOffset);

// Takes the single-instance lock for the run, before anything slow (the
// display connection, the OpenGL library) is made; WinMain takes it when
// this was not called. False when another run holds it, said on standard
// error: the start stops, WinMain returning 0 at once. Kept to WinMain's end.
bool TakeInstanceLock();

// Results: WinMain 0 for a second instance, else AppMain's result; AppMain
// 1 after a run (also after the usage text), 0 when the window cannot be made.
int WinMain(void* instance, void* previous, char* argumentText, int showCommand);
int AppMain(void* instance, void* previous, char* argumentText, int showCommand);

// The exit status of the process after WinMain returned this result.
int ProcessExitCode(int winMainResult);

void FindBspFiles(const char* directory);
int RegisterMainWindowClass(void* instance);
int CreateMainWindow(void* instance, int showCommand);
// Makes the main window anew, for OpenGL or plain, at its size and place;
// the event translator follows the new window. 0 on failure (reported),
// the old window staying.
int RecreateMainWindow(bool opengl);

constexpr uint32_t kBoxPlain = 0;
constexpr uint32_t kBoxIconHand = 0x10;
int ShowMessageBox(const char* text, uint32_t flags);
// The same box under another caption (the level loader's own). Either box
// stands over the main window, and the keys pressed while it showed do not
// reach the screen behind it.
int ShowCaptionedMessageBox(const char* caption, const char* text, uint32_t flags);

[[noreturn]] void FatalOutOfMemory();

// Back to the state before a run (tests run the program more than once).
void ResetStartupState();
