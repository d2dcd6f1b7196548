// A found baby's adoption: the notice, the naming of the baby and its
// owner, and the pledge beside a picture of the baby and today's date.

#include "Dialogs/AdoptionDialogs.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Baby/BabySprite.h"
#include "Dialogs/AdoptFonts.h"
#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/DialogFrame.h"
#include "Dialogs/FuzloDialogPalette.h"
#include "Dialogs/PetDialogs.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/XSystem.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"
#include "Objects/SessionID.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Draw/Font.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/FuzloInfo.h"
#include "Speech/VoiceRec.h"
#include "World/AdoptedCubbit.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int cNoticeDialog = 2013;
constexpr int cNamingDialog = 2011;
constexpr int cBabyPledgeDialog = 2012;

constexpr int cQuit = 2;
constexpr int cHeading = 1261;
constexpr int cBabyField = 1262;
constexpr int cBabyOwnerField = 1263;
constexpr int cDateItem = 1124;
constexpr int cNameItem = 1224;
constexpr int cPledgeText = 1264;
constexpr int cBabyPledgeBackground = 1205;
constexpr int cBabyPledgePicture = 1125;

constexpr int cSingleHeading = 7864;
constexpr int cFirstTwinHeading = 7865;
constexpr int cSecondTwinHeading = 7866;
constexpr int cPledgeString = 7867;
constexpr int cBabyPledgeBitmap = 511;
constexpr int cBabyCaption = 5558;
constexpr int cUserCaption = 5560;
constexpr int cBabySorry = 5513;
// Longest name accepted, in bytes as strlen counts them: 12 pass, 13 are refused.
constexpr int cMaxName = 12;
constexpr int cBabyUserNameSize = 50;

constexpr EFoleySound cNoticeFoley = 20;
constexpr EFoleySound cBabyNamingFoley = 21;
constexpr EFoleySound cBabyPledgeFoley = 16;
constexpr int cPreviewHeadShotColor = 243;

// Owned here. It is made when the pledge dialog initialises and deleted by EndPledge, or by
// DoAdoptBabyDialog3 if still present after the dialog.
BabySprite* s_PreviewBaby = nullptr;
// Borrowed from the preview baby's record, so it is only forgotten, never destroyed, on this side.
plat::BitmapHandle s_PreviewPicture = nullptr;
// Owned, unlike the preview picture: EndPledge destroys it.
plat::BitmapHandle s_BabyPledgeBackground = nullptr;
// The words of both speech vocabularies, refilled for each check.
std::vector<const char*> s_WordList;

// The current baby's name: the second twin's while it is named.
char* CurrentBabyName(CShlGlobals& shl)
{
    return g_FoundBabyAdoption.namingSecondTwin ? shl.m_pendingSecondBabyName : shl.m_pendingBabyName;
}

// What a Cancel or a Don't Adopt leaves: the name asked for goes, and the
// adoption text with it unless the second twin was being named.
void ForgetPendingNames(CShlGlobals& shl)
{
    // The twin flag selects the buffer, so this has to run while the flag still has the value it
    // had during the dialog.
    CurrentBabyName(shl)[0] = '\0';
    if (!g_FoundBabyAdoption.namingSecondTwin)
        shl.m_pendingAdopterName[0] = '\0';
    shl.m_adoptionConfirmed = false;
}

bool IsVocabularyWord(const char* name)
{
    // Cleared first so that word pointers collected by an earlier check are not compared again.
    s_WordList.clear();
    // Without speech recognition there are no command words to clash with, so no name is refused
    // on that ground.
    if (VoiceRec::s_Self == nullptr)
        return false;
    VoiceRec::s_Self->GetAllVocab(s_WordList);
    for (const char* word : s_WordList)
        if (word != nullptr && strcasecmp(word, name) == 0)
            return true;
    return false;
}

bool AdoptedBabyNamed(const char* name)
{
    // Names are compared without regard to case: file names are matched
    // that way, so "ann" beside "Ann" would write over Ann's file. A found
    // baby not adopted yet (the one being named among them) does not count.
    const auto& adopted = FuzloInfo::s_AdoptedPetLoadInfo;
    // The comparison stops at the size of the record's name field, so it does not read past a name
    // that fills the field completely.
    for (int32_t i = 0; i < adopted.GetSize(); ++i)
        if (adopted[i].itsByte != 0 && strncasecmp(adopted[i].itsName, name, sizeof adopted[i].itsName) == 0)
            return true;
    return false;
}

