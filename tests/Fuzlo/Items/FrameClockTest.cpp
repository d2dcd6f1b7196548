// The picture frame and the wall clock: hanging on the wall or standing
// after a drop, the picture mounted small or fitted, the picture's and the
// face's places from the art (none when the art lacks them), both kept
// across a restart, and the clock's hands.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Graphics/XDrawPort.h"
#include "Items/Hanging.h"
#include "Items/Sprite_Cloc.h"
#include "Items/Sprite_Pict.h"
#include "ItemsFixture.h"
#include "World/DownloadArea.h"
#include "support/BmpBuilder.h"

namespace fs = std::filesystem;

namespace {

using items::ItemsTest;
using items::TestBlock;

// The room's wall: the hanging stretch (100, 20)-(400, 150).
class WallRoom : public DownloadArea {
public:
    void SetAdjRegion() override { m_AdjRegions[hanging::cWallRegion].RealAppend(XRect(100, 20, 400, 150)); }
};

// Wraps the real item and overrides just PlayFoleySound, so hanging and picture code run unchanged
// while the sounds are noted in order; a test can then ask which came first.
template <class Item>
class Noting : public Item {
public:
    void PlayFoleySound(EFoleySound kind, EFlavor) override { m_Foley.push_back(kind); }
    std::vector<EFoleySound> m_Foley;
};
using Frame = Noting<Sprite_Pict>;
using Clock = Noting<Sprite_Cloc>;

// The art: "RestingA", "HangingA" and "MountedA" (frames 0 to 2), filler up
// to the markers 9 after (the picture's place, 40 x 30 inside the 60 x 50
// frame) and 14 after (a face 40 wide).
std::string FrameArt(bool markers)
{
    std::string text = "canvas 60 50\n";
    for (const char* group : {"RestingA", "HangingA", "MountedA"})
        text += std::string("group ") + group + "\nframe\nrect 0 0 60 50 90\nend\n";
    if (!markers)
        return text;
    // The three groups take frames 0, 1 and 2, so numbering goes on at 3. Frame 1, for instance,
    // finds its picture marker at 1 + 9 = 10 and its face marker at 1 + 14 = 15. Three equal
    // markers of each kind keep the places the same whichever group is showing.
    for (int i = 3; i < 17; ++i) {
        text += "frame\n";
        text += (i >= 9 && i < 12)    ? "rect 10 10 50 40 20\n"
                : (i >= 14 && i < 17) ? "rect 10 5 50 45 20\n"
                                      : "rect 0 0 60 50 90\n";
        text += "end\n";
    }
    return text;
}

class FrameClockTest : public ItemsTest {
protected:
    Area* NewRoom() override { return new WallRoom; }

