// What the baby does with the player's words: the heard phrases become word
// concepts once a frame and the baby reacts to them (praise, scolding,
// hushing, names, the name of a thing it may then talk about), and in a
// teaching conversation the player's answer strengthens or corrects the
// baby-talk word it tried. Also the baby's own small word operations: how
// sure it is of a word, how it says a word of a given strength and how it
// tries a word it cannot say yet.
//
// Heard phrases come from the recogniser and from other babies' files; any
// word index is safe: it is only compared and looked up in the dictionary.
#include <algorithm>

#include "Baby/BabySprite.h"

#include "Characters/BehaviorTokens.h"
#include "Characters/CharacterVoiceFocus.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Sprite_Util.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "Speech/WordConceptNames.h"
#include "World/Oberon.h"

namespace {

// Phrases beyond the newest few are forgotten once this old (seconds).
constexpr int cSpeechKeptPhrases = 3;
// Both limits must be met: at 25 seconds the phrase at index 3 is removed, while the one at index
// 2 stays.
constexpr int cSpeechPhraseSeconds = 20;
// A baby further than this beyond the screen's left, right or bottom edge
// starts nothing from speech.
constexpr int cSpeechOffscreenMargin = 20;
// Goals from speech take at least this priority; the top priority keeps the
// running goal.
constexpr int cSpeechMinPriority = 98;
constexpr int cSpeechTopPriority = 100;
// The drama variable speech reactions report, and its full urgency.
constexpr auto cSpeechDrama = static_cast<DramaVariableIndex>(1);
// Compared for equality, so an urgency of 99 still gets a curious sound instead of the noticed
// script.
constexpr int cSpeechFullUrgency = 100;
// Voice scripts and sound types of the reactions.
constexpr int cSpeechNoticedScript = 111;
constexpr int cSpeechCorrectionScript = 111;
// Shared by ReactToUserTeaching and AdjustVocalization for a word of strength 0.
constexpr int cSpeechNoWordScript = 117;
constexpr int cSpeechAttemptScript = 31;
constexpr auto cSpeechProtestSound = static_cast<BabySoundType>(20);
// Soothing by a general sound (its chance) and by hushing.
constexpr int cSpeechSootheChance = 25;
constexpr int cSpeechHushSoothe = 3;
// Tones of a repeated word.
constexpr int cSpeechPlainTone = 0;
constexpr int cSpeechUnsureTone = 1;
constexpr int cSpeechBoldTone = 4;
// Word strengths AdjustVocalization and IsUnsureWordStrength tell apart.
constexpr int cSpeechWeakWord = 30;
constexpr int cSpeechPlainWord = 50;
// Serves twice: from here on a word may be said in the bold tone, and after the first talking
// stage a word below it counts as unsure.
constexpr int cSpeechBoldWord = 75;
constexpr int cSpeechFirstStageSure = 40;

// The memory belongs to the baby's record and is null without one, so each use checks for null or
// passes the pointer on to the dictionary.
BabyTalkWordMemory* BabySpeechLearnedWords(const BabySprite& baby)
{
    FuzloInfo* record = baby.GetFuzloInfo();
    return record != nullptr ? &record->m_learnedWords : nullptr;
}

// A baby without a record gets 0, which the callers treat as having no word to say.
int BabySpeechStrength(const BabySprite& baby, BabyTalkWordIndex word)
{
    const BabyTalkWordMemory* words = BabySpeechLearnedWords(baby);
    return words != nullptr ? words->GetStrength(word) : 0;
}

// Goals from speech fill an unused sprite place with the empty sprite, not with null.
XTSmartPtr<ZuraSprite*> BabySpeechNone()
{
    return XTSmartPtr<ZuraSprite*>(g_EmptySprite);
}

// These three concepts say that something was heard but not what. They get the curious reaction
// and do not renew the voice focus.
bool BabySpeechIsGeneralSound(WordConceptIndex wordConcept)
{
    return wordConcept == eWordConceptIndex_heardNotRecognised || wordConcept == eWordConceptIndex_generalSound ||
           wordConcept == eWordConceptIndex_otherName;
}

} // namespace

