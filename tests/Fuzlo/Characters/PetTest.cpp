// The pets of the class library and the lair, in the objects' test world
// ("Room" current, "Limbo"): the lair's picture and contents, the pet's
// internal record, the pet character's life, its record and head shot, its
// biorhythms and growth, and its states and clicks. Pets with a figure
// stand on the starter dog of the program folder.

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/SavedBabies.h"
#include "../Objects/GrabFixture.h"

#include "Characters/FuzloInternals.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Characters/PetSprite.h"
#include "Dialogs/PetDialogs.h"
#include "Engine/Figure/FigureScreen.h"
#include "FigureViewerDraw.h"
#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Figure/LnzInfo.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/XTimestamp.h"
#include "Objects/SessionID.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDib.h"
#include "Graphics/XDrawPort.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Memory.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "Script/ScriptNames.h"
#include "Script/Stack.h"
#include "Shell/FuzloApp.h"
#include "Shell/StandInCalls.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Lair.h"
#include "filmstrip/FilmstripWriter.h"
#include "support/TestChest.h"
#include "support/TestPets.h"

namespace fs = std::filesystem;

namespace {

// A pet placed where the test says, its state set directly.
template <class Species>
class PlacedPet : public TestPetOf<Species> {
public:
    // The name and the log pointer are accepted but not used; only the rectangle counts, so a test
    // that builds a pet directly may pass nullptr for the log. The base depends on the template
    // parameter, which is why its members need this->.
    PlacedPet(std::string, const XRect& rect, std::vector<std::string>*) { this->PlaceDrawRect(rect); }
    // Writes the member directly and does not go through NewState, so a test can put the pet in a
    // state without setting off the tilt and roll alignment that NewState does.
    void SetState(int state) { this->m_CurState = state; }
    bool CharacterFlag() const { return this->m_ScriptSetupFlags[2]; }
};
using PetTestDog = PlacedPet<DogSprite>;
using PetTestCat = PlacedPet<CatSprite>;

// A global state machine that notes its end in the test's log.
class PetTestGlobalMachine : public GlobalPetStateMachine {
public:
    // The log is held by reference and written from the destructor, so the vector must outlive the
    // machine.
    explicit PetTestGlobalMachine(std::vector<std::string>& log) : m_Log(log) {}
    ~PetTestGlobalMachine() override { m_Log.push_back("global machine"); }
    std::vector<std::string>& m_Log;
};
class PetTestGoalManager : public GoalManager {
public:
    explicit PetTestGoalManager(std::vector<std::string>& log) : m_Log(log) {}
    // The entry is made when the manager dies, so its place in the shared log tells whether the
    // pet deleted it before or after its global state machine.
    ~PetTestGoalManager() override { m_Log.push_back("goal manager"); }
    std::vector<std::string>& m_Log;
};

// A lair strip: the open and covered holes, or one frame without groups.
constexpr char cLairStrip[] = R"(canvas 60 40
group LairA
frame
rect 10 10 50 30 20
end
group LairB
frame
rect 0 0 60 40 30
end
)";
// The one frame covers the whole canvas, so a lair that falls back to frame 0 ends up with the
// rectangle (0, 0, 30, 20).
constexpr char cLairStripWithoutGroups[] = R"(canvas 30 20
frame
rect 0 0 30 20 20
end
)";

// The fixture behind these tests. It adds to the object world a screen for head shots, a starter
// dog built on demand and the adopted-pet tables. Much of what the tests touch is global (the
// tables, g_Case, g_ShlGlobals), so a test has to set back the flags it changes, while TearDown
// clears the chest and the tables.
class PetTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        InitMath();
        // A fixed seed makes the tests that count random outcomes give the same counts on every
        // run.
        plat::SeedRandom(69);
        // SavePetToDisk refuses to save at 1 and saves at 2, so the tests start from 2 and lower
        // it only to check the refusal.
        g_FuzloApp.m_InitState = 2;
        // Pictures are captured through the game palette and the screen.
        m_Screen.Open();
    }

    void TearDown() override
    {
        // The figure dogs go before the descriptions their figures read.
        for (XTSmartPtr<PetTestDog*>& dog : m_FigureDogs)
            delete dog.Get();
        // The pointers turn null when their sprite dies, so for a dog that a test deleted itself
        // the loop above deletes null, which does nothing.
        m_FigureDogs.clear();
        m_Figures.clear();
        m_Screen.Close();
        // The global would otherwise still point at a chest of this test, and the next test's pets
        // would take their icons from it instead of the empty strip.
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
        // The adopted tables are static. Headers left behind would be found by the next test, and
        // its first record would no longer stand at index 0, which several tests count on.
        FuzloInfo::DeallocateFuzloInfoArray();
        GrabTest::TearDown();
        // Modules are unloaded last: an object made by a module, such as the garment of the
        // dressing room test, needs the module's code until it has been destroyed.
        XLibraryList::s_FreeDLLs();
    }

    // The starter dog in the sandbox's program folder, and a figure of it.
    FigureViewerSource InstallDog()
    {
        // The copy is made once per sandbox. A test that makes several figure dogs comes here
        // again, finds the folder and goes straight to the description of the source.
        const fs::path to = m_Sandbox.Program() / "FzlFiles" / "Dog";
        if (!fs::exists(to)) {
            fs::create_directories(to);
            fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "Dog", to, fs::copy_options::recursive);
        }
        // The paths are relative to the program folder, with a leading backslash, which is the
        // form in which the tests also name strips and modules.
        return FigureViewerSource{"\\FzlFiles\\Dog\\mutt.lnz", "\\FzlFiles\\Dog\\", "dog"};
    }

    // A dog of the world with the starter dog's figure, its head-shot pose
    // the figure's first frame turned by `yaw`.
    PetTestDog* MakeFigureDog(const XRect& rect, int yaw = 0, unsigned seed = 1)
    {
        // The order matters: the files are installed first, the figure is built from them, and
        // then the dog is initialised with the description the figure holds. The dog gets its
        // session identifier before that initialisation, so other pets can refer to it as
        // dependent or guardian.
        const FigureViewerSource source = InstallDog();
        auto figure = std::make_unique<FigureViewerFigure>(source, seed);
        PetTestDog* dog = Make<PetTestDog>("dog", rect, m_Room);
        dog->SetSessionID(GetNewSessionID(3000));
        dog->InitScriptSprite(source.folder.c_str(), figure->Description(), source.tag.c_str(), sizeof(PetTestDog),
            eInitModeFull);
        FigureViewerPose pose;
        pose.scale = 256; // the pets' art is drawn at full size
        pose.yaw = yaw;
        // The next and the current ball state are made equal, so the dog stands in the pose at
        // once and is not on its way from one pose to another.
        dog->GetNextBallState() = figure->StateOf(pose);
        dog->GetCurBallState() = dog->GetNextBallState();
        // The head shot has a pose of its own in the record. A test can spoil this one and leave
        // the dog's pose in the world as it was.
        dog->GetFuzloInfo()->m_ThumbnailPose = figure->StateOf(pose);
        // Moving the unique_ptr does not move the figure itself, so the description handed to the
        // dog above keeps its address. The fixture now owns the figure and keeps it until TearDown
        // has deleted the dogs.
        m_Figures.push_back(std::move(figure));
        m_FigureDogs.emplace_back(dog);
        return dog;
    }

    // The pet put down in state 0, nothing held or stopped by the player,
    // then a press at the point after a frame at rest.
    void PressOnPutDown(PetTestDog* dog, XPoint at, bool left, bool right)
    {
        // Lets go of what an earlier press left behind. In a loop the second round would otherwise
        // find the dog still held by the cursor, and its expectation would be met by the old grab.
        dog->SetGrabbing(nullptr, nullptr);
        dog->SetState(0);
        ZuraSprite::SetUserGrab(nullptr);
        ZuraSprite::SetUserStop(nullptr);
        // The frame at rest has the buttons up at the same point, so the next frame counts as a
        // new press and not as a button still held down.
        Rest(at);
        Frame(at, left, right);
    }

    // The head shot's pixels, rows as stored.
    static std::vector<std::vector<unsigned char>> Pixels(const XDib& dib)
    {
        // Reads a packed bitmap: a 40-byte header, a palette of 256 entries of 4 bytes (1024
        // bytes), then the rows. A picture without a handle gives no rows, so the tests check the
        // number of rows before they index.
        std::vector<std::vector<unsigned char>> rows;
        plat::MemoryHandle handle = dib.GetDib();
        if (handle == nullptr)
            return rows;
        const auto* block = static_cast<const unsigned char*>(plat::LockMemory(handle));
        int32_t width = 0;
        int32_t height = 0;
        // The fields are copied out with memcpy because the block is plain bytes; width stands at
        // offset 4 and height at offset 8 of the header.
        std::memcpy(&width, block + 4, 4);
        std::memcpy(&height, block + 8, 4);
        // A bitmap stored top row first has a negative height; only the number of rows matters
        // here.
        height = height < 0 ? -height : height;
        // Rows are padded to a multiple of 4 bytes: 108 pixels need 108 bytes, while 30 pixels
        // would take 32. The padding is left out of the result.
        const int stride = (width + 3) / 4 * 4;
        for (int r = 0; r < height; ++r) {
            const unsigned char* row = block + 40 + 1024 + r * stride;
            rows.emplace_back(row, row + width);
        }
        plat::UnlockMemory(handle);
        return rows;
    }

    // The columns and rows that hold a pixel other than the background.
    struct Extent {
        // The value -1 means that no used pixel was found, so left == -1 is the test for a picture
        // that is background only.
        int left = -1, right = -1, top = -1, bottom = -1;
    };
    static Extent Used(const std::vector<std::vector<unsigned char>>& rows)
    {
        Extent e;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            for (int c = 0; c < static_cast<int>(rows[size_t(r)].size()); ++c) {
                if (rows[size_t(r)][size_t(c)] == PetSprite::cHeadShotBackground)
                    continue;
                // The left edge needs the extra test for -1, since no column is smaller than the
                // starting value. The right edge does not, because every column is greater than
                // -1.
                if (e.left < 0 || c < e.left)
                    e.left = c;
                if (c > e.right)
                    e.right = c;
                // Rows are visited in rising order, so the first hit fixes the top and the latest
                // hit is the bottom.
                if (e.top < 0)
                    e.top = r;
                e.bottom = r;
            }
        }
        return e;
    }

    // A packed 8-bit picture of w x h all background, `paint` pixels set.
    static void* Picture(int w, int h, const std::vector<std::array<int, 3>>& paint)
    {
        // Each entry of `paint` is column, row, value, and is written at row * stride + column. A
        // picture of 108 x 80 takes 40 + 1024 + 8640 = 9704 bytes. The caller owns the returned
        // handle and frees it with FreeMemory.
        const int stride = (w + 3) / 4 * 4;
        plat::MemoryHandle handle = plat::AllocateMemory(size_t(40 + 1024 + stride * h), 0);
        auto* block = static_cast<unsigned char*>(plat::LockMemory(handle));
        std::memset(block, 0, size_t(40 + 1024));
        // Only the header's size, width and height are filled in; its other fields and the palette
        // stay zero from the memset above. This is enough for the inset code and for
        // PicturePixels, but it is not a complete bitmap header.
        const int32_t header[3] = {40, w, h};
        std::memcpy(block, header, sizeof header);
        std::memset(block + 40 + 1024, PetSprite::cHeadShotBackground, size_t(stride * h));
        for (const auto& p : paint)
            block[40 + 1024 + p[1] * stride + p[0]] = static_cast<unsigned char>(p[2]);
        plat::UnlockMemory(handle);
        return handle;
    }
    // The counterpart of Picture. It takes the height as it stands, without the sign handling of
    // Pixels, because Picture writes it positive. It reads without freeing, so the caller still
    // owns the handle.
    static std::vector<std::vector<unsigned char>> PicturePixels(void* picture)
    {
        auto* block = static_cast<const unsigned char*>(plat::LockMemory(static_cast<plat::MemoryHandle>(picture)));
        int32_t width = 0;
        int32_t height = 0;
        std::memcpy(&width, block + 4, 4);
        std::memcpy(&height, block + 8, 4);
        const int stride = (width + 3) / 4 * 4;
        std::vector<std::vector<unsigned char>> rows;
        for (int r = 0; r < height; ++r)
            rows.emplace_back(block + 40 + 1024 + r * stride, block + 40 + 1024 + r * stride + width);
        plat::UnlockMemory(static_cast<plat::MemoryHandle>(picture));
        return rows;
    }

    void WriteLairStrip(const char* text, const char* name)
    {
        // The strip lands in the sandbox's Art folder, where the tests load it as "\\Art\\"
        // followed by the name. It has to be written before InitLair, which opens it.
        const fs::path dir = m_Sandbox.Program() / "Art";
        fs::create_directories(dir);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(text, dir), dir / name);
    }

    // Adopted tables of one header (session identifier, name) and record.
    FuzloInfo* Adopt(int16_t id, const char* name)
    {
        // Header and record go into two tables that belong together by index, so both must be
        // appended in the same call. The returned pointer is the table's own record, not a copy.
        LoadInfo header(-1, name);
        // The field carries the pet's session identifier here; it is what GetMyAdoptedPetIndex
        // compares when it looks for the pet's entry.
        header.itsClassID = id;
        FuzloInfo::s_AdoptedPetLoadInfo.Append(header);
        auto* record = new FuzloInfo;
        testsupport::GiveThumbnail(*record); // a saved file needs its picture
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        return record;
    }

    std::vector<std::unique_ptr<FigureViewerFigure>> m_Figures;
    // These pointers do not keep a dog alive; they only follow it. That lets a test delete a
    // figure dog early without a second delete in TearDown.
    std::vector<XTSmartPtr<PetTestDog*>> m_FigureDogs;
    FigureScreen m_Screen;
};

