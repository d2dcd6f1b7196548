// The camera: the error when nobody can be photographed and the tick it
// skips.

#include <gtest/gtest.h>

#include "Dialogs/BabyBook.h"
#include "Dialogs/BabyBookFile.h"
#include "Dialogs/BabyPhotos.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/CDlgGlobals.h"
#include "Graphics/DibUtil.h"
#include "Objects/ObjectTypes.h"
#include "Platform/Files/Paths.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/FileDialog.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "OptionsFixture.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "Characters/CharacterSprite.h"
#include "Foundation/DownloadInfo.h"
#include "Graphics/XCapture.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Pict.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "Records/FuzloInfo.h"
#include "support/ScreenPort.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace {

// Gives each test an empty room made current in g_Oberon, a photo engine reachable through
// g_ShlGlobals, and empty backend logs. The tests below that need a drawn stage derive from
// PhotoRoomTest, which builds on this set-up.
class PhotoShootTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        g_DlgGlobals->LoadGlobals();
        g_ShlGlobals->ConstructBabyPhotoEngineForTesting();
        // Clears the world before the new room is made current. TearDown does the same, so neither
        // the room nor its sprites pass into the next test.
        g_Oberon.KillOberon();
        // The fixture keeps no pointer to the room and never deletes it itself. KillOberon in
        // TearDown is the only clean-up call made for it.
        auto* room = new DownloadArea;
        room->SetAreaName("Kitchen");
        room->RealInitArea();
        g_Oberon.SetHere(*room);
        // Comes last, so that messages or dialogs logged during set-up don't count in the tests
        // that compare the size of a log.
        m_Backend->ClearLogs();
    }
    void TearDown() override
    {
        // The world goes before the base fixture is torn down, the reverse of the order in SetUp.
        g_Oberon.KillOberon();
        OptionsFixture::TearDown();
    }
};

// The same error is raised twice: first straight through DoPhotoError to measure what the message
// box adds to the skip count, then through DoPhotoDialog, which must leave one more than that.
// Measuring first keeps the test free of any fixed number for the box.
TEST_F(PhotoShootTest, WithNobodyOutThePhotoIsRefusedAndTheNextTickIsSkipped)
{
    BabyPhotos photos;
    // What the message box leaves of the skip count by itself.
    g_DlgGlobals->m_SkipTimerMsg = 0;
    BabyPhotos::DoPhotoError(eErrNobodyToPhotograph, 0, nullptr);
    const int32_t byTheBox = g_DlgGlobals->m_SkipTimerMsg;
    // Both the log and the count are reset between the two runs. Without this the log would hold
    // two boxes and the count would include the first run.
    m_Backend->ClearLogs();
    g_DlgGlobals->m_SkipTimerMsg = 0;
    photos.DoPhotoDialog(ePhotoType_Normal, nullptr);
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("There are no Cubbit out to photograph"), std::string::npos);
    EXPECT_EQ(g_DlgGlobals->m_SkipTimerMsg, byTheBox + 1);
    EXPECT_EQ(photos.m_Picture, nullptr);
    // No window may be left registered, since the refusal comes before there is a picture to show.
    EXPECT_EQ(g_DlgGlobals->m_hModelessDialog, nullptr);
}