void BabySprite::HandleVoiceRecognition()
{
    // Cleared on each pass, so the concept lasts for one pass only; with several new phrases the
    // last one handled, the newest, remains.
    m_heardConcept = eWordConcept_None;
    bool reacted = false;
    // Index 0 is the newest phrase. Going down from the oldest handles phrases in the order they
    // were spoken, and removing one does not shift those still to be visited.
    for (int n = m_voicePhraseHistory.GetN() - 1; n >= 0; --n) {
        const VoicePhraseToken phrase = m_voicePhraseHistory[n];
        if (n >= cSpeechKeptPhrases && GetSecondsSinceFrame(phrase.m_Time) >= cSpeechPhraseSeconds) {
            m_voicePhraseHistory.Remove(n);
            continue;
        }
        if (phrase.m_Handled)
            continue;
        if (!InCustomListeningContext()) {
            // Phrases from cFirstExtraPhrase on have no reaction here. They are still marked as
            // handled, and with m_heardVoice set they can end in the "not recognised" reaction
            // below.
            if (phrase.m_Phrase < CustomDictionary::cFirstExtraPhrase) {
                const WordConceptIndex wordConcept = g_Dictionary.GetConceptForVoiceRecWordIndex(phrase.m_Phrase, this);
                m_heardConcept = wordConcept;
                ReactToVoiceInterpretation(wordConcept);
                reacted = true;
            }
        }
        // Marked in the history itself, since the phrase above is a copy. This also happens in a
        // custom listening context, so a phrase passed over there is not reacted to later.
        m_voicePhraseHistory[n].m_Handled = true;
    }
    // At most one such reaction a pass, and none when a phrase has already been answered.
    if (!reacted && m_heardVoice && !InCustomListeningContext())
        ReactToVoiceInterpretation(eWordConceptIndex_heardNotRecognised);
}