// ---- the lair ----

TEST_F(PetTest, ALairWithoutAStripKeepsItsRectangleAndSortsBehindEverything)
{
    auto* lair = new Sprite_Lair;
    // With neither a library list nor a path there is no picture, so the given rectangle is the
    // lair's final one and FixFrame has nothing to choose from.
    lair->InitLair(3000, nullptr, nullptr, XRect(10, 20, 50, 60));
    m_Room->AddLair(lair);
    EXPECT_EQ(lair->GetDrawRect(), XRect(10, 20, 50, 60));
    lair->FixFrame(true);
    EXPECT_EQ(lair->GetDrawRect(), XRect(10, 20, 50, 60));
    EXPECT_EQ(lair->GetClassID(), 216);
    EXPECT_STREQ(lair->GetSName(), "Lair");
    // The lair's bottom edge is at 60 and that of the object below is at 10, so by the foot line
    // alone the lair would come later in the order. The large negative offset puts it at the head
    // of the room's contents instead.
    EXPECT_EQ(lair->GetAddY(), -50000);
    EXPECT_TRUE(lair->GetDrawDead()) << "never drawn as an ordinary sprite";
    EXPECT_EQ(lair->GetAdjValue(eAdjFlavor), -1);
    EXPECT_EQ(lair->GetAdjValue(EAdj(25)), 60);
    EXPECT_FALSE(lair->GetGrabable());
    EXPECT_FALSE(lair->GetSaveable());
    // In a room, behind an object whose foot line is higher up.
    g_Oberon.MoveZuraToHost(*lair, *m_Room, -1);
    TestZura* front = Make("front", XRect(0, 0, 10, 10), m_Room);
    m_Room->FixZOrder(true);
    const std::vector<ZuraSprite*> order = Contents(*m_Room);
    // Guards the call of front() below, which must not be made on an empty vector.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.front(), lair);
    (void)front;
}

TEST_F(PetTest, ALairStripShowsTheOpenOrCoveredHoleByTheOption)
{
    WriteLairStrip(cLairStrip, "Lair.flm");
    XLibraryListSmall list(plat::ProgramModule(), nullptr);
    auto* lair = new Sprite_Lair;
    // The rectangle (1, 1, 2, 2) is deliberately unlike both groups, so the next expectation shows
    // that the strip's bounds replace it.
    lair->InitLair(3000, &list, "\\Art\\Lair.flm", XRect(1, 1, 2, 2));
    m_Room->AddLair(lair);
    EXPECT_EQ(lair->GetDrawRect(), XRect(10, 10, 50, 30)) << "LairA's bounds";
    // The option flips the picture at the area's next update.
    g_ShlGlobals->m_coverMouseHole = true;
    // Setting the option does not touch the lair by itself; the room's update reads it and picks
    // the group. The two updates therefore go from LairA to LairB and back.
    m_Room->RunUpdate();
    EXPECT_EQ(lair->GetDrawRect(), XRect(0, 0, 60, 40)) << "LairB's bounds";
    g_ShlGlobals->m_coverMouseHole = false;
    m_Room->RunUpdate();
    EXPECT_EQ(lair->GetDrawRect(), XRect(10, 10, 50, 30));
}

TEST_F(PetTest, ALairStripWithoutGroupsKeepsFrameZeroAndAMissingStripFailsAsTheLoader)
{
    WriteLairStrip(cLairStripWithoutGroups, "Plain.flm");
    XLibraryListSmall list(plat::ProgramModule(), nullptr);
    auto* lair = new Sprite_Lair;
    lair->InitLair(3000, &list, "\\Art\\Plain.flm", XRect(1, 1, 2, 2));
    m_Room->AddLair(lair);
    EXPECT_EQ(lair->GetDrawRect(), XRect(0, 0, 30, 20));
    // Asking for the covered hole changes nothing here, since the strip has no LairB group to
    // switch to.
    lair->FixFrame(true);
    EXPECT_EQ(lair->GetDrawRect(), XRect(0, 0, 30, 20));

    // This lair never reaches AddLair, so it is held by a unique_ptr and freed by the test, even
    // though its InitLair throws.
    auto missing = std::make_unique<Sprite_Lair>();
    EXPECT_THROW(missing->InitLair(3000, &list, "\\Art\\None.flm", XRect(1, 1, 2, 2)), ErrorType);
    // The failed load leaves the error recorded in XApex, so it is cleared before the test goes
    // on. The null filmstrip below shows that the lair holds no half-loaded strip.
    XApex::ClearError();
    EXPECT_EQ(missing->GetFilmstrip(), nullptr);
}

