// Social awareness, the voice focus and the tears, in the objects' test
// world ("Room" current, "Limbo") with the tears' strips written into the
// sandbox's program folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"
#include "filmstrip/FilmstripWriter.h"

#include "Characters/CharacterSprite.h"
#include "Characters/CharacterVoiceFocus.h"
#include "Characters/SocialAwareness.h"
#include "Characters/Sprite_Tears.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Platform/System/Random.h"

namespace {

namespace fs = std::filesystem;

// A bare character to act as a face or a speaker. Its Draw does nothing, and GetBiorhythms hands
// out a reference to the object's own list, so that reference is good only while the character
// lives.
class AwarenessTalker : public CharacterSprite {
public:
    int16_t GetClassID() const override { return 7; }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    zqvector<XBrain> m_Brains;
};

// A tear whose rolls a test may force: -1 rolls, 0 fails, 1 succeeds.
template <class Base>
class AwarenessRolled : public Base {
public:
    // Counts the call before looking at m_Forced, so a test can prove that a roll was reached even
    // when its outcome was forced. With -1 the real chance of Base decides, on the seeded
    // generator.
    bool percentChance(int percent) const override
    {
        ++m_Rolls;
        return m_Forced < 0 ? Base::percentChance(percent) : m_Forced != 0;
    }
    int m_Forced = -1;
    // Mutable because percentChance is const and still has to count.
    mutable int m_Rolls = 0;
};
using AwarenessTear = AwarenessRolled<Sprite_Tears>;
using AwarenessDrip = AwarenessRolled<Sprite_Drip>;

// A rectangle's width and height.
XPoint AwarenessSize(const XRect& r)
{
    // The size is packed into a point so that one EXPECT_EQ compares both numbers. The position
    // drops out: rectangles 10..22 and 0..12 both give 12.
    return XPoint(r.right - r.left, r.bottom - r.top);
}

// Three frames a side, of different sizes so each frame is told apart.
const char* const cAwarenessStrip = "canvas 12 20\n"
                               "group Left\n"
                               "frame\n  disc 6 3 2 150\nend\n"
                               "frame\n  disc 6 8 3 150\nend\n"
                               "frame\n  disc 6 14 4 150\nend\n"
                               "group Right\n"
                               "frame\n  disc 6 3 1 150\nend\n"
                               "frame\n  disc 6 8 2 150\nend\n"
                               "frame\n  disc 6 14 3 150\nend\n";

class AwarenessTest : public GrabTest {
protected:
    // The base fixture goes first because it builds the world. The fixed seed makes the unforced
    // rolls repeat from run to run, and the focus is a global, so whatever an earlier test left in
    // it has to go.
    void SetUp() override
    {
        GrabTest::SetUp();
        plat::SeedRandom(124);
        g_CharacterVoiceFocus.Clear();
    }

    void TearDown() override
    {
        // Emptied while the world still stands, so that the global focus does not carry a
        // character of this test into the teardown or the next test.
        g_CharacterVoiceFocus.Clear();
        GrabTest::TearDown();
    }

    void WriteStrip(const char* folder, const char* file, const std::string& description)
    {
        // The tears look for their strip under this path, so a test has to write it before it
        // makes a tear. Besides the .flm named here a .flh header appears in the same folder,
        // which the bad strip test cuts short.
        const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / folder;
        fs::create_directories(dir);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(description, dir), dir / file);
    }

    // A tear made as the baby makes it; the world owns it.
    template <class T = AwarenessTear>
    T* MakeTear()
    {
        // The strip must already be on disk, as InitTears raises an error without it. A test that
        // expects that error makes its tear by hand instead, because this helper reports every
        // ErrorType as a failure.
        auto* tear = new T;
        try {
            tear->InitTears(1000);
        } catch (ErrorType code) {
            // The error's parameter string is written out before the rethrow, since the bare code
            // would not tell which strip was at fault.
            ADD_FAILURE() << "error " << static_cast<int>(code) << " " << XApex::theirErrorParamString1;
            throw;
        }
        return tear;
    }

    // One frame of the tear's own, as the world's passes give it.
    static void FrameOf(Sprite_Tears& tear)
    {
        tear.RunAlways();
        tear.RunUpdate();
    }

    // Frames until the drop has played out (at most 20).
    static void PlayOut(Sprite_Tears& tear)
    {
        // The limit turns a drop that never ends into a failed assertion in the caller instead of
        // a hang. A tear that is already inactive gets no frame at all.
        for (int i = 0; i < 20 && tear.GetActive(); ++i)
            FrameOf(tear);
    }
};

