#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Characters/CharacterSprite.h"
#include "Characters/CharacterVoiceFocus.h"
#include "Characters/MouseSprite.h"
#include "Characters/SBehaviorRegistry.h"
#include "Figure/XOrbelData.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Objects/ObjectTypes.h"
#include "Speech/VoiceRec.h"
#include "WorldFixture.h"

namespace {

// The world fixture with a scripted speech session and a stepped clock.
class PetModuleTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_Session = std::make_unique<VoiceRec>(m_Main);
        m_Saved = VoiceRec::s_Self;
        VoiceRec::s_Self = m_Session.get();
        PetModule::ResetVoicePollForTesting();
        PushedEventLog().clear();
        m_Backend->SetMilliseconds(0);
    }

    void TearDown() override
    {
        VoiceRec::s_Self = m_Saved;
        WorldFixture::TearDown();
    }

    // One frame as the shell runs it: warnings are deferred as requests.
    void Frame()
    {
        g_FuzloApp.m_CommandList.Clear();
        g_FuzloApp.m_InDrawFrame = true;
        m_Module->DoDrawFrame();
        g_FuzloApp.m_InDrawFrame = false;
    }

    static int Events(EventName event)
    {
        int n = 0;
        for (const PushedEvent& pushed : PushedEventLog())
            n += pushed.event == event ? 1 : 0;
        return n;
    }

    static bool Requested(EShlRequest kind)
    {
        for (int i = 0; i < g_FuzloApp.m_CommandList.GetN(); ++i)
            if (g_FuzloApp.m_CommandList.Get(i).GetKind() == kind)
                return true;
        return false;
    }

    std::unique_ptr<VoiceRec> m_Session;
    VoiceRec* m_Saved = nullptr;
};

