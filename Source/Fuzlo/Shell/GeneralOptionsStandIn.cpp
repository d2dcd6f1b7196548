// Stand-in of the general options dialog until it is built: the call is
// recorded and nothing is shown.

#include "Shell/GeneralOptionsDialog.h"
#include "Shell/StandInCalls.h"

void DoGeneralOptionsDialog()
{
    RecordStandInCall("DoGeneralOptionsDialog");
}
