#pragma once
// The dialogs the shell opens for its commands and requests. Stand-ins of the
// dialogs subsystem: each records its call (StandInCalls.h) and shows
// nothing. The per-baby dialogs take the index of an adopted baby and refuse
// one that names no baby of the adopted tables.

#include <cstdint>
#include <string>
#include <vector>

#include "Dialogs/DialogFrame.h"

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

// The three dialogs of a new adoption.
void DoAdoptBabyDialog1Alt();
void DoAdoptBabyDialog2();
void DoAdoptBabyDialog3();

// Chooses a picture for the frame; a frame that is gone is refused.
void DoLoadPictureDialog(const XTSmartPtr<Sprite_Pict*>& frame);


// The naming-and-adoption dialog of an adoption candidate: the player names
// the pet (the name goes into `info`) and signs as its adopter (into the
// record); true when the player adopts. `careAlertShown` carries across the
// calls of one adoption whether the care alert was shown. Stand-in: records
// the call and takes the next scripted answer (none left: refused); the
// first call of an adoption shows the care alert.
bool DoNameAndAdoptPetDialog(LoadInfo* info, FuzloInfo* record, bool& careAlertShown);
struct NameAndAdoptAnswer {
    bool adopt = false;
    std::string name;    // the pet's new name; empty keeps its name
    std::string adopter; // the adopter signing
};
// The answers of the next calls, in order.
void SetNameAndAdoptAnswersForTesting(std::vector<NameAndAdoptAnswer> answers);
