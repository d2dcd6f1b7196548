#pragma once
// The food blob (item kind 28): a spoonful or bite of food that a baby
// chews, spits or throws. Stand-in of the toys and items: a
// three-dimensional toy that takes the look, flavour and word of the food
// it came from. The item is made from the food blob module
// ("\Resource\Voda\Food Blob.toy", addons/FoodBlob), whose art name names
// the blob's figure and script in "\FzlFiles\<art name>\".

#include "Foundation/zqvector.h"
#include "Graphics/XTexture.h"
#include "Objects/ToySprite3D.h"

class Sprite_FoodBlob : public ToySprite3D {
public:
    static constexpr int cItemType = 28;
    static constexpr const char* cModule = "\\Resource\\Voda\\Food Blob.toy";
    // The figure balls that take the food's colour.
    static constexpr int cFoodBalls = 11;

    // Item kind 28, a toy.
    Sprite_FoodBlob();

    // The figure named by the module's art name; a blob made without a
    // module (no art name) stays without a figure.
    void InitToyExtraCode(bool fresh, Host* host) override;

    // ---- virtual operations added here ----

    // The lent textures and texture number of the food, its flavour
    // (adjective Flavor) and word concept. With textures, the figure's food
    // balls take the food's colour.
    virtual void SetFood(const zqvector<TextureToLendOut>& textures, int texture, EFlavor flavour,
        WordConceptIndex word);
};
