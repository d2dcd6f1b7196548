#include "support/GlobalReset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Characters/SBehaviorRegistry.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FolderChanges.h"
#include "Foundation/SaveFailures.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XAbstractDraw.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/Vertex4List.h"
#include "Graphics/XTexture.h"
#include "World/Sprite_Case.h"
#include "Objects/BannerSprite.h"
#include "Objects/FuzloIcons.h"
#include "Objects/Host.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Audio/AudioCodec.h"
#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Paths.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Clock.h"
#include "Platform/System/HelpDocument.h"
#include "Platform/System/Memory.h"
#include "Platform/System/Random.h"
#include "Platform/System/SingleInstance.h"
#include "Platform/System/Uuid.h"
#include "Platform/WindowSystem/ForeignWindow.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "support/SavedBabies.h"
#include "Shell/FuzloApp.h"
#include "Dialogs/DialogFrame.h"
#include "Dialogs/PetDialogs.h"
#include "Platform/Settings/ForeignSettings.h"
#include "Shell/StandInCalls.h"
#include "Shell/WinMenu.h"
#include "World/Sprite_Adpt.h"
#include "Speech/VoiceRec.h"
#include "Speech/CustomDictionary.h"
#include "Platform/Speech/SpeechKit.h"
#include "World/Area.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/ScreenPort.h"

namespace {

// Values of the drawing code's tables as the program starts.
struct StartValues {
    tagBIGBITMAPHEADER idealBitmap = XAbstractDraw::theirIdealBitmap;
    zqarray<unsigned char, 256> translate = XDrawPort::sColorIndexTranslateTable;
};

StartValues& Start()
{
    static StartValues s_Start;
    return s_Start;
}

std::vector<void (*)()>& Extras()
{
    static std::vector<void (*)()> s_Extras;
    return s_Extras;
}

void ResetDrawing()
{
    if (XDrawPort::theirScreenDC != nullptr)
        XDrawPort::CloseScreenDrawPort();
    testsupport::ReleasePaletteState();
    XTexture::XTiled::s_XTiledTextures.SetSize(0);
    // The ragged lines' shifts come from the generator when first needed.
    Vertex4List::ForgetRaggedShifts();
    XAbstractDraw::theirIdealBitmap = Start().idealBitmap;
    XDrawPort::sColorIndexTranslateTable = Start().translate;
}

void ClearCatalogues()
{
    XDownload::ForgetSkippedModuleWarnings();
    DownloadInfo::GetToyInfo().RemoveAll();
    DownloadInfo::GetPersonalityInfo().RemoveAll();
    DownloadInfo::GetZedUzozadInfo().RemoveAll();
    DownloadInfo::GetAreaInfo().RemoveAll();
    FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
    FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
    testsupport::ResetSavedBabies();
}

void FreeAddonModules()
{
    // The registry's prototypes may hold add-on modules: they go first.
    SBehaviorRegistry::Finalize();
    // Every object of the add-ons is gone by now; their modules go too. The
    // queue's storage is given back, as a program that just started has none.
    XLibraryList::s_FreeDLLs();
    XLibraryList::s_DLLsToFree.Compact();
}

} // namespace

