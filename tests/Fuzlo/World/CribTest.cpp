// The crib, over a film written into the sandbox whose "Front" frame is
// drawn at (100, 200)-(300, 400): its drop rectangle is then
// (100, 50)-(300, 375).

#include <filesystem>
#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"

#include "DamagedFilm.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/ToySprite.h"
#include "World/Sprite_Crib.h"
#include "filmstrip/FilmstripWriter.h"

namespace fs = std::filesystem;

namespace {

// Each group holds one frame, and the last number of a rect line is the pixel value it is filled
// with, so a test can tell from the drawn pixels which group it sees. "Back" comes first and is
// small, at (0, 0)-(10, 10), so a crib that stood on frame 0 and not on "Front" would show at once
// in its draw rectangle.
constexpr char cCribStrip[] = R"(canvas 400 450
group Back
frame
rect 0 0 10 10 20
end
group Front
frame
rect 100 200 300 400 30
end
group TakeOutA
frame
rect 100 200 300 400 31
end
group GrabbedA
frame
rect 100 200 300 400 32
end
)";

// A closet the crib can be taken out of.
class ClosetZura : public KindZura {
public:
    using KindZura::KindZura;
    // The take-out groups depend on this answer. A plain KindZura serves as the shelf that is no
    // closet.
    bool GetIsCloset() const override { return true; }
};

// A toy the test shapes: baskable or not, a figure or not.
class CribToy : public KindZura {
public:
    using KindZura::KindZura;
    // The same for all toys of this kind, so the drop answers below vary with m_Baskable, the
    // place and the number of toys inside.
    bool GetIsVoda() const override { return true; }
};

// Writes the crib's film before each test and makes cribs and toys in the room. Tests that need
// another film, a damaged one or none change the same file before they call MakeCrib.
class CribTest : public GrabTest {
protected:
    void SetUp() override
    {
        // Has to come first: the sandbox whose path is used below belongs to the base fixture.
        GrabTest::SetUp();
        const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Area" / "Nursery";
        fs::create_directories(dir);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(cCribStrip, dir), dir / "Nursery_Crib.flm");
    }

    void TearDown() override
    {
        GrabTest::TearDown();
        // The toy list and the loaded libraries are reached through static functions and outlive
        // the fixture. Without this, a toy loaded by one test would still be listed in the next.
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    // The order matters: InitCrib first, then the move into the room, then FixRects, after which
    // the draw and drop rectangles can be relied on. The caller gets a plain pointer, and several
    // tests delete the crib themselves to make a second one.
    Sprite_Crib* MakeCrib()
    {
        auto* crib = new Sprite_Crib;
        crib->InitCrib(nullptr);
        g_Oberon.MoveZuraToHere(*crib, -1);
        // As its first update in the room does.
        crib->FixRects(true);
        return crib;
    }

    // A toy w by h centred on the point, in the room.
    CribToy* MakeToy(const char* name, XPoint at, int w = 20, int h = 20, bool baskable = true)
    {
        // The right and bottom edges are counted from the left and top ones, so an odd size keeps
        // its full width and height. At (200, 300) with the default size the toy covers (190,
        // 290)-(210, 310).
        CribToy* toy = Make<CribToy>(name, XRect(at.x - w / 2, at.y - h / 2, at.x - w / 2 + w, at.y - h / 2 + h),
            m_Room);
        toy->m_Baskable = baskable;
        toy->SetPhysical(false);
        return toy;
    }

    // Puts the toys in with MoveZuraToHost directly, without asking GetDropTest or going through
    // MoveZuraInside, so the crib can be filled to its limit whatever those would answer.
    void FillWith(Sprite_Crib& crib, int toys)
    {
        for (int i = 0; i < toys; ++i)
            g_Oberon.MoveZuraToHost(*MakeToy("inside", XPoint(200, 300)), crib, -1);
    }
};

} // namespace

