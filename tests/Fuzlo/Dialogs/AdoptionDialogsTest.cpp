// The dialogs of a new family member under the scripted user: a found
// baby's notice, naming and pledge date; a pet's care alert, naming and
// pledge; growing up, birth and the player's own name.

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Dialogs/AdoptFonts.h"
#include "Dialogs/AdoptionDialogs.h"
#include "Dialogs/DialogFrame.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XTSmartPtr.h"
#include "OptionsFixture.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/FuzloInfo.h"
#include "Shell/StandInCalls.h"
#include "Speech/VoiceRec.h"
#include "support/SavedBabies.h"
#include "World/AdoptedCubbit.h"

namespace {

class AdoptionDialogsTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the globals are used right after it.
        OptionsFixture::SetUp();
        CShlGlobals& shl = *g_ShlGlobals;
        // The names live in globals that the dialogs read and write, so they are emptied lest one
        // test's names show up in the next.
        shl.m_pendingBabyName[0] = shl.m_pendingSecondBabyName[0] = shl.m_lastUserName[0] = '\0';
        g_FoundBabyAdoption.twins = g_FoundBabyAdoption.namingSecondTwin = false;
    }

    void TearDown() override
    {
        // The smart pointers in the table do not delete what they point at. The records made by
        // AdoptPet are deleted here, before RemoveAll drops the last pointers to them.
        for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(); ++i)
            delete FuzloInfo::s_AdoptedPetFuzloInfo[i].Get();
        FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
        FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
        delete VoiceRec::s_Self;
        // Set back to null because a speech session counts as present whenever this pointer is
        // set; the naming would otherwise read a deleted object.
        VoiceRec::s_Self = nullptr;
        OptionsFixture::TearDown();
    }

    // Adds a pet to both tables, the load info and the record, at the same index, which is how the
    // dialogs address it. The record belongs to the tables, and the returned reference holds until
    // TearDown.
    static FuzloInfo& AdoptPet(const char* name, int loadType = 5, bool female = false)
    {
        LoadInfo info(-1, name);
        info.itsLoadType = static_cast<ELoadType>(loadType);
        info.itsByte = 1;
        auto* record = new FuzloInfo;
        record->m_IsFemale = female;
        testsupport::GiveThumbnail(*record);
        FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        return *record;
    }

    std::vector<plat::DialogRecord> ShownDialogs(int id) const
    {
        // The records are copied, so they stay readable after the backend's logs are cleared.
        std::vector<plat::DialogRecord> shown;
        for (const auto& r : m_Backend->DialogLog())
            if (r.id == id)
                shown.push_back(r);
        return shown;
    }

    std::string LastWarning() const
    {
        const auto& boxes = m_Backend->MessageBoxLog();
        // An empty text when no warning has shown, so that a search in it fails instead of reading
        // past the log.
        return boxes.empty() ? std::string() : boxes.back().text;
    }
};

// What a press of OK left in a naming dialog that stayed open.
struct RefusedField {
    // Stays false when OK ended the dialog; the other fields are then not filled in and keep their
    // defaults.
    bool open = false;
    std::string text;
    bool selected = false;
    bool focused = false;
};

// The scripted user fills the fields, presses OK, and reads field `field`
// if the dialog stayed; then cancels.
plat::DialogAnswer FillAndPressOk(std::map<int, std::string> texts, int field, RefusedField& seen)
{
    // The action runs later, when the dialog is up, so the texts and the field number are copied
    // into it. The result is held by reference and has to outlive the dialog.
    auto act = [texts, field, &seen](plat::WindowHandle dialog) {
        for (const auto& [id, text] : texts)
            plat::SetDialogItemText(dialog, id, text.c_str());
        plat::ClickControl(plat::kIdOk)(dialog);
        // The fields are read before the Cancel that follows, and only from a dialog that is still
        // up.
        seen.open = !plat::DialogEnded(dialog);
        if (seen.open) {
            seen.text = plat::GetDialogItemText(dialog, field);
            seen.selected = plat::IsEditTextAllSelected(dialog, field);
            seen.focused = plat::KeyboardFocus() == plat::GetDialogItem(dialog, field);
        }
    };
    // The action comes first and the Cancel after it, so the Cancel closes only a dialog that
    // refused OK. An accepted one has already ended and keeps its result.
    return plat::DialogAnswer{{}, plat::kIdCancel, 0, {}, {act}};
}

