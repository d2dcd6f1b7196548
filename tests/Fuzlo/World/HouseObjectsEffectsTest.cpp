// The effect sprites' segments of the house-objects demo, run headless on
// the starter content: the bird brings the butterfly and both leave; the
// mouse pops bubbles and the rest pop in time; the starter baby's bubble
// suit follows it, lets bubbles rise and bursts, taking the bubble garments
// off; the footprints come and go. And the starter art and sounds they read have what they need.

#include <algorithm>
#include <string>

#include "Baby/BabySprite.h"
#include "Figure/Clothing.h"
#include "Graphics/Filmstrip.h"
#include "HouseObjectsDemoFixture.h"
#include "Objects/Match.h"
#include "Records/FuzloInfo.h"
#include "Sound/XSound.h"
#include "World/Area.h"
#include "World/Sprite_Bubble.h"
#include "World/Sprite_BubbleSuit.h"
#include "World/Sprite_Foot.h"
#include "World/Sprite_Prop.h"

namespace {

template <class T>
int CountInRoom(HouseObjectsDemoScene& scene)
{
    zqvector<ZuraSprite*> all;
    scene.Room().GetHostList(all, Match(), 0);
    int n = 0;
    for (int32_t i = 0; i < all.GetSize(); ++i)
        n += dynamic_cast<T*>(all[i]) != nullptr ? 1 : 0;
    return n;
}

bool IsSegment(const HouseObjectsDemoScene& scene, const char* name)
{
    return scene.Current() != nullptr && std::string(scene.Current()->Name()) == name;
}

TEST_F(HouseObjectsDemoTest, TheStarterEffectArtHasItsGroupsAndSounds)
{
    struct Strip {
        const char* path;
        const char* groups[10];
    };
    const Strip strips[] = {
        {"\\Art\\Sprites\\Bubble\\Bubble.flm",
            {"RestingA", "UsedA", "UsedB", "UsedC", "UsedD", "PopA", "PopB", "PopC", "PopD"}},
        {"\\Art\\Sprites\\Stain\\Stain_X1.flm", {"SplatFloor"}},
        {"\\Art\\Sprites\\Foot\\Foot_Baby.flm", {"FootA"}},
        {"\\Art\\Sprites\\Prop\\Prop_Bird.flm", {"PropA", "PropB", "PropC", "PropD"}},
        {"\\Art\\Sprites\\Prop\\Prop_Butterfly.flm", {"PropA", "PropB"}},
    };
    for (const Strip& s : strips) {
        Filmstrip strip;
        strip.LoadFilmstrip(s.path);
        for (const char* group : s.groups) {
            if (group == nullptr)
                break;
            EXPECT_GE(strip.GetCommentIndex(group), 0) << s.path << " " << group;
        }
    }
    XSound pops;
    ASSERT_TRUE(pops.XSoundInit("\\Art\\Sprites\\Bubble\\Sounds_Bubble.txt"));
    EXPECT_EQ(pops.GetNumSounds(), 6u);
}

TEST_F(HouseObjectsDemoTest, PropsBubblesTheSuitAndFootprintsPlayTheirParts)
{
    HouseObjectsDemoScene scene;
    int frame = 0;
    auto runTo = [&](const char* name) {
        while (!IsSegment(scene, name) && frame++ < 3000)
            scene.Step();
        ASSERT_TRUE(IsSegment(scene, name)) << name;
    };

    runTo("props");
    bool bothOn = false;
    while (IsSegment(scene, "props") && frame++ < 3000) {
        scene.Step();
        bothOn = bothOn || CountInRoom<Sprite_Prop>(scene) == 2;
    }
    EXPECT_TRUE(bothOn);
    EXPECT_EQ(CountInRoom<Sprite_Prop>(scene), 0);

    runTo("bubbles");
    scene.Step();
    const int made = Sprite_Bubble::s_BublCount;
    EXPECT_GE(made, 10);
    int poppedByMouse = 0;
    while (IsSegment(scene, "bubbles") && frame++ < 3000) {
        const int before = Sprite_Bubble::s_BublCount;
        scene.Step();
        if (scene.SegmentFrame() >= 30 && scene.SegmentFrame() < 80)
            poppedByMouse += before - Sprite_Bubble::s_BublCount;
    }
    EXPECT_GT(poppedByMouse, 0);

    runTo("bubble suit");
    scene.Step();
    Sprite_BubbleSuit* suit = nullptr;
    {
        zqvector<ZuraSprite*> all;
        scene.Room().GetHostList(all, Match(), 0);
        for (int32_t i = 0; i < all.GetSize(); ++i)
            if (auto* s = dynamic_cast<Sprite_BubbleSuit*>(all[i]))
                suit = s;
    }
    ASSERT_NE(suit, nullptr);
    XTSmartPtr<ZuraSprite*> suitAlive(suit);
    // The baby made it from its bath code and wears the bubble garments.
    auto* baby = dynamic_cast<BabySprite*>(suit->GetZFixZura());
    ASSERT_NE(baby, nullptr);
    EXPECT_EQ(baby->m_bubbleSuit.Get(), suit);
    Clothing& clothes = baby->GetFuzloInfo()->GetClothing();
    for (int32_t slot : {eClothType_Bubble1, eClothType_Bubble2, eClothType_Bubble3})
        EXPECT_TRUE(clothes.IsBeingWorn(slot, false)) << slot;
    // The baby's frame moves the suit to its seat ball.
    for (int i = 0; i < 3; ++i) {
        scene.Step();
        EXPECT_TRUE(xrect::Inside(suit->GetDrawPoint(), baby->GetDrawRect())) << i;
    }
    while (scene.SegmentFrame() < 59)
        scene.Step();
    EXPECT_NE(suitAlive.Get(), nullptr);
    const int before = Sprite_Bubble::s_BublCount;
    scene.Step();
    // The burst: 4 to 8 more, within the cap; the bubble garments come off
    // the baby, its diaper stays.
    EXPECT_GE(Sprite_Bubble::s_BublCount - before, 4);
    EXPECT_EQ(suitAlive.Get(), nullptr);
    EXPECT_EQ(baby->m_bubbleSuit.Get(), nullptr);
    for (int32_t slot : {eClothType_Bubble1, eClothType_Bubble2, eClothType_Bubble3})
        EXPECT_FALSE(clothes.IsBeingWorn(slot, false)) << slot;
    EXPECT_TRUE(clothes.IsBeingWorn(eClothType_Diaper, false));

    runTo("footprints");
    int most = 0;
    while (IsSegment(scene, "footprints") && frame++ < 3000) {
        scene.Step();
        most = std::max(most, CountInRoom<Sprite_Foot>(scene));
    }
    EXPECT_GE(most, 2);
    EXPECT_EQ(CountInRoom<Sprite_Foot>(scene), 0);
}

} // namespace