TEST_F(PetTest, TheStarterLairStripHasTheOpenAndTheCoveredHole)
{
    const fs::path to = m_Sandbox.Program() / "Art" / "Sprites" / "Lair";
    fs::create_directories(to);
    fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Art" / "Sprites" / "Lair", to, fs::copy_options::recursive);
    XLibraryListSmall list(plat::ProgramModule(), nullptr);
    auto* lair = new Sprite_Lair;
    lair->InitLair(3000, &list, "\\Art\\Sprites\\Lair\\Lair.flm", XRect());
    m_Room->AddLair(lair);
    Filmstrip* strip = lair->GetFilmstrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_GE(strip->GetCommentIndex("LairA"), 0);
    EXPECT_GE(strip->GetCommentIndex("LairB"), 0);
    // Taken while the option is off, so this is the open hole. FixFrame(true) then shows the
    // covered one directly, without the option or a room update.
    const XRect open = lair->GetDrawRect();
    lair->FixFrame(true);
    EXPECT_NE(lair->GetDrawRect(), open);
    // An unset rectangle would also differ from the covered one, so the comparison above proves
    // something only if this one is not zero.
    EXPECT_FALSE(xrect::AllZero(open));
}

TEST_F(PetTest, ASpriteInALairTakesItsDrawPointAndFollowsIt)
{
    auto* lair = new Sprite_Lair;
    lair->InitLair(3000, nullptr, nullptr, XRect(100, 100, 140, 120));
    m_Room->AddLair(lair);
    TestZura* mouse = Make("mouse", XRect(0, 0, 10, 10), m_Room);
    // Going inside gives the mouse the lair's draw point at once. Later moves of the lair reach it
    // through the lair's RunUpdate, which also clears the lair's moved flag.
    lair->MoveZuraInside(*mouse, nullptr);
    EXPECT_EQ(mouse->GetInHost(), lair);
    EXPECT_EQ(mouse->GetDrawPoint(), lair->GetDrawPoint());
    lair->SetDrawPoint(XPoint(300, 200));
    lair->RunUpdate();
    EXPECT_EQ(mouse->GetDrawPoint(), XPoint(300, 200));
    EXPECT_FALSE(lair->GetMoved());
    // Puts the mouse back into the room, so the lair is empty when the world is taken down.
    g_Oberon.MoveZuraToHost(*mouse, *m_Room, -1);
}

// ---- the internal record ----

