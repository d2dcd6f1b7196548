#pragma once
// Stand-in of the diaper item: a clothing toy with its dirty field, which
// tests set. Wearing, soiling and changing arrive with the clothing items.

#include "Items/Clot.h"
#include "Objects/ToySprite.h"

class Sprite_Clot_Diaper : public Clot, public ToySprite {
public:
    Sprite_Clot_Diaper() = default;
    ~Sprite_Clot_Diaper() override;

    bool is_dirty() const { return m_Dirty; }
    void set_dirty(bool dirty) { m_Dirty = dirty; }

private:
    bool m_Dirty = false;
};
