// The speech practice dialog under the scripted user: the warnings when
// speech cannot be practised, the word shown and the attempts reported while
// it is open, and nothing once it has closed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dialogs/PracticeDialog.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XTSmartPtr.h"
#include "OptionsFixture.h"
#include "Records/FuzloInfo.h"
#include "Speech/VoiceRec.h"

namespace {

// Both the practice state and the speech session are globals, so every test starts from a default
// state and deletes its session at the end. Otherwise words and counts of one test would show up
// in the next.
class PracticeDialogTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        g_VoiceRecPractice = VoiceRecPracticeState();
    }
    void TearDown() override
    {
        // The deletes go through the stored pointers, so they must run before RemoveAll empties
        // the array.
        for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(); ++i)
            delete FuzloInfo::s_AdoptedPetFuzloInfo[i].Get();
        FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
        FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
        delete VoiceRec::s_Self;
        // Cleared after the delete so that the base teardown and the next test find no session,
        // not a dangling pointer.
        VoiceRec::s_Self = nullptr;
        OptionsFixture::TearDown();
    }

    // A session whose words are the adopted babies' names, so that a heard
    // phrase (1000 + n) reads as baby n's name.
    VoiceRec& Session(std::vector<const char*> words, bool engine = true, bool mic = true)
    {
        // Both arrays grow together, so index n means the same baby in each. The loop reads the
        // words before they are moved into the vocabulary below.
        for (const char* word : words) {
            FuzloInfo::s_AdoptedPetLoadInfo.Append(LoadInfo(-1, word));
            FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(new FuzloInfo));
        }
        VoiceRec::s_Self = new VoiceRec(nullptr);
        VoiceRec::s_Self->m_BaseVocab = std::move(words);
        VoiceRec::s_Self->m_IsConnected = engine;
        VoiceRec::s_Self->m_IsMicOn = mic;
        return *VoiceRec::s_Self;
    }

    // The word shown now.
    static std::string Shown(plat::WindowHandle dialog) { return plat::GetDialogItemText(dialog, 1267); }
    static std::string Result(plat::WindowHandle dialog) { return plat::GetDialogItemText(dialog, 1268); }
};

TEST_F(PracticeDialogTest, WithoutASessionOrMicrophoneAWarningTakesItsPlace)
{
    struct Case {
        bool session, engine, mic;
        const char* warning;
    };
    for (const Case& c : {Case{false, false, false, "Voice Recognition Engine is currently turned off"},
                          Case{true, false, true, "Voice Recognition Engine is currently turned off"},
                          Case{true, true, false, "microphone is currently turned off"}}) {
        // Session overwrites s_Self without freeing it, so the session of the previous case has to
        // go first.
        delete VoiceRec::s_Self;
        VoiceRec::s_Self = nullptr;
        if (c.session)
            Session({}, c.engine, c.mic);
        // Clearing the logs makes the checks below count for this case alone: exactly one message
        // box and no dialog.
        m_Backend->ClearLogs();
        DoVoiceRecPracticeDialog();
        EXPECT_TRUE(m_Backend->DialogLog().empty());
        ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
        EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find(c.warning), std::string::npos);
        EXPECT_EQ(m_Backend->MessageBoxLog()[0].caption, "Error with ViaVoice");
    }
}

