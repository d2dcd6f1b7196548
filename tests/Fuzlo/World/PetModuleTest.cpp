#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "Characters/CharacterSprite.h"
#include "Characters/CharacterVoiceFocus.h"
#include "Characters/MouseSprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/SBehaviorRegistry.h"
#include "Figure/XOrbel.h"
#include "Figure/XOrbelData.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/ObjectTypes.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/Speech/SpeechBackends.h"
#include "Speech/VoiceRec.h"
#include "support/SpeechDispatch.h"
#include "WorldFixture.h"

namespace {

// A character to be the voice focus.
class PetModuleFocusCharacter : public CharacterSprite {
public:
    int16_t GetClassID() const override { return 7; }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    zqvector<XBrain> m_Brains;
};

// The world fixture with a scripted speech session and a stepped clock.
class PetModuleTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_Speech = &plat::UseScriptedSpeech();
        m_Session = std::make_unique<VoiceRec>(m_Main);
        m_Saved = VoiceRec::s_Self;
        VoiceRec::s_Self = m_Session.get();
        m_Session->OpenEngine();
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

    plat::ScriptedSpeechBackend* m_Speech = nullptr;
    std::unique_ptr<VoiceRec> m_Session;
    VoiceRec* m_Saved = nullptr;
};

TEST_F(PetModuleTest, EndingTheModuleEmptiesWhatItKeptAndANewOneHasFiveSlotsAgain)
{
    EXPECT_EQ(SBehaviorRegistry::GetStateCount(), eNumBabyStates);
    g_CharacterVoiceFocus.SetFrameBegan(77);
    ASSERT_EQ(g_MouseSprite.GetSize(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(g_MouseSprite[i].Get(), nullptr);
    g_Dictionary.AddEntry(
        static_cast<WordConceptIndex>(88), {{eBabyTalkPhoneme_ba}}, {static_cast<VoiceRecWordIndex>(0)});
    auto* record = new FuzloInfo;
    XTSmartPtr<FuzloInfo*> watched(record);
    FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
    FuzloInfo::s_AdoptedPetLoadInfo.Append(LoadInfo());

    delete m_Module;
    m_Module = nullptr;
    g_FuzloApp.m_PetModule = nullptr;
    EXPECT_FALSE(g_Oberon.HasHere());
    EXPECT_EQ(g_Oberon.GetAreaList().GetSize(), 0);
    EXPECT_EQ(g_MouseSprite.GetSize(), 0);
    EXPECT_TRUE(g_Dictionary.m_Concepts.empty());
    EXPECT_EQ(g_CharacterVoiceFocus.GetFrameBegan(), 0); // cleared
    EXPECT_EQ(SBehaviorRegistry::GetStateCount(), 0);
    EXPECT_EQ(watched.Get(), nullptr);
    EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(), 0);
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 0);
    // Surplus slots go when a module is made again.
    g_MouseSprite.SetSize(7);
    m_Module = new PetModule;
    EXPECT_EQ(g_MouseSprite.GetSize(), 5);
}

// A sprite that notes when it is asked to save what it holds.
class SavingSprite : public ZuraSprite {
public:
    void save_contained_sprites(bool keep) override
    {
        ++m_Saves;
        m_Keep = keep;
        m_WorldWasBuilt = g_Oberon.HasHere();
    }
    int m_Saves = 0;
    bool m_Keep = false;
    bool m_WorldWasBuilt = false;
};

TEST_F(PetModuleTest, StartingTheModuleHasEverySpriteSaveItsContentsOnceAfterTheWorldIsBuilt)
{
    delete m_Module;
    g_FuzloApp.m_PetModule = nullptr;
    SavingSprite sprite;
    g_Oberon.AddZura(sprite);
    m_Module = new PetModule;
    g_FuzloApp.m_PetModule = m_Module;
    m_Module->InitPetModule();
    EXPECT_EQ(SBehaviorRegistry::GetStateCount(), eNumBabyStates);
    EXPECT_EQ(sprite.m_Saves, 1);
    EXPECT_TRUE(sprite.m_Keep);
    EXPECT_TRUE(sprite.m_WorldWasBuilt);
    g_Oberon.RemZura(sprite);
}

