#pragma once
// A treat: a small food item a baby may be given, the base of the treats of
// add-on packages. It may go into a hole, a seed box and a treat box, and a
// loose treat is never saved with its host.

#include "Objects/ToySprite.h"

class Sprite_Trea : public ToySprite {
public:
    // Adjective Voda of a treat: a treat box deletes one put back into it.
    static constexpr int cItemType = 55;

    Sprite_Trea();
    // Out of line: the class's table and type live in the program, which
    // the packages' treats share.
    ~Sprite_Trea() override;
};