TEST_F(PracticeDialogTest, AttemptsAreReportedAndTheShownWordSaidMovesOn)
{
    VoiceRec& session = Session({"Ann", "Bob", "Cy"});
    std::vector<std::string> seen;
    // Runs while the dialog is open, so results are kept in `seen` and compared after it closes.
    // The ASSERT in here leaves only the lambda; `seen` then stays empty and the size check of 5
    // stops the test.
    auto act = [&](plat::WindowHandle dialog) {
        EXPECT_EQ(Result(dialog), "");
        const std::string first = Shown(dialog);
        ASSERT_FALSE(first.empty());
        // Which word comes first is not fixed, so the phrases are worked out from it. With "Cy"
        // shown the index is 2 and the other is (2 + 1) % 3 = 0, "Ann".
        const int shownIndex = first == "Ann" ? 0 : first == "Bob" ? 1 : 2;
        const int otherIndex = (shownIndex + 1) % 3;
        // Nothing new: nothing shown, but counted.
        session.m_CurrRecPhrase = -1;
        UpdateVoiceRecPracticeDialog();
        EXPECT_EQ(Result(dialog), "");
        // A phrase of -2 is reported as a failed attempt, while the -1 before it left the result
        // text empty.
        session.m_CurrRecPhrase = -2;
        UpdateVoiceRecPracticeDialog();
        seen.push_back(Result(dialog));
        session.m_CurrRecPhrase = 1000 + otherIndex;
        UpdateVoiceRecPracticeDialog();
        seen.push_back(Result(dialog));
        EXPECT_EQ(Shown(dialog), first) << "another word keeps the word shown";
        session.m_CurrRecPhrase = 1000 + shownIndex;
        UpdateVoiceRecPracticeDialog();
        seen.push_back(Result(dialog));
        EXPECT_NE(Shown(dialog), first) << "the word shown said moves on";
        // Order in `seen`: 0 to 2 are the result texts, 3 is the word first shown, 4 is the other
        // word that was said. The expected messages below are built from 3 and 4.
        seen.push_back(first);
        seen.push_back(FuzloInfo::s_AdoptedPetLoadInfo[otherIndex].itsName);
    };
    // The answer must be queued before the dialog is opened, since the call returns only after the
    // dialog has closed.
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {}, {act}});
    DoVoiceRecPracticeDialog();
    ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
    EXPECT_EQ(m_Backend->DialogLog()[0].id, 242);
    EXPECT_EQ(m_Backend->DialogLog()[0].result, 1);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], "Try 1: Failed to recognize anything.");
    EXPECT_EQ(seen[1], "Try 2: Recognized " + seen[4] + "!");
    EXPECT_EQ(seen[2], "Try 3: Recognized " + seen[3] + "!  Now let's try another word.");
    EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
}

TEST_F(PracticeDialogTest, AfterEveryWayOfClosingAnAttemptChangesNothingAndReopeningStartsAfresh)
{
    VoiceRec& session = Session({"Ann"});
    for (int press : {plat::kIdOk, plat::kIdCancel, 0}) {
        // Starts at -1 so that the expected 0 also proves the action ran.
        int triesInside = -1;
        std::string shown;
        auto act = [&](plat::WindowHandle dialog) {
            // Read before this pass makes its own attempt. From the second pass on, 0 shows that
            // opening the dialog reset the count left by the pass before.
            triesInside = g_VoiceRecPractice.m_Tries;
            // One word: "Try another word" keeps it without looping.
            plat::ClickControl(1266)(dialog);
            shown = Shown(dialog);
            session.m_CurrRecPhrase = -2;
            UpdateVoiceRecPracticeDialog();
        };
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, press, 0, {}, {act}});
        DoVoiceRecPracticeDialog();
        EXPECT_EQ(triesInside, 0) << press;
        EXPECT_EQ(shown, "Ann");
        EXPECT_EQ(g_VoiceRecPractice.m_Dialog, nullptr);
        EXPECT_TRUE(g_VoiceRecPractice.m_Words.empty());
        EXPECT_EQ(g_VoiceRecPractice.m_Picture, nullptr);
        // The count itself is not checked, only that an update after closing leaves it as it was.
        const int tries = g_VoiceRecPractice.m_Tries;
        UpdateVoiceRecPracticeDialog();
        EXPECT_EQ(g_VoiceRecPractice.m_Tries, tries) << "closed: nothing counted";
    }
}

TEST_F(PracticeDialogTest, AnEmptyWordListShowsNoWord)
{
    Session({});
    // A start value other than "" tells a dialog that showed no word from an action that never
    // ran.
    std::string shown = "unset";
    auto act = [&](plat::WindowHandle dialog) {
        // Asking for another word with none to choose from must leave the current index at -1, as
        // checked at the end.
        plat::ClickControl(1266)(dialog);
        shown = Shown(dialog);
    };
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {}, {act}});
    DoVoiceRecPracticeDialog();
    EXPECT_EQ(shown, "");
    EXPECT_EQ(g_VoiceRecPractice.m_Current, -1);
}

} // namespace
