// A character carries at most one sprite: its control sprite, attached at a
// ball of its figure and kept inside the character's own host. Behaviours
// ask whether a pick-up is safe, pick the sprite up, and let it go or throw
// it into the room.

#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Characters/CharacterSprite.h"
#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "Objects/PhysicsMath.h"
#include "Objects/ToySprite3D.h"
#include "Platform/System/Random.h"
#include "World/Oberon.h"

namespace {

// Item type of a hole; adjective 8 at this value marks what may not be
// carried; adjective 5 at it marks a figure-animated sprite.
constexpr int cAttachHoleType = 31;
constexpr int cAttachFull = 100;
constexpr int cAttachToyType = 6;
// The pet state in which a pet may take what the cursor holds.
constexpr int cAttachPetTakesFromCursor = 33;
// The universal balls of the hands: a toy held there is held in the hand.
constexpr UBall cAttachHandUBallA = 20;
constexpr UBall cAttachHandUBallB = 23;
// A mouse's biorhythm raised when a character snatches it.
constexpr int cAttachMouseFear = 1;

} // namespace

// A mouse waiting in its hole (1) or deciding whether to come out (2).
bool CharacterSprite::IsMouseHiding(const ZuraSprite* sprite)
{
    if (!sprite->GetIsMice())
        return false;
    const int state = CurrentStateOf(sprite);
    return state == 1 || state == 2;
}

bool CharacterSprite::IsSafeToAttachSprite(ZuraSprite* sprite, int ball, int maxDistance)
{
    if (sprite == nullptr)
        return false;
    // 1. Another character carries it.
    if (IsSpriteBeingHeldByAPetOrMouse1(sprite))
        return false;
    // 2. Not to be carried.
    if (sprite->GetAdjValue(eAdjSize) == cAttachFull)
        return false;
    if (IsThisAMouse(sprite)) {
        // 3. A mouse in or at its hole.
        if (IsMouseHiding(sprite))
            return false;
    } else {
        // 4. A pet takes nothing from the hand outside its state 33; nobody
        // takes from a container other than the character itself.
        if (GetIsFuzlo() && CurrentStateOf(this) != cAttachPetTakesFromCursor && g_CursorSprite != nullptr
            && sprite->GetGrabbing() == g_CursorSprite)
            return false;
        if (IsSpriteInContainer1(sprite) && sprite->GetInHostZura() != this)
            return false;
    }
    // 5. Near enough to the ball, or the ball near its rectangle.
    return GetDistanceFromSpriteToBall(sprite, ball) <= maxDistance
        || IsPointNearRect(GetBallPoint(ball), 20, sprite->GetDrawRect());
}

void CharacterSprite::AttachSprite(ZuraSprite* sprite, int ball, bool checkChest, E3DToyAttach attachKind,
    int attachBall, CharacterSprite* partner, bool grabbableOnly, EStackMode stackMode)
{
    // 1. Nothing, the cursor, a hole, itself; with grabbableOnly what may
    // not be carried.
    if (sprite == nullptr || sprite == g_CursorSprite || sprite == this
        || sprite->GetAdjValue(eAdjVoda) == cAttachHoleType)
        return;
    if (grabbableOnly && (sprite->GetAdjValue(eAdjSize) == cAttachFull || !sprite->GetGrabable()))
        return;
    // 2. In another container.
    if (IsSpriteInContainer1(sprite) && sprite->GetInHostZura() != this)
        return;
    // 3. On the other side of the chest.
    if (checkChest && IsShelfHere0() && IsSpriteJuxtaposedWithShelf1(this, true) != IsSpriteJuxtaposedWithShelf1(sprite, true))
        return;
    // 4. A mouse in or at its hole.
    if (IsMouseHiding(sprite))
        return;
    // 5. Hands free.
    DetachSprites(-1, cRandomAngle);
    // 6. A figure toy given no ball chooses where it is held.
    if (sprite->GetAdjValue(eAdj3D) == cAttachFull && attachBall == -1) {
        const int partnerBall = partner != nullptr && IsThisAPet(partner) ? partner->m_AttachBall : -1;
        sprite->GetFreeBallToAttachTo(attachKind, partnerBall, &m_AttachBall, &m_AttachTurn);
        attachBall = m_AttachBall;
        if (sprite->GetAdjValue(eAdjType) == cAttachToyType) {
            if (auto* toy = dynamic_cast<ToySprite3D*>(sprite)) {
                const bool hand = ball == MapFromUBall(cAttachHandUBallA) || ball == MapFromUBall(cAttachHandUBallB);
                toy->Set3DAttachMode(hand ? e3DAttach_Hand : e3DAttach_AtBall);
            }
        }
    }
    // 7. The sprite lets go of what it holds.
    if (sprite->GetIsFuzlo()) {
        if (auto* pet = dynamic_cast<CharacterSprite*>(sprite))
            pet->DetachSprites(-1, cRandomAngle);
    } else if (IsThisAMouse(sprite)) {
        if (auto* mouse = dynamic_cast<CharacterSprite*>(sprite)) {
            zqvector<XBrain>& brains = mouse->GetBiorhythms();
            if (brains.GetSize() > cAttachMouseFear)
                brains[cAttachMouseFear].SetVal(100);
            mouse->DetachSprites(-1, cRandomAngle);
        }
    } else {
        sprite->EndControlSprite();
        sprite->SetGrabbing(this, nullptr);
        sprite->SetSpeed(0);
    }
    // 8. It becomes the control sprite.
    SetControlSprite(sprite, static_cast<EShiftMode>(grabbableOnly ? 0 : -1), stackMode, ball, attachBall);
    // 9. Into this character.
    g_Oberon.MoveZuraToHost(*sprite, *this, 0);
}

void CharacterSprite::DetachSprites(int speed, int angle)
{
    // 1. Nothing carried.
    auto* carried = dynamic_cast<ZuraSprite*>(GetControlSprite());
    if (carried == nullptr)
        return;
    // 2. Let go, maybe thrown, into the room.
    EndControlSprite();
    const bool pet = carried->GetIsFuzlo();
    const bool mouse = carried->GetIsMice();
    if (mouse) {
        if (auto* hanging = dynamic_cast<MouseSprite*>(carried))
            hanging->SetHeldBy(nullptr);
    }
    if (carried->GetIsVoda()) {
        carried->SetGrabbing(nullptr, this);
        carried->SetSpeed(0);
    }
    if (speed != -1 && !pet && !mouse) {
        carried->SetSpeed(speed);
        const int turn = angle == cRandomAngle ? (plat::NextRandom() >> 2) % 256 - 128 : angle;
        carried->SetAngle(ToRadians(TurnAngle256{turn}).value);
    }
    g_Oberon.MoveZuraToHere(*carried, -1);
    // 3. Its depth tied to the character: in front while the character
    // faces the room.
    if (GetIsChrz())
        carried->SetZFix(this, std::abs(GetSpriteRotation1(this)) < 64 ? eZFix_InFront : eZFix_Behind);
    // 4. What the baby or the pet dropped last.
    if (GetIsBaby()) {
        if (auto* baby = dynamic_cast<BabySprite*>(this))
            baby->m_lastDroppedSprite = carried;
    } else if (GetIsFuzlo()) {
        if (auto* self = dynamic_cast<PetSprite*>(this))
            self->m_LastDropped = carried;
    }
}