TEST_F(AdoptionDialogsTest, TheNamingChecksRunInOrderEachRefillingItsField)
{
    // Ann and the two words of the speech vocabulary are the taken names that the cases below run
    // into.
    AdoptPet("Ann");
    VoiceRec::s_Self = new VoiceRec(nullptr);
    VoiceRec::s_Self->m_BaseVocab = {"Ball", "Bottle"};
    struct Case {
        std::string baby, user;
        const char* warning; // the warning's text; null: accepted
        int field;           // the field refused
        std::string refill;
    };
    // The lengths sit on the border: Abcdefghijkl has 12 letters and passes, Abcdefghijklm has 13
    // and is refused. A refused name is put back in the field as typed, while a user name of
    // blanks comes back empty.
    const Case cases[] = {
        {"", "Robin", "You need to choose a baby name that has at least one character.", 1262, ""},
        {"Abcdefghijklm", "Robin", "Your Cubbit name can contain no more than 12 characters.", 1262,
         "Abcdefghijklm"},
        {"Abcdefghijkl", "Robin", nullptr, 0, ""},
        // Compared without regard to case: "ann" would share Ann's file.
        {"ann", "Robin", "You already have an Adopted Baby with that name.", 1262, "ann"},
        {"bALL", "Robin", "There is already an object in the Cubbit world with that name.", 1262, "bALL"},
        {"Zed", "  ", "Please choose a User Name that has at least one character.", 1263, ""},
        {"Zed", "Robinsonville", "Your name can contain no more than 12 characters.", 1263, "Robinsonville"},
        // Trailing blanks and separators that came by paste go before the
        // checks.
        {"Z/e:d  ", "Robin ", nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baby + "/" + c.user);
        // Emptied for each case, so that the warning read below, or its absence, belongs to this
        // one.
        m_Backend->ClearLogs();
        RefusedField seen;
        m_Backend->QueueDialogAnswer(FillAndPressOk({{1262, c.baby}, {1263, c.user}}, c.field, seen));
        const bool accepted = DoAdoptBabyDialog2();
        EXPECT_EQ(accepted, c.warning == nullptr);
        EXPECT_EQ(seen.open, c.warning != nullptr);
        if (c.warning != nullptr) {
            EXPECT_NE(LastWarning().find(c.warning), std::string::npos) << LastWarning();
            EXPECT_EQ(seen.text, c.refill);
            // The refused text is selected and has the focus, so the user's next typing replaces
            // it.
            EXPECT_TRUE(seen.selected);
            EXPECT_TRUE(seen.focused);
        } else {
            EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
            EXPECT_EQ(std::string(g_ShlGlobals->m_pendingBabyName), c.baby == "Z/e:d  " ? "Zed" : c.baby);
            EXPECT_STREQ(g_ShlGlobals->m_lastUserName, "Robin");
        }
        // The mark of a dialog being up must be back at 0 after an OK as well as a Cancel; while
        // it is set, the adoption dialogs refuse to open.
        EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
    }
    // Without a speech session the vocabulary is not asked.
    delete VoiceRec::s_Self;
    VoiceRec::s_Self = nullptr;
    RefusedField seen;
    // The same word was refused above in another case of letters, while the speech session was
    // there.
    m_Backend->QueueDialogAnswer(FillAndPressOk({{1262, "Ball"}, {1263, "Robin"}}, 1262, seen));
    EXPECT_TRUE(DoAdoptBabyDialog2());
}