void BabySprite::ReactToVoiceInterpretation(WordConceptIndex wordConcept)
{
    // 1. to 3.
    GoalToken* active = m_goalManager != nullptr ? m_goalManager->GetActiveGoalToken() : nullptr;
    // Two separate permissions: interruptible lets a heard word start a goal, scoldable lets a
    // scolding do so. With no active goal both hold, until the screen and priority tests below
    // take them away.
    bool interruptible = active == nullptr || active->m_BehaviorFlag1;
    bool scoldable = active == nullptr || active->m_BehaviorFlag2;
    if (g_ShlGlobals != nullptr) {
        const XRect& screen = g_ShlGlobals->m_shlRect;
        const XRect me = GetDrawRect();
        // The top edge is not tested. With the screen's left edge at 0, a baby whose left edge is
        // at -20 still reacts fully, and at -21 it starts no goal.
        if (me.left < screen.left - cSpeechOffscreenMargin || me.right > screen.right + cSpeechOffscreenMargin ||
            me.bottom > screen.bottom + cSpeechOffscreenMargin) {
            interruptible = false;
            scoldable = false;
        }
    }
    int priority = active != nullptr ? active->m_Priority : 0;
    // An active priority of 50 becomes 98 for the new goal and 99 stays 99. At 100 both
    // permissions go, so the priority is then not used for a goal at all.
    if (priority >= cSpeechTopPriority) {
        interruptible = false;
        scoldable = false;
    } else {
        priority = std::max(priority, cSpeechMinPriority);
    }
    // Without a goal manager the request is dropped quietly, so the branches below need no check
    // of their own.
    const auto addGoal = [this](int goal, int goalPriority, ZuraSprite* subject, int a, int b, int c) {
        if (m_goalManager != nullptr)
            m_goalManager->AddGoal(GoalToken(goal, goalPriority, XTSmartPtr<ZuraSprite*>(subject), BabySpeechNone(),
                a, b, c));
    };
    // 4.
    if (wordConcept > cLastTalkingConcept) {
        DictionaryConceptToken entry;
        // Only the existence of the entry matters, its contents are not used. A concept beyond the
        // talking ones that the dictionary lacks ends the reaction before the focus is touched.
        if (!g_Dictionary.GetConcept(wordConcept, entry))
            return;
    }
    // 5.
    if (g_CharacterVoiceFocus.AmITheFocus(this) && !BabySpeechIsGeneralSound(wordConcept))
        g_CharacterVoiceFocus.SetCharacter(this);
    // The baby's own name gets through even when another character holds the focus; any other
    // concept is left to that character.
    if (wordConcept != eWordConceptIndex_myName && g_CharacterVoiceFocus.IsSomeoneElseTheFocus(this))
        return;
    // 6.
    ZuraSprite* user = m_utilSprite4.Get();
    if (BabySpeechIsGeneralSound(wordConcept)) {
        if (percentChance(cSpeechSootheChance))
            IncrementSoothed(1);
        const int sound = m_dramaManager.GetUrgencyOfOccuring(cSpeechDrama) == cSpeechFullUrgency
                              ? cSpeechNoticedScript
                              : GetACuriousSound();
        // A sound of -1 means there is none to make. The look and the sound go together: a baby
        // not free to look stays silent too.
        if (sound != -1 && GetFreeToAutoLook() != 0) {
            SetDivertedAttentionToSprite(user, true);
            RequestBabyVocalization(static_cast<int32_t>(sound), cSpeechDrama);
        }
    } else if (wordConcept == eWordConceptIndex_positiveFeedback) {
        // The cursor stands in as the subject. Being neither intrinsic nor without a sprite, the
        // praise both soothes and is passed on to the active goal.
        HandleRewarded(g_CursorSprite, g_EmptySprite, false, true);
        if (GetFreeToAutoLook() != 0) {
            SetDivertedAttentionToSprite(user, true);
            RequestBabyVocalization(static_cast<int32_t>(GetAGiggle()), cSpeechDrama);
        }
    } else if (wordConcept == eWordConceptIndex_negativeFeedback) {
        // Comes before the scoldable test, so a scolding is counted, and may bring tears or anger,
        // even when the running goal cannot be interrupted.
        HandleDisciplined(g_CursorSprite, g_EmptySprite, false);
        if (scoldable) {
            addGoal(eBabyGoal_ReactToNo, priority, g_EmptySprite, 0, -1, -1);
        } else if (GetFreeToAutoLook() != 0) {
            SetDivertedAttentionToSprite(user, true);
            RequestBabyVocalization(cSpeechProtestSound, cSpeechDrama);
        }
    } else if (wordConcept == eWordConceptIndex_shhh) {
        IncrementSoothed(cSpeechHushSoothe);
    } else if (wordConcept > cLastTalkingConcept && interruptible) {
        ZuraSprite* sprite = GenericFindDesktopConceptMatch(wordConcept);
        // Hearing the name of the toy it is already playing with must not pull the baby out of
        // that goal into a conversation about the same toy.
        const bool playingWithIt = active != nullptr && active->m_Index == eBabyGoal_PlayWithSprite &&
                                   sprite != nullptr && active->m_Subject.Get() == sprite;
        // A conversation needs the thing on the desktop, a working microphone and a baby that is
        // not crying. If one fails, the word may still count as a mere sound below.
        if (sprite != nullptr && IsMicOn() && m_cryingStage == eBabyCrying_None && !playingWithIt) {
            // The concept is turned into the baby's word and that into the first phrase for it, so
            // the goal carries both what is meant and what the player would say.
            const BabyTalkWordIndex word = g_Dictionary.GetBabyTalkWordForConcept(
                wordConcept, BabySpeechLearnedWords(*this), false, eBabyTalkWord_None);
            const VoiceRecWordIndex phrase = g_Dictionary.GetFirstVoiceRecTalkWordForBabyTalkWord(word);
            addGoal(eBabyGoal_TeachingConversation, priority, sprite, wordConcept, phrase, -1);
            return;
        }
        // While m_teachingCount is above 0 a word with no conversation to start adds no goal,
        // leaving the teaching undisturbed.
        if (m_teachingCount <= 0)
            addGoal(eBabyGoal_ReactToSound, priority, g_EmptySprite, -1, -1, -1);
    }
}

