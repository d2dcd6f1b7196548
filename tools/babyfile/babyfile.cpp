// babyfile: saved baby files from a text description, printed back as text,
// and files of the older format for the import's tests (the description's
// form is in BabyFileText.h).
//
//   babyfile write DESCRIPTION PROGRAM-FOLDER OUT.baby
//                                   a ".baby" written by the game's own
//                                   writer; the figure and thumbnail come
//                                   from PROGRAM-FOLDER (the starter content)
//   babyfile older DESCRIPTION OUT.baby
//                                   an older-format file
//   babyfile dump FILE              the header and each row with its offset
//
// Exits 0 on success, 1 when a file cannot be read or written or is refused
// (the reason on stderr; a dump of a refused file is still printed), 2 on a
// wrong command line. Files are replaced atomically, never left half-written.

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "BabyFileText.h"
#include "Records/FuzloInfo.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Files/Paths.h"
#include "Platform/headless/HeadlessBackend.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
        "usage: babyfile write DESCRIPTION PROGRAM-FOLDER OUT.baby\n"
        "       babyfile older DESCRIPTION OUT.baby\n"
        "       babyfile dump FILE\n");
    return 2;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "babyfile: %s\n", message.c_str());
    return 1;
}

// Regular files only, never more than `limit` bytes (a longer file is
// refused, not cut).
bool ReadText(const std::string& path, std::string& text, size_t limit = 1u << 20)
{
    return plat::ReadRegularFile(path, limit + 1, text) && text.size() <= limit;
}

// A carried baby's description is named relative to the folder of the
// description naming it.
std::string g_DescriptionFolder;

bool ReadCarried(const std::string& path, std::string& text)
{
    const std::filesystem::path named(path);
    return ReadText(named.is_absolute() ? path : (std::filesystem::path(g_DescriptionFolder) / named).string(), text);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string mode = argv[1];
    std::string text;
    std::string error;
    if (mode == "dump" && argc == 3) {
        if (!ReadText(argv[2], text, FuzloInfo::MaxSavedFileSize()))
            return Fail(std::string("cannot read ") + argv[2] + " (a regular file of at most " +
                        std::to_string(FuzloInfo::MaxSavedFileSize()) + " bytes)");
        std::string dump;
        const bool loads = babyfile::DumpBabyFile(text, dump);
        std::fputs(dump.c_str(), stdout);
        return loads ? 0 : Fail(std::string(argv[2]) + " does not load");
    }
    if (mode == "older" && argc == 4) {
        if (!ReadText(argv[2], text))
            return Fail(std::string("cannot read ") + argv[2]);
        std::string bytes;
        if (!babyfile::OlderFileFromText(text, static_cast<int32_t>(std::time(nullptr)), bytes, error))
            return Fail(std::string(argv[2]) + ": " + error);
        const plat::AtomicWriteResult written = plat::WriteFileAtomic(argv[3], std::string_view(bytes));
        return written.Ok() ? 0 : Fail(std::string("cannot write ") + argv[3] + ": " + written.Reason());
    }
    if (mode == "write" && argc == 5) {
        if (!ReadText(argv[2], text))
            return Fail(std::string("cannot read ") + argv[2]);
        g_DescriptionFolder = std::filesystem::path(argv[2]).parent_path().string();
        plat::InstallHeadlessBackend();
        plat::SetProgramFolder(std::filesystem::absolute(argv[3]).string());
        babyfile::Baby baby;
        if (!babyfile::BabyFromText(text, baby, error, &ReadCarried))
            return Fail(std::string(argv[2]) + ": " + error);
        const std::string out = std::filesystem::absolute(argv[4]).string();
        return babyfile::WriteBabyFile(out, baby, error) ? 0 : Fail(error);
    }
    return Usage();
}
