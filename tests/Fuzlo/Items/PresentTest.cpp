// The present box and its lid: a new box shut over its lid, the drop zone
// by state, the lid off and back on with its sounds and groups, toys put in
// by the zone's rules, contents carried and hidden, the jiggle with a
// character inside, the shelf, the draw-full count and the refresh message
// on each open and close. The box's draw rectangle is (200, 200)-(300, 280).

#include <vector>

#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_PLid.h"
#include "Items/Sprite_Pres.h"
#include "Items/Zeduzozad_Frog.h"
#include "Foundation/CDlgGlobals.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Window.h"
#include "World/Sprite_Case.h"
#include "ItemsFixture.h"

namespace items {
namespace {

class TestLid : public Sprite_PLid {
public:
    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (fresh)
            SetAdjValue(eAdjVoda, Sprite_Pres::cLidKind);
    }
};

// A box that makes its lids itself, counts them and notes the foley kinds
// it plays and where each sprite stood as it was put in.
class TestPresent : public Sprite_Pres {
public:
    // The box has its place before InitToy runs, because the lid's starting point is measured from
    // the box.
    explicit TestPresent(bool makesLid = true) : m_MakesLid(makesLid) { PlaceDrawRect(XRect(200, 200, 300, 280)); }
    // Counts the call even when it hands back null, so the box without a lid still shows one
    // request.
    Sprite_PLid* NewNewPLid() override
    {
        ++m_LidsMade;
        return m_MakesLid ? new TestLid : nullptr;
    }
    // Keeps the kind and does not call the base version, so the tests can compare exact lists of
    // sounds and none is played.
    void PlayFoleySound(EFoleySound kind, EFlavor) override { m_Foley.push_back(kind); }
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* from) override
    {
        // Both points are taken before the base version runs, since that moves the sprite to fit
        // the zone or, for the lid, onto the box.
        m_PutInAt.push_back(zura.GetDrawPoint());
        m_BoxAt.push_back(GetDrawPoint());
        return Sprite_Pres::MoveZuraInside(zura, from);
    }
    bool m_MakesLid;
    int m_LidsMade = 0;
    std::vector<EFoleySound> m_Foley;
    std::vector<XPoint> m_PutInAt, m_BoxAt;
};

// A small Presable toy drawing itself as a square of colour 200.
class SmallToy : public ToySprite {
public:
    // Presable is what lets an open box take the toy; caseable decides whether PutStuffInShelf
    // sends it to the chest or to the room.
    explicit SmallToy(const XRect& rect, bool caseable = true)
    {
        PlaceDrawRect(rect);
        m_Presable = true;
        m_Caseable = caseable;
        SetPhysical(false);
    }
    // Counts the call and leaves the port alone; the count is enough to tell whether the box drew
    // or hid its contents.
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override { ++m_Draws; }
    int m_Draws = 0;
};

class Baby : public TestZura {
public:
    using TestZura::TestZura;
    bool GetIsChrz() const override { return true; }
};

class PresentTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        m_Box = NewBox(true);
    }

    // The shelf test sets the global case, so both it and the case's statics are cleared before
    // the base teardown; otherwise they would carry over into the next test.
    void TearDown() override
    {
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
        ItemsTest::TearDown();
    }

    TestPresent* NewBox(bool makesLid)
    {
        auto* box = new TestPresent(makesLid);
        box->InitToy(true, nullptr);
        // In the tests below the A groups belong to the shut box and the B groups to the open one.
        // UsedA, the jiggle, has two frames, the others one.
        GiveStrip(*box, {{"TakeOutA", 1, XRect(0, 0, 100, 80)}, {"TakeOutB", 1, XRect(0, 0, 100, 80)},
                            {"GrabbedA", 1, XRect(0, 0, 100, 80)}, {"GrabbedB", 1, XRect(0, 0, 100, 80)},
                            {"GrabbedC", 1, XRect(0, 40, 100, 80)}, {"DroppedA", 1, XRect(0, 0, 100, 80)},
                            {"DroppedB", 1, XRect(0, 0, 100, 80)}, {"DroppedC", 1, XRect(0, 40, 100, 80)},
                            {"RestingA", 1, XRect(0, 0, 100, 80)}, {"RestingB", 1, XRect(0, 0, 100, 80)},
                            {"RestingC", 1, XRect(0, 40, 100, 80)}, {"UsedA", 2, XRect(0, 0, 100, 80)},
                            {"UsedB", 1, XRect(0, 0, 100, 80)}, {"UsedC", 1, XRect(0, 40, 100, 80)}});
        box->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*box, -1);
        box->SetDrawRect(XRect(200, 200, 300, 280));
        box->FixRects(true);
        return box;
    }

    ZuraSprite* Lid() const
    {
        for (ZuraSprite* s : Members(*m_Box))
            if (Sprite_Pres::IsLid(*s))
                return s;
        return nullptr;
    }

    // Takes the lid off into the room, as a hand lifting it does.
    ZuraSprite* LidOff()
    {
        // The lid must be in the box, as a null result would be used at once. It is looked up
        // first because the move takes it out of the box's members.
        ZuraSprite* lid = Lid();
        g_Oberon.MoveZuraToHere(*lid, -1);
        lid->SetDrawRect(XRect(400, 300, 480, 320));
        m_Box->FixRects(true);
        return lid;
    }

    SmallToy* ToyAt(const XRect& rect, bool caseable = true)
    {
        auto* toy = new SmallToy(rect, caseable);
        toy->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*toy, -1);
        return toy;
    }

    static std::string LastPushed(ZuraSprite& sprite)
    {
        Filmstrip& strip = *sprite.GetFilmstrip();
        // Runs the strip to its end so that the group reported is the last one queued; the limit
        // of 20 keeps a strip that does not finish from hanging the test.
        for (int i = 0; i < 20 && !strip.GetDone(); ++i) {
            XRect r;
            strip.Update(r);
        }
        char name[256] = {};
        return strip.GetCurrentGroup(name);
    }

    TestPresent* m_Box = nullptr;
};

