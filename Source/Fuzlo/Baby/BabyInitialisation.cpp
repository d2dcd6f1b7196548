// The baby's initialisation: InitBabySprite fills a constructed baby with
// life (record, figure, scripts, managers, helper sprites, start values),
// puts it into the world and lets it enter; InitNewBabySprite fills a
// brand-new record; PushScript starts one of the baby's actions.
#include "Baby/BabySprite.h"

#include <cstdio>

#include "Baby/GlobalBabyStateMachine.h"
#include "Characters/CharacterDebugManager.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Characters/Sprite_Tears.h"
#include "Characters/StochasticsManager.h"
#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Heredity/Genome.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "Records/VeterinaryHistory.h"
#include "Shell/DiagnosticWindows.h"
#include "Sound/CDxSound.h"
#include "Speech/CustomDictionary.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_BubbleSuit.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Hand.h"

static_assert(eBabyGoal_Emotional == 8 && eBabyGoal_ScreenSaver == 30);
static_assert(eBabyState_GrandmaGo == 21 && eBabyState_GrandmaReturn == 22);

namespace {

constexpr int32_t cBabySecondsPerDay = 86400;
constexpr int cBabyFramesPerSecond = 14;
// The goal priorities of the entrance.
constexpr int cBabyScreenSaverPriority = 100;
constexpr int cBabyEntrancePriority = 99;
// Mixed into the shared generator's state to seed the prepared first sound's
// own draws.
constexpr uint32_t cPreparedSoundStream = 0x9E3779B9u;

int32_t BabyInitNow()
{
    return static_cast<int32_t>(plat::WallClockSeconds());
}

// The centre of the play rectangle, each half rounded toward zero.
XPoint BabyPlayCentre()
{
    if (g_ShlGlobals == nullptr)
        return XPoint(0, 0);
    const XRect& r = g_ShlGlobals->GetShlRect();
    return XPoint(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
}

// The variant's scripts and sound list.
struct BabyVariantFiles {
    const char* scripts;
    const char* sounds;
};

BabyVariantFiles BabyVariantFilesFor(int32_t variant)
{
    switch (variant) {
    case 2:
        return {BabySprite::cShScripts, BabySprite::cShSounds};
    case 3:
        return {BabySprite::cCrScripts, BabySprite::cCrSounds};
    default:
        return {BabySprite::cCuScripts, BabySprite::cCuSounds};
    }
}

// The entrance of a baby present when the program starts, by its adopted
// index n among c adopted babies.
struct BabyEntrance {
    int script;
    int goalValue;
    int offset; // from the centre x, before the jitter
};

BabyEntrance BabyEntranceFor(int n, int c)
{
    constexpr int cSide = 150;
    switch (n) {
    case 1:
        return {1, 696, c == 2 ? cSide : -cSide};
    case 2:
        return {3, 697, cSide};
    default:
        return {2, 73, c == 2 ? -cSide : 0};
    }
}

} // namespace

int BabySprite::BodyIndexFromLoadInfo(const LoadInfo& info)
{
    const int32_t index = info.itsExtra;
    if (GetBabyBodyLnzPath(index) != nullptr)
        return index;
    CDxSound::dsprintf("BabySprite: body index %d is not one of the %d body files; the first is taken",
        static_cast<int>(index), cBabyBodyLnzCount);
    return 0;
}

void BabySprite::InitBabySprite(const LoadInfo& info, const char*, const char*, const char*, bool forceDiaper,
    bool noEntrance)
{
    // 1., 2.
    const int bodyIndex = BodyIndexFromLoadInfo(info);
    m_internals.Init();
    m_internals.m_realSessionID = info.itsClassID;
    // 3., 4.
    InitZuraSprite(info, 0);
    // The sprite's own load record carries the body file on (it is what the
    // adopted tables and the baby's file keep).
    GetLoadInfo().itsExtra = bodyIndex;
    InitHost(eOpen_Full, true, 1);
    m_frameFlagSet = true;
    SetAdjValue(eAdjChrz, eChrz_Baby);
    for (bool& flag : m_ChrzSetupFlags)
        flag = true;
    // 5.
    if (m_globalStateMachine == nullptr)
        m_globalStateMachine = new GlobalBabyStateMachine;
    m_globalStateMachine->InitBabyGlobalState(this);
    LoadStateNames(cStateNameTable, cStateNameCount);

    // 6. to 16.
    InitBabyResetStartValues();
    // 17. to 24.
    InitBabyFigureAndScripts(bodyIndex, info);
    // 25. to 42.
    InitBabyManagers();

    // 43. A random place near the middle.
    const int n = GetMyAdoptedPetIndex(true);
    const int c = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    const XPoint centre = BabyPlayCentre();
    SetDrawPoint(XPoint(rand2(centre.x - 200, centre.x + 200), centre.y));
    GetFudger(rotation).SetFudgerNow(rand2(-32, 32));
    m_fullyInitialized = true;

    // 44. A new favourite food after whole days.
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record != nullptr) {
        const int64_t days = (static_cast<int64_t>(BabyInitNow()) - record->m_favoriteToyTime) / cBabySecondsPerDay;
        if (days > 0 && percentChance(30))
            PickNewFavoriteCurrentFood(percentChance(50));
    }
    // 45.
    if (forceDiaper)
        ForceADiaperOnIfNeeded();
    if (record != nullptr)
        SetChickenPoxLevel(record->GetBiorhythmValue(static_cast<int>(BabyBiorhythm::ChickenPox)));

