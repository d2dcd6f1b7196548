/*
 * Gives the baby tests a small, repeatable world in which the real baby code runs, while the test
 * supplies the geometry, tastes and skills it asks about. SetUp builds the room, then the
 * behaviour registry and a fixed dice seed, then the baby and its managers; the step log is
 * cleared last, so a test starts from an empty one. Overrides in the baby either answer from
 * fields the test sets or write down their arguments. TearDown drops the global chest pointer
 * first and finalizes the registry after the room is gone.
 */
#pragma once
// A baby in the objects' test world ("Room" current, "Limbo", the shell
// rectangle 640 x 480, the hand and the empty sprite), with its managers
// but no figure: its balls are where the test puts them (universal ball
// numbers stand for themselves), and it logs the steps of its reset. Toys
// of the tests' own, a toy chest at (200, 200)-(300, 300), seeded dice.

#include <functional>
#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"

#include "Baby/BabySprite.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/FuzloMath.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite3D.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "World/Sprite_Case.h"
#include "support/TestChest.h"

namespace babyworld {

// The point is the exact middle: (320, 300) with half 40 gives (280, 260)-(360, 340).
inline XRect Around(XPoint p, int half = 5)
{
    return XRect(p.x - half, p.y - half, p.x + half, p.y + half);
}

// Some logged steps go on to the real BabySprite method (stack, detach, may stay or follows); the
// others end at the log line, so a test sees that they were called but gets none of their effects.
class WorldBaby : public BabySprite {
public:
    WorldBaby(std::string, const XRect& rect, std::vector<std::string>* log) : m_Log(log) { PlaceDrawRect(rect); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    int MapFromUBall(UBall ball) const override { return ball; }
    // A ball the test never placed answers the draw point, so a test sets just the balls its query
    // reads.
    XPoint GetBallPoint(int ball) override
    {
        for (const auto& [at, point] : m_Balls)
            if (at == ball)
                return point;
        return GetDrawPoint();
    }
    // Replaces an earlier entry for the same ball. The lookup returns the first match, so a second
    // entry would leave the old point in force.
    void SetBall(int ball, XPoint point)
    {
        for (auto& [at, was] : m_Balls)
            if (at == ball) {
                was = point;
                return;
            }
        m_Balls.emplace_back(ball, point);
    }
    void Turn(int rotation) { SetXYZRotation(666, rotation, 666, true); }
    // Placed freely, as in a room that reaches past the window.
    void ClipToPlaypen() override {}

    // The reset's steps, logged.
    void ResetStack(ResetType type, int trailing) override
    {
        // Noted before the real reset runs, so the steps that reset triggers follow it in the log.
        Note("stack " + std::to_string(type));
        BabySprite::ResetStack(type, trailing);
    }
    void SupressNextAutoTransition() override { Note("no transition"); }
    void ResetLayeredAction(int track) override { Note("track " + std::to_string(track)); }
    void DetachSprites(int speed, int angle) override
    {
        Note("detach");
        BabySprite::DetachSprites(speed, angle);
    }
    void LookForward() override { Note("look ahead"); }
    void SetCanBeLeftInCurrentArea(bool can) override
    {
        Note(can ? "may stay" : "follows");
        BabySprite::SetCanBeLeftInCurrentArea(can);
    }
    void ForceADiaperOnIfNeeded() override { Note("diaper"); }

    // Answers the tests set in place of the baby's own.
    ZuraSprite* GetAFavoriteSprite(bool) override { return m_Favourite; }
    void GetSpriteRelationship(ZuraSprite*, RelationshipType& relationship, bool) override
    {
        // Only the affinity is filled in; the rest of the relationship stays as the caller passed
        // it.
        relationship.m_affinity.SetType(m_Affinity);
    }
    bool DoIHateConcept(WordConceptIndex) override { return m_Hates; }
    DevelopmentStage GetDevelopmentStageForSkill(DevelopmentSkill) override
    {
        return static_cast<DevelopmentStage>(m_HandsStage);
    }
    void SetAnimLayer(int32_t layer) override { m_Layers.push_back(layer); }
    void PushLayeredScript(int script, int count, int track) override
    {
        // Script and track share one number: script 12 on track 3 is kept as 123. This reads back
        // clearly for tracks 0 to 9.
        m_Layered.push_back(script * 10 + track);
        (void)count;
    }
    void PushScript(int action) override { m_Scripts.push_back(action); }
    void TearsWellUp(bool well) override
    {
        m_tearsWelling = well;
        // Stopping the tears empties the level, while starting them leaves it as it was.
        m_tearWellLevel = well ? m_tearWellLevel : 0;
    }
    bool IsThisWhatICurrentlyWant(WordConceptIndex) override { return m_WantsIt; }
    int GetTiredLevel() override { return 0; }

    ZuraSprite* m_Favourite = nullptr;
    AffinityType m_Affinity = eAffinity_Negative;
    bool m_Hates = false;
    bool m_WantsIt = true;
    int m_HandsStage = 0;
    std::vector<int32_t> m_Layers;
    std::vector<int> m_Layered;
    std::vector<int> m_Scripts;

private:
    void Note(const std::string& step)
    {
        if (m_Log != nullptr)
            m_Log->push_back(step);
    }
    std::vector<std::string>* m_Log;
    std::vector<std::pair<int, XPoint>> m_Balls;
};

class WorldToy : public ToySprite3D {
public:
    WorldToy(std::string, const XRect& rect, std::vector<std::string>*)
    {
        PlaceDrawRect(rect);
        SetAdjValue(eAdjType, 6);
        SetPhysical(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    bool GetRooted() const override { return m_Rooted; }
    // Only records the user, so a null m_User means that nobody has used the toy.
    void SetUsed(ZuraSprite* user) override { m_User = user; }
    // What a baby knows of a thing is its class.
    int16_t GetClassID() const override { return m_Class; }
    // Toys share this class unless a test changes it, so what the baby learns of one holds for the
    // others.
    int16_t m_Class = 4000;
    bool m_Rooted = false;
    ZuraSprite* m_User = nullptr;
};

using WorldChest = testsupport::TestChest;

class BabyWorldTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        InitMath();
        SBehaviorRegistry::Initialize();
        // A fixed seed makes the tests that count random picks give the same counts on each run.
        plat::SeedRandom(77);
        m_Baby = Make<WorldBaby>("baby", Around(XPoint(320, 300), 40), m_Room);
        m_Baby->MakeManagers();
        m_Baby->GetEmotionManager()->InitEmotions(m_Baby);
        m_Log.clear();
    }

