// A young pet growing up, a newborn's birth, and the player's own name.

#include <cstdio>
#include <cstring>
#include <string>

#include "Characters/PetSprite.h"
#include "Dialogs/AdoptFonts.h"
#include "Dialogs/AdoptionDialogs.h"
#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/DialogFrame.h"
#include "Dialogs/FuzloDialogPalette.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/XSystem.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Draw/Font.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "World/Oberon.h"

namespace {

constexpr int cGrowingUpDialog = 186;
constexpr int cGrowingUpRenameDialog = 187;
constexpr int cBirthDialog = 188;
constexpr int cUserNameDialog = 189;
// Added to the pet's index to tell the dialog procedure that the name is already in use. It is the
// first bit above the low 16, so indexes must stay below 65536: pet 3 with a duplicate name
// travels as 65539, which is above 0xFFFF and masks back to 3.
constexpr int cDuplicateFlag = 65536;

constexpr int cGrownPicture = 1193;
constexpr int cGrownText = 1194;
constexpr int cDuplicateText = 1195;
constexpr int cNewNameField = 1196;

constexpr int cBirthName = 1197;
constexpr int cBirthOwner = 1198;
constexpr int cBirthPicture = 1199;
constexpr int cBirthHeadline = 1200;
constexpr int cBirthLineA = 1210;
constexpr int cBirthLineB = 1201;
constexpr int cBirthLineC = 1202;
constexpr int cBirthBackground = 1203;
constexpr int cBirthBitmap = 510;

constexpr int cUserField = 1211;

constexpr int cBirthWords = 7156;
constexpr int cHeadlineString = 7152;
constexpr int cLineAString = 7153;
constexpr int cLineBString = 7154;
constexpr int cLineCString = 7155;
constexpr int cUnknownUser = 7170;
constexpr int cGrownNameCaption = 5515;
constexpr int cGrownSorry = 5513;
// Size in characters, terminator included, passed along whenever m_lastUserName is written here,
// so that field must hold at least this many.
constexpr int cGrownUserNameSize = 50;
constexpr EFoleySound cBirthFoley = 18;

// State of the birth dialog, set in InitDialog and read by each later Paint and Command. The value
// -1 fails IsAdopted, so lookups with it give an empty name and no picture.
int s_BirthPet = -1;
plat::BitmapHandle s_BirthBackground = nullptr;
std::string s_KindWord, s_SexWord;

// Tests the index against both tables, since headers and records are read with the same index and
// could differ in number.
bool IsAdopted(int n)
{
    return n >= 0 && n < FuzloInfo::s_AdoptedPetLoadInfo.GetSize() && n < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize();
}

// Points into the table itself, so it must not be kept across a change to the table.
const char* PetName(int n)
{
    return IsAdopted(n) ? FuzloInfo::s_AdoptedPetLoadInfo[n].itsName : "";
}

// The dialogs here only paint this bitmap and never destroy it, unlike s_BirthBackground. Null
// when the index is bad or the record is missing.
plat::BitmapHandle PetThumbnail(int n)
{
    FuzloInfo* record = IsAdopted(n) ? FuzloInfo::s_AdoptedPetFuzloInfo[n].Get() : nullptr;
    return record != nullptr ? record->GetThumbnailBitmap() : nullptr;
}

// The pet of the world with pet n's session identifier may be drawn in
// every state from now on.
void ShowPetInWorld(int n)
{
    if (!IsAdopted(n))
        return;
    // The header's identifier links the table entry to its sprite. The search ends at the first
    // match, even if that sprite turns out not to be a PetSprite.
    const int16_t id = FuzloInfo::s_AdoptedPetLoadInfo[n].itsClassID;
    zqvector<ZuraSprite*> pets;
    FuzloMatch().ScreenList(g_Oberon.GetFastList(), pets, false);
    for (int32_t i = 0; i < pets.GetSize(); ++i)
        if (pets[i] != nullptr && pets[i]->GetSessionID() == id) {
            if (auto* pet = dynamic_cast<PetSprite*>(pets[i]))
                pet->SetAlwaysDraw(true);
            return;
        }
}

// Strips the text in place, so the caller's buffer is changed even when the name is accepted. A
// name of blanks alone becomes empty and is refused. True means that the player was warned and the
// dialog must stay open.
bool RefuseEmptyOwner(plat::WindowHandle dialog, int field, char* name)
{
    XSystem::StripTrailingBlanksAndNonLegalChars(name);
    if (name[0] != '\0')
        return false;
    WarnErr::WarningMessage(eErrEmptyName, cGrownNameCaption, cGrownSorry, plat::mb::IconInformation);
    RefuseField(dialog, field, name);
    return true;
}

// Each way of closing the birth dialog ends here, so the background loaded in InitDialog is
// released once; clearing the handle guards against a second destroy.
void EndBirth(plat::WindowHandle dialog, intptr_t result)
{
    if (s_BirthBackground != nullptr) {
        plat::DestroyBitmap(s_BirthBackground);
        s_BirthBackground = nullptr;
    }
    WarnErr::CleanEndDialog(dialog, result);
}

} // namespace

