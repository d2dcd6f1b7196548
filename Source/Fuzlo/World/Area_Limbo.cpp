/*
 * Gives the area its name before the common set-up runs.
 */
#include "World/Area_Limbo.h"

Area_Limbo::Area_Limbo() : Area(false)
{
}

void Area_Limbo::RealInitArea()
{
    SetAreaName("Limbo");
    Area::RealInitArea();
}