// Each case stores a saved position, opens the window, checks whether the position was taken, then
// saves and cancels. Every pass must end with the picture and the window gone, because the next
// pass starts again on the same engine.
TEST_F(PhotoShootTest, TheWindowTakesItsSavedPlaceOnlyWhenValidAndSaveCancelledDiscardsThePicture)
{
    // The shared engine is used here, not a local BabyPhotos as in the test above: PhotoDlgProc is
    // passed as a plain function, and the effects of its Save are then read from this object.
    BabyPhotos& photos = *g_ShlGlobals->get_baby_photo_engine();
    const std::string bmp = SolidBmp(40, 30, plat::ColorQuad{0, 0, 255, 0});
    m_Sandbox.Write("shot.bmp", bmp);
    // The last two cases are built from the work area, so they hang over its edge whatever its
    // size: the fourth starts 40 inside the right edge and ends 200 beyond it.
    const XRect work = g_ShlGlobals->GetWorkspaceRect();
    struct Case {
        XRect saved;
        // Whether the window should open with its top left corner at the saved one.
        bool used;
    };
    const Case cases[] = {
        {XRect(30, 40, 330, 340), true},
        {XRect(30, 40, 30, 340), false},                               // no width
        {XRect(-1, 40, 300, 340), false},                              // off the left
        {XRect(work.right - 40, 40, work.right + 200, 340), false},    // too far right
        {XRect(30, work.bottom - 40, 330, work.bottom + 200), false},  // too far down
    };
    for (const Case& c : cases) {
        g_DlgGlobals->m_photoDialogPosition = c.saved;
        // Loaded anew in each pass, because the cancelled save at the end of the previous one has
        // freed the picture.
        photos.m_Picture = OpenDIB((m_Sandbox.Program() / "shot.bmp").c_str());
        ASSERT_NE(photos.m_Picture, nullptr);
        plat::WindowHandle window = plat::CreateModelessDialog(plat::ProgramModule(), photo_dialog::Id,
                                                               g_ShlGlobals->m_hMainWindow, BabyPhotos::PhotoDlgProc, 1);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(g_DlgGlobals->m_photoDialogOpen);
        plat::Rect r;
        // Read while the window still exists; the value is needed again after it has closed, for
        // the check of the remembered position.
        plat::GetWindowScreenRect(window, r);
        // The comparison gives a bool that must equal c.used. A rejected position therefore passes
        // as soon as either the left or the top differs, and the test doesn't say where the window
        // goes instead.
        EXPECT_EQ(r.left == c.saved.left && r.top == c.saved.top, c.used) << c.saved.left << "," << c.saved.top;
        // One baby: only "Take Another Photo"; the refresh with nobody out
        // leaves it on.
        EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDialogItem(window, photo_dialog::TakeAnother)));
        EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDialogItem(window, photo_dialog::TakeOther)));
        plat::SendDialogMessage(window, cMsgHostOpenChanged, c_FuzloMsgTag, 0);
        EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDialogItem(window, photo_dialog::TakeAnother)));
        EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDialogItem(window, photo_dialog::TakeAll)));
        // Save, then Cancel in the save dialog: no file, the window closed,
        // the picture freed, the place kept.
        m_Backend->QueueDialogAnswer({{}, plat::kIdCancel});
        plat::SendDialogMessage(window, plat::msg::Command, photo_dialog::Save, 0);
        EXPECT_EQ(photos.m_Picture, nullptr);
        EXPECT_EQ(photos.m_Window, nullptr);
        EXPECT_FALSE(g_DlgGlobals->m_photoDialogOpen);
        EXPECT_EQ(g_DlgGlobals->m_hModelessDialog, nullptr);
        // Closing stores where the window really was. For a rejected case that is the place it was
        // given, not the bad rectangle set at the start of the pass.
        EXPECT_EQ(g_DlgGlobals->m_photoDialogPosition.left, r.left);
        EXPECT_FALSE(std::filesystem::exists(m_Sandbox.Program() / "BabyPix" / "cubbit0.bmp"));
    }
}

} // namespace

// ---- photos of characters in a room ----

