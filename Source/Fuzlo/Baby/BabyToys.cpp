// The toy finders: which sprite a behaviour acts on (something to chew,
// play with, stack, listen to, carry or throw, a toy named by a word, a
// partner). They change nothing in the world: each builds its list and
// predicate afresh, rolls its dice only when a step reaches them, and
// answers one sprite or null. Lists keep the order GetAllToys delivers.
#include <cstdint>

#include "Baby/BabySprite.h"
#include "Characters/Personality.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Objects/Match.h"
#include "Platform/System/Random.h"
#include "World/Sprite_Case.h"

namespace {

using BabyToyList = zqvector<XTSmartPtr<ZuraSprite*>>;

// A random element: index (rand() >> 2) % count.
ZuraSprite* BabyToysPick(const BabyToyList& list)
{
    // The list must not be empty, as the count is the divisor; callers check this first. A random
    // value of 22 becomes 5 after the shift, which picks index 2 of 3. The element itself may be
    // null.
    return list[static_cast<int>(plat::NextRandom() >> 2) % list.GetSize()].Get();
}

// The toys lying out: directly in the area and in what its characters hold.
BabyToyList BabyToysOut(BabySprite& baby)
{
    BabyToyList toys;
    baby.GetAllToys(false, nullptr, toys, false, false);
    return toys;
}

// Keeps, in order, the elements that pass; untouched when all pass. The
// new count.
template <class Keep>
int BabyToysKeep(BabyToyList& list, Keep keep)
{
    // Compacts in place. The write position never passes the read position, so no unread element
    // is lost: from A, B, C with B rejected, C moves to index 1 and the size becomes 2.
    int kept = 0;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        if (keep(list[i].Get())) {
            if (kept != i)
                list[kept] = list[i].Get();
            ++kept;
        }
    }
    if (kept != list.GetSize())
        list.SetSize(kept);
    return kept;
}

// The element nearest to the baby by draw points: from 10000, only a
// strictly nearer one replaces the first; null elements are passed over.
ZuraSprite* BabyToysNearest(BabySprite& baby, const BabyToyList& list)
{
    ZuraSprite* best = nullptr;
    int bestDistance = 10000;
    const XPoint me = baby.GetDrawPoint();
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        ZuraSprite* sprite = list[i].Get();
        if (sprite == nullptr)
            continue;
        const int distance = CharacterSprite::GetRoundedDistance(me, sprite->GetDrawPoint());
        // The first non-null element is taken whatever its distance, so a lone toy beyond 10000 is
        // still found. On a tie the earlier one stays.
        if (best == nullptr || distance < bestDistance) {
            best = sprite;
            bestDistance = distance;
        }
    }
    return best;
}

// Of two finds, one by a 50 percent die when both exist.
ZuraSprite* BabyToysEither(BabySprite& baby, ZuraSprite* a, ZuraSprite* b)
{
    // The die is rolled only when there is a choice to make; one find is returned as it is, and
    // two nulls give null.
    if (a != nullptr && b != nullptr)
        return baby.percentChance(50) ? a : b;
    return a != nullptr ? a : b;
}

} // namespace

int BabySprite::RemoveSpritesWeDontKnowAbout(zqvector<XTSmartPtr<ZuraSprite*>>& list)
{
    const Personality* personality = m_personality;
    // Without a personality nothing can be judged unknown, so the whole list stays. The returned
    // count lets callers stop at 0.
    return BabyToysKeep(list, [personality](ZuraSprite* sprite) {
        return personality == nullptr || personality->DoIKnowOfSprite(XTSmartPtr<ZuraSprite*>(sprite));
    });
}

int BabySprite::RemoveRootedSprites(zqvector<XTSmartPtr<ZuraSprite*>>& list)
{
    // Null elements are kept here, so a later step has to cope with them.
    return BabyToysKeep(list, [](ZuraSprite* sprite) { return sprite == nullptr || !sprite->GetRooted(); });
}

// Tries a favourite first, then draws at random from the known, unrooted toys that match. The
// favourite is returned without being tested against the predicate, so a caller that needs a
// strict match must pass false.
ZuraSprite* BabySprite::GenericFindToyMatch(const Match& predicate, bool favourite)
{
    if (favourite) {
        ZuraSprite* pick = GetAFavoriteSprite(true);
        // A favourite outside a container is returned three times in four; otherwise the search
        // goes on, which brings in other toys.
        if (pick != nullptr && !IsSpriteInContainer1(pick) && !percentChance(25))
            return pick;
    }
    BabyToyList toys = BabyToysOut(*this);
    // The toy chest is searched without a die when nothing lies out, and half the time otherwise.
    // It must be here, open and present in either case.
    if ((toys.GetSize() == 0 || percentChance(50)) && IsShelfHere0() && !IsShelfMinimized0() &&
        g_Case.Get() != nullptr)
        GetAllToys(false, g_Case.Get(), toys, false, true);
    // Each filter reports what is left, and an empty list ends the search before the random pick,
    // which needs at least one element.
    if (RemoveSpritesWeDontKnowAbout(toys) == 0 || RemoveRootedSprites(toys) == 0)
        return nullptr;
    if (predicate.ScreenList(toys, false) == 0)
        return nullptr;
    return BabyToysPick(toys);
}

