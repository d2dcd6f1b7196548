#include "Objects/Match.h"

#include "Objects/ZuraSprite.h"

void Match::ScreenList(const zqvector<ZuraSprite*>& in, zqvector<ZuraSprite*>& out, bool keepSlots) const
{
    for (int32_t i = 0; i < in.GetSize(); ++i) {
        ZuraSprite* sprite = in[i];
        if (sprite != nullptr && IsMatch(sprite))
            out.Append(sprite);
        else if (keepSlots)
            out.Append(nullptr);
    }
}

bool ChrzMatch::IsMatch(const ZuraSprite* sprite) const
{
    return sprite->GetIsChrz();
}

bool BabyMatch::IsMatch(const ZuraSprite* sprite) const
{
    return sprite->GetIsBaby();
}

bool FuzloMatch::IsMatch(const ZuraSprite* sprite) const
{
    return sprite->GetIsFuzlo();
}
