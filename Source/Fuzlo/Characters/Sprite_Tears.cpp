#include "Characters/Sprite_Tears.h"

#include <memory>

#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// The side's group of the tear strips.
const char* TearsGroup(bool leftSide)
{
    return leftSide ? "Left" : "Right";
}

} // namespace

Sprite_Tears::Sprite_Tears() : Sprite_Tears(cClassID, cName, cStripPath)
{
}

Sprite_Tears::Sprite_Tears(int16_t classID, const char* name, const char* stripPath)
    : m_ClassID(classID), m_Name(name), m_StripPath(stripPath)
{
    SetClipable(false);
    SetGrabable(false);
    SetPhotable(false);
    SetPhysical(false);
    SetSaveable(false);
}

void Sprite_Tears::InitTears(int16_t sessionId)
{
    // An effect sprite of no kind: no adjective search finds it.
    InitZuraSprite(LoadInfo(sessionId, m_Name), EType(-1));

    // Loaded before it becomes the sprite's, so that a strip that fails
    // leaves nothing behind; the loader raises its error with the path.
    auto strip = std::make_unique<Filmstrip>(GetLibraryList());
    strip->LoadFilmstrip(m_StripPath);
    strip->SetCurIndex(0);
    delete GetFilmstrip();
    SetFilmstrip(strip.release());

    // A strip without "Left" starts on its first frame.
    const short left = GetFilmstrip()->GetCommentIndex("Left");
    SetDrawRect(GetFilmstrip()->GetBounds(left >= 0 ? left : 0));

    g_Oberon.AddZura(*this);
    FixRects(false);
}

void Sprite_Tears::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
}

void Sprite_Tears::FixRects(bool force)
{
    if (GetMoved() || force)
        SetMoved(false);
}

void Sprite_Tears::RunUpdate()
{
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    if (m_Active && (strip == nullptr || strip->GetDone())) {
        if (Area* limbo = g_Oberon.GetArea("Limbo"))
            g_Oberon.MoveZuraToHost(*this, *limbo, -1);
        m_Active = false;
    }
    UpdateFilmstripAndRect();
}

void Sprite_Tears::Animate(XPoint eye, bool leftSide, int headAngle, ZuraSprite* face)
{
    const bool farSide = (leftSide && headAngle < -cFarSideAngle) || (!leftSide && headAngle > cFarSideAngle);
    Filmstrip* strip = GetFilmstrip();
    const bool playedOut = strip == nullptr || strip->GetDone();

    if ((!m_Active || playedOut) && percentChance(cDropChance)) {
        // No new drop starts behind the head.
        if (farSide && !m_Active)
            return;
        g_Oberon.MoveZuraToHere(*this, -1);
        if (strip != nullptr) {
            const char* group = TearsGroup(leftSide);
            const short first = strip->GetCommentIndex(group);
            if (first >= 0) {
                strip->JumpCut(first);
                strip->PushGroup(first, false);
            }
            SetDrawRect(strip->GetBounds(first >= 0 ? first : 0));
        }
        m_Active = true;
    }

    if (!m_Active)
        return;
    SetDrawPoint(XPoint(eye.x + (leftSide ? cEyeOffset : -cEyeOffset), eye.y));
    // A null face clears the tie.
    SetZFix(face, farSide ? eZFix_DirectlyBehind : eZFix_DirectlyInFront);
    SetZNow(true);
}
