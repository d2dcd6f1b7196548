/*
 * Keeps a steam sprite sitting on the top edge of its toy. The constructor ties it to the toy and
 * switches off what steam must not do; initialize_steam must follow to give it a record, art and
 * sounds and enter it in the world. FixRects derives its place from the toy's draw rectangle. The
 * overrides after RunUpdate pass straight on to ZuraSprite.
 */
#include "Objects/SteamSprite.h"

#include "Foundation/LoadInfo.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ToySprite.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

SteamSprite::SteamSprite(ToySprite& toy)
{
    SetPhotable(false);
    SetSaveable(false);
    SetGrabable(false);
    SetPhysical(false);
    m_Toy = &toy;
}

void SteamSprite::initialize_steam(int16_t sessionId)
{
    InitZuraSprite(LoadInfo(sessionId, "Steam"), 4);
    SetAdjValue(eAdjColor, 0);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 100);
    SetAdjValue(eAdjFriction, 70);
    SetAdjValue(eAdjThickness, 20);
    SetGrabRect(XRect());

    auto* strip = new Filmstrip(GetLibraryList());
    try {
        strip->LoadFilmstrip(cStripPath);
    } catch (ErrorType code) {
        // Steam without its art is invisible, and plays out at once.
        CDxSound::dsprintf("SteamSprite: %s not loaded (error %d)", cStripPath, static_cast<int>(code));
        delete strip;
        // Null skips the block below, so the sprite goes on without this strip but still joins the
        // world.
        strip = nullptr;
    }
    if (strip != nullptr) {
        delete GetFilmstrip();
        SetFilmstrip(strip);
        // A strip without one of these comments skips that step and keeps its present frame or
        // rectangle.
        if (strip->GetCommentIndex("Start") >= 0)
            strip->JumpCut("Start");
        if (strip->GetCommentIndex("Loop") >= 0)
            SetDrawRect(strip->GetBounds("Loop"));
    }
    XSoundInit(cSoundList);
    g_Oberon.AddZura(*this);
}

void SteamSprite::FixRects(bool)
{
    ToySprite* toy = m_Toy.Get();
    if (toy == nullptr) {
        // Without a toy the depth tie is dropped and the rectangle stays where it was.
        SetZFix(nullptr, eZFix_None);
        return;
    }
    const XRect& under = toy->GetDrawRect();
    XRect r = GetDrawRect();
    const int centre = (under.left + under.right) / 2;
    // Centres are matched across and the bottom is put on the toy's top: for a toy spanning 100 to
    // 200 with top 50, steam of 0 to 40 by 0 to 60 moves by 130 and -10, to 130 to 170 by -10 to
    // 50.
    r.Offset(XPoint(centre - (r.left + r.right) / 2, under.top - r.bottom));
    if (Filmstrip* strip = GetFilmstrip(); strip != nullptr && strip->GetFilmstripLoaded()) {
        const XPoint offset = strip->get_current_frame_offset_point(eFilmStripOffset_BottomLeft, "Start");
        // Both edges take the same offset, so the height is kept.
        r.top += offset.y;
        r.bottom += offset.y;
    }
    if (!(r == GetDrawRect()))
        SetDrawRect(r);
    SetZFix(toy, eZFix_DirectlyInFront);
}

void SteamSprite::RunUpdate()
{
    ZuraSprite::RunUpdate();
    UpdateFilmstripAndRect();
}

// The rest is the interactive object's own behaviour.

void SteamSprite::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
}

void SteamSprite::RunClicksGrabbed(const char* group)
{
    ZuraSprite::RunClicksGrabbed(group);
}

void SteamSprite::RunClicksDropped(const char* group1, const char* group2)
{
    ZuraSprite::RunClicksDropped(group1, group2);
}

EDrop SteamSprite::GetDropTest(const ZuraSprite& dropped) const
{
    return ZuraSprite::GetDropTest(dropped);
}

void SteamSprite::SetUsed(ZuraSprite* user)
{
    ZuraSprite::SetUsed(user);
}

void SteamSprite::RunClicks()
{
    ZuraSprite::RunClicks();
}

void SteamSprite::RunAlways()
{
    ZuraSprite::RunAlways();
}