TEST_F(AdoptionDialogsTest, TheNamingShowsItsHeadingAndCancelForgetsTheNameAskedFor)
{
    struct Case {
        bool twins, second;
        const char* heading;
        bool textKept;
    };
    // The flags pick both the heading and the name that is asked for. A Cancel at the second twin
    // leaves the adopter's text, while at a single baby or the first twin it is emptied.
    const Case cases[] = {
        {false, false, "Please enter a name for your new baby!", false},
        {true, false, "Please enter a name for the first baby of your new twins!", false},
        {true, true, "Please enter a name for the second baby of your new twins!", true},
    };
    for (const Case& c : cases) {
        CShlGlobals& shl = *g_ShlGlobals;
        g_FoundBabyAdoption.twins = c.twins;
        g_FoundBabyAdoption.namingSecondTwin = c.second;
        // Both names are filled beforehand, so that the test can tell which of the two a Cancel
        // forgets.
        std::strcpy(shl.m_pendingBabyName, "Pip");
        std::strcpy(shl.m_pendingSecondBabyName, "Pop");
        std::strcpy(shl.m_pendingAdopterName, "from the shop");
        // Set before the dialog, so that the Cancel has something to take back.
        shl.m_adoptionConfirmed = true;
        m_Backend->ClearLogs();
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdCancel});
        EXPECT_FALSE(DoAdoptBabyDialog2());
        ASSERT_EQ(ShownDialogs(2011).size(), 1u);
        const plat::DialogRecord shown = ShownDialogs(2011)[0];
        EXPECT_EQ(shown.texts.at(1261), c.heading);
        // The field opens with the pending name of the baby in question, Pop for the second twin
        // and Pip otherwise.
        EXPECT_EQ(shown.texts.at(1262), c.second ? "Pop" : "Pip");
        EXPECT_STREQ(c.second ? shl.m_pendingSecondBabyName : shl.m_pendingBabyName, "");
        // The other baby's name must survive, so cancelling the second twin does not lose the
        // first one's name.
        EXPECT_STREQ(c.second ? shl.m_pendingBabyName : shl.m_pendingSecondBabyName, c.second ? "Pip" : "Pop");
        EXPECT_EQ(std::string(shl.m_pendingAdopterName).empty(), !c.textKept);
        EXPECT_FALSE(shl.m_adoptionConfirmed);
    }
}

TEST_F(AdoptionDialogsTest, TheNoticeTakesTheMarkerOffOrQuitsTheProgram)
{
    CShlGlobals& shl = *g_ShlGlobals;
    // The leading asterisk is the marker; OK takes it off and leaves the rest of the text.
    std::strcpy(shl.m_pendingAdopterName, "*from the shop");
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    EXPECT_TRUE(DoAdoptBabyDialog1Alt());
    EXPECT_STREQ(shl.m_pendingAdopterName, "from the shop");
    plat::WindowMessage message;
    // Looks for a Close message alone and finds none: an OK does not end the program.
    EXPECT_FALSE(plat::PeekWindowMessage(message, shl.m_hMainWindow, plat::msg::Close, plat::msg::Close,
                                         plat::peek::Remove));

    for (int press : {2, 0}) { // Quit, or the window closed
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, press});
        EXPECT_FALSE(DoAdoptBabyDialog1Alt());
        EXPECT_STREQ(shl.m_pendingAdopterName, "from the shop");
        // The message is removed as it is found, so the second press has to post its own.
        EXPECT_TRUE(plat::PeekWindowMessage(message, shl.m_hMainWindow, plat::msg::Close, plat::msg::Close,
                                            plat::peek::Remove))
            << press;
    }
    // Refused while another dialog is up: nothing shows, nothing changes.
    m_Backend->ClearLogs();
    // One mark stands for whatever dialog is up, and all three adoption dialogs respect it.
    shl.m_interfaceActive = 1;
    EXPECT_FALSE(DoAdoptBabyDialog1Alt());
    EXPECT_FALSE(DoAdoptBabyDialog2());
    EXPECT_FALSE(DoAdoptBabyDialog3());
    shl.m_interfaceActive = 0;
    EXPECT_TRUE(m_Backend->DialogLog().empty());
}

TEST_F(AdoptionDialogsTest, TheDateLineHasItsDaySuffixAndTheMonthsName)
{
    struct Case {
        int year, month, day;
        const char* line;
    };
    // 11, 12 and 13 take th although they end in 1, 2 and 3, while 21, 22, 23 and 31 follow their
    // last digit.
    const Case cases[] = {
        {2027, 1, 1, "Adopted this 1st day of January, 2027."},
        {2027, 2, 2, "Adopted this 2nd day of February, 2027."},
        {2027, 3, 3, "Adopted this 3rd day of March, 2027."},
        {2027, 4, 11, "Adopted this 11th day of April, 2027."},
        {2027, 5, 12, "Adopted this 12th day of May, 2027."},
        {2027, 6, 13, "Adopted this 13th day of June, 2027."},
        {2027, 7, 21, "Adopted this 21st day of July, 2027."},
        {2027, 8, 22, "Adopted this 22nd day of August, 2027."},
        {2027, 9, 23, "Adopted this 23rd day of September, 2027."},
        {2027, 10, 24, "Adopted this 24th day of October, 2027."},
        {2028, 12, 31, "Adopted this 31st day of December, 2028."},
    };
    for (const Case& c : cases) {
        std::tm local{};
        // The structure counts years from 1900 and months from 0, so December 2028 is 128 and 11.
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        // Noon, with daylight saving left to mktime, keeps the date clear of an hour's shift over
        // midnight.
        local.tm_hour = 12;
        local.tm_isdst = -1;
        EXPECT_EQ(FormatAdoptionDate("Adopted this %d%s day of %s, %d.", std::mktime(&local)), c.line);
    }
}

