#pragma once
// The spoon (item kind 50). Stand-in of the toys and items: a
// three-dimensional toy that carries food or not; its food is the look
// (lent textures and texture number), flavour and word concept the spoon
// holds. The distances to a character's mouth are the figure toy's.

#include "Objects/ToySprite3D.h"

class Sprite_Spoon : public ToySprite3D {
public:
    static constexpr int cItemType = 50;

    // Item kind 50, a toy, empty.
    Sprite_Spoon();

    // ---- virtual operations added here ----

    virtual bool GetFood() const { return m_HasFood; }
    // The spoon carries food of its own look, flavour and word concept.
    virtual void SetFood(bool hasFood) { m_HasFood = hasFood; }
    virtual void ClearFood() { m_HasFood = false; }

private:
    bool m_HasFood = false;
};
