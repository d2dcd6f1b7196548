// The sound facade on the headless device: sound lists and the paths they
// give, the game's effect units in the device's, the play gate, the two
// once-per-run start warnings, and facades sharing the engine's slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Sound/DxSoundFixture.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FolderChanges.h"
#include "Platform/Files/Module.h"
#include "Shell/FuzloApp.h"
#include "Sound/Exceptf.h"
#include "Sound/XSound.h"
#include "support/GlobalReset.h"
#include "support/TestSandbox.h"

namespace {

using dxtest::Bytes;
using dxtest::Pattern;
using dxtest::WaveImage;

// Game-style path, with backslashes and a leading one for the program folder. It names the same
// file that WriteList creates in the sandbox as Lists/sounds.txt, so the two must change together.
constexpr const char* cList = "\\Lists\\sounds.txt";
// Key of the message text in a logged dialog's texts. Both start warnings are read back through
// it.
constexpr int cWarningTextControl = 1106;

// Debug texts in the order they were printed. It stands at file scope because the hook is a plain
// function without an object to keep them in. SetUp empties it, and tests with several cases empty
// it again before each one.
std::vector<std::string> s_FacadePrinted;

// Copies the text into a string of its own, so the entries do not depend on how long the caller
// keeps its buffer.
void KeepPrint(const char* text)
{
    s_FacadePrinted.emplace_back(text);
}

// Matches a part of a single printed text, so an expectation can leave out whatever the engine
// puts around it. Neither the order nor the number of prints matters here; a test that needs a
// count goes through s_FacadePrinted itself.
bool Printed(const std::string& part)
{
    for (const std::string& text : s_FacadePrinted) {
        if (text.find(part) != std::string::npos)
            return true;
    }
    return false;
}

std::string AsText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Gives each test a fresh set of globals, a sandbox with two playable sounds and a list naming
// them. Tests that need another list overwrite it with WriteList before they start a facade.
class XSoundTest : public dxtest::DxSoundTest {
protected:
    void SetUp() override
    {
        DxSoundTest::SetUp();
        // Must come before the lines below, which write through g_ShlGlobals.
        NewGlobals(plat::ProgramModule());
        // The gate refuses sounds for an inactive program when they are limited to the front, so
        // tests begin with an active one.
        g_ShlGlobals->m_appActive = true;
        g_FuzloApp.m_InDrawFrame = false;
        g_FuzloApp.m_CommandList.Clear();
        // Both flags are static and would outlast the test: a warning given in one test would keep
        // the next one silent.
        XSound::s_bInitFailureReported = false;
        XSound::s_b8BitChecked = false;
        s_FacadePrinted.clear();
        SetDsPrintHookForTesting(&KeepPrint);
        // Two sounds of their own and a list naming them.
        m_Sandbox.Write("Sounds/a.wav", AsText(WaveImage(Pattern(3000, 1))));
        // The pattern's second argument differs between the files, which keeps the contents of
        // a.wav and b.wav apart.
        m_Sandbox.Write("Sounds/b.wav", AsText(WaveImage(Pattern(3000, 2))));
        WriteList("Sounds root path=Sounds\na.wav\nb.wav\n");
    }

    void TearDown() override
    {
        // Facades go first, so their destructors still find the fixture's device and the globals
        // that the steps below take down.
        m_Facades.clear();
        DxSoundTest::TearDown();
        g_FuzloApp.m_InDrawFrame = false;
        g_FuzloApp.m_CommandList.Clear();
        DeleteGlobals();
    }

    void WriteList(const std::string& text) { m_Sandbox.Write("Lists/sounds.txt", text); }

    // Each facade is held by its own pointer, so the returned reference stays valid when later
    // calls make the vector grow. It ends when m_Facades is cleared. The facade is not started
    // yet.
    XSound& NewFacade()
    {
        m_Facades.push_back(std::make_unique<XSound>());
        return *m_Facades.back();
    }

    // A failed start is noted as a test failure but still returns the facade. Null for the list is
    // allowed and starts a facade that plays by name only.
    XSound& Facade(const char* list = cList)
    {
        XSound& facade = NewFacade();
        EXPECT_TRUE(facade.XSoundInit(list));
        return facade;
    }