void ResetShellState()
{
    // No folder watcher outlives its test.
    DirSpyTask::ReleaseAllThreads();
    DirSpyTask::s_PersonalitiesHeld = false;
    // What the application object's destructor frees at the end of the
    // program.
    VoiceRec::Destroy();
    plat::SpeechReset();
    g_Dictionary.DeleteAllConcepts();
    g_Dictionary.m_Phonemes.RemoveAll();
    g_Dictionary.m_VocabularyStrings.clear();
    g_VoiceRecPractice = VoiceRecPracticeState();
    WinMenu::Destroy();
    g_Oberon.KillOberon();
    g_Case = nullptr;
    g_Adpt = nullptr;
    // The interactive objects' shared state; the class icon cache frees its
    // bitmaps while the backend that made them is still there.
    FuzloIcons::self().Kill();
    g_EmptySprite = nullptr;
    ZuraSprite::SetUserGrab(nullptr);
    ZuraSprite::SetUserStop(nullptr);
    // The foley list is loaded again, on the next test's device.
    ZuraSprite::s_Sound.XSoundRelease();
    ZuraSprite::s_SoundInit = false;
    // Look-ups a test saw fail are tried again in the next.
    NoteFolderChange();
    BannerAble::s_BEvent = Banner{};
    BannerSprite::s_BCycle.RemoveAll();
    PushedEventLog().clear();
    StandInCallLog().clear();
    plat::ForgetForeignSettingsForTesting();
    g_FuzloApp.m_FileMenu = g_FuzloApp.m_OptionsMenu = g_FuzloApp.m_BabyMenu = nullptr;
    g_FuzloApp.m_VoiceRecMenu = g_FuzloApp.m_RenameMenu = nullptr;
    g_FuzloApp.m_SendToGrandmaMenu = g_FuzloApp.m_GetFromGrandmaMenu = nullptr;
    g_FuzloApp.m_CopyMenu = g_FuzloApp.m_RestoreColorMenu = g_FuzloApp.m_ProfileMenu = g_FuzloApp.m_SpayMenu = nullptr;
    Area::s_WMWinPosNoUpdate = false;
    Area::s_ChrzList.RemoveAll();
    Area::s_IconList.RemoveAll();
    Area::s_bird_list.RemoveAll();
    DownloadArea::s_AreaLoc = AreaLocationData{};
    Sprite_Case::ResetStatics();
    g_FuzloApp.m_InDrawFrame = false;
    g_FuzloApp.m_CommandList.Clear();
    WarnErr::ForgetDeferredWarnings();
    g_FuzloApp.m_WantToQuit = false;
    g_FuzloApp.m_InitState = 0;
    g_FuzloApp.m_Error = eErrNone;
}

namespace {

void ResetPlatformHooks()
{
    plat::SetMemoryLimitForTesting(SIZE_MAX);
    plat::ResetWallClockForTesting();
    plat::SetUuidGeneratorForTesting(nullptr);
    plat::SetCodecCheckResultForTesting(-1);
    plat::SetSettingsWriteFailureForTesting(-1);
    plat::SetSettingsFolderForTesting("");
    plat::SetPlayerDataFolder("");
    plat::SetSingleInstanceSuffixForTesting("");
    plat::SetHelpLauncherForTesting(nullptr);
    SetHelpCallObserverForTesting(nullptr);
    plat::StopWatchingTerminationRequestsForTesting();
    SetGlobalsDeletionObserverForTesting(nullptr);
}

class ResetAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { ResetGlobalState(); }
};

} // namespace

void ResetGlobalState()
{
    for (void (*reset)() : Extras())
        reset();
    ResetShellState();
    ClearCatalogues();
    DeleteGlobals();
    FreeAddonModules();
    ResetDrawing();
    XApex::theirError = eErrNone;
    XApex::lastClearedError = eErrNone;
    XApex::theirErrorParamString1[0] = '\0';
    XApex::theirErrorParamString2[0] = '\0';
    ResetSaveFailures();
    ResetPlatformHooks();
    // Messages left in the queue belong to no later test; the new backend
    // starts with no windows, no log and no scripted answers. A window left
    // open (a fixture that failed half-way, or forgot it) is handed a Paint
    // for as long as its area waits to be painted, and nobody paints it now:
    // the area counts as painted, or this loop would never end.
    plat::WindowMessage message;
    while (plat::PeekWindowMessage(message, nullptr, 0, 0, plat::peek::Remove)) {
        if (message.message == plat::msg::Paint && message.window != nullptr)
            plat::ValidateWindowArea(message.window, nullptr);
    }
    plat::InstallHeadlessBackend();
    plat::SeedRandom(1);
}

ExtraGlobalReset::ExtraGlobalReset(void (*reset)())
{
    Extras().push_back(reset);
}

void InstallGlobalReset()
{
    Start();
    testsupport::ResetSavedBabies();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetAfterEachTest);
}
