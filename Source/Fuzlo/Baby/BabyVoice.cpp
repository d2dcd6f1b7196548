// The baby's voice: what it is saying now, said one syllable or sound per
// finished layered action on the voice track (0); what it says on its own
// when it is free to talk; the requests by which behaviours ask it to say
// something (dropped while it speaks); and how a word is shaped by the
// talking stage, the baby's certainty and its tiredness.
#include <iterator>

#include "Baby/BabySprite.h"
#include "Foundation/FuzloMath.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "Speech/WordConceptNames.h"

namespace {

// Every wait in HandleVocalization is on this track: the next syllable, sound or chew starts only
// when the action pushed before it has no frames left.
constexpr int32_t cVoiceTrack = 0;
// The chews: a chew while chews are left, the resting mouth after the last.
constexpr int cChewAction = 341;
constexpr int cChewDoneAction = 342;
constexpr int32_t cChewDoneLayer = 11;
// The chance in 100, drawn each frame once the track is idle, that the next chew starts, so the
// gaps between chews vary a little.
constexpr int cChewChance = 90;
// A wordConcept of the dictionary's range; beyond it a generic sound.
constexpr int32_t cLastWordConcept = 165;
// The action of a syllable outside the 22.
constexpr int cUnknownSyllableAction = 103;
// A word of strength 0 answered in AdjustVocalization.
constexpr int cNoWordAction = 117;
// The talking stages that shape a word.
constexpr int cStageNoWords = 0;
// Stages 0, 1 and 4 alone change a word in DumbDownVocalization; at any other stage the word
// passes whole.
constexpr int cStageAttempts = 1;
constexpr int cStageFirstWords = 4;
constexpr int cPractiseStage = 7;
// The development count must be above this, so practice starts at 13.
constexpr int32_t cPractiseDevelopment = 12;
constexpr int cRecordRequests = 256;

// The action of each sound type 1..21; 0 for the types drawn by a picker.
constexpr int cSoundTypeActions[21] = {
    118, 350, 481, 0, 23, 108, 0, 109, 353, 0, 0, 34, 361, 379, 482, 616, 617, 111, 681, 112, 112};

// Per syllable: the running form, then the final form at tones 0..5.
constexpr int cSyllableActions[cNumBabyTalkPhonemes][7] = {
    {74, 75, 76, 78, 77, 215, 27},
    {124, 121, 122, 119, 123, 221, 120},
    {79, 80, 81, 83, 82, 216, 28},
    {84, 86, 87, 85, 88, 217, 29},
    {130, 127, 128, 125, 129, 222, 126},
    {136, 133, 134, 131, 135, 223, 132},
    {92, 90, 91, 89, 93, 218, 30},
    {142, 139, 140, 137, 141, 224, 138},
    {96, 95, 97, 94, 98, 219, 33},
    {148, 145, 146, 143, 147, 225, 144},
    {154, 151, 152, 149, 153, 226, 150},
    {160, 157, 158, 155, 159, 227, 156},
    {103, 100, 101, 99, 102, 220, 31},
    {166, 163, 164, 161, 165, 228, 162},
    {172, 169, 170, 167, 171, 229, 168},
    {178, 175, 176, 173, 177, 230, 174},
    {184, 181, 182, 179, 183, 231, 180},
    {190, 187, 188, 185, 189, 232, 186},
    {196, 193, 194, 191, 195, 233, 192},
    {202, 199, 200, 197, 201, 234, 198},
    {208, 205, 206, 203, 207, 235, 204},
    {214, 211, 212, 209, 213, 236, 210},
};

// The fallback is the caller's choice: GetCurrentTone in the concept overload of
// GetABabyVocalization, the plain tone elsewhere.
int32_t ToneOrCurrent(int32_t tone, int32_t current)
{
    return tone == eBabyTalkTone_Current ? current : tone;
}

} // namespace

