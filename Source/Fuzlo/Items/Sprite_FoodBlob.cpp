#include "Items/Sprite_FoodBlob.h"

#include "Figure/XOrbel.h"

Sprite_FoodBlob::Sprite_FoodBlob()
{
    SetAdjValue(eAdjType, 6);
    SetAdjValue(eAdjVoda, cItemType);
    m_MouthBall = 0;
    m_HandBall = 0;
}

void Sprite_FoodBlob::InitToyExtraCode(bool, Host*)
{
    char tag[64];
    if (GetResourceTag(tag, sizeof tag) == nullptr || tag[0] == '\0')
        return;
    InitToyLnzAndScp(tag, sizeof(Sprite_FoodBlob), nullptr);
}

void Sprite_FoodBlob::SetFood(const zqvector<TextureToLendOut>& textures, int texture, EFlavor flavour,
    WordConceptIndex word)
{
    m_LentTextures = textures;
    m_FoodColor = texture;
    SetAdjValue(eAdjFlavor, flavour);
    SetWordConceptIndex(word);
    XOrbel* figure = GetOrbel();
    if (figure == nullptr || textures.GetSize() == 0)
        return;
    for (int ball = 0; ball < cFoodBalls && ball < figure->TotalCount(); ++ball)
        figure->SetBallColor(ball, texture);
}
