#pragma once
// The dialogs of a new family member: a found baby's notice, naming and
// pledge; a pet's care alert, naming and pledge; growing up, birth and the
// player's own name. Their openers are declared in PetDialogs.h.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "Platform/Handles.h"
#include "Platform/Widgets/Dialog.h"

class BabySprite;

// The notice of a found baby (2013), its naming (2011) and pledge (2012).
intptr_t AdoptBabyDlg1AltProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t AdoptBabyDlg2Proc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t AdoptBabyDlg3Proc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The pledge's preview baby while the dialog is open (null otherwise).
BabySprite* AdoptionPreviewBaby();

// A pet's naming (163, and 160 of the rename), care alert (177) and pledge
// (164).
intptr_t NamePetDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t CareAlertDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t PledgeDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The care alert's labels 1150 + i for the first `count` adopted babies,
// each name cut to what the label holds with "..." after it.
void FillCareAlertNames(plat::WindowHandle dialog, plat::FontHandle font, int count);
// Takes away the rows of pictures beyond `shown` (of `most`): the items
// below move up, the dialog grows lower by as much.
void ShrinkCareAlertRows(plat::WindowHandle dialog, int shown, int most);
// The most pictures the care alert shows for a work area of this height.
int CareAlertMostShown(int workAreaHeight, bool largeFonts);
// The longest prefix of `name` that fits `width` pixels with "..." after
// it, with the "..."; the whole name when it fits, or when not even one
// character does. `measure` gives a text's width.
std::string CutNameToWidth(const std::string& name, int width, int (*measure)(const char* text, void* context),
                           void* context);
// The pledge's centring prefix: the number of blanks of `blankWidth` that
// put a block `widest` wide in the middle of `itemWidth` (0 to 255; none
// for a blank without width).
int PledgePrefixBlanks(int itemWidth, int widest, int blankWidth);

// The growing-up (186, 187), birth (188) and user-name (189) dialogs.
intptr_t OnHisOwnDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t BirthDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t UserNameDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The birth dialog's kind and sex words for a newborn's load type and sex
// (string 7156).
void BirthWords(int loadType, bool female, std::string& kind, std::string& sex);
// The birth dialog's headline (string 7152) for newborn n: its parents'
// names, as its ancestry gives them, and the kind word; empty when the
// newborn's record names no two parents.
std::string BirthHeadline(int32_t n, const std::string& kind);

// ---- Shared by these dialogs ----------------------------------------------

// Fills a static's own format (its template text, at most 255 characters)
// with the values, bounded.
template <class... Values>
void FormatDialogItem(plat::WindowHandle dialog, int item, Values... values)
{
    const std::string format = plat::GetDialogItemText(dialog, item).substr(0, 255);
    char text[1024];
    std::snprintf(text, sizeof text, format.c_str(), values...);
    plat::SetDialogItemText(dialog, item, text);
}

// The hand (g_CursorSprite) plays a foley sound of the dialogs.
void PlayDialogFoley(int sound);

// "Adopted this 21st day of March, 2027." from the item's format and the
// local date of `when`.
std::string FormatAdoptionDate(const char* format, std::time_t when);
// A refused field: the text written back, the focus and the whole text
// selected.
void RefuseField(plat::WindowHandle dialog, int item, const char* text);
// Reads an item's text into a buffer (at most size - 1 characters).
void ReadItemText(plat::WindowHandle dialog, int item, char* buffer, size_t size);
// Places an item by pixels, without z-order or activation changes.
void PlaceItem(plat::WindowHandle dialog, int item, int left, int top, int width, int height);
// Resizes the dialog's window and centres it in the work area.
void SizeAndCentre(plat::WindowHandle dialog, int width, int height);