TEST_F(CribTest, IsAFullyOpenHostNamedCribThatCannotBeGrabbed)
{
    Sprite_Crib* crib = MakeCrib();
    EXPECT_EQ(crib->GetClassID(), 222);
    EXPECT_EQ(crib->GetDrawRect(), XRect(100, 200, 300, 400));
    EXPECT_EQ(crib->GetDropRect(), XRect(100, 50, 300, 375));
    EXPECT_STREQ(crib->GetHostName(), "Crib");
    EXPECT_EQ(crib->GetHostOpen(), eOpen_Full);
    EXPECT_EQ(crib->GetAdjValue(eAdjVoda), 19);
    EXPECT_TRUE(crib->GetMoreRoom());
    EXPECT_FALSE(crib->GetPhysical());
    // Its own order is 2; asked as a plain object, it keeps the stored one.
    EXPECT_EQ(crib->GetCleanUpOrder(), 2);
    // The answer changes with the type the crib is seen through: code that holds a const
    // ZuraSprite reference gets 1, not 2.
    EXPECT_EQ(static_cast<const ZuraSprite&>(*crib).GetCleanUpOrder(), 1);

    // Its grab rectangle ends 150 pixels above its top: no press lands in it.
    const XRect grab = crib->GetGrabRect();
    // The bottom, 50, is less than the top, 200, so no y can lie between them. The press below is
    // made at the middle of the drawn front, where a grab rectangle equal to the draw rectangle
    // would have caught it.
    EXPECT_EQ(grab, XRect(100, 200, 300, 50));
    Rest(XPoint(200, 300));
    Frame(XPoint(200, 300), true);
    EXPECT_EQ(crib->GetGrabbing(), nullptr);
    EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr);
}

TEST_F(CribTest, DropAnswers)
{
    Sprite_Crib* crib = MakeCrib();
    struct Case {
        const char* what;
        int inside;
        XPoint at;
        bool baskable;
        EDrop answer;
    };
    // The drop rectangle runs from 200 - 150 = 50 down to 400 - 25 = 375, so y 100 is in while 49
    // and 380 are out. Its right edge does not belong to it: x 300 is refused. Nine toys leave
    // room for one more, ten do not.
    const Case cases[] = {
        {"nine toys inside", 9, XPoint(200, 300), true, 2},
        {"ten toys inside", 10, XPoint(200, 300), true, 0},
        {"a toy that goes into no basket", 0, XPoint(200, 300), false, 1},
        {"100 above the drawn top", 0, XPoint(200, 100), true, 2},
        {"151 above the drawn top", 0, XPoint(200, 49), true, 0},
        {"within 25 of the drawn bottom", 0, XPoint(200, 380), true, 0},
        {"beside the crib", 0, XPoint(300, 300), true, 0},
    };
    for (const Case& c : cases) {
        zqvector<ZuraSprite*> old;
        // Empties the crib of the last case's toys, so that c.inside is the whole count. The list
        // is taken before the first move, because moving a toy out changes the contents it was
        // read from.
        crib->GetHostList(old, Match(), 0);
        for (int32_t i = 0; i < old.GetSize(); ++i)
            g_Oberon.MoveZuraToHere(*old[i], -1);
        FillWith(*crib, c.inside);
        CribToy* toy = MakeToy("dropped", c.at, 20, 20, c.baskable);
        EXPECT_EQ(crib->GetDropTest(*toy), c.answer) << c.what;
    }

    // A crib that stands in no room takes nothing.
    TestZura* holder = MakeHost("holder", XRect(0, 0, 10, 10), m_Room, eOpen_Full);
    // The last case left the crib empty and the toy below lies well inside the drop rectangle, so
    // the 0 comes from the host alone. The holder is in the room, but the crib no longer stands
    // there directly.
    g_Oberon.MoveZuraToHost(*crib, *holder, -1);
    EXPECT_EQ(crib->GetDropTest(*MakeToy("late", XPoint(200, 300))), 0);
}

