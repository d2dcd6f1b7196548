// The paint brush and the paint can: the painting point, a held brush
// painting a dog's colour groups with its hold-off, what stops a painting
// (a character in front, the toy chest, an idle mouse, the screen saver), a
// mouse's fur, the colour's instance value, the colour menu, and the can as
// the brush's holder.

#include <filesystem>
#include <memory>
#include <vector>

#include "../Objects/GrabFixture.h"
#include "Characters/MouseSprite.h"
#include "FigureViewerDraw.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/CDataFile.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_PBru.h"
#include "Items/Sprite_PCan.h"
#include "Objects/CursorSprite.h"
#include "Objects/SessionID.h"
#include "Platform/System/Random.h"
#include "World/Sprite_Case.h"
#include "filmstrip/FilmstripWriter.h"
#include "support/TestChest.h"
#include "support/TestPets.h"

namespace fs = std::filesystem;

namespace {

// A dog that notes the events it is told and its new portraits.
class PaintDog : public TestPetOf<DogSprite> {
public:
    // Only the rectangle is used. The name and the string list are accepted so that the fixture's
    // Make can build this dog, and both are ignored.
    PaintDog(std::string, const XRect& rect, std::vector<std::string>*) { PlaceDrawRect(rect); }
    void MoveBy(XPoint by)
    {
        XRect r = GetDrawRect();
        r.Offset(by);
        PlaceDrawRect(r);
    }
    // Events other than eEvent_Painted are dropped, and nothing is passed on to the base class, so
    // m_Events.size() is the number of paintings this dog was told of.
    void PushEvent(EventName event, ZuraSprite* first, ZuraSprite* second) override
    {
        if (event == eEvent_Painted)
            m_Events.push_back({event, first, second});
    }
    // Notes the colour instead of drawing a portrait, so a test can tell whether a painting asked
    // for one and with which value.
    void CreateHeadShot(ColorTypes color) override { m_HeadShots.push_back(color); }
    struct Told {
        EventName event;
        ZuraSprite* first;
        ZuraSprite* second;
    };
    std::vector<Told> m_Events;
    size_t Painted() const
    {
        size_t n = 0;
        for (const Told& t : m_Events)
            n += t.event == eEvent_Painted ? 1 : 0;
        return n;
    }
    std::vector<int> m_HeadShots;
};

// Lets a test set the chest's rectangle directly, so that it can cover the painting point exactly.
class PlacedChest : public testsupport::TestChest {
public:
    void Place(const XRect& r) { PlaceDrawRect(r); }
};

// Wraps a real item: the painting and holding code stays the item's own, while sounds are only
// noted, in the order they were asked for, and drawing does nothing.
template <class Item>
class Noting : public Item {
public:
    void PlayFoleySound(EFoleySound kind, EFlavor) override { m_Foley.push_back(kind); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    std::vector<EFoleySound> m_Foley;
};
using Brush = Noting<Sprite_PBru>;
using Can = Noting<Sprite_PCan>;

// A strip of coloured art: every group one frame of 20 x 20 but "UsedA" of
// three, each pixel in ramp 7 but the last column (index 5).
constexpr char cItemStrip[] = R"(canvas 40 40
group GrabbedA
frame
rect 10 10 30 30 83
rect 29 10 30 30 5
end
group RestingA
frame
rect 10 10 30 30 84
end
group UsedA
frame
rect 10 10 30 30 85
end
frame
rect 10 10 30 30 86
end
frame
rect 10 10 30 30 87
end
group RestingB
frame
rect 10 10 30 30 88
end
)";

// Holds what the tests make, so that TearDown can delete it in a fixed order. Dogs come from
// MakeDog and items from MakeItem. A sprite made any other way is not in these lists and is the
// test's own concern.
class PaintTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        InitMath();
        // A fixed seed makes each test draw the same random numbers on every run.
        plat::SeedRandom(69);
        g_FuzloApp.m_InitState = 2;
        // An item's colour is stored at its deletion only while this is set. The last case of the
        // restart test clears it and finds the old value still there.
        g_ShlGlobals->m_started = true;
        // The game palette's own indices (the test support restores the table).
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
        // The dog's files must lie under the sandbox's program folder before MakeDog runs, because
        // its figure source names them by paths relative to that folder.
        const fs::path dog = m_Sandbox.Program() / "FzlFiles" / "Dog";
        fs::create_directories(dog);
        fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "Dog", dog, fs::copy_options::recursive);
        const fs::path art = m_Sandbox.Program() / "Art" / "Paint";
        fs::create_directories(art);
        // Turns the text description into the strip file that MakeItem loads, so it has to be
        // written before the first item is made.
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(cItemStrip, art), art / "Item.flm");
    }

    // Items go first, then dogs, then the figures the dogs were set up from. The globals are put
    // back before the base fixture is torn down. Items a test has already deleted must read as
    // null here, or they would be deleted twice.
    void TearDown() override
    {
        // Items still in the world go with it, without saving.
        for (XTSmartPtr<ZuraSprite*>& made : m_Made)
            if (ZuraSprite* item = made.Get()) {
                item->SetSaveable(false);
                delete item;
            }
        m_Made.clear();
        for (XTSmartPtr<PaintDog*>& dog : m_Dogs)
            delete dog.Get();
        m_Dogs.clear();
        m_Figures.clear();
        // The chest test points this at its own chest, which must not stay the current one for the
        // next test.
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
        g_ShlGlobals->m_started = false;
        g_ShlGlobals->m_shuttingDown = false;
        g_ShlGlobals->m_inScreenSaver = false;
        GrabTest::TearDown();
        XLibraryList::s_FreeDLLs();
    }

    // A dog of the room with the starter dog's figure at full size.
    PaintDog* MakeDog(const XRect& rect)
    {
        // The folder and the tag are used twice: to load the figure, and again below to set up the
        // dog's scripts from the same files.
        const FigureViewerSource source{"\\FzlFiles\\Dog\\mutt.lnz", "\\FzlFiles\\Dog\\", "dog"};
        auto figure = std::make_unique<FigureViewerFigure>(source, 1);
        PaintDog* dog = Make<PaintDog>("dog", rect, m_Room);
        dog->SetSessionID(GetNewSessionID(3000));
        dog->InitScriptSprite(source.folder.c_str(), figure->Description(), source.tag.c_str(), sizeof(PaintDog),
                              eInitModeFull);
        FigureViewerPose pose;
        pose.scale = 256;
        // The pose is written to the next state and copied to the current one, because GroupPoint
        // and GroupColor read the current state. Without the copy they would test a figure that
        // has not been posed, as no update has run yet.
        dog->GetNextBallState() = figure->StateOf(pose);
        dog->GetCurBallState() = dog->GetNextBallState();
        // The figure is handed to the fixture and so outlives this call. TearDown releases it
        // after the dog.
        m_Figures.push_back(std::move(figure));
        m_Dogs.emplace_back(dog);
        return dog;
    }

    // A point of the dog over a colour group, and that group.
    static std::pair<XPoint, int> GroupPoint(PaintDog& dog, int skipGroup = -1)
    {
        // Walks the dog's rectangle from the top left in steps of two pixels and returns the first
        // point whose group is not skipGroup. A rectangle of 200 x 200 takes at most 100 x 100
        // tests. If no point fits, the group is -1, so callers check it before they use the point.
        const XRect r = dog.GetDrawRect();
        for (int y = r.top; y < r.bottom; y += 2)
            for (int x = r.left; x < r.right; x += 2) {
                const int g = dog.GetOrbel()->HitColorGroupTest(r, dog.GetCurBallState(), XPoint(x, y));
                if (g >= 0 && g != skipGroup)
                    return {XPoint(x, y), g};
            }
        return {XPoint(-1, -1), -1};
    }

    // Builds an item by hand in the order its setup needs: identity, strip, toy data, place in the
    // world, rectangle, host data. The item is 20 x 20 and centred on `at`, so (100, 100) gives
    // the rectangle (90, 90, 110, 110).
    template <class Item>
    Item* MakeItem(const char* name, int16_t id, XPoint at)
    {
        auto* item = new Item;
        // The name and the ID together form the key of the stored colour: "Brush" and 577 give
        // "Brush 577's Paint Color". They must be set before the setup calls below, since the
        // finished item already has its stored colour.
        LoadInfo info{id, nullptr};
        SafeStringCopy(info.itsName, name, sizeof info.itsName);
        item->SetLoadInfo(info);
        auto* strip = new Filmstrip;
        strip->LoadFilmstrip("\\Art\\Paint\\Item.flm");
        strip->JumpCut("RestingA");
        // Frames are centred on the item's rectangle, wherever it is.
        strip->Reset(false);
        item->SetFilmstrip(strip);
        item->InitToyExtraCode(true, nullptr);
        item->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*item, -1);
        item->SetDrawRect(XRect(at.x - 10, at.y - 10, at.x + 10, at.y + 10));
        item->InitToyHostStuff();
        item->FixRects(true);
        // Remembered through a smart pointer, so a test may delete the item itself before
        // TearDown.
        m_Made.emplace_back(item);
        return item;
    }

    // The brush held by the still hand, and the character moved so that its
    // point `at` lies under the brush's tip.
    Brush* HeldBrushOver(ZuraSprite& character, XPoint at)
    {
        // The starting place matters little, since the hand decides where a held brush ends up.
        // That is why the character is moved to the brush and not the brush to the character.
        Brush* brush = MakeItem<Brush>("Brush", 501, XPoint(600, 400));
        brush->SetGrabbing(g_CursorSprite, nullptr);
        // The held brush settles where the hand holds it.
        brush->RunUpdate();
        // Read after the update, when the brush has settled. A tip taken earlier would put the
        // character in the wrong place.
        const XPoint tip = brush->GetPaintPoint();
        // The shift is tip minus point: with the tip at (400, 300) and the point at (150, 90), the
        // character moves by (250, 210).
        MoveCharacter(character, XPoint(tip.x - at.x, tip.y - at.y));
        return brush;
    }
    // A PaintDog is moved through its own MoveBy, which uses PlaceDrawRect; other characters go
    // through SetDrawRect.
    static void MoveCharacter(ZuraSprite& character, XPoint by)
    {
        if (auto* dog = dynamic_cast<PaintDog*>(&character)) {
            dog->MoveBy(by);
            return;
        }
        XRect r = character.GetDrawRect();
        r.Offset(by);
        character.SetDrawRect(r);
    }

    // Finds the ball drawn at the point and returns that ball's colour. The point has to be where
    // the dog is now, so after a move it must be shifted along with the dog.
    static int GroupColor(PaintDog& dog, XPoint at)
    {
        const XRect r = dog.GetDrawRect();
        const int ball = dog.GetOrbel()->HitTest(r, dog.GetCurBallState(), at);
        return dog.GetOrbel()->GetBallColor(ball);
    }

    std::vector<std::unique_ptr<FigureViewerFigure>> m_Figures;
    std::vector<XTSmartPtr<PaintDog*>> m_Dogs;
    std::vector<XTSmartPtr<ZuraSprite*>> m_Made;
};