bool BabySprite::ReactToVoiceInterpretationForTeaching(WordConceptIndex wordConcept, int priority)
{
    VoicePhraseToken phrase;
    // Looks only at the newest phrase, whether or not it was already handled; a negative phrase is
    // turned away before the dictionary is asked.
    if (!m_voicePhraseHistory.GetPhrase(0, phrase) || phrase.m_Phrase < 0)
        return false;
    if (!g_Dictionary.IsThisAVoiceRecWordForConcept(phrase.m_Phrase, wordConcept))
        return false;
    const BabyTalkWordIndex word = g_Dictionary.GetBabyTalkWordForVoiceRecWord(phrase.m_Phrase);
    const BabyTalkWordMemory* words = BabySpeechLearnedWords(*this);
    BabyTalkWordToken known;
    // The baby must already hold the word in its memory and must not be crying. The entry read
    // into known serves only as this test.
    if (words == nullptr || !words->GetWord(word, known) || m_cryingStage != eBabyCrying_None)
        return false;
    if (m_goalManager != nullptr)
        m_goalManager->AddGoal(GoalToken(eBabyGoal_TeachingConversation, priority, BabySpeechNone(),
            BabySpeechNone(), wordConcept, phrase.m_Phrase, -1));
    return true;
}

// Answers false only when another's name was heard, with the reply left empty. Otherwise the reply
// is filled, and after a correction the word in said may have been replaced by the right one, so
// the caller must expect both to change.
bool BabySprite::ReactToUserTeaching(
    WordConceptIndex wordConcept, VoicePhraseToken phrase, VocalizationToken& said, VocalizationToken& reply)
{
    // 1. to 3.
    reply.Clear();
    const WordConceptIndex heard = g_Dictionary.GetConceptForVoiceRecWordIndex(phrase.m_Phrase, this);
    if (heard == eWordConceptIndex_otherName)
        return false;
    // Set only after the other-name test, so calling someone else does not draw the focus to this
    // baby.
    g_CharacterVoiceFocus.SetCharacter(this);
    BabyTalkWordMemory* words = BabySpeechLearnedWords(*this);
    // The word said, with its syllables as the baby's memory holds them.
    const auto saidWord = [&] {
        // Starts from the word as given and lets the memory overwrite it, so without a record the
        // word said is still there to repeat.
        BabyTalkWordToken word = said.m_Word;
        if (words != nullptr)
            words->GetWord(said.m_Word.m_Index, word);
        return word;
    };
    // 4.
    if (heard == wordConcept || heard == eWordConceptIndex_positiveFeedback ||
        heard == eWordConceptIndex_negativeFeedback) {
        // Praise confirms whatever the baby said. The right concept in another word, or a "no", is
        // a correction. A negative phrase that is itself the word the baby tried counts as a match
        // and confirms it.
        if (!g_Dictionary.DoesVoiceRecWordMatchBabyTalkWord(phrase.m_Phrase, said.m_Word.m_Index) &&
            heard != eWordConceptIndex_positiveFeedback) {
            g_Dictionary.TrainBabyTalkWordForConcept(false, said.m_Word.m_Index, wordConcept, this);
            // If the player said the concept in another word, that word is taken. After a plain
            // "no" the dictionary is asked for a word for the concept, with the rejected one
            // handed over as the last argument.
            const BabyTalkWordIndex right = heard == wordConcept
                                                ? g_Dictionary.GetBabyTalkWordForVoiceRecWord(phrase.m_Phrase)
                                                : g_Dictionary.GetBabyTalkWordForConcept(wordConcept, words, false,
                                                      said.m_Word.m_Index);
            BabyTalkWordToken known;
            // The right word replaces the one said only if the baby has it in memory; otherwise
            // said keeps the word it tried.
            if (words != nullptr && words->GetWord(right, known))
                said.m_Word = known;
            reply.m_Sound = cSpeechCorrectionScript;
        } else {
            reply.m_Word = saidWord();
            reply.m_Tone = cSpeechPlainTone;
            // The word and tone must be in place first, because AdjustVocalization may keep only
            // the first syllable. The strength is read before the training call, so the reply
            // follows the word as it stood when the baby said it.
            AdjustVocalization(reply, BabySpeechStrength(*this, said.m_Word.m_Index));
            g_Dictionary.TrainBabyTalkWordForConcept(true, said.m_Word.m_Index, wordConcept, this);
        }
        return true;
    }
    // 5.
    if (BabySpeechStrength(*this, said.m_Word.m_Index) == 0) {
        // From here on the player's answer had nothing to do with the concept, so nothing is
        // trained. A word with strength above 0 is repeated unsurely or met with a curious sound,
        // half and half.
        reply.m_Sound = cSpeechNoWordScript;
    } else if (percentChance(50)) {
        reply.m_Word = saidWord();
        reply.m_Tone = cSpeechUnsureTone;
    } else {
        reply.m_Sound = GetACuriousSound();
    }
    return true;
}

