#pragma once
// A baby's social life in the objects' test world ("Room" current, the shell
// rectangle 640 x 480, the hand and the empty sprite): a baby with its
// managers and a record, no figure, whose reward, discipline and
// vocalisation requests are logged; toys that name a word concept; a
// dictionary the test fills; the recogniser's session with the microphone
// on; the user's proxy sprite. Seeded dice, tick 1000, talking stage 4.

#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"

#include "Baby/BabySprite.h"
#include "Characters/CharacterVoiceFocus.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Sprite_Util.h"
#include "Objects/ToySprite3D.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "Speech/VoiceRec.h"

namespace babysocial {

inline XRect Around(XPoint p, int half = 5)
{
    return XRect(p.x - half, p.y - half, p.x + half, p.y + half);
}

class SocialBaby : public BabySprite {
public:
    SocialBaby(std::string, const XRect& rect, std::vector<std::string>*) { PlaceDrawRect(rect); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    void ClipToPlaypen() override {}
    using BabySprite::percentChance;
    using XSprite::PlaceDrawRect;

    void HandleRewarded(ZuraSprite* a, ZuraSprite* b, bool c, bool d) override
    {
        m_Log.push_back(std::string("rewarded") + (a == g_CursorSprite ? " cursor" : "") +
                        (b == g_EmptySprite ? " empty" : "") + (c ? " 1" : " 0") + (d ? " 1" : " 0"));
    }
    void HandleDisciplined(ZuraSprite* a, ZuraSprite* b, bool c) override
    {
        m_Log.push_back(std::string("disciplined") + (a == g_CursorSprite ? " cursor" : "") +
                        (b == g_EmptySprite ? " empty" : "") + (c ? " 1" : " 0"));
    }
    void RequestBabyVocalization(int32_t script, DramaVariableIndex drama) override
    {
        m_Log.push_back("say " + std::to_string(script));
        BabySprite::RequestBabyVocalization(script, drama);
    }
    void RequestBabyVocalization(BabySoundType sound, DramaVariableIndex drama) override
    {
        m_Log.push_back("sound " + std::to_string(static_cast<int>(sound)));
        BabySprite::RequestBabyVocalization(sound, drama);
    }
    void RequestBabyVocalization(VocalizationToken& token, DramaVariableIndex drama) override
    {
        m_Log.push_back("word " + std::to_string(token.m_Word.m_Index) + " script " + std::to_string(token.m_Sound));
        BabySprite::RequestBabyVocalization(token, drama);
    }
    void LookForward() override { m_Log.push_back("look forward"); }
    void LookAtUserEarCock() override { m_Log.push_back("ear cock"); }
    // Every goal about to be added, with its subject: goals whose behaviour
    // is not built end as soon as they start.
    void FilterGoal(int goal, int* priority, ZuraSprite* subject, ZuraSprite* object) override
    {
        m_Log.push_back("goal " + std::to_string(goal) + " at " + std::to_string(*priority));
        m_GoalSubjects.push_back(subject);
        BabySprite::FilterGoal(goal, priority, subject, object);
    }
    // The social tests follow the handlers, not the baby's own choices.
    void GenerateNewGoal() override {}
    bool MaybeAddPauseGoal(int, ZuraSprite*) override { return false; }

    std::vector<ZuraSprite*> m_GoalSubjects;

    // The log entries that start with the prefix.
    std::vector<std::string> Logged(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& entry : m_Log)
            if (entry.rfind(prefix, 0) == 0)
                out.push_back(entry);
        return out;
    }

