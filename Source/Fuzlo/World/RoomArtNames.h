#pragma once
// Bounded handling of the names room modules give their art: decoration and
// button names, group names, film and sound paths. A text that does not fit
// its field is cut and traced; a frame name that does not fit is left empty,
// and an empty frame name finds no frame.

#include <cstddef>

class Filmstrip;
class XLibraryList;
class ZuraSprite;

namespace roomart {

// Copies `src` (null: "") into the field of `size` characters. False (with a
// trace naming `what`) when it had to be cut.
bool CopyName(char* dst, size_t size, const char* src, const char* what);

// "<first><second>" into the field; false and empty (with a trace) when it
// does not fit.
bool JoinName(char* dst, size_t size, const char* first, const char* second);

// The frame whose comment is `name`; -1 without a film strip or for an
// empty name.
int FindFrame(const Filmstrip* strip, const char* name);

// The sprite holds a copy of `list` from now on (none for null), in place of
// the list it held.
void TakeLibraryCopy(ZuraSprite& sprite, const XLibraryList* list);

// A new film strip on `list` loaded from `path`; null (with a trace) when the
// path is empty or the file is missing or damaged.
Filmstrip* LoadStrip(const XLibraryList* list, const char* path);

} // namespace roomart
