#include "Items/Sprite_Clot_Diaper.h"

Sprite_Clot_Diaper::~Sprite_Clot_Diaper() = default;