    // The native path of a sound written by SetUp, for plays by name.
    std::string OnDisk(const char* name) const { return (m_Sandbox.Program() / "Sounds" / name).string(); }

    // Counts the buffer creations in the device's whole log, so a play served from an existing
    // buffer leaves the number as it was.
    size_t Creations() const
    {
        size_t n = 0;
        for (const plat::AudioLogEntry& entry : m_Backend->Audio().Log())
            n += entry.kind == plat::AudioOp::Kind::Create ? 1 : 0;
        return n;
    }

    // Declared before m_Facades and therefore destroyed after it, so the folder outlives the
    // facades.
    TestSandbox m_Sandbox{"xsound"};
    std::vector<std::unique_ptr<XSound>> m_Facades;
};

} // namespace

// Resets the once-per-run flags for every test of this program.
static ExtraGlobalReset s_ResetSoundFlags([] {
    XSound::s_bInitFailureReported = false;
    XSound::s_b8BitChecked = false;
});

// Each case writes a list, loads it into a new facade and compares every path. A path is a
// backslash, the root, another backslash and the line; the files-first setting puts
// "\..\CubbitSounds" in front of that.
TEST_F(XSoundTest, SoundListsGiveTheRootAndOnePathPerLine)
{
    const std::string n258(258, 'n');
    const std::string n259(259, 'n');
    const std::string n260(260, 'n');
    // A finished path keeps at most 259 characters. "\S\" and 258 letters make 261, so the last
    // two letters are lost; with 259 letters three are lost.
    auto cut = [](const std::string& path) { return path.substr(0, 259); };
    struct Case {
        const char* name;
        std::string text;
        bool filesFirst;
        std::vector<std::string> paths;
    };
    // An empty root keeps both of its separators, which is why the first case expects two
    // backslashes before a.wav. Only the first '=' splits the header, so "A=B" is a root of its
    // own.
    const std::vector<Case> cases = {
        {"nothing after the header's '='", "Sounds root path=\na.wav\n", false, {"\\\\a.wav"}},
        {"a folder", "Sounds root path=Art\\Snd\na.wav\nb.wav\n", false, {"\\Art\\Snd\\a.wav", "\\Art\\Snd\\b.wav"}},
        {"CR LF", "Sounds root path=Art\\Snd\r\na.wav\r\nb.wav\r\n", false,
         {"\\Art\\Snd\\a.wav", "\\Art\\Snd\\b.wav"}},
        {"files first", "Sounds root path=Art\\Snd\na.wav\n", true, {"\\..\\CubbitSounds\\Art\\Snd\\a.wav"}},
        {"files first, empty folder", "Sounds root path=\na.wav\n", true, {"\\..\\CubbitSounds\\\\a.wav"}},
        {"the folder follows the first '='", "Sounds root path=A=B\nx\n", false, {"\\A=B\\x"}},
        {"an empty line ends the list", "Sounds root path=S\na.wav\n\nb.wav\n", false, {"\\S\\a.wav"}},
        {"CR LF empty line", "Sounds root path=S\r\na.wav\r\n\r\nb.wav\r\n", false, {"\\S\\a.wav"}},
        {"no final line feed", "Sounds root path=S\na.wav\nb.wav", false, {"\\S\\a.wav", "\\S\\b.wav"}},
        {"header only", "Sounds root path=S\n", false, {}},
        {"header without line feed", "Sounds root path=S", false, {}},
        // Lines are read 259 characters at a time: a 258-character line and
        // its line feed fit; the line feed of a 259-character line is read
        // on its own, an empty line; a 260-character line gives two.
        {"258 characters", "Sounds root path=S\n" + n258 + "\nb.wav\n", false, {cut("\\S\\" + n258), "\\S\\b.wav"}},
        {"259 characters", "Sounds root path=S\n" + n259 + "\nb.wav\n", false, {cut("\\S\\" + n259)}},
        {"260 characters", "Sounds root path=S\n" + n260 + "\nb.wav\n", false,
         {cut("\\S\\" + n259), "\\S\\n", "\\S\\b.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before XSoundInit, so that the setting holds both while the list is loaded and when
        // the names are built.
        g_ShlGlobals->m_filesFirst = c.filesFirst;
        WriteList(c.text);
        XSound facade;
        ASSERT_TRUE(facade.XSoundInit(cList));
        ASSERT_EQ(facade.GetNumSounds(), c.paths.size());
        for (uint32_t i = 0; i < c.paths.size(); ++i) {
            EXPECT_EQ(std::string(facade.GetSoundName(i)), c.paths[i]) << i;
            // The name is also left in a static buffer shared by all facades, which holds the name
            // asked for last. Code that needs two names at once should copy the first.
            EXPECT_EQ(XSound::s_pSoundNameBuffer, c.paths[i]) << i;
        }
        // The count itself is the first index that is refused. For the lists without sounds this
        // is 0, so even index 0 throws.
        const uint32_t past = uint32_t(c.paths.size());
        try {
            facade.GetSoundName(past);
            ADD_FAILURE() << "an index past the list is refused";
        } catch (const Exceptf& error) {
            // The text gives the index and then the count. Here they are equal: a list of two
            // sounds gives "2 (2 nsounds)".
            const std::string want = "Bad sound number?!: " + std::to_string(past) + " (" + std::to_string(past)
                + " nsounds)";
            EXPECT_NE(std::string(error.Text()).find(want), std::string::npos) << error.Text();
        }
    }
}

// Starting a facade again replaces its list as a whole: count, root and names all come from the
// new file.
TEST_F(XSoundTest, AListLoadedAgainNamesItsOwnSounds)
{
    g_ShlGlobals->m_filesFirst = false;
    WriteList("Sounds root path=A\nfirst.wav\nsecond.wav\nthird.wav\n");
    XSound facade;
    ASSERT_TRUE(facade.XSoundInit(cList));
    EXPECT_STREQ(facade.GetSoundName(2), "\\A\\third.wav");
    WriteList("Sounds root path=B\nother.wav\n");
    ASSERT_TRUE(facade.XSoundInit(cList));
    // The count falls from three to one, so nothing of the longer first list stays reachable
    // behind the new one.
    ASSERT_EQ(facade.GetNumSounds(), 1u);
    EXPECT_STREQ(facade.GetSoundName(0), "\\B\\other.wav");
    facade.XSoundRelease();
    // After the release the list is gone and index 0 is refused like any other bad index, with an
    // exception and not an empty name.
    EXPECT_THROW(facade.GetSoundName(0), Exceptf);
    // A list that fails to load leaves no names of the one before.
    WriteList("Sounds root path=C\nthird.wav\n");
    ASSERT_TRUE(facade.XSoundInit(cList));
    WriteList("not a sound list\nfourth.wav\n");
    // The list loaded just before was good, so the zero count below shows that a failing load
    // drops the old names and does not fall back to them.
    EXPECT_FALSE(facade.XSoundInit(cList));
    EXPECT_EQ(facade.GetNumSounds(), 0u);
    EXPECT_THROW(facade.GetSoundName(0), Exceptf);
}

// A bad list leaves the facade without a sound manager and explains itself in the debug texts
// only. A device that does not open is treated differently: that failure can bring up a dialog.
TEST_F(XSoundTest, AListThatCannotBeReadFailsTheStartAndWarnsNobody)
{
    struct Case {
        const char* name;
        const char* text; // null: no list file
        const char* printed;
    };
    // The header is compared with regard to case, and the line found is quoted together with its
    // line feed. A header without '=' ends in the general parse message.
    const Case cases[] = {
        {"missing", nullptr, "Unable to load sound list \"\\Lists\\missing.txt\""},
        {"empty", "", "expected first line to be \"Sounds root path=\""},
        {"header in another case", "sounds root path=S\na.wav\n", "but found \"sounds root path=S\n\""},
        {"header cut short", "Sounds root path\na.wav\n", "Unable to parse sound list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_FacadePrinted.clear();
        // The missing case writes nothing, but the list from SetUp is still on disk, so the start
        // below has to ask for a different name.
        if (c.text != nullptr)
            WriteList(c.text);
        XSound facade;
        EXPECT_FALSE(facade.XSoundInit(c.text != nullptr ? cList : "\\Lists\\missing.txt"));
        EXPECT_FALSE(facade.InitOK());
        EXPECT_EQ(facade.GetSoundManager(), nullptr);
        EXPECT_TRUE(Printed("XSound class failed to init because"));
        EXPECT_TRUE(Printed(c.printed));
        // Playing on a facade that failed to start is allowed and gives an invalid handle; callers
        // need not ask InitOK first.
        EXPECT_FALSE(DxSHandle(facade.XSoundPlay(0, XSoundFX(), nullptr)).IsValid());
    }
    // Looked at once after the loop, so it covers all four failures.
    EXPECT_TRUE(m_Backend->DialogLog().empty());
}

// Volume becomes (volume - 100) * 100, pan becomes its cube divided by 100 and pitch is multiplied
// by 10. Results that do not fit the target type stop at its limits. The conversion itself refuses
// nothing; the play does.
TEST_F(XSoundTest, EffectUnitsConvertInSixtyFourBitsAndTheDeviceRefusesWhatIsOutOfRange)
{
    struct Case {
        XSoundFX fx;
        int32_t volume;
        int32_t pan;
        uint32_t pitch;
        bool plays;
    };
    // Pan 50 gives 125000 / 100 = 1250, and -7 gives -343 / 100, cut towards zero to -3. The cube
    // of 2097151 still fits 64 signed bits and that of 2097152 does not, so the pair surrounds the
    // overflow. A negative pitch becomes UINT_MAX, which the device refuses.
    const Case cases[] = {
        {{100, 0, 0, false}, 0, 0, 0, true},
        {{0, 0, 0, false}, -10000, 0, 0, true},
        {{50, 0, 0, false}, -5000, 0, 0, true},
        {{101, 0, 0, false}, 100, 0, 0, false},
        {{-1, 0, 0, false}, -10100, 0, 0, false},
        {{INT_MAX, 0, 0, false}, INT_MAX, 0, 0, false},
        {{INT_MIN, 0, 0, false}, INT_MIN, 0, 0, false},
        {{100, 100, 0, false}, 0, 10000, 0, true},
        {{100, -100, 0, false}, 0, -10000, 0, true},
        {{100, 10, 0, false}, 0, 10, 0, true},
        {{100, 50, 0, false}, 0, 1250, 0, true},
        {{100, -7, 0, false}, 0, -3, 0, true},
        {{100, 101, 0, false}, 0, 10303, 0, false},
        {{100, -101, 0, false}, 0, -10303, 0, false},
        {{100, 2097151, 0, false}, 0, INT_MAX, 0, false},
        {{100, 2097152, 0, false}, 0, INT_MAX, 0, false},
        {{100, INT_MAX, 0, false}, 0, INT_MAX, 0, false},
        {{100, INT_MIN, 0, false}, 0, INT_MIN, 0, false},
        {{100, 0, 2205, false}, 0, 0, 22050, true},
        {{100, 0, 10, false}, 0, 0, 100, true},
        {{100, 0, 10000, false}, 0, 0, 100000, true},
        {{100, 0, 9, false}, 0, 0, 90, false},
        {{100, 0, 10001, false}, 0, 0, 100010, false},
        {{100, 0, 429496729, false}, 0, 0, 4294967290u, false},
        {{100, 0, -1, false}, 0, 0, UINT_MAX, false},
        {{100, 0, INT_MAX, false}, 0, 0, UINT_MAX, false},
        {{100, 0, INT_MIN, false}, 0, 0, UINT_MAX, false},
    };
    XSound& facade = Facade();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fx.m_Volume << " " << c.fx.m_Pan << " " << c.fx.m_Pitch);
        const CDxSoundFX dx = c.fx.ToDxSoundFX();
        EXPECT_EQ(dx.GetVolume(), c.volume);
        EXPECT_EQ(dx.GetPan(), c.pan);
        EXPECT_EQ(dx.GetPitch(), c.pitch);
        DxSHandle handle = facade.XSoundPlay(0, c.fx, nullptr);
        // Accepted here are volumes from -10000 to 0, pans from -10000 to 10000, and pitches of 0
        // or from 100 to 100000. The cases sit on these limits and one step beyond them.
        ASSERT_EQ(handle.IsValid(), c.plays);
        if (c.plays) {
            // Reads the slot behind the handle, to see that the converted values reached the
            // buffer and not just the effect object.
            const CDxSound::CSoundInfo* slot = CDxSound::GetSI(handle);
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->GetVolume(), c.volume);
            EXPECT_EQ(slot->GetPan(), c.pan);
            // Pitch 0 asks for no rate of its own, so the slot is not expected to report 0 back.
            if (c.pitch != 0) {
                EXPECT_EQ(slot->GetPitch(), c.pitch);
            }
            // Ends the sound, so the next case does not start beside one that is still playing.
            facade.XSoundStop(handle);
        }
    }
    XSoundFX fx;
    fx.m_Volume = 3;
    fx.m_Loop = true;
    // Init has to undo both changes. A volume left at 3 would convert to (3 - 100) * 100 = -9700
    // and not to 0.
    fx.Init();
    EXPECT_EQ(fx.ToDxSoundFX(), CDxSoundFX(0, 0, 0, false));
    EXPECT_FALSE(fx.m_Loop);
}

