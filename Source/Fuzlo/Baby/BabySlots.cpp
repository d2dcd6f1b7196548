// The baby's operations whose bodies come with their own parts and that
// cannot be written in the class: their arguments or results are records
// the class only names. Each answers "nothing yet".
#include "Baby/BabySprite.h"

#include "Characters/EmotionManager.h"
#include "Figure/ClothingInfo.h"
#include "Foundation/XTimestamp.h"