// The naming checks in their order: the first that fails shows its warning
// and refuses its field.
bool CheckNames(plat::WindowHandle dialog, CShlGlobals& shl)
{
    char* baby = CurrentBabyName(shl);
    const char* user = shl.m_lastUserName;
    struct Check {
        bool fails;
        int warning, caption, field;
        const char* text;
    };
    // Taken after the caller has stripped both names, so the limits apply to the text that will be
    // kept.
    const size_t babyLength = std::strlen(baby), userLength = std::strlen(user);
    // Evaluated in turn: the vocabulary is looked at only after the first
    // three passed.
    const Check checks[] = {
        {babyLength == 0, 74, cBabyCaption, cBabyField, baby},
        {babyLength > cMaxName, 88, cBabyCaption, cBabyField, baby},
        {babyLength > 0 && AdoptedBabyNamed(baby), 86, cBabyCaption, cBabyField, baby},
    };
    // All three conditions were computed when the array was built, and the loop only picks the
    // first that failed. That is why the duplicate test carries its own guard against an empty
    // name.
    for (const Check& c : checks)
        if (c.fails) {
            WarnErr::WarningMessage(static_cast<ErrorType>(c.warning), c.caption, cBabySorry, plat::mb::IconInformation);
            // The field gets the stripped text back, selected for retyping. Returning false makes
            // the dialog procedure skip EndNaming, so the dialog stays open.
            RefuseField(dialog, c.field, c.text);
            return false;
        }
    const Check later[] = {
        {IsVocabularyWord(baby), 87, cBabyCaption, cBabyField, baby},
        {userLength == 0, 76, cUserCaption, cBabyOwnerField, user},
        {userLength > cMaxName, 99, cUserCaption, cBabyOwnerField, user},
    };
    for (const Check& c : later)
        if (c.fails) {
            WarnErr::WarningMessage(static_cast<ErrorType>(c.warning), c.caption, cBabySorry, plat::mb::IconInformation);
            RefuseField(dialog, c.field, c.text);
            return false;
        }
    return true;
}

void EndNaming(plat::WindowHandle dialog, intptr_t result)
{
    // Undoes the two FilterNameField calls made at initialisation. OK, Cancel and Close all end
    // through here, so the filters come off while the dialog's items still exist.
    UnfilterNameField(dialog, cBabyField);
    UnfilterNameField(dialog, cBabyOwnerField);
    WarnErr::CleanEndDialog(dialog, result);
}

void DeletePreviewBaby()
{
    // Can be called at any time, also twice in a row, because the pointer is nulled after the
    // delete.
    if (s_PreviewBaby != nullptr) {
        // The head shot belongs to the baby's record and goes with it.
        delete s_PreviewBaby;
        s_PreviewBaby = nullptr;
    }
    s_PreviewPicture = nullptr;
}

// The pledge's baby: made from the pending adoption, given its head shot
// and kept out of sight in "Limbo". A baby that cannot be made leaves the
// pledge without a picture.
void MakePreviewBaby(const CShlGlobals& shl)
{
    // Drops any earlier preview first and leaves both statics null, which is the state a failed
    // creation below returns with.
    DeletePreviewBaby();
    LoadInfo info;
    info.itsClassID = GetNewSessionID(3000);
    SafeStringCopy(info.itsName, shl.m_pendingBabyName, sizeof info.itsName);
    info.itsGUID.MakeGUID();
    info.itsLoadType = eLoadType_Personality;
    SafeStringCopy(info.itsText, shl.m_pendingAdopterName, sizeof info.itsText);
    info.itsByte = 1;
    info.itsValue = PickFrom3(1, 2, 3);
    // The smart pointer holds the baby until the release at the end, so the early return after a
    // failed initialisation frees it.
    auto baby = std::make_unique<BabySprite>();
    try {
        baby->InitBabySprite(info, c_BabyScript, c_BabyScriptSet, c_BabySoundList, false, true);
    } catch (const ErrorType&) {
        WarnErr::EngineErrorMessage();
        return;
    }
    // The fatness has to be set before the head shot is taken, or the picture would show the
    // figure without it.
    if (XOrbel* figure = baby->GetOrbel())
        figure->SetFatness(g_FoundBabyAdoption.fatness, false);
    baby->CreateHeadShot(static_cast<ColorTypes>(cPreviewHeadShotColor));
    if (FuzloInfo* record = baby->GetFuzloInfo())
        s_PreviewPicture = record->GetThumbnailBitmap();
    if (Area* limbo = g_Oberon.GetArea("Limbo"))
        g_Oberon.MoveZuraToHost(*baby, *limbo, -1);
    // Ownership passes to the static only now, when the baby is complete; from here
    // DeletePreviewBaby is what frees it.
    s_PreviewBaby = baby.release();
}

