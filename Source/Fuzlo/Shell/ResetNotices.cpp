/*
 * Collects the notices about reset settings and damaged hosts, writes each to standard error and,
 * when asked, shows at most two warning boxes: one for the settings, then one that names all the
 * damaged hosts together.
 */
#include "Shell/ResetNotices.h"

#include <cstdio>
#include <string>

#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Objects/Host.h"
#include "Platform/Settings/SettingsStore.h"

namespace {

// The general warning's caption and its empty lead-in.
constexpr int cResetCaptionId = 5539;
constexpr int cResetPrologId = 5540;

} // namespace

// The lines are written whatever `showBox` says, and a notice taken without a box is not kept here
// for a later one.
void ReportResetNotices(bool showBox)
{
    std::string reason;
    if (plat::TakeSettingsResetNotice(reason)) {
        std::fprintf(stderr, "Cubbit: the settings were reset: %s\n", reason.c_str());
        if (showBox)
            WarnErr::WarningMessageString(eErrSettingsReset, reason.c_str(), cResetCaptionId, cResetPrologId);
    }
    // The hosts found damaged in one start are told in one box.
    std::string hosts;
    std::string asides;
    Host::DamagedSave notice;
    while (Host::TakeDamagedSaveNotice(notice)) {
        std::fprintf(stderr, "Cubbit: the saved contents of %s could not be read; the records were kept as %s\n",
            notice.host.c_str(), notice.aside.c_str());
        // Both lists grow in step, so the first host matches the first kept name; hosts A and B
        // give "A, B".
        hosts += (hosts.empty() ? "" : ", ") + notice.host;
        asides += (asides.empty() ? "" : ", ") + notice.aside;
    }
    if (showBox && !hosts.empty())
        WarnErr::WarningMessageString2(eErrSavedContentsReset, hosts.c_str(), asides.c_str(), cResetCaptionId,
            cResetPrologId);
}
