/*
 * Gathers stateless helpers for path text, file lookups, keyboard state, sound decoding and game
 * ticks, several of them thin layers over plat functions. Both existence tests go through Stat,
 * which adjusts the path before asking the platform, and the name filter puts each character to
 * IsInvalidFileNameChar. CheckACMAvail also changes shared state: it can clear the sound switches
 * in g_ShlGlobals and g_SSvGlobals.
 */
#include "Foundation/XSystem.h"

#include <cstring>
#include <string>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Platform/Audio/AudioCodec.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"

char* XSystem::StripTrailingBlanksAndNonLegalChars(char* text)
{
    StripTrailingBlanks(text);
    char* out = text;
    // Compacts in place: out never runs ahead of in, so no unread character is overwritten. For
    // example, a:b?c becomes abc.
    for (const char* in = text; *in != '\0'; ++in) {
        if (!IsInvalidFileNameChar(*in))
            *out++ = *in;
    }
    *out = '\0';
    return text;
}

bool XSystem::IsInvalidFileNameChar(char c)
{
    // strchr also finds the terminator of s_FilterChars, so a zero c has to be excluded first.
    return c != '\0' && std::strchr(s_FilterChars, c) != nullptr;
}

bool XSystem::Stat(const char* path, plat::FileStatus& record)
{
    if (path == nullptr)
        return false;
    std::string tested(path);
    // Tested before the trailing backslash is dropped, so that backslash counts towards cMaxPath.
    if (tested.size() >= static_cast<size_t>(cMaxPath))
        return false;
    if (!tested.empty() && tested.back() == '\\')
        tested.pop_back();
    return plat::StatPath(tested, record);
}

bool XSystem::DoesDirectoryExist(const char* path)
{
    plat::FileStatus record;
    return Stat(path, record) && record.isFolder;
}

bool XSystem::DoesFileExist(const char* path)
{
    plat::FileStatus record;
    return Stat(path, record) && !record.isFolder;
}

bool XSystem::NonTestingKeyIsPressed(int virtualKey)
{
    return plat::IsKeyDown(virtualKey) && plat::ProgramHasFocus();
}

mystring XSystem::basename(const char* path, int c)
{
    if (path == nullptr)
        return mystring();
    std::string part(path);
    const size_t slash = part.rfind('\\');
    if (slash != std::string::npos && slash + 1 < part.size())
        part.erase(0, slash + 1);
    // Cutting after the folders are gone keeps a dot in a folder name from matching: with '.',
    // a.b\c gives c and x.tar.gz gives x.tar.
    if (c != -1) {
        const size_t cut = part.rfind(static_cast<char>(c));
        if (cut != std::string::npos)
            part.erase(cut);
    }
    return mystring(part.c_str());
}

bool XSystem::CheckACMAvail()
{
    constexpr int cCaption = 5529;
    constexpr int cProlog = 5513;

    const int result = plat::CheckAdpcmToPcm();
    if (result == plat::kCodecOk)
        return true;

    // The original platform also opened its software-installation panel here
    // for the player; nothing of the kind exists on this one, so the warning
    // alone tells the player what is missing.
    bool goOnWithoutSound = true;
    if (result == plat::kCodecNoDecoder) {
        bool* warn = g_DlgGlobals != nullptr ? &g_DlgGlobals->m_warnAboutNoACM : nullptr;
        const int answer = WarnErr::WarningMessageWithShutoff(eErrNoPcmConverterDialog, cCaption, cProlog, warn,
            plat::mb::TopMost | plat::mb::IconInformation | plat::mb::OkCancel, nullptr, nullptr, result);
        // Read after the call, so a flag cleared during it counts as going on. Only OK with the
        // flag still set returns false; without g_DlgGlobals the answer is ignored.
        const bool switchedOff = warn == nullptr || !*warn;
        goOnWithoutSound = switchedOff || answer != plat::kIdOk;
    } else {
        bool* warn = g_DlgGlobals != nullptr ? &g_DlgGlobals->m_warnAboutBadACM : nullptr;
        WarnErr::WarningMessageWithShutoff(eErrCodecCheck, cCaption, cProlog, warn,
            plat::mb::TopMost | plat::mb::IconInformation | plat::mb::Ok, nullptr, nullptr, result);
    }
    if (!goOnWithoutSound)
        return false;
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_playSoundEffects = false;
    if (g_SSvGlobals != nullptr)
        g_SSvGlobals->m_ssvPlaySound = false;
    return true;
}

uint32_t XSystem::GetTicks()
{
    return plat::GameTicks();
}