// In the screen saver its own sound setting decides and the game's effects switch is ignored;
// without the screen saver's settings the sound is let through. Elsewhere the effects switch
// decides, and sounds limited to the front also need an active program. A started facade and the
// shell settings are needed in any case.
TEST_F(XSoundTest, TheGateSilencesPlaysByIndexAndByName)
{
    struct Case {
        const char* name;
        // The defaults describe a play that is allowed, so each case names just what differs from
        // that.
        bool initialised = true;
        bool screenSaver = false;
        bool ssvSettings = true;
        bool ssvPlaySound = true;
        bool playEffects = true;
        bool onlyInFront = false;
        bool active = true;
        bool shellSettings = true;
        bool plays = true;
    };
    const Case cases[] = {
        {.name = "everything allowed"},
        {.name = "not initialised", .initialised = false, .plays = false},
        {.name = "sound effects off", .playEffects = false, .plays = false},
        {.name = "screen saver, its sound on, effects off", .screenSaver = true, .playEffects = false},
        {.name = "screen saver, its sound off", .screenSaver = true, .ssvPlaySound = false, .plays = false},
        {.name = "screen saver without its settings", .screenSaver = true, .ssvSettings = false,
         .playEffects = false},
        {.name = "only in front, inactive", .onlyInFront = true, .active = false, .plays = false},
        {.name = "only in front, active", .onlyInFront = true},
        {.name = "inactive, sound everywhere", .active = false},
        {.name = "no shell settings", .shellSettings = false, .plays = false},
    };
    // The real pointers are kept here because the loop replaces the globals with null for some
    // cases.
    CShlGlobals* shl = g_ShlGlobals;
    CSSvGlobals* ssv = g_SSvGlobals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XSound facade;
        // The uninitialised case skips the start and plays on a facade that was only constructed.
        if (c.initialised) {
            ASSERT_TRUE(facade.XSoundInit(cList));
        }
        shl->m_inScreenSaver = c.screenSaver;
        ssv->m_ssvPlaySound = c.ssvPlaySound;
        shl->m_playSoundEffects = c.playEffects;
        shl->m_onlySoundInFront = c.onlyInFront;
        shl->m_appActive = c.active;
        // Null stands for missing settings. The fields above are written first, through the saved
        // pointers, so they can be set in these cases too.
        g_ShlGlobals = c.shellSettings ? shl : nullptr;
        g_SSvGlobals = c.ssvSettings ? ssv : nullptr;
        DxSHandle byIndex = facade.XSoundPlay(1, XSoundFX(), nullptr);
        // Played by its native path, without the list, to show that the gate stands before both
        // forms of the call.
        DxSHandle byName = facade.XSoundPlay(OnDisk("a.wav").c_str(), XSoundFX(80, 0, 0, false), nullptr);
        // Put back before the facade is destroyed and before TearDown, which deletes the globals.
        g_ShlGlobals = shl;
        g_SSvGlobals = ssv;
        EXPECT_EQ(byIndex.IsValid(), c.plays);
        EXPECT_EQ(byName.IsValid(), c.plays);
        facade.XSoundStopAll();
    }
}

