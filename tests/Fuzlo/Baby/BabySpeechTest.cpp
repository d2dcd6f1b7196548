// The baby's reactions to the player's words and to teaching.
#include <gtest/gtest.h>

#include <climits>

#include "BabyProbe.h"
#include "BabySocialFixture.h"
#include "Behaviours/BabyBehaviourNames.h"

namespace babysocial {
namespace {

// Phrases of the test dictionary.
constexpr VoiceRecWordIndex cPraise = static_cast<VoiceRecWordIndex>(0);
constexpr VoiceRecWordIndex cScold = static_cast<VoiceRecWordIndex>(1);
constexpr VoiceRecWordIndex cHush = static_cast<VoiceRecWordIndex>(2);
// Two phrases lead to the same concept, so a test can name the ball again without repeating a
// phrase number.
constexpr VoiceRecWordIndex cBallPhrase = static_cast<VoiceRecWordIndex>(10);
constexpr VoiceRecWordIndex cBallPhrase2 = static_cast<VoiceRecWordIndex>(11);
constexpr VoiceRecWordIndex cDadaPhrase = static_cast<VoiceRecWordIndex>(20);
constexpr VoiceRecWordIndex cBeePhrase = static_cast<VoiceRecWordIndex>(21);
constexpr int cBall = 88;
// SetUp gives this concept two entries, "da da" and "bee", so that teaching one of them has a
// rival word to weaken.
constexpr int cTeddy = 89;

// Drives m_Baby through its speech handlers. SetUp fills the dictionary and the baby's word memory
// with known strengths; a test then sends phrases through Say, or calls the teaching methods
// directly, and reads the result from the log, the goal slots and the strengths.
class BabySpeechTest : public BabySocialTest {
protected:
    void SetUp() override
    {
        // Must come first: it empties the dictionary, which would wipe entries added earlier, and
        // makes the baby that Learn and GiveUserProxy work on.
        BabySocialTest::SetUp();
        // The three entries without baby words can be heard but never said back. Their concept
        // numbers 3, 4 and 7 are what selects praise, scolding and hushing in the tests below.
        g_Dictionary.AddEntry(static_cast<WordConceptIndex>(3), {}, {cPraise});
        g_Dictionary.AddEntry(static_cast<WordConceptIndex>(4), {}, {cScold});
        g_Dictionary.AddEntry(static_cast<WordConceptIndex>(7), {}, {cHush});
        // The index of a baby word is given out by the dictionary, so it is read back from the new
        // entry instead of being assumed.
        m_Ba = g_Dictionary
                   .AddEntry(static_cast<WordConceptIndex>(cBall), {{eBabyTalkPhoneme_ba}}, {cBallPhrase, cBallPhrase2})
                   .m_BabyTalkWords[0]
                   .m_Index;
        m_Dada = g_Dictionary
                     .AddEntry(static_cast<WordConceptIndex>(cTeddy), {{eBabyTalkPhoneme_da, eBabyTalkPhoneme_da}},
                         {cDadaPhrase})
                     .m_BabyTalkWords[0]
                     .m_Index;
        m_Bee = g_Dictionary.AddEntry(static_cast<WordConceptIndex>(cTeddy), {{eBabyTalkPhoneme_bee}}, {cBeePhrase})
                    .m_BabyTalkWords[0]
                    .m_Index;
        // Strengths 60 and 40 are the starting point of the sums in the teaching tests; changing
        // them here changes the numbers expected there.
        Learn(m_Ba, {eBabyTalkPhoneme_ba}, 60);
        Learn(m_Dada, {eBabyTalkPhoneme_da, eBabyTalkPhoneme_da}, 40);
        Learn(m_Bee, {eBabyTalkPhoneme_bee}, 60);
        m_Baby->SetFreeToAutoLook(static_cast<LookMode>(2));
        // The proxy is what the baby's attention turns to when it hears a mere sound, see
        // AnUnmatchedWordIsASoundTheBabyTurnsTo.
        GiveUserProxy(*m_Baby);
    }

    // The index has to be the dictionary's own for these syllables, since training and lookup
    // match the memory to the dictionary through it.
    void Learn(BabyTalkWordIndex word, std::initializer_list<BabyTalkPhoneme> syllables, int strength)
    {
        Words().AddWord(BabyTalkWordToken(word, syllables, strength));
    }
    // Returns the memory inside the baby's record by reference, so a strength set here is what the
    // handlers see.
    BabyTalkWordMemory& Words() { return m_Baby->GetFuzloInfo()->m_learnedWords; }

