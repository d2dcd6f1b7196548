#include "Sound/CDxSound.h"

void CDxSound::dsprintf(const char*, ...) {}