// ---- social awareness ----

TEST_F(AwarenessTest, TheNoticedTableFindsStoresAndReplaces)
{
    SocialAwareness record;
    EXPECT_EQ(record.LookUpFrameNoticed(1234), SocialAwareness::cNeverNoticed);
    record.StoreFrameNoticed(1234, 500);
    EXPECT_EQ(record.LookUpFrameNoticed(1234), 500);
    record.StoreFrameNoticed(1234, 900);
    EXPECT_EQ(record.LookUpFrameNoticed(1234), 900);
    // An unused entry holds session ID 0. Had the second store appended instead of replacing,
    // entry 1 would now hold 1234.
    EXPECT_EQ(record.m_noticed[1].sessionID, 0); // replaced in place
}

TEST_F(AwarenessTest, AFullTableDropsANewSpriteSilently)
{
    SocialAwareness record;
    // IDs start at 1 because 0 stands for an unused entry. Each frame is one less than its ID, so
    // ID 300 holds 299.
    for (int i = 0; i < SocialAwareness::cNoticedCount; ++i)
        record.StoreFrameNoticed(static_cast<int16_t>(i + 1), i);
    record.StoreFrameNoticed(2000, 77);
    // A full table evicts nobody: the newcomer is lost, and looking it up gives the same answer as
    // for a sprite never seen.
    EXPECT_EQ(record.LookUpFrameNoticed(2000), SocialAwareness::cNeverNoticed);
    EXPECT_EQ(record.LookUpFrameNoticed(300), 299); // the last entry is looked at
    record.StoreFrameNoticed(300, 5);               // known ones still change
    EXPECT_EQ(record.LookUpFrameNoticed(300), 5);
}

TEST_F(AwarenessTest, InitEmptiesThePointersAndRestoresTheInterval)
{
    TestZura* held = Make("held", XRect(0, 0, 10, 10), m_Room);
    TestZura* other = Make("other", XRect(0, 0, 10, 10), m_Room);
    SocialAwareness record;
    // Both intervals are moved off 70, to different values, so that the checks below show Init
    // setting each of them and not merely copying one that was left alone.
    record.m_baseNoticeInterval = 30;
    record.m_noticeInterval = 99;
    record.m_lastUserHeldSprite = held;
    record.m_divertedSprite = other;
    record.m_lookBeforeDiversion = held;
    record.StoreFrameNoticed(5, 5);

    // Init returns the record itself, not a copy, which is why the addresses are compared.
    EXPECT_EQ(&record.Init(), &record);
    EXPECT_EQ(record.m_characterMargin, 300);
    EXPECT_EQ(record.m_toyMargin, 150);
    EXPECT_EQ(record.m_baseNoticeInterval, 70);
    EXPECT_EQ(record.m_noticeInterval, 70);
    EXPECT_EQ(record.m_diversionDuration, 0);
    EXPECT_EQ(record.m_lastUserHeldTick, 0);
    EXPECT_EQ(record.LookUpFrameNoticed(5), SocialAwareness::cNeverNoticed);
    EXPECT_EQ(record.m_lastUserHeldSprite.Get(), nullptr);
    EXPECT_EQ(record.m_divertedSprite.Get(), nullptr);
    EXPECT_EQ(record.m_lookBeforeDiversion.Get(), nullptr);
    // A null Get alone would not be enough. A pointer still attached to its sprite would be
    // reached again when that sprite is deleted.
    EXPECT_FALSE(record.m_lastUserHeldSprite.IsAttached());
    EXPECT_FALSE(record.m_divertedSprite.IsAttached());
    // Untouched sprites, whose deletion no longer reaches the record.
    EXPECT_EQ(held->GetInHost(), m_Room);
    // Deleting the sprites after Init exercises their side of the detaching: neither may still
    // hold a link to a pointer in the record.
    delete held;
    delete other;
    EXPECT_EQ(record.m_lastUserHeldSprite.Get(), nullptr);
}

