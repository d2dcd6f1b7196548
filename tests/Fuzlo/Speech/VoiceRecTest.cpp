// The speech session on the scripted recogniser: its calling order, a
// failed connection, missing words, the microphone's confirmation rule,
// dispatch while disconnected, the classification of recognised words,
// engine errors, failing calls' boxes and the set-up menu items.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XApex.h"
#include "Platform/Backend.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/Speech/SpeechBackends.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "Shell/FuzloApp.h"
#include "Speech/VoiceRec.h"
#include "support/SpeechDispatch.h"

namespace {

using Calls = std::vector<std::string>;

// Fixture that gives a test a new headless backend, main window, scripted recogniser and session.
// The session talks to m_Speech, which keeps a log of the calls it received in m_Calls and hands
// back injected notifications when they are dispatched, so a test can check both directions.
class VoiceRecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the backend must stand before a window is created on it, and the
        // scripted recogniser is put in place before Init builds the session that is to use it.
        m_Backend = &plat::InstallHeadlessBackend();
        m_Window = plat::CreateMainWindow("speech", 320, 240);
        m_Speech = &plat::UseScriptedSpeech();
        m_Session = &VoiceRec::Init(m_Window);
    }

    void TearDown() override
    {
        // The session was given the window at Init, so it is taken down while that window still
        // exists.
        VoiceRec::Destroy();
        if (m_Window != nullptr)
            plat::DestroyWindowObject(m_Window);
    }

    // Opened, connected and the base vocabulary defined, as at start-up.
    void Connect()
    {
        // The three steps run in the order the session needs: the connection counts as made once
        // the base vocabulary is defined. A failed ASSERT here leaves this helper, not the test
        // that called it.
        m_Session->OpenEngine();
        ASSERT_EQ(m_Session->ConnectToEngine(true), 0);
        ASSERT_EQ(m_Session->DefineVocabulary(VoiceRec::eBaseVocab, m_Words), 0);
        // The start-up calls are dropped from the log, so a test can compare m_Calls with the
        // calls of its own steps alone.
        m_Speech->m_Calls.clear();
    }

    // The texts of the warnings and message boxes shown since the last look.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        // Dialogs are gathered before message boxes, whatever order they were shown in, so a
        // position in the result is not a time order between the two kinds.
        for (const plat::DialogRecord& box : m_Backend->DialogLog()) {
            std::string all = box.title + ":";
            // A dialog's texts are joined with a space before each, so a dialog with a single text
            // reads "title: text", the same shape as a message box.
            for (const auto& [id, text] : box.texts)
                all += " " + text;
            texts.push_back(all);
        }
        for (const plat::MessageBoxRecord& box : m_Backend->MessageBoxLog())
            texts.push_back(box.caption + ": " + box.text);
        // Clearing both logs makes the next call report just what was shown after this one. The
        // texts were copied out first.
        m_Backend->ClearLogs();
        return texts;
    }

    static bool AnyHolds(const std::vector<std::string>& texts, const std::string& part)
    {
        // A plain substring search that respects letter case. An empty list gives false.
        for (const std::string& text : texts)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }

    // The backend, recogniser and session pointers are addresses of references handed out by the
    // install functions and Init, so the fixture does not delete them. The window is the one it
    // destroys itself.
    plat::HeadlessBackend* m_Backend = nullptr;
    plat::WindowHandle m_Window = nullptr;
    plat::ScriptedSpeechBackend* m_Speech = nullptr;
    VoiceRec* m_Session = nullptr;
    // The positions matter: a recognised word of this vocabulary is reported as its index here, so
    // "ball" is 0, "good" 1 and "hush" 2. Reordering the list changes the expected phrases below.
    std::vector<const char*> m_Words{"ball", "good", "hush"};
};

