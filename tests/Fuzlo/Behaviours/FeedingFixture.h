#pragma once
// What the feeding behaviour tests share: a baby whose sleep, finickiness
// and drawing the test sets; food, bottles, containers and the feeding
// chair as figure-less items in the room whose distance to the mouth the
// test sets; the food blob maker counting what it makes (or, as the test
// chooses, making nothing, raising, or making something else); the player's
// hand holding an item; short test actions with cues.

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "BehaviourFixture.h"

#include "Foundation/XDownload.h"
#include "Items/Sprite_Dropper.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_Food_Container.h"
#include "Items/Sprite_Milk.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "World/Oberon.h"

namespace behaviourtest {

class FeedBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    bool AreWeAsleep() override { return m_Asleep; }
    bool IFeelFinickyAbout(ZuraSprite* sprite) override
    {
        return sprite == m_FinickyAbout || FrameBaby::IFeelFinickyAbout(sprite);
    }
    bool FilterCryingForIt(XTSmartPtr<ZuraSprite*>& subject, bool& changed) override
    {
        changed = m_CryingFlag;
        return false;
    }
    // What the baby reads of another character's state (-1: the real one).
    int GetBabyCurrentState1(ZuraSprite* sprite) const override
    {
        return m_OtherState >= 0 && sprite != this ? m_OtherState : FrameBaby::GetBabyCurrentState1(sprite);
    }
    // The hand's reach to a container (-1: measured).
    int GetDistanceFromSpriteToBall(ZuraSprite* sprite, int ball) override
    {
        return m_HandReach >= 0 ? m_HandReach : FrameBaby::GetDistanceFromSpriteToBall(sprite, ball);
    }
    // Chances answered by their percentage where the test gives one.
    bool percentChance(int percent) const override
    {
        const auto it = m_ByPercent.find(percent);
        return it != m_ByPercent.end() ? it->second : FrameBaby::percentChance(percent);
    }
    std::map<int, bool> m_ByPercent;
    bool m_Asleep = false;
    bool m_CryingFlag = false;
    int m_HandReach = -1;
    int m_OtherState = -1;
    ZuraSprite* m_FinickyAbout = nullptr;
};

// An item of the room with no figure; its teat or food, and the player's
// hand on it, are m_Mouth from the baby's mouth.
template <class Base>
class Placed : public Base {
public:
    void InitToyResources() override {}
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    int GetToyDistFromChrzMouth(CharacterSprite*) override { return m_Mouth; }
    // The player's hand holds the item at its teat or food.
    int GetHandDistFromChrzMouth(CharacterSprite*) override { return m_Mouth; }
    int m_Mouth = 500;
};

// A bowl or jar of the room with no picture: a food container holding ten
// spoonfuls, of the bowls' item kind.
template <class Base>
class PlacedBowl : public Base {
public:
    PlacedBowl()
    {
        this->SetAdjValue(eAdjVoda, Sprite_Bowl::cItemType);
        if constexpr (std::is_base_of_v<Sprite_Food_Container, Base>)
            this->m_capacity = 10;
    }
    void InitToyResources() override {}
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// A feeding bottle (kind 36) a baby suckles on.
class FeedMilk : public Sprite_Milk {
public:
    FeedMilk() { SetAdjValue(eAdjVoda, 36); }
    bool GetIsSuckleable() const override { return true; }
};

using FeedToy = Placed<ToySprite3D>;
using FeedBottle = Placed<FeedMilk>;
using FeedDropper = Placed<Sprite_Dropper>;
using FeedJar = PlacedBowl<Sprite_Food_Container>;
using FeedBlob = Placed<Sprite_FoodBlob>;

class FeedChair : public Sprite_Perchlet_X1 {
public:
    // The kind a new chair takes when it is made (InitToy).
    FeedChair() { SetAdjValue(eAdjVoda, cItemType); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// What a broken module makes: no food blob; it tells when it is deleted.
class NotFood : public ToySprite3D {
public:
    explicit NotFood(bool* deleted) : m_Deleted(deleted) {}
    ~NotFood() override { *m_Deleted = true; }
    bool* m_Deleted;
};

class FeedingTest : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        m_SavedMaker = BabySprite::s_foodBlobMaker;
        BabySprite::s_foodBlobMaker = [this]() -> XDownload* {
            ++m_BlobsAsked;
            if (m_Maker)
                return m_Maker();
            auto* blob = new FeedBlob;
            blob->SetDrawRect(XRect(0, 0, 10, 10));
            m_Blobs.push_back(blob);
            return blob;
        };
    }
    void TearDown() override
    {
        BabySprite::s_foodBlobMaker = m_SavedMaker;
        ZuraSprite::SetUserGrab(nullptr);
        BehaviourTest::TearDown();
    }