TEST_F(CribTest, ABabyNeverGoesInAndAToyTakesItsHeight)
{
    Sprite_Crib* crib = MakeCrib();
    CribToy* baby = MakeToy("baby", XPoint(200, 300), 40, 60);
    baby->m_Baby = true;
    // A refusal changes nothing: the baby keeps both its host and its place.
    EXPECT_FALSE(crib->MoveZuraInside(*baby, g_CursorSprite));
    EXPECT_EQ(baby->GetInHost(), static_cast<Host*>(m_Room));
    EXPECT_EQ(baby->GetDrawPoint(), XPoint(200, 300));

    CribToy* toy = MakeToy("toy", XPoint(180, 120), 20, 20);
    XStage stage;
    g_Stage = &stage;
    // Makes the present rectangle the last drawn one, which is what the move into the crib has to
    // hand back to the stage as dirt.
    toy->SetClean();
    ASSERT_EQ(toy->GetOldRect(), XRect(170, 110, 190, 130));
    ASSERT_TRUE(crib->MoveZuraInside(*toy, g_CursorSprite));
    g_Stage = nullptr;
    // Where it was last drawn in the room goes back to the stage.
    EXPECT_EQ(toy->GetOldRect(), XRect());
    EXPECT_EQ(stage.GetDrawDirt().GetBounds(), XRect(170, 110, 190, 130));
    EXPECT_EQ(toy->GetInHost(), static_cast<Host*>(crib));
    // The x is kept and the height is set from the bottom of the drop rectangle: 375 less 90, less
    // half the toy's height of 20, gives 275.
    EXPECT_EQ(toy->GetDrawPoint(), XPoint(180, 375 - 90 - 10));

    CribToy* figure = MakeToy("figure", XPoint(220, 120), 20, 40);
    figure->SetAdjValue(eAdj3D, 100);
    ASSERT_TRUE(crib->MoveZuraInside(*figure, nullptr));
    // With eAdj3D at 100 the toy sits 30 lower than its size alone would put it: 375 - 90 - 20 +
    // 30 = 295.
    EXPECT_EQ(figure->GetDrawPoint(), XPoint(220, 375 - 90 - 20 + 30));
}

TEST_F(CribTest, DrawingPinsTheContentsBetweenTheRails)
{
    Sprite_Crib* crib = MakeCrib();
    struct Case {
        int x, width, figure, pinnedX, pinnedY;
    };
    // The rails keep a 60-wide toy between 140 and 260; one wider than the
    // crib allows ends at the right-hand bound.
    const Case cases[] = {
        {110, 60, 0, 140, 275},
        {290, 60, 0, 260, 275},
        {200, 60, 0, 200, 275},
        {200, 20, 100, 200, 300},
        {120, 190, 0, 195, 275},
    };
    std::vector<CribToy*> toys;
    for (const Case& c : cases) {
        CribToy* toy = MakeToy("toy", XPoint(c.x, 60), c.width, 20);
        if (c.figure != 0)
            toy->SetAdjValue(eAdj3D, c.figure);
        // Skips MoveZuraInside, so the toys are still at y 60 and it is Draw that brings them to
        // their height.
        g_Oberon.MoveZuraToHost(*toy, *crib, -1);
        toys.push_back(toy);
    }
    XDrawPort port;
    const XRect all(0, 0, 400, 450);
    port.XInitPort(&all, 8, false, false, false);
    crib->Draw(&all, &crib->GetDrawRect(), &port, eStackDraw_Normal);
    for (size_t i = 0; i < toys.size(); ++i)
        EXPECT_EQ(toys[i]->GetDrawPoint(), XPoint(cases[i].pinnedX, cases[i].pinnedY)) << "case " << i;
    // The front is drawn over them (the port's rows run bottom-up).
    EXPECT_EQ(port.GetBits()[(449 - 250) * port.GetRowBytes() + 150], 30);
}