    void SetUp() override
    {
        ItemsTest::SetUp();
        g_ShlGlobals->m_started = true;
        // With an identity table, colour indexes pass through unchanged, so a pixel read back from
        // a mounted picture can be compared with the index its bitmap was filled with.
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
        const fs::path art = m_Sandbox.Program() / "Art";
        fs::create_directories(art / "AutoBuild");
        fs::create_directories(art / "Frame");
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(FrameArt(true), art), art / "Frame" / "Frame.flm");
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(FrameArt(false), art),
                                   art / "Frame" / "Bare.flm");
        // Each bitmap is filled with an index of its own (7, 3, 5), so one pixel tells which
        // picture was mounted.
        m_Sandbox.Write("Art/AutoBuild/Picture.bmp", Picture(20, 10, 7));
        m_Sandbox.Write("Pix/small.bmp", Picture(8, 6, 3));
        m_Sandbox.Write("Pix/large.bmp", Picture(200, 100, 5));
    }

    // Tests may delete their items themselves; the smart pointer then gives null and the loop
    // passes over the entry, so nothing is deleted twice. The global flags outlive the fixture and
    // are put back for the next test.
    void TearDown() override
    {
        // Items still in the world go with it, without saving.
        for (XTSmartPtr<ZuraSprite*>& made : m_Made)
            if (ZuraSprite* item = made.Get()) {
                item->SetSaveable(false);
                delete item;
            }
        m_Made.clear();
        g_ShlGlobals->m_started = false;
        g_ShlGlobals->m_shuttingDown = false;
        ItemsTest::TearDown();
    }

    static std::string Picture(int width, int height, uint8_t index)
    {
        return testsupport::GamePaletteBitmap(width, height, [index](int, int) { return index; });
    }

    std::string Pix(const char* name) const { return (m_Sandbox.Program() / "Pix" / name).string(); }

    // Builds an item the way a loaded one comes up: identity, art, room, place, then its stored
    // state. Name and id form the data file keys, as in "Wall 606's PictFile", so a second item
    // made with the same id picks up what the first one saved. The caller may delete the result or
    // leave it to TearDown.
    template <class Item>
    Item* Make(int16_t id, XPoint at, bool markers = true, bool inRoom = true)
    {
        auto* item = new Item;
        LoadInfo info{id, nullptr};
        SafeStringCopy(info.itsName, "Wall", sizeof info.itsName);
        item->SetLoadInfo(info);
        auto* strip = new Filmstrip;
        strip->LoadFilmstrip(markers ? "\\Art\\Frame\\Frame.flm" : "\\Art\\Frame\\Bare.flm");
        strip->JumpCut("RestingA");
        strip->Reset(false);
        item->SetFilmstrip(strip);
        if (inRoom)
            g_Oberon.MoveZuraToHere(*item, -1);
        // The art's 60 x 50 centred on the point: (200, 100) gives (170, 75)-(230, 125). The
        // rectangles the tests expect are counted from this corner.
        item->SetDrawRect(XRect(at.x - 30, at.y - 25, at.x + 30, at.y + 25));
        item->InitToyExtraCode(true, nullptr);
        item->FixRects(true);
        m_Made.emplace_back(item);
        return item;
    }

    std::vector<XTSmartPtr<ZuraSprite*>> m_Made;
};

TEST_F(FrameClockTest, AFrameHangsOnlyWhenDroppedGentlyWhollyOnTheWallAndClearOfOthers)
{
    struct Case {
        const char* what;
        XPoint at;
        double speed;
        bool other;
        bool hangs;
        int scroll = 0; // the room shown scrolled down by so many pixels
    };
    // The frame's test rectangle reaches 7 below it: at y = 118 its bottom
    // is 143 + 7 = 150, the wall's edge. A room scrolled down by 40 shows
    // the wall 40 pixels higher in the window.
    const Case cases[] = {
        {"on the wall", XPoint(200, 118), 0.5, false, true},
        {"one pixel below", XPoint(200, 119), 0.5, false, false},
        {"one pixel left", XPoint(129, 100), 0.5, false, false},
        {"speed 1.0", XPoint(200, 100), 1.0, false, true},
        {"too fast", XPoint(200, 100), 1.01, false, false},
        {"another sprite there", XPoint(200, 100), 0.5, true, false},
        {"on the wall of a scrolled room", XPoint(200, 78), 0.5, false, true, 40},
        {"below the wall of a scrolled room", XPoint(200, 79), 0.5, false, false, 40},
        {"high on the wall of a scrolled room", XPoint(200, 30), 0.5, false, true, 40},
    };
    for (const Case& c : cases) {
        g_ShlGlobals->m_clipOffset = XPoint(0, c.scroll);
        Frame* frame = Make<Frame>(601, c.at);
        // The block overlaps the lower right corner of the frame, which covers (170, 75)-(230,
        // 125).
        TestBlock* block = c.other ? NewBlock(XRect(220, 110, 240, 130)) : nullptr;
        // A new item without a stored value already hangs, so it must be set standing first;
        // otherwise the check below would pass without the drop doing anything.
        frame->SetPhysical(true);
        frame->SetSpeed(c.speed);
        frame->RunClicksDropped("DroppedA", "RestingA");
        EXPECT_EQ(!frame->GetPhysical(), c.hangs) << c.what;
        EXPECT_EQ(frame->GetAddY(), c.hangs ? hanging::cAddY : 0) << c.what;
        EXPECT_EQ(!frame->m_Foley.empty() && frame->m_Foley[0] == hanging::cHangFoley, c.hangs) << c.what;
        // Nothing may carry over to the next case: a saved value would be read by the next frame
        // 601, and a frame left on the wall would count as another sprite there.
        frame->SetSaveable(false);
        delete frame;
        delete block;
    }
    g_ShlGlobals->m_clipOffset = XPoint(0, 0);
    // A clock tests its own rectangle, without the 7 pixels.
    Clock* clock = Make<Clock>(602, XPoint(200, 125));
    // At y = 125 the clock's bottom is exactly 150. With the frame's 7 extra pixels it would reach
    // 157 and fail.
    clock->SetPhysical(true);
    clock->SetSpeed(0.0);
    clock->RunClicksDropped("DroppedA", "RestingA");
    EXPECT_FALSE(clock->GetPhysical());
    clock->SetSaveable(false);
}

