#include "Characters/MMouseDriver.h"

void MMouseDriver::Open(const char*)
{
}

void MMouseDriver::Activate()
{
    if (!IsOpen())
        return;
}

void MMouseDriver::Deactivate()
{
    if (!IsOpen())
        return;
}

MMouseDriver::~MMouseDriver()
{
    // No driver service exists to hand an open handle back to; closing is
    // forgetting it.
    m_driverHandle = cNoDriver;
}