int TenPixelsEach(const char* text, void*)
{
    return 10 * static_cast<int>(std::strlen(text));
}

TEST_F(AdoptionDialogsTest, TheCareAlertShowsWhatTheScreenHoldsAndCutsLongNames)
{
    struct Most {
        int height;
        bool large;
        int most;
    };
    // The most babies shown go in steps of three. At heights 749 and 579 the large setting costs
    // one step, 9 to 6 and 6 to 3, while 1000 has room for nine even with it.
    for (const Most& m : {Most{1000, true, 9}, Most{749, true, 6}, Most{749, false, 9}, Most{579, false, 6},
                          Most{579, true, 3}})
        EXPECT_EQ(CareAlertMostShown(m.height, m.large), m.most) << m.height << m.large;

    // "..." measures 30 here: a 99-pixel label holds 6 characters and the
    // dots; a name that fits stays; a label too narrow for one character
    // keeps the name whole.
    const std::string thirty(30, 'x');
    // Six characters and the dots take 60 + 30 = 90 pixels; a seventh would make 100, over the 99
    // allowed.
    EXPECT_EQ(CutNameToWidth(thirty, 99, TenPixelsEach, nullptr), "xxxxxx...");
    EXPECT_EQ(CutNameToWidth("Ann", 99, TenPixelsEach, nullptr), "Ann");
    // The dots leave 5 of the 35 pixels, less than one character, so the name comes back whole
    // although its 70 pixels do not fit.
    EXPECT_EQ(CutNameToWidth("Annabel", 35, TenPixelsEach, nullptr), "Annabel");

    // Three babies show one row: the others go and the dialog is two rows
    // of 67 units lower than with twelve, which show all nine and the
    // "Wow." headline.
    struct Seen {
        int height = 0;
        // These start as the opposite of what three babies should show, so a look that did not run
        // fails the checks.
        bool seventhShown = true, thirdShown = false;
        std::string headline;
    };
    auto run = [&](int babies, Seen& seen) {
        // Pets are added up to the number asked for and none are taken away, so the smaller run
        // has to come first.
        while (FuzloInfo::s_AdoptedPetLoadInfo.GetSize() < babies)
            AdoptPet(("Baby" + std::to_string(FuzloInfo::s_AdoptedPetLoadInfo.GetSize())).c_str());
        auto look = [&seen](plat::WindowHandle dialog) {
            plat::Rect r;
            plat::GetWindowScreenRect(dialog, r);
            seen.height = r.bottom - r.top;
            seen.seventhShown = plat::IsWindowShown(plat::GetDialogItem(dialog, 1146));
            seen.thirdShown = plat::IsWindowShown(plat::GetDialogItem(dialog, 1142));
            seen.headline = plat::GetDialogItemText(dialog, 1160);
        };
        // The Cancel answers the care alert, the first dialog of the sequence. The look at its
        // controls runs before that, while the dialog is still up.
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdCancel, 0, {}, {look}});
        LoadInfo candidate(-1, "Mimi");
        FuzloInfo record;
        bool sound = false;
        EXPECT_FALSE(DoNameAndAdoptPetDialog(&candidate, &record, sound));
        EXPECT_STREQ(candidate.itsName, "Mimi") << "nothing written after a Cancel";
    };
    Seen three, twelve;
    run(3, three);
    run(12, twelve);
    // Two rows of 67 dialog units make 134; the rectangle is turned into pixels below.
    plat::Rect units{0, 0, 0, 134};
    int rowsHeight = 0;
    // Dialog units depend on the dialog's font, so they can only be converted while a dialog is
    // up. That is why a third run is made, just to measure.
    auto measure = [&](plat::WindowHandle dialog) {
        plat::MapDialogRect(dialog, units);
        rowsHeight = units.bottom - units.top;
    };
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdCancel, 0, {}, {measure}});
    LoadInfo candidate(-1, "Mimi");
    FuzloInfo record;
    bool sound = false;
    DoNameAndAdoptPetDialog(&candidate, &record, sound);
    // Shows that the measuring did run; a height of 0 would make the next check meaningless.
    EXPECT_GT(rowsHeight, 0);
    EXPECT_EQ(twelve.height - three.height, rowsHeight);
    EXPECT_FALSE(three.seventhShown);
    EXPECT_TRUE(three.thirdShown);
    EXPECT_TRUE(twelve.seventhShown);
    EXPECT_EQ(three.headline, "It is great that you are interested in adopting even more Fuzlo. However, you already "
                              "have 3 Fuzlo right now.");
    // Searching backwards from position 0 finds the word only at the very start of the headline.
    EXPECT_EQ(twelve.headline.rfind("Wow.", 0), 0u);
    EXPECT_NE(twelve.headline.find("- 12 of them."), std::string::npos);
    EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
    EXPECT_EQ(g_AdoptFonts, nullptr);
}

