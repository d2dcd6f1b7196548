// Compiled animation scripts (".scp"): the input is a main file and an
// optional second file (two parts), loaded from the program folder as a
// baby loads its scripts, then once more as a downloaded file over them;
// every action's variants and every matrix entry are then read as the
// interpreter and the transition search read them.

#include <string>

#include "FuzzHarness.h"
#include "Script/ScriptFile.h"

namespace {

void ReadEverything(const ScriptActionTables& t)
{
    for (int32_t a = 0; a < t.m_ActionCount; ++a)
        for (int v = 0; v < t.GetActionRecord(a)->variantCount; ++v)
            (void)t.GetVariantWords(a, v);
    for (int32_t a = 0; a < t.m_DownloadedActionCount; ++a)
        (void)t.GetVariantWords(cFirstDownloadedAction + a, 0);
    const int32_t n = t.m_Header.neutralPosCount;
    const int32_t m = t.m_Header.downloadedPosCount;
    for (int32_t from = -1; from <= n && from < 64; ++from)
        for (int32_t to = -1; to <= n + m && to < 64; ++to)
            (void)t.m_Transitions.Lookup(from, to < n ? to : cFirstDownloadedPosition + to - n);
}

} // namespace

CUBBIT_FUZZ_HARNESS(scriptfile)
{
    fuzz::SetUpEnvironment();
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    fuzz::WriteProgramFile("FzlFiles/Fuzz/main.scp", parts[0]);
    if (parts.size() > 1)
        fuzz::WriteProgramFile("FzlFiles/Fuzz/cu/cu.scp", parts[1]);
    else
        fuzz::RemoveProgramFile("FzlFiles/Fuzz/cu/cu.scp");

    ScriptActionTables tables;
    fuzz::IgnoringEngineErrors([&] {
        tables.LoadScripts("\\fzlfiles\\fuzz\\main.scp", "\\fzlfiles\\fuzz\\cu\\cu.scp", nullptr, 0, nullptr);
    });
    ReadEverything(tables);
    fuzz::IgnoringEngineErrors(
        [&] { tables.LoadDownloadedScripts("\\fzlfiles\\fuzz\\main.scp", false, nullptr, ScriptFigureRef{}); });
    ReadEverything(tables);
    tables.UnloadDownloadedScripts(ScriptFigureRef{});
    ReadEverything(tables);
}