void EndPledge(plat::WindowHandle dialog, intptr_t result)
{
    // Background, baby and fonts are released before the dialog is told to end. Nulling each
    // pointer lets the clean-up in DoAdoptBabyDialog3 see what is already gone.
    if (s_BabyPledgeBackground != nullptr) {
        plat::DestroyBitmap(s_BabyPledgeBackground);
        s_BabyPledgeBackground = nullptr;
    }
    DeletePreviewBaby();
    delete g_AdoptFonts;
    g_AdoptFonts = nullptr;
    WarnErr::CleanEndDialog(dialog, result);
}

plat::FontHandle SmallFont()
{
    return g_AdoptFonts != nullptr ? g_AdoptFonts->m_SmallFont : nullptr;
}

} // namespace

// ---- Shared ---------------------------------------------------------------

void PlayDialogFoley(int sound)
{
    // Without a cursor sprite the dialogs simply open silently.
    if (g_CursorSprite != nullptr)
        g_CursorSprite->PlayFoleySound(sound, -1);
}

// The format receives day, suffix, month name and year, in that order. For 22 March 2001, "%d%s %s
// %d" gives "22nd March 2001", the year coming from 101 + 1900.
std::string FormatAdoptionDate(const char* format, std::time_t when)
{
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    std::tm local{};
    localtime_r(&when, &local);
    const int day = local.tm_mday;
    // The default also covers 11, 12 and 13, which is why the tests below list whole days instead
    // of looking at the last digit.
    const char* suffix = "th";
    if (day == 1 || day == 21 || day == 31)
        suffix = "st";
    else if (day == 2 || day == 22)
        suffix = "nd";
    else if (day == 3 || day == 23)
        suffix = "rd";
    char text[256];
    std::snprintf(text, sizeof text, format != nullptr ? format : "", day, suffix, months[local.tm_mon % 12],
                  local.tm_year + 1900);
    return text;
}

void RefuseField(plat::WindowHandle dialog, int item, const char* text)
{
    // Selecting comes second because it has to act on the new text; the user's next keystroke then
    // replaces all of it.
    plat::SetDialogItemText(dialog, item, text);
    plat::SelectAllEditText(dialog, item);
}

void ReadItemText(plat::WindowHandle dialog, int item, char* buffer, size_t size)
{
    SafeStringCopy(buffer, plat::GetDialogItemText(dialog, item).c_str(), size);
}

void PlaceItem(plat::WindowHandle dialog, int item, int left, int top, int width, int height)
{
    // Redrawing is suppressed because the items are placed one after another while the dialog is
    // still being initialised.
    plat::PlaceWindow(plat::GetDialogItem(dialog, item), nullptr, left, top, width, height,
                      plat::swp::NoZOrder | plat::swp::NoActivate | plat::swp::NoRedraw);
}

void SizeAndCentre(plat::WindowHandle dialog, int width, int height)
{
    // The position 0, 0 is ignored because of NoMove. The size must be set before centring, which
    // depends on it.
    plat::PlaceWindow(dialog, nullptr, 0, 0, width, height,
                      plat::swp::NoMove | plat::swp::NoZOrder | plat::swp::NoActivate);
    plat::CentreInWorkArea(dialog);
}

// ---- The found baby's dialogs ---------------------------------------------

bool DoAdoptBabyDialog1Alt()
{
    if (ModalDialogIsUp() || g_ShlGlobals == nullptr)
        return false;
    // Three outcomes matter: 1 continues the adoption, 0 closes the whole program through its main
    // window, and any other result does neither.
    const intptr_t result = RunFuzloModalDialog(cNoticeDialog, AdoptBabyDlg1AltProc);
    CShlGlobals& shl = *g_ShlGlobals;
    if (result == 1) {
        // The marker the folder check put in front goes.
        char* text = shl.m_pendingAdopterName;
        // Moving strlen bytes from the second character takes the closing zero along: for "*Ann"
        // the four bytes "Ann" and its zero move down by one.
        if (text[0] != '\0')
            std::memmove(text, text + 1, std::strlen(text));
    } else if (result == 0) {
        plat::PostWindowMessage(shl.m_hMainWindow, plat::msg::Close, 0, 0);
    }
    return result == 1;
}