TEST_F(PetTest, InitGivesTheInternalRecordItsResetValues)
{
    FuzloInternals r;
    ZuraSprite* toy = Make("toy", XRect(), m_Room);
    // Some members are given wrong values first, to show that Init sets them itself and that the
    // expected values are not merely left over from the constructor.
    r.m_Reach = 5;
    r.m_20[3] = 9;
    r.m_30 = 1;
    r.m_DependentID = 4;
    r.m_GuardianID = 5;
    r.m_CallerCode48 = 1;
    r.m_41 = toy;
    r.m_46.Append(XTSmartPtr<ZuraSprite*>(toy));
    r.Init();
    struct Case {
        const char* member;
        int64_t value;
        int64_t reset;
    };
    // The values are copied while the table is built, so it has to stand after Init. They are
    // widened to int64_t so that flags, numbers, list sizes and a null test fit one loop.
    const Case cases[] = {
        {"1", r.m_Reach, 130}, {"2", r.m_02, 70}, {"3", r.m_IsBehindPetDoor, 0}, {"4", r.m_FigureSeed, 0},
        {"5", r.m_SavedSessionID, -1}, {"6", r.m_LastScriptFrame, -1}, {"7", r.m_07, 0}, {"8", r.m_08, 0},
        {"9", r.m_09, 0}, {"10", r.m_10, -1}, {"11", r.m_11, -1}, {"12", r.m_12, 0}, {"13", r.m_13, 0},
        {"14", r.m_14, 0}, {"15", r.m_15, 0}, {"16", r.m_16, 0}, {"17", r.m_17, 70}, {"18", r.m_18, -1},
        {"19", r.m_19, -1}, {"20[3]", r.m_20[3], 0}, {"21", r.m_21, 0}, {"29", r.m_29, 0}, {"30", r.m_30, 42},
        {"31", r.m_31, 0}, {"32", r.m_32, 0}, {"33", r.m_IsNewborn, 0}, {"36", r.m_36, 0}, {"37", r.m_37, 0},
        {"41", r.m_41.Get() != nullptr, 0}, {"46", r.m_46.GetSize(), 0}, {"47", r.m_47.GetSize(), 0},
        {"48", r.m_CallerCode48, 0x44454620}, {"49", r.m_CallerCode49, 0x44454620}, {"50", r.m_DependentID, -1},
        {"51", r.m_GuardianID, -1}, {"52", r.m_HaulToX, 0}, {"53", r.m_HaulToY, 0},
        {"45 margin", r.m_Awareness.m_characterMargin, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.reset) << "member " << c.member;
    EXPECT_GE(r.m_46.GetCapacity(), 1) << "the list keeps its block";
}

TEST_F(PetTest, MemberThirtyEightIsTrueAboutFiveTimesInAHundred)
{
    FuzloInternals r;
    int trues = 0;
    // Init returns the record itself, so the flag is read right after each new draw.
    for (int i = 0; i < 4000; ++i)
        trues += r.Init().m_38 ? 1 : 0;
    // Five in a hundred of 4000 is 200. The limits lie 80 to either side, nearly six standard
    // deviations of about 14, so chance alone will hardly ever break the test.
    EXPECT_GT(trues, 120);
    EXPECT_LT(trues, 280);
}

TEST_F(PetTest, InitKeepsTheCreationTimeAndTheEventSlot)
{
    FuzloInternals r;
    EXPECT_EQ(r.m_Event.m_Index, -1);
    // A fresh event slot points at the shared empty sprite and not at null, so its sprites can be
    // used without a null test.
    EXPECT_EQ(r.m_Event.m_Subject.Get(), g_EmptySprite);
    EXPECT_EQ(r.m_Event.m_Object.Get(), g_EmptySprite);
    ZuraSprite* toy = Make("toy", XRect(), m_Room);
    r.m_Created = XTimestamp(1234);
    // The creation time and the event are the two things Init must leave alone; resetting either
    // would fail the expectations after the call.
    r.m_Event = EventToken(7, toy, toy);
    r.Init();
    EXPECT_EQ(static_cast<int32_t>(r.m_Created), 1234);
    EXPECT_EQ(r.m_Event.m_Index, 7);
    EXPECT_EQ(r.m_Event.m_Subject.Get(), toy);
}

TEST_F(PetTest, ACopyHoldsTheSameSpritesAndLetsGoWhenOneDies)
{
    FuzloInternals r;
    ZuraSprite* a = Make("a", XRect(), m_Room);
    ZuraSprite* b = Make("b", XRect(), m_Room);
    ZuraSprite* c = Make("c", XRect(), m_Room);
    for (ZuraSprite* s : {a, b, c})
        r.m_47.Append(XTSmartPtr<ZuraSprite*>(s));
    r.m_43 = b;
    r.m_Reach = 99;
    // Copy construction and assignment are separate functions, so both are tried on the same
    // source, with a list of three sprites, a single sprite pointer and a plain number.
    FuzloInternals copy(r);
    FuzloInternals assigned;
    assigned = r;
    for (FuzloInternals* x : {&copy, &assigned}) {
        ASSERT_EQ(x->m_47.GetSize(), 3);
        EXPECT_EQ(x->m_47[0].Get(), a);
        EXPECT_EQ(x->m_47[1].Get(), b);
        EXPECT_EQ(x->m_47[2].Get(), c);
        EXPECT_EQ(x->m_43.Get(), b);
        EXPECT_EQ(x->m_Reach, 99);
    }
    // The copied pointers must follow their sprites on their own account: when b dies, the list
    // entry in one copy and the single pointer in the other turn null. The list entry before it
    // still names a, so the dead sprite's entry stays in its place as null and a reader has to
    // test for it.
    delete b;
    EXPECT_EQ(copy.m_47[1].Get(), nullptr);
    EXPECT_EQ(assigned.m_43.Get(), nullptr);
    EXPECT_EQ(copy.m_47[0].Get(), a);
}

// ---- the pet character ----

TEST_F(PetTest, EachSpeciesAnswersItsOwnTestAndEveryPetIsAPet)
{
    PetTestDog dog("dog", XRect(), nullptr);
    PetTestCat cat("cat", XRect(), nullptr);
    EXPECT_TRUE(dog.GetIsFuzlo());
    EXPECT_TRUE(cat.GetIsFuzlo());
    EXPECT_TRUE(dog.GetIsWoofel());
    EXPECT_FALSE(dog.GetIsPurrix());
    EXPECT_TRUE(cat.GetIsPurrix());
    EXPECT_FALSE(cat.GetIsWoofel());
}

TEST_F(PetTest, ANewPetHasItsRecordItsCodesAndNothingOwned)
{
    PetTestDog dog("dog", XRect(), nullptr);
    EXPECT_NE(dog.GetFuzloInfo(), nullptr);
    EXPECT_EQ(dog.GetInternals().m_CallerCode48, FuzloInternals::cDefaultCode);
    EXPECT_EQ(dog.GetInternals().m_CallerCode49, FuzloInternals::cDefaultCode);
    EXPECT_EQ(dog.GetInternals().m_Reach, 130);
    EXPECT_TRUE(dog.GetAlwaysDraw());
    EXPECT_TRUE(dog.CharacterFlag());
    EXPECT_EQ(dog.GetCurState(), 0);
    EXPECT_EQ(dog.GetPersonality(), nullptr);
    EXPECT_EQ(dog.GetGoalManager(), nullptr);
    EXPECT_EQ(dog.GetGlobalStateMachine(), nullptr);
    EXPECT_EQ(dog.GetMouseHoleMarker(), nullptr);
    EXPECT_EQ(dog.GetSwatCone(true), 30);
    // The constructor alone does not finish a pet: the personality, goal manager and global state
    // machine are still null here and have to be given to it.
    EXPECT_FALSE(dog.GetIsFullyInitialized());
    EXPECT_FALSE(dog.HasDependent());
    EXPECT_FALSE(dog.HasGuardian());
}

TEST_F(PetTest, DestructionDeletesWhatThePetOwnsInOrder)
{
    std::vector<std::string> log;
    auto* dog = Make<PetTestDog>("dog", XRect(), m_Room);
    // From here on the dog owns what it is given and deletes it in its destructor; the test must
    // not delete these objects itself.
    dog->SetPersonality(new Personality(XTSmartPtr<ZuraSprite*>(dog)));
    dog->SetGoalManager(new PetTestGoalManager(log));
    auto* machine = new PetTestGlobalMachine(log);
    dog->SetGlobalStateMachine(machine);
    machine->InitPetGlobalState(dog);
    EXPECT_EQ(machine->GetPet(), dog);
    delete dog;
    // The global state machine goes first and the goal manager after it. The personality writes
    // nothing to the log, so its place in the order is not covered by this test.
    EXPECT_EQ(log, (std::vector<std::string>{"global machine", "goal manager"}));
}

TEST_F(PetTest, ThePlayersCurrentCharacterGoesToAnotherCharacterWithThePet)
{
    auto* dog = Make<PetTestDog>("dog", XRect(), m_Room);
    auto* other = Make<PetTestDog>("other", XRect(300, 0, 400, 100), m_Room);
    // A dependent record: no head shot and no save to disk.
    dog->GetFuzloInfo()->m_IsDependent = true;
    g_ShlGlobals->m_started = true;
    g_ShlGlobals->m_currentCharacter = dog;
    delete dog;
    // The deleted dog was the current character, and the remaining dog of the room takes its
    // place. The pointer would otherwise simply turn null, as it does below when no other is left.
    EXPECT_EQ(g_ShlGlobals->m_currentCharacter.Get(), other);
    // With nobody left it is emptied.
    other->GetFuzloInfo()->m_IsDependent = true;
    delete other;
    EXPECT_EQ(g_ShlGlobals->m_currentCharacter.Get(), nullptr);
    g_ShlGlobals->m_started = false;
}

TEST_F(PetTest, APetNeverAddedSavesNothingAndDeletesNoGuardian)
{
    TestZura* guardian = Make("guardian", XRect(), m_Room);
    guardian->SetSessionID(GetNewSessionID(3000));
    XTSmartPtr<ZuraSprite*> watch(guardian);
    Adopt(4321, "Rex");
    StandInCallLog().clear();
    auto* loose = new PetTestDog("loose", XRect(), nullptr);
    // The identifier matches the adopted header of Rex, so the pet does have an entry it could be
    // saved under. That nothing is written must come from its never having been added to the
    // world.
    loose->GetLoadInfo().itsClassID = 4321;
    loose->GetInternals().m_GuardianID = guardian->GetSessionID();
    delete loose;
    EXPECT_EQ(watch.Get(), guardian);
    // No file and no logged call: the save was not even begun.
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
    EXPECT_TRUE(StandInCallLog().empty());

    // An added pet takes its guardian along.
    auto* added = Make<PetTestDog>("added", XRect(), m_Room);
    added->GetInternals().m_GuardianID = guardian->GetSessionID();
    delete added;
    EXPECT_EQ(watch.Get(), nullptr);
}

TEST_F(PetTest, InTheScreenSaverDeletionSendsThePetToLimboAlive)
{
    auto* dog = Make<PetTestDog>("dog", XRect(), m_Room);
    XTSmartPtr<ZuraSprite*> watch(dog);
    g_ShlGlobals->m_inScreenSaver = true;
    // The call returns true although the pet is not marked for deletion: it has been moved to
    // Limbo instead and GetShouldIBeDeleted stays false.
    EXPECT_TRUE(dog->SetShouldIBeDeleted(true));
    EXPECT_EQ(dog->GetInHost(), m_Limbo);
    EXPECT_FALSE(dog->GetShouldIBeDeleted());
    // A pet that must not be saved is deleted as any object.
    dog->AddLoadFlag(eLoadFlag_DontSave);
    dog->SetShouldIBeDeleted(true);
    EXPECT_TRUE(dog->GetShouldIBeDeleted());
    // The global flag is cleared before the delete, so the dog is destroyed as outside the screen
    // saver. Being marked for deletion has not destroyed it yet, as the next line shows.
    g_ShlGlobals->m_inScreenSaver = false;
    EXPECT_EQ(watch.Get(), dog);
    delete dog;
}

TEST_F(PetTest, ASharedRecordOutlivesThePet)
{
    auto* dog = new PetTestDog("dog", XRect(), nullptr);
    // A second pointer to the record is held while the pet dies, and the pet then leaves the
    // record alone. The pointer does not free it either, so the test deletes it at the end.
    XTSmartPtr<FuzloInfo*> kept(dog->GetFuzloInfo());
    delete dog;
    ASSERT_NE(kept.Get(), nullptr);
    delete kept.Get();
}

TEST_F(PetTest, TheBirthAndGrowingUpDialogsShowTheirPetAgain)
{
    auto* dog = Make<PetTestDog>("dog", XRect(), m_Room);
    Adopt(dog->GetSessionID(), "Rex");
    for (void (*dialog)(int32_t) : {&DoBirthDialog, &DoOnHisOwnPetDialog}) {
        // Cleared in each round, so that the flag found afterwards is the work of the dialog just
        // called and not of the one before.
        dog->SetAlwaysDraw(false);
        // Adopt made one entry, at index 0, so index 1 names no record and the pet must stay as it
        // is.
        dialog(1);
        EXPECT_FALSE(dog->GetAlwaysDraw()) << "no adopted record 1";
        dialog(0);
        EXPECT_TRUE(dog->GetAlwaysDraw());
    }
}

// ---- record and head shot ----

TEST_F(PetTest, APetWithoutAnAdoptedHeaderSavesNothingAndKeepsItsSeed)
{
    PetTestDog* dog = MakeFigureDog(XRect(0, 0, 200, 200));
    dog->GetInternals().m_FigureSeed = 4242;
    dog->LoadLinezFileStuff("\\FzlFiles\\Dog\\mutt.lnz");
    EXPECT_EQ(dog->GetMyAdoptedPetIndex(false), -1);
    EXPECT_FALSE(dog->SavePetToDisk());
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
    FuzloInfo* own = dog->GetFuzloInfo();
    // Without an adopted header there is no table record to take over, so the pet keeps its own
    // and the pointer stays the same. The record's saved seed is then the one the loaded Linez
    // reports.
    dog->LoadFuzloInfo(0);
    EXPECT_EQ(dog->GetFuzloInfo(), own);
    EXPECT_EQ(own->m_SavedSeed, own->GetLnzInfo().GetLinez().GetRandSeed());
}

TEST_F(PetTest, TheSavedIdentifierFindsTheRecordInTheScreenSaver)
{
    FuzloInfo* record = Adopt(777, "Rex");
    auto* dog = Make<PetTestDog>("dog", XRect(), m_Room);
    dog->GetInternals().m_SavedSessionID = 777;
    // Outside the screen saver the pet is looked up by its present session identifier, which has
    // no header. With the flag set, GetRealSessionID returns the saved 777 and the same search
    // finds index 0.
    EXPECT_EQ(dog->GetMyAdoptedPetIndex(true), -1);
    g_ShlGlobals->m_inScreenSaver = true;
    EXPECT_EQ(dog->GetRealSessionID(), 777);
    EXPECT_EQ(dog->GetMyAdoptedPetIndex(true), 0);
    dog->LoadFuzloInfo(0);
    EXPECT_EQ(dog->GetFuzloInfo(), record) << "the pet shares the table's record";
    g_ShlGlobals->m_inScreenSaver = false;
    // A header whose record is missing counts as none.
    LoadInfo lone(-1, "Lone");
    lone.itsClassID = dog->GetSessionID();
    // This header gets index 1, while the table of records ends at index 0. The search must give
    // -1 rather than an index that cannot be used on the second table.
    FuzloInfo::s_AdoptedPetLoadInfo.Append(lone);
    EXPECT_EQ(dog->GetMyAdoptedPetIndex(true), -1);
    // The pet now uses the table's record as its own, so its destructor must leave that record to
    // the table.
    delete dog;
    EXPECT_NE(FuzloInfo::s_AdoptedPetFuzloInfo[0].Get(), nullptr) << "the table keeps its record";
}

TEST_F(PetTest, TheSaveRunsInsideTheWatchersLockAndSkipsTheNextRescan)
{
    auto* dog = Make<PetTestDog>("dog", XRect(), m_Room);
    Adopt(dog->GetSessionID(), "Rex");
    // Forgets the calls made while the world was set up, so the comparison below sees only those
    // of the save.
    StandInCallLog().clear();
    EXPECT_TRUE(dog->SavePetToDisk());
    std::vector<std::string> calls;
    // Name and argument are joined into one string, so a single comparison checks the calls, their
    // order and their values: the lock with 0, the unlock with 1.
    for (const StandInCall& c : StandInCallLog())
        calls.push_back(c.name + std::to_string(c.value));
    EXPECT_EQ(calls, (std::vector<std::string>{"DirSpyTask::LockAdoptedBabys0", "DirSpyTask::UnlockAdoptedBabys1"}));
    ASSERT_EQ(testsupport::SavedBabyFiles(), std::vector<std::string>{"Adopted Cubbit\\Rex.baby"});
    // The count is the number of calls logged when the file was written. One means that the lock
    // had been taken and the unlock had not yet come.
    EXPECT_EQ(testsupport::SavedBabyCallCounts(), std::vector<size_t>{1}) << "between the lock and the unlock";
    // Not before start-up has finished, nor for a pet that must not be saved.
    g_FuzloApp.m_InitState = 1;
    EXPECT_FALSE(dog->SavePetToDisk());
    g_FuzloApp.m_InitState = 2;
    dog->AddLoadFlag(eLoadFlag_DontSave);
    EXPECT_FALSE(dog->SavePetToDisk());
    EXPECT_EQ(testsupport::SavedBabyFiles().size(), 1u);
}

TEST_F(PetTest, IconsFollowSpeciesAndSexAndFallBackToAnEmptyStrip)
{
    PetTestDog dog("dog", XRect(), nullptr);
    PetTestCat cat("cat", XRect(), nullptr);
    // No chest, no centre: one shared empty strip.
    EXPECT_EQ(&dog.GetCaseIcon(), &cat.GetAdptIcon());
    EXPECT_EQ(dog.GetAdptIcon().GetNumFrames(), 0);
    auto* chest = new testsupport::TestChest;
    g_Case = chest;
    struct Case {
        PetSprite* pet;
        bool female;
        Filmstrip* icon;
    };
    // The table holds the addresses of the chest's four strips, so it can be built only after the
    // chest exists.
    const Case cases[] = {
        {&dog, false, &chest->GetIconDogM()},
        {&dog, true, &chest->GetIconDogF()},
        {&cat, false, &chest->GetIconCatM()},
        {&cat, true, &chest->GetIconCatF()},
    };
    for (const Case& c : cases) {
        c.pet->GetFuzloInfo()->m_IsFemale = c.female;
        EXPECT_EQ(&c.pet->GetCaseIcon(), c.icon) << c.pet->GetIsWoofel() << c.female;
    }
    // The global is emptied before the chest is deleted, because the two pets are still alive and
    // look for their icons through it.
    g_Case = nullptr;
    delete chest;
}

TEST_F(PetTest, AHeadShotFitsTheLimitingSideOfTheFigure)
{
    // Seen from the side the dog is wider than high; from the front, higher
    // than wide.
    for (int yaw : {0, 64}) {
        PetTestDog* dog = MakeFigureDog(XRect(0, 0, 200, 200), yaw);
        dog->CreateHeadShot(eColorType_Highlight);
        ASSERT_NE(dog->GetFuzloInfo()->m_Thumbnail, nullptr);
        const auto rows = Pixels(*dog->GetFuzloInfo()->m_Thumbnail);
        ASSERT_EQ(rows.size(), 80u);
        ASSERT_EQ(rows[0].size(), 108u);
        const Extent e = Used(rows);
        // Both edges belong to the figure, hence the added 1: columns 3 to 104 make a width of
        // 102.
        const int width = e.right - e.left + 1;
        // The test below asks whether width / 108 is greater than height / 80, multiplied out so
        // that no division truncates. A figure of 100 x 60 gives 8000 against 6480, so its width
        // is the limiting side.
        const int height = e.bottom - e.top + 1;
        // The limiting side fills the window but for the truncated scale.
        if (width * 80 > height * 108)
            EXPECT_GE(width, 97) << "yaw " << yaw;
        else
            EXPECT_GE(height, 70) << "yaw " << yaw;
        EXPECT_LE(width, 108);
        EXPECT_LE(height, 80);
    }
}

TEST_F(PetTest, ADamagedScaleOrAPoseWithoutExtentGivesABackgroundPicture)
{
    struct Case {
        const char* what;
        int recordScale;
        bool collapsed;
    };
    for (const Case& c : {Case{"record scale 0", 0, false}, Case{"record scale -5", -5, false},
             Case{"balls on one point", 256, true}}) {
        // Each case gets a new dog, so neither the damaged scale nor the flattened pose carries
        // over to the next one.
        PetTestDog* dog = MakeFigureDog(XRect(0, 0, 200, 200));
        FuzloInfo& record = *dog->GetFuzloInfo();
        record.m_Scale = c.recordScale;
        if (c.collapsed) {
            BallState& pose = record.m_ThumbnailPose;
            // Only the head-shot pose in the record is flattened. The ball scale goes to zero as
            // well, yet something may still be drawn, so this case checks just that a picture of
            // the right size comes out.
            pose.m_Scale = pose.m_XScale = pose.m_YScale = pose.m_ZScale = 0;
            pose.m_BallScale = 0;
        }
        dog->CreateHeadShot(eColorType_Highlight);
        ASSERT_NE(record.m_Thumbnail, nullptr) << c.what;
        const auto rows = Pixels(*record.m_Thumbnail);
        ASSERT_EQ(rows.size(), 80u) << c.what;
        // Balls on one point still have their radii: a finite picture.
        if (!c.collapsed) {
            EXPECT_EQ(Used(rows).left, -1) << c.what << ": background only";
        }
    }
}

TEST_F(PetTest, TheInsetLandsAtTheRightEdgeOneRowDown)
{
    // The parent's first used column is 5: it moves left to column 1.
    void* parent = Picture(108, 80, {{5, 10, 7}, {20, 10, 8}});
    void* inset = Picture(72, 53, {{0, 0, 9}, {71, 52, 11}});
    PetSprite::ComposeHeadShotInset(parent, inset);
    const auto rows = PicturePixels(parent);
    // Moving column 5 to column 1 is a shift of 4, so the pixel at column 20 must arrive at column
    // 16, and columns 104 to 107 at the right become free.
    EXPECT_EQ(rows[10][1], 7);
    EXPECT_EQ(rows[10][16], 8);
    EXPECT_EQ(rows[10][104], PetSprite::cHeadShotBackground) << "freed columns are background";
    // The inset is 72 wide, so it starts at column 108 - 72 = 36, and it begins at row 1. Its
    // corner (0, 0) lands at column 36 of row 1, its corner (71, 52) at column 107 of row 53.
    EXPECT_EQ(rows[1][36], 9);
    EXPECT_EQ(rows[53][107], 11);
    EXPECT_EQ(rows[0][36], PetSprite::cHeadShotBackground);
    plat::FreeMemory(static_cast<plat::MemoryHandle>(parent));
    plat::FreeMemory(static_cast<plat::MemoryHandle>(inset));

    // A picture that already touches column 0 or 1 stays where it is.
    for (int column : {0, 1}) {
        // The pixel at column 50 lies under the area the inset covers, columns 36 to 107 and rows
        // 1 to 53. That it survives an inset of pure background shows that the inset's background
        // pixels are not copied over the parent.
        void* touching = Picture(108, 80, {{column, 3, 7}, {50, 3, 8}});
        void* empty = Picture(72, 53, {});
        PetSprite::ComposeHeadShotInset(touching, empty);
        const auto kept = PicturePixels(touching);
        EXPECT_EQ(kept[3][size_t(column)], 7) << column;
        EXPECT_EQ(kept[3][50], 8) << column;
        plat::FreeMemory(static_cast<plat::MemoryHandle>(touching));
        plat::FreeMemory(static_cast<plat::MemoryHandle>(empty));
    }
}

TEST_F(PetTest, ADependentThatIsNoPetLeavesTheHeadShotWithoutTheInset)
{
    // The figure's circles are jittered from the generator (their tables
    // made by the first picture): each picture starts from the same seed.
    PetTestDog* dog = MakeFigureDog(XRect(0, 0, 200, 200));
    dog->CreateHeadShot(eColorType_Highlight);
    plat::SeedRandom(7);
    dog->CreateHeadShot(eColorType_Highlight);
    const auto alone = Pixels(*dog->GetFuzloInfo()->m_Thumbnail);
    TestZura* toy = Make("toy", XRect(), m_Room);
    toy->SetSessionID(GetNewSessionID(3000));
    // Two identifiers that lead to no inset: one belongs to a toy, the other stands for an
    // identifier no sprite of this world was given. The pictures must equal the one without a
    // dependent, pixel for pixel.
    for (int16_t id : {toy->GetSessionID(), int16_t(30000)}) {
        dog->GetInternals().m_DependentID = id;
        plat::SeedRandom(7);
        dog->CreateHeadShot(eColorType_Highlight);
        EXPECT_EQ(Pixels(*dog->GetFuzloInfo()->m_Thumbnail), alone) << id;
    }
    // A pup as dependent changes the picture.
    PetTestDog* pup = MakeFigureDog(XRect(0, 0, 100, 100));
    dog->GetInternals().m_DependentID = pup->GetSessionID();
    plat::SeedRandom(7);
    dog->CreateHeadShot(eColorType_Highlight);
    EXPECT_NE(Pixels(*dog->GetFuzloInfo()->m_Thumbnail), alone);
}

TEST_F(PetTest, TheStarterDogsHeadShotMatchesItsGoldenChecksums)
{
    // FNV-1a over the stored rows (padding left out), with and without a
    // pup at the side.
    const auto checksum = [](const std::vector<std::vector<unsigned char>>& rows) {
        // The unsigned 32-bit multiplication wraps around, as the hash expects. Every pixel
        // affects the result, so the order in which the rows are stored counts too.
        uint32_t h = 2166136261u;
        for (const auto& row : rows)
            for (unsigned char b : row)
                h = (h ^ b) * 16777619u;
        return h;
    };
    PetTestDog* dog = MakeFigureDog(XRect(0, 0, 200, 200), 0, 5);
    // The pup is made before the first picture, so the two pictures differ only in the dependent's
    // identifier.
    PetTestDog* pup = MakeFigureDog(XRect(0, 0, 100, 100), 16, 9);
    // The jittered circle tables are made anew from the seed each time.
    plat::SeedRandom(11);
    // Clearing the flag forces new circle tables right after the seeding. Without it the tables
    // might come from an earlier picture, and the checksums would depend on which tests ran
    // before.
    XDrawPort::sStaticCirclesInited = false;
    dog->CreateHeadShot(eColorType_Highlight);
    const uint32_t alone = checksum(Pixels(*dog->GetFuzloInfo()->m_Thumbnail));
    dog->GetInternals().m_DependentID = pup->GetSessionID();
    plat::SeedRandom(11);
    XDrawPort::sStaticCirclesInited = false;
    dog->CreateHeadShot(eColorType_Highlight);
    const uint32_t withPup = checksum(Pixels(*dog->GetFuzloInfo()->m_Thumbnail));
    // The value depends on the figure seed, the yaw, the generator seed and the starter dog's
    // files. A deliberate change to any of these or to the drawing needs new checksums, which a
    // failing run prints in hexadecimal.
    EXPECT_EQ(alone, 0x75d05ba6u) << std::hex << alone;
    EXPECT_EQ(withPup, 0x0e7bfaffu) << std::hex << withPup;
    EXPECT_NE(alone, withPup);
}

// ---- biorhythms and growth ----

TEST_F(PetTest, PositiveTraitStartsAtFifty)
{
    PetTestDog dog("dog", XRect(), nullptr);
    dog.GetBiorhythms()[4].SetVal(50);
    EXPECT_TRUE(dog.PositiveTrait(4));
    dog.GetBiorhythms()[4].SetVal(49);
    EXPECT_FALSE(dog.PositiveTrait(4));
    // A damaged record with three biorhythms is refused, not read past.
    dog.GetBiorhythms().SetSize(3);
    EXPECT_FALSE(dog.PositiveTrait(8));
    dog.LoadPetBiorhythms();
    EXPECT_FALSE(dog.CanISoundAdult());
    dog.UpdateLinezFileStuff();
}

TEST_F(PetTest, CanISoundAdultAtTheEdgesOfItsBands)
{
    PetTestDog dog("dog", XRect(), nullptr);
    struct Case {
        int chrz;
        int age;
        int always; // 1 always true, 0 always false, -1 sometimes
    };
    // The two bands differ at their lower end. With chrz 0 the answer is already left to chance at
    // age 12 and certain from 30; with chrz 1 it is still always false at 30, left to chance at 36
    // and certain from 42.
    const Case cases[] = {
        {0, 11, 0}, {0, 12, -1}, {0, 21, -1}, {0, 30, 1}, {0, 31, 1},
        {1, 29, 0}, {1, 30, 0}, {1, 36, -1}, {1, 42, 1}, {1, 43, 1},
    };
    for (const Case& c : cases) {
        dog.SetAdjValue(eAdjChrz, c.chrz);
        dog.GetBiorhythms()[8].SetVal(c.age);
        int trues = 0;
        // One answer proves little where chance decides, so 200 are counted. The middle ages need
        // between 21 and 189 true answers, a wide range that only rules out a fixed answer.
        for (int i = 0; i < 200; ++i)
            trues += dog.CanISoundAdult() ? 1 : 0;
        if (c.always == 1)
            EXPECT_EQ(trues, 200) << c.chrz << " " << c.age;
        else if (c.always == 0)
            EXPECT_EQ(trues, 0) << c.chrz << " " << c.age;
        else
            EXPECT_TRUE(trues > 20 && trues < 190) << c.chrz << " " << c.age << ": " << trues;
    }
}

TEST_F(PetTest, GrowthFollowsTheAgeAroundTheJuvenileAge)
{
    PetTestDog* dog = MakeFigureDog(XRect(0, 0, 200, 200));
    dog->GetFuzloInfo()->GetLnzInfo().Load(dog, "\\FzlFiles\\Dog\\mutt.lnz", 7);
    struct Case {
        int age;
        int shrink;
    };
    // The growth loses 2 for each unit of age short of 12: age 0 gives 24, age 11 gives 2, and
    // from 12 on nothing is taken off. Both fudgers receive the amount as a negative value.
    for (const Case& c : {Case{0, 24}, Case{11, 2}, Case{12, 0}, Case{56, 0}}) {
        dog->GetBiorhythms()[8].SetVal(c.age);
        dog->UpdateLinezFileStuff();
        EXPECT_EQ(dog->GetFudger(FudgerType(26)).GetCurVal(), -c.shrink) << c.age;
        EXPECT_EQ(dog->GetFudger(FudgerType(27)).GetCurVal(), -c.shrink) << c.age;
        EXPECT_EQ(dog->GetCurBallState().m_Scale, dog->GetFuzloInfo()->m_Scale);
    }
}

TEST_F(PetTest, BiorhythmsSavedWithinThirtyMinutesAreKept)
{
    const int32_t start = 1700000000;
    struct Case {
        const char* what;
        int32_t savedAgo;
        bool resetFlag;
        bool saver;
        bool kept;
    };
    // The age of the save counts in whole minutes: 30 * 60 + 59 = 1859 seconds is still 30 minutes
    // and keeps the values, while 1860 seconds is 31 and resets them. The last two rows are only a
    // minute old, so their reset comes from the flag alone.
    const Case cases[] = {
        {"30 minutes", 30 * 60 + 59, false, false, true},
        {"31 minutes", 31 * 60, false, false, false},
        {"reset flag", 60, true, false, false},
        {"screen saver", 60, false, true, false},
    };
    for (const Case& c : cases) {
        PetTestDog dog("dog", XRect(), nullptr);
        plat::SetWallClockForTesting(start);
        FuzloInfo& record = *dog.GetFuzloInfo();
        record.m_SaveTime = start - c.savedAgo;
        record.m_ResetBiorhythms = c.resetFlag;
        g_ShlGlobals->m_inScreenSaver = c.saver;
        dog.GetBiorhythms()[0].SetVal(7);
        dog.GetBiorhythms()[7].SetVal(33);
        dog.GetBiorhythms()[8].SetVal(20);
        dog.GetInternals().m_18 = 5;
        dog.LoadPetBiorhythms();
        // Entry 0 tells the two outcomes apart: the stored 7 survives or goes back to 100. Entries
        // 7 and 8 keep their values in either case, and m_18 is reset in either case.
        EXPECT_EQ(dog.GetBiorhythms()[0].GetVal(), c.kept ? 7 : 100) << c.what;
        EXPECT_EQ(dog.GetBiorhythms()[7].GetVal(), 33) << c.what;
        EXPECT_EQ(dog.GetBiorhythms()[8].GetVal(), 20) << c.what;
        EXPECT_EQ(dog.GetBiorhythms()[6].GetCenterVal(), 10) << c.what;
        EXPECT_EQ(dog.GetInternals().m_18, -1) << c.what;
        g_ShlGlobals->m_inScreenSaver = false;
    }
}

TEST_F(PetTest, TirednessAndHungerComeByChance)
{
    PetTestDog dog("dog", XRect(), nullptr);
    // Without a personality nothing changes.
    dog.GetBiorhythms()[1].SetVal(100);
    for (int i = 0; i < 100; ++i)
        dog.PetGetsTiredAndHungry(1, 1);
    EXPECT_EQ(dog.GetBiorhythms()[1].GetVal(), 100);
    dog.SetPersonality(new Personality(XTSmartPtr<ZuraSprite*>(&dog)));
    for (int hunger : {1, 2}) {
        int lowered = 0;
        for (int i = 0; i < 2000; ++i) {
            // Filled up again before every call, so each call is a separate trial and an earlier
            // drop is not counted twice.
            dog.GetBiorhythms()[1].SetVal(100);
            dog.PetGetsTiredAndHungry(0, hunger);
            lowered += dog.GetBiorhythms()[1].GetVal() < 100 ? 1 : 0;
        }
        // The chances are 10 and 15 in a hundred: 200 and 300 of 2000 calls. The limits of 30
        // percent to either side give 140 to 260 and 210 to 390, so doubling the argument does not
        // double the chance.
        const int expected = hunger == 1 ? 200 : 300;
        EXPECT_GT(lowered, expected * 7 / 10) << hunger;
        EXPECT_LT(lowered, expected * 13 / 10) << hunger;
    }
}

TEST_F(PetTest, SimulationsStopAtAHundredStepsAndLeaveThePose)
{
    PetTestDog* dog = MakeFigureDog(XRect(0, 0, 200, 200));
    // A full copy and not a reference, because the simulation works on the dog's own state and
    // must put it back.
    const BallState before = dog->GetCurBallState();
    dog->GetBallPointAfterSimulation(0, -1, -1, 10, XPoint(), -1);
    EXPECT_TRUE(dog->GetCurBallState().AreBallStatesEqual(before));
    dog->GetNosePointIfFacingForward();
    EXPECT_TRUE(dog->GetCurBallState().AreBallStatesEqual(before));
    // Ball 0 measured against itself has no offset, so the reference point must come back
    // unchanged.
    const XPoint moved = dog->GetBallPointAfterSimulation(0, -1, -1, 0, XPoint(500, 500), 0);
    EXPECT_EQ(moved, XPoint(500, 500)) << "the ball against itself as reference";
}

// ---- states and clicks ----

TEST_F(PetTest, PickUpOddsDependOnTheState)
{
    PetTestDog dog("dog", XRect(), nullptr);
    // The second number is the expected count of yes in 1000 tries: 100 in state 12, 200 in state
    // 65, and every time in state 3.
    for (const auto& [state, expected] : {std::pair{12, 100}, std::pair{65, 200}, std::pair{3, 1000}}) {
        dog.SetState(state);
        int yes = 0;
        for (int i = 0; i < 1000; ++i)
            yes += dog.GetOkToBeGrabbed() ? 1 : 0;
        EXPECT_GT(yes, expected * 7 / 10) << state;
        // For state 3 the upper limit would be 1300, more than the number of tries, so it is cut
        // to 1000. For state 12 the accepted range is 71 to 130.
        EXPECT_LE(yes, expected * 13 / 10 > 1000 ? 1000 : expected * 13 / 10) << state;
    }
}

TEST_F(PetTest, ARightPressPicksThePetUpExceptOnTheShelf)
{
    PetTestDog* dog = MakeFigureDog(XRect(100, 100, 300, 300));
    // On the shelf: at the shelf's depth with its draw point in the room's
    // chest.
    Sprite_Case* chest = testsupport::MakeTestChest(*m_Room, cCaseOpen);
    const XPoint d = dog->GetDrawPoint();
    chest->SetClipable(false);
    chest->SetPhysical(false);
    chest->SetDrawRect(XRect(d.x - 50, d.y - 50, d.x + 50, d.y + 50));
    // Separates a badly placed chest from a broken rule: outside the chest the dog would not count
    // as on the shelf, and the press below would rightly pick it up.
    ASSERT_TRUE(xrect::Inside(dog->GetDrawPoint(), chest->GetDrawRect()));
    const XPoint at = dog->GetBallPoint(0);
    dog->SetAddY(EAddY(-30000));
    // The first press of the test: no frame at rest before it, in which the
    // chest would move on.
    Frame(at, false, true);
    EXPECT_EQ(dog->GetGrabbing(), nullptr);
    EXPECT_NE(dog->GetCurState(), 9);
    // The same press picks it up off the shelf's depth, or when the chest
    // is in another room.
    for (const bool chestAway : {false, true}) {
        // Each round breaks one half of the shelf rule. The first leaves the chest in place and
        // gives the dog the ordinary depth 0; the second restores the shelf's depth but sends the
        // chest to Limbo.
        dog->SetAddY(EAddY(chestAway ? -30000 : 0));
        if (chestAway)
            g_Oberon.MoveZuraToHost(*g_Case, *m_Limbo, -1);
        // The ball's point is asked for again, since the dog may have moved with the cursor in the
        // round before.
        PressOnPutDown(dog, dog->GetBallPoint(0), false, true);
        EXPECT_EQ(dog->GetGrabbing(), g_CursorSprite) << chestAway;
        EXPECT_EQ(dog->GetCurState(), 9) << chestAway;
    }
}

TEST_F(PetTest, ThePickUpBoxKeepsItsPlainSideForARecordScaleOfZeroOrLess)
{
    PetTestDog* dog = MakeFigureDog(XRect(100, 100, 300, 300));
    const XPoint centre = dog->GetBallPoint(0);
    // A point of the figure a few pixels right of the box's centre.
    XPoint at = centre;
    // Stops at the first hit. A distance of at least 4 puts the point outside a box of 1 pixel,
    // and one of at most 40 keeps it inside a box of 150, which reaches 75 from its centre.
    // HitTest gives a negative number for a miss.
    for (int dx = 4; dx <= 40 && at == centre; ++dx) {
        const XPoint p(centre.x + dx, centre.y);
        if (dog->GetOrbel()->HitTest(dog->GetDrawRect(), dog->GetCurBallState(), p) >= 0)
            at = p;
    }
    ASSERT_NE(at, centre) << "no point of the figure beside its ball";
    // The side is 150 scaled by the pose's scale over the record's: a
    // hundredfold record scale shrinks it to 1 pixel, a damaged one keeps 150.
    const int poseScale = dog->GetCurBallState().m_Scale;
    for (const auto& [recordScale, picked] : {std::pair{poseScale * 100, false}, std::pair{0, true},
             std::pair{-poseScale, true}}) {
        dog->GetFuzloInfo()->m_Scale = recordScale;
        PressOnPutDown(dog, at, false, true);
        EXPECT_EQ(dog->GetGrabbing() == g_CursorSprite, picked) << recordScale;
    }
}

TEST_F(PetTest, InTheDressingRoomALeftPressHandsAGarmentOverAndBothButtonsCountAsARightPress)
{
    // The garment's module: the object tests' toy add-on.
    const fs::path voda = m_Sandbox.Program() / "Resource" / "Voda";
    fs::create_directories(voda);
    fs::copy_file(fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "objects" / "Blocks.toy", voda / "Blocks.toy");
    // Must follow the copying of the module, since it loads what is in the folder at that time.
    // RemoveAll at the end of the test empties the toy list again.
    DownloadInfo::LoadAll();
    PetTestDog* dog = MakeFigureDog(XRect(100, 100, 300, 300));
    const int balls = dog->GetOrbel()->RealCount();
    // The point nearest the pick-up box's centre whose clothes test hits a
    // ball of the body.
    const XPoint centre = dog->GetBallPoint(0);
    const XRect r = dog->GetDrawRect();
    XPoint onBody(-1, -1);
    // Distances are kept squared, so no root is needed; the largest value lets the first hit win.
    int64_t nearest = INT64_MAX;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const int64_t d = int64_t(x - centre.x) * (x - centre.x) + int64_t(y - centre.y) * (y - centre.y);
            // The cheap comparison comes before the hit test, so points that could not win anyway
            // are skipped.
            if (d >= nearest)
                continue;
            const int hit = dog->GetOrbel()->HitTestForClothes(r, dog->GetCurBallState(), XPoint(x, y), 10);
            if (hit >= 0 && hit < balls) {
                onBody = XPoint(x, y);
                nearest = d;
            }
        }
    }
    ASSERT_GE(onBody.x, 0);
    // The box is 150 wide when pose and record have the same scale, so it reaches 75 from its
    // centre; a point less than 70 away is inside it.
    ASSERT_LT(nearest, 70 * 70) << "inside the pick-up box";
    // A shirt on every body ball, made by the module.
    Clothing& clothes = dog->GetFuzloInfo()->GetClothing();
    FlatClothingInfo shirt;
    shirt.SetSlot(eClothType_Shirt);
    shirt.SetDLLFileName("\\Resource\\Voda\\Blocks.toy");
    // Every ball of the body gets a group, so wherever the press meets the body it also meets the
    // shirt.
    for (int ball = 0; ball < balls; ++ball) {
        clothes.SetAClothingBall(ball, true);
        FlatClothingBallInfo group;
        group.m_Ball = ball;
        group.m_Color = group.m_OrigColor = 40;
        group.m_OutlineColor = -1;
        group.m_Outline = -1;
        shirt.m_BallGroups.Append(group);
    }
    // The room becomes the dressing room by its name alone; the old name is put back at the end.
    m_Room->SetAreaName("Garbstow");
    ASSERT_TRUE(g_Oberon.GetHere("Garbstow"));

    // Both buttons: a right press only, the pet picked up in its shirt.
    clothes.AddTo(shirt, dog->GetOrbel());
    ASSERT_TRUE(clothes.IsBeingWorn(eClothType_Shirt, false));
    Rest(onBody);
    // Both buttons are down in the same frame. The shirt staying on and the dog being held show
    // that the left press was dropped in favour of the right one.
    Frame(onBody, true, true);
    EXPECT_TRUE(clothes.IsBeingWorn(eClothType_Shirt, false));
    EXPECT_EQ(dog->GetGrabbing(), g_CursorSprite);
    EXPECT_EQ(dog->GetCurState(), 9);

    // A left press: the shirt comes off into the player's hand.
    PressOnPutDown(dog, onBody, true, false);
    EXPECT_FALSE(clothes.IsBeingWorn(eClothType_Shirt, false));
    EXPECT_EQ(dog->GetGrabbing(), nullptr);
    ToySprite* garment = nullptr;
    // The garment is an object newly made by the press, so the test has no pointer to it and finds
    // it as the toy in the room that the cursor holds.
    for (ZuraSprite* zura : Contents(*m_Room)) {
        if (auto* toy = dynamic_cast<ToySprite*>(zura); toy != nullptr && toy->GetGrabbing() == g_CursorSprite)
            garment = toy;
    }
    ASSERT_NE(garment, nullptr) << "the garment is in the hand";
    EXPECT_EQ(garment->GetInHost(), m_Room);
    // The player's grab is released before the garment is deleted, so the grab does not refer to a
    // dead object. The garment's deletion here also comes well before the module is unloaded.
    ZuraSprite::SetUserGrab(nullptr);
    delete garment;
    m_Room->SetAreaName("Room");
    DownloadInfo::GetToyInfo().RemoveAll();
}