TEST_F(FrameClockTest, SmallPicturesAreMountedUnscaledAndLargeOnesFitted)
{
    Frame* frame = Make<Frame>(604, XPoint(200, 100));
    EXPECT_EQ(frame->GetPictRect(), XRect(180, 85, 220, 115)) << "the marker 9 frames on, moved with the frame";
    EXPECT_STREQ(frame->GetPictName(), "") << "the default picture";

    frame->LoadPicture(Pix("small.bmp").c_str(), true);
    EXPECT_EQ(frame->GetPictName(), Pix("small.bmp"));
    Filmstrip& scaled = frame->GetScaled();
    // An assertion that ends the test, since the pixel reads below need a loaded strip.
    ASSERT_TRUE(scaled.GetFilmstripLoaded());
    EXPECT_EQ(scaled.GetBounds(0), XRect(0, 0, 40, 30));
    // Reads one pixel by row stride, which need not equal the width, and takes the value before
    // closing the bits. It goes through the reference, so after another LoadPicture it sees the
    // new mounting.
    const auto at = [&](int x, int y) {
        const unsigned char* bits = scaled.GetBits(0);
        const int v = bits[y * scaled.GetRowBytes(0) + x];
        scaled.CloseBits();
        return v;
    };
    // 8 x 6 centred in 40 x 30: (16, 12)-(24, 18); border 3 around it.
    EXPECT_EQ(at(20, 15), 3);
    // The border spans (13, 9)-(27, 21), so x = 14 lies in its left side.
    EXPECT_EQ(at(14, 15), Sprite_Pict::cBorderColor);
    EXPECT_EQ(at(2, 2), Sprite_Pict::cGroundColor);

    frame->LoadPicture(Pix("large.bmp").c_str(), true);
    // 200 x 100 fitted into (6, 6)-(34, 24): 28 x 14, centred.
    EXPECT_EQ(at(20, 15), 5);
    // The width decides the scale: 28 / 200 is less than 18 / 100. The 14 rows are centred in 18,
    // giving (6, 8)-(34, 22), so row 7 is border and row 1 lies above it.
    EXPECT_EQ(at(20, 7), Sprite_Pict::cBorderColor);
    EXPECT_EQ(at(20, 1), Sprite_Pict::cGroundColor);
    frame->SetSaveable(false);
}