TEST_F(AdoptionDialogsTest, ThePetSequenceWritesTheNamesOnlyAfterTheNamingAndPlaysTheSoundOnce)
{
    std::strcpy(g_ShlGlobals->m_lastUserName, "Robin");
    struct Case {
        int namingPress, pledgePress;
        bool adopted;
        const char* name; // the candidate's name after
        const char* owner;
    };
    // The names are written at the OK of the naming, before the pledge is asked. A refused pledge
    // therefore returns false but leaves Tigger and Kim in place, and a Cancel at the naming
    // leaves both untouched.
    const Case cases[] = {
        {plat::kIdOk, plat::kIdOk, true, "Tigger", "Kim"},
        // A Don't Adopt keeps the new name and owner.
        {plat::kIdOk, plat::kIdCancel, false, "Tigger", "Kim"},
        {plat::kIdCancel, 0, false, "Mimi", ""},
    };
    for (const Case& c : cases) {
        m_Backend->ClearLogs();
        // Set again for each case, since an accepted naming may have put another user name there
        // and the dialog must open with Robin.
        std::strcpy(g_ShlGlobals->m_lastUserName, "Robin");
        LoadInfo candidate(-1, "Mimi");
        SafeStringCopy(candidate.itsBreedName, "Kitten", sizeof candidate.itsBreedName);
        FuzloInfo record;
        m_Backend->QueueDialogAnswer(
            plat::DialogAnswer{{}, c.namingPress, 0, {{1102, "Tigger "}, {1103, "Kim"}}});
        // The pledge shows only after an accepted naming. An answer queued without it would be
        // left over and be taken by the next case's dialog.
        if (c.namingPress == plat::kIdOk)
            m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, c.pledgePress});
        bool sound = false;
        EXPECT_EQ(DoNameAndAdoptPetDialog(&candidate, &record, sound), c.adopted);
        EXPECT_STREQ(candidate.itsName, c.name);
        EXPECT_STREQ(record.GetOwnerName(), c.owner);
        EXPECT_EQ(sound, c.namingPress == plat::kIdOk) << "the sound comes before the pledge";
        ASSERT_EQ(ShownDialogs(163).size(), 1u);
        EXPECT_TRUE(ShownDialogs(177).empty()) << "no care alert below three babies";
        EXPECT_EQ(ShownDialogs(163)[0].texts.at(1104),
                  "Now that you have decided to adopt this Kitten, what name would you like it to have?");
        // The log holds the texts as the dialog opened, so this is Robin although the scripted
        // user then types Kim.
        EXPECT_EQ(ShownDialogs(163)[0].texts.at(1103), "Robin");
        if (c.namingPress == plat::kIdOk) {
            ASSERT_EQ(ShownDialogs(164).size(), 1u);
            const std::map<int, std::string> pledge = ShownDialogs(164)[0].texts;
            // The blank typed after Tigger is gone, so names are trimmed before they reach the
            // pledge.
            EXPECT_EQ(pledge.at(1123), "Tigger the Kitten");
            EXPECT_NE(pledge.at(1118).find("Every day that I, Kim, play with Cubbit:"), std::string::npos);
            EXPECT_NE(pledge.at(1119).find("I promise to give Tigger, my Kitten, love and affection."),
                      std::string::npos);
            EXPECT_EQ(pledge.at(1118)[0], ' ') << "centred by a prefix of blanks";
        }
        EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
    }
    // A second pet of the same adoption: no second sound.
    LoadInfo candidate(-1, "Mimi");
    FuzloInfo record;
    // True on the way in means that the sound has been played for this adoption.
    bool sound = true;
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {{1102, "Tom"}, {1103, "Kim"}}});
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    EXPECT_TRUE(DoNameAndAdoptPetDialog(&candidate, &record, sound));
    EXPECT_TRUE(sound);
}