TEST_F(PetTest, PopScriptStepsOncePerFrame)
{
    PetTestDog* dog = MakeFigureDog(XRect(0, 0, 200, 200));
    dog->PushScriptElements({0, 0, 0, VerbWord(ScriptVerb::endPos)});
    const Stack& stack = *dog->GetItsCurStack();
    g_ShlGlobals->m_frameTick = 50;
    // The odd start value serves two checks: a refused step must leave it as it is, and a step
    // that ran must have replaced it, as bit 0 of -7 is set.
    int word = -7;
    EXPECT_FALSE(dog->PopScript(&word));
    EXPECT_EQ(word & 1, 0) << "words are left";
    EXPECT_EQ(stack.GetStackSize() - stack.GetStackPtr(), 2);
    word = -7;
    // PopScript returns true when this frame's step is already used up; the stack and the word
    // stay untouched. A new frame tick allows the next step.
    EXPECT_TRUE(dog->PopScript(&word)) << "one step a frame";
    EXPECT_EQ(word, -7);
    EXPECT_EQ(stack.GetStackSize() - stack.GetStackPtr(), 2);
    g_ShlGlobals->m_frameTick = 51;
    EXPECT_FALSE(dog->PopScript(&word));
    EXPECT_EQ(stack.GetStackSize() - stack.GetStackPtr(), 1);
    // The last word ends the script: bit 0 set, so another step may follow
    // in the same frame.
    g_ShlGlobals->m_frameTick = 52;
    EXPECT_FALSE(dog->PopScript(&word));
    EXPECT_EQ(word & 1, 1);
    EXPECT_FALSE(dog->PopScript(&word));
}