TEST_F(PaintTest, TheBrushPaintsAtItsTipAndTheCanAtItsDrawPoint)
{
    Brush* brush = MakeItem<Brush>("Brush", 501, XPoint(100, 100));
    Can* can = MakeItem<Can>("Can", 502, XPoint(200, 100));
    // The tip lies 18 pixels left of and 10 above the brush's draw point: (100, 100) gives (82,
    // 90). The mouse test relies on the same offset.
    EXPECT_EQ(brush->GetPaintPoint(), XPoint(82, 90));
    // An item without a stored colour starts at 7, the ramp its art is drawn in.
    EXPECT_EQ(brush->GetColor(), 7);
    EXPECT_EQ(can->GetColor(), 7);
    // A dog under each point: the can paints only when used.
    PaintDog* dog = MakeDog(XRect(120, 40, 320, 240));
    const auto [at, group] = GroupPoint(*dog);
    ASSERT_GE(group, 0);
    // Centres the can on the dog's point, so that its draw point, where it paints, falls on a
    // colour group.
    can->SetDrawRect(XRect(at.x - 10, at.y - 10, at.x + 10, at.y + 10));
    can->SetColor(3);
    can->RunUpdate();
    EXPECT_TRUE(dog->m_Events.empty()) << "the can never paints by itself";
    can->SetUsed(nullptr);
    ASSERT_EQ(dog->m_Events.size(), 1u);
    EXPECT_EQ(dog->m_Events[0].event, eEvent_Painted);
    EXPECT_EQ(dog->m_Events[0].first, can);
    EXPECT_EQ(dog->m_Events[0].second, g_CursorSprite) << "nothing holds it: the hand painted";
    EXPECT_EQ(can->GetPaintCountdown(), Sprite_PCan::cPaintCountdown);
    ASSERT_FALSE(can->m_Foley.empty());
    EXPECT_EQ(can->m_Foley[0], 8);
    // The can and the dog have not moved, so only the countdown started by the first use can stop
    // this one.
    can->SetUsed(nullptr);
    EXPECT_EQ(dog->m_Events.size(), 1u) << "the countdown holds the next painting off";
}