// The first failure uses up the one warning of the run, whether it was shown, queued or held back.
// Each case therefore starts two facades and expects nothing more from the second.
TEST_F(XSoundTest, AFailedStartWarnsOncePerRunUnlessSwitchedOffOrInTheScreenSaver)
{
    struct Case {
        const char* name;
        bool switchOn;
        bool screenSaverMode;
        bool inFrame;
        size_t dialogs;
        int requests;
    };
    const Case cases[] = {
        {"shown", true, false, false, 1, 0},
        {"switched off", false, false, false, 0, 0},
        {"screen-saver mode", true, true, false, 0, 0},
        {"deferred while a frame runs", true, false, true, 0, 1},
    };
    // The list is good in this test; it is the device that does not open, which is the failure
    // that warns the player.
    Audio().SetOpenFails(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the flag makes each case behave like a new run of the program.
        XSound::s_bInitFailureReported = false;
        m_Backend->ClearLogs();
        g_FuzloApp.m_CommandList.Clear();
        s_FacadePrinted.clear();
        g_DlgGlobals->m_warnAboutSoundInit = c.switchOn;
        g_SSvGlobals->m_screenSaverMode = c.screenSaverMode;
        g_FuzloApp.m_InDrawFrame = c.inFrame;

        XSound first;
        EXPECT_FALSE(first.XSoundInit(cList));
        EXPECT_FALSE(first.InitOK());
        EXPECT_TRUE(Printed("SoundManager class was unable to initialize."));
        ASSERT_EQ(m_Backend->DialogLog().size(), c.dialogs);
        if (c.dialogs == 1) {
            EXPECT_EQ(m_Backend->DialogLog()[0].title, "Sound Error");
            EXPECT_EQ(m_Backend->DialogLog()[0].texts.at(cWarningTextControl),
                      "Sorry:  The sound system did not initialize. No sounds will be played. Please select Help "
                      "for more information.");
        }
        // While a frame is being drawn no dialog opens. The warning is put in the command list as
        // one request instead.
        ASSERT_EQ(g_FuzloApp.m_CommandList.GetN(), c.requests);
        if (c.requests == 1) {
            EXPECT_EQ(g_FuzloApp.m_CommandList.Get(0).GetKind(), eShlRequest_EngineWarning);
        }
        // Holds in the silent cases too: a warning that was switched off still counts as given.
        EXPECT_TRUE(XSound::s_bInitFailureReported);

        // Whatever became of the first, later failures say nothing.
        g_DlgGlobals->m_warnAboutSoundInit = true;
        // Switch and mode now both allow the warning, so only the flag can keep the second failure
        // quiet.
        g_SSvGlobals->m_screenSaverMode = false;
        XSound second;
        EXPECT_FALSE(second.XSoundInit(cList));
        EXPECT_EQ(m_Backend->DialogLog().size(), c.dialogs);
        EXPECT_EQ(g_FuzloApp.m_CommandList.GetN(), c.requests);
        g_FuzloApp.m_InDrawFrame = false;
    }
}