TEST_F(CribTest, TheContentsMoveWithTheCribAndGetTheClicks)
{
    Sprite_Crib* crib = MakeCrib();
    CribToy* toy = MakeToy("toy", XPoint(150, 100));
    ASSERT_TRUE(crib->MoveZuraInside(*toy, nullptr));
    // Read after the toy went in, since MoveZuraInside has already changed its height, from 100 to
    // 275.
    const XPoint before = toy->GetDrawPoint();
    Rest(XPoint(5, 5));

    crib->SetDrawPoint(XPoint(crib->GetDrawPoint().x + 20, crib->GetDrawPoint().y + 10));
    crib->FixRects(false);
    EXPECT_EQ(toy->GetDrawPoint(), XPoint(before.x + 20, before.y + 10));
    EXPECT_EQ(crib->GetDropRect(), XRect(120, 60, 320, 385));

    // A press on the toy picks it up out of the crib; one beside it picks up
    // nothing.
    Rest(XPoint(280, 300));
    // The crib is now drawn at (120, 210)-(320, 410), so this point is on the crib but clear of
    // the toy, which covers (160, 275)-(180, 295).
    Frame(XPoint(280, 300), true);
    EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr);
    Rest(toy->GetDrawPoint());
    Frame(toy->GetDrawPoint(), true);
    EXPECT_EQ(toy->GetGrabbing(), g_CursorSprite);
    EXPECT_EQ(toy->GetInHost(), static_cast<Host*>(m_Room));
}

TEST_F(CribTest, TheCribCarriesItsContentsDrawFullCounts)
{
    Sprite_Crib* crib = MakeCrib();
    // The crib's own count is read, not assumed; the test is about the 2 that the toy adds while
    // it is inside.
    const int own = crib->GetDrawFull();
    CribToy* toy = MakeToy("toy", XPoint(200, 300));
    toy->SetDrawFull(2);
    g_Oberon.MoveZuraToHost(*toy, *crib, -1);
    EXPECT_EQ(crib->GetDrawFull(), own + 2);
    g_Oberon.MoveZuraToHere(*toy, -1);
    EXPECT_EQ(crib->GetDrawFull(), own);
}

TEST_F(CribTest, TheContentsComeBackUnderCribOnTheNextVisit)
{
    fs::create_directories(m_Sandbox.Program() / "Resource" / "Voda");
    fs::copy_file(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / "Wobbler.toy",
        m_Sandbox.Program() / "Resource" / "Voda" / "Wobbler.toy");
    // Reads the toy files from the sandbox, so the copy has to be in place before it.
    DownloadInfo::LoadAll();

    // Contents are saved once start-up has finished.
    g_ShlGlobals->m_started = true;
    Sprite_Crib* crib = MakeCrib();
    const int16_t firstID = crib->GetSessionID();
    ToySprite* toy = crib->InitFillVoda("Wobbler", 0, XPoint(200, 300));
    ASSERT_NE(toy, nullptr);
    ASSERT_EQ(toy->GetInHost(), static_cast<Host*>(crib));
    delete crib;
    // Clears away what is marked for deletion before the next crib is made, so that the toy found
    // in it is one brought back from the saved contents.
    g_Oberon.FixShouldIBeDeleted();

    // Another object holds the identifier the crib had: the next crib gets
    // another, and finds the toy all the same.
    TestZura* squatter = Make("squatter", XRect(0, 0, 4, 4), m_Room);
    // With its old number taken, the new crib cannot find the toy by session identifier, which
    // shows that the contents are not saved under it.
    squatter->SetSessionID(firstID);
    Sprite_Crib* again = MakeCrib();
    EXPECT_NE(again->GetSessionID(), firstID);
    zqvector<ZuraSprite*> back;
    again->GetHostList(back, VodaMatch(), 0);
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_STREQ(back[0]->GetDName(), "\\Resource\\Voda\\Wobbler.toy");
}