TEST_F(PaintTest, AHeldBrushPaintsAtOnceThenAfterItsUsedLengthGroupByGroup)
{
    PaintDog* dog = MakeDog(XRect(100, 40, 300, 240));
    const auto [first, group] = GroupPoint(*dog);
    ASSERT_GE(group, 0);
    const int before = GroupColor(*dog, first);
    Brush* brush = HeldBrushOver(*dog, first);
    const XPoint shift(brush->GetPaintPoint().x - first.x, brush->GetPaintPoint().y - first.y);
    brush->SetColor(12);
    // No painting has happened yet, so no countdown is running and the first update over the dog
    // paints straight away.
    brush->RunUpdate();
    ASSERT_EQ(dog->m_Events.size(), 1u);
    EXPECT_EQ(dog->m_Events[0].second, g_CursorSprite);
    // The portrait is asked for with 243 and not with 12, the ramp given to the brush.
    EXPECT_EQ(dog->m_HeadShots, std::vector<int>{243});
    // The tip is used here instead of `first`, because the dog was moved and the painted group now
    // lies under the tip.
    EXPECT_NE(GroupColor(*dog, brush->GetPaintPoint()), before);
    EXPECT_EQ(brush->GetPaintCountdown(), 3) << "the frames of UsedA";
    EXPECT_EQ(brush->m_Foley, std::vector<EFoleySound>{8});
    // With a countdown of 3, these two updates add no event, although the tip is still over the
    // dog. The third update, after the dog has moved, paints again.
    brush->RunUpdate();
    brush->RunUpdate();
    EXPECT_EQ(dog->m_Events.size(), 1u);
    // Dragged onto another group: painted once the countdown ends.
    const auto [second, other] = GroupPoint(*dog, group);
    ASSERT_GE(other, 0);
    // Moves the dog and not the brush, so that the second group comes under the tip while the hand
    // stays still.
    dog->MoveBy(XPoint(brush->GetPaintPoint().x - second.x, brush->GetPaintPoint().y - second.y));
    brush->RunUpdate();
    EXPECT_EQ(dog->m_Events.size(), 2u);
    (void)shift;
    // Let go: the brush no longer paints.
    brush->SetGrabbing(nullptr, g_CursorSprite);
    // Five updates outlast a countdown of 3, so it is the release that keeps the count at two, not
    // the hold-off.
    for (int i = 0; i < 5; ++i)
        brush->RunUpdate();
    EXPECT_LE(dog->m_Events.size(), 2u);
}