    // Hears the phrase and handles the frame's speech.
    // The recogniser's phrase number, as it hands it over.
    void Say(int32_t phrase)
    {
        // Hear only puts the phrase in the history, newest at position 0. The reaction comes from
        // the next call, so tests that need several unprocessed phrases use Hear alone.
        Hear(*m_Baby, phrase);
        m_Baby->HandleVoiceRecognition();
    }

    int GoalsOf(int goal)
    {
        int n = 0;
        for (int i = 0; i < GoalManager::cNumGoalSlots; ++i)
            n += Slot(*m_Baby, i).m_Index == goal ? 1 : 0;
        return n;
    }
    // Gives the first slot that holds the goal, or null. The pointer refers to the manager's own
    // slot, so look it up again after goals are added or deleted.
    const GoalToken* Find(int goal)
    {
        for (int i = 0; i < GoalManager::cNumGoalSlots; ++i)
            if (Slot(*m_Baby, i).m_Index == goal)
                return &Slot(*m_Baby, i);
        return nullptr;
    }

    // Walks from the last slot down, so that a deletion which moves later goals up cannot make the
    // loop skip one.
    void Drop(int goal)
    {
        for (int i = GoalManager::cNumGoalSlots - 1; i >= 0; --i)
            if (Slot(*m_Baby, i).m_Index == goal)
                m_Baby->GetGoalManager()->DeleteGoal(i, false);
    }

