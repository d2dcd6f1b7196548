#pragma once
// What the music items ask of a strip before showing one of its groups.

#include "Graphics/Filmstrip.h"

// Whether the strip is loaded and has the group; false without a strip.
inline bool StripHasLoadedGroup(const Filmstrip* strip, const char* group)
{
    return strip != nullptr && strip->GetFilmstripLoaded() && strip->GetCommentIndex(group) >= 0;
}