TEST_F(AwarenessTest, ACopyAimsAtTheSameSpritesAndEmptiesWithThem)
{
    TestZura* held = Make("held", XRect(0, 0, 10, 10), m_Room);
    SocialAwareness record;
    record.m_toyMargin = 12;
    record.m_diversionDuration = 40;
    record.m_lastUserHeldTick = 33;
    record.m_lastUserHeldSprite = held;
    record.m_divertedSprite = held;
    record.StoreFrameNoticed(9, 90);
    record.StoreFrameNoticed(10, 100);

    SocialAwareness copy(record);
    SocialAwareness assigned;
    // Given a sprite beforehand, so that the assignment has to overwrite it with the source's
    // empty pointer. Skipping empty pointers would leave held here and fail below.
    assigned.m_lookBeforeDiversion = held;
    assigned = record;
    // The copy constructor and the assignment are separate paths, so the same checks run on both.
    for (const SocialAwareness* c : {&copy, &assigned}) {
        EXPECT_EQ(c->m_toyMargin, 12);
        EXPECT_EQ(c->m_diversionDuration, 40);
        EXPECT_EQ(c->m_lastUserHeldTick, 33);
        EXPECT_EQ(c->LookUpFrameNoticed(10), 100);
        EXPECT_EQ(c->m_lastUserHeldSprite.Get(), held);
        EXPECT_EQ(c->m_divertedSprite.Get(), held);
        EXPECT_EQ(c->m_lookBeforeDiversion.Get(), nullptr); // the source's is empty
    }
    // A single deletion must empty the pointers of all three records, which works only if each
    // copy attached its own pointers to the sprite.
    delete held;
    EXPECT_EQ(copy.m_divertedSprite.Get(), nullptr);
    EXPECT_EQ(assigned.m_lastUserHeldSprite.Get(), nullptr);
    EXPECT_EQ(record.m_divertedSprite.Get(), nullptr);
}

// ---- the voice focus ----

TEST_F(AwarenessTest, TheFocusStands140FramesAndLapsesAt141)
{
    AwarenessTalker baby;
    AwarenessTalker other;
    // The focus notes the frame tick at which it was set. At 1140 its age is 140 and Update keeps
    // it; at 1141 the age is 141 and Update clears it.
    g_ShlGlobals->m_frameTick = 1000;
    g_CharacterVoiceFocus.SetCharacter(&baby);
    EXPECT_TRUE(g_CharacterVoiceFocus.AmITheFocus(&baby));
    EXPECT_TRUE(g_CharacterVoiceFocus.IsSomeoneElseTheFocus(&other));
    EXPECT_FALSE(g_CharacterVoiceFocus.IsSomeoneElseTheFocus(&baby));
    g_ShlGlobals->m_frameTick = 1140;
    g_CharacterVoiceFocus.Update();
    EXPECT_EQ(g_CharacterVoiceFocus.GetCharacter(), &baby);
    g_ShlGlobals->m_frameTick = 1141;
    g_CharacterVoiceFocus.Update();
    EXPECT_EQ(g_CharacterVoiceFocus.GetCharacter(), nullptr);
    // A lapse resets the starting frame as well, unlike the deletion of the character, which
    // leaves it.
    EXPECT_EQ(g_CharacterVoiceFocus.GetFrameBegan(), 0);
    // Nobody in focus: both tests are false.
    EXPECT_FALSE(g_CharacterVoiceFocus.AmITheFocus(&baby));
    EXPECT_FALSE(g_CharacterVoiceFocus.IsSomeoneElseTheFocus(&baby));
    // With nobody in focus the stored character is null too, so a plain comparison of pointers
    // would wrongly say yes here.
    EXPECT_FALSE(g_CharacterVoiceFocus.AmITheFocus(nullptr));
}

TEST_F(AwarenessTest, RenewingTheSameCharacterOnlyRestartsTheCount)
{
    AwarenessTalker baby;
    g_ShlGlobals->m_frameTick = 10;
    g_CharacterVoiceFocus.SetCharacter(&baby);
    g_ShlGlobals->m_frameTick = 140;
    // Setting the character who already has the focus moves the starting frame from 10 to 140 and
    // leaves the character in place.
    g_CharacterVoiceFocus.SetCharacter(&baby);
    EXPECT_EQ(g_CharacterVoiceFocus.GetCharacter(), &baby);
    EXPECT_EQ(g_CharacterVoiceFocus.GetFrameBegan(), 140);
    g_ShlGlobals->m_frameTick = 200; // 190 after the first, 60 after the renewal
    g_CharacterVoiceFocus.Update();
    EXPECT_EQ(g_CharacterVoiceFocus.GetCharacter(), &baby);
}