int BabySprite::SyllableAction(int32_t syllable, int32_t tone, bool final)
{
    if (syllable < 0 || syllable >= cNumBabyTalkPhonemes)
        return cUnknownSyllableAction;
    // Column 0 is the running form, and tones 0 to 5 sit one column to the right of their number.
    // Syllable 0, final, at tone 3 takes column 4, action 77; not final, it takes 74 whatever the
    // tone. A tone outside 1 to 5 falls back to column 1.
    const int column = !final ? 0 : (tone >= 1 && tone <= 5 ? tone + 1 : 1);
    return cSyllableActions[syllable][column];
}

int BabySprite::SoundTypeAction(int32_t type)
{
    // The four cases are the types whose table entry is 0, so that 0 is never returned as an
    // action. Type 5 reads entry 4, action 23; a type outside 1 to 21 gives -1, which
    // RequestBabyVocalization takes as nothing to say.
    switch (type) {
    case 4:
        return GetACuriousSound();
    case 7:
        return GetAGiggle();
    case 10:
        return GetAGenericBabySound();
    case 11:
        return GetALaugh();
    default:
        return type >= 1 && type <= static_cast<int32_t>(std::size(cSoundTypeActions))
                   ? cSoundTypeActions[type - 1]
                   : -1;
    }
}

// Called once a frame from RunUpdate. The stages are in order of priority and each returns when it
// has taken the frame, so chewing silences crying, crying silences speech, and a vocalization
// under way keeps the baby from starting another on its own.
void BabySprite::HandleVocalization()
{
    // 1. Chewing holds the voice back.
    if (m_chewCount > 0) {
        if (GetLayeredFramesRemaining(cVoiceTrack) > 0 || !percentChance(cChewChance))
            return;
        // The count includes the closing action: a count of 3 gives two chews and then the resting
        // mouth.
        if (--m_chewCount > 0) {
            PushLayeredScript(cChewAction, 1, cVoiceTrack);
            return;
        }
        PushLayeredScript(cChewDoneAction, 1, cVoiceTrack);
        SetAnimLayer(cChewDoneLayer);
        // The eaten sprite must be handed over before the reference to it is dropped on the next
        // line.
        BabyJustAteSomething(m_chewingSprite.Get());
        SetChewingSprite(nullptr);
        return;
    }
    // 2. Crying, unless the crying code let a word through.
    if (m_cryingStage != eBabyCrying_None && !m_cryingWordPending) {
        HandleCrying();
        return;
    }
    // 3. Saying: one syllable or sound per finished layered action.
    if (m_CurrentVocalization.IsSet()) {
        if (GetLayeredFramesRemaining(cVoiceTrack) > 0)
            return;
        // A reference, so the syllable position advances in the member itself and carries over to
        // later frames.
        VocalizationToken& said = m_CurrentVocalization;
        bool ended = true;
        if (said.HasWord()) {
            const int count = said.m_Word.m_Phonemes.GetSize();
            if (said.m_NextPhoneme < count) {
                // The final form is not asked for here; MapPhonemeToScript chooses it for the last
                // syllable by itself.
                PushLayeredScript(MapPhonemeToScript(said.m_NextPhoneme, said.m_Word, said.m_Tone, false), 1,
                    cVoiceTrack);
                ++said.m_NextPhoneme;
            }
            // A word without syllables ends at once, saying nothing.
            ended = said.m_NextPhoneme >= count;
        } else {
            PushLayeredScript(said.m_Sound, 1, cVoiceTrack);
        }
        if (!ended)
            return;
        // The drama variable counts as having occurred only once the whole vocalization has been
        // pushed, and it has to be read before the token is cleared.
        if (said.m_DramaVariable != eDramaNone)
            m_dramaManager.SetJustOccured(said.m_DramaVariable);
        said.Clear();
        m_cryingWordPending = false;
        // Usually a short pause, one time in five a long one. It runs down only in frames that get
        // as far as talking on its own, so chewing, crying and speaking do not use it up.
        m_VocalizationPause = percentChance(80) ? rand2(20, 50) : rand2(100, 150);
        return;
    }
    // 4. Talking on its own.
    if (!GetFreeToAutoTalk())
        return;
    // When the draw below ends in silence the pause is not set again, so it stays at or below zero
    // and each later free frame tries anew.
    if (--m_VocalizationPause > 0)
        return;
    ZuraSprite* sprite = nullptr;
    if (m_goalManager != nullptr) {
        if (GoalToken* goal = m_goalManager->GetActiveGoalToken()) {
            ZuraSprite* subject = goal->m_Subject.Get();
            if (subject != nullptr && subject != g_EmptySprite)
                sprite = subject;
        }
    }
    // With no goal subject, a word left from the last time makes the baby speak now instead of
    // leaving it to the 3 in 100 draw.
    bool wordInHand = sprite == nullptr && m_NextVocalization.HasWord();
    const bool dislike = sprite != nullptr && DoIHateConcept(sprite->GetWordConceptIndex());
    // After four sayings the wanted word is given up with a chance of 20 in 100 at each attempt.
    // Setting wordInHand makes sure that the baby still says something in this frame.
    if (m_CurrentWordIWantToSay != eWordConcept_None && m_TimesSaidCurrentWord >= 4 && percentChance(20)) {
        SetCurrentWordIWantToSay(eWordConcept_None, false);
        wordInHand = true;
    }
    bool wanted = false;
    if (m_CurrentWordIWantToSay != eWordConcept_None) {
        GetABabyVocalization(
            m_NextVocalization, m_CurrentWordIWantToSay, eBabyTalkTone_Current, m_CurrentWordRandom, false);
        m_VocalizationPause = rand2(40, 120);
        wanted = true;
    } else if (sprite != nullptr || wordInHand || percentChance(3)) {
        GetABabyVocalization(m_NextVocalization, sprite, 100, dislike ? eBabyTalkTone_Dislike : eBabyTalkTone_Plain);
        m_VocalizationPause = rand2(40, 200);
    } else {
        return;
    }
    // The count rises when the wanted word is taken up, even if its talking stage has turned it
    // into a mere sound.
    if (!m_CurrentVocalization.IsSet() && m_NextVocalization.IsSet()) {
        m_CurrentVocalization = m_NextVocalization;
        if (wanted)
            ++m_TimesSaidCurrentWord;
    }
}