// Unlike GenericFindToyMatch it leaves the toy chest out and does not ask whether the baby knows
// the toy. A favourite outside a container is returned three times in five, again without the
// predicate.
ZuraSprite* BabySprite::GenericFindDesktopToyMatch(const Match& predicate, bool favourite)
{
    ZuraSprite* pick = favourite ? GetAFavoriteSprite(true) : nullptr;
    if (pick != nullptr && IsSpriteInContainer1(pick))
        pick = nullptr;
    if (pick != nullptr && !percentChance(40))
        return pick;
    BabyToyList toys = BabyToysOut(*this);
    if (RemoveRootedSprites(toys) == 0 || predicate.ScreenList(toys, false) == 0)
        return nullptr;
    ZuraSprite* found = BabyToysPick(toys);
    // A toy in a container gets one redraw, which may hit the same toy again. Null is therefore
    // possible even when a free match exists: with one free and one contained toy, about one
    // search in four fails.
    if (found != nullptr && IsSpriteInContainer1(found)) {
        found = BabyToysPick(toys);
        if (found != nullptr && IsSpriteInContainer1(found))
            return nullptr;
    }
    return found;
}

// The nearest toy of that word is preferred. If it sits in a container, one random draw from all
// matches replaces it, and a second contained toy gives null. A word of -1 names nothing.
ZuraSprite* BabySprite::GenericFindDesktopConceptMatch(WordConceptIndex word)
{
    if (word == -1)
        return nullptr;
    BabyToyList toys = BabyToysOut(*this);
    if (BabyToysKeep(toys, [word](ZuraSprite* sprite) {
            return sprite != nullptr && sprite->GetWordConceptIndex() == word;
        }) == 0)
        return nullptr;
    ZuraSprite* found = BabyToysNearest(*this, toys);
    if (found != nullptr && IsSpriteInContainer1(found)) {
        found = BabyToysPick(toys);
        if (found != nullptr && IsSpriteInContainer1(found))
            return nullptr;
    }
    return found;
}

ZuraSprite* BabySprite::FindChewToy()
{
    AdjMatch predicate;
    // One die chooses which quality is asked for, and the size limit of 99 applies to both. A
    // favourite can still come back without meeting either.
    if (percentChance(50))
        predicate.Append(eAdjType, eTest_Equal, 6);
    else
        predicate.Append(eAdjChew, eTest_AtLeast, 1);
    predicate.Append(eAdjSize, eTest_AtMost, 99);
    return GenericFindToyMatch(predicate, true);
}

namespace {

// Nothing a baby should not play with: no drug, medicine, discipline or
// paint.
void BabyToysAppendSafe(AdjMatch& predicate)
{
    predicate.Append(eAdjDrug, eTest_AtMost, 0);
    predicate.Append(eAdjMedicine, eTest_AtMost, 0);
    predicate.Append(eAdjDiscipline, eTest_AtMost, 0);
    predicate.Append(eAdjPaint, eTest_AtMost, 0);
}

} // namespace

ZuraSprite* BabySprite::FindPlayToy()
{
    AdjMatch predicate;
    // The two halves are alternatives: a toy of type 6 is not checked against the four exclusions,
    // and the exclusions do not ask for a type.
    if (percentChance(50))
        predicate.Append(eAdjType, eTest_Equal, 6);
    else
        BabyToysAppendSafe(predicate);
    return GenericFindToyMatch(predicate, true);
}

// Both searches run in full, each with its own dice and its own chance to return a favourite. Only
// when both come back empty does the wider child search take over.
ZuraSprite* BabySprite::FindSweetKindToy()
{
    ZuraSprite* a = GenericFindToyMatch(AdjMatch(eAdjVoda, eTest_Equal, 36), true);
    ZuraSprite* b = GenericFindToyMatch(AdjMatch(eAdjVoda, eTest_Equal, 14), true);
    if (a == nullptr && b == nullptr)
        return FindChildToy();
    return BabyToysEither(*this, a, b);
}

