// The program's names on disk and on the screen, written once: the folder
// of its files under the user's data and configuration homes, its settings
// file, its lock file and the prefix of the lock's own directory, and the
// class its own message box gives the window manager. They stand in os,
// not above it: a file is resolved and a setting read by every tool and
// test as well, from the first call on, before start-up code of a program
// could hand anything over.
#pragma once

namespace os::names {

inline constexpr const char* kFolder = "zor";
inline constexpr const char* kSettingsFile = "registry.reg";
inline constexpr const char* kLockFile = "ZOR.lock";
inline constexpr const char* kLockDirectoryPrefix = "ZOR-";
inline constexpr const char* kWindowClass = "ZOR";

} // namespace os::names
