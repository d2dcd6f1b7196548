#include "Characters/MMouseDriver.h"

MMouseDriver::~MMouseDriver()
{
    // No driver service exists to hand an open handle back to; closing is
    // forgetting it.
    m_driverHandle = cNoDriver;
}
