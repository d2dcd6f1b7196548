#pragma once
// The description most small items give the babies when they are made new:
// colour 0, flavour 8, a size, and mass, friction, chew, softness, fuzz and
// bounce each a base plus a random part, drawn in that order. The item sets
// its kind (Voda) itself, before or after as it has it.

#include "Objects/ZuraSprite.h"
#include "Platform/System/Random.h"

namespace itemadjectives {

struct Bases {
    int size, mass, friction, chew, soft, fuzzy, bounce;
};

// A random part of an item value: (r >> 2) % n with a fresh draw.
inline int Part(int n)
{
    return (plat::NextRandom() >> 2) % n;
}

// Mass, chew, softness, fuzz and bounce vary over 11 values, friction over 5.
inline void Set(ZuraSprite& item, const Bases& b)
{
    item.SetAdjValue(eAdjColor, 0);
    item.SetAdjValue(eAdjFlavor, 8);
    item.SetAdjValue(eAdjSize, b.size);
    item.SetAdjValue(eAdjMass, b.mass + Part(11));
    item.SetAdjValue(eAdjFriction, b.friction + Part(5));
    item.SetAdjValue(eAdjChew, b.chew + Part(11));
    item.SetAdjValue(eAdjSoft, b.soft + Part(11));
    item.SetAdjValue(eAdjFuzzy, b.fuzzy + Part(11));
    item.SetAdjValue(eAdjBounce, b.bounce + Part(11));
}

} // namespace itemadjectives