TEST_F(AdoptionDialogsTest, ThePledgePrefixStaysWithinItsBounds)
{
    struct Case {
        int item, widest, blank, blanks;
    };
    // The division drops fractions. A text 6 pixels too wide gives -3 + 1 = -2, then -2 / 4 = 0
    // and so one blank; 161 too wide gives -80 + 1 = -79, then -19 + 1 = -18, which is limited to
    // 0. The widest item would need 30002 blanks and stops at 255.
    const Case cases[] = {
        {539, 339, 4, 26},   // ((539 - 339) / 2 + 1) / 4 + 1
        {539, 339, 0, 0},    // a blank without width: no prefix
        {539, 339, -3, 0},
        {539, 545, 4, 1},    // a little wider than the item: one blank
        {539, 700, 4, 0},    // much wider: none
        {60000, 0, 1, 255},  // a very wide item: at most 255
    };
    for (const Case& c : cases)
        EXPECT_EQ(PledgePrefixBlanks(c.item, c.widest, c.blank), c.blanks) << c.item << " " << c.widest;
}

TEST_F(AdoptionDialogsTest, GrowingUpAsksForANewNameWhenAnotherBearsItInAnyCase)
{
    // Index 0 is Rex, 1 is rex and 2 is Spot; the dialogs below are asked for by these numbers.
    AdoptPet("Rex");
    AdoptPet("rex");
    AdoptPet("Spot");
    // Spot: no duplicate, the plain dialog; saved inside the watcher's lock.
    StandInCallLog().clear();
    // Emptied together with the call log, because the checks compare the saving with the calls
    // made around it.
    testsupport::SavedBabyFiles().clear();
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    DoOnHisOwnPetDialog(2);
    ASSERT_EQ(ShownDialogs(186).size(), 1u);
    EXPECT_EQ(ShownDialogs(186)[0].texts.at(1194),
              "Spot has grown up enough to come out all alone! Now you can select Spot with the Pick a Pet buttons.");
    ASSERT_EQ(testsupport::SavedBabyFiles().size(), 1u);
    // One call had been logged when the file was written and two by the end, so the saving lies
    // between them.
    EXPECT_EQ(testsupport::SavedBabyCallCounts()[0], 1u) << "written between the lock and the unlock";
    ASSERT_EQ(StandInCallLog().size(), 2u);
    EXPECT_EQ(StandInCallLog()[1].value, 1) << "the unlock skips the next rescan";

    // rex: REX is refused as a duplicate of Rex, Rex2 is taken.
    RefusedField seen;
    m_Backend->QueueDialogAnswer(FillAndPressOk({{1196, "REX"}}, 1196, seen));
    DoOnHisOwnPetDialog(1);
    ASSERT_EQ(ShownDialogs(187).size(), 1u);
    EXPECT_TRUE(seen.open);
    // The refusal and the Cancel after it leave the old name.
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[1].itsName, "rex");
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {{1196, "Rex2"}}});
    DoOnHisOwnPetDialog(1);
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[1].itsName, "Rex2");
    // The log now holds two dialogs of this kind and the last is the accepted one. It opened with
    // the pet's present name, so the refused REX was not kept.
    EXPECT_EQ(ShownDialogs(187).back().texts.at(1196), "rex");
    // An index outside the tables shows nothing.
    m_Backend->ClearLogs();
    // Three pets are in the tables, so 7 is past their end and must be turned away before it is
    // used as an index.
    DoOnHisOwnPetDialog(7);
    EXPECT_TRUE(m_Backend->DialogLog().empty());
}