TEST_F(PaintTest, WhatStopsAPainting)
{
    PaintDog* dog = MakeDog(XRect(100, 40, 300, 240));
    const auto [at, group] = GroupPoint(*dog);
    ASSERT_GE(group, 0);
    Brush* brush = HeldBrushOver(*dog, at);
    const XPoint tip = brush->GetPaintPoint();
    auto* hand = static_cast<CursorSprite*>(g_CursorSprite);

    // The mouse idle too long, outside the screen saver.
    hand->m_IdleFrames = 5881;
    brush->RunUpdate();
    EXPECT_TRUE(dog->m_Events.empty());
    hand->m_IdleFrames = 5880;
    brush->RunUpdate();
    EXPECT_EQ(dog->m_Events.size(), 1u);

    // In the screen saver the idle time does not count, but only a pet
    // marked 0x200 is painted, without a new portrait.
    dog->m_Events.clear();
    dog->m_HeadShots.clear();
    g_ShlGlobals->m_inScreenSaver = true;
    // Far above the limit of 5880, to show that the idle check is left out in the screen saver.
    hand->m_IdleFrames = 9000;
    // The painting above started the countdown. It is cleared by hand so that only the missing
    // mark can stop the next call.
    brush->m_PaintCountdown = 0;
    brush->Paint();
    EXPECT_TRUE(dog->m_Events.empty());
    dog->AddLoadFlag(eLoadFlag_DontSave);
    // The same call now paints, so the refused one before it cannot have started a countdown.
    brush->Paint();
    EXPECT_EQ(dog->m_Events.size(), 1u);
    EXPECT_TRUE(dog->m_HeadShots.empty());
    g_ShlGlobals->m_inScreenSaver = false;
    hand->m_IdleFrames = 0;

    // Another character in front of the pet: only it is tried.
    dog->m_Events.clear();
    PaintDog* front =
        Make<PaintDog>("front", XRect(tip.x - 5, tip.y - 5, tip.x + 5, dog->GetDrawRect().bottom + 5), m_Room);
    brush->Paint();
    EXPECT_TRUE(dog->m_Events.empty());
    EXPECT_TRUE(front->m_Events.empty()) << "a character without a figure takes no paint";
    // MakeDog did not make this one, so TearDown would not delete it. It also has to go before the
    // chest is tried, or two things would stand in front of the dog.
    delete front;

    // The toy chest in front, over the point.
    auto* chest = new PlacedChest;
    g_Case = chest;
    g_Oberon.AddZura(*chest);
    g_Oberon.MoveZuraToHost(*chest, *m_Room, -1);
    chest->InitHost(eOpen_Clicks, false, 0);
    // Placed after InitHost, so that the chest ends up with the test's rectangle: ten pixels
    // square, with the tip in its middle.
    chest->Place(XRect(tip.x - 5, tip.y - 5, tip.x + 5, tip.y + 5));
    // Both conditions are checked first, because a chest behind the dog or beside the tip would
    // prove nothing about what a chest in front does.
    ASSERT_TRUE(dog->GetIsBehind(*chest));
    ASSERT_TRUE(xrect::Inside(tip, chest->GetDrawRect())) << chest->GetDrawRect().left << "," << chest->GetDrawRect().top;
    brush->Paint();
    EXPECT_TRUE(dog->m_Events.empty());
}