namespace {

// A character that stands still as a box of one colour and keeps the
// events it is told.
class PhotoSitter : public CharacterSprite {
public:
    // The id and name go into the load info, which ThreeAdopted copies to the adopted list. The
    // name matters in the baby book test, where the folders and files of the books carry it.
    PhotoSitter(int16_t id, const XRect& at, int colour, const char* name = "Sitter") : m_Colour(colour)
    {
        SetLoadInfo(LoadInfo(id, name));
        PlaceDrawRect(at);
    }
    // The qualified call goes straight to the ZuraSprite version and so passes over anything
    // CharacterSprite does for this method.
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    // Hands out the sitter's own list, which nothing here fills, so the character has no brains to
    // act on.
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    // Only records the event: the two sprites are ignored and the base class isn't called. Tests
    // can therefore compare m_Events as a whole and know that an unexpected event would show up.
    void PushEvent(EventName event, ZuraSprite*, ZuraSprite*) override { m_Events.push_back(event); }
    // Fills the whole draw rectangle whatever area it is asked for. An uncovered sitter that lies
    // wholly in the picture thus adds exactly width times height pixels of its colour, which the
    // pixel counts rely on.
    void Draw(const XRect*, const XRect*, XDrawPort* port, EStackDraw) override
    {
        port->XFillRect(GetDrawRect(), m_Colour);
    }
    zqvector<XBrain> m_Brains;
    std::vector<int> m_Events;
    // A colour index before translation. Tests must pass it through XDrawPort::ColorIndexTranslate
    // before looking it up in the result of Pixels.
    int m_Colour;
};

// A plain object drawn as a box of one colour.
class PhotoBox : public ZuraSprite {
public:
    // The kind is stored as the eAdjVoda value. The default 0 gives an ordinary object, and the
    // tests pass 19 to get a crib, which is treated as background.
    PhotoBox(const XRect& at, int colour, int kind = 0) : m_Colour(colour)
    {
        PlaceDrawRect(at);
        SetAdjValue(eAdjVoda, kind);
    }
    void Draw(const XRect*, const XRect*, XDrawPort* port, EStackDraw) override
    {
        port->XFillRect(GetDrawRect(), m_Colour);
    }
    int m_Colour;
};

// Adds what is needed to really draw a photo: a 640 by 480 stage, a palette, a screen port and a
// room that can hold sprites. It also points the program folder at the sandbox, so that saved
// photos can be checked there.
class PhotoRoomTest : public PhotoShootTest {
protected:
    void SetUp() override
    {
        // Must run first, since it makes the room that the transitions below bring in and the
        // photo engine that Photos() returns.
        PhotoShootTest::SetUp();
        g_ShlGlobals->SetShlRect(XRect(0, 0, 640, 480));
        g_ShlGlobals->m_displayRect = XRect(0, 0, 640, 480);
        testsupport::SetGamePalette(testsupport::DistinctColour);
        m_Screen = testsupport::MakeScreenPort();
        g_Stage = new XStage;
        g_Stage->InitStage(true, true);
        // Sprites are put into the current room, so the pending change of room is carried out and
        // checked here. A failed ASSERT in SetUp keeps the test body from running, while TearDown
        // still runs.
        g_Oberon.RunTransitions();
        ASSERT_TRUE(g_Oberon.HasHere());
        g_DlgGlobals->m_SkipTimerMsg = 0;
        // The list is static and outlives a test. It is emptied here and again in TearDown, so
        // that the adopted order depends only on what the test itself appends.
        FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
        // The folder is a fixed array, so snprintf with its size bounds the copy and ends it with
        // a null.
        std::snprintf(g_ShlGlobals->m_programFolder, sizeof g_ShlGlobals->m_programFolder, "%s",
            m_Sandbox.Program().c_str());
    }
    void TearDown() override
    {
        // The window is closed while the stage and the world still exist. The engine is checked
        // for null here because TearDown also runs after a SetUp that stopped early.
        if (BabyPhotos* photos = g_ShlGlobals->get_baby_photo_engine())
            photos->close_photo_window();
        // Dropped before the base TearDown kills the world, so the global doesn't refer to a
        // sitter that went with it.
        g_ShlGlobals->m_currentCharacter = nullptr;
        FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
        delete g_Stage;
        // The global is cleared at once after the delete, so that nothing run later in the
        // tear-down can reach the deleted stage.
        g_Stage = nullptr;
        m_Screen.reset();
        PhotoShootTest::TearDown();
    }

    // Builds a sprite, registers it with g_Oberon and moves it into the current room. The returned
    // pointer is for looking only: tests never delete it. The order of the calls is the order in
    // the room, which the tests of the photo list and of the default subject depend on.
    template <class T, class... Args>
    T* Put(Args&&... args)
    {
        T* sprite = new T(std::forward<Args>(args)...);
        g_Oberon.AddZura(*sprite);
        g_Oberon.MoveZuraToHere(*sprite, -1);
        return sprite;
    }

    // Three characters in the room (in the room's order), adopted in
    // another order: the second, the third, the first.
    std::vector<PhotoSitter*> ThreeAdopted()
    {
        // A braced list is evaluated from left to right, so the room order is surely Ana, Bo, Cy.
        // Cy is 41 wide on purpose: her right edge 241 isn't a multiple of 4, which the group
        // photo needs for its rounding.
        std::vector<PhotoSitter*> sitters = {Put<PhotoSitter>(int16_t(501), XRect(10, 10, 50, 50), 40, "Ana"),
            Put<PhotoSitter>(int16_t(502), XRect(100, 10, 140, 50), 41, "Bo"),
            Put<PhotoSitter>(int16_t(503), XRect(200, 10, 241, 50), 42, "Cy")};
        // Differs from the room order, so a test can tell which of the two orders the code
        // followed.
        for (PhotoSitter* adopted : {sitters[1], sitters[2], sitters[0]})
            FuzloInfo::s_AdoptedPetLoadInfo.Append(adopted->GetLoadInfo());
        return sitters;
    }