TEST_F(PetTest, PushEventReplacesNullSpritesWithTheEmptySprite)
{
    auto* dog = Make<PetTestDog>("dog", XRect(), m_Room);
    dog->PushEvent(EventName(5), nullptr, nullptr);
    ASSERT_EQ(dog->GetEventList().GetCount(), 1);
    EXPECT_EQ(dog->GetEventList()[0].m_Index, 5);
    EXPECT_EQ(dog->GetEventList()[0].m_Subject.Get(), g_EmptySprite);
    EXPECT_EQ(dog->GetEventList()[0].m_Object.Get(), g_EmptySprite);
}

TEST_F(PetTest, TheHorizonAndFootprintsFollowTheState)
{
    PetTestDog dog("dog", XRect(), nullptr);
    for (int state : {10, 13, 16, 17, 43, 50, 65}) {
        dog.SetState(state);
        EXPECT_FALSE(dog.GetShouldIDoHorizon()) << state;
    }
    // States 42 and 51 lie directly beside the refused 43 and 50, so they check that the refusal
    // does not reach too far.
    for (int state : {4, 42, 51}) {
        dog.SetState(state);
        EXPECT_TRUE(dog.GetShouldIDoHorizon()) << state;
    }
    for (int state : {13, 16, 40, 41}) {
        dog.SetState(state);
        EXPECT_FALSE(dog.GetShouldIDoFootprints()) << state;
    }
    dog.SetState(3);
    EXPECT_TRUE(dog.GetShouldIDoFootprints());
    // The flag overrules the state: the dog is still in state 3, which allowed footprints a line
    // earlier.
    dog.GetInternals().m_IsBehindPetDoor = true;
    EXPECT_FALSE(dog.GetShouldIDoFootprints());
    EXPECT_FALSE(dog.GetShouldIDoHorizon());
}