TEST_F(PetModuleTest, MouseSlotsAreFiveWhileTheModuleLives)
{
    EXPECT_TRUE(SBehaviorRegistry::IsInitialized());
    const int32_t clears = g_CharacterVoiceFocus.m_Clears;
    ASSERT_EQ(g_MouseSprite.GetSize(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(g_MouseSprite[i].Get(), nullptr);
    delete m_Module;
    m_Module = nullptr;
    g_FuzloApp.m_PetModule = nullptr;
    EXPECT_EQ(g_MouseSprite.GetSize(), 0);
    EXPECT_FALSE(SBehaviorRegistry::IsInitialized());
    EXPECT_EQ(g_CharacterVoiceFocus.m_Clears, clears + 1);
    // Surplus slots go when a module is made again.
    g_MouseSprite.SetSize(7);
    m_Module = new PetModule;
    EXPECT_EQ(g_MouseSprite.GetSize(), 5);
}

TEST_F(PetModuleTest, FrameRateFollowsTheClockInTenthsOfFramesPerSecond)
{
    CShlGlobals& shl = *g_ShlGlobals;
    // At clock 0 no unit has passed the next-measurement time 0 yet.
    Frame();
    EXPECT_EQ(shl.m_frameRate, 0u);
    EXPECT_EQ(shl.m_framesSinceRateCheck, 1u);
    // First measurement: 2 frames at t = 1 unit -> 2 * 600 / (1 + 60) = 19.
    m_Backend->SetMilliseconds(17);
    Frame();
    EXPECT_EQ(shl.m_frameRate, 19u);
    EXPECT_EQ(shl.m_framesSinceRateCheck, 0u);
    EXPECT_EQ(shl.m_nextRateCheckTime, 61u);
    // 30 frames over the next 60 units (1.02 s) are 30 * 600 / 61 = 295;
    // a frame at the measurement time itself does not measure.
    for (int i = 0; i < 29; ++i)
        Frame();
    m_Backend->SetMilliseconds(61 * 17);
    Frame();
    EXPECT_EQ(shl.m_framesSinceRateCheck, 30u);
    m_Backend->SetMilliseconds(62 * 17);
    Frame();
    EXPECT_EQ(shl.m_frameRate, 31u * 600u / 61u);
    EXPECT_EQ(shl.m_frameTick, 33);
}

TEST_F(PetModuleTest, TransitionFrameLeavesCountersVoiceAndPhraseAlone)
{
    CShlGlobals& shl = *g_ShlGlobals;
    Frame();
    const int32_t ticks = shl.m_frameTick;
    const uint32_t since = shl.m_framesSinceRateCheck;
    m_Session->m_CurrRecPhrase = 4;
    g_Oberon.SetHere("Fullscreen");
    const int32_t focusUpdates = g_CharacterVoiceFocus.m_Updates;
    Frame();
    // The voice focus comes before the transitions, so it still runs.
    EXPECT_EQ(g_CharacterVoiceFocus.m_Updates, focusUpdates + 1);
    EXPECT_EQ(shl.m_frameTick, ticks);
    EXPECT_EQ(shl.m_framesSinceRateCheck, since);
    EXPECT_EQ(Events(eEvent_HeardWords), 0);
    EXPECT_EQ(m_Session->m_CurrRecPhrase, 4);
    // The phrase heard meanwhile raises its event on the next full frame.
    Frame();
    EXPECT_EQ(Events(eEvent_HeardWords), 1);
    EXPECT_EQ(m_Session->m_CurrRecPhrase, -1);
}

TEST_F(PetModuleTest, HeardPhrasesAndLoudSoundsBecomeEvents)
{
    // Level 2 is below the threshold: never an event.
    m_Session->m_CurrMicLevel = 2;
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(Events(eEvent_HeardNoise), 0);

    // At level 3 a sound without words raises event 42 once every 29 frames,
    // the first on frame 29 of the run.
    g_ShlGlobals->m_frameTick = 0;
    m_Session->m_CurrMicLevel = 3;
    for (int i = 0; i < 28; ++i)
        Frame();
    EXPECT_EQ(Events(eEvent_HeardNoise), 0);
    Frame();
    EXPECT_EQ(Events(eEvent_HeardNoise), 1);
    for (int i = 0; i < 28; ++i)
        Frame();
    EXPECT_EQ(Events(eEvent_HeardNoise), 1);
    Frame();
    EXPECT_EQ(Events(eEvent_HeardNoise), 2);

    // Each heard phrase, a word outside the vocabulary (-2) included, is one
    // event 43 and no event 42.
    for (int32_t phrase : {0, -2, 7}) {
        m_Session->m_CurrRecPhrase = phrase;
        Frame();
    }
    Frame();
    EXPECT_EQ(Events(eEvent_HeardWords), 3);
    EXPECT_EQ(Events(eEvent_HeardNoise), 2);
}

TEST_F(PetModuleTest, MicrophoneFollowsTheSettingWithWarningThenSwitch)
{
    m_Session->m_IsConnected = true;
    m_Session->SetMicSwitchWorksForTesting(true);
    g_DataFile.SetInstZQBool("VoiceRecMicState", true);
    // In the first frames of a run it comes back on silently.
    Frame();
    EXPECT_TRUE(m_Session->m_IsMicOn);
    EXPECT_FALSE(Requested(eShlRequest_EngineWarning));

    // Later: warning 91 first, the switch one frame after.
    m_Session->TurnMicOff();
    for (int i = 0; i < 5; ++i)
        Frame();
    m_Session->TurnMicOff();
    Frame();
    EXPECT_TRUE(Requested(eShlRequest_EngineWarning));
    EXPECT_EQ(XApex::theirError, static_cast<ErrorType>(91));
    EXPECT_FALSE(m_Session->m_IsMicOn);
    XApex::theirError = eErrNone;
    Frame();
    EXPECT_TRUE(m_Session->m_IsMicOn);

    // The setting false switches it off.
    g_DataFile.SetInstZQBool("VoiceRecMicState", false);
    Frame();
    EXPECT_FALSE(m_Session->m_IsMicOn);
}

TEST_F(PetModuleTest, FailedSwitchWarnsAndModalOrDisconnectedLeaveTheMicrophone)
{
    g_DataFile.SetInstZQBool("VoiceRecMicState", true);
    // Not connected, or connected under a modal dialog: no switching, but
    // the events still flow.
    m_Session->m_CurrRecPhrase = 1;
    Frame();
    EXPECT_FALSE(m_Session->m_IsMicOn);
    m_Session->m_IsConnected = true;
    m_Session->SetMicSwitchWorksForTesting(true);
    g_ShlGlobals->m_interfaceActive = 1;
    m_Session->m_CurrRecPhrase = 1;
    Frame();
    EXPECT_FALSE(m_Session->m_IsMicOn);
    EXPECT_EQ(Events(eEvent_HeardWords), 2);
    g_ShlGlobals->m_interfaceActive = 0;

    // A switch that fails: warning 92.
    m_Session->SetMicSwitchWorksForTesting(false);
    Frame();
    EXPECT_FALSE(m_Session->m_IsMicOn);
    EXPECT_TRUE(Requested(eShlRequest_EngineError));
    EXPECT_EQ(XApex::theirError, static_cast<ErrorType>(92));
    XApex::theirError = eErrNone;
}

// Marks animation data as the one whose last file failed to load.
struct FailedAnimation : XOrbelDataBase {
    static void Mark(XOrbelDataBase* data) { s_OrbelGeneratingLast_bdtFileNotFound_Error = data; }
};

// A character whose every-frame pass raises an engine error while armed.
class FailingCharacter : public CharacterSprite {
public:
    explicit FailingCharacter(const XOrbelDataBase* data) : m_Data(data) {}
    const XOrbelDataBase* GetAnimationData() const override { return m_Data; }
    void FailSafe() override { ++m_FailSafes; }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void RunAlways() override
    {
        ++m_Runs;
        if (m_Raise != eErrNone) {
            const ErrorType code = m_Raise;
            m_Raise = eErrNone;
            RaiseEngineError(code, "figure.bdt");
        }
    }

    const XOrbelDataBase* m_Data;
    zqvector<XBrain> m_Brains;
    ErrorType m_Raise = eErrNone;
    int m_FailSafes = 0;
    int m_Runs = 0;
};

TEST_F(PetModuleTest, AnimationFileErrorCallsFailSafeOnTheMatchingCharacterOnly)
{
    auto* failed = reinterpret_cast<XOrbelDataBase*>(uintptr_t{0x40});
    auto* other = reinterpret_cast<XOrbelDataBase*>(uintptr_t{0x80});
    // Row: the failed data, and whether the raising character carries it.
    for (XOrbelDataBase* marked : {failed, other, static_cast<XOrbelDataBase*>(nullptr)}) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(marked));
        auto* bystander = new FailingCharacter(other == marked ? nullptr : other);
        auto* raiser = new FailingCharacter(failed);
        for (FailingCharacter* c : {bystander, raiser}) {
            g_Oberon.AddZura(*c);
            g_Oberon.MoveZuraToHere(*c, -1);
        }
        FailedAnimation::Mark(marked);
        raiser->m_Raise = eErrFileNotFound2;
        m_Session->m_CurrRecPhrase = 3;
        EXPECT_NO_THROW(Frame());
        EXPECT_EQ(raiser->m_FailSafes, marked == failed ? 1 : 0);
        EXPECT_EQ(bystander->m_FailSafes, 0);
        EXPECT_EQ(XOrbelDataBase::GetOrbelGeneratingLast_bdtFileNotFound_Error(), nullptr);
        EXPECT_EQ(XApex::theirError, eErrNone);
        EXPECT_EQ(XApex::lastClearedError, eErrFileNotFound2);
        // The rest of the frame was skipped: the phrase is still unread.
        EXPECT_EQ(m_Session->m_CurrRecPhrase, 3);
        const int runs = raiser->m_Runs;
        Frame();
        EXPECT_EQ(raiser->m_Runs, runs + 1);
        EXPECT_EQ(m_Session->m_CurrRecPhrase, -1);
        for (FailingCharacter* c : {bystander, raiser}) {
            g_Oberon.RemZura(*c);
            delete c;
        }
    }
}

TEST_F(PetModuleTest, OtherErrorsGoOnToTheShell)
{
    auto* raiser = new FailingCharacter(nullptr);
    g_Oberon.AddZura(*raiser);
    g_Oberon.MoveZuraToHere(*raiser, -1);
    raiser->m_Raise = eErrDataCorruption;
    try {
        Frame();
        ADD_FAILURE() << "the error stopped in the frame";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrDataCorruption);
    }
    g_FuzloApp.m_InDrawFrame = false;
    XApex::theirError = eErrNone;
    EXPECT_EQ(XLibraryList::s_DLLsToFree.GetSize(), 0);
    g_Oberon.RemZura(*raiser);
    delete raiser;
}

} // namespace