    // The picture's pixel values and how many of each.
    static std::map<int, int> Pixels(plat::MemoryHandle picture)
    {
        std::map<int, int> counts;
        plat::BitmapInfoHeader header;
        // A missing or unreadable picture gives an empty map. Callers that use at() must check for
        // that first, as it throws on a missing key.
        if (picture == nullptr || DibInfo(picture, header) != 1)
            return counts;
        const auto* data = static_cast<const uint8_t*>(plat::LockMemory(picture));
        // Rows in a DIB are padded to a multiple of 4 bytes. A picture 42 wide has rows of (42 +
        // 3) & ~3 = 44 bytes; the loop stops at the width, so the 2 padding bytes aren't counted.
        const int rowBytes = (header.width + 3) & ~3;
        // The height of a DIB is negative when its rows run from the top down, hence the abs. The
        // row order itself makes no difference to the counts.
        for (int y = 0; y < std::abs(header.height); ++y)
            for (int x = 0; x < header.width; ++x)
                ++counts[data[cPicturePixelOffset + size_t(y) * size_t(rowBytes) + size_t(x)]];
        plat::UnlockMemory(picture);
        return counts;
    }

    // Fetched from the globals at each call and used without a null check, so it is valid only
    // between the base SetUp and TearDown.
    BabyPhotos& Photos() { return *g_ShlGlobals->get_baby_photo_engine(); }
    std::unique_ptr<XDrawPort> m_Screen;
};

// Starts from the box (10, 20, 50, 50). The touching object stretches it to right 71 and bottom
// 60, and the dirty place of the moved one raises the top to 5. Right 71 is then rounded up to 72,
// giving (10, 5, 72, 60). With the background on, the crib also counts and pulls the left to 0.
TEST_F(PhotoRoomTest, ThePhotoRectangleTakesEverythingTouchingTheBoxAndEndsOnAMultipleOfFour)
{
    // Plain objects of the room: touching the box, apart, not photable, a
    // crib, one whose rectangle is empty but whose old place is dirty.
    PhotoBox* touching = Put<PhotoBox>(XRect(30, 30, 71, 60), 10);
    Put<PhotoBox>(XRect(300, 300, 320, 320), 11);
    PhotoBox* hidden = Put<PhotoBox>(XRect(20, 20, 40, 40), 12);
    // Overlaps the box but must stay out of both lists. It lies within the expected rectangle, so
    // only the list can show that it was left out.
    hidden->SetPhotable(false);
    PhotoBox* crib = Put<PhotoBox>(XRect(0, 35, 25, 45), 13, 19);
    PhotoBox* moved = Put<PhotoBox>(XRect(0, 0, 0, 0), 14);
    // Invisible utility sprites in the room, one of them over the box: it is
    // photable like any object (it draws nothing).
    std::vector<ZuraSprite*> utilities;
    for (const XRect& at : {XRect(15, 25, 30, 35), XRect(400, 400, 410, 410)}) {
        auto* util = new Sprite_Util;
        // Utility sprites are set up through InitUtil with a session id of their own and don't go
        // through Put. Moving them to the room last puts them at the end of the expected lists.
        util->InitUtil(GetNewSessionID(900), nullptr);
        util->SetDrawRect(at);
        g_Oberon.MoveZuraToHere(*util, -1);
        utilities.push_back(util);
    }
    // Overlaps the box only in its corner, from (45, 20) to (50, 21). Since the sprite's own
    // rectangle is empty, this old place is all that can bring it into the photo.
    moved->SetDirty(XRect(45, 5, 55, 21), true);
    struct Case {
        bool background;
        XRect rect;
        // In room order, which is why the crib stands between the touching object and the moved
        // one.
        std::vector<ZuraSprite*> listed;
    } cases[] = {
        {false, XRect(10, 5, 72, 60), {touching, moved, utilities[0]}},
        {true, XRect(0, 5, 72, 60), {touching, crib, moved, utilities[0]}},
    };
    for (const Case& c : cases) {
        g_ShlGlobals->m_includeBackgroundInPhotos = c.background;
        zqvector<ZuraSprite*> list;
        const XRect r = BabyPhotos::GetPhotoRectAndList(nullptr, XRect(10, 20, 50, 50), list);
        EXPECT_EQ(r, c.rect) << c.background;
        EXPECT_EQ(r.right % 4, 0);
        // Copied into a standard vector so that the comparison covers both the members and their
        // order.
        std::vector<ZuraSprite*> listed(list.GetData(), list.GetData() + list.GetSize());
        EXPECT_EQ(listed, c.listed) << c.background;
    }
}

// Covers three ways to pick the subject: the current one if it is in the room, the room's first if
// there is none, and the next one in adopted order, which wraps round at the end.
TEST_F(PhotoRoomTest, TheSubjectIsKeptOrReplacedAndTheNextIsTakenInAdoptedOrder)
{
    const std::vector<PhotoSitter*> s = ThreeAdopted();
    // Saved photos leave no window open between the calls. The test takes six, and all must fit
    // under the limit for automatic saving, or its warning would break the check for an empty
    // message log at the end.
    g_ShlGlobals->m_autoSavePhotos = true;
    // Kept while in the room.
    g_ShlGlobals->m_currentCharacter = s[2];
    Photos().DoPhotoDialog(ePhotoType_Normal, nullptr);
    EXPECT_EQ(g_ShlGlobals->m_currentCharacter.Get(), s[2]);
    // Replaced by the room's first when gone.
    g_ShlGlobals->m_currentCharacter = nullptr;
    Photos().DoPhotoDialog(ePhotoType_Normal, nullptr);
    EXPECT_EQ(g_ShlGlobals->m_currentCharacter.Get(), s[0]);
    // The next in adopted order: 502, 503, 501, 502.
    std::vector<PhotoSitter*> taken;
    for (int i = 0; i < 4; ++i) {
        // The subject is 501 at the start, which was adopted last, so the first step already wraps
        // round to 502.
        Photos().DoPhotoDialog(ePhotoType_Next, nullptr);
        taken.push_back(static_cast<PhotoSitter*>(g_ShlGlobals->m_currentCharacter.Get()));
    }
    EXPECT_EQ(taken, (std::vector<PhotoSitter*>{s[1], s[2], s[0], s[1]}));
    // A photo that succeeds must leave the skip count alone, unlike the refused ones.
    EXPECT_EQ(g_DlgGlobals->m_SkipTimerMsg, 0);
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
}

TEST_F(PhotoRoomTest, EveryCharacterHearsOfThePhotoAndAGroupPhotoShowsThemAll)
{
    const std::vector<PhotoSitter*> s = ThreeAdopted();
    g_ShlGlobals->m_currentCharacter = s[0];
    Photos().DoPhotoDialog(ePhotoType_Normal, nullptr);
    // Bo and Cy stand outside this picture and hear of it all the same, each exactly once.
    for (PhotoSitter* sitter : s)
        EXPECT_EQ(sitter->m_Events, std::vector<int>{eEvent_PhotoTaken});
    plat::BitmapInfoHeader one;
    ASSERT_EQ(DibInfo(Photos().m_Picture, one), 1);
    // The subject spans 10 to 50. The right edge goes up to 52, so the width is 52 - 10 = 42,
    // while the subject still fills only 40 columns.
    EXPECT_EQ(one.width, 42) << "the right edge rounded up to a multiple of 4";
    std::map<int, int> pixels = Pixels(Photos().m_Picture);
    EXPECT_EQ(pixels[XDrawPort::ColorIndexTranslate(40)], 40 * 40);
    // The window shows it, with the other two buttons on (three out).
    ASSERT_NE(Photos().m_Window, nullptr);
    EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDialogItem(Photos().m_Window, photo_dialog::TakeAll)));
    // All of them: from the first's left to the third's right, rounded up.
    plat::SendDialogMessage(Photos().m_Window, plat::msg::Command, photo_dialog::TakeAll, 0);
    plat::BitmapInfoHeader group;
    ASSERT_EQ(DibInfo(Photos().m_Picture, group), 1);
    // The right edge 241 goes up to 244 and the left stays at 10, which makes 234.
    EXPECT_EQ(group.width, 244 - 10);
    pixels = Pixels(Photos().m_Picture);
    for (int colour : {40, 41})
        EXPECT_EQ(pixels[XDrawPort::ColorIndexTranslate(colour)], 40 * 40) << colour;
    // Rounding widens the picture, not the sprite: the last sitter keeps its 41 columns.
    EXPECT_EQ(pixels[XDrawPort::ColorIndexTranslate(42)], 41 * 40);
    // One event from the single photo and one from the group photo.
    EXPECT_EQ(s[1]->m_Events.size(), 2u);
}