TEST_F(AwarenessTest, DeletingTheCharacterInFocusEmptiesItButKeepsTheFrame)
{
    auto* baby = new AwarenessTalker;
    g_ShlGlobals->m_frameTick = 50;
    g_CharacterVoiceFocus.SetCharacter(baby);
    // The focus watches its character, so the deletion empties the pointer by itself, with no call
    // to Clear or Update.
    delete baby;
    EXPECT_EQ(g_CharacterVoiceFocus.GetCharacter(), nullptr);
    EXPECT_EQ(g_CharacterVoiceFocus.GetFrameBegan(), 50);
    // The age would now be 500 - 50 = 450, far past the limit of 140. Update still changes
    // nothing, because without a character there is no focus to let lapse.
    g_ShlGlobals->m_frameTick = 500;
    const CharacterVoiceFocus before = g_CharacterVoiceFocus;
    g_CharacterVoiceFocus.Update();
    EXPECT_TRUE(g_CharacterVoiceFocus == before);
    EXPECT_EQ(g_CharacterVoiceFocus.GetFrameBegan(), 50);
}

TEST_F(AwarenessTest, FocusCopiesCompareByCharacterAndFrame)
{
    AwarenessTalker baby;
    AwarenessTalker other;
    CharacterVoiceFocus focus;
    EXPECT_TRUE(focus == CharacterVoiceFocus());
    g_ShlGlobals->m_frameTick = 7;
    focus.SetCharacter(&baby);
    CharacterVoiceFocus copy(focus);
    EXPECT_TRUE(copy == focus);
    EXPECT_EQ(copy.GetCharacter(), &baby);
    // Only the frame changes, from 7 to 8, with the character kept, so the comparison has to look
    // at the frame.
    copy.SetFrameBegan(8);
    EXPECT_FALSE(copy == focus);
    CharacterVoiceFocus assigned;
    assigned = focus;
    EXPECT_TRUE(assigned == focus);
    // The tick is still 7, so the new character gets the same starting frame and only the
    // character can make the two differ.
    assigned.SetCharacter(&other);
    EXPECT_FALSE(assigned == focus); // same frame, another character
}

// ---- tears ----

TEST_F(AwarenessTest, ATearIsAnUnsavedEffectParkedInLimbo)
{
    WriteStrip("Tears", "Tears_X1.flm", cAwarenessStrip);
    AwarenessTear* tear = MakeTear();
    EXPECT_EQ(tear->GetInHost(), m_Limbo);
    EXPECT_FALSE(tear->GetActive());
    EXPECT_EQ(tear->GetClassID(), 220);
    EXPECT_STREQ(tear->GetSName(), "Tears");
    EXPECT_GE(tear->GetSessionID(), 1000);
    EXPECT_FALSE(tear->GetGrabable());
    EXPECT_FALSE(tear->GetPhotable());
    EXPECT_FALSE(tear->GetPhysical());
    EXPECT_FALSE(tear->GetSaveable());
    EXPECT_FALSE(tear->GetClipable());
    ASSERT_NE(tear->GetFilmstrip(), nullptr);
    const Filmstrip& strip = *tear->GetFilmstrip();
    // Sizes are compared and not rectangles, because the tear's rectangle depends on where it
    // stands.
    EXPECT_EQ(AwarenessSize(tear->GetDrawRect()), AwarenessSize(strip.GetBounds("Left")));
}

TEST_F(AwarenessTest, TheDripIsATearWithItsOwnNameStripAndIdentifier)
{
    // Only the drip's own strip is written here, so a drip that looked for the tears' strip would
    // fail in MakeTear.
    WriteStrip("Drip", "Drip_X1.flm", cAwarenessStrip);
    AwarenessDrip* drip = MakeTear<AwarenessDrip>();
    EXPECT_EQ(drip->GetClassID(), 210);
    EXPECT_STREQ(drip->GetSName(), "Drip");
    EXPECT_EQ(drip->GetInHost(), m_Limbo);
    drip->m_Forced = 1;
    // The forced roll makes the start certain. Starting also brings the drip out of Limbo into the
    // current room.
    drip->Animate(XPoint(100, 100), true, 0, nullptr);
    EXPECT_TRUE(drip->GetActive());
    EXPECT_EQ(drip->GetInHost(), m_Room);
}