TEST_F(PetTest, FailSafeSendsStates14And15ToTheBackYardAndOthersToState85)
{
    // Hanging from what carries it, the player's current character: it lets
    // go of the carrier, hands the current character on and leaves the
    // house. Without a goal manager the goals are left alone.
    for (int state : {14, 15}) {
        auto* pet = Make<PetTestDog>("hanging", XRect(0, 0, 100, 100), m_Room);
        auto* other = Make<PetTestDog>("other", XRect(300, 0, 400, 100), m_Room);
        TestZura* carrier = Make("carrier", XRect(0, 0, 50, 50), m_Room);
        // The last number is the ball by which the pet hangs, as the second assertion below
        // confirms.
        carrier->SetControlSprite(pet, static_cast<EShiftMode>(0), EStackMode(0), 3, 4);
        ASSERT_EQ(pet->GetShifting(), carrier);
        ASSERT_EQ(pet->GetShiftBall(), 4);
        g_ShlGlobals->m_currentCharacter = pet;
        pet->SetState(state);
        pet->FailSafe();
        // States 14 and 15 are kept, unlike state 7 further down, which FailSafe replaces with 85.
        // The pet is only marked for deletion here, not yet destroyed.
        EXPECT_EQ(pet->GetCurState(), state);
        EXPECT_EQ(pet->GetShifting(), nullptr) << state;
        EXPECT_EQ(pet->GetShiftBall(), -1) << state;
        EXPECT_EQ(g_ShlGlobals->m_currentCharacter.Get(), other) << state;
        EXPECT_TRUE(pet->GetShouldIBeDeleted()) << state;
        // Emptied before the other dog is deleted, so that its destructor is not deleting the
        // current character and has nothing to hand on.
        g_ShlGlobals->m_currentCharacter = nullptr;
        carrier->EndControlSprite();
        delete other;
        delete carrier;
    }
    PetTestDog* dog = MakeFigureDog(XRect(0, 0, 200, 200));
    dog->SetGoalManager(new GoalManager);
    dog->SetState(7);
    dog->FailSafe();
    EXPECT_EQ(dog->GetCurState(), 85);
}

