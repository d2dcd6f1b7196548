#pragma once
// Whole files at game paths (see Paths.h): read without waiting, replaced
// atomically, and checked to lie in a folder.

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// Reads at most `maxBytes` of the file at a game path into `out`, without
// ever waiting: it is opened non-blocking and must be a regular file (a
// FIFO, a device, a folder is refused before anything is read). False when
// it cannot be read; a longer file is cut at `maxBytes`.
bool ReadRegularFile(std::string_view path, size_t maxBytes, std::string& out);
// The same for a native path (a file outside the game's folders).
bool ReadRegularNativeFile(const std::string& nativePath, size_t maxBytes, std::string& out);

// Replaces the file at a game path with the given bytes through the atomic
// write (AtomicWrite.h), so a failed write leaves the previous file as it
// was. On failure errno holds the failed step's error (0 when it has none).
bool WriteFileAtomically(std::string_view path, const void* data, size_t size);

// Makes a native folder and the folders above it; true when it exists as a
// folder afterwards.
bool MakeFolders(const std::string& nativeFolder);

// Whether a game path names an entry directly inside an existing folder
// (also a game path), after both are resolved to absolute native paths with
// "." and ".." and symbolic links of the folders followed. An entry that
// exists must be a regular file (not a link).
bool IsFileInFolder(std::string_view path, std::string_view folder);

} // namespace plat