TEST_F(CribTest, AFilmWithoutItsFrontOrNoFilmAtAllLeavesACribThatTakesNothing)
{
    // Without "Front" the crib stands on frame 0.
    const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Area" / "Nursery";
    constexpr char cBackOnly[] = "canvas 40 40\ngroup Back\nframe\nrect 2 4 12 24 20\nend\n";
    filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(cBackOnly, dir), dir / "Nursery_Crib.flm");
    Sprite_Crib* crib = MakeCrib();
    EXPECT_EQ(crib->GetDrawRect(), XRect(2, 4, 12, 24));
    XDrawPort port;
    const XRect all(0, 0, 40, 40);
    port.XInitPort(&all, 8, false, false, false);
    crib->Draw(&all, &crib->GetDrawRect(), &port, eStackDraw_Normal);
    delete crib;

    // Without its film it has no picture and an empty drop rectangle.
    std::filesystem::remove(dir / "Nursery_Crib.flm");
    // A film is a pair of files, the pixels in ".flm" and the header in ".flh", and both have to
    // go.
    std::filesystem::remove(dir / "Nursery_Crib.flh");
    Sprite_Crib* bare = MakeCrib();
    EXPECT_EQ(bare->GetFilmstrip(), nullptr);
    CribToy* toy = MakeToy("toy", XPoint(0, 0));
    // The toy is centred on (0, 0) on purpose: an empty rectangle holds no point, not even its own
    // corner.
    EXPECT_EQ(bare->GetDropTest(*toy), 0);
    bare->Draw(&all, &bare->GetDrawRect(), &port, eStackDraw_Normal);
}

// A damaged (not missing) film: no picture, no drop rectangle, the error
// state clear, as without a film.
TEST_F(CribTest, ADamagedFilmLeavesACribThatTakesNothing)
{
    const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Area" / "Nursery";
    for (const damaged_film::Damage& d : damaged_film::Damages()) {
        SCOPED_TRACE(d.name);
        // Written afresh for each damage, because Apply changes the file in place and the damages
        // would otherwise add up.
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(cCribStrip, dir), dir / "Nursery_Crib.flm");
        damaged_film::Apply(dir / "Nursery_Crib.flm", d);
        Sprite_Crib* crib = nullptr;
        ASSERT_NO_THROW(crib = MakeCrib());
        // Looked at straight after loading, before any other call can change this shared state.
        EXPECT_EQ(XApex::theirError, eErrNone);
        EXPECT_EQ(crib->GetFilmstrip(), nullptr);
        // An intact crib would take a toy at this point, so the 0 below comes from the missing
        // picture.
        CribToy* toy = MakeToy("toy", XPoint(200, 300));
        EXPECT_EQ(crib->GetDropTest(*toy), 0);
        XDrawPort port;
        const XRect all(0, 0, 40, 40);
        port.XInitPort(&all, 8, false, false, false);
        crib->Draw(&all, &crib->GetDrawRect(), &port, eStackDraw_Normal);
        delete crib;
    }
}

TEST_F(CribTest, TakenOutOfAClosetWhileHeldItPlaysItsTakeOutAndGrabbedGroups)
{
    struct Case {
        bool closet, held, groups;
    };
    // Both conditions are needed, so the other two cases each leave one of them out.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        Sprite_Crib* crib = MakeCrib();
        TestZura* from = c.closet ? Make<ClosetZura>("closet", XRect(0, 0, 10, 10), m_Room)
                                  : Make<KindZura>("shelf", XRect(0, 0, 10, 10), m_Room);
        from->InitHost(eOpen_Full, false, 0);
        g_Oberon.MoveZuraToHost(*crib, *from, -1);
        // Set by hand, because a press cannot pick the crib up: its grab rectangle is empty.
        if (c.held)
            crib->m_Grabbing = g_CursorSprite;
        g_Oberon.MoveZuraToHere(*crib, -1);
        Filmstrip* strip = crib->GetFilmstrip();
        XRect r = crib->GetDrawRect();
        EXPECT_EQ(!strip->GetDone(), c.groups) << c.closet << c.held;
        if (c.groups) {
            // The groups are only queued by the move; this first update brings the strip to
            // "TakeOutA".
            ASSERT_TRUE(strip->Update(r));
            EXPECT_EQ(strip->GetCurIndex(), strip->GetCommentIndex("TakeOutA"));
            EXPECT_FALSE(crib->m_PlayFrameGroups);
        }
        // The cursor never really took hold of the crib, so the mark is removed before the crib is
        // deleted.
        crib->m_Grabbing = nullptr;
        delete crib;
    }
}
