#include "World/Sprite_Dumb_Zura.h"

#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"

namespace {

constexpr char cArtFolder[] = "\\Art\\Sprites\\Area\\";
constexpr size_t cDumbPathBufferSize = 512;

// The steps both decorations share: named, behind the player's objects, the
// film strip under the area art folder on a copy of the list, started on the
// frame `start` (a missing one leaves the first frame's bounds), and added
// to the world. Answers the start frame (-1 when there is none).
int InitRoomArt(ZuraSprite& sprite, int16_t sessionID, const char* name, const XLibraryList* list,
                const char* filmName, const char* start)
{
    int frame = -1;
    sprite.InitZuraSprite(LoadInfo(sessionID, name), roomart::cRoomArtType);
    sprite.SetAddY(roomart::cRoomArtAddY);
    sprite.SetZNow(true);
    roomart::TakeLibraryCopy(sprite, list);
    char path[cDumbPathBufferSize];
    delete sprite.GetFilmstrip();
    sprite.SetFilmstrip(roomart::JoinName(path, sizeof path, cArtFolder, filmName)
                            ? roomart::LoadStrip(sprite.GetLibraryList(), path)
                            : nullptr);
    if (Filmstrip* strip = sprite.GetFilmstrip()) {
        frame = roomart::FindFrame(strip, start);
        if (frame >= 0)
            strip->JumpCut(frame);
        sprite.SetDrawRect(strip->GetBounds(frame));
    }
    g_Oberon.AddZura(sprite);
    return frame;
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

} // namespace

// ---- Sprite_Dumb_Zura ----

Sprite_Dumb_Zura::Sprite_Dumb_Zura(const char* name)
{
    roomart::CopyName(m_Name, sizeof m_Name, name, "decoration name");
    roomart::MakeUntouchable(*this);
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
    correct_draw_offset(roomart::NegatedClipOffset());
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
    roomart::MakeUntouchable(*this);
}

Sprite_Smart_Zura_Prop::~Sprite_Smart_Zura_Prop() = default;

void Sprite_Smart_Zura_Prop::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
}

void Sprite_Smart_Zura_Prop::Init(int16_t sessionID, const XLibraryList* list, const char* filmName,
                                  const char* startFrame)
{
    m_StartFrame = InitRoomArt(*this, sessionID, m_Name, list, filmName, startFrame);
}

void Sprite_Smart_Zura_Prop::correct_draw_offset(const XPoint& offset)
{
    PlaceOnFrame(*this, m_PlacementFrame, offset);
}

void Sprite_Smart_Zura_Prop::FixRects(bool)
{
    correct_draw_offset(roomart::NegatedClipOffset());
}

void Sprite_Smart_Zura_Prop::RunClicks()
{
    ZuraSprite::RunClicks();
}

void Sprite_Smart_Zura_Prop::RunUpdate()
{
    ZuraSprite::RunUpdate();
    // Nothing else pushes frames: when the queue has played out, the rest
    // of the start frame's group is queued (from the frame after the one
    // shown), so a new frame is shown on every update. Stepping the film
    // alone would leave the decoration on its start frame for good, never
    // animated; a group pushed by its owner still plays first, as pushed.
    Filmstrip* strip = GetFilmstrip();
    if (strip != nullptr && m_StartFrame >= 0 && strip->GetDone()) {
        const int cur = strip->GetCurIndex();
        const int last = m_StartFrame + strip->GetCommentCount(static_cast<short>(m_StartFrame)) - 1;
        strip->PushGroup(cur >= m_StartFrame && cur < last ? cur + 1 : m_StartFrame, false);
    }
    UpdateFilmstripAndRect();
}