intptr_t AdoptBabyDlg1AltProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    switch (message) {
    case plat::msg::InitDialog: PlayDialogFoley(cNoticeFoley); return 1;
    // Returning 0 leaves the painting itself to the default dialog handling; only the palette is
    // prepared here.
    case plat::msg::Paint: InitFuzloDialogPalette(dialog); return 0;
    case plat::msg::Close: WarnErr::CleanEndDialog(dialog, 0); return 1;
    case plat::msg::Command: {
        // The low half holds the item's identifier; the high half carries a notification code,
        // which is not looked at.
        const int command = static_cast<int>(plat::LowHalf(wParam));
        if (command == plat::kIdOk)
            WarnErr::CleanEndDialog(dialog, 1);
        else if (command == cQuit || command == plat::kIdCancel)
            WarnErr::CleanEndDialog(dialog, 0);
        return 1;
    }
    default: return 0;
    }
}

bool DoAdoptBabyDialog2()
{
    if (ModalDialogIsUp() || g_ShlGlobals == nullptr)
        return false;
    const intptr_t result = RunFuzloModalDialog(cNamingDialog, AdoptBabyDlg2Proc);
    // Only a 0 from the dialog forgets the names. A different failure result leaves them in place,
    // although the function still returns false.
    if (result == 0) {
        CShlGlobals& shl = *g_ShlGlobals;
        ForgetPendingNames(shl);
    }
    return result == 1;
}

intptr_t AdoptBabyDlg2Proc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    if (g_ShlGlobals == nullptr)
        return 0;
    CShlGlobals& shl = *g_ShlGlobals;
    switch (message) {
    case plat::msg::InitDialog: {
        PlayDialogFoley(cBabyNamingFoley);
        // A single baby has its own heading; for twins the flag tells whether the first or the
        // second is being named.
        const int heading = !g_FoundBabyAdoption.twins       ? cSingleHeading
                            : g_FoundBabyAdoption.namingSecondTwin ? cSecondTwinHeading
                                                     : cFirstTwinHeading;
        char text[256] = "";
        plat::LoadProgramString(heading, text, sizeof text);
        plat::SetDialogItemText(dialog, cHeading, text);
        FilterNameField(dialog, cBabyField);
        FilterNameField(dialog, cBabyOwnerField);
        // Both fields start with what the globals hold, so the owner's name from an earlier
        // adoption is offered again.
        plat::SetDialogItemText(dialog, cBabyField, CurrentBabyName(shl));
        plat::SetDialogItemText(dialog, cBabyOwnerField, shl.m_lastUserName);
        return 1;
    }
    case plat::msg::Paint: InitFuzloDialogPalette(dialog); return 0;
    case plat::msg::Close: EndNaming(dialog, 0); return 1;
    case plat::msg::Command: {
        const int command = static_cast<int>(plat::LowHalf(wParam));
        if (command == plat::kIdCancel) {
            EndNaming(dialog, 0);
        } else if (command == plat::kIdOk) {
            char* baby = CurrentBabyName(shl);
            // The fields are read straight into the shared buffers, before any check. After a
            // refused OK followed by Cancel, the baby's name is wiped by ForgetPendingNames, but
            // the owner's name stays as typed.
            ReadItemText(dialog, cBabyField, baby, 256);
            ReadItemText(dialog, cBabyOwnerField, shl.m_lastUserName, cBabyUserNameSize);
            // Stripping comes before the checks, so a name that is empty once stripped is refused
            // as empty, and duplicates are compared in their final form.
            XSystem::StripTrailingBlanksAndNonLegalChars(baby);
            XSystem::StripTrailingBlanksAndNonLegalChars(shl.m_lastUserName);
            if (CheckNames(dialog, shl))
                EndNaming(dialog, 1);
        }
        return 1;
    }
    default: return 0;
    }
}

bool DoAdoptBabyDialog3()
{
    if (ModalDialogIsUp() || g_ShlGlobals == nullptr)
        return false;
    const intptr_t result = RunFuzloModalDialog(cBabyPledgeDialog, AdoptBabyDlg3Proc);
    CShlGlobals& shl = *g_ShlGlobals;
    // The confirmation is set only by OK. Any other result, including a dialog that could not run,
    // also drops the names, which is stricter than the naming step.
    shl.m_adoptionConfirmed = result == 1;
    if (result != 1)
        ForgetPendingNames(shl);
    // A dialog that never ran (its template missing) leaves nothing behind.
    if (s_PreviewBaby != nullptr || g_AdoptFonts != nullptr) {
        // The procedure creates the fonts on whatever message finds none, so one arriving after
        // EndPledge would make them again; this deletes them in that case too.
        DeletePreviewBaby();
        delete g_AdoptFonts;
        g_AdoptFonts = nullptr;
    }
    return result == 1;
}

