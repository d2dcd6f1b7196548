#pragma once
// A baby whose senses the test sets (its location, rotation, reach point,
// tiredness, sleep, the sprites' places, the voice and face tracks) and
// whose script-sprite calls it logs: layered pushes and resets, eyelids,
// head tracking. Its favourites come from the test. Dice stay real (the
// project's seeded generator); BabyDice replays a seeded stream so a test
// can work out what the dice give in the order the baby should draw them.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/EmotionManager.h"
#include "Platform/System/Random.h"

namespace babytest {

class ProbeBaby : public BabySprite {
public:
    ProbeBaby()
    {
        MakeManagers();
        m_emotionManager->InitEmotions(this);
        InitDramaManager();
        m_layerTokens.Append().Init(0, -1);
        m_layerTokens.Append().Init(1, GetBabyLayerScript(11, 1));
        m_layerTokens.Append().Init(2, GetBabyLayerScript(2, 1));
        m_internals.m_bodyWidth = 130;
        m_internals.m_bodyHeight = 70;
        // The walking request as a reset leaves it.
        m_locomoteReachDistance = 100;
        m_locomoteFacingMin = -128;
        m_locomoteFacingMax = 128;
        m_locomoteFacingTolerance = 128;
        m_locomoteKind = 0;
        m_locomotionLayer = -1;
        m_cryingEmotionId = -1;
    }

    // ---- senses ----
    XPoint GetBallPoint(int ball) override
    {
        m_ballsAsked.push_back(ball);
        return m_reach;
    }
    XPoint GetSpriteLocation1(ZuraSprite* sprite) override
    {
        if (sprite == nullptr || sprite == this)
            return m_location;
        const auto found = m_places.find(sprite);
        return found != m_places.end() ? found->second : XPoint(0, 0);
    }
    int GetSpriteRotation1(ZuraSprite* sprite) override { return sprite == this ? m_rotation : 0; }
    XRect GetSpriteDrawRect1(ZuraSprite* sprite) override
    {
        return sprite == this ? m_drawRect : BabySprite::GetSpriteDrawRect1(sprite);
    }
    bool IsSpriteInShelf1(ZuraSprite* sprite) override { return m_inShelf.count(sprite) != 0; }
    bool IsSpriteAboveHorizon1(ZuraSprite* sprite) override { return m_aboveHorizon.count(sprite) != 0; }
    int GetTiredLevel() override { return m_tired; }
    bool AreWeAsleep() override { return m_asleep; }
    void HandleBlinkingHiccupingBurping() override { m_log.push_back("blink"); }

    // ---- favourites ----
    WordConceptIndex GetAFavoriteConcept(bool toy, bool) override
    {
        m_log.push_back(toy ? "favourite toy?" : "favourite food?");
        return static_cast<WordConceptIndex>(toy ? m_favouriteToy : m_favouriteFood);
    }
    void PickNewFavoriteCurrentToy(bool) override
    {
        m_log.push_back("new favourite toy");
        m_favouriteToy = m_newFavouriteToy;
    }
    void PickNewFavoriteCurrentFood(bool) override
    {
        m_log.push_back("new favourite food");
        m_favouriteFood = m_newFavouriteFood;
    }
    bool IsThisSpriteAFavorite(ZuraSprite* sprite) override { return m_favourites.count(sprite) != 0; }

    // ---- tracks, eyes, head ----
    int GetLayeredFramesRemaining(int track) const override
    {
        const auto found = m_framesLeft.find(track);
        return found != m_framesLeft.end() ? found->second : 0;
    }
    void PushLayeredAction(int32_t action, int variant, int count, int track, int baseFrame) override
    {
        m_log.push_back("push " + std::to_string(track) + ":" + std::to_string(action));
        m_pushArgs.push_back({variant, count, baseFrame});
        if (m_busyAfterPush)
            m_framesLeft[track] = 1;
    }
    void ResetLayeredAction(int track) override { m_log.push_back("reset " + std::to_string(track)); }
    void EyesNormal(int rate) override { Eyes("normal", rate); }
    void EyesClosed(int rate) override { Eyes("closed", rate); }
    void EyesWideOpen(int rate) override { Eyes("wide", rate); }
    void EyesSad(int rate) override { Eyes("sad", rate); }
    void EyesMean(int rate) override { Eyes("mean", rate); }
    void SetHeadTracking(bool on, XSprite* sprite, HeadTrackMode mode, int rate, bool eyesOnly) override
    {
        m_log.push_back(std::string("track ") + (on ? "on" : "off") + (sprite == m_tag ? " tagged" : "") + " mode " +
                        std::to_string(static_cast<int>(mode)) + " rate " + std::to_string(rate) +
                        (eyesOnly ? " eyes" : ""));
        m_tracked = sprite;
    }
    void LookForward() override { m_log.push_back("look forward"); }
    void LookAtUser() override { m_log.push_back("look at user"); }

    // The log entries that start with the prefix, in order.
    std::vector<std::string> Logged(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& entry : m_log)
            if (entry.rfind(prefix, 0) == 0)
                out.push_back(entry);
        return out;
    }

    struct PushArgs {
        int variant, count, baseFrame;
    };

    XPoint m_reach{0, 0};
    XPoint m_location{0, 0};
    XRect m_drawRect{0, 0, 0, 0};
    int m_rotation = 0;
    int m_tired = 0;
    bool m_asleep = false;
    bool m_busyAfterPush = false;
    std::map<ZuraSprite*, XPoint> m_places;
    std::set<ZuraSprite*> m_inShelf;
    std::set<ZuraSprite*> m_aboveHorizon;
    std::set<ZuraSprite*> m_favourites;
    std::map<int, int> m_framesLeft;
    int32_t m_favouriteToy = -1;
    int32_t m_favouriteFood = -1;
    int32_t m_newFavouriteToy = -1;
    int32_t m_newFavouriteFood = -1;
    std::vector<std::string> m_log;
    std::vector<PushArgs> m_pushArgs;
    std::vector<int> m_ballsAsked;
    XSprite* m_tag = nullptr;
    XSprite* m_tracked = nullptr;

private:
    void Eyes(const char* how, int rate) { m_log.push_back(std::string("eyes ") + how + " " + std::to_string(rate)); }
};

// The project generator's draws (0..8191) from a seed, and the seed set
// again so that the code under test draws the same ones.
class BabyDice {
public:
    explicit BabyDice(uint32_t seed, int count = 64)
    {
        plat::SeedRandom(seed);
        for (int i = 0; i < count; ++i)
            m_draws.push_back(plat::NextRandom() >> 2);
        plat::SeedRandom(seed);
    }
    int Next() { return m_draws.at(m_next++); }
    bool Chance(int percent) { return Next() % 100 < percent; }
    int Pick2(int a, int b) { return Next() % 2 == 0 ? a : b; }
    int Pick3(int a, int b, int c)
    {
        const int k = Next() % 3;
        return k == 0 ? a : k == 1 ? b : c;
    }
    // Draws used so far.
    size_t Used() const { return m_next; }

private:
    std::vector<int> m_draws;
    size_t m_next = 0;
};

} // namespace babytest
