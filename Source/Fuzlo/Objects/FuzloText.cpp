#include "Objects/FuzloText.h"

#include "Foundation/XMemory.h"

char FuzloText::s_DefaultText1[FuzloText::cTextSize] = {};
char FuzloText::s_DefaultText2[FuzloText::cTextSize] = {};

void FuzloText::Init()
{
    GetFuzloString(7157, s_DefaultText1, cTextSize);
    GetFuzloString(7158, s_DefaultText2, cTextSize);
}
