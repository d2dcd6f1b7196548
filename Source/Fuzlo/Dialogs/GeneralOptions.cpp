/*
 * Shows the general options dialog and applies what the player sets in it. InitDialog copies the
 * global settings into the check boxes and builds the sorted table of chest names. Scrolling picks
 * a chest by its index, previews it and passes it to the world's chest at once; OK reads the boxes
 * back, stores the wallpaper name and saves. The table and its indices are statics that last until
 * the destroy message, so only one such dialog can run at a time. StartupShortcut looks for,
 * writes or removes the program's autostart entries.
 */
#include "Dialogs/GeneralOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/DialogFrame.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Graphics/DibUtil.h"
#include "World/Sprite_Case.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/System/Autostart.h"
#include "Platform/System/HelpDocument.h"
#include "Platform/System/Memory.h"
#include "Platform/System/TextCase.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"
#include "Sound/CDxSound.h"
#include "Sound/DirectMusicEngine.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace go = general_options;

namespace {

constexpr int cOptionsChestNameSize = 260;
constexpr int cChestPage = 4;
constexpr int cMaxShortcutNumber = 511;
constexpr int cWallpaperCaption = 5514;
constexpr int cOptionsSorryProlog = 5513;

// The dialog's state while it runs: the sorted names of the catalogued
// chests (cOptionsChestNameSize characters each), their number, the chosen one and
// the one at opening. When the world's chest is not catalogued the first
// chest is shown, and nothing is chosen until the player scrolls: the
// world's chest and the wallpaper setting stay as they are.
plat::MemoryHandle s_ChestNames = nullptr;
int s_nChests = 0;
int s_nChest = 0;
int s_nChestAtStart = 0;
bool s_bChestChosen = false;

// The name at an index (an empty text outside the table).
std::string ChestName(int index)
{
    if (s_ChestNames == nullptr || index < 0 || index >= s_nChests)
        return "";
    // The name is copied out, so the table can be unlocked before the caller uses it.
    const char* names = static_cast<const char*>(plat::LockMemory(s_ChestNames));
    std::string name = names != nullptr ? names + static_cast<size_t>(index) * cOptionsChestNameSize : "";
    plat::UnlockMemory(s_ChestNames);
    return name;
}

// A chest name is a file name: one that could leave the chest folder opens
// nothing (the chest's own rule).
bool IsPlainFileName(const std::string& name)
{
    return Sprite_Case::IsPlainChestName(name.c_str());
}

// The table of catalogued chest names, sorted; false when there is none.
bool BuildChestNames()
{
    DownloadInfo& catalogue = DownloadInfo::GetZedUzozadInfo();
    const int count = catalogue.GetSize();
    if (count <= 0)
        return false;
    // Each name gets a slot of 260 characters, so qsort can swap whole slots and ChestName finds
    // entry i at i * 260. s_nChests is set only once the table is filled and sorted.
    s_ChestNames = plat::AllocateMemory(static_cast<size_t>(count) * cOptionsChestNameSize, plat::mem::ZeroInit);
    if (s_ChestNames == nullptr)
        return false;
    char* names = static_cast<char*>(plat::LockMemory(s_ChestNames));
    if (names == nullptr) {
        plat::FreeMemory(s_ChestNames);
        s_ChestNames = nullptr;
        return false;
    }
    for (int i = 0; i < count; ++i)
        SafeStringCopy(names + static_cast<size_t>(i) * cOptionsChestNameSize, catalogue[i].itsName, cOptionsChestNameSize);
    std::qsort(names, static_cast<size_t>(count), cOptionsChestNameSize, CompareChestNames);
    plat::UnlockMemory(s_ChestNames);
    s_nChests = count;
    return true;
}

// With the handle null and the count 0, ChestName returns an empty text and a repeated call has
// nothing to free.
void FreeChestNames()
{
    if (s_ChestNames != nullptr)
        plat::FreeMemory(s_ChestNames);
    s_ChestNames = nullptr;
    s_nChests = 0;
}

// Does nothing without a music engine. The Sounds box calls it at once, before OK.
void MuteMusic(bool mute)
{
    DirectMusicEngine* music = g_ShlGlobals->get_direct_music_engine();
    if (music == nullptr)
        return;
    if (mute)
        music->mute();
    else
        music->un_mute();
}

void InitDialog(plat::WindowHandle dialog)
{
    plat::SetItemChecked(dialog, go::Tips, g_ShlGlobals->m_wantBannerHelp);
    plat::SetItemChecked(dialog, go::Sounds, g_ShlGlobals->m_playSoundEffects);
    plat::SetItemChecked(dialog, go::OnlySoundInFront, g_ShlGlobals->m_onlySoundInFront);
    plat::SetItemChecked(dialog, go::AutoSavePhotos, g_ShlGlobals->m_autoSavePhotos);
    plat::SetItemChecked(dialog, go::Bubbles, g_ShlGlobals->m_turnOffBubbles);
    MuteMusic(!g_ShlGlobals->m_playSoundEffects);
    // Mode 0 only looks: the box shows whether an autostart entry for this program exists, not a
    // stored setting.
    if (StartupShortcut(0))
        plat::SetItemChecked(dialog, go::StartAtLogin, true);
    plat::EnableDialogItem(dialog, go::OnlySoundInFront, g_ShlGlobals->m_playSoundEffects);

    FreeChestNames();
    // Without a table of chests there is nothing to choose from, so the dialog ends as if
    // cancelled.
    if (!BuildChestNames()) {
        WarnErr::CleanEndDialog(dialog, plat::kIdCancel);
        return;
    }
    const char* current = Sprite_Case::GetCurrentTypeName();
    // The count itself marks a chest that was not found: with 12 chests and the current one
    // missing, s_nChestAtStart stays 12, s_nChest becomes 0 and s_bChestChosen false.
    s_nChestAtStart = s_nChests;
    for (int i = 0; i < s_nChests; ++i)
        if (ChestName(i) == current) {
            s_nChestAtStart = i;
            break;
        }
    s_bChestChosen = s_nChestAtStart < s_nChests;
    s_nChest = s_bChestChosen ? s_nChestAtStart : 0;

    plat::WindowHandle bar = plat::GetDialogItem(dialog, go::ChestScroll);
    plat::SetScrollRange(bar, plat::kScrollBarControl, 0, s_nChests - 1, false);
    plat::SetScrollPosition(bar, plat::kScrollBarControl, s_nChest, false);
    // PaintToyChestChoice fills in the name at the first paint.
    plat::SetDialogItemText(dialog, go::ChestName, "");
}

void Paint(plat::WindowHandle dialog)
{
    // The thumbnail's painter selects the game palette itself.
    plat::PaintInfo paint;
    plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
    if (dc != nullptr)
        PaintToyChestChoice(dc, dialog);
    plat::EndWindowPaint(dialog, paint);
}

void Scroll(plat::WindowHandle dialog, uintptr_t request, plat::WindowHandle bar)
{
    if (s_nChests <= 0)
        return;
    DoScrollThing(dialog, request, bar, 0, s_nChests - 1, cChestPage, s_nChest);
    // The thumb's place is taken unbounded: the index stays inside the table.
    s_nChest = std::clamp(s_nChest, 0, s_nChests - 1);
    // From here on the choice counts even if the index stayed the same, so OK will store it as the
    // wallpaper.
    s_bChestChosen = true;
    plat::DcHandle dc = plat::OpenWindowContext(dialog);
    if (dc != nullptr) {
        PaintToyChestChoice(dc, dialog);
        plat::CloseWindowContext(dialog, dc);
    }
    Sprite_Case::set_case_instance_type(ChestName(s_nChest).c_str());
}

// Needs both global objects to exist. The flags change as soon as the button is pressed, without
// waiting for OK.
void ResetWarnings()
{
    g_SSvGlobals->m_ssvShowcaseMsg = true;
    CDlgGlobals& d = *g_DlgGlobals;
    for (bool* warning : {&d.m_confirmWebLaunch, &d.m_warnUsedNametag, &d.m_warnAboutMonitor,
             &d.m_warnAboutSoundInit, &d.m_warnAboutNoACM, &d.m_warnAboutBadACM, &d.m_warnAbout8BitSound,
             &d.m_warnAboutMakingPet, &d.m_warnAboutPerformance, &d.m_warnAboutWorkspace, &d.m_warnAboutNoBreed,
             &d.m_warnAboutNoBreed2, &d.m_warnAboutNoVoiceRec, &d.m_warnAboutNoFamilyModel,
             &d.m_warnAboutCleanUpVoda, &d.m_warnAboutTurnMicOn})
        *warning = true;
}

// The chosen chest's name as the playpen wallpaper; a wallpaper of that
// name that is not an 8-bit picture is refused with warning 27.
void StoreWallpaper()
{
    if (!s_bChestChosen)
        return;
    const std::string chosen = ChestName(s_nChest);
    // Stored before the checks, so each early return below keeps the new name. No picture is
    // examined for the chest at opening, for the last chest of the table or for a name that is not
    // plain.
    SafeStringCopy(g_ShlGlobals->m_playpenWallpaper, chosen.c_str(), sizeof g_ShlGlobals->m_playpenWallpaper);
    if (s_nChest == s_nChestAtStart || s_nChest == s_nChests - 1 || !IsPlainFileName(chosen))
        return;
    char path[2 * cMaxPath];
    std::snprintf(path, sizeof path, "%s\\Resource\\Wallpaper\\%s", g_ShlGlobals->m_programFolder, chosen.c_str());
    plat::MemoryHandle picture = OpenDIB(path);
    if (picture == nullptr)
        return;
    plat::BitmapInfoHeader header;
    const bool eightBit = DibInfo(picture, header) != 0 && header.bitCount == 8 && header.planes == 1;
    plat::FreeMemory(picture);
    if (eightBit)
        return;
    WarnErr::WarningMessageString(eErrWallpaperNot8Bit, chosen.c_str(), cWallpaperCaption, cOptionsSorryProlog,
                                  plat::mb::IconInformation);
    // The wallpaper before this choice stays when the chest at opening was
    // not catalogued.
    if (s_nChestAtStart < s_nChests) {
        // The name from opening replaces the refused one stored above.
        const std::string atStart = ChestName(s_nChestAtStart);
        SafeStringCopy(g_ShlGlobals->m_playpenWallpaper, atStart.c_str(), sizeof g_ShlGlobals->m_playpenWallpaper);
    }
}

// The boxes are read while the dialog still exists, and the wallpaper name is set before
// SaveGlobals so that the save comes after every change.
void StoreAndClose(plat::WindowHandle dialog)
{
    CShlGlobals& g = *g_ShlGlobals;
    g.m_wantBannerHelp = plat::IsItemChecked(dialog, go::Tips);
    g.m_playSoundEffects = plat::IsItemChecked(dialog, go::Sounds);
    g.m_onlySoundInFront = plat::IsItemChecked(dialog, go::OnlySoundInFront);
    g.m_autoSavePhotos = plat::IsItemChecked(dialog, go::AutoSavePhotos);
    g.m_turnOffBubbles = plat::IsItemChecked(dialog, go::Bubbles);
    g.m_startInFullscreen = false;
    MuteMusic(!g.m_playSoundEffects);

    // Compared with the entries that exist now, so one is written or removed only when the box
    // differs from them.
    const bool exists = StartupShortcut(0);
    const bool wanted = plat::IsItemChecked(dialog, go::StartAtLogin);
    if (!exists && wanted)
        StartupShortcut(1);
    else if (exists && !wanted)
        StartupShortcut(2);

    StoreWallpaper();
    g.SaveGlobals();
    // If the chest at opening was not catalogued, s_nChestAtStart equals s_nChests, so any choice
    // counts as a change.
    if (s_bChestChosen && s_nChest != s_nChestAtStart)
        g_Oberon.LoadBackground();
    WarnErr::CleanEndDialog(dialog, plat::kIdOk);
}

void Command(plat::WindowHandle dialog, int id)
{
    switch (id) {
    case go::Sounds: {
        const bool on = plat::IsItemChecked(dialog, go::Sounds);
        plat::EnableDialogItem(dialog, go::OnlySoundInFront, on);
        MuteMusic(!on);
        break;
    }
    case go::Reset: ResetWarnings(); break;
    case go::Help: DoHelpThing(plat::help::Key, reinterpret_cast<uintptr_t>("General Options")); break;
    case plat::kIdCancel: WarnErr::CleanEndDialog(dialog, plat::kIdCancel); break;
    case plat::kIdOk: StoreAndClose(dialog); break;
    default: break;
    }
}

// The chest is applied before the table is freed, since its name is read from there. When
// InitDialog could not build a table, there is nothing to apply.
void Destroyed()
{
    if (s_ChestNames != nullptr && s_bChestChosen)
        Sprite_Case::set_case_instance_type(ChestName(s_nChest).c_str());
    FreeChestNames();
}

// The shortcut's file name: the program file's name with ".desktop" for
// its extension.
std::string ShortcutFileName(const std::string& program)
{
    // "/games/Cubbit.exe" becomes "Cubbit.desktop". Without a separator find_last_of gives npos,
    // and adding 1 wraps to 0, which keeps the whole name. A leading dot starts no extension:
    // ".cubbit" becomes ".cubbit.desktop".
    std::string name = program.substr(program.find_last_of("/\\") + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name + ".desktop";
}

} // namespace

void DoGeneralOptionsDialog()
{
    // Turning away a second modal dialog also keeps the static chest table from being rebuilt
    // under a running one.
    if (g_ShlGlobals == nullptr || ModalDialogIsUp())
        return;
    RunFuzloModalDialog(cGeneralOptionsDialog, GeneralOptionsDlgProc);
}

// Answers 1 for the messages it has dealt with, except paint and destroy, which do their work and
// answer 0.
intptr_t GeneralOptionsDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::InitDialog: InitDialog(dialog); return 1;
    case plat::msg::Paint: Paint(dialog); return 0;
    case plat::msg::HScroll:
        Scroll(dialog, wParam, reinterpret_cast<plat::WindowHandle>(lParam));
        return 1;
    case plat::msg::Command: Command(dialog, static_cast<int>(plat::LowHalf(wParam))); return 1;
    case plat::msg::Destroy: Destroyed(); return 0;
    default: return 0;
    }
}