TEST_F(FrameClockTest, UnusableFilesLeaveTheEarlierPicture)
{
    Frame* frame = Make<Frame>(605, XPoint(200, 100));
    frame->LoadPicture(Pix("small.bmp").c_str(), false);
    testsupport::BmpBuilder deep;
    deep.width = 4;
    deep.height = 4;
    deep.bitCount = 24;
    testsupport::BmpBuilder rle;
    rle.compression = 1;
    testsupport::BmpBuilder huge;
    // 2^20 squared is 2^40 pixels, more than 32 bits can count, while the file holds 2000 bytes.
    huge.width = 1 << 20;
    huge.height = 1 << 20;
    huge.truncateTo = 2000;
    testsupport::BmpBuilder cut;
    cut.width = 16;
    cut.height = 16;
    cut.truncateTo = 100;
    // The 30 bytes of "short.bmp" are fewer than the 54 that a BMP's file and info headers take.
    const std::pair<const char*, std::string> files[] = {
        {"deep.bmp", deep.Build()}, {"rle.bmp", rle.Build()}, {"short.bmp", std::string(30, 'B')},
        {"huge.bmp", huge.Build()}, {"cut.bmp", cut.Build()},
    };
    for (const auto& [name, bytes] : files) {
        m_Sandbox.Write(std::string("Pix/") + name, bytes);
        frame->LoadPicture(Pix(name).c_str(), false);
        // The header test refuses the first three; the bounded reader the
        // others, which leave the default picture.
        const bool headerRefused = std::string(name) == "deep.bmp" || std::string(name) == "rle.bmp" ||
                                   std::string(name) == "short.bmp";
        // A refusal by the header keeps the earlier name; a failure while reading clears it, and
        // the empty name stands for the default picture.
        if (headerRefused) {
            EXPECT_EQ(frame->GetPictName(), Pix("small.bmp")) << name;
        } else {
            EXPECT_STREQ(frame->GetPictName(), "") << name;
        }
        EXPECT_TRUE(frame->GetPicture().GetFilmstripLoaded()) << name;
        // A failed load must leave no error behind for later file calls to trip over.
        EXPECT_EQ(XApex::theirError, 0) << name;
        // Back to a known picture, so each file starts from the same state, as does the missing
        // file after the loop.
        frame->LoadPicture(Pix("small.bmp").c_str(), false);
    }
    // A file that vanished: the default, silently.
    frame->LoadPicture(Pix("gone.bmp").c_str(), false);
    // A missing file leaves the name as it was, like a header refusal.
    EXPECT_EQ(frame->GetPictName(), Pix("small.bmp"));
    frame->SetSaveable(false);
}

TEST_F(FrameClockTest, HangingAndPictureComeBackAfterARestart)
{
    Frame* frame = Make<Frame>(606, XPoint(200, 100));
    frame->LoadPicture(Pix("small.bmp").c_str(), false);
    Clock* clock = Make<Clock>(607, XPoint(300, 100));
    // Standing is the state an item does not take by itself, so finding it again proves that a
    // value was stored.
    clock->SetPhysical(true);
    // This flag decides what deletion means: while shutting down the stored values stay for the
    // next start, otherwise they are removed. It is cleared again before the items are remade.
    g_ShlGlobals->m_shuttingDown = true;
    delete frame;
    delete clock;
    g_ShlGlobals->m_shuttingDown = false;

    Frame* again = Make<Frame>(606, XPoint(200, 100));
    EXPECT_FALSE(again->GetPhysical());
    EXPECT_EQ(again->GetPictName(), Pix("small.bmp"));
    Clock* standing = Make<Clock>(607, XPoint(300, 100));
    EXPECT_TRUE(standing->GetPhysical());

    // Deleted in play: the keys go.
    delete again;
    char path[Sprite_Pict::cNameSize];
    EXPECT_FALSE(g_DataFile.GetInstCString("Wall 606's PictFile", path, sizeof path, true));
    uint8_t flag = 0;
    EXPECT_FALSE(g_DataFile.GetInstData("Wall 606's Physical", &flag, 1, cRegBinary, true));

    // Damaged values count as absent: a Physical byte of 2 hangs the item,
    // a path naming nothing shows the default.
    const uint8_t two = 2;
    g_DataFile.SetInstData("Wall 608's Physical", &two, 1, cRegBinary);
    g_DataFile.SetInstCString("Wall 608's PictFile", "/nowhere/at/all.bmp");
    Frame* damaged = Make<Frame>(608, XPoint(200, 100));
    EXPECT_FALSE(damaged->GetPhysical());
    EXPECT_STREQ(damaged->GetPictName(), "");
    damaged->SetSaveable(false);
    standing->SetSaveable(false);
}

