#include "World/Sprite_Dumb_Zura.h"

#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "World/Oberon.h"
#include "World/RoomArtNames.h"

namespace {

constexpr EType cRoomArtType = 5;
constexpr EAddY cDecorationAddY = -50000;
constexpr char cArtFolder[] = "\\Art\\Sprites\\Area\\";
constexpr size_t cPathBufferSize = 512;

// The steps both decorations share: named, behind the player's objects, the
// film strip under the area art folder on a copy of the list, started on the
// frame `start` (a missing one leaves the first frame's bounds), and added
// to the world.
void InitRoomArt(ZuraSprite& sprite, int16_t sessionID, const char* name, const XLibraryList* list,
                 const char* filmName, const char* start)
{
    sprite.InitZuraSprite(LoadInfo(sessionID, name), cRoomArtType);
    sprite.SetAddY(cDecorationAddY);
    sprite.SetZNow(true);
    roomart::TakeLibraryCopy(sprite, list);
    char path[cPathBufferSize];
    delete sprite.GetFilmstrip();
    sprite.SetFilmstrip(roomart::JoinName(path, sizeof path, cArtFolder, filmName)
                            ? roomart::LoadStrip(sprite.GetLibraryList(), path)
                            : nullptr);
    if (Filmstrip* strip = sprite.GetFilmstrip()) {
        const int frame = roomart::FindFrame(strip, start);
        if (frame >= 0)
            strip->JumpCut(frame);
        sprite.SetDrawRect(strip->GetBounds(frame));
    }
    g_Oberon.AddZura(sprite);
}

// The named frame's bounds moved by the offset.
void PlaceOnFrame(ZuraSprite& sprite, const char* frameName, const XPoint& offset)
{
    Filmstrip* strip = sprite.GetFilmstrip();
    if (strip == nullptr)
        return;
    XRect r = strip->GetBounds(roomart::FindFrame(strip, frameName));
    r.Offset(offset);
    sprite.SetDrawRect(r);
}

XPoint NegatedClipOffset()
{
    const XPoint clip = g_ShlGlobals != nullptr ? g_ShlGlobals->m_clipOffset : XPoint(0, 0);
    return XPoint(-clip.x, -clip.y);
}

void MakeUntouchable(ZuraSprite& sprite)
{
    sprite.SetClipable(false);
    sprite.SetGrabable(false);
    sprite.SetPhotable(false);
    sprite.SetPhysical(false);
    sprite.SetSaveable(false);
    sprite.m_AutoOffset = false;
}

} // namespace

// ---- Sprite_Dumb_Zura ----

Sprite_Dumb_Zura::Sprite_Dumb_Zura(const char* name)
{
    roomart::CopyName(m_Name, sizeof m_Name, name, "decoration name");
    MakeUntouchable(*this);
}

Sprite_Dumb_Zura::~Sprite_Dumb_Zura() = default;

void Sprite_Dumb_Zura::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
}

void Sprite_Dumb_Zura::Init(int16_t sessionID, const XLibraryList* list, const char* filmName)
{
    InitRoomArt(*this, sessionID, m_Name, list, filmName, m_Name);
}

void Sprite_Dumb_Zura::correct_draw_offset(const XPoint& offset)
{
    PlaceOnFrame(*this, m_Name, offset);
}

void Sprite_Dumb_Zura::FixRects(bool)
{
    correct_draw_offset(NegatedClipOffset());
}

void Sprite_Dumb_Zura::RunClicks()
{
    ZuraSprite::RunClicks();
}

void Sprite_Dumb_Zura::RunUpdate()
{
    ZuraSprite::RunUpdate();
}

// ---- Sprite_Smart_Zura_Prop ----

Sprite_Smart_Zura_Prop::Sprite_Smart_Zura_Prop(const char* name, const char* placementFrame)
{
    roomart::CopyName(m_Name, sizeof m_Name, name, "decoration name");
    roomart::CopyName(m_PlacementFrame, sizeof m_PlacementFrame, placementFrame, "placement frame");
    MakeUntouchable(*this);
}

Sprite_Smart_Zura_Prop::~Sprite_Smart_Zura_Prop() = default;

void Sprite_Smart_Zura_Prop::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
}

void Sprite_Smart_Zura_Prop::Init(int16_t sessionID, const XLibraryList* list, const char* filmName,
                                  const char* startFrame)
{
    InitRoomArt(*this, sessionID, m_Name, list, filmName, startFrame);
}

void Sprite_Smart_Zura_Prop::correct_draw_offset(const XPoint& offset)
{
    PlaceOnFrame(*this, m_PlacementFrame, offset);
}

void Sprite_Smart_Zura_Prop::FixRects(bool)
{
    correct_draw_offset(NegatedClipOffset());
}

void Sprite_Smart_Zura_Prop::RunClicks()
{
    ZuraSprite::RunClicks();
}

void Sprite_Smart_Zura_Prop::RunUpdate()
{
    ZuraSprite::RunUpdate();
    UpdateFilmstripAndRect();
}
