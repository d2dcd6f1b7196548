#pragma once
// The baby profile (dialog 183): a heading of name and breed, the picture,
// the comment and a block of facts; and the match code, the form in which
// the profile writes a baby's match number.

#include <cstdint>
#include <string>

#include "Platform/Handles.h"

// The facts block stops short of this many bytes (its terminator included).
constexpr size_t cProfileFactsBuffer = 32768;
// A match code's characters: three groups of four, two dashes.
constexpr size_t cMatchCodeLength = 14;

intptr_t PetProfileDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The facts of adopted baby n as the profile shows them: eight lines and
// two empty ones, then the baby's further texts while they fit below
// cProfileFactsBuffer and, after the last that fits, the notice that the
// rest cannot be shown. Empty for an index outside the adopted tables.
std::string PetProfileFacts(int32_t n);

// The facts as the profile's text view shows them: each value moved from
// behind its label's tabs to one column past the longest label.
std::string LineUpFacts(const std::string& facts);

// "December 5, 2026": the month's name, the day and the year without
// leading zeros, in local time.
std::string ProfileDate(int64_t seconds);

// Writes the number as a 14-character code ("XXXX-XXXX-XXXX") of the
// alphabet "123456789ABCDEFGHJKLMNPQRSTUVWXYZ" into `out` (15 bytes with
// its terminator). Four of the twelve characters are random, so two codes
// of one number differ; DecodeMatchCode reads every one back.
char* FormatMatchCode(uint32_t number, char* out);
// The number a code stands for; false for a text that is no match code.
bool DecodeMatchCode(const std::string& code, uint32_t& number);

struct FamilyTreeCanvas;

// Adopted baby n's family tree (Dialogs/FamilyTree.h) drawn whole into a
// new bitmap like the context's (the caller's to destroy), its root at the
// tree's anchor and at most four generations back; what was drawn goes to
// `drawn` when given. Null for no baby.
plat::BitmapHandle RenderFamilyTree(int32_t n, plat::DcHandle like, FamilyTreeCanvas* drawn);

// The adopted-baby popup: the shared popup menu rebuilt with one item per
// adopted baby ("%s the %s"; command its session identifier; its picture
// as the checked and its class icon as the unchecked bitmap; item data 4,
// plus 2 for a female, plus 1 for a runaway), its anchor (the right edge
// and top of `anchor`) kept in the shell globals. Null without a menu.
plat::MenuHandle BuildAdoptedPetPopup(plat::WindowHandle anchor);
// Shows that popup at its anchor; the adopted index of the baby chosen, or
// -1 for none.
int32_t ChooseAdoptedPet(plat::WindowHandle anchor);
intptr_t PickAPetButtonProc(plat::WindowHandle button, uint32_t message, uintptr_t wParam, intptr_t lParam);