TEST_F(PresentTest, ANewBoxIsShutOverItsLidWithItsZoneByState)
{
    EXPECT_EQ(m_Box->m_LidsMade, 1);
    ASSERT_NE(Lid(), nullptr);
    EXPECT_EQ(Members(*m_Box).size(), 1u);
    EXPECT_EQ(m_Box->GetHostOpen(), eOpen_Closed);
    // The lid stood 50 above the box as it went in.
    ASSERT_EQ(m_Box->m_PutInAt.size(), 1u);
    EXPECT_EQ(m_Box->m_PutInAt[0], XPoint(m_Box->m_BoxAt[0].x, m_Box->m_BoxAt[0].y - 50));
    // Shut: 55 high from 10 above the top; the handle starts below it.
    EXPECT_EQ(m_Box->GetDropZone(), XRect(200, 190, 300, 245));
    // The handle starts at 245, where the zone ends, and runs to the box's bottom at 280, so the
    // two do not overlap.
    EXPECT_EQ(m_Box->GetGrabRect(), XRect(200, 245, 300, 280));
    EXPECT_EQ(Lid()->GetDrawRect().left, 200);
    EXPECT_EQ(Lid()->GetDrawRect().top, 200);
    EXPECT_FALSE(m_Box->IsBasketLike());

    LidOff();
    EXPECT_EQ(m_Box->GetDropZone(), XRect(200, 190, 300, 230)) << "open: 40 high";
    EXPECT_TRUE(m_Box->IsBasketLike());

    TestZura* shelf = MakeHost("shelf", XRect(0, 0, 600, 400), m_Room, eOpen_Full);
    g_Oberon.MoveZuraToHost(*m_Box, *shelf, -1);
    m_Box->SetDrawRect(XRect(200, 200, 300, 280));
    m_Box->FixRects(true);
    // Ten high from the box's own top, against 40 high from ten above it in the room, and the
    // Presable toy below is still refused.
    EXPECT_EQ(m_Box->GetDropZone(), XRect(200, 200, 300, 210)) << "inside another sprite";
    SmallToy toy(XRect(240, 205, 260, 215));
    EXPECT_EQ(m_Box->GetDropTest(toy), 0);
}

