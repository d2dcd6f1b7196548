/*
 * Supplies five scripted dialog steps and runs them against babies made in code.
 * AppendBabyMenuSteps lists the answers a player will give, and RunBabyMenuStep sets up the
 * babies, opens the dialog and describes the result once it has closed. Steps 0 to 2 work in turn
 * on the same baby at index 0, so they must run in order; steps 3 and 4 each forget the babies and
 * begin afresh. Timers on the scene's owner window act while a dialog is up, closing the family
 * tree or feeding words to the speech practice.
 */
#include "DialogsDemoBabyMenus.h"

#include <memory>

#include "Dialogs/FamilyTree.h"
#include "Dialogs/PetDialogs.h"
#include "Dialogs/PracticeDialog.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Paths.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/FileDialog.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Speech/VoiceRec.h"

namespace {

constexpr int cPress = 1; // OK, Yes, and the care dialogs' first buttons

constexpr int cFamilyTreeButton = 1187;
constexpr uintptr_t cTreeTimer = 0x7E1;
constexpr uintptr_t cHearingTimer = 0x7E2;
constexpr int cShownWord = 1267;

uint32_t s_Pause = 2500;
// The recogniser's words: the adopted babies' names of the practice step.
const char* const cPracticeNames[] = {"Annie", "Pip", "Clover"};
// Counts every attempt, the mistaken ones too; its parity decides whether the next one is wrong,
// so the practice step sets it back to 0.
int s_Heard = 0;

bool AdoptedFileExists(const char* name)
{
    FILE* file = plat::OpenFile(std::string("\\Adopted Cubbit\\") + name + ".baby", "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// Closes the family tree a pause after it came up, as the player would.
void CloseTreeLater(plat::WindowHandle window, uint32_t, uintptr_t id, uint32_t)
{
    // The timer starts before the profile dialog opens, so early ticks may find no tree; they
    // leave the timer running and the next period tries again.
    plat::WindowHandle tree = FamilyTreeWindow();
    if (tree == nullptr)
        return;
    plat::KillWindowTimer(window, id);
    // Posted, not sent, so the tree closes from the message loop after this callback has returned.
    plat::PostWindowMessage(tree, plat::msg::Close, 0, 0);
}

// The recogniser hears the word shown, twice in a row: the first time it
// mistakes it for another word, then it gets it.
void HearShownWord(plat::WindowHandle window, uint32_t, uintptr_t id, uint32_t)
{
    // Unlike CloseTreeLater, a tick that finds no dialog stops the timer for good, so the practice
    // dialog has to be up before the first tick.
    if (VoiceRec::s_Self == nullptr || g_VoiceRecPractice.m_Dialog == nullptr) {
        plat::KillWindowTimer(window, id);
        return;
    }
    const std::string shown = plat::GetDialogItemText(g_VoiceRecPractice.m_Dialog, cShownWord);
    int index = 0;
    for (int i = 0; i < 3; ++i)
        if (shown == cPracticeNames[i])
            index = i;
    // Even counts are mistaken. With "Clover" shown (index 2), the first attempt reports (2 + 1) %
    // 3 = 0, phrase 1000 for "Annie", and the second reports 1002.
    const bool mistaken = s_Heard++ % 2 == 0;
    VoiceRec::s_Self->m_CurrRecPhrase = 1000 + (mistaken ? (index + 1) % 3 : index);
    UpdateVoiceRecPracticeDialog();
    if (s_Heard >= 4)
        plat::KillWindowTimer(window, id);
}

// Relies on AdoptPet adding the new baby at the end of the list, since the header it changes is
// the last one.
void Adopt(DialogsDemoScene& scene, const char* name, bool female, int16_t session)
{
    scene.AdoptPet(name, 5, female);
    LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[FuzloInfo::s_AdoptedPetLoadInfo.GetSize() - 1];
    header.itsClassID = session;
    // Each baby its own identifier, as adoption gives it: the tree finds
    // the parents' pictures and captions by it.
    header.itsGUID.MakeGUID();
}

} // namespace

// Must be called before AppendBabyMenuSteps as well as before the steps run: the practice step's
// waiting time is worked out from the pause when the list is built.
void SetBabyMenuStepPause(uint32_t milliseconds)
{
    s_Pause = milliseconds;
}

// The order here is the numbering RunBabyMenuStep switches on, so a step added or moved must
// change in both places.
void AppendBabyMenuSteps(std::vector<DialogsDemoStep>& steps)
{
    steps.push_back({"Cubbit > Rename", {{{{1102, "Annie"}, {1103, "Robin"}}, cPress}}});
    // The player takes one answer for each dialog shown, in this order: the file name first, then
    // Yes to the dialog after it.
    steps.push_back({"Cubbit > Copy into the adopted folder",
                     {{{{plat::kFileNameBox, "Adopted Cubbit/Annie Too"}}, cPress}, {{}, plat::kIdYes}}});
    steps.push_back({"Cubbit > Spay, answered yes twice", {{{}, cPress}, {{}, cPress}}});
    // One answer is enough: if the profile is still open when the button's command returns, the
    // player closes it.
    steps.push_back({"the profile of a child of the two starter babies, and its family tree",
                     {{{}, cFamilyTreeButton}}});
    // Done once the recogniser has heard four attempts.
    steps.push_back({"Voice Rec > Practice", {{{}, cPress, 4 * (s_Pause / 3 + 1) + 100}}});
}

std::string RunBabyMenuStep(DialogsDemoScene& scene, size_t i)
{
    switch (i) {
    case 0: {
        scene.ForgetPets();
        // What an earlier run left goes, so the copy finds no file in its way.
        for (const char* left : {"Ann", "Annie", "Annie Too"})
            plat::RemoveFile(std::string("\\Adopted Cubbit\\") + left + ".baby");
        // The babies' files live in the demo's own program folder, which the
        // game's paths ("\Adopted Cubbit\...") name from here on.
        if (g_ShlGlobals->m_programFolder[0] != '\0')
            plat::SetProgramFolder(g_ShlGlobals->m_programFolder);
        plat::CreateFolder("\\Adopted Cubbit");
        Adopt(scene, "Ann", true, 301);
        // Saved under the old name first, so the rename starts with a file on disk; the result
        // then reports on both names.
        FuzloInfo::SaveAnAdoptedPet(FuzloInfo::s_AdoptedPetLoadInfo[0], *FuzloInfo::s_AdoptedPetFuzloInfo[0].Get(),
                                    true);
        DoRenamePetDialog(0);
        return std::string("named ") + FuzloInfo::s_AdoptedPetLoadInfo[0].itsName + ", owner " +
               FuzloInfo::s_AdoptedPetFuzloInfo[0]->GetOwnerName() +
               ", file Annie.baby: " + (AdoptedFileExists("Annie") ? "yes" : "no") +
               ", Ann.baby: " + (AdoptedFileExists("Ann") ? "yes" : "no");
    }
    case 1:
        if (g_DlgGlobals != nullptr)
            g_DlgGlobals->m_warnAboutMakingPet = true;
        DoCopyPetDialog(0);
        return std::string("second baby's file Annie Too.baby: ") + (AdoptedFileExists("Annie Too") ? "yes" : "no");
    case 2:
        DoSpayPetDialog(0);
        return std::string("spayed: ") + (FuzloInfo::s_AdoptedPetFuzloInfo[0]->m_IsSpayed ? "yes" : "no");
    case 3: {
        scene.ForgetPets();
        Adopt(scene, "Pip", true, 311);
        Adopt(scene, "Bramble", false, 312);
        Adopt(scene, "Clover", true, 313);
        // Clover, adopted last, is the child; indexes 0 and 1 are the parents, Pip the mother and
        // Bramble the father.
        FuzloInfo& child = *FuzloInfo::s_AdoptedPetFuzloInfo[2].Get();
        child.AdoptOwnerName("Robin");
        child.m_IdNumber = 40213;
        child.m_BirthAncestry = std::make_unique<AncestryInfo>(true, true);
        for (int parent = 0; parent < 2; ++parent) {
            const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[parent];
            auto node = std::make_unique<AncestryInfo>(parent == 0, true);
            node->SetName(header.itsName);
            // The identifier is copied from the parent's header, so the parents must have been
            // through Adopt before their nodes are made.
            node->SetID(header.itsGUID);
            if (parent == 0)
                child.m_BirthAncestry->AdoptMother(std::move(node));
            else
                child.m_BirthAncestry->AdoptFather(std::move(node));
        }
        // Set before the call because DoPetProfileDialog returns only once the dialog is over. The
        // kill after it covers a tree that never came up, as the callback stops the timer only
        // when it finds one.
        plat::SetWindowTimer(scene.Owner(), cTreeTimer, s_Pause, &CloseTreeLater);
        DoPetProfileDialog(2);
        plat::KillWindowTimer(scene.Owner(), cTreeTimer);
        const FamilyTreeCanvas drawn = LastFamilyTreePaint();
        return "family tree: " + std::to_string(drawn.visited) + " babies, " + std::to_string(drawn.connectorsDrawn) +
               " connector set";
    }
    case 4: {
        scene.ForgetPets();
        for (int n = 0; n < 3; ++n)
            Adopt(scene, cPracticeNames[n], n != 1, static_cast<int16_t>(321 + n));
        delete VoiceRec::s_Self;
        VoiceRec::s_Self = new VoiceRec(nullptr);
        // In the same order as cPracticeNames, because HearShownWord reports a word as 1000 plus
        // its index there.
        VoiceRec::s_Self->m_BaseVocab.assign(std::begin(cPracticeNames), std::end(cPracticeNames));
        VoiceRec::s_Self->m_IsConnected = true;
        VoiceRec::s_Self->m_IsMicOn = true;
        s_Heard = 0;
        // With a pause of 2500 a tick comes every 834 ms, so four attempts take 3336 ms; the
        // step's answer waits 3436 ms and presses the button after them.
        plat::SetWindowTimer(scene.Owner(), cHearingTimer, s_Pause / 3 + 1, &HearShownWord);
        DoVoiceRecPracticeDialog();
        // Stopped before the recogniser is deleted, as a tick writes to it.
        plat::KillWindowTimer(scene.Owner(), cHearingTimer);
        const int tries = g_VoiceRecPractice.m_Tries;
        delete VoiceRec::s_Self;
        VoiceRec::s_Self = nullptr;
        return "attempts heard: " + std::to_string(s_Heard) + ", counted " + std::to_string(tries);
    }
    default: return {};
    }
}