TEST_F(AwarenessTest, APartedTearOnTheFarSideNeverStartsWhileTheOtherDoes)
{
    WriteStrip("Tears", "Tears_X1.flm", cAwarenessStrip);
    AwarenessTear* left = MakeTear();
    AwarenessTear* right = MakeTear();
    AwarenessTalker face;
    int rightStarts = 0;
    for (int frame = 0; frame < 200; ++frame) {
        // Read before Animate, so that a start is counted only on the frame where the tear goes
        // from parked to running, not on each frame of the drop.
        const bool wasActive = right->GetActive();
        // At -46 the left eye is on the far side and the right eye on the near one. Both tears
        // roll for real here, so the right one proves that drops do start under these conditions.
        left->Animate(XPoint(80, 50), true, -46, &face);
        right->Animate(XPoint(120, 50), false, -46, &face);
        EXPECT_FALSE(left->GetActive()) << frame;
        EXPECT_EQ(left->GetInHost(), m_Limbo);
        rightStarts += !wasActive && right->GetActive();
        FrameOf(*left);
        FrameOf(*right);
    }
    // The roll comes before the test of the side, so a count above 20 shows that the left tear was
    // held back by the angle and not by want of luck.
    EXPECT_GT(left->m_Rolls, 20); // it rolled, and stopped at the far side
    EXPECT_GT(rightStarts, 5);
    // The mirror: a head turned the other way parks the right tear.
    PlayOut(*right);
    // The right tear was played out first because turning the head does not stop a drop that is
    // already running; it would have been found active here.
    for (int frame = 0; frame < 100; ++frame) {
        right->Animate(XPoint(120, 50), false, 46, &face);
        EXPECT_FALSE(right->GetActive());
        FrameOf(*right);
    }
    // At the threshold itself the eye is still on the near side.
    right->m_Forced = 1;
    // The limit is exclusive: 46 parks the right tear and 45 still lets it start. The forced roll
    // leaves the angle as the only thing that decides.
    right->Animate(XPoint(120, 50), false, 45, &face);
    EXPECT_TRUE(right->GetActive());
}

TEST_F(AwarenessTest, ARunningDropStaysBehindTheFaceWhenTheEyeTurnsAway)
{
    WriteStrip("Tears", "Tears_X1.flm", cAwarenessStrip);
    AwarenessTear* tear = MakeTear();
    AwarenessTalker face;
    tear->m_Forced = 1;
    // At angle 0 the eye is in view, so the start ties the tear directly in front of the face.
    tear->Animate(XPoint(100, 60), true, 0, &face);
    ASSERT_TRUE(tear->GetActive());
    EXPECT_EQ(tear->GetInHost(), m_Room);
    EXPECT_EQ(tear->GetZFixZura(), &face);
    EXPECT_EQ(tear->GetZFixType(), eZFix_DirectlyInFront);
    EXPECT_TRUE(tear->GetZNow());

    FrameOf(*tear);
    // -100 is well past the far side. A parked tear would not start, but a running one goes on and
    // only changes its depth from in front of the face to behind it.
    tear->Animate(XPoint(90, 62), true, -100, &face);
    EXPECT_TRUE(tear->GetActive());
    EXPECT_EQ(tear->GetZFixType(), eZFix_DirectlyBehind);
    // The drop keeps following the eye while hidden. A left tear stands 10 to the right of the
    // point it is given: 90 + 10 = 100, with y unchanged at 62.
    EXPECT_EQ(tear->GetDrawPoint(), XPoint(100, 62));
    // Played out, it is parked by the next update.
    PlayOut(*tear);
    EXPECT_FALSE(tear->GetActive());
    EXPECT_EQ(tear->GetInHost(), m_Limbo);
}

TEST_F(AwarenessTest, WithTheRollsFailingAnActiveTearStillFollowsTheEye)
{
    WriteStrip("Tears", "Tears_X1.flm", cAwarenessStrip);
    AwarenessTear* left = MakeTear();
    AwarenessTear* right = MakeTear();
    AwarenessTalker face;
    left->m_Forced = right->m_Forced = 1;
    left->Animate(XPoint(50, 50), true, 0, &face);
    right->Animate(XPoint(70, 50), false, 0, &face);
    // Failing rolls from here on show that the roll governs only the start. FrameOf is not called
    // in the loop, so the drops cannot run out meanwhile.
    left->m_Forced = right->m_Forced = 0;
    const XPoint eyes[] = {{52, 51}, {55, 53}, {60, 40}};
    for (const XPoint& eye : eyes) {
        left->Animate(eye, true, 10, &face);
        right->Animate(eye, false, 10, &face);
        // The sides shift in opposite directions: for the eye (52, 51) the left tear stands at
        // (62, 51) and the right one at (42, 51).
        EXPECT_EQ(left->GetDrawPoint(), XPoint(eye.x + 10, eye.y));
        EXPECT_EQ(right->GetDrawPoint(), XPoint(eye.x - 10, eye.y));
        EXPECT_TRUE(left->GetActive());
    }
    // A parked tear whose roll fails stays where it is.
    AwarenessTear* parked = MakeTear();
    parked->m_Forced = 0;
    parked->Animate(XPoint(10, 10), true, 0, &face);
    EXPECT_FALSE(parked->GetActive());
    EXPECT_EQ(parked->GetInHost(), m_Limbo);
}