TEST_F(PetModuleTest, GlobalGameDataIsMadeWholeAndDeletedSafely)
{
    // Made by the fixture as the application makes it.
    ASSERT_NE(XCursor::theirCursor, nullptr);
    ASSERT_NE(XDrawPort::theirScreenDrawPort, nullptr);
    ASSERT_NE(g_Stage, nullptr);
    EXPECT_TRUE(XDrawPort::theirScreenDrawPort->IsScreenPort());
    EXPECT_NE(g_Stage->GetSavePort(), nullptr);
    EXPECT_NE(g_Stage->GetDrawPort(), nullptr);
    EXPECT_NE(theSinTable[128 + 64], 0);
    // The world holds no pointer into them while it is down.
    delete m_Module;
    m_Module = nullptr;
    g_FuzloApp.m_PetModule = nullptr;
    DeleteGlobalFuzloData();
    EXPECT_EQ(XCursor::theirCursor, nullptr);
    EXPECT_EQ(XDrawPort::theirScreenDrawPort, nullptr);
    EXPECT_EQ(g_Stage, nullptr);
    DeleteGlobalFuzloData();
    // Made again, then deleted with only some of them left.
    EXPECT_EQ(InitGlobalFuzloData(), eErrNone);
    delete g_Stage;
    g_Stage = nullptr;
    DeleteGlobalFuzloData();
    EXPECT_EQ(XCursor::theirCursor, nullptr);
    EXPECT_EQ(XDrawPort::theirScreenDrawPort, nullptr);
    EXPECT_EQ(InitGlobalFuzloData(), eErrNone);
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
    PetModuleFocusCharacter talkedTo;
    g_CharacterVoiceFocus.SetCharacter(&talkedTo);
    g_CharacterVoiceFocus.SetFrameBegan(ticks - CharacterVoiceFocus::cFocusFrames - 1);
    Frame();
    // The voice focus comes before the transitions, so a lapsed one goes.
    EXPECT_EQ(g_CharacterVoiceFocus.GetCharacter(), nullptr);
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
    g_DataFile.SetInstZQBool("VoiceRecMicState", true);
    // In the first frames of a run it comes back on silently.
    Frame();
    EXPECT_TRUE(m_Session->m_IsMicOn);
    EXPECT_FALSE(Requested(eShlRequest_EngineWarning));

    // Later the recogniser switches it off (its own notification stores
    // false; the player's setting asks for it on again): warning 91 first,
    // the switch one frame after.
    for (int i = 0; i < 5; ++i)
        Frame();
    m_Speech->InjectEngineError(plat::eSpeechMicError, "audio", "the microphone stopped");
    testsupport::DispatchPendingSpeech();
    EXPECT_FALSE(m_Session->m_IsMicOn);
    Frame();
    EXPECT_TRUE(Requested(eShlRequest_EngineWarning));
    EXPECT_EQ(XApex::theirError, static_cast<ErrorType>(91));
    EXPECT_FALSE(m_Session->m_IsMicOn);
    XApex::theirError = eErrNone;
    Frame();
    EXPECT_TRUE(m_Session->m_IsMicOn);

    // The setting false asks for it off; it is off once the recogniser
    // confirms.
    g_DataFile.SetInstZQBool("VoiceRecMicState", false);
    Frame();
    EXPECT_TRUE(m_Session->m_IsMicOn);
    testsupport::DispatchPendingSpeech();
    EXPECT_FALSE(m_Session->m_IsMicOn);
}

TEST_F(PetModuleTest, MicrophoneFollowsASettingAnotherCopyWroteOnDisk)
{
    // The state is kept between frames while the store is unchanged; a
    // store file replaced by another program is seen within half a second
    // (the file is looked at every 16th frame).
    m_Session->m_IsConnected = true;
    const std::filesystem::path file = plat::SettingsFilePath();
    g_DataFile.SetInstZQBool("VoiceRecMicState", false);
    const std::filesystem::path off = file.string() + ".off";
    std::filesystem::copy_file(file, off);
    g_DataFile.SetInstZQBool("VoiceRecMicState", true);
    Frame();
    ASSERT_TRUE(m_Session->m_IsMicOn);
    Frame();
    std::filesystem::rename(off, file);
    for (int i = 0; i < 16; ++i)
        Frame();
    testsupport::DispatchPendingSpeech();
    EXPECT_FALSE(m_Session->m_IsMicOn);
}

