/*
 * Keeps one notice per kind of save in statics that last as long as the program. Noting a failure
 * logs it each time, but only the first of a kind fills the notice and reaches the standard error.
 * Reporting later turns the waiting notices into boxes, and the query functions read the same
 * flags. A failed settings save is a separate flag that gets no box here.
 */
#include "Foundation/SaveFailures.h"

#include <array>
#include <cstdio>

#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Sound/CDxSound.h"

namespace {

// The general warning's caption and its empty lead-in.
constexpr int cCaptionId = 5539;
constexpr int cPrologId = 5540;

struct Notice {
    bool noted = false;
    bool boxPending = false;
    std::string what; // the thing, as the box names it
    std::string where; // "<folder>: <why>"
};

std::array<Notice, static_cast<size_t>(ESaveKind::Count)>& Notices()
{
    static std::array<Notice, static_cast<size_t>(ESaveKind::Count)> notices;
    return notices;
}

bool& SettingsFailed()
{
    static bool failed = false;
    return failed;
}

std::string Describe(ESaveKind kind, const std::string& what)
{
    switch (kind) {
    case ESaveKind::Baby:
        return "the baby " + what;
    case ESaveKind::Room:
        return "the things in " + what;
    case ESaveKind::BabyBook:
        return "the Baby Book of " + what;
    case ESaveKind::Count:
        break;
    }
    return what;
}

} // namespace

void NoteSaveFailure(ESaveKind kind, const std::string& what, const std::string& folder, const std::string& why,
                     bool toldInBox)
{
    // `Count` is the array's size, so as an index it would lie one past the end.
    if (kind == ESaveKind::Count)
        return;
    Notice& notice = Notices()[static_cast<size_t>(kind)];
    const std::string described = Describe(kind, what);
    CDxSound::dsprintf("Save failed: %s in %s: %s", described.c_str(), folder.c_str(), why.c_str());
    if (notice.noted)
        return;
    notice.noted = true;
    // `noted` stays set after the box has shown, which keeps a second failure of the kind from
    // asking for another.
    notice.boxPending = !toldInBox;
    notice.what = described;
    notice.where = folder + ": " + why;
    std::fprintf(stderr, "Cubbit: %s could not be saved in %s: %s\n", described.c_str(), folder.c_str(),
                 why.c_str());
}

void ReportSaveFailures(bool showBox)
{
    if (!showBox)
        return;
    for (Notice& notice : Notices()) {
        if (!notice.boxPending)
            continue;
        // Cleared before the box opens, so a call made while it is up does not show it twice.
        notice.boxPending = false;
        // The box is shown here, outside a frame; the error it carries is
        // not the program's.
        const ErrorType before = XApex::theirError;
        // An answer of -2 means the box was put off until after the frame. It will read
        // `theirError` then, so the earlier code is put back only when the box is already done
        // with.
        if (WarnErr::WarningMessageString2(eErrSaveFailed, notice.what.c_str(), notice.where.c_str(), cCaptionId,
                cPrologId) != -2)
            XApex::theirError = before;
    }
}

bool SaveFailureNoted(ESaveKind kind)
{
    return kind != ESaveKind::Count && Notices()[static_cast<size_t>(kind)].noted;
}

void NoteSettingsSaveFailure()
{
    SettingsFailed() = true;
}

bool AnySaveFailureNoted()
{
    if (SettingsFailed())
        return true;
    for (const Notice& notice : Notices())
        if (notice.noted)
            return true;
    return false;
}

void ResetSaveFailures()
{
    Notices() = {};
    SettingsFailed() = false;
}