    // 46.
    if (noEntrance) {
        SetSaveable(false);
        return;
    }
    XTSmartPtr<ZuraSprite*> none(g_EmptySprite);
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver) {
        m_goalManager->AddGoal(GoalToken(eBabyGoal_ScreenSaver, cBabyScreenSaverPriority, none, none, -1, -1, -1));
        return;
    }
    if (g_ShlGlobals == nullptr || g_ShlGlobals->m_frameTick < 2) {
        const BabyEntrance entrance = BabyEntranceFor(n, c);
        const int x = centre.x + entrance.offset + rand2(-25, 25);
        const int horizon = g_Oberon.HasHere() ? g_Oberon.GetHere().GetHorizonAt(XPoint(x, centre.y)) : centre.y;
        SetDrawPoint(XPoint(x, horizon + rand2(40, 80)));
        PushScript(entrance.script);
        m_goalManager->AddGoal(
            GoalToken(eBabyGoal_Emotional, cBabyEntrancePriority, none, none, entrance.goalValue, 0, 0));
        const int strength = rand2(25, 75);
        const int duration = rand2(2, 6) * cBabyFramesPerSecond;
        m_emotionManager->AddEmotion(EmotionToken(0, XTSmartPtr<ZuraSprite*>(g_CursorSprite), none,
            EmotionPriority(75), strength, duration, EmotionToken::cCountDown, false));
        return;
    }
    SetDiaperStatus(EDiaperStatus(0));
    if (g_HandL != nullptr && g_HandR != nullptr && g_HandL->IsHandAvailable() && g_HandR->IsHandAvailable())
        NewState(eBabyState_GrandmaReturn);
    else
        SwitchToNewEnvironment();
}

