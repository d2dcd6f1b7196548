// The floor piano and the drum: keys under the pointer, sliding, the events
// of quick and slow play, the release countdown, the floor layer; beats,
// the head and grab band, a drum held still by a character.

#include <vector>

#include "Characters/CharacterSprite.h"
#include "ItemsFixture.h"
#include "Items/Sprite_Drum.h"
#include "Items/Sprite_Piano.h"

namespace {

using items::ItemsTest;

template <class Item>
class MusicRecording : public Item {
public:
    DxSHandle PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch) const override
    {
        m_Sounds.push_back(index);
        return ZuraSprite::PlaySoundIndex(index, loop, volume, pan, pitch);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    using Item::m_GrabRect;
    mutable std::vector<int> m_Sounds;
};

// A character that holds what the test says, carrying along what it says.
class Holder : public CharacterSprite {
public:
    ScriptSprite* GetControlSprite() const override { return m_Holds; }
    void DetachSprites(int speed, int angle) override
    {
        m_Detached.push_back({speed, angle});
        m_Holds = nullptr;
    }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    ScriptSprite* m_Holds = nullptr;
    zqvector<XBrain> m_Brains;
    std::vector<std::pair<int, int>> m_Detached;
};

class MusicToysTest : public ItemsTest {
protected:
    // The pointer at `at` with the left button as given now and a frame before.
    void Mouse(XPoint at, bool now, bool before)
    {
        g_ShlGlobals->m_mouseHistory[0] = at;
        g_ShlGlobals->m_leftButtonHistory[0] = now;
        g_ShlGlobals->m_leftButtonHistory[1] = before;
        ZuraSprite::SetUserStop(nullptr);
        ZuraSprite::SetUserGrab(nullptr);
    }
    // The events told about `about`, in order.
    static std::vector<int> Events(const ZuraSprite* about)
    {
        std::vector<int> out;
        for (const PushedEvent& e : PushedEventLog())
            if (e.object == about)
                out.push_back(e.event);
        return out;
    }
    void Update(ZuraSprite& item, int tick)
    {
        g_ShlGlobals->m_frameTick = tick;
        item.RunUpdate();
    }
    template <class Item>
    MusicRecording<Item>* Place(const XRect& rect)
    {
        auto* item = new MusicRecording<Item>;
        item->InitToy(true, nullptr);
        item->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*item, -1);
        item->SetDrawRect(rect);
        item->FixRects(true);
        return item;
    }
};

// The piano at (100, 200) - (270, 300): keys from y 200 to 244, the grab
// rectangle to y 225; presses at y 235 reach the keys only.
constexpr int cPianoL = 100;
constexpr int cKeyY = 235;

TEST_F(MusicToysTest, APressPlaysTheKeyUnderThePointerAndNothingBetweenKeys)
{
    auto* piano = Place<Sprite_Piano>(XRect(cPianoL, 200, cPianoL + 170, 300));
    EXPECT_EQ(piano->GetAdjValue(eAdjVoda), Sprite_Piano::cItemKind);
    EXPECT_GE(piano->GetAdjValue(eAdjNiceNoisy), 1);
    EXPECT_EQ(piano->GetGrabRect(), XRect(cPianoL, 200, cPianoL + 170, 225));
    struct Case {
        int x, y, key;
    };
    const Case cases[] = {{cPianoL + 11, cKeyY, 1}, {cPianoL + 34, cKeyY, 1}, {cPianoL + 35, cKeyY, 0}, {cPianoL + 36, cKeyY, 2},
        {cPianoL + 56, cKeyY, 0}, {cPianoL + 60, cKeyY, 3}, {cPianoL + 76, cKeyY, 0}, {cPianoL + 90, cKeyY, 4}, {cPianoL + 116, cKeyY, 0},
        {cPianoL + 100, cKeyY, 5}, {cPianoL + 120, cKeyY, 6}, {cPianoL + 136, cKeyY, 0}, {cPianoL + 157, cKeyY, 7}, {cPianoL + 158, cKeyY, 0},
        {cPianoL + 10, cKeyY, 0}, {cPianoL + 50, 244, 0}, {cPianoL + 50, 243, 2}};
    for (const Case& c : cases) {
        piano->m_Sounds.clear();
        Mouse(XPoint(c.x, c.y), true, false);
        piano->RunClicks();
        EXPECT_EQ(piano->GetCurrentKey(), c.key) << c.x << "," << c.y;
        EXPECT_EQ(piano->GetKeyDown(), c.key != 0);
        EXPECT_EQ(piano->m_Sounds, c.key != 0 ? std::vector<int>{c.key - 1} : std::vector<int>{});
        Mouse(XPoint(c.x, c.y), false, true);
        piano->RunClicks();
        EXPECT_FALSE(piano->GetKeyDown());
    }
}