TEST_F(PaintTest, TheColourIsKeptAcrossARestartAndForgottenWhenTheItemIsDeletedInPlay)
{
    // `kept` means that the new colour 15 was stored, `deleted` that the key is gone. With
    // neither, the old 4 must still be there.
    struct Case {
        bool shuttingDown;
        uint32_t loadFlags;
        bool started;
        bool kept;
        bool deleted;
    };
    // In order: a normal shutdown stores 15, deletion in play removes the key, and an item marked
    // not to be saved or a program that never started leaves 4 untouched.
    for (const Case c : {Case{true, 0, true, true, false}, Case{false, 0, true, false, true},
                         Case{true, eLoadFlag_DontSave, true, false, false}, Case{true, 0, false, false, false}}) {
        const std::string key = "Brush 577's Paint Color";
        const int32_t old = 4;
        // Stored before the brush is made, because the brush takes its colour from there during
        // its setup.
        g_DataFile.SetInstData(key.c_str(), &old, 4, cRegBinary);
        Brush* brush = MakeItem<Brush>("Brush", 577, XPoint(50, 50));
        EXPECT_EQ(brush->GetColor(), 4);
        // This alone stores nothing: in the last two cases the key still holds 4 afterwards. The
        // colour is written when the brush is deleted.
        brush->SetColor(15);
        brush->AddLoadFlag(static_cast<ELoadFlag>(c.loadFlags));
        // Set only now, after the brush was made under normal conditions, so that the flags act on
        // the deletion alone.
        g_ShlGlobals->m_started = c.started;
        g_ShlGlobals->m_shuttingDown = c.shuttingDown;
        delete brush;
        g_ShlGlobals->m_shuttingDown = false;
        g_ShlGlobals->m_started = true;
        // A missing key leaves this -1 as it is, which tells it apart from both the old 4 and the
        // new 15.
        int32_t value = -1;
        const bool present = g_DataFile.GetInstData(key.c_str(), &value, 4, cRegBinary, true);
        EXPECT_EQ(present, !c.deleted) << c.shuttingDown << c.loadFlags << c.started;
        EXPECT_EQ(value, c.kept ? 15 : c.deleted ? -1 : 4) << c.shuttingDown << c.loadFlags << c.started;
        g_DataFile.DelInstData(key.c_str());
    }
    // Values only a damaged file holds count as absent.
    for (const int32_t bad : {22, -1, 1 << 30}) {
        // Written anew for each round before the can is made, as the can reads it during setup. A
        // refused value falls back to 7.
        g_DataFile.SetInstData("Can 509's Paint Color", &bad, 4, cRegBinary);
        Can* can = MakeItem<Can>("Can", 509, XPoint(50, 50));
        EXPECT_EQ(can->GetColor(), 7) << bad;
        can->SetSaveable(false);
        delete can;
    }
    // 3 would be a valid colour, but it is stored in one byte where four are expected, so the can
    // falls back to 7.
    const uint8_t shortValue = 3;
    g_DataFile.SetInstData("Can 510's Paint Color", &shortValue, 1, cRegBinary);
    EXPECT_EQ(MakeItem<Can>("Can", 510, XPoint(50, 50))->GetColor(), 7);
}