void BabySprite::InitBabyResetStartValues()
{
    FuzloInfo* record = m_fuzloInfo.Get();
    // 6. The figure and the script sprite on the record's description.
    if (record != nullptr) {
        record->GetLnzInfo().Init(this);
        InitScriptSprite(cBabyFolder, record->GetLnzInfo().GetLinez(), cBabyName,
            static_cast<int32_t>(sizeof(BabySprite)), eInitModeFull);
    }
    // 7. The four utility sprites.
    for (XTSmartPtr<Sprite_Util*>* link : {&m_utilSprite1, &m_utilSprite2, &m_utilSprite3, &m_utilSprite4}) {
        delete link->Get();
        auto* utility = new Sprite_Util;
        *link = utility;
        utility->InitUtil(GetNewSessionID(4000), nullptr);
    }
    // 8. The size fudgers (growth sets them again), then the default aim
    // rates in the fudgers' order.
    GetFudger(masterScale).SetFudgerNow(0);
    GetFudger(ballScale).SetFudgerNow(0);
    for (FudgerType type = roll; type <= torsoCock; type = FudgerType(type + 1)) {
        const bool cock = type == headCock || type == armLCock || type == armRCock || type == torsoCock;
        if (type == roll || type == tilt)
            GetFudger(type).SetDefaultAimRate(2000, 2, 90, 4);
        else
            GetFudger(type).SetDefaultAimRate(cock ? 1000 : 700, 2, 90, 0);
    }
    // 9., 10.
    m_Block.m_LookForwardAimRate = 700;
    SetHeft(8);
    m_ScriptSetupFlags[0] = true;
    m_ScriptSetupFlags[1] = true;
    for (int track = 0; track < 4; ++track)
        ResetLayeredAction(track);
    m_mouthLayer = -1;
    m_faceLayer = -1;
    m_eyelidLayer = -1;
    m_ScriptSetupFlags[2] = false;
    // 11.
    SetTargetPoint(BabyPlayCentre());
    // 12. The action links.
    m_targetSprite = nullptr;
    m_secondTargetSprite = nullptr;
    m_environmentSprite = nullptr;
    m_environmentValue = 0;
    m_seatSprite = nullptr;
    m_ledge = nullptr;
    m_locomoteTarget = nullptr;
    m_chewingSprite = nullptr;
    // 13.
    ResetLocomoteVariables0();
    ResetDockingVariables0();
    ResetPickUpVariables0();
    GetFudger(addOrbelFlower1).SetFudgerNow(100);
    // 14. The remaining start values of the locomotion, flags and ledge
    // records.
    m_dodgePoint = XTPoint<int>(0, 0);
    m_previousDrawPoint = XTPoint<int>(0, 0);
    m_lastHandBorderPoint = XTPoint<int>(0, 0);
    m_pushStep = XTPoint<int>(0, 0);
    m_hitThrower = nullptr;
    m_hitObject = nullptr;
    m_offeredSprite = nullptr;
    m_dodgedSprite = nullptr;
    m_spriteInPath = nullptr;
    m_frameFlag0 = false;
    m_hitThisFrame = false;
    m_heardVoice = false;
    m_targetSpriteSounded = false;
    m_noTickleThisFrame = false;
    m_canBeHelpedToStand = false;
    m_helpedToStand = false;
    m_stateWrittenFlag = false;
    m_throwHitBaby = false;
    m_frameFlagSet = true;
    // The baby stands free on the floor from the start, not only after its
    // first update: the first frame's throw-back and horizon tests see it so.
    m_obeyHorizon = true;
    m_ledgeValue = 0;
    for (bool& flag : m_ledgeFlags)
        flag = false;
    m_tickleFlags[0] = false;
    m_tickleFlags[1] = false;
    m_tickleCursorToggle = false;
    m_tickleRefused = false;
    m_tickleCursorPoint = XTPoint<int>(-1, -1);
    m_lastTickledTick = 0;
    m_tugCount = 0;
    m_mouthUtensil = nullptr;
    m_mouthSprite = nullptr;
    // 15.
    m_internals.m_haulToPoint = GetHaulToPoint();
    // 16.
    m_mousePressUsed = false;
    m_entryCountdown = 0;
    m_dodgeFirstSide = 0;
    m_zFixToRelease = nullptr;
    m_offeredSinceTick = 0;
    m_constructedTime = 0;
    m_internals.m_figureSeed = 0;
}