TEST_F(PetModuleTest, ModalOrDisconnectedLeaveTheMicrophone)
{
    g_DataFile.SetInstZQBool("VoiceRecMicState", true);
    // Not connected, or connected under a modal dialog: no switching, but
    // the events still flow.
    m_Session->m_CurrRecPhrase = 1;
    Frame();
    EXPECT_FALSE(m_Session->m_IsMicOn);
    m_Session->m_IsConnected = true;
    g_ShlGlobals->m_interfaceActive = 1;
    m_Session->m_CurrRecPhrase = 1;
    Frame();
    EXPECT_FALSE(m_Session->m_IsMicOn);
    EXPECT_EQ(Events(eEvent_HeardWords), 2);
    g_ShlGlobals->m_interfaceActive = 0;
    Frame();
    EXPECT_TRUE(m_Session->m_IsMicOn);
}

// Marks animation data as the one whose last file failed to load, as the
// frame loader does before it raises error 7.
struct FailedAnimation : XOrbelDataBase {
    static void Mark(const XOrbelDataBase* data)
    {
        s_OrbelGeneratingLast_bdtFileNotFound_Error = const_cast<XOrbelDataBase*>(data);
    }
};

// A character with a figure of its own whose every-frame pass raises an
// engine error while armed.
class FailingCharacter : public CharacterSprite {
public:
    FailingCharacter() { m_Orbel = new XOrbel(nullptr); }
    void FailSafe() override { ++m_FailSafes; }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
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

    zqvector<XBrain> m_Brains;
    ErrorType m_Raise = eErrNone;
    int m_FailSafes = 0;
    int m_Runs = 0;
};

TEST_F(PetModuleTest, AnimationFileErrorCallsFailSafeOnTheMatchingCharacterOnly)
{
    // Which figure the loader marked: the raiser's, the bystander's, a
    // figure no character of the room has, or none.
    enum Marked { eRaiser, eBystander, eElsewhere, eNone };
    // The first frame brings the game's first baby in; its figure and head
    // shot load frames, which would forget a mark made before that frame.
    Frame();
    for (Marked marked : {eRaiser, eBystander, eElsewhere, eNone}) {
        SCOPED_TRACE(static_cast<int>(marked));
        auto* bystander = new FailingCharacter;
        auto* raiser = new FailingCharacter;
        auto* elsewhere = new FailingCharacter;
        for (FailingCharacter* c : {bystander, raiser, elsewhere})
            g_Oberon.AddZura(*c);
        for (FailingCharacter* c : {bystander, raiser})
            g_Oberon.MoveZuraToHere(*c, -1);
        ASSERT_NE(raiser->GetAnimationData(), nullptr);
        ASSERT_NE(raiser->GetAnimationData(), bystander->GetAnimationData());
        const XOrbelDataBase* figures[] = {raiser->GetAnimationData(), bystander->GetAnimationData(),
                                           elsewhere->GetAnimationData(), nullptr};
        FailedAnimation::Mark(figures[marked]);
        raiser->m_Raise = eErrFileNotFound2;
        m_Session->m_CurrRecPhrase = 3;
        EXPECT_NO_THROW(Frame());
        EXPECT_EQ(raiser->m_FailSafes, marked == eRaiser ? 1 : 0);
        EXPECT_EQ(bystander->m_FailSafes, marked == eBystander ? 1 : 0);
        EXPECT_EQ(elsewhere->m_FailSafes, 0);
        EXPECT_EQ(XOrbelDataBase::GetOrbelGeneratingLast_bdtFileNotFound_Error(), nullptr);
        EXPECT_EQ(XApex::theirError, eErrNone);
        EXPECT_EQ(XApex::lastClearedError, eErrFileNotFound2);
        // The rest of the frame was skipped: the phrase is still unread.
        EXPECT_EQ(m_Session->m_CurrRecPhrase, 3);
        const int runs = raiser->m_Runs;
        Frame();
        EXPECT_EQ(raiser->m_Runs, runs + 1);
        EXPECT_EQ(m_Session->m_CurrRecPhrase, -1);
        for (FailingCharacter* c : {bystander, raiser, elsewhere}) {
            g_Oberon.RemZura(*c);
            delete c;
        }
    }
}

TEST_F(PetModuleTest, OtherErrorsGoOnToTheShell)
{
    auto* raiser = new FailingCharacter;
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
