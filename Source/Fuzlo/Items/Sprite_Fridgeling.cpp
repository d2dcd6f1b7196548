#include "Items/Sprite_Fridgeling.h"

#include "Sound/CDxSound.h"

Sprite_Fridgeling::~Sprite_Fridgeling() = default;

void Sprite_Fridgeling::initialize(const EFridgelingLetterType& letter, Area_Kitchen* kitchen)
{
    if (letter < eFridgelingLetter_A || letter >= eNumFridgelingLetters) {
        CDxSound::dsprintf("Sprite_Fridgeling::initialize - letter %d out of range", static_cast<int>(letter));
        m_Letter = eFridgelingLetter_A;
    } else {
        m_Letter = letter;
    }
    m_Kitchen = kitchen;
    InitToy(true, nullptr);
}

void Sprite_Fridgeling::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (m_State == 0)
        ToySprite::Draw(clip, spriteRect, port, pass);
}