void BabySprite::InitBabyFigureAndScripts(int bodyIndex, const LoadInfo& info)
{
    // 17. The body file; its young figure comes with it.
    LoadLinezFileStuff(GetBabyBodyLnzPath(bodyIndex));
    m_hasFigure = true;
    // 18. Fudger limits from the description's pairs, then the torso's.
    if (const FuzloInfo* record = m_fuzloInfo.Get()) {
        // An adopted baby's figure is its adopted record's (linked at 20).
        const int i = GetMyAdoptedPetIndex(true);
        const FuzloInfo* figureRecord =
            i >= 0 && i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() && FuzloInfo::s_AdoptedPetFuzloInfo[i].Get() != nullptr
                ? FuzloInfo::s_AdoptedPetFuzloInfo[i].Get()
                : record;
        const Linez& linez = figureRecord->GetLnzInfo().GetLinez();
        const struct {
            FudgerType type;
            const int32_t* limits;
        } pairs[] = {{headRotation, linez.m_HeadRotationLimits}, {headTilt, linez.m_HeadTiltLimits},
            {armLRotation, linez.m_FurtherLimits[0]}, {armLTilt, linez.m_FurtherLimits[1]},
            {armRRotation, linez.m_FurtherLimits[2]}, {armRTilt, linez.m_FurtherLimits[3]}};
        for (const auto& pair : pairs) {
            GetFudger(pair.type).SetLowerLim(pair.limits[0]);
            GetFudger(pair.type).SetUpperLim(pair.limits[1]);
        }
    }
    GetFudger(torsoRotation).SetLowerLim(-30);
    GetFudger(torsoRotation).SetUpperLim(30);
    GetFudger(torsoTilt).SetLowerLim(-5);
    GetFudger(torsoTilt).SetUpperLim(5);

    // 19. The variant's scripts and sounds; a sound list that cannot be
    // read leaves the baby silent.
    const BabyVariantFiles files = BabyVariantFilesFor(info.itsValue);
    LoadScripts(cBabyScripts, files.scripts, nullptr, 0);
    if (!XSoundInit(files.sounds))
        CDxSound::dsprintf("BabySprite: the sound list %s was not read; the baby is silent", files.sounds);

    // 20. to 22. The record, its genome and its book records.
    LoadFuzloInfo(50);
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record != nullptr && record->m_Genome == nullptr) {
        record->m_Genome = std::make_unique<Genome>();
        CreateGenome(*record->m_Genome);
        record->m_SpriteAttitudes.reset(record->m_Genome->CreateSpriteAttitudes());
        record->m_GoalAttitudes.reset(record->m_Genome->CreateBehaviorAttitudes());
    }
    if (record != nullptr && record->m_TextInfo == nullptr)
        record->m_TextInfo = std::make_unique<TextInfo>();
    if (record != nullptr && record->m_CommentInfo == nullptr)
        record->m_CommentInfo = std::make_unique<CommentInfo>();
    // 23., 24.
    delete m_personality;
    m_personality = new Personality(XTSmartPtr<ZuraSprite*>(this));
    LoadBabyBiorhythms();
}