// One program string holds four words parted by blanks, in the order puppy, kitten, boy, girl, so
// a translation must keep that order and use single words. Load type 0 picks the kitten word and
// other types the puppy word: type 0 with female true gives the second and fourth words.
void BirthWords(int loadType, bool female, std::string& kind, std::string& sex)
{
    char words[256] = "";
    plat::LoadProgramString(cBirthWords, words, sizeof words);
    char puppy[50] = "", kitten[50] = "", boy[50] = "", girl[50] = "";
    // The width 49 leaves room for the terminator in each 50-character buffer. Words missing from
    // the string stay empty.
    std::sscanf(words, "%49s %49s %49s %49s", puppy, kitten, boy, girl);
    kind = loadType == 0 ? kitten : puppy;
    sex = female ? girl : boy;
}

// Needs both parents and both their names; if one is missing the headline is empty and the dialog
// shows none.
std::string BirthHeadline(int32_t n, const std::string& kind)
{
    const FuzloInfo* record = IsAdopted(n) ? FuzloInfo::s_AdoptedPetFuzloInfo[n].Get() : nullptr;
    const AncestryInfo* ancestry = record != nullptr ? record->m_BirthAncestry.get() : nullptr;
    const AncestryInfo* mother = ancestry != nullptr ? ancestry->GetMother() : nullptr;
    const AncestryInfo* father = ancestry != nullptr ? ancestry->GetFather() : nullptr;
    if (mother == nullptr || father == nullptr || mother->GetName() == nullptr || father->GetName() == nullptr)
        return {};
    char format[256] = "";
    plat::LoadProgramString(cHeadlineString, format, sizeof format);
    char text[1024];
    // The format comes from the program strings and must take three texts in this order: mother,
    // father, kind. A longer result is cut at 1023 characters.
    std::snprintf(text, sizeof text, format, mother->GetName(), father->GetName(), kind.c_str());
    return text;
}

// ---- Growing up -----------------------------------------------------------

void DoOnHisOwnPetDialog(int32_t n)
{
    // Also keeps the shared name buffer from being used by two dialogs at once.
    if (!IsAdopted(n) || ModalDialogIsUp())
        return;
    bool duplicate = false;
    const auto& adopted = FuzloInfo::s_AdoptedPetLoadInfo;
    // The comparison ignores case, so "Rex" and "REX" count as duplicates. The pet itself is left
    // out, and the loop stops at the first hit.
    for (int32_t i = 0; i < adopted.GetSize() && !duplicate; ++i)
        duplicate = i != n && strncasecmp(adopted[i].itsName, adopted[n].itsName, sizeof adopted[n].itsName) == 0;
    const intptr_t result = RunFuzloModalDialog(duplicate ? cGrowingUpRenameDialog : cGrowingUpDialog,
                                                OnHisOwnDlgProc, n + (duplicate ? cDuplicateFlag : 0));
    // Only the renaming dialog fills g_PetNameBuffer, so the buffer is read only after its OK.
    // After Cancel the pet keeps the duplicate name.
    if (duplicate && result == plat::kIdOk)
        SafeStringCopy(FuzloInfo::s_AdoptedPetLoadInfo[n].itsName, g_PetNameBuffer,
                       sizeof FuzloInfo::s_AdoptedPetLoadInfo[n].itsName);
    // The pet is saved whatever the player answered, and after the renaming, so the header passed
    // on already carries the new name.
    if (FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[n].Get()) {
        DirSpyTask::LockAdoptedBabys();
        FuzloInfo::SaveAnAdoptedPet(FuzloInfo::s_AdoptedPetLoadInfo[n], *record, true);
        DirSpyTask::UnlockAdoptedBabys(true);
    }
    ShowPetInWorld(n);
}