TEST_F(PresentTest, TheLidOffOpensTheBoxAndToysDroppedInSitByTheZoneRules)
{
    m_Box->m_Foley.clear();
    LidOff();
    EXPECT_EQ(m_Box->GetHostOpen(), eOpen_Full);
    EXPECT_EQ(m_Box->m_Foley, std::vector<EFoleySound>{Sprite_Pres::cFoleyLidOff});
    EXPECT_EQ(LastPushed(*m_Box), "RestingB");
    m_Box->SetGrabbing(g_CursorSprite, nullptr);
    m_Box->RunClicksGrabbed(nullptr);
    EXPECT_EQ(LastPushed(*m_Box), "GrabbedB");
    m_Box->SetGrabbing(nullptr, nullptr);

    // The toy's own centre lies outside the zone; the cursor inside counts.
    SmallToy* toy = ToyAt(XRect(180, 120, 200, 140));
    // The toy's centre is (190, 130) and the zone (200, 190) to (300, 230). With the cursor at
    // (250, 200) the drop is taken; at (0, 0) neither point is inside and the answer is 0.
    g_ShlGlobals->m_mouseHistory[0] = XPoint(250, 200);
    EXPECT_EQ(m_Box->GetDropTest(*toy), 2);
    g_ShlGlobals->m_mouseHistory[0] = XPoint(0, 0);
    EXPECT_EQ(m_Box->GetDropTest(*toy), 0);
    m_Box->m_Foley.clear();
    ASSERT_TRUE(m_Box->MoveZuraInside(*toy, g_CursorSprite));
    EXPECT_EQ(m_Box->m_Foley, std::vector<EFoleySound>{Sprite_Pres::cFoleyInsert});
    // Right to 10 inside the zone's left, down to 5 above its top.
    EXPECT_EQ(toy->GetDrawRect(), XRect(210, 185, 230, 205));
    // The grab rectangle keeps the toy's left, top and right but ends at the zone's bottom, 230,
    // and not at the toy's own 205.
    EXPECT_EQ(toy->GetGrabRect(), XRect(210, 185, 230, 230)) << "only the part above the zone's bottom";

    // A tall toy low in the box: up to 20 above the zone's bottom, then up
    // so that its bottom stays 10 above the box's.
    SmallToy* tall = ToyAt(XRect(280, 230, 300, 300));
    // The toy is 20 by 70. Its right edge goes to 290, ten inside the zone. Its top rises to 210,
    // 20 above the zone's bottom, which would put its bottom at 280; ten above the box's bottom is
    // 270, so the top ends at 200.
    ASSERT_TRUE(m_Box->MoveZuraInside(*tall, g_CursorSprite));
    EXPECT_EQ(tall->GetDrawRect(), XRect(270, 200, 290, 270));

    // A sprite that is not Presable stops over the box.
    TestZura plain("plain", XRect(240, 200, 260, 220));
    EXPECT_EQ(m_Box->GetDropTest(plain), 1);
}

TEST_F(PresentTest, TheLidBackOnShutsTheBoxAndHidesItsContents)
{
    ZuraSprite* lid = LidOff();
    SmallToy* toy = ToyAt(XRect(240, 200, 260, 220));
    ASSERT_TRUE(m_Box->MoveZuraInside(*toy, g_CursorSprite));
    XDrawPort port;
    const XRect all(0, 0, 640, 480);
    port.XInitPort(&all, 8, false, false, false);
    m_Box->Draw(&all, nullptr, &port, eStackDraw_Normal);
    EXPECT_EQ(toy->m_Draws, 1) << "drawn inside the open box";

    lid->SetDrawRect(XRect(210, 180, 290, 200));
    EXPECT_EQ(m_Box->GetDropTest(*lid), 2);
    m_Box->m_Foley.clear();
    ASSERT_TRUE(m_Box->MoveZuraInside(*lid, g_CursorSprite));
    EXPECT_EQ(m_Box->m_Foley, std::vector<EFoleySound>{Sprite_Pres::cFoleyLidOn});
    EXPECT_EQ(m_Box->GetHostOpen(), eOpen_Closed);
    EXPECT_EQ(LastPushed(*m_Box), "RestingA");
    EXPECT_EQ(lid->GetDrawRect().left, 200);
    EXPECT_EQ(lid->GetDrawRect().top, 200);
    m_Box->Draw(&all, nullptr, &port, eStackDraw_Normal);
    EXPECT_EQ(toy->m_Draws, 1) << "hidden under the lid";
    // Shut, a toy stops over the box and is not taken in.
    SmallToy* other = ToyAt(XRect(240, 200, 260, 220));
    EXPECT_EQ(m_Box->GetDropTest(*other), 1);
    // The lid that came back is the one made at the start; closing the box does not ask for
    // another.
    EXPECT_EQ(m_Box->m_LidsMade, 1);
}

TEST_F(PresentTest, AMovedBoxCarriesItsToys)
{
    LidOff();
    SmallToy* toy = ToyAt(XRect(240, 200, 260, 220));
    ASSERT_TRUE(m_Box->MoveZuraInside(*toy, g_CursorSprite));
    const XRect before = toy->GetDrawRect();
    // A frame at the old place comes before the move. The shift is then 30 right and 10 down, the
    // difference between the two rectangles.
    m_Box->RunAlways();
    m_Box->SetDrawRect(XRect(230, 210, 330, 290));
    m_Box->FixRects(false);
    EXPECT_EQ(toy->GetDrawRect(), XRect(before.left + 30, before.top + 10, before.right + 30, before.bottom + 10));
}

