#include "Items/Sprite_Fridgeling.h"

#include "Graphics/Filmstrip.h"
#include "Sound/CDxSound.h"
#include "World/Area_Kitchen.h"
#include "World/KitchenDoors.h"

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

void Sprite_Fridgeling::Stick(Sprite_Bi_State_Zura* door)
{
    m_Stuck = true;
    m_StuckDoor = door;
    if (Filmstrip* strip = GetFilmstrip()) {
        const int frame = strip->GetCommentIndex("Stuck");
        if (frame >= 0)
            strip->JumpCut(frame);
    }
    SetDirty(true);
}

void Sprite_Fridgeling::on_drop_onto_fridge()
{
    Stick(m_Kitchen != nullptr ? m_Kitchen->m_Fridge : nullptr);
}

void Sprite_Fridgeling::on_drop_onto_freezer()
{
    Stick(m_Kitchen != nullptr ? m_Kitchen->m_Freezer : nullptr);
}

void Sprite_Fridgeling::RunClicksDropped(const char* group1, const char* group2)
{
    ToySprite::RunClicksDropped(group1, group2);
    m_Stuck = false;
    m_StuckDoor = nullptr;
    if (m_Kitchen == nullptr)
        m_Kitchen = dynamic_cast<Area_Kitchen*>(GetInHostArea());
    if (m_Kitchen == nullptr)
        return;
    const XPoint p = GetDrawPoint();
    auto takes = [&](const Sprite_Bi_State_Zura* door, const XRect& magnets) {
        return door != nullptr && door->GetState() != e_bi_state_zura_non_default && xrect::Inside(p, magnets);
    };
    if (Kitchen_Freezer* freezer = m_Kitchen->m_Freezer; freezer != nullptr) {
        freezer->UpdateMagnetRect();
        if (takes(freezer, freezer->GetMagnetRect())) {
            on_drop_onto_freezer();
            return;
        }
    }
    if (Kitchen_Fridge* fridge = m_Kitchen->m_Fridge; fridge != nullptr) {
        fridge->UpdateMagnetRect();
        if (takes(fridge, fridge->GetMagnetRect()))
            on_drop_onto_fridge();
    }
}

void Sprite_Fridgeling::RunClicksGrabbed(const char* group)
{
    m_Stuck = false;
    m_StuckDoor = nullptr;
    ToySprite::RunClicksGrabbed(group);
}

void Sprite_Fridgeling::DoPhysics()
{
    if (!m_Stuck)
        ToySprite::DoPhysics();
}
