// The bubble blower: it pumps in every place and blows a bubble at the end
// of each cycle in a room or in the hand, never from inside a container;
// one bubble in five or so is told as thrown; its own grab and drop sounds.

#include <cmath>

#include "BathChairFixture.h"
#include "Items/Sprite_BMachine_X1.h"
#include "Items/Sprite_Brus.h"
#include "World/RoomClosets.h"
#include "World/SpriteCloset.h"
#include "World/Sprite_Bubble.h"

namespace {

using namespace bathchair;

// A blower without art that logs its sounds.
class SoundBlower : public Sprite_BMachine_X1 {
public:
    DxSHandle PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch) const override
    {
        m_Sounds.push_back(std::to_string(index));
        return ZuraSprite::PlaySoundIndex(index, loop, volume, pan, pitch);
    }
    void PlaySurfaceContactSound() override { m_Sounds.push_back("surface"); }
    mutable std::vector<std::string> m_Sounds;
};

class BlowerItemTest : public BathChairTest {
protected:
    void SetUp() override
    {
        BathChairTest::SetUp();
        Install("Frothomat");
    }

    static std::vector<Sprite_Bubble*> Bubbles()
    {
        std::vector<Sprite_Bubble*> out;
        const auto& all = g_Oberon.GetFastList();
        for (int i = 0; i < all.GetSize(); ++i)
            if (auto* b = dynamic_cast<Sprite_Bubble*>(all[i]); b != nullptr && !b->GetShouldIBeDeleted())
                out.push_back(b);
        return out;
    }

    static void PopAll()
    {
        for (Sprite_Bubble* b : Bubbles()) {
            g_Oberon.MoveZuraToHost(*b, *g_Oberon.GetArea("Limbo"), -1);
            delete b;
        }
    }

    // Runs frames until the first bubble is blown (it stays).
    static void FirstBubble(Sprite_BMachine_X1& blower)
    {
        for (int i = 0; i < 30 && Bubbles().empty(); ++i) {
            blower.RunAlways();
            blower.RunUpdate();
        }
    }

    // Bubbles blown over the frames, the bubbles taken away as they come.
    static int Blown(Sprite_BMachine_X1& blower, int frames)
    {
        int count = 0;
        for (int i = 0; i < frames; ++i) {
            blower.RunAlways();
            blower.RunUpdate();
            count += static_cast<int>(Bubbles().size());
            PopAll();
        }
        return count;
    }
};

TEST_F(BlowerItemTest, ItBlowsInTheRoomAndInTheHandButNotFromAContainer)
{
    Sprite_BMachine_X1* blower = MakeItem<Sprite_BMachine_X1>(cBlowerPath, XPoint(300, 300));
    ASSERT_NE(blower, nullptr);
    ASSERT_NE(blower->GetFilmstrip(), nullptr);
    const int cycle = blower->GetFilmstrip()->GetCommentCount("UsedA");
    ASSERT_EQ(cycle, 6);
    // Once its first group has played: a bubble at the end of every cycle.
    FirstBubble(*blower);
    PopAll();
    EXPECT_EQ(Blown(*blower, 3 * cycle), 3);
    // Picked up, its cycle may restart with its grab: three or four.
    g_Oberon.MoveZuraToHost(*blower, *g_CursorSprite, -1);
    const int inHand = Blown(*blower, 3 * cycle);
    EXPECT_GE(inHand, 3);
    EXPECT_LE(inHand, 4);
    TestZura* basket = MakeHost("basket", XRect(0, 0, 100, 100), m_Room, eOpen_Full);
    g_Oberon.MoveZuraToHost(*blower, *basket, -1);
    blower->GetFilmstrip()->Reset(false);
    EXPECT_EQ(Blown(*blower, 3 * cycle), 0);
}

