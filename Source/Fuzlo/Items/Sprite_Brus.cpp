/*
 * Finds the characters a held brush touches and answers each with an animation and a sound. The
 * work happens in the frame update, after the toy's own update and before the strip and rectangle
 * are brought up to date. Babies go through the head line test, others through a plain rectangle
 * overlap.
 */
#include "Items/Sprite_Brus.h"

#include "Characters/CharacterSprite.h"
#include "Graphics/Filmstrip.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"

Sprite_Brus::Sprite_Brus()
{
    m_Baskable = true;
    SetCaseable(true);
    m_Holeable = true;
    m_Presable = true;
}

void Sprite_Brus::SetUsed(ZuraSprite* user)
{
    SetGrabbing(nullptr, user);
}

bool Sprite_Brus::IsOnTopOfHead(const ZuraSprite& baby) const
{
    // A sprite that is not a character casts to null, which the test below answers with false.
    return IsBrushingTopOfHead(dynamic_cast<const CharacterSprite*>(&baby));
}

bool Sprite_Brus::IsBrushingTopOfHead(const CharacterSprite* character) const
{
    if (character == nullptr)
        return false;
    // The ball point is the character's own answer; a const character is
    // asked through its non-const query, which changes nothing.
    auto& c = const_cast<CharacterSprite&>(*character);
    // The head line stands in for the bottom of the character's rectangle: with the ball at y 150
    // it is 130, so a brush top of 129 can touch and 130 cannot.
    const int headLine = c.GetBallPoint(c.MapFromUBall(cHeadLineBall)).y - cHeadLineRise;
    const XRect& mine = GetDrawRect();
    const XRect& theirs = character->GetDrawRect();
    return mine.left < theirs.right && mine.top < headLine && theirs.left < mine.right && theirs.top < mine.bottom;
}

void Sprite_Brus::RunUpdate()
{
    ToySprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    ZuraSprite* holder = GetGrabbing();
    // A strip still playing skips the whole search, so a brush held in place does not restart its
    // stroke each frame.
    if (strip != nullptr && strip->GetDone() && holder != nullptr &&
        (holder == g_CursorSprite || GetShifting() != nullptr) && g_Oberon.HasHere()) {
        zqvector<ZuraSprite*> characters;
        g_Oberon.GetHere().GetHostList(characters, ChrzMatch(), cHostOpenOnly);
        for (int32_t i = 0; i < characters.GetSize(); ++i) {
            ZuraSprite* other = characters[i];
            // The figure carrying the brush overlaps it as a matter of course and must not count
            // as brushed.
            if (other == holder)
                continue;
            bool touching = false;
            if (other->GetIsBaby()) {
                touching = IsBrushingTopOfHead(dynamic_cast<const CharacterSprite*>(other));
            } else {
                const XRect& mine = GetDrawRect();
                const XRect& theirs = other->GetDrawRect();
                touching = mine.left < theirs.right && mine.top < theirs.bottom && theirs.left < mine.right &&
                           theirs.top < mine.bottom;
            }
            if (!touching)
                continue;
            if (strip->GetCommentIndex("UsedA") >= 0)
                strip->PushGroup("UsedA", false);
            PlayFoleySound(cBrushFoley, -1);
        }
    }
    UpdateFilmstripAndRect();
}
