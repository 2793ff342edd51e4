// File names as the engine writes them (Windows style: backslashes, drive
// letters, any case) turned into Linux paths at the moment a file is opened.
// The engine keeps its own strings; only the open call resolves them.
#pragma once
#include <cstdio>
#include <string>

namespace os {

// The account's home: $HOME, else (unset or empty) the home the password
// database gives the user; empty when neither has one.
std::string HomeDirectory();

// The directory that drive letter X maps to: $ZOR_DRIVE_X, else for C
// $XDG_DATA_HOME/zor/drive_c/ (or ~/.local/share/zor/drive_c/), for other
// letters drive_x/ beside it. Ends with '/'.
std::string DriveRoot(char letter);

// '\' becomes '/', a drive prefix maps to its root, and so does a leading
// '\' (rooted without a letter: the current drive's root, C); the rest of
// a drive path has its "." and ".." taken by name, and ".." at the root
// stays at the root. A leading '/' is a Linux path. A path that does not
// exist as written is resolved one component at a time without regard to
// case (an exact match wins, else the first match in sorted order). Missing
// components are kept as written, so the result can name a file to create.
std::string ResolvePath(const std::string& enginePath);

// True for the separators the engine's string code looks for.
inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Opens a Linux path with open(2)'s flags, for regular files only: the open
// itself never waits (a FIFO, a device), and the check is made on what was
// opened, so a file swapped for a FIFO after a look at its name is refused
// too. O_TRUNC empties the file only after the check. The descriptor is
// blocking and closed on exec; -1 with errno (EINVAL: not a regular file,
// also a link at the name under O_NOFOLLOW).
int OpenRegularFile(const std::string& linuxPath, int flags, unsigned mode = 0666);

// The reason for an errno that a failed open above left.
std::string OpenErrorText(int err);

// Opens an engine path with fopen's mode ("r", "w", "a", each with "+" and
// "b"); for writing modes the missing directories on the way are created
// first. Reading or writing, the file must be a regular file (a FIFO or a
// device is refused at once, never waited for); a mode that writes refuses
// a link at the name too (links on the way to it are followed). Null on
// failure.
FILE* OpenFile(const std::string& enginePath, const char* mode);

// Creates an engine path as a new regular file, open for writing in binary:
// the missing directories on the way are created first. An entry of any kind
// already at the name (a file, a directory, a FIFO, a link, even one that
// points nowhere) is left alone: null with errno EEXIST, which no other
// failure gives. Nothing is opened through a link. Null with errno on failure.
FILE* CreateNewFile(const std::string& enginePath);

// Whether an engine path names an existing regular file.
bool FileExists(const std::string& enginePath);

// Creates every missing directory of a Linux path (not the last component
// when it names a file). Returns false when one could not be made, with
// errno set (never EEXIST).
bool CreateParentDirectories(const std::string& linuxPath);

} // namespace os