// The two statics unpack the parameter in InitDialog and serve the later messages, which do not
// carry it. The same procedure runs both templates; the name field is filtered and read only when
// the duplicate flag is set.
intptr_t OnHisOwnDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    static int s_Pet = -1;
    static bool s_Duplicate = false;
    switch (message) {
    case plat::msg::InitDialog: {
        s_Duplicate = lParam > 0xFFFF;
        s_Pet = static_cast<int>(lParam & 0xFFFF);
        const char* name = PetName(s_Pet);
        FormatDialogItem(dialog, cGrownText, name, name);
        if (s_Duplicate) {
            FilterNameField(dialog, cNewNameField);
            FormatDialogItem(dialog, cDuplicateText, name, name);
            // Nothing has been refused yet: the call that follows a rejected name is used here to
            // start the field with the present one.
            RefuseField(dialog, cNewNameField, name);
        }
        return 1;
    }
    case plat::msg::Paint: return PaintDialogPicture(dialog, PetThumbnail(s_Pet), cGrownPicture);
    // Ends with a result that the caller does not take for OK, so the name is left alone.
    case plat::msg::Close: UnfilterNameField(dialog, cNewNameField); WarnErr::CleanEndDialog(dialog, 2); return 1;
    case plat::msg::Command: {
        const int command = static_cast<int>(plat::LowHalf(wParam));
        if (command == plat::kIdCancel) {
            UnfilterNameField(dialog, cNewNameField);
            WarnErr::CleanEndDialog(dialog, 2);
        } else if (command == plat::kIdOk) {
            if (s_Duplicate) {
                ReadItemText(dialog, cNewNameField, g_PetNameBuffer, sizeof g_PetNameBuffer);
                // The name travels in g_PetNameBuffer, not as an argument. On refusal the
                // procedure returns with the filter still on, because the dialog stays open for
                // another try.
                if (!ValidatePetName(dialog, s_Pet)) {
                    RefuseField(dialog, cNewNameField, g_PetNameBuffer);
                    return 1;
                }
                // Only the duplicate case put the filter on, so only it takes the filter off, and
                // before the dialog ends while the field still exists.
                UnfilterNameField(dialog, cNewNameField);
            }
            WarnErr::CleanEndDialog(dialog, plat::kIdOk);
        }
        return 1;
    }
    default: return 0;
    }
}

// ---- Birth ----------------------------------------------------------------

void DoBirthDialog(int32_t n)
{
    if (ModalDialogIsUp() || g_ShlGlobals == nullptr)
        return;
    // Paint reads the fonts through this global, so they are made before the dialog runs and
    // deleted only after it has ended.
    g_AdoptFonts = (new AdoptFonts)->Init();
    intptr_t result = 0;
    {
        // The inner block ends the modal scope before the results are stored and the pet is shown.
        // The sound starts before Run, which returns only when the dialog is over.
        ModalDialogScope scope;
        PlayDialogFoley(cBirthFoley);
        result = scope.Run(cBirthDialog, BirthDlgProc, n);
    }
    // The index is tested again after the dialog, in which time the tables may have changed.
    if (result == plat::kIdOk && IsAdopted(n)) {
        SafeStringCopy(FuzloInfo::s_AdoptedPetLoadInfo[n].itsName, g_PetNameBuffer,
                       sizeof FuzloInfo::s_AdoptedPetLoadInfo[n].itsName);
        // The dialog procedure has already put the accepted owner name into the shell globals;
        // this passes it on to the pet's record.
        if (FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[n].Get())
            record->AdoptOwnerName(g_ShlGlobals->m_lastUserName);
    }
    // Done after Cancel too, so the newborn appears in the world even when it was not named.
    ShowPetInWorld(n);
    delete g_AdoptFonts;
    g_AdoptFonts = nullptr;
}

