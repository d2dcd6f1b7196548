#pragma once

#include <cstddef>
#include <string_view>

// Size of the character buffers that hold paths and file names. Linux paths
// run well past 260 characters, the limit of older file systems, so the
// buffers hold 1024.
constexpr int cMaxPath = 1024;

// Bounded copy into a fixed character buffer of n bytes. Copies up to and
// including the terminating zero; when the source does not fit, the last
// byte of the buffer becomes zero. With n of 0 nothing is written.
void SafeStringCopy(char* dst, const char* src, size_t n);

// Appends `text` to the zero-terminated text in a buffer of `size` bytes, as
// much of it as fits.
void AppendBounded(char* buffer, size_t size, const char* text);

// Whether two names are equal when ASCII letters are compared without
// regard to case (file names, resource types, profile keys).
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// Whether a name read from outside data (a module string, a setting, a
// word list) stays inside the folder it is appended to: no separator, no
// drive colon and no "..". The empty name passes; callers that need a name
// test for it themselves.
bool StaysInItsFolder(const char* name);

// Path helpers on zero-terminated texts. Every search looks for the last
// occurrence of its character anywhere in the text (they do not know about
// folders). "Cut at" means writing a zero there. Each returns its first
// argument. Destinations must be large enough for the result.

// Copies path into dst (unless they are the same buffer), cuts at the last
// '.', and appends newExt unchanged (the caller includes its dot).
char* ReplaceExtension(char* dst, const char* path, const char* newExt);

// Cuts at the last line feed, then at the last carriage return.
char* RemoveNewline(char* text);

// Cuts at the last '.'.
char* RemoveExtension(char* path);

// dst gets the characters after the last '.', or the empty text when none.
char* GetExtension(char* dst, const char* path);

// dst gets the characters after the last backslash when at least one
// follows it, else the whole path; then it is cut at its last '.'.
char* GetFilenameWOExtension(char* dst, const char* path);

// dst gets the characters after the last backslash, or the whole path.
char* GetFilename(char* dst, const char* path);

// dst gets the name of the folder that holds the file: the path cut at its
// last backslash, then what follows the last remaining backslash (or all of
// it when none remains). Paths of any length are handled.
char* GetPenultimateDirectory(char* dst, const char* path);

// Cuts just after the last backslash (the backslash stays), then just after
// the last forward slash.
char* RemoveFilename(char* path);

// Replaces the spaces at the end of the text by zeros.
char* StripTrailingBlanks(char* text);