// The crib overlaps the baby's lower part. If it took part, the picture would grow to the crib's
// edges and show colour 43.
TEST_F(PhotoRoomTest, TheCribIsLeftOutWithoutTheBackgroundOnTheStagesOwnGround)
{
    PhotoSitter* baby = Put<PhotoSitter>(int16_t(501), XRect(100, 100, 140, 160), 40);
    Put<PhotoBox>(XRect(90, 120, 200, 200), 43, 19);
    g_ShlGlobals->m_currentCharacter = baby;
    g_ShlGlobals->m_includeBackgroundInPhotos = false;
    Photos().DoPhotoDialog(ePhotoType_Normal, nullptr);
    const std::map<int, int> pixels = Pixels(Photos().m_Picture);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels.count(XDrawPort::ColorIndexTranslate(43)), 0u);
    EXPECT_EQ(pixels.at(XDrawPort::ColorIndexTranslate(40)), 40 * 60);
    int ground = 0;
    for (const auto& [value, n] : pixels)
        ground += value == XDrawPort::ColorIndexTranslate(cStagePictureColor) ? n : 0;
    // The baby is 40 by 60 and its right edge 140 is already a multiple of 4, so the picture has
    // no extra columns. The sum can match only if not a single pixel has the stage colour.
    EXPECT_EQ(ground + 40 * 60, 40 * 60) << "nothing but the baby within its rectangle";
}