ZuraSprite* BabySprite::FindGroomVanityToy()
{
    ZuraSprite* a = GenericFindToyMatch(AdjMatch(eAdjGroom, eTest_AtLeast, 1), false);
    ZuraSprite* b = GenericFindToyMatch(AdjMatch(eAdjVain, eTest_AtLeast, 1), false);
    return BabyToysEither(*this, a, b);
}

// An edible toy is returned half the time. Otherwise, or when none is found, the search widens to
// toys up to size 99 that pass the four exclusions, now with favourites allowed.
ZuraSprite* BabySprite::FindChildToy()
{
    ZuraSprite* edible = GenericFindToyMatch(AdjMatch(eAdjEdible, eTest_AtLeast, 1), false);
    if (edible != nullptr && percentChance(50))
        return edible;
    AdjMatch predicate(eAdjSize, eTest_AtMost, 99);
    BabyToysAppendSafe(predicate);
    return GenericFindToyMatch(predicate, true);
}

ZuraSprite* BabySprite::FindSmallDesktopToy()
{
    // Toys up to size 40 are tried first. The fallback limit of 80 covers those again, so a small
    // toy missed through an unlucky container draw can still be found there.
    if (ZuraSprite* small = GenericFindDesktopToyMatch(AdjMatch(eAdjSize, eTest_AtMost, 40), false))
        return small;
    return GenericFindDesktopToyMatch(AdjMatch(eAdjSize, eTest_AtMost, 80), false);
}

// Picks the nearest matching toy other than leaveOut. Unless loadedToo is set, one that hosts
// anything is passed over. Containers are not checked.
ZuraSprite* BabySprite::FindBlockToy(ZuraSprite* leaveOut, bool loadedToo)
{
    BabyToyList toys = BabyToysOut(*this);
    if (toys.GetSize() == 0 || AdjMatch(eAdjVoda, eTest_Equal, 6).ScreenList(toys, false) == 0)
        return nullptr;
    if (BabyToysKeep(toys, [leaveOut, loadedToo](ZuraSprite* block) {
            return block != nullptr && block != leaveOut && (loadedToo || block->GetHostSize(0) == 0);
        }) == 0)
        return nullptr;
    return BabyToysNearest(*this, toys);
}

ZuraSprite* BabySprite::FindPlayingRecordPlayer()
{
    BabyToyList toys = BabyToysOut(*this);
    if (toys.GetSize() == 0 || AdjMatch(eAdjVoda, eTest_Equal, Sprite_Record_Player_X1::cItemType)
                                       .ScreenList(toys, false) == 0)
        return nullptr;
    // The list order decides between several players. The class, the kind and a record on the
    // player must all hold, so one without a record is skipped.
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        auto* player = dynamic_cast<Sprite_Record_Player_X1*>(toys[i].Get());
        if (player != nullptr && player->GetAdjValue(eAdjVoda) == Sprite_Record_Player_X1::cItemType &&
            player->GetRecordOnPlayer() != nullptr)
            return player;
    }
    return nullptr;
}

// Works on the caller's list and takes the first sprite that nobody grabs or holds and that is in
// no strong container, so the order of the candidates is their priority.
ZuraSprite* BabySprite::FindSleepToy(const zqvector<ZuraSprite*>& candidates)
{
    for (int32_t i = 0; i < candidates.GetSize(); ++i) {
        ZuraSprite* sprite = candidates[i];
        if (sprite != nullptr && sprite->GetGrabbing() == nullptr && !IsSpriteInStrongContainer1(sprite) &&
            GetSpriteHoldingSprite1(sprite) == nullptr)
            return sprite;
    }
    return nullptr;
}

// Weighs another character against the player's hand. The character must have no negative affinity
// and pass IFeelOKAbout; the hand needs only the latter. When both qualify the hand wins three
// times in four, and null means neither did.
ZuraSprite* BabySprite::FindPlayPartner()
{
    XTSmartPtr<CharacterSprite*> other;
    ZuraSprite* character = nullptr;
    if (GetOtherSuitableChrz(other, -1) && other.Get() != nullptr) {
        RelationshipType relationship;
        GetSpriteRelationship(other.Get(), relationship, false);
        if (relationship.m_affinity.GetType() != eAffinity_Negative && IFeelOKAbout(other.Get()))
            character = other.Get();
    }
    ZuraSprite* hand = g_CursorSprite != nullptr && IFeelOKAbout(g_CursorSprite) ? g_CursorSprite : nullptr;
    if (hand != nullptr && character != nullptr)
        return percentChance(75) ? hand : character;
    return hand != nullptr ? hand : character;
}