void BabySprite::InitBabyManagers()
{
    CShlGlobals* shell = g_ShlGlobals;
    // 25. to 27. The managers, and the debug windows their settings ask for.
    if (shell != nullptr && shell->m_showGoals) {
        if (m_GoalWatchWindow == nullptr)
            m_GoalWatchWindow = new WatchWindow;
        m_GoalWatchWindow->InitWatchWindow(GetSessionID(), -1);
    }
    delete m_goalManager;
    m_goalManager = new GoalManager;
    m_goalManager->InitGoalManager(this);
    delete m_emotionManager;
    m_emotionManager = new EmotionManager;
    m_emotionManager->InitEmotions(this);
    delete m_Stochastics;
    m_Stochastics = new StochasticsManager;
    delete m_debugManager;
    m_debugManager = new CharacterDebugManager;
    m_debugManager->InitCharacterDebugManager(this);
    if (shell != nullptr && shell->m_showEmotions) {
        if (m_EmotionWatchWindow == nullptr)
            m_EmotionWatchWindow = new WatchWindow;
        // The second window goes below the first.
        m_EmotionWatchWindow->InitWatchWindow(
            GetSessionID(), m_GoalWatchWindow != nullptr ? m_GoalWatchWindow->m_Rect.bottom : -1);
    }
    if (shell != nullptr && shell->m_showSliderBrain) {
        if (m_sliderWindow == nullptr)
            m_sliderWindow = new SliderWindow;
        m_sliderWindow->InitSliderWindow(111, this, "Biorhythm Sliders");
    }
    // 28., 29.
    m_stateFrames = 0;
    m_globalStateMachine->NewState(eBabyGlobalState_Active);
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record != nullptr)
        m_internals.m_lastAge = record->GetBiorhythmValue(static_cast<int>(BabyBiorhythm::Age));
    UpdateLinezFileStuff();
    // 30. What the baby knows from the start.
    for (ZuraSprite* known : {static_cast<ZuraSprite*>(this), g_CursorSprite,
             IsShelfHere0() ? static_cast<ZuraSprite*>(g_Case.Get()) : nullptr}) {
        const XTSmartPtr<ZuraSprite*> link(known);
        if (known != nullptr && !m_personality->DoIKnowOfSprite(link))
            m_personality->LearnAboutSprite(link);
    }
    // 31., 32.
    if (record != nullptr) {
        record->m_SessionTimes[0] = BabyInitNow();
        record->m_SessionTimes[1] = record->m_SessionTimes[0];
    }
    SetFreeToAutoLook(LookMode(2));
    SetFreeToAutoMood(true);
    SetFreeToAutoTalk(true);
    SetCanBeLeftInCurrentArea(false);
    // 33. Events and phrases.
    m_ignoreEvents = 1;
    m_eventList.Clear();
    m_voicePhraseHistory = VoicePhraseHistory();
    m_heardConcept = -1;
    // 34. The three layer channels.
    m_layerTokens.RemoveAll();
    m_layerTokens.Append().Init(0, -1);
    const int mouth = GetBabyLayerScript(11, 1);
    m_layerTokens.Append().Init(1, mouth);
    const int face = GetBabyLayerScript(2, 1);
    m_layerTokens.Append().Init(2, face);
    // 35.
    InitDramaManager();
    m_currentWant = -1;
    if (percentChance(20))
        PickSomethingToWant(false);
    SetCurrentWordIWantToSay(static_cast<WordConceptIndex>(-1), false);
    // 36. Crying.
    m_cryingStage = -1;
    m_cryingStartTick = 0;
    m_cryingWordTick = 0;
    m_tearSprite1 = nullptr;
    m_tearSprite2 = nullptr;
    m_cryingWordPending = false;
    m_cryingSpare = 0;
    m_bubbleSuit = nullptr;
    // 37. Counters.
    m_musicJam = 0;
    m_userInstrumentPlays = 0;
    m_instrumentPlayed = false;
    m_playerDrumBeats = 0;
    m_rewardCount = 0;
    m_disciplineCount = 0;
    m_soothedCount = 0;
    m_lastSoothedTick = 0;
    m_lastTickledTick = 0;
    m_tugCount = 0;
    m_glideFrame = -1;
    m_throwFrame = -1;
    m_thrownSprite = nullptr;
    m_throwTargetSprite = nullptr;
    m_chewCount = 0;
    // 38., 39.
    g_Dictionary.InitBabyTalkWordMemory(this);
    InitBlinking();
    g_Oberon.AddZura(*this);
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*this, -1);
    // 40. Two tears, kept in "Limbo". Tears whose picture cannot be read
    // are left out (traced): the baby is whole without them.
    Area* limbo = g_Oberon.GetArea("Limbo");
    for (XTSmartPtr<Sprite_Tears*>* tears : {&m_tearSprite1, &m_tearSprite2}) {
        auto* made = new Sprite_Tears;
        try {
            made->InitTears(GetNewSessionID(1000));
        } catch (ErrorType error) {
            CDxSound::dsprintf("BabySprite: no tears (error %d)", static_cast<int>(error));
            XApex::ClearError();
            delete made;
            continue;
        }
        *tears = made;
        if (limbo != nullptr)
            g_Oberon.MoveZuraToHost(*made, *limbo, -1);
    }
    // 41. Baby talk.
    m_VocalizationPause = rand2(10, 30);
    // The prepared vocalisation starts as a general sound, which the baby
    // says when its first talk of its own finds no word it is sure of. Its
    // draws come from a stream of their own, seeded from the shared
    // generator's state, which is then put back as it was: a seeded run's
    // later draws (where the baby goes, what it picks) stay the ones the
    // same seed gave before.
    const uint32_t shared = plat::RandomState();
    plat::SeedRandom(shared ^ cPreparedSoundStream);
    GetABabyVocalization(m_NextVocalization, static_cast<WordConceptIndex>(0), eBabyTalkTone_Current, false, false);
    plat::SeedRandom(shared);
    m_CurrentVocalization.Clear();
    m_wordVocalization.Clear();
    m_echoVocalization.Clear();
    m_teachingCount = 0;
    m_taughtConcept = -1;
    // 42.
    m_goalManager->SetGoalProcessingFlag(true);
}

