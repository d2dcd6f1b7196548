#include "Speech/CustomDictionary.h"

CustomDictionary g_Dictionary;
