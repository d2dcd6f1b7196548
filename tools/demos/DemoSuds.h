#pragma once
// Soap suds as a baby wears them: an add item of one of the suds slots
// (18 to 20) made in code, one pale blue blob on a ball of the wearer. No
// clothing module makes suds yet; the demos and tests dress a stand-in baby
// with these.

#include <cstdint>

#include "Figure/ClothingInfo.h"

inline AddClothingInfo MakeSudsItem(int32_t slot, int ball, int size)
{
    AddClothingInfo item;
    item.SetSlot(slot);
    item.SetDLLFileName("\\Resource\\Clothes\\Suds.clo");
    item.SetLNZFileName("\\Art\\Sprites\\Voda\\Suds.clz");
    item.m_AttachInfo.m_Slot = slot;
    item.m_AttachInfo.m_FittingScale1 = 100;
    item.m_AttachInfo.m_FittingScale2 = 130;
    item.m_AttachInfo.m_BallCount = 1;
    item.m_AttachInfo.m_LineCount = 0;
    BallAdd blob;
    blob.Init();
    blob.m_BaseBall = ball;
    blob.m_Size = size;
    blob.m_Color = 121;
    blob.m_OutlineColor = 123;
    blob.m_ColorArea = -1;
    blob.m_Texture = -1;
    blob.m_BodyArea = eBodyArea_Extra;
    item.m_Balls.Append(blob);
    item.m_ColorSources.Append(-1);
    return item;
}