    BabyTalkWordIndex m_Ba = eBabyTalkWord_None;
    BabyTalkWordIndex m_Dada = eBabyTalkWord_None;
    BabyTalkWordIndex m_Bee = eBabyTalkWord_None;
};

TEST_F(BabySpeechTest, PraiseRewardsAndGigglesEvenUnderATopPriorityGoal)
{
    // Priority 100 is the level that keeps a scolded baby from sulking in the next test; praise
    // has to get through it all the same.
    Running(*m_Baby, eBabyGoal_Sleep, 100);
    Say(cPraise);
    EXPECT_EQ(m_Baby->m_heardConcept, 3);
    // The trailing "0 1" are the two flags handed to HandleRewarded. The whole list is compared,
    // so a second reward would fail too.
    EXPECT_EQ(m_Baby->Logged("rewarded"), std::vector<std::string>{"rewarded cursor empty 0 1"});
    const auto said = m_Baby->Logged("say");
    ASSERT_EQ(said.size(), 1u);
    // The giggle is picked by dice from two scripts, hence either is accepted, but only one may be
    // requested.
    EXPECT_TRUE(said[0] == "say 24" || said[0] == "say 26") << said[0];
    EXPECT_EQ(m_Baby->Logged("ear cock").size(), 1u);
}

TEST_F(BabySpeechTest, ScoldingAlwaysDisciplinesThenSulksOrProtests)
{
    struct Case {
        int priority;
        bool scoldable;
        bool sulks;
    };
    // The sulk needs a running goal that is scoldable and can be outranked: at 60 a goal of 98
    // gets in, at 100 it does not, and an unscoldable goal blocks it even at 60.
    for (const Case c : {Case{60, true, true}, Case{60, false, false}, Case{100, true, false}}) {
        // Each case starts clean: Running expects its goal to land in slot 0, and the log and the
        // current vocalisation would otherwise carry over from the case before.
        m_Baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        m_Baby->m_Log.clear();
        m_Baby->m_CurrentVocalization.Clear();
        Running(*m_Baby, eBabyGoal_Idle, c.priority, true, c.scoldable);
        Say(cScold);
        // Checked in all three cases, since the discipline itself does not depend on whether the
        // sulk goal is added.
        EXPECT_EQ(m_Baby->Logged("disciplined"), std::vector<std::string>{"disciplined cursor empty 0"});
        const GoalToken* sulk = Find(eBabyGoal_ReactToNo);
        EXPECT_EQ(sulk != nullptr, c.sulks) << c.priority;
        if (sulk != nullptr) {
            EXPECT_EQ(sulk->m_Priority, 98);
            EXPECT_EQ(sulk->m_Param1, 0);
            EXPECT_EQ(sulk->m_Param2, -1);
        }
        // The sulk's own sound comes from its plan.
        if (!c.sulks) {
            EXPECT_EQ(m_Baby->Logged("sound 20").size(), 1u);
        }
    }
}

TEST_F(BabySpeechTest, HushingSoothesByThreeCryingOrNot)
{
    for (const int stage : {-1, 0}) {
        m_Baby->m_cryingStage = stage;
        // The count is not reset between the rounds, so the rise is measured from its value before
        // each phrase.
        const int before = m_Baby->m_soothedCount;
        Say(cHush);
        EXPECT_EQ(m_Baby->m_soothedCount, before + 3) << stage;
    }
}

TEST_F(BabySpeechTest, AToysNameStartsATeachingConversationOrAReactionToTheSound)
{
    // The toy must share the baby's room and carry the concept of the phrase; the teaching goal
    // takes it as its subject.
    SocialToy* ball = MakeToy(XPoint(360, 320), cBall);
    Running(*m_Baby, eBabyGoal_Idle, 60);
    Say(cBallPhrase);
    const GoalToken* teaching = Find(eBabyGoal_TeachingConversation);
    ASSERT_NE(teaching, nullptr);
    EXPECT_EQ(teaching->m_Subject.Get(), ball);
    EXPECT_EQ(teaching->m_Priority, 98);
    EXPECT_EQ(teaching->m_Param1, cBall);
    // The goal carries the exact phrase as well as the concept, because two phrases name the ball
    // and the conversation starts from the one that was heard.
    EXPECT_EQ(teaching->m_Param2, cBallPhrase);
    EXPECT_EQ(teaching->m_Param3, -1);
    EXPECT_EQ(GoalsOf(eBabyGoal_ReactToSound), 0);

    // The microphone off: a reaction to the sound; during the teaching
    // countdown nothing.
    Drop(eBabyGoal_TeachingConversation);
    m_Rec->m_IsMicOn = false;
    // This is cBallPhrase2, the other phrase of the same concept.
    Say(11);
    const GoalToken* sound = Find(eBabyGoal_ReactToSound);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_Priority, 98);
    Drop(eBabyGoal_ReactToSound);
    // The microphone is still off, so the phrase would again cause a reaction to the sound; only
    // the countdown holds it back.
    m_Baby->m_teachingCount = 3;
    Say(cBallPhrase);
    EXPECT_EQ(GoalsOf(eBabyGoal_ReactToSound) + GoalsOf(eBabyGoal_TeachingConversation), 0);
}

TEST_F(BabySpeechTest, ABabyMostlyOffTheScreenStartsNoGoal)
{
    // With the ball in the room a teaching goal would be possible, so its absence below is due to
    // where the baby is.
    MakeToy(XPoint(40, 320), cBall);
    // One rectangle for each limit: the first ends at x 19, the second at x 701, 61 past the right
    // edge of 640, the third at y 541, 61 past the bottom edge of 480.
    for (const XRect where : {XRect(-120, 300, 19, 380), XRect(600, 300, 701, 380),
             XRect(300, 420, 380, 541)}) {
        m_Baby->PlaceDrawRect(where);
        Say(cBallPhrase);
        Say(cScold);
        EXPECT_EQ(GoalsOf(eBabyGoal_TeachingConversation) + GoalsOf(eBabyGoal_ReactToNo) +
                      GoalsOf(eBabyGoal_ReactToSound),
            0);
    }
    // Within 20 pixels of the edge it still does.
    m_Baby->PlaceDrawRect(XRect(-20, 300, 60, 380));
    // This baby sticks out by 20 of its 80 pixels. No goal is running, so nothing but the position
    // could stop the sulk.
    Say(cScold);
    EXPECT_EQ(GoalsOf(eBabyGoal_ReactToNo), 1);
}

TEST_F(BabySpeechTest, AnotherBabysFocusSilencesAllButTheOwnName)
{
    SocialBaby* other = MakeBaby(XPoint(100, 300));
    g_CharacterVoiceFocus.SetCharacter(other);
    // A voice alone would also make the baby speak, so the flag checks that sounds are silenced
    // along with the words.
    m_Baby->m_heardVoice = true;
    Say(cPraise);
    Say(CustomDictionary::cUnrecognisedPhrase);
    Say(cHush);
    EXPECT_TRUE(m_Baby->Logged("rewarded").empty());
    EXPECT_TRUE(m_Baby->Logged("say").empty());
    // A hush normally adds 3, so zero shows that it was ignored.
    EXPECT_EQ(m_Baby->m_soothedCount, 0);
    // Its own name is still heard as its own.
    FuzloInfo::s_AdoptedPetLoadInfo.Append(LoadInfo());
    // Ties the first name phrase to this baby: name phrases count up from cFirstNamePhrase by
    // position in the list of adopted pets, and the entry at position 0 holds the baby's session
    // id.
    FuzloInfo::s_AdoptedPetLoadInfo[0].itsClassID = m_Baby->GetSessionID();
    Say(CustomDictionary::cFirstNamePhrase);
    EXPECT_EQ(m_Baby->m_heardConcept, 1);
    // The list is static and would outlive the test, so the entry made here is taken out again.
    FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
    // Hearing its name did not win the focus back from the other baby.
    EXPECT_TRUE(g_CharacterVoiceFocus.AmITheFocus(other));
}

TEST_F(BabySpeechTest, PhrasesBeyondTheThreeNewestGoAfterTwentySeconds)
{
    // All five phrases get tick 1000, so they reach the age limit together and only the rule about
    // the three newest can separate them.
    for (int i = 0; i < 5; ++i)
        Hear(*m_Baby, 10000 + i);
    // Twenty seconds are 280 ticks here. At an age of 279 all five stay; one tick later the two
    // oldest, 10000 and 10001, go.
    SetTick(cStartTick + 279);
    m_Baby->HandleVoiceRecognition();
    EXPECT_EQ(m_Baby->m_voicePhraseHistory.GetN(), 5);
    SetTick(cStartTick + 280);
    m_Baby->HandleVoiceRecognition();
    ASSERT_EQ(m_Baby->m_voicePhraseHistory.GetN(), 3);
    EXPECT_EQ(m_Baby->m_voicePhraseHistory[0].m_Phrase, 10004);
}

TEST_F(BabySpeechTest, AnExtraWordIsHandledWithoutAReactionOfItsOwn)
{
    // A voice alone is a sound the baby reacts to.
    m_Baby->m_heardVoice = true;
    // No phrase has been heard yet, so the flag alone causes the reaction, and the heard concept
    // stays at -1.
    m_Baby->HandleVoiceRecognition();
    EXPECT_EQ(m_Baby->Logged("say").size(), 1u);
    EXPECT_EQ(m_Baby->m_heardConcept, -1);
    m_Baby->m_Log.clear();
    m_Baby->m_CurrentVocalization.Clear();
    // An extra word is marked handled and nothing happens.
    m_Baby->m_heardVoice = false;
    // Compared afterwards, to show that an extra word does not soothe either.
    const int soothed = m_Baby->m_soothedCount;
    Say(CustomDictionary::cFirstExtraPhrase);
    EXPECT_TRUE(m_Baby->m_Log.empty());
    EXPECT_EQ(m_Baby->m_heardConcept, -1);
    EXPECT_EQ(m_Baby->m_soothedCount, soothed);
    EXPECT_TRUE(m_Baby->m_voicePhraseHistory[0].m_Handled);
    // It is no reaction: a noise in the same frame is still reacted to.
    m_Baby->m_heardVoice = true;
    // The word is handled first but must not count as the frame's reaction, or the noise would go
    // unanswered.
    Say(CustomDictionary::cFirstExtraPhrase + 1);
    EXPECT_EQ(m_Baby->Logged("say").size(), 1u);
}

TEST_F(BabySpeechTest, AnUnmatchedWordIsASoundTheBabyTurnsTo)
{
    Say(eVoiceRecWord_Unrecognised);
    // An extra word leaves -1 here, while a word that matches nothing is given the concept of a
    // general sound and so is answered.
    EXPECT_EQ(m_Baby->m_heardConcept, eWordConceptIndex_generalSound);
    EXPECT_TRUE(m_Baby->m_voicePhraseHistory[0].m_Handled);
    EXPECT_EQ(m_Baby->Logged("say").size(), 1u);
    EXPECT_EQ(m_Baby->GetDivertedAttentionSprite(), m_Baby->m_utilSprite4.Get());
}

TEST_F(BabySpeechTest, ANewBabyIsSeededWithEveryWordAndALoadedOneReindexed)
{
    // Empties what SetUp added, so that the parsed words are numbered from 0 in file order: poo 0,
    // poo-poo 1, ma-ma 2, da-da 3, the ball's ba 4, the egg's ba 5, gee 6.
    g_Dictionary.DeleteAllConcepts();
    g_Dictionary.ParseDictionaryConceptTokenFile(
        "eWordConceptIndex_poop poo \"\" poop \"\" eWordConceptIndex_poop \"poo poo\" \"\" \"\" "
        "eWordConceptIndex_userName \"ma ma\" \"da da\" \"\" mommy \"\" "
        "eWordConceptIndex_ball ba \"\" ball \"\" eWordConceptIndex_egg ba gee \"\" egg \"\"");
    const auto W = [](int n) { return static_cast<BabyTalkWordIndex>(n); };
    // The empty memory makes this a new baby; the second call below finds it filled and only
    // renumbers.
    Words().Clear();
    g_Dictionary.InitBabyTalkWordMemory(m_Baby);
    // poo, poo-poo, ma-ma, da-da, ba; the egg's ba is the ball's, kept once
    // with the first index; gee.
    ASSERT_EQ(Words().GetCount(), 6);
    // For poop and the user's name the first word starts at 50 and the second at 20; the words of
    // things start at 0.
    const std::vector<std::pair<int, int>> strengths{{0, 50}, {1, 20}, {2, 50}, {3, 20}, {4, 0}, {6, 0}};
    for (const auto& [index, strength] : strengths) {
        BabyTalkWordToken word;
        ASSERT_TRUE(Words().GetWord(W(index), word)) << index;
        EXPECT_EQ(word.m_Strength, strength) << index;
    }
    // Index 5 is missing because its syllables are already stored under 4.
    BabyTalkWordToken none;
    EXPECT_FALSE(Words().GetWord(W(5), none));
    // Initialised again (a loaded baby): no seeding; the shared syllables
    // take the last index; a word the dictionary lacks keeps its own.
    Words().AddWord(BabyTalkWordToken(W(77), {eBabyTalkPhoneme_ta, eBabyTalkPhoneme_ta}, 35));
    // Differs from the seeded 50, so a second seeding would show.
    Words().SetStrength(W(2), 90);
    g_Dictionary.InitBabyTalkWordMemory(m_Baby);
    EXPECT_EQ(Words().GetCount(), 7);
    // The position in the memory stays the same; only the index changes, from 4 to 5.
    EXPECT_EQ(Words()[4].m_Index, W(5));
    EXPECT_EQ(Words()[6].m_Index, W(77));
    EXPECT_EQ(Words().GetStrength(W(2)), 90);
    // The ball's one word is still answered, though the memory holds its
    // syllables under the egg's index now.
    EXPECT_EQ(g_Dictionary.GetBabyTalkWordForConcept(eWordConceptIndex_ball, &Words(), false, eBabyTalkWord_None), W(4));
}

TEST_F(BabySpeechTest, AToysWordsAreNoticedOnce)
{
    g_Dictionary.ParseDictionaryConceptTokenFile("eWordConceptIndex_rattle \"ka ta\" \"ta ka\" \"\" rattle \"\"");
    ZuraSprite rattle;
    rattle.SetWordConceptIndex(eWordConceptIndex_rattle);
    const int before = Words().GetCount();
    EXPECT_TRUE(m_Baby->PossibleNewObjectWord(&rattle));
    // Both words of the rattle enter the memory in one call, at strength 0, so they are known but
    // not yet learned.
    EXPECT_EQ(Words().GetCount(), before + 2);
    EXPECT_EQ(Words()[before].m_Strength, 0);
    // The result tells whether something new was added, so a second look at the same thing gives
    // false and leaves the memory alone.
    EXPECT_FALSE(m_Baby->PossibleNewObjectWord(&rattle));
    EXPECT_EQ(Words().GetCount(), before + 2);
    ZuraSprite nameless;
    EXPECT_FALSE(m_Baby->PossibleNewObjectWord(&nameless));
    EXPECT_FALSE(m_Baby->PossibleNewObjectWord(nullptr));
}

TEST_F(BabySpeechTest, APhraseHeardWhileTeachingIsHandledWithoutAReactionForGood)
{
    Running(*m_Baby, eBabyGoal_TeachingConversation, 98);
    Say(cPraise);
    EXPECT_TRUE(m_Baby->m_voicePhraseHistory[0].m_Handled);
    EXPECT_EQ(m_Baby->m_heardConcept, -1);
    // With the conversation gone nothing suppresses reactions, so only the handled mark keeps the
    // old praise from being answered late.
    m_Baby->GetGoalManager()->DeleteGoal(0, false);
    m_Baby->HandleVoiceRecognition();
    EXPECT_TRUE(m_Baby->Logged("rewarded").empty());
}

TEST_F(BabySpeechTest, PhrasesOfAnyIndexAreSafe)
{
    Running(*m_Baby, eBabyGoal_Idle, 60);
    // None of these numbers is in the dictionary. A concept of 3, 4, 7, 88 or 89 below would mean
    // that a lookup had strayed onto a real entry.
    for (const int phrase : {INT_MIN, -1000, -3, -2, -1, 999, 1000, 1001, 9999, 10000, INT_MAX, 12345}) {
        Say(phrase);
        const int heard = m_Baby->m_heardConcept;
        EXPECT_TRUE(heard >= -1 && heard <= 2) << phrase << " " << heard;
    }
    // No limit of its own: the phrases of this moment all stay.
    EXPECT_EQ(m_Baby->m_voicePhraseHistory.GetN(), 12);
}

// ---- teaching ----

TEST_F(BabySpeechTest, ACorrectionWeakensTheWordAndTeachesTheRightOne)
{
    // The baby said "bee" and the player answers with the phrase for "da da": same concept, other
    // word.
    VocalizationToken said;
    said.m_Word.m_Index = m_Bee;
    VocalizationToken reply;
    ASSERT_TRUE(m_Baby->ReactToUserTeaching(static_cast<WordConceptIndex>(cTeddy),
        VoicePhraseToken(cDadaPhrase, cStartTick), said, reply));
    // The wrong word loses 20 (60 to 40) and its rival gains 5 (40 to 45).
    EXPECT_EQ(Words().GetStrength(m_Bee), 40);
    EXPECT_EQ(Words().GetStrength(m_Dada), 45);
    // The token passed in is rewritten to the corrected word, so the caller goes on with that one.
    EXPECT_EQ(said.m_Word.m_Index, m_Dada);
    EXPECT_EQ(reply.m_Sound, 111);
    EXPECT_EQ(reply.m_Word.m_Index, -1);
    EXPECT_TRUE(g_CharacterVoiceFocus.AmITheFocus(m_Baby));
}

TEST_F(BabySpeechTest, PraiseRepeatsAndStrengthensTheWord)
{
    VocalizationToken said;
    said.m_Word.m_Index = m_Bee;
    VocalizationToken reply;
    // A leftover value, to show that the reply is cleared of its old sound when it becomes a word.
    reply.m_Sound = 5;
    ASSERT_TRUE(m_Baby->ReactToUserTeaching(
        static_cast<WordConceptIndex>(cTeddy), VoicePhraseToken(cPraise, cStartTick), said, reply));
    EXPECT_EQ(reply.m_Word.m_Index, m_Bee);
    EXPECT_EQ(reply.m_Sound, -1);
    EXPECT_EQ(reply.m_Tone, 0);
    // Praise is the reverse of a correction: the word gains 20 (60 to 80) and the rival loses 5
    // (40 to 35).
    EXPECT_EQ(Words().GetStrength(m_Bee), 80);
    EXPECT_EQ(Words().GetStrength(m_Dada), 35);
    // The right word said back is praised too.
    said.m_Word.m_Index = m_Dada;
    ASSERT_TRUE(m_Baby->ReactToUserTeaching(
        static_cast<WordConceptIndex>(cTeddy), VoicePhraseToken(cDadaPhrase, cStartTick), said, reply));
    // The sums continue from the praise above: 35 plus 20 is 55, and 80 less 5 is 75.
    EXPECT_EQ(Words().GetStrength(m_Dada), 55);
    EXPECT_EQ(Words().GetStrength(m_Bee), 75);
}

TEST_F(BabySpeechTest, OtherAnswersFollowTheStrengthAndTheDice)
{
    VocalizationToken reply;
    VocalizationToken weak;
    weak.m_Word.m_Index = static_cast<BabyTalkWordIndex>(999); // not learned: strength 0
    ASSERT_TRUE(m_Baby->ReactToUserTeaching(
        static_cast<WordConceptIndex>(cTeddy), VoicePhraseToken(cHush, cStartTick), weak, reply));
    EXPECT_EQ(reply.m_Sound, 117);
    for (uint32_t seed = 1; seed < 40; ++seed) {
        // Gives the test the same draws as the reply. They must be read in the order the reply
        // uses them: one chance of 50, then, only if it fails, a draw modulo 5. An extra draw in
        // the handler would shift them all.
        babytest::BabyDice dice(seed);
        VocalizationToken said;
        said.m_Word.m_Index = m_Bee;
        ASSERT_TRUE(m_Baby->ReactToUserTeaching(
            static_cast<WordConceptIndex>(cTeddy), VoicePhraseToken(cHush, cStartTick), said, reply));
        if (dice.Chance(50)) {
            EXPECT_EQ(reply.m_Word.m_Index, m_Bee);
            EXPECT_EQ(reply.m_Tone, 1);
        } else {
            // Remainders 0 to 3 give sound 22 and 4 gives 25, so four in five against one in five.
            const int k = dice.Next() % 5;
            EXPECT_EQ(reply.m_Sound, k == 4 ? 25 : 22);
            EXPECT_EQ(reply.m_Word.m_Index, -1);
        }
    }
    // Another baby's name ends it without taking the focus.
    g_CharacterVoiceFocus.Clear();
    // Name phrase 7 belongs to no entry for this baby, so it counts as someone else's name.
    const auto otherName = static_cast<VoiceRecWordIndex>(CustomDictionary::cFirstNamePhrase + 7);
    EXPECT_FALSE(m_Baby->ReactToUserTeaching(
        static_cast<WordConceptIndex>(cTeddy), VoicePhraseToken(otherName, cStartTick), weak, reply));
    EXPECT_FALSE(g_CharacterVoiceFocus.AmITheFocus(m_Baby));
}

TEST_F(BabySpeechTest, NothingIsTrainedAtTalkingStageZeroAndStageOneCapsAtFifty)
{
    VocalizationToken said;
    said.m_Word.m_Index = m_Bee;
    VocalizationToken reply;
    m_Baby->SetDevelopmentStageForSkill(eDevelopment_Talking, static_cast<DevelopmentStage>(0));
    // The praise that would give 80 and 35 at stage 4 changes nothing at stage 0.
    m_Baby->ReactToUserTeaching(
        static_cast<WordConceptIndex>(cTeddy), VoicePhraseToken(cPraise, cStartTick), said, reply);
    EXPECT_EQ(Words().GetStrength(m_Bee), 60);
    EXPECT_EQ(Words().GetStrength(m_Dada), 40);
    m_Baby->SetDevelopmentStageForSkill(eDevelopment_Talking, static_cast<DevelopmentStage>(1));
    Words().SetStrength(m_Bee, 40);
    Words().SetStrength(m_Dada, 48);
    // 40 plus 20 would be 60 but stops at the cap of 50; the rival falls from 48 to 43.
    g_Dictionary.TrainBabyTalkWordForConcept(true, m_Bee, static_cast<WordConceptIndex>(cTeddy), m_Baby);
    EXPECT_EQ(Words().GetStrength(m_Bee), 50);
    EXPECT_EQ(Words().GetStrength(m_Dada), 43);
    // Weakening is not capped: 50 less 20 is 30, and the rival rises from 43 to 48.
    g_Dictionary.TrainBabyTalkWordForConcept(false, m_Bee, static_cast<WordConceptIndex>(cTeddy), m_Baby);
    EXPECT_EQ(Words().GetStrength(m_Bee), 30);
    EXPECT_EQ(Words().GetStrength(m_Dada), 48);
    g_Dictionary.TrainBabyTalkWordForConcept(false, m_Bee, static_cast<WordConceptIndex>(cTeddy), m_Baby);
    // 48 plus 5 would be 53, so the cap holds for the rival's gain as well.
    EXPECT_EQ(Words().GetStrength(m_Dada), 50);
}

TEST_F(BabySpeechTest, TeachingFromTheNewestPhraseAndItsRefusals)
{
    // Nothing has been heard yet, so there is no phrase to teach from.
    EXPECT_FALSE(m_Baby->ReactToVoiceInterpretationForTeaching(static_cast<WordConceptIndex>(cTeddy), 90));
    Hear(*m_Baby, cBallPhrase);
    // The newest phrase names the ball, not the concept asked about.
    EXPECT_FALSE(m_Baby->ReactToVoiceInterpretationForTeaching(static_cast<WordConceptIndex>(cTeddy), 90));
    Hear(*m_Baby, -2);
    EXPECT_FALSE(m_Baby->ReactToVoiceInterpretationForTeaching(static_cast<WordConceptIndex>(cTeddy), 90));
    Hear(*m_Baby, cBeePhrase);
    m_Baby->m_cryingStage = 0;
    // The phrase fits now, but a crying baby refuses. The refusal does not use the phrase up: it
    // still serves below, without being heard again.
    EXPECT_FALSE(m_Baby->ReactToVoiceInterpretationForTeaching(static_cast<WordConceptIndex>(cTeddy), 90));
    m_Baby->m_cryingStage = -1;
    ASSERT_TRUE(m_Baby->ReactToVoiceInterpretationForTeaching(static_cast<WordConceptIndex>(cTeddy), 90));
    const GoalToken* teaching = Find(eBabyGoal_TeachingConversation);
    ASSERT_NE(teaching, nullptr);
    // The goal takes the priority passed in, unlike the 98 that a toy's name gives.
    EXPECT_EQ(teaching->m_Priority, 90);
    EXPECT_EQ(teaching->m_Param1, cTeddy);
    EXPECT_EQ(teaching->m_Param2, cBeePhrase);
}

TEST_F(BabySpeechTest, TheConversationHandsOverToPlayWithTheThing)
{
    SocialToy* ball = MakeToy(XPoint(360, 320), cBall);
    // MakeBaby leaves processing off, so without this the goal would wait in its slot and never
    // start.
    m_Baby->GetGoalManager()->SetGoalProcessingFlag(true);
    Say(cBallPhrase);
    ASSERT_EQ(Slot(*m_Baby, 0).m_Index, eBabyGoal_TeachingConversation);
    m_Baby->GetGoalManager()->UpdateGoals();
    // Once started, the conversation can be neither interrupted nor scolded away.
    EXPECT_FALSE(Slot(*m_Baby, 0).m_BehaviorFlag1);
    EXPECT_FALSE(Slot(*m_Baby, 0).m_BehaviorFlag2);
    EXPECT_TRUE(m_Baby->InCustomListeningContext());
    // The conversation succeeds (its turns are the behaviour tests'): the
    // goal looks for the ball.
    m_Baby->GetGoalManager()->PlanSuccess();
    // The play goal was handed the ball (it ends at once until playing is
    // built).
    const std::vector<std::string> added = m_Baby->Logged("goal ");
    ASSERT_FALSE(added.empty());
    // The request is read from the log that FilterGoal writes, since the goal itself is gone from
    // its slot by now.
    EXPECT_EQ(added.back(), "goal " + std::to_string(eBabyGoal_PlayWithSprite) + " at 98");
    EXPECT_EQ(m_Baby->m_GoalSubjects.back(), ball);
    // The end of a conversation starts the countdown during which a toy's name causes neither
    // teaching nor a reaction to the sound.
    EXPECT_EQ(m_Baby->m_teachingCount, 42);
}

TEST_F(BabySpeechTest, AttemptSoundsFollowTheFirstSyllable)
{
    struct Case {
        std::vector<int32_t> syllables;
        int script;
    };
    // Two cases share their second syllable, ba, yet give 27 and 33, so only the first one
    // decides. Script 31 is also the fallback for no syllable, an empty word and numbers outside
    // the known syllables.
    const Case cases[] = {{{eBabyTalkPhoneme_ba, eBabyTalkPhoneme_ba}, 27}, {{eBabyTalkPhoneme_goo, eBabyTalkPhoneme_ba}, 33},
        {{eBabyTalkPhoneme_ta}, 210}, {{eBabyTalkPhoneme_no}, 186}, {{eBabyTalkPhoneme_ma}, 31},
        {{eBabyTalkPhoneme_None}, 31}, {{}, 31}, {{22}, 31}, {{INT_MIN}, 31}};
    // Starts far above the indices the dictionary gave out, so each case adds a word of its own.
    int word = 500;
    for (const Case& c : cases) {
        BabyTalkWordToken token;
        token.m_Index = static_cast<BabyTalkWordIndex>(++word);
        token.m_Strength = 50;
        for (const int32_t syllable : c.syllables)
            token.m_Phonemes.Append(static_cast<BabyTalkPhoneme>(syllable));
        Words().AddWord(token);
        EXPECT_EQ(m_Baby->MapBabyTalkWordIndexToAttemptSound(token.m_Index), c.script) << word;
    }
    // A word that is not in the memory gets the fallback too.
    EXPECT_EQ(m_Baby->MapBabyTalkWordIndexToAttemptSound(static_cast<BabyTalkWordIndex>(9999)), 31);
}

TEST_F(BabySpeechTest, SurenessOfAWordFollowsTheStageAndStrength)
{
    EXPECT_TRUE(m_Baby->IsUnsureOfWordForConcept(static_cast<WordConceptIndex>(-1)));
    // No entry has this concept, so there is no word to be sure of.
    EXPECT_TRUE(m_Baby->IsUnsureOfWordForConcept(static_cast<WordConceptIndex>(cTeddy + 40)));
    // At talking stage 4 the limit is 75: reaching it is enough to be sure, 74 is not.
    Words().SetStrength(m_Ba, 75);
    EXPECT_FALSE(m_Baby->IsUnsureOfWordForConcept(static_cast<WordConceptIndex>(cBall)));
    Words().SetStrength(m_Ba, 74);
    EXPECT_TRUE(m_Baby->IsUnsureOfWordForConcept(static_cast<WordConceptIndex>(cBall)));
    m_Baby->SetDevelopmentStageForSkill(eDevelopment_Talking, static_cast<DevelopmentStage>(1));
    // At stage 1 the limit drops to 40, within the cap of 50 that training has there.
    EXPECT_FALSE(m_Baby->IsUnsureWordStrength(40));
    EXPECT_TRUE(m_Baby->IsUnsureWordStrength(39));
    m_Baby->SetDevelopmentStageForSkill(eDevelopment_Talking, static_cast<DevelopmentStage>(0));
    // At stage 0 no strength makes the baby sure, not even 100.
    EXPECT_TRUE(m_Baby->IsUnsureWordStrength(100));
}

} // namespace
} // namespace babysocial