TEST_F(MusicToysTest, SlidingWithTheButtonHeldPlaysEachNewKeyUntilReleasedOrOffThePiano)
{
    auto* piano = Place<Sprite_Piano>(XRect(cPianoL, 200, cPianoL + 170, 300));
    Mouse(XPoint(cPianoL + 20, cKeyY), true, false);
    piano->RunClicks();
    Mouse(XPoint(cPianoL + 25, cKeyY), true, true);
    piano->RunClicks();
    Mouse(XPoint(cPianoL + 60, cKeyY), true, true);
    piano->RunClicks();
    // The gap keeps the key down; so does the piano below its keys.
    Mouse(XPoint(cPianoL + 76, cKeyY), true, true);
    piano->RunClicks();
    Mouse(XPoint(cPianoL + 60, 280), true, true);
    piano->RunClicks();
    EXPECT_EQ(piano->m_Sounds, (std::vector<int>{0, 2}));
    EXPECT_EQ(piano->GetCurrentKey(), 3);
    // Off the piano the key goes up.
    Mouse(XPoint(cPianoL + 60, 320), true, true);
    piano->RunClicks();
    EXPECT_FALSE(piano->GetKeyDown());
    // A new press plays; letting go releases.
    Mouse(XPoint(cPianoL + 140, cKeyY), true, false);
    piano->RunClicks();
    EXPECT_EQ(piano->GetCurrentKey(), 7);
    Mouse(XPoint(cPianoL + 140, cKeyY), false, true);
    piano->RunClicks();
    EXPECT_EQ(piano->GetCurrentKey(), 0);
    // Nothing while the user holds something else.
    Mouse(XPoint(cPianoL + 20, cKeyY), true, false);
    ZuraSprite::SetUserGrab(g_EmptySprite);
    piano->RunClicks();
    EXPECT_FALSE(piano->GetKeyDown());
}

TEST_F(MusicToysTest, QuickKeysTellEveryThirdMoreStronglyAndSlowKeysOnlyPlainly)
{
    auto* piano = Place<Sprite_Piano>(XRect(cPianoL, 200, cPianoL + 170, 300));
    PushedEventLog().clear();
    for (int key = 1; key <= 4; ++key) {
        piano->HitPiano(key, g_EmptySprite);
        Update(*piano, 100 + key);
    }
    EXPECT_EQ(Events(piano), (std::vector<int>{13, 13, 17, 13}));
    // One key every three seconds: the counter has decayed between.
    Update(*piano, 140);
    PushedEventLog().clear();
    for (int i = 0; i < 4; ++i) {
        piano->HitPiano(1 + i, g_EmptySprite);
        for (int t = 1; t <= 42; ++t)
            Update(*piano, 140 + 42 * i + t);
    }
    EXPECT_EQ(Events(piano), (std::vector<int>{13, 13, 13, 13}));
}

TEST_F(MusicToysTest, ACharactersKeyIsReleasedOnTheFourthUpdateAndOtherKeysAreIgnored)
{
    auto* piano = Place<Sprite_Piano>(XRect(cPianoL, 200, cPianoL + 170, 300));
    piano->SetUsed(g_EmptySprite);
    ASSERT_TRUE(piano->GetKeyDown());
    EXPECT_TRUE(piano->GetCurrentKey() >= 1 && piano->GetCurrentKey() <= 7);
    for (int i = 1; i <= 3; ++i) {
        Update(*piano, i);
        EXPECT_TRUE(piano->GetKeyDown()) << i;
    }
    Update(*piano, 4);
    EXPECT_FALSE(piano->GetKeyDown());
    // Lying unheld, it is in the floor layer.
    EXPECT_EQ(piano->GetAddY(), Sprite_Piano::cFloorLayer);
    piano->m_Sounds.clear();
    PushedEventLog().clear();
    for (int key : {0, 8, -1, 1000})
        piano->HitPiano(key, g_EmptySprite);
    EXPECT_TRUE(piano->m_Sounds.empty());
    EXPECT_TRUE(Events(piano).empty());
    EXPECT_FALSE(piano->GetKeyDown());
}

TEST_F(MusicToysTest, PianoKeysFollowTheRoomAndStayWhenItLeavesIt)
{
    auto* piano = Place<Sprite_Piano>(XRect(cPianoL, 200, cPianoL + 170, 300));
    piano->SetDrawRect(XRect(300, 100, 470, 200));
    piano->FixRects(false);
    EXPECT_EQ(piano->GetKeyRect(1), XRect(311, 100, 335, 144));
    EXPECT_EQ(piano->GetKeyRect(7), XRect(437, 100, 458, 144));
    // Inside another sprite: no grab rectangle, the keys kept.
    auto* box = Place<Sprite_Drum>(XRect(0, 0, 50, 50));
    box->InitHost(eOpen_Full, false, 0);
    g_Oberon.MoveZuraToHost(*piano, *box, -1);
    piano->SetDrawRect(XRect(0, 0, 170, 100));
    piano->FixRects(true);
    EXPECT_TRUE(xrect::AllZero(piano->m_GrabRect));
    EXPECT_EQ(piano->GetKeyRect(1), XRect(311, 100, 335, 144));
}