// Fills the token from a concept: 0 asks for babble, 1 to 165 for the learned word, and anything
// else, or a word not known, gives a generic sound. The last parameter is not used.
void BabySprite::GetABabyVocalization(
    VocalizationToken& token, WordConceptIndex word, int32_t tone, bool random, bool)
{
    token.Clear();
    tone = ToneOrCurrent(tone, GetCurrentTone());
    const int stage = GetDevelopmentStageForSkill(eDevelopment_Talking);
    if (word == 0) {
        token.m_Sound = stage == cStageAttempts && percentChance(50) ? GetABabyTalkAttempt() : GetAGenericBabySound();
    } else if (word < 0 || word > cLastWordConcept) {
        token.m_Sound = GetAGenericBabySound();
    } else {
        BabyTalkWordMemory* words = GetLearnedWords();
        const BabyTalkWordIndex index = g_Dictionary.GetBabyTalkWordForConcept(word, words, random, eBabyTalkWord_None);
        BabyTalkWordToken known;
        if (words != nullptr && words->GetWord(index, known)) {
            token.m_Word = known;
            token.m_Tone = tone;
        } else {
            token.m_Sound = GetAGenericBabySound();
        }
    }
    // The result is already shaped on return; a caller that shaped it again would draw the stage's
    // odds twice.
    DumbDownVocalization(token);
}