TEST_F(PhotoRoomTest, BabiesOnlyInsideClosedThingsGiveError71AndTheNextTickIsSkipped)
{
    auto* chest = Put<PhotoBox>(XRect(300, 300, 360, 360), 12);
    chest->InitHost(eOpen_Closed, false, 0);
    // Not made with Put, which would place it in the room. It has to be in g_Oberon but inside the
    // closed chest.
    auto* baby = new PhotoSitter(501, XRect(310, 310, 330, 330), 40);
    g_Oberon.AddZura(*baby);
    g_Oberon.MoveZuraToHost(*baby, *chest, -1);
    // What the message box leaves of the skip count by itself.
    BabyPhotos::DoPhotoError(eErrAllHidden, 0, nullptr);
    const int32_t byTheBox = g_DlgGlobals->m_SkipTimerMsg;
    m_Backend->ClearLogs();
    g_DlgGlobals->m_SkipTimerMsg = 0;
    Photos().DoPhotoDialog(ePhotoType_Normal, nullptr);
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("all behind the door or hidden inside something"),
        std::string::npos);
    EXPECT_EQ(g_DlgGlobals->m_SkipTimerMsg, byTheBox + 1) << "raised by one and left so";
    EXPECT_EQ(Photos().m_Picture, nullptr);
    // A refused photo must not be announced to the characters.
    EXPECT_TRUE(baby->m_Events.empty());
    // Out of the chest it is photographed.
    g_Oberon.MoveZuraToHere(*baby, -1);
    g_DlgGlobals->m_SkipTimerMsg = 0;
    Photos().DoPhotoDialog(ePhotoType_Normal, nullptr);
    EXPECT_NE(Photos().m_Picture, nullptr);
    // Still the one box from the refusal: the log wasn't cleared, so a second message would show
    // here.
    EXPECT_EQ(m_Backend->MessageBoxLog().size(), 1u);
}

// With a limit of 3 the names run from cubbit0 to cubbit2. Files 0 and 2 exist, so the first photo
// takes 1 and closes without a window. The second finds no free name, warns and falls back to the
// window.
TEST_F(PhotoRoomTest, AutomaticSavingFillsTheFirstGapAndWarnsWhenFullThenShowsTheWindow)
{
    PhotoSitter* baby = Put<PhotoSitter>(int16_t(501), XRect(100, 100, 140, 160), 40);
    g_ShlGlobals->m_currentCharacter = baby;
    g_ShlGlobals->m_autoSavePhotos = true;
    g_DlgGlobals->m_maxAutoSavePhotos = 3;
    const std::filesystem::path pix = m_Sandbox.Program() / "BabyPix";
    // One byte is enough: only the existence of the name decides whether it is taken, not whether
    // the file is a picture.
    m_Sandbox.Write("BabyPix/cubbit0.bmp", "x");
    m_Sandbox.Write("BabyPix/cubbit2.bmp", "x");
    Photos().DoPhotoDialog(ePhotoType_Normal, nullptr);
    EXPECT_TRUE(OpenDIB((pix / "cubbit1.bmp").c_str()) != nullptr);
    EXPECT_EQ(Photos().m_Picture, nullptr);
    EXPECT_EQ(Photos().m_Window, nullptr);
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
    // 0, 1 and 2 taken: full. The warning, then the window as usual.
    Photos().DoPhotoDialog(ePhotoType_Normal, nullptr);
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    // The limit is 3, yet the warning is searched for a 4, one more than the limit.
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("4"), std::string::npos) << m_Backend->MessageBoxLog()[0].text;
    EXPECT_NE(Photos().m_Picture, nullptr);
    EXPECT_NE(Photos().m_Window, nullptr);
    EXPECT_TRUE(g_DlgGlobals->m_photoDialogOpen);
    EXPECT_FALSE(std::filesystem::exists(pix / "cubbit3.bmp"));
}