void BabySprite::InitNewBabySprite(int femaleChance)
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr)
        return;
    FuzloInfo& r = *record;
    // 1. The opening values, in record order.
    r.m_ValueA = rand2(1, 3);
    r.m_PlayNeglectStep = 10;
    r.m_FeedNeglectStep = 10;
    r.m_ValueB = 1;
    r.m_PlayRelief = 10;
    r.m_NeglectAlarm = rand2(30, 50);
    r.m_PlayNeglectLimit = 101;
    r.m_FeedNeglectLimit = 101;
    r.m_RunawayThreshold = rand2(80, 100);
    // 2.
    InitPersonalityBiorhythms();
    // 3.
    const int32_t now = BabyInitNow();
    r.m_ByteD = false;
    r.m_LastPlayedTime = now;
    r.m_PlayNeglectMark = now;
    r.m_LastFedTime = 0;
    r.m_FeedNeglectMark = now;
    r.m_TimeE = 0;
    r.m_LastTouchedTime = 0;
    r.m_SaveTime = 0;
    r.m_NewDayFlag = false;
    r.m_SavedColors.m_Valid = false;
    r.m_SavedColors.m_Imported = false;
    // 4.
    r.m_VeterinaryHistory = std::make_unique<VeterinaryHistory>();
    r.m_AssociationMatrix = std::make_unique<AssociationMatrix>();
    r.m_ConceptionTime = 0;
    // 5. The sex by chance, then by the body file's marks (the boy's last).
    r.m_IsFemale = percentChance(femaleChance);
    r.m_IsSpayed = false;
    if (!r.m_IsDependent) {
        const Linez& linez = r.GetLnzInfo().GetLinez();
        if (linez.GetForceToFemale())
            r.m_IsFemale = true;
        if (linez.GetForceToMale())
            r.m_IsFemale = false;
    }
    // 6.
    r.m_IdNumber = rand2(100000, 999999);
    r.m_SessionTimes[0] = 0;
    r.m_SessionTimes[1] = 0;
    r.m_ByteG = false;
    r.m_BirthDate = 0;
    // 7.
    InitDevelopment();
    PickNewFavoriteCurrentToy(false);
    PickNewFavoriteCurrentFood(false);
    PickNewFavoriteCurrentWord(false);
    // 8. A hated food; a draw of the first food adds nothing.
    if (percentChance(75)) {
        const int food = rand2(108, 116);
        if (food != 108)
            r.m_hatedFoodList.Append(food);
    }
    // 9.
    r.m_DiaperTime = 0;
    SetDiaperStatus(EDiaperStatus(0));
    r.SetBiorhythmValue(static_cast<int>(BabyBiorhythm::ChickenPox), 0);
    SafeStringCopy(r.m_DiaperWorn, "Plainfold", sizeof r.m_DiaperWorn);
    r.m_SocksWorn[0] = '\0';
}

void BabySprite::PushScript(int action)
{
    if (!IsOKAction(action))
        return;
    if (!GetAreFramesRemaining())
        PerformAnimLayering();
    PushStoredAction(action, -1, false);
}
