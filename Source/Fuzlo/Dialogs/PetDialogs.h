#pragma once
// The per-baby dialogs the shell opens from its private messages. Stand-in
// of the dialogs: the dialogs arrive with the dialogs subsystem.

#include <cstdint>

// The newborn of the adopted baby at the index.
void DoBirthDialog(int32_t pet);
// The adopted baby at the index leaves on its own.
void DoOnHisOwnPetDialog(int32_t pet);
