#include "Items/Sprite_FoodBlob.h"

Sprite_FoodBlob::Sprite_FoodBlob()
{
    SetAdjValue(eAdjType, 6);
    SetAdjValue(eAdjVoda, cItemType);
}

void Sprite_FoodBlob::SetFood(const zqvector<TextureToLendOut>& textures, int texture, EFlavor flavour,
    WordConceptIndex word)
{
    m_LentTextures = textures;
    m_FoodColor = texture;
    SetAdjValue(eAdjFlavor, flavour);
    SetWordConceptIndex(word);
}
