#include "Objects/FuzloIcons.h"

bool FuzloIcons::s_Initialised = false;

void FuzloIcons::Kill()
{
    s_Initialised = false;
}

void FuzloIcons::Init()
{
    s_Initialised = true;
}

plat::BitmapHandle FuzloIcons::GetIcon(const LoadInfo&)
{
    return nullptr;
}
