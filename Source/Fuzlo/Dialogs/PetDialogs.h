#pragma once
// The dialogs the shell opens for its commands and requests. The per-baby
// dialogs take the index of an adopted baby and do nothing for one that
// names no baby of the adopted tables.

#include <cstdint>
#include <string>
#include <vector>

#include "Dialogs/DialogFrame.h"
#include "Dialogs/PracticeDialog.h"
#include "Dialogs/PictureDialogs.h"

class FuzloInfo;
struct LoadInfo;
class Sprite_Pict;
template <class P>
class XTSmartPtr;

// Whether n indexes an adopted baby that has its record.
bool IsAdoptedPetIndex(int32_t n);
// The name of adopted baby n (an index IsAdoptedPetIndex accepts).
std::string AdoptedPetName(int32_t n);

// The newborn of the adopted baby at the index.
void DoBirthDialog(int32_t pet);
// The adopted baby at the index leaves on its own.
void DoOnHisOwnPetDialog(int32_t pet);

// Entry k of the restore-colour submenu (OnStageSessionIDs): the pet's
// figure colours restored, its head shot renewed and its adopted entry
// pointed at its record; for the mice's entry every mouse of the area
// restored. An entry past what was listed changes nothing.
void DoRestorePetColor(int32_t entry);
// The profile of adopted baby n (dialog 183, Dialogs/PetProfile.h);
// refused while another dialog is up.
void DoPetProfileDialog(int32_t pet);
// A new name and owner for adopted baby n (dialog 160); its file is
// written under the new name before the old one goes.
void DoRenamePetDialog(int32_t pet);
void DoSendBabyToGrandmasHouseDialog(int32_t pet, bool forced);
// The baby of the n-th file of the Rizeziz'a Razur folder (GrandmasHouse.h).
void DoGetBabyFromGrandmasHouseDialog(int32_t file);
// Copies adopted baby n's file where the player chooses in the Save
// dialog; a copy into the adopted folder becomes a second baby (asked
// first while "Warn About Making Pet" is on). Not refused over a dialog.
void DoCopyPetDialog(int32_t pet);
// Spays or neuters adopted baby n after two questions (184, 185).
void DoSpayPetDialog(int32_t pet);
intptr_t SpayNeuterDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SpayNeuterConfirmDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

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