TEST_F(XSoundTest, AnEightBitPrimaryBufferIsReportedOnceAndTheCheckIsMadeOnce)
{
    // A 16-bit device: nothing to say, and the check is made for the run.
    Facade();
    m_Facades.clear();
    // Set by any completed test of the device, not just by one that found eight bits.
    EXPECT_TRUE(XSound::s_b8BitChecked);
    // The device changes after the flag was set, so the next start does not look at it and no
    // dialog appears.
    Audio().SetPrimary8BitOnly(true);
    Facade();
    EXPECT_TRUE(m_Backend->DialogLog().empty());
    m_Facades.clear();

    // With the flag cleared the first start reports the 8-bit device, and the second start finds
    // the flag set again.
    XSound::s_b8BitChecked = false;
    Facade();
    Facade();
    ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
    EXPECT_EQ(m_Backend->DialogLog()[0].title, "Sound Error");
    EXPECT_EQ(m_Backend->DialogLog()[0].texts.at(cWarningTextControl),
              "Sorry:  You seem to have an 8-bit sound card.  Sound quality will probably be sub-optimal.");
}

// The engine's slots are static and shared by the facades. A sound loaded through one is reused by
// the other, and its handle keeps naming the facade that loaded it.
TEST_F(XSoundTest, TwoFacadesShareASlotAndTheHandleNamesTheLoader)
{
    XSound& loader = Facade();
    XSound& other = Facade();
    const XSoundFX fx(90, 20, 0, false);
    DxSHandle first = loader.XSoundPlay(0, fx, nullptr);
    DxSHandle second = other.XSoundPlay(0, fx, nullptr);
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(second.IsValid());
    EXPECT_EQ(second.GetBufferID(), first.GetBufferID());
    // The cast to CDxSound comes before the one to void because a base part may lie at another
    // address than the whole object, and plain addresses are compared here.
    EXPECT_EQ(second.GetThisID(), static_cast<const void*>(static_cast<CDxSound*>(loader.GetSoundManager())));
    EXPECT_EQ(CDxSound::s_nBuffersUsed, 1u);
    EXPECT_EQ(Creations(), 1u) << "the second play is found in the cache";

    // Stops what belongs to the calling facade. The shared buffer belongs to the loader, so it
    // plays on until the loader makes the same call.
    other.XSoundStopMine();
    EXPECT_TRUE(loader.GetSoundManager()->GetIsPlaying(first));
    loader.XSoundStopMine();
    EXPECT_FALSE(loader.GetSoundManager()->GetIsPlaying(first));
}