    std::vector<std::string> m_Log;
};

// A toy that names a word concept.
class SocialToy : public ToySprite3D {
public:
    SocialToy(std::string, const XRect& rect, std::vector<std::string>*)
    {
        PlaceDrawRect(rect);
        SetAdjValue(eAdjType, 6);
        SetPhysical(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    using XSprite::PlaceDrawRect;
    // What a baby knows of a thing is its class.
    int16_t GetClassID() const override { return m_Class; }
    int16_t m_Class = 4100;
};

class BabySocialTest : public GrabTest {
protected:
    static constexpr int cStartTick = 1000;

    void SetUp() override
    {
        GrabTest::SetUp();
        InitMath();
        SBehaviorRegistry::Initialize();
        plat::SeedRandom(79);
        g_Dictionary.DeleteAllConcepts();
        g_CharacterVoiceFocus.Clear();
        m_Rec = new VoiceRec(nullptr);
        m_Rec->m_IsMicOn = true;
        VoiceRec::s_Self = m_Rec;
        g_ShlGlobals->m_frameTick = cStartTick;
        m_Baby = MakeBaby(XPoint(320, 300));
    }

    void TearDown() override
    {
        VoiceRec::s_Self = nullptr;
        delete m_Rec;
        g_Dictionary.DeleteAllConcepts();
        g_CharacterVoiceFocus.Clear();
        GrabTest::TearDown();
        SBehaviorRegistry::Finalize();
    }

    SocialBaby* MakeBaby(XPoint at)
    {
        SocialBaby* baby = Make<SocialBaby>("baby", Around(at, 40), m_Room);
        baby->SetSessionID(m_NextSessionID++);
        baby->SetAdjValue(eAdjChrz, 3);
        baby->MakeManagers();
        // Goals wait in their slots unless a test runs them.
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        baby->GetEmotionManager()->InitEmotions(baby);
        baby->InitDramaManager();
        baby->SetDevelopmentStageForSkill(eDevelopment_Talking, static_cast<DevelopmentStage>(4));
        return baby;
    }

    SocialToy* MakeToy(XPoint at, int wordConcept, Host* host = nullptr)
    {
        SocialToy* toy = Make<SocialToy>("toy", Around(at), host != nullptr ? host : m_Room);
        toy->SetSessionID(m_NextSessionID++);
        toy->SetWordConceptIndex(static_cast<WordConceptIndex>(wordConcept));
        return toy;
    }

    // The user's proxy sprite, in Limbo.
    Sprite_Util* GiveUserProxy(SocialBaby& baby)
    {
        auto* proxy = new Sprite_Util;
        proxy->SetSessionID(m_NextSessionID++);
        g_Oberon.AddZura(*proxy);
        g_Oberon.MoveZuraToHost(*proxy, *m_Limbo, -1);
        baby.m_utilSprite4 = proxy;
        return proxy;
    }

    GoalToken& Slot(SocialBaby& baby, int slot) { return baby.GetGoalManager()->GetGoal(slot); }

    // Runs a goal in slot 0 of the baby, with its flags and priority.
    void Running(SocialBaby& baby, int goal, int priority, bool interruptible = true, bool scoldable = true)
    {
        baby.GetGoalManager()->AddGoal(GoalToken(goal, priority, XTSmartPtr<ZuraSprite*>(g_EmptySprite),
            XTSmartPtr<ZuraSprite*>(g_EmptySprite), -1, -1, -1));
        Slot(baby, 0).m_BehaviorFlag1 = interruptible;
        Slot(baby, 0).m_BehaviorFlag2 = scoldable;
    }

    // A phrase heard now, as the recogniser hands it over (event 43).
    void Hear(SocialBaby& baby, int32_t phrase)
    {
        m_Rec->m_CurrRecPhrase = phrase;
        baby.PushEvent(eEvent_HeardWords, g_EmptySprite, g_EmptySprite);
        baby.HandleEvents();
        m_Rec->m_CurrRecPhrase = -1;
    }

    void SetTick(int tick) { g_ShlGlobals->m_frameTick = tick; }

    // Every sprite of the test has a session id of its own (the notice
    // table never remembers id 0).
    int16_t m_NextSessionID = 700;
    VoiceRec* m_Rec = nullptr;
    SocialBaby* m_Baby = nullptr;
};

} // namespace babysocial