TEST_F(AwarenessTest, AStripWithoutTheSidesGroupShowsFrameZeroAndParksAtOnce)
{
    // Only the Left group exists, while the test uses a right tear. The two frames have different
    // discs, so the size tells frame 0 from frame 1.
    WriteStrip("Tears", "Tears_X1.flm",
               "canvas 12 20\ngroup Left\nframe\n  disc 6 6 5 150\nend\nframe\n  disc 6 6 2 150\nend\n");
    AwarenessTear* right = MakeTear();
    right->m_Forced = 1;
    right->Animate(XPoint(100, 100), false, 0, nullptr);
    EXPECT_TRUE(right->GetActive());
    const XRect first = right->GetFilmstrip()->GetBounds(0);
    EXPECT_EQ(AwarenessSize(right->GetDrawRect()), AwarenessSize(first));
    // A right tear is shifted 10 to the left, 100 - 10 = 90, whether or not its group was found.
    EXPECT_EQ(right->GetDrawPoint(), XPoint(90, 100));
    // A null face: no depth tie.
    EXPECT_EQ(right->GetZFixType(), eZFix_None);
    EXPECT_EQ(right->GetZFixZura(), nullptr);
    // With no group to play there is nothing to step through, so one frame is enough to end the
    // drop and return the tear to Limbo.
    FrameOf(*right);
    EXPECT_FALSE(right->GetActive());
    EXPECT_EQ(right->GetInHost(), m_Limbo);
}

TEST_F(AwarenessTest, ATearLosesItsTieWhenTheFaceGoes)
{
    WriteStrip("Tears", "Tears_X1.flm", cAwarenessStrip);
    AwarenessTear* tear = MakeTear();
    auto* face = new AwarenessTalker;
    tear->m_Forced = 1;
    tear->Animate(XPoint(100, 60), true, 0, face);
    ASSERT_EQ(tear->GetZFixZura(), face);
    // The tear does not own the face but watches it, so the tie must be null as soon as the face
    // is deleted, while the drop itself is still running.
    delete face;
    EXPECT_EQ(tear->GetZFixZura(), nullptr);
    FrameOf(*tear); // nothing reads the dead face
}

TEST_F(AwarenessTest, ABadStripRaisesItsErrorAndLeavesNoTearInTheWorld)
{
    // A kept length of 0 or more cuts the header to that many bytes; -2 skips the writing
    // altogether.
    struct Case {
        const char* name;
        int keepBytes; // of the header; -2 no files at all
    };
    const Case cases[] = {{"missing", -2}, {"header cut short", 10}, {"header cut inside a frame", 62}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Tears";
        // Clears what the previous case wrote, so that each case starts from an empty place and a
        // cut header never mixes with older files.
        fs::remove_all(dir);
        if (c.keepBytes != -2) {
            WriteStrip("Tears", "Tears_X1.flm", cAwarenessStrip);
            // Only the header is cut; the .flm beside it stays whole, so the error must come from
            // reading the header.
            fs::resize_file(dir / "Tears_X1.flh", static_cast<uintmax_t>(c.keepBytes));
        }
        // Taken before the tear exists, so that the check below notices a failed tear left behind
        // in Limbo.
        const int before = m_Limbo->GetHostSize(0);
        auto* tear = new AwarenessTear;
        bool raised = false;
        try {
            tear->InitTears(1000);
        } catch (ErrorType) {
            raised = true;
            // The parameter must name the strip, and it is read before ClearError so that the text
            // belongs to this error.
            EXPECT_NE(std::string(XApex::theirErrorParamString1).find("Tears_X1"), std::string::npos);
            // The error state is static and would otherwise still be set when the next case
            // begins.
            XApex::ClearError();
        }
        EXPECT_TRUE(raised);
        EXPECT_EQ(tear->GetInHost(), nullptr);
        EXPECT_EQ(m_Limbo->GetHostSize(0), before);
        // A failed tear has no host, so the world does not own it and the test has to delete it.
        delete tear;
    }
}

} // namespace
