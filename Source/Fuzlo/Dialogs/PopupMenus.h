#pragma once
// The per-baby submenus, filled just before they open: one item per adopted
// baby, or per baby file at Rizeziz'a Razur. Choosing item k sends the
// command base + k. The submenu is rebuilt in place, its items addressed by
// command: items already there are re-labelled, missing ones appended,
// surplus ones removed. Items continue in a new column when a screen-high
// column is full.

#include <cstdint>
#include <vector>

#include "Platform/Handles.h"

// One item per adopted baby, in table order. With allEnabled clear a
// dependent baby is greyed, and so is a baby whose session identifier a
// pet in the world carries. Throws ErrorType 34 when an item cannot be
// made.
void PreparePopupMenu(plat::MenuHandle menu, int32_t base, bool allEnabled);

// One item per "*.baby" file of the "Rizeziz'a Razur" folder, in the order
// found, labelled with the file's name without its extension. Throws
// ErrorType 34 when an item cannot be made.
void PrepareGrandmasHousePopupMenu(plat::MenuHandle menu, int32_t base);

// One item per pet of the current area (its contents included) that has an
// adopted record, "%s the %s" with its name and breed, always enabled; then
// one item "Mouse" or "Both Mice" for the area's mice (cockroaches left
// out). Fills the on-stage table in item order, the mice after the pets.
// Throws ErrorType 34 when an item cannot be made.
void PreparePopupMenuOnStage(plat::MenuHandle menu, int32_t base);

// The session identifiers the restore-colour submenu lists: entry k for
// item k, the mice (one item) after the pets. As long as what was listed.
const std::vector<int16_t>& OnStageSessionIDs();
// The number of pets listed (the mice's item, when there is one, is item
// PetsOnStage()).
int32_t PetsOnStage();