BabySprite* AdoptionPreviewBaby()
{
    // The caller only borrows the baby. It exists while the pledge dialog is open, and the result
    // is null before, after, or when the baby could not be made.
    return s_PreviewBaby;
}

intptr_t AdoptBabyDlg3Proc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    if (g_ShlGlobals == nullptr)
        return 0;
    CShlGlobals& shl = *g_ShlGlobals;
    // Created on the first message of any kind, not only at initialisation, so the fonts are there
    // for every case below. Init returns the object, which allows the chained call.
    if (g_AdoptFonts == nullptr)
        g_AdoptFonts = (new AdoptFonts)->Init();
    switch (message) {
    case plat::msg::InitDialog: {
        MakePreviewBaby(shl);
        const char* name = CurrentBabyName(shl);
        char format[4096] = "";
        plat::LoadProgramString(cPledgeString, format, sizeof format);
        char text[4096];
        // The pledge string must take six texts: the owner's name once, then the baby's name five
        // times.
        std::snprintf(text, sizeof text, format, shl.m_lastUserName, name, name, name, name, name);
        plat::SetDialogItemText(dialog, cPledgeText, text);
        // The date item arrives holding the format, of which at most 127 characters are used, and
        // is then overwritten with the finished date. This works once per dialog, which is why it
        // belongs to initialisation.
        const std::string date = FormatAdoptionDate(
            plat::GetDialogItemText(dialog, cDateItem).substr(0, 127).c_str(), plat::WallClockSeconds());
        plat::SetDialogItemText(dialog, cDateItem, date.c_str());
        plat::SetDialogItemText(dialog, cNameItem, name);
        ReloadDialogPicture(s_BabyPledgeBackground, cBabyPledgeBitmap);
        // The hidden items serve as storage: the paint case reads pledge and date back from them
        // and draws them over the background, which visible controls would cover.
        for (int item : {cDateItem, cNameItem, cPledgeText})
            plat::ShowOrHideWindow(plat::GetDialogItem(dialog, item), plat::show::Hide);
        // The dialog and the background item get the same 605 by 480 size, so the positions below
        // are also positions on the background picture.
        SizeAndCentre(dialog, 605, 480);
        PlaceItem(dialog, cBabyPledgeBackground, 0, 0, 605, 480);
        PlaceItem(dialog, cPledgeText, 110, 276, 399, 82);
        PlaceItem(dialog, cDateItem, 138, 402, 320, 16);
        PlaceItem(dialog, plat::kIdOk, 146, 369, 75, 23);
        PlaceItem(dialog, plat::kIdCancel, 380, 369, 75, 23);
        // The picture's box ends at 110 + 172 = 282, six rows below the top of the pledge text at
        // 276, so the drawing order in the paint case matters.
        PlaceItem(dialog, cBabyPledgePicture, 200, 110, 184, 172);
        PlayDialogFoley(cBabyPledgeFoley);
        return 1;
    }
    case plat::msg::Paint: {
        plat::PaintInfo paint;
        plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
        if (dc != nullptr) {
            // Painted back to front: background, baby, then the texts, whose transparent
            // background lets the picture show through.
            PaintBitmapToDlgItem(s_BabyPledgeBackground, dialog, dc, cBabyPledgeBackground, 0, eStretchCenter);
            PaintBitmapToDlgItem(s_PreviewPicture, dialog, dc, cBabyPledgePicture, 0, eStretchCenter);
            const std::string pledge = plat::GetDialogItemText(dialog, cPledgeText);
            const std::string date = plat::GetDialogItemText(dialog, cDateItem);
            DrawTextInDlgItem(SmallFont(), pledge.c_str(), dialog, dc, cPledgeText, cWordBreak,
                              plat::kBackgroundTransparent);
            DrawTextInDlgItem(SmallFont(), date.c_str(), dialog, dc, cDateItem, plat::textformat::Center,
                              plat::kBackgroundTransparent);
        }
        // Runs even when no device context was returned, so that each begin has its end.
        plat::EndWindowPaint(dialog, paint);
        return 0;
    }
    case plat::msg::Close: EndPledge(dialog, 0); return 1;
    case plat::msg::Command: {
        const int command = static_cast<int>(plat::LowHalf(wParam));
        // The result records the choice: 1 for OK, 0 for Cancel. Commands from other items are
        // answered without effect.
        if (command == plat::kIdOk || command == plat::kIdCancel)
            EndPledge(dialog, command == plat::kIdOk ? 1 : 0);
        return 1;
    }
    default: return 0;
    }
}
