#include "World/PetModule.h"

#include "Characters/CharacterSprite.h"
#include "Characters/CharacterVoiceFocus.h"
#include "Characters/MouseSprite.h"
#include "Characters/SBehaviorRegistry.h"
#include "Figure/XOrbelData.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/zqvector.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "Graphics/XCursor.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/ObjectTypes.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Clock.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/Area_Limbo.h"
#include "World/Area_ScreenSaver.h"
#include "World/AdoptedCubbit.h"
#include "World/Area_Transitory.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_BBar_X1.h"

zqvector<XTSmartPtr<MouseSprite*>> g_MouseSprite;

namespace {

constexpr int32_t cMouseSlots = 5;
// The frame rate is measured on a 17 ms unit (a sixtieth of a second), once
// per 60 units.
constexpr uint32_t cRateClockUnitMs = 17;
constexpr uint32_t cRateInterval = 60;
// A sound without words raises an event at this level or above, at most once
// every 29 frames.
constexpr int32_t cNoiseLevel = 3;
constexpr int32_t cNoiseSpacing = 28;
// Frames at the start of a run in which the microphone is switched on
// without a warning.
constexpr int32_t cSilentMicFrames = 5;
// How often the settings file is looked at for the microphone state: about
// half a second.
constexpr int32_t cMicSettingsLookFrames = 16;
constexpr int cMicCaption = 5567;       // "Turning On the Microphone"
constexpr int cMicWarningProlog = 5540; // a single space
constexpr int cVoiceSorryProlog = 5513;      // "Sorry:  "

// Voice poll state, kept for the whole run.
int32_t s_LastNoiseFrame = 0;
bool s_MicWarningShown = false;

// The tests' stand-in for the frame's body; empty outside those tests.
std::function<void()> s_FrameStandIn;

uint32_t RateClock() { return plat::Milliseconds() / cRateClockUnitMs; }

void RedrawButtonBar()
{
    if (Sprite_BBar_X1* bar = g_BBar_X1.Get())
        bar->SetDirty(true);
}

} // namespace

PetModule::PetModule()
{
    // Grows by the vector's rule, then drops surplus slots.
    g_MouseSprite.Reserve(cMouseSlots);
    g_MouseSprite.SetSize(cMouseSlots);
}

PetModule::~PetModule()
{
    g_Oberon.KillOberon();
    g_MouseSprite.SetSize(0);
    g_Dictionary.Clear();
    g_CharacterVoiceFocus.Clear();
    SBehaviorRegistry::Finalize();
    FuzloInfo::DeallocateFuzloInfoArray();
}

void PetModule::InitPetModule()
{
    SBehaviorRegistry::Initialize();
    g_Oberon.InitOberon();
    // Every container writes its contents once, so that what a room holds
    // at start-up is in the settings even when the run ends abruptly.
    zqvector<ZuraSprite*> sprites;
    for (int32_t i = 0; i < g_Oberon.GetFastList().GetSize(); ++i)
        sprites.Append(g_Oberon.GetFastList()[i]);
    Match().ScreenList(sprites, false);
    for (int32_t i = 0; i < sprites.GetSize(); ++i)
        sprites[i]->save_contained_sprites(true);
}

void PetModule::DoDrawFrame()
{
    try {
        if (s_FrameStandIn)
            s_FrameStandIn();
        else
            RunFrame();
    } catch (ErrorType) {
        if (XApex::theirError == eErrFileNotFound2) {
            RecoverFromAnimationFileError();
            return;
        }
        if (XLibraryList::s_DLLsToFree.GetSize() > 0)
            XLibraryList::s_FreeDLLs();
        throw;
    }
}

void PetModule::RecoverFromAnimationFileError()
{
    const XOrbelDataBase* failed = XOrbelDataBase::GetOrbelGeneratingLast_bdtFileNotFound_Error();
    if (g_Oberon.HasHere() && failed != nullptr) {
        zqvector<ZuraSprite*> characters;
        g_Oberon.GetHere().GetHostList(characters, ChrzMatch(), 0);
        for (int32_t i = 0; i < characters.GetSize(); ++i) {
            auto* character = dynamic_cast<CharacterSprite*>(characters[i]);
            if (character != nullptr && character->GetAnimationData() == failed) {
                character->FailSafe();
                break;
            }
        }
    }
    XOrbelDataBase::ClearOrbelGeneratingLast_bdtFileNotFound_Error();
    XApex::lastClearedError = eErrFileNotFound2;
    XApex::theirError = eErrNone;
}