// The drum at (100, 100) - (190, 190): grab from y 130, head to y 150.
TEST_F(MusicToysTest, ThreeQuickBeatsAreToldPlainlyTwiceThenStronglyAndBeatsFarApartPlainly)
{
    auto* drum = Place<Sprite_Drum>(XRect(100, 100, 190, 190));
    EXPECT_EQ(drum->GetAdjValue(eAdjVoda), Sprite_Drum::cItemKind);
    EXPECT_EQ(drum->GetGrabRect(), XRect(100, 130, 190, 190));
    EXPECT_EQ(drum->GetBeatRect(), XRect(100, 100, 190, 150));
    PushedEventLog().clear();
    for (int i = 0; i < 4; ++i) {
        drum->BeatDrum(g_EmptySprite);
        Update(*drum, 1 + i);
    }
    EXPECT_EQ(Events(drum), (std::vector<int>{13, 13, 17, 13}));
    EXPECT_EQ(drum->m_Sounds, (std::vector<int>{0, 0, 0, 0}));
    PushedEventLog().clear();
    for (int i = 0; i < 4; ++i) {
        drum->BeatDrum(g_EmptySprite);
        for (int t = 1; t <= 56; ++t)
            Update(*drum, 100 + 56 * i + t);
    }
    EXPECT_EQ(Events(drum), (std::vector<int>{13, 13, 13, 13}));
}

TEST_F(MusicToysTest, APressOnTheHeadBeatsTheDrumEvenInTheBandItSharesWithTheGrabRectangle)
{
    auto* drum = Place<Sprite_Drum>(XRect(100, 100, 190, 190));
    struct Case {
        int y;
        bool beats;
    };
    for (const Case& c : {Case{100, true}, Case{129, true}, Case{140, true}, Case{149, true}, Case{150, false},
             Case{180, false}}) {
        drum->m_Sounds.clear();
        drum->SetGrabbing(nullptr, nullptr);
        g_Oberon.MoveZuraToHere(*drum, -1);
        drum->SetDrawRect(XRect(100, 100, 190, 190));
        drum->FixRects(true);
        Mouse(XPoint(120, c.y), true, false);
        drum->RunClicks();
        EXPECT_EQ(drum->m_Sounds.size(), c.beats ? 1u : 0u) << c.y;
    }
}

TEST_F(MusicToysTest, AClickOnTheBodyOfADrumABabyHoldsStillTakesItButNotWhileTheBabyCarriesIt)
{
    auto* drum = new MusicRecording<Sprite_Drum>;
    drum->InitToy(true, nullptr);
    drum->SetDrawRect(XRect(100, 100, 190, 190));
    auto* baby = new Holder;
    g_Oberon.AddZura(*baby);
    g_Oberon.MoveZuraToHere(*baby, -1);
    baby->InitHost(eOpen_Full, true, 1);
    g_Oberon.MoveZuraToHost(*drum, *baby, 0);
    baby->m_Holds = drum;
    // Carried along with a shift sprite: no still holder, no rectangles.
    baby->SetShiftSprite(baby);
    EXPECT_EQ(drum->GetUserAttachNoMove(), nullptr);
    drum->FixRects(true);
    EXPECT_TRUE(xrect::AllZero(drum->GetBeatRect()));
    Mouse(XPoint(120, 120), true, false);
    // (A sprite above has the pointer, so the base handling leaves it too.)
    ZuraSprite::SetUserStop(g_EmptySprite);
    drum->RunClicks();
    EXPECT_TRUE(drum->m_Sounds.empty());
    // Held still: the head beats, the body takes it into the hand, even
    // under a sprite that has the pointer.
    baby->SetShiftSprite(nullptr);
    EXPECT_EQ(drum->GetUserAttachNoMove(), baby);
    drum->FixRects(true);
    Mouse(XPoint(120, 120), true, false);
    ZuraSprite::SetUserStop(g_EmptySprite);
    drum->RunClicks();
    EXPECT_EQ(drum->m_Sounds.size(), 1u);
    EXPECT_TRUE(baby->m_Detached.empty());
    Mouse(XPoint(120, 170), true, false);
    drum->RunClicks();
    ASSERT_EQ(baby->m_Detached.size(), 1u);
    EXPECT_EQ(baby->m_Detached[0], std::make_pair(-1, CharacterSprite::cRandomAngle));
    EXPECT_EQ(drum->GetGrabbing(), g_CursorSprite);
    drum->SetGrabbing(nullptr, nullptr);
    baby->SetShiftSprite(nullptr);
}

} // namespace