TEST_F(PetTest, AreWeAsleepReadsTheActiveGoal)
{
    PetTestDog dog("dog", XRect(), nullptr);
    EXPECT_FALSE(dog.AreWeAsleep()) << "no goal manager";
    EXPECT_EQ(dog.GetActiveGoal(), nullptr);
    auto* goals = new GoalManager;
    dog.SetGoalManager(goals);
    struct Case {
        int goal;
        int param1;
        bool asleep;
    };
    // Goal 83 counts as sleep with a first parameter of 1 but not with 0, and goal 84 is tried
    // with 1; goal 85 counts even with 0. Goal 12 shows that the parameter alone is not enough.
    for (const Case& c : {Case{83, 1, true}, Case{84, 1, true}, Case{83, 0, false}, Case{85, 0, true},
             Case{12, 1, false}}) {
        GoalToken* token = goals->GetActiveGoalToken();
        token->m_Index = c.goal;
        token->m_Param1 = c.param1;
        EXPECT_EQ(dog.AreWeAsleep(), c.asleep) << c.goal << " " << c.param1;
    }
    // An index of -1 marks a token without a goal, and GetActiveGoal then returns null although
    // the token object still exists.
    goals->GetActiveGoalToken()->m_Index = -1;
    EXPECT_EQ(dog.GetActiveGoal(), nullptr);
}

TEST_F(PetTest, NewStateResetsATiltOrRollOutsideItsFourStates)
{
    PetTestDog dog("dog", XRect(), nullptr);
    struct Case {
        int state;
        int tilt;
        int roll;
        bool tiltAligned;
        bool rollAligned;
    };
    // In states 9, 10, 17 and 34 the pet may stay tilted or rolled. In state 3 just the angle that
    // is not zero gets an aligning fudger, so a tilt of 12 with a roll of 0 touches the tilt
    // alone.
    const Case cases[] = {
        {9, 12, 5, false, false}, {10, 12, 5, false, false}, {17, 12, 5, false, false}, {34, 12, 5, false, false},
        {3, 12, 0, true, false}, {3, 0, 5, false, true}, {3, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        dog.GetCurBallState().SetTilt(c.tilt).SetRoll(c.roll);
        // The fudgers keep their type from one row to the next. Without this the tilt aligned in
        // the fifth row would still show in the sixth, which expects none.
        dog.GetFudger(FudgerType::tilt).DeactivateFudger();
        dog.GetFudger(FudgerType::roll).DeactivateFudger();
        dog.NewState(c.state);
        EXPECT_EQ(dog.GetCurState(), c.state);
        EXPECT_EQ(dog.GetFudger(FudgerType::tilt).GetFudgerType() == Fudger::eFudgeAlign, c.tiltAligned) << c.state;
        EXPECT_EQ(dog.GetFudger(FudgerType::roll).GetFudgerType() == Fudger::eFudgeAlign, c.rollAligned) << c.state;
    }
}

TEST_F(PetTest, CallbacksAndTreats)
{
    PetTestDog dog("dog", XRect(), nullptr);
    // For type 0 the answer goes by the second number, 1 at 100 and 0 at 0. Types 2 and 7 are
    // checked with 0 only.
    EXPECT_EQ(dog.HandleCallbacks(CallbackType(0), 100), 1);
    EXPECT_EQ(dog.HandleCallbacks(CallbackType(0), 0), 0);
    EXPECT_EQ(dog.HandleCallbacks(CallbackType(2), 0), 0);
    EXPECT_EQ(dog.HandleCallbacks(CallbackType(7), 0), 0);
    TestZura* treat = Make("treat", XRect(), m_Room);
    treat->SetAdjValue(eAdjTasty, 90);
    treat->SetAdjValue(eAdjEdible, 100);
    treat->SetAdjValue(eAdjVoda, 3);
    EXPECT_TRUE(dog.IsThisATrainableTreat(treat));
    // Taste and edibility stay as they were, so the changed eAdjVoda value alone turns the answer.
    // A null sprite is answered with false and not followed.
    treat->SetAdjValue(eAdjVoda, 8);
    EXPECT_FALSE(dog.IsThisATrainableTreat(treat));
    EXPECT_FALSE(dog.IsThisATrainableTreat(nullptr));
}

} // namespace