// Draws the picture held in the chest's own module and writes the chest's name below a cleared
// thumbnail. Returns true only if some part of a picture was drawn; the name is set either way.
bool PaintToyChestChoice(plat::DcHandle dc, plat::WindowHandle dialog)
{
    const std::string name = ChestName(s_nChest);
    XTRect<int, long> frame;
    if (GetDlgItemClientRect(dialog, go::Thumbnail, frame) && frame.right - frame.left > 2
        && frame.bottom - frame.top > 2) {
        plat::BrushHandle face = plat::MakeSolidBrush(plat::SystemColor(plat::syscolor::ButtonFace));
        // Clearing removes the previous chest's picture in case the new one has none. One pixel is
        // left alone on every side, hence the test for more than 2.
        plat::FillArea(dc, plat::Rect{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1}, face);
        plat::DestroyBrush(face);
    }

    bool painted = false;
    // A name that is not plain never reaches the library loader; its thumbnail just stays cleared.
    if (IsPlainFileName(name)) {
        char path[cMaxPath];
        plat::ModuleHandle module = nullptr;
        if (Sprite_Case::ChestModulePath(name.c_str(), path, sizeof path))
            module = CShlGlobals::LoadAndCheckLibrary(path, true, 0, 0);
        if (module != nullptr) {
            plat::MemoryHandle thumbnail = GetDIBHandleForBitmapResource(module, "THUMBNAIL", false);
            if (thumbnail != nullptr) {
                const XTRect<int, long> shown = PaintDIBToDlgItemHANDLE(thumbnail, dialog, dc, go::Thumbnail, 0,
                                                                        eStretchFit, false, false, 0, 0, 0);
                painted = shown.right > shown.left && shown.bottom > shown.top;
                plat::FreeMemory(thumbnail);
            }
            plat::ReleaseModule(module);
        }
    }

    // The extension is what follows the last dot of the file name part.
    std::string shown = name;
    const size_t dot = shown.rfind('.');
    const size_t separator = shown.find_last_of("/\\");
    // "TOYS.CHT" is shown as "Toys". A dot that begins the file name is kept, or nothing would be
    // left to show.
    if (dot != std::string::npos && dot > 0 && (separator == std::string::npos || dot > separator + 1))
        shown.erase(dot);
    shown = plat::LowerCase(shown);
    if (!shown.empty() && shown[0] >= 'a' && shown[0] <= 'z')
        shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
    plat::SetDialogItemText(dialog, go::ChestName, shown.c_str());
    return painted;
}

