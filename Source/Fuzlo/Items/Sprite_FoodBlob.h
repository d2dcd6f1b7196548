#pragma once
// The food blob (item kind 28): a spoonful or bite of food that a baby
// chews, spits or throws. Stand-in of the toys and items: a
// three-dimensional toy that takes the look, flavour and word of the food
// it came from. The item is made from the food blob module
// ("\Resource\Voda\Food Blob.toy").

#include "Foundation/zqvector.h"
#include "Graphics/XTexture.h"
#include "Objects/ToySprite3D.h"

class Sprite_FoodBlob : public ToySprite3D {
public:
    static constexpr int cItemType = 28;
    static constexpr const char* cModule = "\\Resource\\Voda\\Food Blob.toy";

    // Item kind 28, a toy.
    Sprite_FoodBlob();

    // ---- virtual operations added here ----

    // The lent textures and texture number of the food, its flavour
    // (adjective Flavor) and word word.
    virtual void SetFood(const zqvector<TextureToLendOut>& textures, int texture, EFlavor flavour,
        WordConceptIndex word);
};
