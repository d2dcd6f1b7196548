#include "World/Oberon.h"

Oberon* g_Oberon = nullptr;
