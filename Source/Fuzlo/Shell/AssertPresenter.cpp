#include "Shell/AssertPresenter.h"

#include <string>

#include "Platform/Dialog.h"

namespace {

bool Offered(unsigned choices, int answer)
{
    return (choices & (1u << answer)) != 0;
}

bool AskYes(const char* title, const std::string& text)
{
    const uint32_t style = plat::mb::YesNo | plat::mb::IconStop | plat::mb::TopMost;
    return plat::ShowMessageBox(nullptr, text.c_str(), title, style) == plat::kIdYes;
}

// The report uses CR LF line ends; boxes break lines at LF.
std::string WithoutCarriageReturns(const char* text)
{
    std::string out;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p)
        if (*p != '\r')
            out += *p;
    return out;
}

} // namespace

int PresentAssertReport(const char* title, const char* report, const char* status, int countdownSeconds,
                        unsigned choices)
{
    // The first box carries the report; the questions after it stand alone.
    std::string text = WithoutCarriageReturns(report);
    text += "\n\n";
    text += status != nullptr ? status : "";
    text += "\n\n";

    if (Offered(choices, eAssertIgnore)) {
        if (AskYes(title, text + "Resume the program? Choose No for more choices."))
            return eAssertIgnore;
        text.clear();
    }
    if (Offered(choices, eAssertIgnoreAll)) {
        if (AskYes(title, text + "Resume, and ignore every later assertion? Choose No for more choices."))
            return eAssertIgnoreAll;
        text.clear();
    }
    if (Offered(choices, eAssertDebug) &&
        AskYes(title, text + "Hand the program to the debugger? Choose No to end the program."))
        return eAssertDebug;
    return eAssertAbort;
}
