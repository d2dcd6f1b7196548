#include "Items/Sprite_Hole.h"

#include <algorithm>
#include <cstdio>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Objects/Match.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/Sprite_Case.h"

namespace {

// Holes lie on the ground, behind everything standing on it.
constexpr EAddY cHoleAddY = -40000;
// Initial adjectives of a hole: Voda, Color, Flavor, Mass, Round.
constexpr int cHoleColor = 1;
constexpr int cHoleFlavor = -1;
constexpr int cHoleMass = 0;
constexpr int cHoleRound = 60;
// Adjective Type of a hole (InitZuraSprite).
constexpr EType cHoleType = 4;

} // namespace

void Sprite_Hole::InitHole(short sessionID, const XPoint& point, const char* surfaceCode)
{
    InitZuraSprite(LoadInfo(sessionID, cHoleName), cHoleType);
    SetAddY(cHoleAddY);
    SetZNow(true);

    char path[cPathSize];
    std::snprintf(path, sizeof path, cHoleStripFormat, surfaceCode != nullptr ? surfaceCode : "");
    XRect rect(0, 0, 0, 0);
    m_Stages = 0;
    if (Filmstrip* film = roomart::LoadStrip(GetLibraryList(), path)) {
        delete GetFilmstrip();
        SetFilmstrip(film);
        // A strip without "HoleA", or with fewer frames than the extras,
        // has no depth frames: the hole stays at its first frame.
        if (film->GetCommentIndex(cHoleGroup) >= 0) {
            m_Stages = std::max(0, film->GetCommentCount(cHoleGroup) - cExtraFrames);
            rect = film->GetBounds(cHoleGroup);
        }
        film->SetCurIndex(0);
        ShowDepthFrame();
    }
    SetDrawRect(rect);
    SetDrawPointUnclipped(point);

    SetAdjValue(eAdjVoda, cHoleKind);
    SetAdjValue(eAdjColor, cHoleColor);
    SetAdjValue(eAdjFlavor, cHoleFlavor);
    SetAdjValue(eAdjMass, cHoleMass);
    SetAdjValue(eAdjRound, cHoleRound);

    PutStuffInShelf();
    g_Oberon.AddZura(*this);
    InitHost(eOpen_Front, false, 0);
}

void Sprite_Hole::ShowDepthFrame()
{
    Filmstrip* film = GetFilmstrip();
    if (film == nullptr)
        return;
    const int first = film->GetCommentIndex(cHoleGroup);
    if (first < 0)
        return;
    // An unset Size (-1) gives frame 0, as the integer division does for
    // any strip of fewer than 100 stages.
    const int size = std::max(0, GetAdjValue(eAdjSize));
    film->Reset(false);
    film->PushFrame(first + size * m_Stages / cFullDepth);
}

bool Sprite_Hole::Dig(bool deeper)
{
    const int size = GetAdjValue(eAdjSize);
    const int next = deeper ? std::min(size + cDigStep, cFullDepth) : std::max(size - cFillStep, 0);
    SetAdjValue(eAdjSize, next);
    ShowDepthFrame();
    return deeper ? next == cFullDepth : next == 0;
}

void Sprite_Hole::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (GetAdjValue(eAdjSize) > cVisibleSize)
        ZuraSprite::Draw(clip, spriteRect, port, pass);
}

void Sprite_Hole::RunAlways()
{
    ToySprite::RunAlways();
    // SetHostOpen tells the photo window of each change.
    SetHostOpen(GetMoreRoom() ? eOpen_Front : eOpen_Closed);
}

EDrop Sprite_Hole::GetDropTest(const ZuraSprite& dropped) const
{
    const XPoint mouse = g_ShlGlobals != nullptr ? g_ShlGlobals->m_mouseHistory[0] : XPoint(-1, -1);
    if (!xrect::Inside(dropped.GetDrawPoint(), m_DropRect) && !xrect::Inside(mouse, m_DropRect))
        return 0;
    if (dropped.GetHoleable() && GetMoreRoom())
        return 2;
    return GetInHostArea() != nullptr ? 1 : 0;
}

bool Sprite_Hole::MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper)
{
    zura.SetDrawPoint(xrect::Centre(m_DropRect));
    zura.SetGrabRect(m_DropRect);
    return Host::MoveZuraInside(zura, dropper);
}

void Sprite_Hole::FixRects(bool forced)
{
    m_DropRect = GetDrawRect();
    const zqvector<ZuraSprite*> buried = GetHostContents();
    if (GetMoved() || forced) {
        SetMoved(false);
        for (int32_t i = 0; i < buried.GetSize(); ++i)
            if (buried[i] != nullptr)
                buried[i]->SetDrawPoint(xrect::Centre(m_DropRect));
    }
    for (int32_t i = 0; i < buried.GetSize(); ++i) {
        if (buried[i] == nullptr)
            continue;
        SetDirty(buried[i]->GetDrawRect(), false);
        SetDirty(buried[i]->GetDrawDirt(), false);
    }
}

void Sprite_Hole::PutStuffInShelf()
{
    if (!GetHostInit())
        return;
    // A copy: every move takes a sprite out of the contents.
    const zqvector<ZuraSprite*> buried = GetHostContents();
    for (int32_t i = 0; i < buried.GetSize(); ++i) {
        if (buried[i] == nullptr)
            continue;
        ZuraSprite& zura = *buried[i];
        Sprite_Case* chest = g_Case.Get();
        if (chest != nullptr && zura.GetCaseable() && chest->MoveZuraInside(zura, this))
            continue;
        if (g_Oberon.HasHere())
            g_Oberon.MoveZuraToHere(zura, -1);
    }
}