    void TearDown() override
    {
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
        GrabTest::TearDown();
        SBehaviorRegistry::Finalize();
    }

    WorldChest* MakeChest(ECaseSize size) { return testsupport::MakeTestChest(*m_Room, size); }

    WorldToy* MakeToy(XPoint at, Host* host = nullptr)
    {
        return Make<WorldToy>("toy", Around(at), host != nullptr ? host : m_Room);
    }

    // A toy the baby knows.
    WorldToy* KnownToy(XPoint at, Host* host = nullptr)
    {
        WorldToy* toy = MakeToy(at, host);
        m_Baby->m_personality->LearnAboutSprite(XTSmartPtr<ZuraSprite*>(toy));
        return toy;
    }

    // How many of `tries` calls answer each sprite (null counted apart).
    template <class Call>
    std::vector<int> Tally(int tries, const std::vector<ZuraSprite*>& sprites, Call call, int* nulls = nullptr)
    {
        // Counts come back in the order of `sprites`. A null is added to `nulls` only if null is
        // not itself in the list, and a sprite outside the list fails the test without ending the
        // loop.
        std::vector<int> counts(sprites.size(), 0);
        for (int i = 0; i < tries; ++i) {
            ZuraSprite* got = call();
            bool known = false;
            for (size_t k = 0; k < sprites.size(); ++k)
                if (sprites[k] == got) {
                    ++counts[k];
                    known = true;
                }
            if (!known && nulls != nullptr && got == nullptr)
                ++*nulls;
            EXPECT_TRUE(known || got == nullptr) << "an unexpected sprite";
        }
        return counts;
    }

    void SetTick(int tick) { g_ShlGlobals->m_frameTick = tick; }

    WorldBaby* m_Baby = nullptr;
};

} // namespace babyworld