    FeedBaby* Baby(int16_t id = 300, XPoint at = XPoint(320, 300))
    {
        FeedBaby* baby = StarterBaby<FeedBaby>(id, at);
        baby->m_ChoosesGoals = false;
        g_Oberon.AddZura(*baby);
        g_Oberon.MoveZuraToHere(*baby, -1);
        return baby;
    }

    // An item in the room at `at`.
    template <class Item>
    Item* InRoom(Item* item, XPoint at)
    {
        item->SetDrawRect(XRect(at.x - 5, at.y - 5, at.x + 5, at.y + 5));
        item->SetPhysical(false);
        g_Oberon.AddZura(*item);
        g_Oberon.MoveZuraToHere(*item, -1);
        return item;
    }

    // A food of Edible `edible`, flavour 3, concept 110, colour 42, with
    // one lent texture.
    FeedToy* Food(XPoint at, int edible = 100)
    {
        FeedToy* food = InRoom(new FeedToy, at);
        food->SetAdjValue(eAdjType, 6);
        food->SetAdjValue(eAdjEdible, edible);
        food->SetAdjValue(eAdjFlavor, 3);
        food->SetWordConceptIndex(static_cast<WordConceptIndex>(110));
        food->m_FoodColor = 42;
        food->m_LentTextures.Append(TextureToLendOut{});
        return food;
    }

    // The player's hand holds the item (none: lets go).
    static void HandHolds(ZuraSprite* item)
    {
        ZuraSprite* before = ZuraSprite::GetUserGrab();
        if (before != nullptr && before != item)
            before->SetGrabbing(nullptr, nullptr);
        if (item != nullptr)
            item->SetGrabbing(g_CursorSprite, nullptr);
        ZuraSprite::SetUserGrab(item);
    }

    static void SetFullness(BabySprite& baby, int value)
    {
        baby.GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), value);
    }
    static void SetBiorhythm(BabySprite& baby, BabyBiorhythm which, int value)
    {
        baby.GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(which), value);
    }

    // A goal's filter for the baby with an event.
    static int ScoreEvent(BabySprite& baby, int goal, int event, ZuraSprite* subject, ZuraSprite* object,
        int& priority, XTSmartPtr<ZuraSprite*>* chosen = nullptr, GoalSearchContext context = eSearch_Event)
    {
        XTSmartPtr<ZuraSprite*> s(subject);
        XTSmartPtr<ZuraSprite*> o(object);
        int p1 = -1;
        int p2 = -1;
        int p3 = -1;
        priority = -1;
        const int score = SBehaviorRegistry::GetGoal(goal)->Filter(
            baby, context, static_cast<EventName>(event), priority, s, o, p1, p2, p3);
        if (chosen != nullptr)
            *chosen = s.Get();
        return score;
    }

    // A test action: `frames` frames in one position, the cue codes given
    // (e.g. "cueCode1(3)") on the second frame.
    static std::string Action(int number, int frames, const std::string& cues = "",
        const std::string& positions = "from sit to sit")
    {
        std::string text = "action test" + std::to_string(number) + " " + std::to_string(number) + " " +
                           positions + "\n  variant\n    fSit " + cues;
        for (int i = 1; i < frames; ++i)
            text += " fSit";
        return text + "\nend\n";
    }

    // The baby carries the item in its hand.
    static void GiveToBaby(BabySprite& baby, ZuraSprite* item)
    {
        baby.AttachSprite(item, baby.MapFromUBall(20), false, 0, -1, nullptr, true, static_cast<EStackMode>(0));
    }
    // The baby is on its way somewhere.
    static bool IsWalking(BabySprite& baby)
    {
        return baby.GetCurState() == eBabyState_Locomote || baby.GetCurState() == eBabyState_PerformLocomote;
    }

    // The eat goal about `food` with the hand as object, at the top of the
    // list.
    static void AddEatGoal(BabySprite& baby, ZuraSprite* food, int priority = 98)
    {
        baby.GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Eat, priority, food, g_CursorSprite, -1, -1, -1));
    }

    std::function<XDownload*()> m_SavedMaker;
    std::function<XDownload*()> m_Maker;
    int m_BlobsAsked = 0;
    std::vector<FeedBlob*> m_Blobs;
};

} // namespace behaviourtest
