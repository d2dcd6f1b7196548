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
#include <vector>

namespace plat {

// The program folder (native, no trailing slash). By default the folder of
// the running executable; tests point it at a fixture folder.
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& nativeFolder);

// The player's own files. What the player creates or adds (adopted babies'
// files and the folder of those that could not be taken in, the saved
// large settings values in "\Resource\Keys", personalities, the baby books
// in "\Baby Book" and the photos in "\BabyPix") is not kept in
// the program folder, which may be read-only (an installed program): once a
// player data folder is set, a game path naming one of these folders of the
// program folder, or anything inside one, stands for the same path under the
// player data folder. Paths are stored as the game makes them (the program
// folder's form), so saved settings and files keep their format; only this
// mapping knows where they really are. No folder is set by default (tests
// and tools keep everything in the program folder).
const std::string& PlayerDataFolder();
void SetPlayerDataFolder(const std::string& nativeFolder);
// "<$variable>/cubbit" when the variable holds an absolute path, else
// "<home>/<belowHome>/cubbit" with the home folder from $HOME or the user
// database; empty when no absolute home folder can be had.
std::string UserFolderOf(const char* variable, const char* belowHome);
// "$XDG_DATA_HOME/cubbit", or "$HOME/.local/share/cubbit" when that variable
// is unset or not an absolute path; empty when neither can be had.
std::string DefaultPlayerDataFolder();
// The program-folder folders that the player data folder holds, as game
// paths ("\Adopted Cubbit", ...).
const std::vector<std::string>& PlayerDataSubfolders();
// Makes the player data folder and each of those folders in it. A folder
// that is new there takes a copy of what the program folder's one holds
// (files a build before the player data folder kept there), so nothing
// is lost; the program folder's files stay. False with `error` when a
// folder cannot be made.
bool PreparePlayerDataFolder(std::string& error);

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
