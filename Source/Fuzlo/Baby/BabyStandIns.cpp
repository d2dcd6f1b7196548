// What the baby does until its initialisation, per-frame update, head shot
// and saving land: it joins the world with its managers and the starter
// figure, plays the starter idle actions, and counts the head shot and the
// save for the tests.
#include "Baby/BabySprite.h"
#include "Baby/GlobalBabyStateMachine.h"
#include "Characters/CharacterDebugManager.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Figure/Linez.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "Records/FuzloInfo.h"
#include "Shell/DiagnosticWindows.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

namespace {

// The starter scripts' idle actions: one per neutral position (sitting,
// lying, on all fours).
constexpr int32_t cStarterIdleActions = 3;

} // namespace

void BabySprite::InitBabySprite(const LoadInfo& info, const char*, const char*, const char*, bool diaper, bool)
{
    m_internals.m_realSessionID = info.itsClassID;
    InitZuraSprite(info, 0);
    SetAdjValue(eAdjChrz, eChrz_Baby);
    LoadStateNames(cStateNameTable, cStateNameCount);
    MakeUtilitySprites();
    MakeManagers();
    MakeDebugWindows();
    InitDramaManager();
    SetStartValues();
    g_Oberon.AddZura(*this);
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*this, -1);

    // The starter figure. One that cannot be read leaves the baby joined
    // but undrawn.
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record != nullptr) {
        try {
            LnzInfo& figure = record->GetLnzInfo();
            figure.Load(this, cStarterFigure, m_internals.m_figureSeed);
            // The working description is the adult one until growth lands.
            figure.Average(0);
            InitScriptSprite(cStarterFolder, figure.GetLinez(), cStarterName, static_cast<int32_t>(sizeof(BabySprite)),
                eInitModeFull);
            LoadScripts(cStarterScripts, cStarterVariantScripts, nullptr, 0);
            const Linez& linez = figure.GetLinez();
            BallState& next = GetNextBallState();
            next.m_Scale = linez.m_DefaultScales[0];
            next.m_BallScale = linez.m_DefaultScales[1];
            GetCurBallState() = next;
            // Right of the middle of the window, clear of the toy chest's
            // place; the horizon keeps its paws on the floor.
            if (g_ShlGlobals != nullptr) {
                const XRect& stage = g_ShlGlobals->GetShlRect();
                SetDrawPoint(XPoint(stage.left + (stage.right - stage.left) * 5 / 8,
                    stage.top + (stage.bottom - stage.top) * 2 / 3));
            }
            m_hasFigure = true;
            PopScript();
        } catch (ErrorType error) {
            CDxSound::dsprintf("BabySprite::InitBabySprite() - the starter figure was not read (error %d); "
                               "the baby is not drawn",
                static_cast<int>(error));
            XApex::ClearError();
            m_hasFigure = false;
        }
    }
    m_obeyHorizon = true;
    m_constructedTime = 0;
    if (diaper)
        ForceADiaperOnIfNeeded();
    m_fullyInitialized = true;
}

// The four invisible utility sprites the baby owns.
void BabySprite::MakeUtilitySprites()
{
    for (XTSmartPtr<Sprite_Util*>* link : {&m_utilSprite1, &m_utilSprite2, &m_utilSprite3, &m_utilSprite4}) {
        if (link->Get() != nullptr)
            continue;
        auto* utility = new Sprite_Util;
        *link = utility;
        utility->InitUtil(GetNewSessionID(4000), nullptr);
    }
}