void PetModule::RunFrame()
{
    // The hand stands at this frame's mouse before anything looks at it,
    // also in frames that end early for a transition.
    if (auto* cursor = dynamic_cast<CursorSprite*>(g_CursorSprite); cursor != nullptr && g_ShlGlobals != nullptr) {
        if (g_Oberon.HasHere() && cursor->GetInHost() != &g_Oberon.GetHere())
            g_Oberon.MoveZuraToHere(*cursor, -1);
        cursor->SetDrawPointForSpriteOnly(g_ShlGlobals->m_mouseHistory[0]);
    }
    g_CharacterVoiceFocus.Update();
    if (g_Oberon.RunTransitions())
        return;
    if (CShlGlobals* shl = g_ShlGlobals) {
        ++shl->m_frameTick;
        ++shl->m_framesSinceRateCheck;
        // Unsigned arithmetic throughout: t - N + 60 is the time since the
        // last measurement, so the rate comes out in tenths of frames per
        // second. The first frame measures at once (N starts at 0).
        if (RateClock() > shl->m_nextRateCheckTime) {
            shl->m_frameRate =
                (shl->m_framesSinceRateCheck * 600u) / (RateClock() - shl->m_nextRateCheckTime + cRateInterval);
            shl->m_nextRateCheckTime = RateClock() + cRateInterval;
            shl->m_framesSinceRateCheck = 0;
        }
    }
    CheckForAdoptedCubbit();
    if (XCursor* cursor = XCursor::theirCursor)
        cursor->Update();
    HandleVoiceRec();
    if (g_Oberon.HasHere())
        g_Oberon.Run();
    // The heard phrase stays readable through the world's frame, where a
    // baby handling the event asks what was heard.
    if (VoiceRec* session = VoiceRec::s_Self)
        session->m_CurrRecPhrase = -1;
    // A pointer reset asked for since the last frame: the normal cursor.
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_cursorResetRequested) {
        g_ShlGlobals->m_cursorResetRequested = false;
        if (XCursor* cursor = XCursor::theirCursor)
            cursor->JumpCutToCursor(0, true);
    }
}

void PetModule::ResetVoicePollForTesting()
{
    s_LastNoiseFrame = 0;
    s_MicWarningShown = false;
}

// The stored microphone state. Another program may change the settings
// file on disk: it is looked at every cMicSettingsLookFrames frames (a look
// is a path walk in the kernel, the most costly step of an idle frame), and
// the value is read again only when the store may have changed (a value
// written here, the file replaced on disk) or its key moved. A value written
// through this program's own store counts at once.
static bool StoredMicState(int32_t frame)
{
    static bool s_Kept = false;
    static bool s_Value = false;
    static uint64_t s_Changes = 0;
    static int32_t s_LookedAt = 0;
    static std::string s_Key;
    uint64_t changes = plat::SettingsChangeCount();
    if (!s_Kept || frame < s_LookedAt || frame - s_LookedAt >= cMicSettingsLookFrames) {
        changes = plat::RefreshSettings();
        s_LookedAt = frame;
    }
    if (s_Kept && changes == s_Changes && s_Key == g_DataFile.FullKey())
        return s_Value;
    s_Value = g_DataFile.GetInstZQBool("VoiceRecMicState", false, false);
    // The read may itself take up a file changed since: the count after it
    // goes with the value.
    s_Changes = plat::SettingsChangeCount();
    s_Key = g_DataFile.FullKey();
    s_Kept = true;
    return s_Value;
}

void PetModule::HandleVoiceRec()
{
    VoiceRec* session = VoiceRec::s_Self;
    CShlGlobals* shl = g_ShlGlobals;
    if (session == nullptr || shl == nullptr)
        return;
    const int32_t frame = shl->m_frameTick;
    if (session->m_CurrRecPhrase == -1) {
        if (session->m_CurrMicLevel >= cNoiseLevel && frame > s_LastNoiseFrame + cNoiseSpacing) {
            PushEventToAllChrz(eEvent_HeardNoise, g_EmptySprite, g_EmptySprite, nullptr);
            s_LastNoiseFrame = frame;
        }
    } else {
        PushEventToAllChrz(eEvent_HeardWords, g_EmptySprite, g_EmptySprite, nullptr);
    }

    if (!session->m_IsConnected || shl->m_interfaceActive != 0)
        return;
    // The stored state is followed (another program may change it), read
    // again only after switching on.
    bool micWanted = StoredMicState(frame);
    if (micWanted && !session->m_IsMicOn) {
        // A microphone left on in the last run comes back on silently.
        if (frame < cSilentMicFrames)
            s_MicWarningShown = true;
        if (!s_MicWarningShown) {
            bool* showSwitch = g_DlgGlobals != nullptr ? &g_DlgGlobals->m_warnAboutTurnMicOn : nullptr;
            WarnErr::WarningMessageWithShutoff(static_cast<ErrorType>(91), cMicCaption, cMicWarningProlog,
                showSwitch, WarnErr::cDefaultStyle, nullptr, nullptr, 0);
            s_MicWarningShown = true;
            return;
        }
        s_MicWarningShown = false;
        session->TurnMicOn();
        RedrawButtonBar();
        if (!session->m_IsMicOn)
            WarnErr::WarningMessage(static_cast<ErrorType>(92), cMicCaption, cVoiceSorryProlog);
        micWanted = g_DataFile.GetInstZQBool("VoiceRecMicState", false, false);
    }
    if (!micWanted && session->m_IsMicOn) {
        session->TurnMicOff();
        RedrawButtonBar();
    }
}

GameFrameStandInForTesting::GameFrameStandInForTesting(std::function<void()> frame)
{
    s_FrameStandIn = std::move(frame);
}

GameFrameStandInForTesting::~GameFrameStandInForTesting()
{
    s_FrameStandIn = nullptr;
}