// Fills the token from a sprite's concept. Without a sprite, a concept or a word for it, the baby
// babbles. The token is left as it was passed in when the chance fails or the baby is unsure of
// the word; in the latter case an advanced enough baby practises the word instead.
void BabySprite::GetABabyVocalization(VocalizationToken& token, ZuraSprite* sprite, int chance, int32_t tone)
{
    if (!percentChance(chance))
        return;
    const WordConceptIndex wordConcept =
        sprite != nullptr && sprite != g_EmptySprite ? sprite->GetWordConceptIndex() : eWordConcept_None;
    tone = ToneOrCurrent(tone, eBabyTalkTone_Plain);
    BabyTalkWordMemory* words = GetLearnedWords();
    const BabyTalkWordIndex index = wordConcept == eWordConcept_None
                                        ? eBabyTalkWord_None
                                        : g_Dictionary.GetBabyTalkWordForConcept(wordConcept, words, false,
                                              eBabyTalkWord_None);
    if (index == eBabyTalkWord_None) {
        GetABabyVocalization(token, static_cast<WordConceptIndex>(0), eBabyTalkTone_Current, false, false);
        return;
    }
    if (!IsUnsureOfWordForConcept(wordConcept)) {
        if (words != nullptr)
            words->GetWord(index, token.m_Word);
        token.m_Tone = tone;
        token.m_NextPhoneme = 0;
        return;
    }
    const FuzloInfo* record = GetFuzloInfo();
    if (GetDevelopmentStageForSkill(eDevelopment_Talking) >= cPractiseStage && record != nullptr &&
        record->m_DevelopmentCount > cPractiseDevelopment)
        g_Dictionary.TrainBabyTalkWordForConcept(true, index, wordConcept, this);
}

// Keeps the latest 256 requests, dropping the oldest to make room.
void BabySprite::RecordVocalizationRequest(const BabyVocalizationRequest& request)
{
    if (m_vocalizationRequests.size() >= cRecordRequests)
        m_vocalizationRequests.erase(m_vocalizationRequests.begin());
    m_vocalizationRequests.push_back(request);
}

void BabySprite::RequestBabyVocalization(VocalizationToken& token, DramaVariableIndex drama)
{
    if (m_CurrentVocalization.IsSet())
        return;
    m_CurrentVocalization = token;
    // The caller's token may have been partly said, so the copy starts again from the first
    // syllable.
    m_CurrentVocalization.m_NextPhoneme = 0;
    m_CurrentVocalization.m_DramaVariable = drama;
    DumbDownVocalization(m_CurrentVocalization);
}

void BabySprite::RequestBabyVocalization(WordConceptIndex word, int32_t tone, DramaVariableIndex drama)
{
    // Recorded before the check for speech, so the record also holds requests that are then
    // dropped.
    RecordVocalizationRequest({static_cast<BabySoundType>(-1), drama, word, tone});
    if (m_CurrentVocalization.IsSet())
        return;
    VocalizationToken fresh;
    GetABabyVocalization(fresh, word, ToneOrCurrent(tone, eBabyTalkTone_Plain), false, false);
    m_CurrentVocalization = fresh;
    m_CurrentVocalization.m_DramaVariable = drama;
}

void BabySprite::RequestBabyVocalization(BabyTalkWordToken word, int32_t tone, DramaVariableIndex drama)
{
    if (m_CurrentVocalization.IsSet())
        return;
    m_CurrentVocalization.Clear();
    m_CurrentVocalization.m_Word = word;
    m_CurrentVocalization.m_Tone = ToneOrCurrent(tone, eBabyTalkTone_Plain);
    m_CurrentVocalization.m_DramaVariable = drama;
    DumbDownVocalization(m_CurrentVocalization);
}

void BabySprite::RequestBabyVocalization(BabyTalkWordIndex word, int32_t tone, DramaVariableIndex drama)
{
    if (m_CurrentVocalization.IsSet())
        return;
    const BabyTalkWordMemory* words = GetLearnedWords();
    BabyTalkWordToken known;
    // A word the baby has not learned is passed over without a sound.
    if (words != nullptr && words->GetWord(word, known))
        RequestBabyVocalization(known, tone, drama);
}

void BabySprite::RequestBabyVocalization(BabySoundType sound, DramaVariableIndex drama)
{
    RecordVocalizationRequest({sound, drama});
    if (m_CurrentVocalization.IsSet())
        return;
    const int action = SoundTypeAction(sound);
    if (action == -1)
        return;
    m_CurrentVocalization.Clear();
    m_CurrentVocalization.m_Sound = action;
    m_CurrentVocalization.m_DramaVariable = drama;
}

void BabySprite::RequestBabyVocalization(int32_t sound, DramaVariableIndex drama)
{
    if (m_CurrentVocalization.IsSet() || sound == -1)
        return;
    m_CurrentVocalization.Clear();
    m_CurrentVocalization.m_Sound = sound;
    m_CurrentVocalization.m_DramaVariable = drama;
}

