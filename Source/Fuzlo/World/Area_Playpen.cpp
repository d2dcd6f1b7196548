#include "World/Area_Playpen.h"

Area_Playpen::Area_Playpen() : Area(true)
{
}

void Area_Playpen::AdjustNormalOrigin()
{
    AdjustNormalOrigin(m_Placement);
}

void Area_Playpen::RealInitArea()
{
    SetAreaName("Playpen");
    Area::RealInitArea();
}
