#pragma once
// What the tests of handling the things of a room share: toys of the
// test's own placed in the room, and a baby whose grab simulation, attaches,
// throws and reward the test sees.
#include "BehaviourFixture.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Behaviours/PickUpDrop.h"
#include "Objects/ToySprite.h"
#include "World/Oberon.h"

namespace behaviourtest {

// Each of a class of its own (a baby knows items by their class).
class RoomToy : public ToySprite {
public:
    RoomToy()
    {
        static int16_t s_nextClass = 6000;
        m_ClassID = s_nextClass++;
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    bool GetRooted() const override { return m_Rooted; }
    bool GetIsSuckleable() const override { return m_Suckleable; }
    void SetUsed(ZuraSprite* user) override
    {
        ++m_Uses;
        m_UsedBy = user;
        ToySprite::SetUsed(user);
    }
    int m_Uses = 0;
    ZuraSprite* m_UsedBy = nullptr;
    bool m_Rooted = false;
    bool m_Suckleable = false;
};

// A baby whose nearest-approach simulation answers what the test sets (when
// it sets one), and that logs the balls it attaches to and what it throws.
class HandBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    void GetShortestAttachDistanceSimulation(ZuraSprite* sprite, int ball, int& frame, int& distance) override
    {
        if (!m_Simulated) {
            FrameBaby::GetShortestAttachDistanceSimulation(sprite, ball, frame, distance);
            return;
        }
        frame = sprite != nullptr ? m_SimFrame : -1;
        distance = m_SimDistance;
    }
    void AttachSprite(ZuraSprite* sprite, int ball, bool checkChest, E3DToyAttach kind, int attachBall,
        CharacterSprite* partner, bool grabbableOnly, EStackMode mode) override
    {
        m_Attached.emplace_back(sprite, ball);
        FrameBaby::AttachSprite(sprite, ball, checkChest, kind, attachBall, partner, grabbableOnly, mode);
    }
    void Dispatch(bool entering, bool leaving) override
    {
        if (entering)
            m_Entered.push_back(GetCurState());
        FrameBaby::Dispatch(entering, leaving);
    }
    void ThrowSprite(ZuraSprite* sprite, int angle) override
    {
        m_Thrown.push_back(sprite);
        FrameBaby::ThrowSprite(sprite, angle);
    }
    // Chances the test fixes by percentage; the others are drawn.
    bool percentChance(int percent) const override
    {
        const auto it = m_Chances.find(percent);
        return it != m_Chances.end() ? it->second : FrameBaby::percentChance(percent);
    }
    bool AmIOKToDoStuff() override { return m_OK; }
    bool IFeelFinickyAbout(ZuraSprite* sprite) override { return m_Finicky; }
    bool IsUnsureOfWordForConcept(WordConceptIndex) override { return false; }
    bool IsThisAMouse(XSprite* sprite) const override { return sprite != nullptr && sprite == m_Mouse; }
    bool IsSpriteInContainer1(ZuraSprite* sprite) override
    {
        return m_InContainer.count(sprite) != 0 || m_InStrongContainer.count(sprite) != 0;
    }
    bool IsSpriteInStrongContainer1(ZuraSprite* sprite) override { return m_InStrongContainer.count(sprite) != 0; }
    std::map<int, bool> m_Chances;
    bool m_OK = true;
    bool m_Finicky = false;
    XSprite* m_Mouse = nullptr;
    std::set<ZuraSprite*> m_InContainer;
    std::set<ZuraSprite*> m_InStrongContainer;
    bool m_Simulated = false;
    int m_SimFrame = 0;
    int m_SimDistance = 0;
    std::vector<std::pair<ZuraSprite*, int>> m_Attached;
    std::vector<ZuraSprite*> m_Thrown;
    std::vector<int> m_Entered;
};

class ItemTest : public BehaviourTest {
protected:
    // A toy of the thrown and hoarded type in the room, 10 pixels square
    // around `at`.
    template <class Toy = RoomToy>
    Toy* ToyAt(XPoint at, int size = 25)
    {
        auto* toy = new Toy;
        toy->SetAdjValue(eAdjType, 6);
        toy->SetAdjValue(eAdjVoda, 2);
        toy->SetAdjValue(eAdjSize, size);
        toy->SetDrawRect(XRect(at.x - 5, at.y - 5, at.x + 5, at.y + 5));
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        return toy;
    }

    // The baby takes the toy into its hand (ball 20) and its figure carries it.
    static void GiveToy(BabySprite& baby, ZuraSprite& toy)
    {
        baby.AttachSprite(&toy, baby.MapFromUBall(static_cast<UBall>(20)), false, static_cast<E3DToyAttach>(0), -1,
            nullptr, true, EStackMode{});
    }

    static void Turn(BabySprite& baby, int rotation)
    {
        Fudger& turn = baby.GetFudger(FudgerType::rotation);
        turn.SetCurVal(rotation);
        turn.SetFudgerNow(rotation);
    }

    // A sitting action of `frames` frames with `cues` (cue numbers) before
    // the frame of the same index.
    static std::string CuedAction(int number, int frames, const std::vector<std::pair<int, int>>& cues)
    {
        std::string text = "action test" + std::to_string(number) + " " + std::to_string(number) +
                           " from sit to sit\n  variant\n   ";
        for (int i = 0; i < frames; ++i) {
            for (const auto& [frame, cue] : cues)
                if (frame == i)
                    text += " cueCode1(" + std::to_string(cue) + ")";
            text += " fSit";
        }
        return text + "\nend\n";
    }
};

} // namespace behaviourtest