TEST_F(FrameClockTest, ArtWithoutMarkerFramesShowsNoPictureAndNoHands)
{
    Frame* frame = Make<Frame>(609, XPoint(200, 100), false);
    EXPECT_EQ(frame->GetPictRect(), XRect());
    EXPECT_FALSE(frame->GetScaled().GetFilmstripLoaded());
    Clock* clock = Make<Clock>(610, XPoint(300, 100), false);
    EXPECT_EQ(clock->GetFaceRect(), XRect());
    // The counterpart with full art at the same place: the corner (270, 75) plus the marker's (10,
    // 5)-(50, 45).
    Clock* marked = Make<Clock>(611, XPoint(300, 100));
    EXPECT_EQ(marked->GetFaceRect(), XRect(280, 80, 320, 120));
    for (ZuraSprite* item : {static_cast<ZuraSprite*>(frame), static_cast<ZuraSprite*>(clock),
                             static_cast<ZuraSprite*>(marked)})
        item->SetSaveable(false);
}

TEST_F(FrameClockTest, TheHandsPointByTheTime)
{
    struct Case {
        int hour, minute;
        XPoint minuteEnd, hourEnd;
    };
    // A face 40 wide: L = 6, the minute hand 18 long, the hour hand 12.
    const XRect face(80, 80, 120, 120);
    // The hour hand moves with the minutes. At 6:30 it stands at 195 degrees: 12 long, it ends 3.1
    // left of and 11.6 below the centre, rounded to (97, 112).
    const Case cases[] = {
        {3, 0, XPoint(100, 82), XPoint(112, 100)},
        {12, 0, XPoint(100, 82), XPoint(100, 88)},
        {0, 0, XPoint(100, 82), XPoint(100, 88)},
        {6, 30, XPoint(100, 118), XPoint(97, 112)},
        // Hours past 12 wrap: 15:45 as 3:45.
        {15, 45, XPoint(82, 100), XPoint(111, 105)},
        {3, 45, XPoint(82, 100), XPoint(111, 105)},
    };
    for (const Case& c : cases) {
        const Sprite_Cloc::Hands h = Sprite_Cloc::HandsAt(face, c.hour, c.minute);
        EXPECT_EQ(h.centre, XPoint(100, 100));
        EXPECT_EQ(h.minute, c.minuteEnd) << c.hour << ":" << c.minute;
        EXPECT_EQ(h.hour, c.hourEnd) << c.hour << ":" << c.minute;
    }
    // Narrower faces: L = width / 8 + 1.
    for (const auto& [width, length] : {std::pair{7, 1}, std::pair{8, 2}, std::pair{100, 13}}) {
        const Sprite_Cloc::Hands h = Sprite_Cloc::HandsAt(XRect(0, 0, width, width), 0, 0);
        EXPECT_EQ(h.centre.y - h.minute.y, 3 * length) << width;
        EXPECT_EQ(h.centre.y - h.hour.y, 2 * length) << width;
    }
    // Halves round away from zero on both sides, so opposite hands come out equally long; adding
    // 0.5 and flooring would turn -2.5 into -2.
    for (const auto& [value, rounded] : {std::pair{2.5, 3}, std::pair{-2.5, -3}, std::pair{2.49, 2},
                                         std::pair{-0.5, -1}, std::pair{0.0, 0}})
        EXPECT_EQ(Sprite_Cloc::RoundHalfAway(value), rounded) << value;
}

TEST_F(FrameClockTest, AClockOutsideAnAreaHangsWithoutAWallTest)
{
    // Made without a room, at a point beyond the wall's (400, 150). Speed 0 rules out the speed
    // limit, so the drop shows that no wall is asked for.
    Clock* clock = Make<Clock>(612, XPoint(500, 400), true, false);
    EXPECT_FALSE(clock->GetPhysical()) << "no stored value: it hangs";
    clock->SetPhysical(true);
    clock->SetSpeed(0.0);
    clock->RunClicksDropped("DroppedA", "RestingA");
    EXPECT_FALSE(clock->GetPhysical());
    clock->SetSaveable(false);
    delete clock;
}

} // namespace
