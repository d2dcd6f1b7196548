#pragma once
// The medicine dropper (item kind 35). STAND-IN until the toys are built: a
// figure toy that holds medicine or not (full when made); a baby takes the
// medicine by sucking it, which empties it. No aiming yet; the starter
// dropper (addons/Dropper/) is a module of this class.

#include "Objects/ToySprite3D.h"

class Sprite_Dropper : public ToySprite3D {
public:
    static constexpr int cItemType = 35;

    Sprite_Dropper();

    bool GetIsSuckleable() const override { return true; }

    // ---- virtual operations added here ----

    virtual void SetMedicine(bool hasMedicine) { m_HasMedicine = hasMedicine; }
    virtual bool GetMedicine() const { return m_HasMedicine; }

private:
    bool m_HasMedicine = true;
};