TEST_F(PhotoRoomTest, PutInANewPictureFrameHangsThePhotoWhenTheFrameIsInstalled)
{
    PhotoSitter* baby = Put<PhotoSitter>(int16_t(501), XRect(100, 100, 140, 160), 40);
    g_ShlGlobals->m_currentCharacter = baby;
    const std::filesystem::path voda = m_Sandbox.Program() / "Resource" / "Voda";
    // The pass without the frame has to come first, because the frame file stays installed once
    // copied. The order also fixes the file names: the first pass saves cubbit0.bmp and the
    // second, finding it taken, cubbit1.bmp.
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        if (installed) {
            std::filesystem::create_directories(voda);
            std::filesystem::copy_file(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / "Glimframe.toy",
                voda / "Wallglow.toy", std::filesystem::copy_options::overwrite_existing);
            // Copying the file isn't enough; the list of installed items has to be loaded again
            // before the command can find the frame.
            DownloadInfo::LoadAll();
        }
        Photos().DoPhotoDialog(ePhotoType_Normal, nullptr);
        ASSERT_NE(Photos().m_Window, nullptr);
        plat::SendDialogMessage(Photos().m_Window, plat::msg::Command, photo_dialog::PutInFrame, 0);
        const std::string saved = "cubbit" + std::to_string(installed ? 1 : 0) + ".bmp";
        EXPECT_TRUE(std::filesystem::exists(m_Sandbox.Program() / "BabyPix" / saved));
        // The window stays open with its picture.
        EXPECT_NE(Photos().m_Window, nullptr);
        EXPECT_NE(Photos().m_Picture, nullptr);
        zqvector<ZuraSprite*> all;
        g_Oberon.GetHere().GetHostList(all, Match(), 0);
        std::vector<Sprite_Pict*> frames;
        // The room's list also holds the baby and perhaps other sprites, so the cast picks out the
        // picture frames.
        for (int32_t i = 0; i < all.GetSize(); ++i)
            if (auto* frame = dynamic_cast<Sprite_Pict*>(all[i]))
                frames.push_back(frame);
        ASSERT_EQ(frames.size(), installed ? 1u : 0u);
        if (installed) {
            EXPECT_TRUE(frames[0]->GetPhysical());
            const XRect stage = g_ShlGlobals->GetShlRect();
            // The stage is 640 wide here, so the expected x is 320.
            EXPECT_EQ(frames[0]->GetDrawPoint().x, (stage.right - stage.left) / 2) << "below the stage's middle";
            EXPECT_NE(std::string(frames[0]->GetPictName()).find(saved), std::string::npos) << frames[0]->GetPictName();
        }
        // Closed at the end of each pass so that the next one starts with a new photo and window.
        Photos().close_photo_window();
    }
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
}

