// blurtcheck's hooks, put back after every test of this program by the
// shared reset (the other test programs do not link blurtcheck).
#include "blurtcheck.h"
#include "support/GlobalReset.h"

namespace {

void ResetBlurtHooks()
{
    BlurtSetDialogPresenter(nullptr);
    BlurtSetDialogPump(nullptr);
    BlurtSetClock(nullptr);
}

const ExtraGlobalReset s_BlurtReset(ResetBlurtHooks);

} // namespace
