// The circle tables of the ball rasteriser.
//
// Every port keeps eight tables of row-to-row byte steps, one per circle
// variant, derived from the shared width and inset tables and the port's
// row bytes. The shared tables and the steps are built together with the
// ball rasteriser; until then a port's tables stay empty, and no ball may be
// drawn into it.

#include "Graphics/XDrawPort.h"

void XDrawPort::_initCircleLookup()
{
}