TEST_F(PresentTest, AShutBoxWithACharacterInsideJigglesNowAndThen)
{
    // Counts the updates that leave the strip on UsedA. LastPushed then plays the strip out, so a
    // jiggle of two frames is counted once and the next round starts with a finished strip.
    const auto jiggles = [this](int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            m_Box->RunAlways();
            m_Box->RunUpdate();
            Filmstrip& strip = *m_Box->GetFilmstrip();
            if (!strip.GetDone() && strip.GetCurIndex() == strip.GetCommentIndex("UsedA"))
                ++n;
            LastPushed(*m_Box);
        }
        return n;
    };
    EXPECT_EQ(jiggles(400), 0) << "empty";
    TestZura* baby = new Baby("baby", XRect(220, 210, 260, 250));
    g_Oberon.AddZura(*baby);
    // Moved in by the world, since the shut box does not take drops.
    g_Oberon.MoveZuraToHost(*baby, *m_Box, -1);
    const int shut = jiggles(400);
    // Loose bounds, as the jiggles come irregularly: anything from 3 to 29 in 400 frames passes.
    EXPECT_GT(shut, 2);
    EXPECT_LT(shut, 30);
    LidOff();
    EXPECT_EQ(jiggles(400), 0) << "open";
}

TEST_F(PresentTest, OnAShelfItsToysGoToTheChestOrTheRoomAndTheLidStays)
{
    auto* chest = new Zeduzozad_Frog;
    g_Case = chest;
    chest->InitCase(0);
    g_Oberon.MoveCase();
    ZuraSprite* lid = LidOff();
    SmallToy* ball = ToyAt(XRect(240, 200, 260, 220));
    SmallToy* stays = ToyAt(XRect(260, 200, 280, 220), false);
    ASSERT_TRUE(m_Box->MoveZuraInside(*ball, g_CursorSprite));
    ASSERT_TRUE(m_Box->MoveZuraInside(*stays, g_CursorSprite));
    // The lid goes on last, because a shut box takes no more toys.
    ASSERT_TRUE(m_Box->MoveZuraInside(*lid, g_CursorSprite));
    m_Box->PutStuffInShelf();
    EXPECT_EQ(ball->GetInHost(), chest);
    EXPECT_EQ(stays->GetInHost(), m_Room);
    EXPECT_EQ(lid->GetInHost(), static_cast<Host*>(m_Box));
}

TEST_F(PresentTest, WhatItHoldsCountsTowardsItsFullDrawing)
{
    LidOff();
    // Read after the lid has left, so that the lid's own share cannot blur the toy's 2.
    const int base = m_Box->GetDrawFull();
    SmallToy* toy = ToyAt(XRect(240, 200, 260, 220));
    toy->SetDrawFull(2);
    ASSERT_TRUE(m_Box->MoveZuraInside(*toy, g_CursorSprite));
    EXPECT_EQ(m_Box->GetDrawFull(), base + 2);
    g_Oberon.MoveZuraToHere(*toy, -1);
    EXPECT_EQ(m_Box->GetDrawFull(), base);
}

TEST_F(PresentTest, EachOpenAndCloseTellsThePhotoWindowOnce)
{
    plat::WindowHandle dialog = plat::CreateMainWindow("photos", 10, 10);
    g_DlgGlobals->m_hModelessDialog = dialog;
    const auto posted = [&]() {
        int count = 0;
        plat::WindowMessage message{};
        // The first and last message of the range are the same, so other messages are passed over,
        // and removal makes each call count what came since the previous one.
        while (plat::PeekWindowMessage(message, dialog, cMsgHostOpenChanged, cMsgHostOpenChanged, plat::peek::Remove))
            ++count;
        return count;
    };
    ZuraSprite* lid = LidOff();
    EXPECT_EQ(posted(), 1);
    ASSERT_TRUE(m_Box->MoveZuraInside(*lid, g_CursorSprite));
    EXPECT_EQ(posted(), 1);
    // Cleared before the window goes, so nothing later posts to a destroyed window.
    g_DlgGlobals->m_hModelessDialog = nullptr;
    plat::DestroyWindowObject(dialog);
}

TEST_F(PresentTest, ABoxWithoutALidStaysOpenAndPlaysItsBGroups)
{
    TestPresent* bare = NewBox(false);
    // The box asked once, got null and stayed open with no members instead of asking again.
    EXPECT_EQ(bare->m_LidsMade, 1);
    EXPECT_EQ(bare->GetHostOpen(), eOpen_Full);
    EXPECT_EQ(Members(*bare).size(), 0u);
    bare->SetGrabbing(g_CursorSprite, nullptr);
    bare->RunClicksGrabbed(nullptr);
    EXPECT_EQ(LastPushed(*bare), "GrabbedB");
    bare->SetGrabbing(nullptr, nullptr);
    // The base class makes no lid.
    Sprite_Pres plain;
    EXPECT_EQ(plain.NewNewPLid(), nullptr);
}

} // namespace
} // namespace items
