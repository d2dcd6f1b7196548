#pragma once
// Stand-in of the diaper item: a garment item with its dirty flag. Soiling
// and changing arrive with the clothing items.

#include "Items/Sprite_Clot_Flat.h"

class Sprite_Clot_Diaper : public Sprite_Clot_Flat {
public:
    Sprite_Clot_Diaper() = default;
    ~Sprite_Clot_Diaper() override;

    bool is_dirty() const { return m_Dirty; }
    void set_dirty(bool dirty) { m_Dirty = dirty; }

private:
    bool m_Dirty = false;
};