TEST_F(BlowerItemTest, TheBubbleLeavesUpAndLeftAndOneInFiveIsToldAsThrown)
{
    Sprite_BMachine_X1* blower = MakeItem<Sprite_BMachine_X1>(cBlowerPath, XPoint(300, 300));
    ASSERT_NE(blower, nullptr);
    FirstBubble(*blower);
    const std::vector<Sprite_Bubble*> bubbles = Bubbles();
    ASSERT_EQ(bubbles.size(), 1u);
    const XPoint nozzle(blower->GetDrawPoint().x - 10, blower->GetDrawPoint().y - 18);
    EXPECT_EQ(bubbles[0]->GetDrawPoint(), nozzle);
    const XTPoint<double> v = bubbles[0]->GetVelocity();
    EXPECT_NEAR(std::hypot(v.x, v.y), 7.0, 0.01);
    EXPECT_LT(v.x, -6.8);
    PopAll();
    PushedEventLog().clear();
    int bubblesMade = 0;
    int thrown = 0;
    for (int i = 0; i < 500; ++i) {
        blower->GetFilmstrip()->Reset(false);
        PushedEventLog().clear();
        blower->RunUpdate();
        const std::vector<Sprite_Bubble*> made = Bubbles();
        bubblesMade += static_cast<int>(made.size());
        for (const PushedEvent& e : PushedEventLog()) {
            if (e.event != Sprite_BMachine_X1::cThrownEvent)
                continue;
            ++thrown;
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(e.object, made[0]);
            EXPECT_EQ(e.other, blower);
        }
        PopAll();
    }
    EXPECT_EQ(bubblesMade, 500);
    EXPECT_GT(thrown, 60);
    EXPECT_LT(thrown, 140);
}

TEST_F(BlowerItemTest, GrabDropAndBounceSoundsAndThePumpEveryCycle)
{
    auto* blower = new SoundBlower;
    blower->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*blower, -1);
    EXPECT_EQ(blower->GetAdjValue(eAdjVoda), -1);
    EXPECT_TRUE(blower->GetBaskable() && blower->GetCaseable() && !blower->GetTubbable());
    const struct {
        EFoleySound kind;
        std::vector<std::string> sounds;
    } cases[] = {{0, {"0"}}, {1, {"surface", "1"}}, {4, {"surface", "1"}}};
    for (const auto& c : cases) {
        blower->m_Sounds.clear();
        blower->PlayFoleySound(c.kind, -1);
        EXPECT_EQ(blower->m_Sounds, c.sounds) << c.kind;
    }
    // Without its strip it pumps in every frame.
    for (int i = 0; i < 5; ++i) {
        blower->m_Sounds.clear();
        blower->RunUpdate();
        ASSERT_EQ(blower->m_Sounds.size(), 1u);
        EXPECT_TRUE(blower->m_Sounds[0] == "2" || blower->m_Sounds[0] == "3");
    }
}

} // namespace

namespace {

using namespace bathchair;

class ClosetListingTest : public BathChairTest {};

// The blower and the brush come from the playroom's toy closet; the chair
// and the tub from no closet (their rooms set them out).
TEST_F(ClosetListingTest, TheBlowerAndTheBrushAreInThePlayroomClosetTheChairAndTubNowhere)
{
    for (const char* name : {"Frothomat", "Brush", "Perchlet", "Sudsvat"})
        Install(name);
    const struct {
        const char* path;
        int16_t classID;
        bool playroom;
    } cases[] = {{cBlowerPath, 10007, true}, {cBrushPath, 10061, true}, {cChairPath, 10036, false},
        {cTubPath, 10004, false}};
    DownloadInfo& toys = DownloadInfo::GetToyInfo();
    for (const auto& c : cases) {
        const LoadInfo* record = nullptr;
        for (int i = 0; i < toys.GetSize(); ++i)
            if (std::string(toys[i].itsDLLName) == c.path)
                record = &toys[i];
        ASSERT_NE(record, nullptr) << c.path;
        EXPECT_EQ(record->itsClassID, c.classID) << c.path;
        EXPECT_EQ((record->itsFlags & roomclosets::cPlayroomKind) != 0, c.playroom) << c.path;
        EXPECT_EQ(record->itsFlags & SpriteCloset::cFlagNeverListed, 0u) << c.path;
    }
    // The module's brush is of the brush kind.
    Sprite_Brus* brush = MakeItem<Sprite_Brus>(cBrushPath, XPoint(200, 300));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->GetAdjValue(eAdjVoda), Sprite_Brus::cItemKind);
    EXPECT_NE(brush->GetFilmstrip()->GetCommentIndex("UsedA"), -1);
}

} // namespace
