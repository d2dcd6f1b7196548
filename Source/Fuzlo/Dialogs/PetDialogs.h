#pragma once
// The dialogs the shell opens for its commands and requests. Stand-ins of the
// dialogs subsystem: each records its call (StandInCalls.h) and shows
// nothing. The per-baby dialogs take the index of an adopted baby and refuse
// one that names no baby of the adopted tables.

#include <cstdint>
#include <string>
#include <vector>

#include "Dialogs/DialogFrame.h"
#include "Dialogs/PictureDialogs.h"

class FuzloInfo;
struct LoadInfo;
class Sprite_Pict;
template <class P>
class XTSmartPtr;

// The newborn of the adopted baby at the index.
void DoBirthDialog(int32_t pet);
// The adopted baby at the index leaves on its own.
void DoOnHisOwnPetDialog(int32_t pet);

void DoRestorePetColor(int32_t pet);
void DoPetProfileDialog(int32_t pet);
void DoRenamePetDialog(int32_t pet);
void DoSendBabyToGrandmasHouseDialog(int32_t pet, bool forced);
// The baby of the n-th file of the Rizeziz'a Razur folder.
void DoGetBabyFromGrandmasHouseDialog(int32_t file);
void DoCopyPetDialog(int32_t pet);
void DoSpayPetDialog(int32_t pet);

// A sequence of information dialogs with Previous (10000), Next (10001) and
// Exit (10002); mode 3 shows the ordering dialog (string 1004 names it)
// alone. relabelExit renames an "Exit" button (string 1001) "Done" (1002);
// disableExit disables it. Answers the last dialog's result: 10001 when
// the first could not be shown, 10002 for Exit. Holds the modal nesting
// count throughout.
int32_t DoIntroExitDialogs(int32_t mode, bool relabelExit, bool disableExit);
// Runs a dialog of the sequence (flags: 1 last, 2 first, 8 the ordering
// dialog) with the frame-skip count raised; a dialog that cannot be shown
// gives way to the one whose number the string of its id holds.
intptr_t RunSequenceDialog(plat::ModuleHandle module, int dialogId, plat::WindowHandle owner, plat::DialogProc proc,
                           intptr_t flags);
intptr_t SequenceDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Moves the default-button style from one item to another and the focus
// to it.
void SetDialogDefaultButton(plat::WindowHandle dialog, int newDefault, int oldDefault);
void DoVoiceRecPracticeDialog();
// The speech practice dialog's state while it is open (the dialog is a
// stand-in: tests open it by setting m_Open). After each recognised word
// UpdateVoiceRecPracticeDialog counts a try and writes its outcome from the
// session's phrase: nothing for -1, "Try %d: Failed to recognize anything."
// for -2, "Try %d: Recognized %s!" with the phrase's text, and with
// "  Now let's try another word." (the next phrase asked for) when it was
// the phrase asked for.
struct VoiceRecPracticeState {
    bool m_Open = false;
    int32_t m_Tries = 0;
    int32_t m_Asked = 0;
    std::string m_Outcome;
};
extern VoiceRecPracticeState g_VoiceRecPractice;
void UpdateVoiceRecPracticeDialog();

// The three dialogs of a found baby's adoption, each refusing while
// another dialog is up. The notice (2013): true on OK, which takes the
// marker off the adoption text; Quit ends the program. The naming (2011):
// true when the names passed their checks; Cancel forgets the name asked
// for (and the adoption text, but for the second twin). The pledge (2012):
// true on Adopt, which the pending adoption keeps as its pledge.
bool DoAdoptBabyDialog1Alt();
bool DoAdoptBabyDialog2();
bool DoAdoptBabyDialog3();
// The player's name when none was ever given (or it is "unknown").
void DoGetUserNameIfNeededDialog();

// DoLoadPictureDialog, the picture chooser: Dialogs/PictureDialogs.h.


// The adoption certificate of a candidate pet: the care alert when three
// or more babies are adopted, the naming (163) and the pledge (164), with
// the nesting count held for the whole sequence. The new name goes into
// `info` and the owner into the record once the naming was accepted (a
// Don't Adopt keeps them); true on Adopt. `soundPlayed` carries across the
// pets of one adoption whether the certificate sound was played.
// A test may queue answers (SetNameAndAdoptAnswersForTesting): while any
// is left, the next is applied instead of showing the dialogs.
bool DoNameAndAdoptPetDialog(LoadInfo* info, FuzloInfo* record, bool& soundPlayed);
struct NameAndAdoptAnswer {
    bool adopt = false;
    std::string name;    // the pet's new name; empty keeps its name
    std::string adopter; // the adopter signing
};
// The answers of the next calls, in order (recorded as stand-in calls).
void SetNameAndAdoptAnswersForTesting(std::vector<NameAndAdoptAnswer> answers);