intptr_t BirthDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    static plat::FontHandle s_DialogFont = nullptr;
    CShlGlobals* shl = g_ShlGlobals;
    switch (message) {
    case plat::msg::SetFont: s_DialogFont = reinterpret_cast<plat::FontHandle>(wParam); return 0;
    case plat::msg::InitDialog: {
        s_BirthPet = static_cast<int>(lParam);
        FilterNameField(dialog, cBirthName);
        FilterNameField(dialog, cBirthOwner);
        plat::SetDialogItemText(dialog, cBirthOwner, shl != nullptr ? shl->m_lastUserName : "");
        // Without a record the pet counts as male, so the words come out for a boy.
        const bool female = IsAdopted(s_BirthPet) && FuzloInfo::s_AdoptedPetFuzloInfo[s_BirthPet].Get() != nullptr &&
                            FuzloInfo::s_AdoptedPetFuzloInfo[s_BirthPet]->m_IsFemale;
        // An index that is not adopted falls back to load type 0, the kitten word. The words are
        // worked out once here and reused by each Paint.
        BirthWords(IsAdopted(s_BirthPet) ? FuzloInfo::s_AdoptedPetLoadInfo[s_BirthPet].itsLoadType : 0, female,
                   s_KindWord, s_SexWord);
        ReloadDialogPicture(s_BirthBackground, cBirthBitmap);
        // These items serve as frames that mark where Paint draws. They are hidden so that the
        // controls do not draw themselves over the result.
        for (int item : {cBirthPicture, cBirthHeadline, cBirthLineA, cBirthLineB, cBirthLineC, cBirthBackground})
            plat::ShowOrHideWindow(plat::GetDialogItem(dialog, item), plat::show::Hide);
        RefuseField(dialog, cBirthName, plat::GetDialogItemText(dialog, cBirthName).c_str());
        plat::Rect window;
        // A window at least 577 wide is laid out again by fixed pixel positions and then set to
        // 576 by 458. A narrower one keeps the template's own layout.
        if (plat::GetWindowScreenRect(dialog, window) && window.right - window.left >= 577) {
            PlaceItem(dialog, plat::kIdOk, 420, 372, 80, 23);
            PlaceItem(dialog, cBirthName, 218, 349, 132, 23);
            PlaceItem(dialog, cBirthOwner, 218, 385, 132, 23);
            PlaceItem(dialog, cBirthPicture, 228, 231, 113, 86);
            PlaceItem(dialog, cBirthLineB, 34, 353, 180, 23);
            PlaceItem(dialog, cBirthLineC, 34, 388, 180, 23);
            PlaceItem(dialog, cBirthHeadline, 71, 94, 426, 99);
            PlaceItem(dialog, cBirthLineA, 71, 192, 426, 29);
            PlaceItem(dialog, cBirthBackground, 0, 0, 570, 452);
            SizeAndCentre(dialog, 576, 458);
        }
        return 0; // the focus was given to the name field
    }
    case plat::msg::Paint: {
        char format[256] = "", lineA[512], lineB[512], lineC[256] = "";
        plat::LoadProgramString(cLineAString, format, sizeof format);
        std::snprintf(lineA, sizeof lineA, format, s_KindWord.c_str(), s_SexWord.c_str());
        plat::LoadProgramString(cLineBString, format, sizeof format);
        std::snprintf(lineB, sizeof lineB, format, s_KindWord.c_str());
        plat::LoadProgramString(cLineCString, lineC, sizeof lineC);
        // Null when the fonts were not made, in which case the drawing calls below get no font.
        plat::FontHandle big = g_AdoptFonts != nullptr ? g_AdoptFonts->m_BigFont : nullptr;
        plat::FontHandle small = g_AdoptFonts != nullptr ? g_AdoptFonts->m_SmallFont : nullptr;
        plat::PaintInfo paint;
        plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
        if (dc != nullptr) {
            // The background comes first because the picture and the texts lie on top of it. The
            // texts are drawn transparent so that it shows through.
            PaintBitmapToDlgItem(s_BirthBackground, dialog, dc, cBirthBackground, 0, eStretchCenter);
            PaintBitmapToDlgItem(PetThumbnail(s_BirthPet), dialog, dc, cBirthPicture, 0, eStretchCenter);
            const std::string headline = BirthHeadline(s_BirthPet, s_KindWord);
            DrawTextInDlgItem(big, headline.c_str(), dialog, dc, cBirthHeadline, cWordBreak | plat::textformat::Center,
                              plat::kBackgroundTransparent);
            DrawTextInDlgItem(big, lineA, dialog, dc, cBirthLineA, plat::textformat::Center,
                              plat::kBackgroundTransparent);
            // Bottom alignment takes effect only together with the single-line flag, so the two
            // must stay together.
            const uint32_t rightBottom = plat::textformat::Right | cBottom | plat::textformat::SingleLine;
            DrawTextInDlgItem(small, lineB, dialog, dc, cBirthLineB, rightBottom, plat::kBackgroundTransparent);
            DrawTextInDlgItem(small, lineC, dialog, dc, cBirthLineC, rightBottom, plat::kBackgroundTransparent);
        }
        // Called even when no device context was given, to pair with BeginWindowPaint.
        plat::EndWindowPaint(dialog, paint);
        static_cast<void>(s_DialogFont);
        return 0;
    }
    // Result 0 is not OK, so DoBirthDialog stores neither name in the pet.
    case plat::msg::Close:
        UnfilterNameField(dialog, cBirthName);
        UnfilterNameField(dialog, cBirthOwner);
        EndBirth(dialog, 0);
        return 1;
    case plat::msg::Command: {
        const int command = static_cast<int>(plat::LowHalf(wParam));
        if (command == plat::kIdCancel) {
            UnfilterNameField(dialog, cBirthName);
            UnfilterNameField(dialog, cBirthOwner);
            EndBirth(dialog, 0);
        } else if (command == plat::kIdOk && shl != nullptr) {
            ReadItemText(dialog, cBirthName, g_PetNameBuffer, sizeof g_PetNameBuffer);
            // Read straight into the shell globals, where DoBirthDialog fetches it after OK.
            ReadItemText(dialog, cBirthOwner, shl->m_lastUserName, cGrownUserNameSize);
            // The pet's name is checked first, then the owner's, so the player sees one complaint
            // at a time. Both refusals return before the filters come off and leave the dialog
            // open.
            if (!ValidatePetName(dialog, s_BirthPet)) {
                RefuseField(dialog, cBirthName, g_PetNameBuffer);
                return 1;
            }
            if (RefuseEmptyOwner(dialog, cBirthOwner, shl->m_lastUserName))
                return 1;
            UnfilterNameField(dialog, cBirthName);
            UnfilterNameField(dialog, cBirthOwner);
            EndBirth(dialog, plat::kIdOk);
        }
        return 1;
    }
    default: return 0;
    }
}