TEST_F(AdoptionDialogsTest, BirthWordsAndTheNamesWrittenOnOkOnly)
{
    struct Words {
        int loadType;
        bool female;
        const char *kind, *sex;
    };
    // Load type 0 is a kitten, while 2 and 5 are puppies; the sex word depends on the flag alone.
    for (const Words& w : {Words{0, true, "kitten", "girl"}, Words{5, false, "puppy", "boy"},
                           Words{0, false, "kitten", "boy"}, Words{2, true, "puppy", "girl"}}) {
        std::string kind, sex;
        BirthWords(w.loadType, w.female, kind, sex);
        EXPECT_EQ(kind, w.kind);
        EXPECT_EQ(sex, w.sex);
    }

    AdoptPet("Bella");
    // The second pet, index 1, is the newborn; Bella at index 0 is the name it must not take.
    FuzloInfo& pup = AdoptPet("Bella2", 0, true);
    std::strcpy(g_ShlGlobals->m_lastUserName, "Robin");
    struct Case {
        std::string name, owner;
        const char* warning; // null: accepted
        const char* named;
        const char* ownerAfter;
    };
    // The cases work on the same record one after another, so the accepted one comes last; the
    // refused ones rely on the name still being Bella2 and the owner empty.
    const Case cases[] = {
        {"bella", "Kim", "You have already given that name to one of your Cubbit.", "Bella2", ""},
        {"Pip", "   ", "You need to choose a name that has at least one character.", "Bella2", ""},
        {"Pip", "Kim", nullptr, "Pip", "Kim"},
    };
    for (const Case& c : cases) {
        m_Backend->ClearLogs();
        RefusedField seen;
        // Field 0 names no field of interest here: this test only looks at whether the dialog
        // stayed open.
        m_Backend->QueueDialogAnswer(FillAndPressOk({{1197, c.name}, {1198, c.owner}}, 0, seen));
        DoBirthDialog(1);
        EXPECT_EQ(seen.open, c.warning != nullptr);
        if (c.warning != nullptr) {
            EXPECT_NE(LastWarning().find(c.warning), std::string::npos) << LastWarning();
        }
        EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[1].itsName, c.named);
        // Name and owner are written together. In the first case Kim is a good owner, yet it is
        // not stored because the name beside it was refused.
        EXPECT_STREQ(pup.GetOwnerName(), c.ownerAfter);
        EXPECT_EQ(g_AdoptFonts, nullptr);
        EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
    }
}

TEST_F(AdoptionDialogsTest, TheUserNameIsAskedOnlyWhenNoneOrUnknown)
{
    struct Case {
        const char* before;
        bool asked;
        const char* after;
    };
    // The word unknown in small letters counts as no name, but with a capital it is taken as one,
    // so this comparison does regard case, unlike the checks for duplicate names.
    for (const Case& c : {Case{"", true, "Kim"}, Case{"unknown", true, "Kim"}, Case{"Unknown", false, "Unknown"},
                          Case{"Robin", false, "Robin"}}) {
        std::strcpy(g_ShlGlobals->m_lastUserName, c.before);
        m_Backend->ClearLogs();
        // An answer is queued only when the dialog is expected; otherwise it would wait there and
        // answer a later one.
        if (c.asked)
            m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {{1211, "Kim  "}}});
        DoGetUserNameIfNeededDialog();
        EXPECT_EQ(ShownDialogs(189).size(), c.asked ? 1u : 0u) << c.before;
        // The blanks typed after Kim are cut off before the name is stored.
        EXPECT_STREQ(g_ShlGlobals->m_lastUserName, c.after);
    }
    // Only blanks: refused, and the name stays when the dialog is closed.
    std::strcpy(g_ShlGlobals->m_lastUserName, "");
    RefusedField seen;
    m_Backend->QueueDialogAnswer(FillAndPressOk({{1211, "   "}}, 1211, seen));
    DoGetUserNameIfNeededDialog();
    EXPECT_TRUE(seen.open);
    EXPECT_TRUE(seen.selected);
    EXPECT_STREQ(g_ShlGlobals->m_lastUserName, "");
}

} // namespace
