#include "Heredity/LnzMate.h"

int32_t g_DoLnzMateCalls = 0;

void DoLnzMate(Linez&, Linez&, const XPhenotype&, XOrbel*)
{
    ++g_DoLnzMateCalls;
}