TEST_F(VoiceRecTest, StartUpCallsTheRecogniserInOrder)
{
    m_Session->OpenEngine();
    EXPECT_EQ(m_Session->ConnectToEngine(true), 0);
    // A result of 0 from ConnectToEngine is not yet a connection for the session: GetIsConnected
    // turns true after the base vocabulary has been defined.
    EXPECT_FALSE(m_Session->GetIsConnected());
    EXPECT_EQ(m_Session->DefineVocabulary(VoiceRec::eBaseVocab, m_Words), 0);
    EXPECT_TRUE(m_Session->GetIsConnected());
    // The log holds call names with their arguments. The vocabulary is disabled before its first
    // definition too, but DropVocab is absent, as there is nothing to drop yet.
    EXPECT_EQ(m_Speech->m_Calls, (Calls{"Open", "Connect", "SetSwitch 14 1", "DisableVocab BaseVocab",
                                     "DefineVocab BaseVocab", "EnableVocab BaseVocab"}));
    EXPECT_EQ(m_Speech->m_Vocabularies["BaseVocab"], (std::vector<std::string>{"ball", "good", "hush"}));
    // A second definition drops the first; with the microphone on the
    // recogniser halts first and listens again after.
    m_Speech->m_Calls.clear();
    // The flag is set directly rather than through TurnMicOn, so no microphone calls enter the log
    // that is compared next.
    m_Session->m_IsMicOn = true;
    EXPECT_EQ(m_Session->DefineVocabulary(VoiceRec::eBaseVocab, m_Words), 0);
    EXPECT_EQ(m_Speech->m_Calls, (Calls{"Halt", "DisableVocab BaseVocab", "DropVocab BaseVocab",
                                     "DefineVocab BaseVocab", "EnableVocab BaseVocab", "Listen"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(VoiceRecTest, FailedConnectionWarnsEachTimeGreysTheMenuAndAsksNoMore)
{
    plat::MenuHandle menu = plat::CreateMenuPopup();
    // Three entries stand in for the voice menu; they are found again by position 0 to 2 when
    // their greyed state is checked.
    for (int id = 1; id <= 3; ++id)
        plat::AppendMenuEntry(menu, 0, static_cast<uintptr_t>(id), "item");
    // The application object is global and outlives the test, so the pointer is set back to null
    // before the menu is destroyed.
    g_FuzloApp.m_VoiceRecMenu = menu;
    m_Speech->SetResult("Connect", plat::eSpeechNotInstalled);
    m_Session->OpenEngine();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The second attempt returns the same code and warns again, yet the log checked below
        // holds a single Connect: the session remembers the failure and does not ask the
        // recogniser twice.
        EXPECT_EQ(m_Session->ConnectToEngine(true), plat::eSpeechNotInstalled);
        const std::vector<std::string> boxes = Boxes();
        EXPECT_EQ(boxes.size(), 1u) << attempt;
        // The size check above lets the test go on when it fails, so the message guards against an
        // empty list before reading its first text.
        EXPECT_TRUE(AnyHolds(boxes, "ViaVoice")) << (boxes.empty() ? "" : boxes[0]);
    }
    for (uint32_t position = 0; position < 3; ++position)
        EXPECT_NE(plat::GetMenuEntryState(menu, position, plat::mf::ByPosition) & plat::mf::Grayed, 0u) << position;
    // Without a connection the definition is refused before it reaches the recogniser: the stored
    // vocabulary stays empty and the log gains no entry.
    EXPECT_EQ(m_Session->DefineVocabulary(VoiceRec::eBaseVocab, m_Words), VoiceRec::cCannotDefine);
    EXPECT_TRUE(m_Session->m_BaseVocab.empty());
    EXPECT_EQ(m_Speech->m_Calls, (Calls{"Open", "Connect"}));
    g_FuzloApp.m_VoiceRecMenu = nullptr;
    plat::DestroyMenuObject(menu);
}

TEST_F(VoiceRecTest, MissingWordsAreListedLeftOutAndAnswerMinusOne)
{
    m_Speech->SetUnknownWords({"hush", "good"});
    m_Session->OpenEngine();
    m_Session->ConnectToEngine(true);
    // The answer -1 reports missing words, not a failed definition: the session is connected and
    // the vocabulary is defined with the one word that is known, "ball".
    EXPECT_EQ(m_Session->DefineVocabulary(VoiceRec::eBaseVocab, m_Words), -1);
    EXPECT_TRUE(m_Session->GetIsConnected());
    EXPECT_EQ(m_Speech->m_Vocabularies["BaseVocab"], std::vector<std::string>{"ball"});
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(AnyHolds(boxes, "Missing 2 word(s) from 'BaseVocab': good hush . NOT all missing words were generated."))
        << boxes[0];
    // Missing words of any number and length are all listed: the box's
    // text grows with them (a second later, when a box of that kind shows
    // again).
    m_Backend->AdvanceMilliseconds(1500);
    std::vector<std::string> longWords;
    std::set<std::string> unknown;
    // Forty words of 120 equal letters plus their number. The letters repeat after 26 words, so
    // words 0 and 26 both begin with "a", but the number keeps them distinct. Together they come
    // to 10 x 121 + 30 x 122 = 4870 characters.
    for (int i = 0; i < 40; ++i) {
        longWords.push_back(std::string(120, static_cast<char>('a' + i % 26)) + std::to_string(i));
        unknown.insert(longWords.back());
    }
    m_Speech->SetUnknownWords(unknown);
    // The vocabulary holds pointers into longWords, which is complete by now. Adding to that
    // vector later could move its strings and leave the pointers dangling.
    std::vector<const char*> longVocabulary{"ball"};
    for (const std::string& word : longWords)
        longVocabulary.push_back(word.c_str());
    EXPECT_EQ(m_Session->DefineVocabulary(VoiceRec::eBaseVocab, longVocabulary), -1);
    const std::vector<std::string> longBoxes = Boxes();
    ASSERT_EQ(longBoxes.size(), 1u);
    EXPECT_TRUE(AnyHolds(longBoxes, "Missing 40 word(s)"));
    for (const std::string& word : longWords)
        EXPECT_TRUE(AnyHolds(longBoxes, word)) << word.substr(0, 10);
    // The extra vocabulary before the base one: -99, nothing kept.
    VoiceRec fresh(m_Window);
    // This second session is built directly, not through Init, so it has no base vocabulary, while
    // m_Session keeps the one defined above.
    EXPECT_EQ(fresh.DefineVocabulary(VoiceRec::eExtraVocab, m_Words), VoiceRec::cCannotDefine);
    EXPECT_TRUE(fresh.m_ExtraVocab.empty());
}

TEST_F(VoiceRecTest, MicrophoneFallsOnlyWhenTheRecogniserConfirms)
{
    Connect();
    m_Session->TurnMicOn();
    // Turning on takes effect at once, without a dispatch, unlike turning off below.
    EXPECT_TRUE(m_Session->GetIsMicOn());
    // The default passed is the opposite of the expected value, so the check passes only if the
    // setting was really stored. The later reads of this setting do the same.
    EXPECT_TRUE(g_DataFile.GetInstZQBool("VoiceRecMicState", false, true));
    EXPECT_EQ(m_Speech->m_Calls, (Calls{"MicOn", "SetSwitch 12 1", "Listen"}));
    m_Speech->m_Calls.clear();
    m_Session->TurnMicOff();
    // The request alone leaves the flag on. As the session still counts the microphone as on, the
    // second TurnMicOff sends the same two calls again.
    EXPECT_TRUE(m_Session->GetIsMicOn());
    m_Session->TurnMicOff();
    EXPECT_EQ(m_Speech->m_Calls, (Calls{"MicOff", "SetSwitch 12 0", "MicOff", "SetSwitch 12 0"}));
    EXPECT_TRUE(m_Session->GetIsMicOn());
    // Two requests give two pending confirmations. Dispatching them is what lowers the flag and
    // stores the setting as false.
    EXPECT_EQ(testsupport::DispatchPendingSpeech(), 2);
    EXPECT_FALSE(m_Session->GetIsMicOn());
    EXPECT_FALSE(g_DataFile.GetInstZQBool("VoiceRecMicState", true, true));
    // Engine error 17: off, and the setting asks for it on again; other
    // errors change nothing.
    m_Session->m_IsMicOn = true;
    // Code 42 stands for an error other than eSpeechMicError, the one error that changes the
    // microphone's state here.
    m_Speech->InjectEngineError(42, "audio", "other");
    testsupport::DispatchPendingSpeech();
    EXPECT_TRUE(m_Session->GetIsMicOn());
    m_Speech->InjectEngineError(plat::eSpeechMicError, "audio", "stopped");
    testsupport::DispatchPendingSpeech();
    EXPECT_FALSE(m_Session->GetIsMicOn());
    EXPECT_TRUE(g_DataFile.GetInstZQBool("VoiceRecMicState", false, true));
}

TEST_F(VoiceRecTest, NotificationsAreDroppedWhileDisconnected)
{
    m_Session->OpenEngine();
    m_Session->ConnectToEngine(true);
    // Before the base vocabulary is defined.
    m_Speech->InjectWords({"ball"});
    // The result 1 shows that the notification was delivered and that the session itself dropped
    // it: the phrase is still -1, though "ball" is a word it will define next.
    EXPECT_EQ(testsupport::DispatchPendingSpeech(), 1);
    EXPECT_EQ(m_Session->GetCurrRecPhrase(), -1);
    m_Session->DefineVocabulary(VoiceRec::eBaseVocab, m_Words);
    // A disconnection confirmed: later words are dropped.
    m_Session->DisconnectFromEngine();
    // Disconnecting is confirmed by a notification, as turning the microphone off is, so it has to
    // be dispatched before GetIsConnected can turn false.
    testsupport::DispatchPendingSpeech();
    EXPECT_FALSE(m_Session->GetIsConnected());
    m_Speech->InjectWords({"ball"});
    testsupport::DispatchPendingSpeech();
    EXPECT_EQ(m_Session->GetCurrRecPhrase(), -1);
}

TEST_F(VoiceRecTest, RecognisedWordsBecomeThePhraseIndex)
{
    // The name equals base word 1 and sits at position 0 among the babies. As a name it would give
    // 1000, so the expected 1 shows that the base vocabulary is looked up first.
    LoadInfo named(-1, "good");
    FuzloInfo::s_AdoptedPetLoadInfo.Append(named);
    LoadInfo other(-1, "Pip");
    FuzloInfo::s_AdoptedPetLoadInfo.Append(other);
    // A name at position 2 with 255 characters, which must match whole and give 1002. The same
    // name with one more "n" must give -2, so a comparison that cuts words at that length would
    // show.
    const std::string longName(255, 'n');
    LoadInfo longest(-1, longName.c_str());
    FuzloInfo::s_AdoptedPetLoadInfo.Append(longest);
    std::vector<const char*> extra{"zebra"};
    Connect();
    // The extra vocabulary comes after Connect, since it is refused while no base vocabulary
    // exists. Its single word has index 0 and is reported as 10000 + 0.
    m_Session->DefineVocabulary(VoiceRec::eExtraVocab, extra);
    const struct {
        const char* name;
        std::vector<std::string> words;
        bool extraMatching;
        // The number tells where the word was found: its index in the base vocabulary, 1000 plus a
        // baby's position, 10000 plus an index in the extra vocabulary, or -2 when nothing
        // matches. "Pip" is the second baby, hence 1001.
        int32_t phrase;
    } cases[] = {
        {"a phrase", {"hush"}, true, 2},
        {"a phrase that is also a baby's name", {"good"}, true, 1},
        {"a baby's name", {"Pip"}, true, 1001},
        {"a name of 255 characters", {longName}, true, 1002},
        {"a word longer than that name", {longName + "n"}, true, -2},
        {"letter case counts", {"pip"}, true, -2},
        {"an extra word", {"zebra"}, true, 10000},
        {"an extra word with matching off", {"zebra"}, false, -2},
        {"an unknown word", {"giraffe"}, true, -2},
        {"the last word decides", {"ball", "Pip", "hush"}, true, 2},
        {"an empty word", {""}, true, -2},
        {"a word with a NUL byte", {std::string("ball\0x", 6)}, true, -2},
        {"a very long word", {std::string(5000, 'b')}, true, -2},
    };
    // In the NUL case the string is built with an explicit length of 6, so it keeps the byte and
    // the "x" after it. Cut at the NUL it would read "ball" and give 0 instead of -2.
    for (const auto& c : cases) {
        if (c.extraMatching)
            m_Session->StartExtraVocabRecognition();
        else
            m_Session->StopExtraVocabRecognition();
        // The phrase is cleared first, so a result left by the case before cannot pass for this
        // one, as with the several cases in a row that expect -2.
        m_Session->ClearCurrRecPhrase();
        m_Speech->InjectWords(c.words);
        EXPECT_EQ(testsupport::DispatchPendingSpeech(), 1) << c.name;
        EXPECT_EQ(m_Session->GetCurrRecPhrase(), c.phrase) << c.name;
    }
    EXPECT_TRUE(Boxes().empty());
    // The list of babies is static and shared with other tests. The positions expected above count
    // from an empty list, so it is emptied again here.
    FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
}

TEST_F(VoiceRecTest, FailingCallsAreReportedAndTheOperationGoesOn)
{
    Connect();
    m_Speech->SetResult("MicOn", plat::eSpeechNotInstalled);
    m_Session->TurnMicOn();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cubbit: TurnMicOn SmMicOn = 2 (no speech recogniser is installed)"});
    // The failed MicOn is reported, but the operation goes on and the session still counts the
    // microphone as on.
    EXPECT_TRUE(m_Session->GetIsMicOn());
    // A recognition that failed: the code without its text, listening again.
    m_Speech->m_Calls.clear();
    // The second argument is the result code that the notification carries. The word is used in
    // spite of it: "ball" still becomes phrase 0.
    m_Speech->InjectWords({"ball"}, 7);
    testsupport::DispatchPendingSpeech();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cubbit: RecoWordCB SmGetRc = 7"});
    EXPECT_EQ(m_Session->GetCurrRecPhrase(), 0);
    // The log was cleared after TurnMicOn, so both Listen calls come from handling this one
    // notification.
    EXPECT_EQ(m_Speech->m_Calls, (Calls{"Listen", "Listen"}));
    // The same failure at once again shows no second box.
    m_Speech->InjectWords({"ball"}, 7);
    testsupport::DispatchPendingSpeech();
    // The test clock has not been advanced between the two failures, so the repeated box is held
    // back. The phrase and the log are not looked at this time.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(VoiceRecTest, LevelsReachTheSessionHeldToTheMeterRange)
{
    Connect();
    const struct {
        int16_t level;
        int32_t kept;
        // The meter shows one "=" for a level reached and two "-" for a level missing up to 10.
        // Level 3 gives 3 + 7 x 2 = 17 characters, level 0 gives 20 and level 10 gives 10.
        const char* meter;
    } cases[] = {{0, 0, "--------------------"}, {3, 3, "===--------------"}, {10, 10, "=========="},
        {-5, 0, "--------------------"}, {300, 10, "=========="}};
    // Levels outside 0 to 10 are held to the nearer end before they are kept, so -5 reads as 0 and
    // 300 as 10, with the meters of those levels.
    for (const auto& c : cases) {
        m_Speech->InjectLevel(c.level);
        testsupport::DispatchPendingSpeech();
        EXPECT_EQ(m_Session->GetCurrMicLevel(), c.kept) << c.level;
        EXPECT_STREQ(m_Session->GetLevelMeter(), c.meter) << c.level;
    }
}

TEST_F(VoiceRecTest, SetUpItemsStopTheRecogniserOrWarnWithoutOne)
{
    constexpr uint32_t cSetUpItem = 20063;
    constexpr uint32_t cOptionsItem = 20065;
    for (const uint32_t item : {cSetUpItem, cOptionsItem}) {
        // The menu action ends by disconnecting, so the second item needs a new recogniser and
        // session to start from the same connected state with an empty log.
        m_Speech = &plat::UseScriptedSpeech();
        m_Session = &VoiceRec::Init(m_Window);
        Connect();
        m_Session->m_IsMicOn = true;
        // The answer is queued beforehand because the box is shown and answered inside DoVoiceRec.
        m_Backend->QueueMessageBoxAnswer(plat::kIdOk);
        g_FuzloApp.DoVoiceRec(item);
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u) << item;
        EXPECT_TRUE(AnyHolds({boxes[0]}, "Click OK")) << boxes[0];
        EXPECT_TRUE(AnyHolds({boxes[1]}, "setup tool is not available on this platform")) << boxes[1];
        // The microphone is asked to stop before the connection is given up. The calls are the
        // same for both items.
        EXPECT_EQ(m_Speech->m_Calls, (Calls{"MicOff", "SetSwitch 12 0", "Disconnect"})) << item;
    }
    // No recogniser: warning 79 and the greyed items, nothing asked.
    plat::SpeechReset();
    VoiceRec& none = VoiceRec::Init(m_Window);
    none.OpenEngine();
    none.ConnectToEngine(true);
    // The failed connection above has left its own error and boxes. Both are cleared, so what is
    // checked next comes from DoVoiceRec.
    XApex::theirError = eErrNone;
    Boxes();
    g_FuzloApp.DoVoiceRec(cSetUpItem);
    EXPECT_EQ(XApex::theirError, eErrNoSpeechKitRegistry);
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