// A photo of all three put into the books of two of them: one page with
// the caption typed in each of the two books, none in the third, and the
// later book opened at its new page.
TEST_F(PhotoRoomTest, AGroupPhotoPutInTwoOfThreeBooksAddsACaptionedPageToEachAndOpensTheLaterBook)
{
    const std::vector<PhotoSitter*> s = ThreeAdopted();
    g_ShlGlobals->m_currentCharacter = s[0];
    Photos().DoPhotoDialog(ePhotoType_Normal, nullptr);
    ASSERT_NE(Photos().m_Window, nullptr);
    plat::SendDialogMessage(Photos().m_Window, plat::msg::Command, photo_dialog::TakeAll, 0);
    plat::DialogAnswer add;
    // The player clicks into the caption, which shows the placeholder, and
    // types over it.
    add.actions = {plat::ClickControl(1261), plat::PressInControl(1230), plat::TypeIntoControl(1230, "All of us")};
    // Answers are used up in the order they are queued: this one goes to the dialog with the
    // caption, the next to the book that opens after it.
    add.press = 1233;
    m_Backend->QueueDialogAnswer(add);
    std::string opened;
    plat::DialogAnswer book;
    // Runs while the book is open and copies the photo name out, as the dialog is no longer there
    // once the command returns. The page count is checked first so that an empty book isn't
    // indexed.
    book.actions = {[&](plat::WindowHandle) {
        BabyBook* shown = g_DlgGlobals->get_baby_book_dialog();
        opened = shown->m_PageCount > 0 ? shown->m_Pages[size_t(shown->m_CurrentPage)].photo : "";
    }};
    m_Backend->QueueDialogAnswer(book);
    plat::SendDialogMessage(Photos().m_Window, plat::msg::Command, photo_dialog::PutInBook, 0);
    std::vector<int> shown;
    for (const auto& record : m_Backend->DialogLog())
        shown.push_back(record.id);
    EXPECT_EQ(shown, (std::vector<int>{135, 201, 199}));
    // Cy comes after Ana in the room but before her in adopted order, so the later book here isn't
    // the one adopted later.
    EXPECT_NE(opened.find("Cy - 1.bmp"), std::string::npos) << opened;
    EXPECT_EQ(Photos().m_Window, nullptr);
    const std::filesystem::path books = m_Sandbox.Program() / "Baby Book";
    for (const char* name : {"Ana", "Cy"}) {
        std::ifstream in(books / name / (std::string(name) + ".babybook"), std::ios::binary);
        // The extra parentheses round the first iterator keep the line from being read as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        BabyBookPages pages;
        // Checked with ASSERT because the next line reads pages[0].
        ASSERT_EQ(ReadBabyBookText(bytes, pages), 1) << name;
        EXPECT_EQ(pages[0].caption, "All of us");
        EXPECT_TRUE(std::filesystem::exists(books / name / (std::string(name) + " - 1.bmp"))) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(books / "Bo" / "Bo.babybook"));
}

} // namespace

// ---- the folder the save dialog shows ----

namespace {

// With a player data folder set, the save dialog opens on, and names, the
// data folder's "BabyPix", where the photo is written; the program folder's
// is neither shown nor written.
TEST_F(PhotoShootTest, TheSaveDialogShowsTheFolderThePhotoGoesTo)
{
    // Lies under the sandbox root, apart from the program folder, so the final checks can tell
    // which of the two was written to.
    const std::filesystem::path data = m_Sandbox.Root() / "player-data";
    plat::SetPlayerDataFolder(data.string());
    std::string error;
    ASSERT_TRUE(plat::PreparePlayerDataFolder(error)) << error;
    BabyPhotos& photos = *g_ShlGlobals->get_baby_photo_engine();
    m_Sandbox.Write("shot.bmp", SolidBmp(40, 30, plat::ColorQuad{0, 0, 255, 0}));
    photos.m_Picture = OpenDIB((m_Sandbox.Program() / "shot.bmp").c_str());
    ASSERT_NE(photos.m_Picture, nullptr);
    plat::WindowHandle window = plat::CreateModelessDialog(plat::ProgramModule(), photo_dialog::Id,
                                                           g_ShlGlobals->m_hMainWindow, BabyPhotos::PhotoDlgProc, 1);
    ASSERT_NE(window, nullptr);
    m_Backend->ClearLogs();
    // Presses OK without typing anything, so the name that the dialog itself suggests is the one
    // saved.
    m_Backend->QueueDialogAnswer({{}, plat::kIdOk});
    plat::SendDialogMessage(window, plat::msg::Command, photo_dialog::Save, 0);
    plat::SetPlayerDataFolder("");

    // Points into the backend's log, which must not be cleared before the last check that uses it.
    const plat::DialogRecord* chooser = nullptr;
    for (const auto& record : m_Backend->DialogLog())
        if (record.id == plat::kSaveFileDialogId)
            chooser = &record;
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->title, "Select Photo Destination");
    EXPECT_EQ(chooser->texts.at(plat::kFileFolderLabel), (data / "BabyPix").string());
    EXPECT_EQ(chooser->texts.at(plat::kFileNameBox), "cubbit0.bmp");
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "BabyPix" / "cubbit0.bmp"));
    EXPECT_FALSE(std::filesystem::exists(m_Sandbox.Program() / "BabyPix" / "cubbit0.bmp"));
    // A completed save closes the window just as the cancelled one does.
    EXPECT_EQ(photos.m_Window, nullptr);
}

} // namespace
