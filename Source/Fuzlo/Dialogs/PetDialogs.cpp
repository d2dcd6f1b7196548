#include "Dialogs/PetDialogs.h"

void DoBirthDialog(int32_t)
{
}

void DoOnHisOwnPetDialog(int32_t)
{
}