// XSoundLoop takes the effects by reference and leaves m_Loop set in them. A caller who reuses the
// object for a single play has to clear the flag first.
TEST_F(XSoundTest, LoopingSetsTheCallersLoopFlagAndPlaysWithoutAGroup)
{
    XSound& facade = Facade();
    XSoundFX fx;
    DxSHandle handle = facade.XSoundLoop(1, fx);
    EXPECT_TRUE(fx.m_Loop);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(handle.GetGroupID(), nullptr);
    EXPECT_STREQ(handle.GetName(), "\\Sounds\\b.wav");
    EXPECT_NE(CDxSound::GetSI(handle)->GetStatus() & plat::kBufferLooping, 0u);
}

TEST_F(XSoundTest, SoundsThatCannotBePlayedGiveInvalidHandlesAndDebugTexts)
{
    // Just the twelve bytes of a RIFF header, with no format or data behind it. The length is
    // given because the text contains zero bytes: without it the string would end after "RIFF" and
    // the size's first byte.
    m_Sandbox.Write("Sounds/broken.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
    WriteList("Sounds root path=Sounds\na.wav\nmissing.wav\nbroken.wav\n");
    XSound& facade = Facade();
    const XSoundFX fx;
    EXPECT_FALSE(DxSHandle(facade.XSoundPlay(1, fx, nullptr)).IsValid());
    EXPECT_TRUE(Printed("Unable to find sound file: \"\\Sounds\\missing.wav\""));
    EXPECT_FALSE(DxSHandle(facade.XSoundPlay(2, fx, nullptr)).IsValid());
    // Index 3 equals the count. GetSoundName would throw for it, but the play turns that into an
    // invalid handle and a debug text.
    EXPECT_FALSE(DxSHandle(facade.XSoundPlay(3, fx, nullptr)).IsValid());
    EXPECT_TRUE(Printed("Bad sound number?!: 3 (3 nsounds)"));
    EXPECT_FALSE(DxSHandle(facade.XSoundPlay(OnDisk("missing.wav").c_str(), fx, nullptr)).IsValid());
    // No failed play may keep a slot, or repeated failures would use up the shared ones.
    EXPECT_EQ(CDxSound::s_nBuffersUsed, 0u);

    // Without a list, sounds play by name only.
    XSound& byName = Facade(nullptr);
    EXPECT_EQ(byName.GetNumSounds(), 0u);
    EXPECT_FALSE(DxSHandle(byName.XSoundPlay(0, fx, nullptr)).IsValid());
    EXPECT_TRUE(Printed("Sound list not initialized?!"));
    EXPECT_TRUE(DxSHandle(byName.XSoundPlay(OnDisk("a.wav").c_str(), fx, nullptr)).IsValid());

    // Queueing is refused even for sound 0, which is in the list and on disk, and the queue stays
    // empty.
    EXPECT_FALSE(facade.XSoundQueue(0, fx));
    EXPECT_EQ(facade.XSoundQueueSize(), 0u);
    EXPECT_TRUE(m_Backend->DialogLog().empty());
}

TEST_F(XSoundTest, AMissingSoundFileIsSearchedForOnceUntilAFolderChanges)
{
    // A room's footstep naming a file that is not there, step after step.
    WriteList("Sounds root path=Sounds\na.wav\nstep.wav\n");
    XSound& facade = Facade();
    const XSoundFX fx;
    // Counts the texts that report a missing file; each search that fails prints one.
    const auto searches = [] {
        return std::count_if(s_FacadePrinted.begin(), s_FacadePrinted.end(),
            [](const std::string& text) { return text.find("Unable to find sound file") != std::string::npos; });
    };
    for (int step = 0; step < 5; ++step)
        EXPECT_FALSE(DxSHandle(facade.XSoundPlay(1, fx, nullptr)).IsValid());
    // Five plays, one search: the other four are answered from the remembered failure without
    // going to the disk.
    EXPECT_EQ(searches(), 1);
    // Put there: played once the watcher reports the change.
    m_Sandbox.Write("Sounds/step.wav", AsText(WaveImage(Pattern(3000, 3))));
    EXPECT_FALSE(DxSHandle(facade.XSoundPlay(1, fx, nullptr)).IsValid());
    // Forgets the remembered failure. Without this call the play above still fails although the
    // file is already there.
    NoteFolderChange();
    EXPECT_TRUE(DxSHandle(facade.XSoundPlay(1, fx, nullptr)).IsValid());
    EXPECT_EQ(searches(), 1);
}

// Groups and XSoundStopAll work across facades, unlike XSoundStopMine: an operation started on one
// facade reaches sounds played through the other.
TEST_F(XSoundTest, GroupOperationsAndStopAllReachTheEngine)
{
    XSound& a = Facade();
    XSound& b = Facade();
    // Only the variable's address serves as the group; its value is not used.
    int group = 0;
    DxSHandle ha = a.XSoundPlay(0, XSoundFX(), &group);
    DxSHandle hb = b.XSoundPlay(1, XSoundFX(), &group);
    DxSHandle loose = b.XSoundPlay(1, XSoundFX(), nullptr);
    // Called on one facade and read back from a sound the other played: volume 50 gives -5000 and
    // pan -100 gives -10000.
    a.XSoundSetGroupEffects(&group, XSoundFX(50, -100, 0, false));
    EXPECT_EQ(CDxSound::GetSI(hb)->GetVolume(), -5000);
    EXPECT_EQ(CDxSound::GetSI(hb)->GetPan(), -10000);
    a.XSoundPauseGroup(&group);
    EXPECT_TRUE(CDxSound::GetSI(ha)->m_Paused);
    EXPECT_FALSE(b.GetSoundManager()->GetIsPlaying(hb));
    // Same sound as the paused one but played without a group, so the pause must pass it by.
    EXPECT_TRUE(b.GetSoundManager()->GetIsPlaying(loose));
    b.XSoundPlayGroup(&group);
    EXPECT_TRUE(a.GetSoundManager()->GetIsPlaying(ha));
    a.XSoundStopAll();
    for (const DxSHandle& h : {ha, hb, loose})
        EXPECT_FALSE(a.GetSoundManager()->GetIsPlaying(h));
}