// Turns a word into a sound by setting m_Sound and then clearing the word's index. The order
// matters, since the attempt sound is looked up from that index.
void BabySprite::DumbDownVocalization(VocalizationToken& token)
{
    if (token.HasWord()) {
        switch (GetDevelopmentStageForSkill(eDevelopment_Talking)) {
        case cStageNoWords:
            token.m_Sound = GetAGenericBabySound();
            token.m_Word.m_Index = eBabyTalkWord_None;
            break;
        case cStageAttempts:
            token.m_Sound =
                percentChance(90) ? MapBabyTalkWordIndexToAttemptSound(token.m_Word.m_Index) : GetAGenericBabySound();
            token.m_Word.m_Index = eBabyTalkWord_None;
            break;
        case cStageFirstWords:
            // Of 100 words at this stage, about 30 stay whole, 35 become an attempt sound and 35
            // only their first syllable.
            if (percentChance(70)) {
                token.m_Sound = percentChance(50) ? MapBabyTalkWordIndexToAttemptSound(token.m_Word.m_Index)
                                                  : MapPhonemeToScript(0, token.m_Word, token.m_Tone, false);
                token.m_Word.m_Index = eBabyTalkWord_None;
            }
            break;
        default:
            break;
        }
    }
    // Tiredness flattens just these two tones, with the tired level as the chance in 100; it
    // applies to sounds as well as words.
    if ((token.m_Tone == eBabyTalkTone_Bold || token.m_Tone == eBabyTalkTone_Unsure) &&
        percentChance(GetTiredLevel()))
        token.m_Tone = eBabyTalkTone_Plain;
}

int32_t BabySprite::GetCurrentTone()
{
    return eBabyTalkTone_Plain;
}

int BabySprite::GetAGenericBabySound()
{
    // The repeats weight the draw: action 25 fills three of the five places, 24 and 22 one each.
    return PickFrom5(25, 25, 25, 24, 22);
}

int BabySprite::GetACuriousSound()
{
    return PickFrom5(22, 22, 22, 22, 25);
}

int BabySprite::GetAGiggle()
{
    return PickFrom4(24, 24, 24, 26);
}

int BabySprite::GetALaugh()
{
    return PickFrom4(26, 26, 26, 24);
}

int BabySprite::GetABabyTalkAttempt()
{
    return PickFrom6(27, 28, 33, 29, 30, 31);
}

// A position outside the word gives no syllable. Crying overrides the tone asked for. In a word of
// three syllables, positions 0 and 1 take the running form and position 2 the final one, so the
// tone is heard on the last syllable alone.
int BabySprite::MapPhonemeToScript(int position, BabyTalkWordToken& word, int32_t tone, bool final)
{
    const int count = word.m_Phonemes.GetSize();
    const int32_t syllable = position >= 0 && position < count ? word.m_Phonemes[position] : eBabyTalkPhoneme_None;
    if (m_cryingStage != eBabyCrying_None)
        tone = eBabyTalkTone_Crying;
    return SyllableAction(syllable, tone, final || position + 1 >= count);
}

void BabySprite::SetCurrentWordIWantToSay(WordConceptIndex word, bool random)
{
    m_CurrentWordIWantToSay = word;
    m_CurrentWordRandom = random;
    // Restarts the count even when the same word is set again, so it gets its full four sayings
    // before it can be given up.
    m_TimesSaidCurrentWord = 0;
}

bool BabySprite::GetCanIDoVocalScripts() const
{
    // A busy voice track stands in the way only while the baby is free to talk by itself; with
    // m_FreeToAutoTalk off, the answer is true even then.
    return !(GetLayeredFramesRemaining(cVoiceTrack) > 0 && m_FreeToAutoTalk);
}

// Points into the baby's record, which keeps ownership; null without a record, so callers test it
// before use.
BabyTalkWordMemory* BabySprite::GetLearnedWords() const
{
    FuzloInfo* record = GetFuzloInfo();
    return record != nullptr ? &record->m_learnedWords : nullptr;
}
