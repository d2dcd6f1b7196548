#pragma once
// Files and folders. The game names files with backslash paths relative to
// the program folder ("\Art\palette.bmp") and ignores case; this layer maps
// such paths onto the file system:
//  - "\" and "/" both separate components;
//  - a path beginning with one backslash is relative to the program folder;
//  - a path beginning with "/" is a native absolute path (full paths that
//    the game builds from the program folder look like this);
//  - a drive prefix ("C:") or a double-backslash network prefix is dropped
//    and the rest taken from the root of the file system;
//  - any other path is relative to the current folder;
//  - each component that does not exist as written is matched without
//    regard to ASCII case against the names in its folder. Components that
//    match nothing are kept as written, so a file about to be created gets
//    the name the game gave it.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

// The program folder (native, no trailing slash). By default the folder of
// the running executable; tests point it at a fixture folder.
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& nativeFolder);

// The native path a game path stands for.
std::string NativePath(std::string_view path);

// Opens a game path with a stdio mode. Reads in text mode ("r" or "rt",
// without "b" or "+") drop carriage returns, so CR LF files read as LF; writes
// always emit the bytes given.
FILE* OpenFile(std::string_view path, const char* mode);

// Deletes the file a game path stands for; false when there was none to
// delete or it could not be deleted. Folders are never deleted.
bool RemoveFile(std::string_view path);

// Removes every carriage return from a text in place; returns the new length.
size_t DropCarriageReturns(char* text, size_t length);

// Drops the remembered folder listings (they also refresh on their own when
// a folder's modification time changes).
void ForgetFolderCache();

} // namespace plat
