#pragma once
// Programs started at login: the desktop's autostart folder
// ($XDG_CONFIG_HOME/autostart when that is an absolute path, else
// ~/.config/autostart) holds one ".desktop" entry per program. An entry
// runs the program its "Exec" key names in the "[Desktop Entry]" group.
//
// The folder belongs to the user: entries that cannot be read, have no
// "Exec", or whose "Exec" is not a well-formed command line are never
// taken for ours, so only entries that run this very program are ever
// changed. All paths here are native.

#include <string>
#include <vector>

namespace plat {

// The autostart folder (it need not exist).
std::string AutostartFolder();

// A path made canonical (links, "." and ".." resolved); empty when the file
// does not exist or cannot be reached.
std::string CanonicalPath(const std::string& path);

// The program an entry runs: the first word of its "Exec" value, with the
// desktop-entry escapes and quoting undone. False (and `program` empty) for
// an entry that cannot be read, is not a regular file of at most 64 KiB,
// has no "[Desktop Entry]" group or "Exec" key in it, or whose "Exec" value
// is broken (an open quote, a reserved character outside quotes, a bad
// escape).
bool ReadAutostartEntryProgram(const std::string& entryPath, std::string& program);

// The ".desktop" files of the folder (regular files and links to them), in
// name order. Empty when the folder does not exist or cannot be listed.
std::vector<std::string> ListAutostartEntries(const std::string& folder);

// Whether anything (a file, a folder, a dangling link) has that name.
bool PathTaken(const std::string& path);

// The text of an entry that starts `program` (an absolute path) at login,
// shown as `name`: the path quoted as the desktop-entry format requires.
std::string AutostartEntryText(const std::string& program, const std::string& name);

// Writes the entry atomically, making its folder (and the folders above it)
// first. False with the reason in `error` when it cannot be written.
bool WriteAutostartEntry(const std::string& entryPath, const std::string& program, const std::string& name,
                         std::string& error);

// Removes an entry file; false with the reason in `error`.
bool RemoveAutostartEntry(const std::string& entryPath, std::string& error);

} // namespace plat