// The debug windows whose settings are on: the goals and emotions watch
// windows (the second placed after the first) and the biorhythm sliders.
void BabySprite::MakeDebugWindows()
{
    const CShlGlobals* shell = g_ShlGlobals;
    if (shell == nullptr)
        return;
    if (shell->m_showGoals) {
        if (m_GoalWatchWindow == nullptr)
            m_GoalWatchWindow = new WatchWindow;
        m_GoalWatchWindow->InitWatchWindow(GetSessionID(), -1);
    }
    if (shell->m_showEmotions) {
        if (m_EmotionWatchWindow == nullptr)
            m_EmotionWatchWindow = new WatchWindow;
        m_EmotionWatchWindow->InitWatchWindow(GetSessionID(),
            m_GoalWatchWindow != nullptr ? m_GoalWatchWindow->m_Rect.bottom : -1);
    }
    if (shell->m_showSliderBrain) {
        if (m_sliderWindow == nullptr)
            m_sliderWindow = new SliderWindow;
        m_sliderWindow->InitSliderWindow(cSliderTemplate, this, "Biorhythm Sliders");
    }
}

// The start values a new baby's behaviour members take before its first
// frame, beyond those of construction: the age it last saw, the three
// layer channels, no want, and the words it is about to say.
void BabySprite::SetStartValues()
{
    if (const FuzloInfo* record = m_fuzloInfo.Get();
        record != nullptr && static_cast<int>(BabyBiorhythm::Age) < record->GetBiorhythms().GetSize())
        m_internals.m_lastAge = record->GetBiorhythms()[static_cast<int>(BabyBiorhythm::Age)].GetVal();
    m_ignoreEvents = 1;
    m_eventList.Clear();
    m_voicePhraseHistory.RemoveAll();
    m_heardConcept = -1;
    m_layerTokens.RemoveAll();
    const int32_t layerScripts[cLayerChannels] = {-1, GetBabyLayerScript(11, 1), GetBabyLayerScript(2, 1)};
    for (int32_t channel = 0; channel < cLayerChannels; ++channel) {
        BabyLayerToken token;
        token.Init(channel, layerScripts[channel]);
        m_layerTokens.Append(token);
    }
    m_currentWant = -1;
    m_cryingStage = -1;
    m_cryingStartTick = 0;
    m_cryingWordTick = 0;
    m_cryingWordPending = false;
    m_babbleCountdown = rand2(10, 30);
    GetABabyVocalization(m_pendingVocalization, static_cast<WordConceptIndex>(0), -1, false, false);
    m_lastVocalization.Clear();
    m_wordVocalization.Clear();
    m_echoVocalization.Clear();
}

void BabySprite::RunUpdate()
{
    CharacterSprite::RunUpdate();
    if (m_goalManager != nullptr)
        m_goalManager->UpdateGoals();
    if (m_globalStateMachine != nullptr)
        m_globalStateMachine->UpdateState();
    UpdateState();
    if (m_hasFigure)
        StepStarterScript();
    m_obeyHorizon = true;
}

// One script step; when the words run out an idle action of a random
// position is queued (its transition first).
void BabySprite::StepStarterScript()
{
    if ((PopScript() & 1) != 0)
        PushStoredAction(rand2(0, cStarterIdleActions - 1), -1, false);
}

void BabySprite::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (m_hasFigure)
        ScriptSprite::Draw(clip, spriteRect, port, pass);
}

void BabySprite::DispatchGoals(int goal, GoalToken& token)
{
    SBehaviorRegistry::DispatchGoal(*this, token, MapGoal(goal));
}

void BabySprite::DispatchPlans(PlanToken& token, bool cleanUp)
{
    SBehaviorRegistry::DispatchPlan(*this, token, MapPlan(token.m_Index), cleanUp);
}

const char* BabySprite::GetGoalStringName(int goal)
{
    return SBehaviorRegistry::GetGoalStringName(goal);
}

const char* BabySprite::GetPlanStringName(int plan)
{
    return SBehaviorRegistry::GetPlanStringName(plan);
}

void BabySprite::RequestBabyVocalization(BabySoundType sound, DramaVariableIndex drama)
{
    m_vocalizationRequests.push_back({sound, drama});
}

void BabySprite::CreateHeadShot(ColorTypes)
{
    if (s_standInHook)
        s_standInHook("head shot", *this);
}

void BabySprite::SaveFuzloInfo(bool)
{
    if (s_standInHook)
        s_standInHook("save", *this);
}