// ---- The player's name ----------------------------------------------------

void DoGetUserNameIfNeededDialog()
{
    if (g_ShlGlobals == nullptr)
        return;
    // The program string used for an unknown player counts as having no name. If it cannot be
    // loaded the text stays empty, and only an empty name brings up the dialog.
    char unknown[64] = "";
    plat::LoadProgramString(cUnknownUser, unknown, sizeof unknown);
    const char* user = g_ShlGlobals->m_lastUserName;
    if ((user[0] != '\0' && std::strcmp(user, unknown) != 0) || ModalDialogIsUp())
        return;
    // The dialog edits this copy, so Cancel leaves the stored name untouched.
    SafeStringCopy(g_OwnerNameBuffer, user, sizeof g_OwnerNameBuffer);
    // The procedure ends with 1 for OK and 0 for Cancel or Close, so only a positive result is
    // stored.
    if (RunFuzloModalDialog(cUserNameDialog, UserNameDlgProc) > 0)
        SafeStringCopy(g_ShlGlobals->m_lastUserName, g_OwnerNameBuffer, cGrownUserNameSize);
}

intptr_t UserNameDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    switch (message) {
    case plat::msg::InitDialog:
        FilterNameField(dialog, cUserField);
        plat::SetDialogItemText(dialog, cUserField, g_OwnerNameBuffer);
        return 1;
    // The palette is set up here, but 0 leaves the painting itself to the default handling.
    case plat::msg::Paint: InitFuzloDialogPalette(dialog); return 0;
    case plat::msg::Close: UnfilterNameField(dialog, cUserField); WarnErr::CleanEndDialog(dialog, 0); return 1;
    case plat::msg::Command: {
        const int command = static_cast<int>(plat::LowHalf(wParam));
        if (command == plat::kIdCancel) {
            UnfilterNameField(dialog, cUserField);
            WarnErr::CleanEndDialog(dialog, 0);
        } else if (command == plat::kIdOk) {
            ReadItemText(dialog, cUserField, g_OwnerNameBuffer, sizeof g_OwnerNameBuffer);
            // An empty name keeps the dialog open with its filter in place. On success the cleaned
            // text is already in g_OwnerNameBuffer for the caller to copy.
            if (RefuseEmptyOwner(dialog, cUserField, g_OwnerNameBuffer))
                return 1;
            UnfilterNameField(dialog, cUserField);
            WarnErr::CleanEndDialog(dialog, 1);
        }
        return 1;
    }
    default: return 0;
    }
}