TEST_F(PaintTest, RampSevenGivesTheArtBackPixelForPixel)
{
    Can* can = MakeItem<Can>("Can", 5, XPoint(50, 50));
    Filmstrip* strip = can->GetFilmstrip();
    const int frame = strip->GetCommentIndex("GrabbedA");
    // Copies the frame's 20 rows before CloseBits, so the copies can be compared after the strip
    // has been recoloured.
    const auto pixels = [&] {
        const unsigned char* bits = strip->GetBits(frame);
        std::vector<unsigned char> out(bits, bits + strip->GetRowBytes(frame) * 20);
        strip->CloseBits();
        return out;
    };
    const std::vector<unsigned char> art = pixels();
    can->SetColor(0);
    const std::vector<unsigned char> red = pixels();
    EXPECT_NE(red, art);
    // A ramp has ten shades and ramp 0 begins at index 10. The art's 83 is 10 + 7 * 10 + 3, shade
    // 3 of ramp 7, and so becomes 10 + 0 * 10 + 3 = 13.
    EXPECT_EQ(red[0], 13) << "index 83 becomes shade 3 of ramp 0";
    can->SetColor(2);
    // Worked out from the art's own 83 and not from the 13 shown before: 10 + 2 * 10 + 3 = 33.
    // Recolouring always starts from the art, which is also why ramp 7 can restore it below.
    EXPECT_EQ(pixels()[0], 33) << "the colours never pile up";
    can->SetColor(7);
    EXPECT_EQ(pixels(), art);
}