int BabySprite::MapBabyTalkWordIndexToAttemptSound(BabyTalkWordIndex word)
{
    const BabyTalkWordMemory* words = BabySpeechLearnedWords(*this);
    BabyTalkWordToken known;
    // The syllable count is checked here because the first one is read right after; an unknown or
    // empty word falls back to the general attempt script.
    if (words == nullptr || !words->GetWord(word, known) || known.m_Phonemes.GetSize() == 0)
        return cSpeechAttemptScript;
    const int32_t first = known.m_Phonemes[0];
    // The first syllable comes from stored data, so it is checked against the table's range before
    // it selects an action.
    return first >= 0 && first < cNumBabyTalkPhonemes ? SyllableAction(first, eBabyTalkTone_Attempt, true)
                                                      : cSpeechAttemptScript;
}

void BabySprite::AdjustVocalization(VocalizationToken& token, int strength)
{
    // The first syllable alone, in its final form, hesitant or plain.
    const auto firstSyllableOnly = [&] {
        // Worked out before the token is cleared, since it needs the token's word. Afterwards the
        // token carries a sound in place of a word.
        const int sound =
            MapPhonemeToScript(0, token.m_Word, percentChance(50) ? cSpeechUnsureTone : cSpeechPlainTone, true);
        token.Clear();
        token.m_Sound = sound;
    };
    // Strength 0 gives the no-word script, 1 to 29 the first syllable alone, 30 to 49 either that
    // or the whole word unsurely, and 50 to 74 leaves the token as it came. From 75 on, half the
    // time the tone turns bold.
    if (strength == 0) {
        token.Clear();
        token.m_Sound = cSpeechNoWordScript;
    } else if (strength < cSpeechWeakWord) {
        firstSyllableOnly();
    } else if (strength < cSpeechPlainWord) {
        if (percentChance(50))
            firstSyllableOnly();
        else
            token.m_Tone = cSpeechUnsureTone;
    } else if (strength >= cSpeechBoldWord && percentChance(50)) {
        token.m_Tone = cSpeechBoldTone;
    }
}

// The bar rises with the talking stage: at stage 0 every word is unsure, at stage 1 those below
// 40, later those below 75. A word of strength 50 is thus sure at stage 1 and unsure again at
// stage 2.
bool BabySprite::IsUnsureWordStrength(int strength)
{
    const int stage = GetDevelopmentStageForSkill(eDevelopment_Talking);
    if (stage == 0)
        return true;
    return strength < (stage == 1 ? cSpeechFirstStageSure : cSpeechBoldWord);
}

bool BabySprite::IsUnsureOfWordForConcept(WordConceptIndex wordConcept)
{
    if (wordConcept == eWordConcept_None)
        return true;
    const BabyTalkWordIndex word =
        g_Dictionary.GetBabyTalkWordForConcept(wordConcept, BabySpeechLearnedWords(*this), false, eBabyTalkWord_None);
    // No word for the concept counts as unsure, just like no concept at all. A baby without a
    // record ends up unsure as well, through a strength of 0.
    if (word == eBabyTalkWord_None)
        return true;
    return IsUnsureWordStrength(BabySpeechStrength(*this, word));
}

bool BabySprite::PossibleNewObjectWord(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return false;
    // The dictionary decides whether the sprite's concept brings new words, and its answer is
    // passed on unchanged.
    return g_Dictionary.AddObjectWords(this, sprite->GetWordConceptIndex());
}