// Mode 0 tells whether an autostart entry starts this program, 1 writes a new one and 2 removes
// each one that does. Mode 2 returns false even after removing entries, so the result has a
// meaning for 0 and 1 only.
bool StartupShortcut(int mode)
{
    if (mode < 0 || mode > 2 || g_ShlGlobals == nullptr)
        return false;
    const std::string program = g_ShlGlobals->m_programFile;
    const std::string canonical = plat::CanonicalPath(program);
    // Without this check an empty path would equal that of a target that cannot be resolved
    // either, and mode 2 would remove an entry of another program.
    if (canonical.empty()) {
        CDxSound::dsprintf("Startup shortcut: the program's path %s cannot be read.", program.c_str());
        return false;
    }
    const std::string folder = plat::AutostartFolder();

    if (mode != 1) {
        for (const std::string& entry : plat::ListAutostartEntries(folder)) {
            std::string target;
            // A program named without a folder is found on the search path
            // when the session starts: it is not known to be this one.
            if (!plat::ReadAutostartEntryProgram(entry, target) || target[0] != '/'
                || plat::CanonicalPath(target) != canonical)
                continue;
            if (mode == 0)
                return true;
            std::string error;
            if (!plat::RemoveAutostartEntry(entry, error))
                CDxSound::dsprintf("Failed to delete Startup shell link %s: %s", entry.c_str(), error.c_str());
        }
        return false;
    }

    // "Cubbit.desktop", else "Cubbit (2).desktop", "Cubbit (3).desktop" ...:
    // a numbered name is cut at its last blank, a plain one at its
    // extension.
    std::string file = ShortcutFileName(program);
    // Numbers run from 2 to 511: if "Cubbit (511).desktop" is taken too, n reaches 512 and nothing
    // is written.
    for (int n = 2; plat::PathTaken(folder + "/" + file); ++n) {
        if (n > cMaxShortcutNumber) {
            CDxSound::dsprintf("Failed save Startup shell link: every name up to (%d) is taken.", cMaxShortcutNumber);
            return false;
        }
        size_t cut = file.find('(') != std::string::npos ? file.rfind(' ') : std::string::npos;
        // A bracket with no blank before it falls back to the extension: "Cubbit(1).desktop"
        // becomes "Cubbit(1) (2).desktop".
        if (cut == std::string::npos)
            cut = file.rfind('.');
        file = file.substr(0, cut) + " (" + std::to_string(n) + ").desktop";
    }
    const std::string plain = ShortcutFileName(program);
    std::string error;
    // The 8 characters cut off are ".desktop", so the name passed is "Cubbit" even when the file
    // is "Cubbit (2).desktop".
    if (!plat::WriteAutostartEntry(folder + "/" + file, program, plain.substr(0, plain.size() - 8), error)) {
        CDxSound::dsprintf("Failed save Startup shell link. %s", error.c_str());
        return false;
    }
    return true;
}

// The order for qsort: case is ignored, characters compare as unsigned so that bytes above 127
// follow ASCII, and "box" comes before "boxes". Both names must be terminated, as the loop stops
// only at a difference or at a common end.
int CompareChestNames(const void* a, const void* b)
{
    const char* x = static_cast<const char*>(a);
    const char* y = static_cast<const char*>(b);
    for (;; ++x, ++y) {
        const unsigned char cx = static_cast<unsigned char>(plat::FoldCase(*x));
        const unsigned char cy = static_cast<unsigned char>(plat::FoldCase(*y));
        if (cx != cy || cx == 0)
            return cx < cy ? -1 : cx > cy ? 1 : 0;
    }
}