TEST_F(PaintTest, TheBrushGoesIntoTheCanAndComesOut)
{
    Can* can = MakeItem<Can>("Can", 5, XPoint(100, 100));
    // The can's rectangle is (90, 90, 110, 110). The opening starts at the same top but reaches
    // down to 120, below the can itself.
    EXPECT_EQ(can->GetOpening(), XRect(90, 90, 110, 120)) << "30 pixels deep in a room";
    Brush* brush = MakeItem<Brush>("Brush", 6, XPoint(300, 300));
    brush->SetDrawPoint(XPoint(100, 95));
    // 2 means that the can takes the brush. Further down, 1 stands for a brush over the opening of
    // a full can and 0 for one that is not over it.
    EXPECT_EQ(can->GetDropTest(*brush), 2);
    EXPECT_TRUE(can->MoveZuraInside(*brush, g_CursorSprite));
    EXPECT_EQ(brush->GetInHost(), static_cast<Host*>(can));
    // The brush is put in the middle of the opening: (90 + 110) / 2 = 100 across and (90 + 120) /
    // 2 = 105 down.
    EXPECT_EQ(brush->GetDrawPoint(), XPoint(100, 105));
    // While it is inside, the brush is grabbed by the whole opening and not by its own art.
    EXPECT_EQ(brush->GetGrabRect(), can->GetOpening());
    EXPECT_EQ(can->m_Foley, std::vector<EFoleySound>{5});
    char group[256];
    can->GetFilmstrip()->GetCurrentGroup(group);
    EXPECT_STREQ(group, "RestingB");
    EXPECT_FALSE(can->GetMoreRoom());

    // A second brush on the opening is refused; the can in the room stops
    // the drop search there.
    Brush* second = MakeItem<Brush>("Brush", 7, XPoint(300, 300));
    second->SetDrawPoint(XPoint(100, 95));
    EXPECT_EQ(can->GetDropTest(*second), 1);
    second->SetDrawPoint(XPoint(300, 300));
    // The mouse is sent away from the can as well as the brush, so that neither position lies on
    // the opening.
    g_ShlGlobals->m_mouseHistory[0] = XPoint(0, 0);
    EXPECT_EQ(can->GetDropTest(*second), 0);

    // Out again: "RestingA" and foley 3.
    g_Oberon.MoveZuraToHere(*brush, -1);
    // The brush was moved out through g_Oberon, without a call to the can. The can changes its
    // group and plays its sound in its own updates.
    can->RunAlways();
    can->RunUpdate();
    can->GetFilmstrip()->GetCurrentGroup(group);
    EXPECT_STREQ(group, "RestingA");
    EXPECT_EQ(can->m_Foley, (std::vector<EFoleySound>{5, 3}));
    EXPECT_TRUE(can->GetMoreRoom());

    // In the toy chest the opening is 15 pixels deep.
    testsupport::TestChest* chest = testsupport::MakeTestChest(*m_Room, cCaseOpen);
    g_Oberon.MoveZuraToHost(*can, *chest, -1);
    // The opening depends on where the can is, so the rectangles are worked out again after the
    // move into the chest.
    can->FixRects(true);
    EXPECT_EQ(can->GetOpening().bottom - can->GetOpening().top, 15);
}

TEST_F(PaintTest, AMouseTakesTheColourOfItsBallNineGroupWithoutAnEvent)
{
    // The mouse's files must be in place before InitMouseSprite loads them. SetUp copies only the
    // dog's.
    const fs::path to = m_Sandbox.Program() / "FzlFiles" / "Mouse";
    fs::create_directories(to);
    fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "Mouse", to, fs::copy_options::recursive);
    g_MouseSprite.SetSize(5);
    auto* mouse = new MouseSprite;
    g_MouseSprite[0] = mouse;
    mouse->InitMouseSprite(GetNewSessionID(200));
    mouse->PopScript();
    mouse->SetDrawPoint(XPoint(300, 300));
    ASSERT_NE(mouse->GetOrbel(), nullptr);
    const int before = mouse->GetOrbel()->GetBallColor(9);
    Brush* brush = MakeItem<Brush>("Brush", 501, XPoint(0, 0));
    // The tip lies 18 left of and 10 above the brush's draw point, so this offset puts it exactly
    // on the mouse's draw point.
    brush->SetDrawPoint(XPoint(mouse->GetDrawPoint().x + 18, mouse->GetDrawPoint().y + 10));
    brush->SetColor(19);
    // Emptied just before the painting, so that events from the mouse's own setup are not counted.
    PushedEventLog().clear();
    brush->Paint();
    // The starter mouse's ball 9 may belong to no colour group: then the
    // painting shows nothing, but it still counts (foley, countdown).
    if (mouse->GetLinez()->m_ColorArea[9] >= 0) {
        EXPECT_NE(mouse->GetOrbel()->GetBallColor(9), before);
    }
    EXPECT_GT(brush->GetPaintCountdown(), 0);
    EXPECT_EQ(brush->m_Foley, std::vector<EFoleySound>{8});
    EXPECT_TRUE(PushedEventLog().empty());
    // The mouse table is global, so it is emptied again for the tests that follow.
    g_MouseSprite.SetSize(0);
}

} // namespace
