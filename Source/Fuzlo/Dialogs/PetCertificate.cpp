// A pet's adoption certificate: the care alert when the family is already
// large, the naming of the pet and its owner, and the pledge.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

#include "Characters/PetSprite.h"
#include "Dialogs/AdoptFonts.h"
#include "Dialogs/AdoptionDialogs.h"
#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/DialogFrame.h"
#include "Dialogs/FuzloDialogPalette.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/CDlgGlobals.h"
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
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/FuzloInfo.h"
#include "Shell/FuzloApp.h"
#include "Shell/StandInCalls.h"
#include "World/Oberon.h"

namespace {

// Takes the user through up to three modal dialogs and reports whether the pet was adopted.
// DoNameAndAdoptPetDialog drives them in order: the care alert when three or more pets are already
// adopted, the naming, then the pledge; a result of 0 or less from one of them ends the adoption.
// The names pass between the steps in the global name buffers, and the fonts in g_AdoptFonts live
// from the first step to the last. Each dialog procedure keeps what its painting needs in file
// statics filled while the dialog starts up. A queued scripted answer replaces the whole sequence.
constexpr int cCareAlertDialog = 177;
constexpr int cNamePetDialog = 163;
constexpr int cPetPledgeDialog = 164;

constexpr int cNameField = 1102;
constexpr int cPetOwnerField = 1103;
constexpr int cQuestion = 1104;
// Picture i and label i of the care alert are found by adding i to these two bases, so nine
// consecutive ids must stay free after each: 1140 to 1148 and 1150 to 1158.
constexpr int cCareFirstPicture = 1140;
constexpr int cFirstLabel = 1150;
constexpr int cHeadline = 1160;
// The pledge's five lines take 1118 to 1122, directly below cNameLine.
constexpr int cFirstLine = 1118;
constexpr int cPledgeLineCount = 5;
constexpr int cNameLine = 1123;
constexpr int cDateLine = 1124;
constexpr int cAcceptLine = 1204;
constexpr int cPetPledgePicture = 1125;
constexpr int cPetPledgeBackground = 1205;
constexpr int cPetPledgeBitmap = 511;
constexpr int cWowString = 7117;
constexpr int cPetNameCaption = 5515;
constexpr int cPetSorry = 5513;
// Passed as the capacity when the owner's name is copied to m_lastUserName, so it must not exceed
// that buffer.
constexpr int cPetUserNameSize = 50;
constexpr int cPetHeadShotColor = 243;
constexpr int cMostPictures = 9;
// Height of one row of three pictures in dialog units; ShrinkCareAlertRows converts it to pixels.
constexpr int cRowDialogUnits = 67;

constexpr EFoleySound cCareAlertFoley = 19;
constexpr EFoleySound cPetNamingFoley = 20;
constexpr EFoleySound cPetPledgeFoley = 21;
constexpr EFoleySound cCertificateFoley = 16;

// Answers are used up from the front, one for each call of DoNameAndAdoptPetDialog.
std::deque<NameAndAdoptAnswer> s_NameAndAdoptAnswers;

// Caught from the SetFont message, which a dialog gets before InitDialog, so the names can be
// measured in the font that the labels show.
plat::FontHandle s_CareAlertFont = nullptr;
// Fixed when the alert starts up, so that painting covers the same pets that were given labels.
int s_CareAlertShown = 0;
plat::FontHandle s_PledgeFont = nullptr;
// Loaded when the pledge starts up and destroyed by EndPetPledge.
plat::BitmapHandle s_PetPledgeBackground = nullptr;
// Borrowed from the pet's record through the dialog parameter; it is not destroyed here, and it is
// null when no matching pet was found.
plat::BitmapHandle s_PledgeHeadShot = nullptr;

// The two lists are read in parallel, so the shorter one sets the count and an index below it is
// valid in both.
int AdoptedPetCount()
{
    return std::min(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), FuzloInfo::s_AdoptedPetFuzloInfo.GetSize());
}

// Has to run on each way out once the fonts exist. The pointer is cleared because the dialog
// procedures test it before use.
void FreeFonts()
{
    delete g_AdoptFonts;
    g_AdoptFonts = nullptr;
}

// Raises the frame-skip count and runs one dialog of the sequence (the
// nesting count is held by the caller).
intptr_t RunInSequence(int templateId, plat::DialogProc proc, intptr_t param)
{
    if (g_DlgGlobals != nullptr)
        ++g_DlgGlobals->m_SkipTimerMsg;
    const plat::WindowHandle owner = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr;
    return plat::RunModalDialog(plat::ProgramModule(), templateId, owner, proc, param);
}

// The scripted answer of a test, when one is queued: the dialogs are not
// shown, and the answer is applied as the dialogs would.
bool TakeScriptedAnswer(LoadInfo* info, FuzloInfo* record, bool& soundPlayed, bool& adopt)
{
    if (s_NameAndAdoptAnswers.empty())
        return false;
    NameAndAdoptAnswer answer = std::move(s_NameAndAdoptAnswers.front());
    s_NameAndAdoptAnswers.pop_front();
    RecordStandInCall("DoNameAndAdoptPetDialog", answer.adopt ? 1 : 0);
    // Set even for a refusal. The answer is also used up when info or record is null, but then it
    // counts as not adopted.
    soundPlayed = true;
    adopt = answer.adopt && info != nullptr && record != nullptr;
    if (adopt) {
        // An empty scripted name keeps the name the pet already has, while the adopter is passed
        // on as it stands.
        if (!answer.name.empty())
            SafeStringCopy(info->itsName, answer.name.c_str(), sizeof info->itsName);
        record->AdoptOwnerName(answer.adopter.c_str());
    }
    return true;
}

int TextWidthIn(plat::DcHandle dc, const char* text)
{
    plat::TextExtent extent;
    plat::MeasureContextText(dc, text, -1, extent);
    return static_cast<int>(extent.width);
}

int ItemWidth(plat::WindowHandle dialog, int item)
{
    XTRect<int, long> r;
    return GetDlgItemClientRect(dialog, item, r) ? static_cast<int>(r.right - r.left) : 0;
}

// A context measuring with the font, for the duration of `work`.
template <class Work>
void MeasureWith(plat::FontHandle font, Work work)
{
    plat::DcHandle dc = plat::OpenMemoryContext(nullptr);
    if (dc == nullptr)
        return;
    // The old font goes back in before the context is destroyed, so the caller's font is no longer
    // selected there. With a null font the context's own is measured. If no context opens, work
    // does not run and the caller's starting values stand.
    plat::FontHandle old = font != nullptr ? plat::UseFont(dc, font) : nullptr;
    work(dc);
    if (font != nullptr)
        plat::UseFont(dc, old);
    plat::DestroyContext(dc);
}

// The filters come off while the two fields still exist, undoing what InitDialog put on; each way
// of closing the naming dialog goes through here.
void EndPetNaming(plat::WindowHandle dialog, intptr_t result)
{
    UnfilterNameField(dialog, cNameField);
    UnfilterNameField(dialog, cPetOwnerField);
    WarnErr::CleanEndDialog(dialog, result);
}

void EndPetPledge(plat::WindowHandle dialog, intptr_t result)
{
    if (s_PetPledgeBackground != nullptr) {
        plat::DestroyBitmap(s_PetPledgeBackground);
        s_PetPledgeBackground = nullptr;
    }
    WarnErr::CleanEndDialog(dialog, result);
}

} // namespace

void SetNameAndAdoptAnswersForTesting(std::vector<NameAndAdoptAnswer> answers)
{
    // Replaces the queue, so answers left over from an earlier test are dropped.
    s_NameAndAdoptAnswers.assign(answers.begin(), answers.end());
}

// Returns true only when the pledge is accepted, or when a scripted answer adopts. The scripted
// answer is taken before the null and open-dialog checks, so those do not hold it up.
bool DoNameAndAdoptPetDialog(LoadInfo* info, FuzloInfo* record, bool& soundPlayed)
{
    bool adopt = false;
    if (TakeScriptedAnswer(info, record, soundPlayed, adopt))
        return adopt;
    // 1.
    if (info == nullptr || record == nullptr || ModalDialogIsUp())
        return false;
    // 2. The count is held once for the whole sequence.
    ModalDialogScope scope;
    g_AdoptFonts = (new AdoptFonts)->Init();
    // 3.
    if (AdoptedPetCount() >= 3) {
        // Covers both a refusal, which gives 0, and a dialog that failed to run, which gives -1.
        if (RunInSequence(cCareAlertDialog, CareAlertDlgProc, 0) <= 0) {
            FreeFonts();
            return false;
        }
    }
    // 4.
    g_NameCheckExcludedIndex = -1;
    // The naming dialog edits these copies, so cancelling it leaves info and record as they were.
    SafeStringCopy(g_PetNameBuffer, info->itsName, sizeof g_PetNameBuffer);
    SafeStringCopy(g_PetKindBuffer, info->itsBreedName, sizeof g_PetKindBuffer);
    const char* owner = record->GetOwnerName();
    // The owner field starts with the record's own owner, else the last name used, else nothing.
    SafeStringCopy(g_OwnerNameBuffer,
                   owner != nullptr && owner[0] != '\0' ? owner
                   : g_ShlGlobals != nullptr           ? g_ShlGlobals->m_lastUserName
                                                       : "",
                   sizeof g_OwnerNameBuffer);
    // 5.
    if (RunInSequence(cNamePetDialog, NamePetDlgProc, 1 | (record->m_IsFemale ? 2 : 0)) <= 0) {
        FreeFonts();
        return false;
    }
    // 6. Written only once the names were accepted.
    SafeStringCopy(info->itsName, g_PetNameBuffer, sizeof info->itsName);
    record->AdoptOwnerName(g_OwnerNameBuffer);
    // Remembered so that the next pet without an owner starts with this name. A pledge refused
    // later does not take back the names written here.
    if (g_ShlGlobals != nullptr)
        SafeStringCopy(g_ShlGlobals->m_lastUserName, g_OwnerNameBuffer, cPetUserNameSize);
    // 7.
    plat::BitmapHandle headShot = nullptr;
    zqvector<ZuraSprite*> found;
    FuzloMatch().ScreenList(g_Oberon.GetFastList(), found, false);
    // Looks for the on-screen sprite of the pet being adopted, matching its session id with
    // itsClassID. Sprites that are not pets fail the cast and are skipped. The head shot is made
    // before the thumbnail is fetched, and the first match ends the search.
    for (int32_t i = 0; i < found.GetSize(); ++i) {
        auto* pet = dynamic_cast<PetSprite*>(found[i]);
        if (pet == nullptr || pet->GetSessionID() != info->itsClassID)
            continue;
        pet->CreateHeadShot(static_cast<ColorTypes>(cPetHeadShotColor));
        if (FuzloInfo* own = pet->GetFuzloInfo())
            headShot = own->GetThumbnailBitmap();
        break;
    }
    // 8. Once per adoption, whatever the number of pets adopted at once.
    if (!soundPlayed) {
        soundPlayed = true;
        PlayDialogFoley(cCertificateFoley);
    }
    // 9. 10.
    const intptr_t pledge = RunInSequence(cPetPledgeDialog, PledgeDlgProc, reinterpret_cast<intptr_t>(headShot));
    // Not before the pledge has closed, since it measures and paints with these fonts.
    FreeFonts();
    return pledge > 0;
}

// Works on the global name buffers: InitDialog shows them and OK reads the fields back. The result
// is 1 when both names pass and 0 for Cancel or Close.
intptr_t NamePetDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::InitDialog: {
        PlayDialogFoley(cPetNamingFoley);
        FilterNameField(dialog, cNameField);
        plat::SetDialogItemText(dialog, cNameField, g_PetNameBuffer);
        PushEventToAllChrz(eEvent_NamingDialog, g_CursorSprite, g_EmptySprite, nullptr);
        plat::SetDialogItemText(dialog, cPetOwnerField, g_OwnerNameBuffer);
        FilterNameField(dialog, cPetOwnerField);
        if ((lParam & 1) != 0) {
            // The question in the template is itself a printf format with a place for the kind:
            // "Name your %s" with "Tabby" becomes "Name your Tabby". Changing the template's text
            // must keep that place a string.
            const std::string format = plat::GetDialogItemText(dialog, cQuestion).substr(0, 255);
            char text[512];
            std::snprintf(text, sizeof text, format.c_str(), g_PetKindBuffer);
            plat::SetDialogItemText(dialog, cQuestion, text);
        }
        return 1;
    }
    case plat::msg::Paint: InitFuzloDialogPalette(dialog); return 0;
    case plat::msg::Close: EndPetNaming(dialog, 0); return 1;
    case plat::msg::Command: {
        const int command = static_cast<int>(plat::LowHalf(wParam));
        if (command == plat::kIdCancel) {
            EndPetNaming(dialog, 0);
        } else if (command == plat::kIdOk) {
            ReadItemText(dialog, cNameField, g_PetNameBuffer, sizeof g_PetNameBuffer);
            ReadItemText(dialog, cPetOwnerField, g_OwnerNameBuffer, sizeof g_OwnerNameBuffer);
            // A refused name returns without ending the dialog, so the user can correct it and
            // press OK again.
            if (!ValidatePetName(dialog, g_NameCheckExcludedIndex)) {
                RefuseField(dialog, cNameField, g_PetNameBuffer);
                return 1;
            }
            // Stripping comes before the empty test, so an owner name made only of blanks is
            // refused as well.
            XSystem::StripTrailingBlanksAndNonLegalChars(g_OwnerNameBuffer);
            if (g_OwnerNameBuffer[0] == '\0') {
                WarnErr::WarningMessage(eErrEmptyName, cPetNameCaption, cPetSorry, plat::mb::IconInformation);
                RefuseField(dialog, cPetOwnerField, g_OwnerNameBuffer);
                return 1;
            }
            EndPetNaming(dialog, 1);
        }
        return 1;
    }
    default: return 0;
    }
}

// ---- The care alert -------------------------------------------------------

int CareAlertMostShown(int workAreaHeight, bool largeFonts)
{
    int most = cMostPictures;
    if (workAreaHeight < 750 && largeFonts)
        most -= 3;
    if (workAreaHeight < 580)
        most -= 3;
    return most;
}

// Tries ever shorter prefixes until one fits together with the dots. With a width of 50, dots of 6
// and 8 for each letter, "Marmalade" needs 72; the prefix may take 44, so five letters at 40 fit
// and give "Marma...". When not even one letter fits beside the dots, the full name comes back.
// The measuring function is passed in, so no window is needed to use this.
std::string CutNameToWidth(const std::string& name, int width, int (*measure)(const char* text, void* context),
                           void* context)
{
    if (measure(name.c_str(), context) <= width)
        return name;
    // Measured as a difference between two strings, so any fixed extra that the font adds to a
    // whole string cancels out.
    const int dots = measure("MM...", context) - measure("MM", context);
    for (size_t length = name.size() - 1; length >= 1; --length) {
        const std::string prefix = name.substr(0, length);
        if (measure(prefix.c_str(), context) <= width - dots)
            return prefix + "...";
    }
    return name;
}

// The first label's width serves for all labels, so they must be equally wide in the template.
void FillCareAlertNames(plat::WindowHandle dialog, plat::FontHandle font, int count)
{
    const int width = ItemWidth(dialog, cFirstLabel);
    MeasureWith(font, [&](plat::DcHandle dc) {
        // Captures nothing, so that it converts to the plain function pointer CutNameToWidth
        // takes; the drawing context travels through the context argument instead.
        auto measure = [](const char* text, void* context) {
            return TextWidthIn(static_cast<plat::DcHandle>(context), text);
        };
        for (int i = 0; i < count && i < AdoptedPetCount(); ++i) {
            const char* name = FuzloInfo::s_AdoptedPetLoadInfo[i].itsName;
            // The length is bounded because a name that fills its array need not end in a null.
            const std::string shown = CutNameToWidth(std::string(name, strnlen(name, cLoadInfoNameSize)), width,
                                                     measure, dc);
            plat::SetDialogItemText(dialog, cFirstLabel + i, shown.c_str());
        }
    });
}

// Closes up the rows left empty below the pictures. Only whole rows count: with 4 of 9 shown, (9 -
// 4) / 3 = 1 row goes; with 7 shown, 2 / 3 = 0 and nothing moves.
void ShrinkCareAlertRows(plat::WindowHandle dialog, int shown, int most)
{
    const int rows = (most - shown) / 3;
    plat::Rect units{0, 0, 0, rows * cRowDialogUnits};
    // Dialog units depend on the dialog's font, so the height in pixels has to be asked of the
    // dialog itself.
    plat::MapDialogRect(dialog, units);
    const int height = units.bottom - units.top;
    if (height == 0)
        return;
    // These controls move up by the height removed. NoSize makes the two zero sizes below ignored.
    for (int item : {1163, 1, 2, 1166, 1167, 1161, 1162, 1164, 1165}) {
        XTRect<int, long> r;
        if (GetDlgItemClientRect(dialog, item, r))
            plat::PlaceWindow(plat::GetDialogItem(dialog, item), nullptr, r.left, r.top - height, 0, 0,
                              plat::swp::NoSize | plat::swp::NoZOrder | plat::swp::NoActivate);
    }
    for (int i = shown; i < most; ++i) {
        plat::ShowOrHideWindow(plat::GetDialogItem(dialog, cCareFirstPicture + i), plat::show::Hide);
        plat::ShowOrHideWindow(plat::GetDialogItem(dialog, cFirstLabel + i), plat::show::Hide);
    }
    plat::Rect window;
    // The screen rectangle includes the frame, so taking the height off it leaves caption and
    // borders intact. NoMove makes the zero position ignored.
    if (plat::GetWindowScreenRect(dialog, window))
        plat::PlaceWindow(dialog, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - height,
                          plat::swp::NoMove | plat::swp::NoZOrder | plat::swp::NoActivate);
}

intptr_t CareAlertDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::SetFont: s_CareAlertFont = reinterpret_cast<plat::FontHandle>(wParam); return 0;
    case plat::msg::InitDialog: {
        static_cast<void>(lParam);
        PlayDialogFoley(cCareAlertFoley);
        const int count = AdoptedPetCount();
        const plat::Rect work = plat::WorkArea();
        const int most =
            CareAlertMostShown(work.bottom - work.top, g_AdoptFonts != nullptr && g_AdoptFonts->m_LargeFonts);
        s_CareAlertShown = std::min(count, most);
        FillCareAlertNames(dialog, s_CareAlertFont, s_CareAlertShown);
        // Given nine rather than the screen's limit, because the template is laid out for nine
        // pictures; rows cut for a low screen are closed up too.
        ShrinkCareAlertRows(dialog, s_CareAlertShown, cMostPictures);
        std::string format;
        // Two sets of controls share the dialog and one is hidden. If each pet has a picture, the
        // template's own headline is used; if there are more, the program string takes over. Ten
        // pets on a high screen show 9 pictures and the second wording.
        if (count <= most) {
            format = plat::GetDialogItemText(dialog, cHeadline);
            for (int item : {1162, 1167, 1163})
                plat::ShowOrHideWindow(plat::GetDialogItem(dialog, item), plat::show::Hide);
        } else {
            char wow[512] = "";
            plat::LoadProgramString(cWowString, wow, sizeof wow);
            format = wow;
            for (int item : {1161, 1166})
                plat::ShowOrHideWindow(plat::GetDialogItem(dialog, item), plat::show::Hide);
        }
        char text[512];
        // Both headlines are printf formats that receive the full number of pets, not the number
        // shown.
        std::snprintf(text, sizeof text, format.substr(0, 255).c_str(), count);
        plat::SetDialogItemText(dialog, cHeadline, text);
        return 1;
    }
    case plat::msg::Paint: {
        plat::PaintInfo paint;
        plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
        // The count is tested again because the list may have become shorter since the dialog
        // started; a pet without a record leaves its picture blank.
        if (dc != nullptr)
            for (int i = 0; i < s_CareAlertShown && i < AdoptedPetCount(); ++i)
                if (FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[i].Get())
                    PaintBitmapToDlgItem(record->GetThumbnailBitmap(), dialog, dc, cCareFirstPicture + i, 0,
                                         eStretchCenter);
        plat::EndWindowPaint(dialog, paint);
        return 0;
    }
    case plat::msg::Close: WarnErr::CleanEndDialog(dialog, 0); return 1;
    case plat::msg::Command: {
        const int command = static_cast<int>(plat::LowHalf(wParam));
        // Only OK gives 1, which lets DoNameAndAdoptPetDialog go on to the naming. Other commands
        // are swallowed.
        if (command == plat::kIdOk || command == plat::kIdCancel)
            WarnErr::CleanEndDialog(dialog, command == plat::kIdOk ? 1 : 0);
        return 1;
    }
    default: return 0;
    }
}

// ---- The pledge -----------------------------------------------------------

int PledgePrefixBlanks(int itemWidth, int widest, int blankWidth)
{
    // A font whose blank has no width gives no prefix rather than a
    // division by zero.
    if (blankWidth <= 0)
        return 0;
    const int pad = ((itemWidth - widest) / 2 + 1) / blankWidth + 1;
    return std::clamp(pad, 0, 255);
}

namespace {

// Line i of the pledge's format filled with the prefix and its values.
std::string PledgeLine(const std::string& format, int line, const char* prefix)
{
    char text[1024];
    // The first line names the owner and the others the pet and its kind, in that order after the
    // prefix. A format that uses fewer values is fine, since printf ignores surplus arguments.
    if (line == 0)
        std::snprintf(text, sizeof text, format.c_str(), prefix, g_OwnerNameBuffer);
    else
        std::snprintf(text, sizeof text, format.c_str(), prefix, g_PetNameBuffer, g_PetKindBuffer);
    return text;
}

// Replaces the template's layout with fixed positions when the dialog came out wider than 571.
void LayOutLargePledge(plat::WindowHandle dialog)
{
    static const int tops[cPledgeLineCount] = {80, 107, 133, 159, 185};
    for (int i = 0; i < cPledgeLineCount; ++i)
        PlaceItem(dialog, cFirstLine + i, 11, tops[i], 539, 16);
    PlaceItem(dialog, cNameLine, 17, 320, 528, 20);
    PlaceItem(dialog, cAcceptLine, 17, 346, 530, 20);
    PlaceItem(dialog, cDateLine, 17, 372, 530, 20);
    PlaceItem(dialog, plat::kIdOk, 150, 401, 105, 23);
    PlaceItem(dialog, plat::kIdCancel, 304, 401, 105, 23);
    PlaceItem(dialog, cPetPledgeBackground, 0, 0, 561, 444);
    PlaceItem(dialog, cPetPledgePicture, 224, 226, 116, 89);
    SizeAndCentre(dialog, 571, 454);
}

} // namespace

intptr_t PledgeDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::SetFont: s_PledgeFont = reinterpret_cast<plat::FontHandle>(wParam); return 0;
    case plat::msg::InitDialog: {
        PlayDialogFoley(cPetPledgeFoley);
        s_PledgeHeadShot = reinterpret_cast<plat::BitmapHandle>(lParam);
        plat::Rect window;
        // Has to come before the prefix is worked out, because that depends on the width of the
        // first line's item.
        if (plat::GetWindowScreenRect(dialog, window) && window.right - window.left > 571)
            LayOutLargePledge(dialog);
        // The five lines centred as one block by a prefix of blanks.
        std::string formats[cPledgeLineCount];
        int widest = 0, blank = 0;
        // All formats are copied first, as the finished lines are later written over them in the
        // same controls.
        for (int i = 0; i < cPledgeLineCount; ++i)
            formats[i] = plat::GetDialogItemText(dialog, cFirstLine + i).substr(0, 255);
        // The small font is the one Paint draws these five lines with; measuring in another would
        // put the block off centre.
        MeasureWith(g_AdoptFonts != nullptr ? g_AdoptFonts->m_SmallFont : nullptr, [&](plat::DcHandle dc) {
            for (int i = 0; i < cPledgeLineCount; ++i)
                widest = std::max(widest, TextWidthIn(dc, PledgeLine(formats[i], i, "").c_str()));
            // The M after the blanks keeps them from being trailing blanks, and the difference of
            // the two widths is one blank.
            blank = TextWidthIn(dc, "   M") - TextWidthIn(dc, "  M");
        });
        const std::string prefix(
            static_cast<size_t>(PledgePrefixBlanks(ItemWidth(dialog, cFirstLine), widest, blank)), ' ');
        // Each line gets the same prefix, so their left edges agree and the widest line sits in
        // the middle.
        for (int i = 0; i < cPledgeLineCount; ++i)
            plat::SetDialogItemText(dialog, cFirstLine + i, PledgeLine(formats[i], i, prefix.c_str()).c_str());
        const std::string nameFormat = plat::GetDialogItemText(dialog, cNameLine).substr(0, 255);
        char name[1024];
        std::snprintf(name, sizeof name, nameFormat.c_str(), g_PetNameBuffer, g_PetKindBuffer);
        plat::SetDialogItemText(dialog, cNameLine, name);
        // The date item's own text is the format, filled with the current time.
        const std::string date = FormatAdoptionDate(
            plat::GetDialogItemText(dialog, cDateLine).substr(0, 127).c_str(), plat::WallClockSeconds());
        plat::SetDialogItemText(dialog, cDateLine, date.c_str());
        ReloadDialogPicture(s_PetPledgeBackground, cPetPledgeBitmap);
        // The hidden controls still serve as storage: Paint reads their text and places and draws
        // the lines itself with a transparent background, so the picture shows through.
        for (int item : {cFirstLine, cFirstLine + 1, cFirstLine + 2, cFirstLine + 3, cFirstLine + 4, cNameLine,
                         cDateLine, cAcceptLine})
            plat::ShowOrHideWindow(plat::GetDialogItem(dialog, item), plat::show::Hide);
        return 1;
    }
    case plat::msg::Paint: {
        plat::PaintInfo paint;
        plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
        if (dc != nullptr) {
            // The background goes first, since the head shot and the text are drawn over it.
            PaintBitmapToDlgItem(s_PetPledgeBackground, dialog, dc, cPetPledgeBackground, 0, eStretchCenter);
            PaintBitmapToDlgItem(s_PledgeHeadShot, dialog, dc, cPetPledgePicture, 0, eStretchCenter);
            plat::FontHandle small = g_AdoptFonts != nullptr ? g_AdoptFonts->m_SmallFont : nullptr;
            for (int i = 0; i < cPledgeLineCount; ++i)
                DrawTextLineInDlgItem(small, plat::GetDialogItemText(dialog, cFirstLine + i).c_str(), dialog, dc,
                                      cFirstLine + i, 0, plat::kBackgroundTransparent);
            // These three lines use the dialog's own font, unlike the pledge lines above.
            for (int item : {cNameLine, cAcceptLine, cDateLine})
                DrawTextLineInDlgItem(s_PledgeFont, plat::GetDialogItemText(dialog, item).c_str(), dialog, dc, item,
                                      1, plat::kBackgroundTransparent);
        }
        plat::EndWindowPaint(dialog, paint);
        return 0;
    }
    // Close and Cancel both give 0, so the adoption is refused; each way out passes through
    // EndPetPledge, which releases the background.
    case plat::msg::Close: EndPetPledge(dialog, 0); return 1;
    case plat::msg::Command: {
        const int command = static_cast<int>(plat::LowHalf(wParam));
        if (command == plat::kIdOk || command == plat::kIdCancel)
            EndPetPledge(dialog, command == plat::kIdOk ? 1 : 0);
        return 1;
    }
    default: return 0;
    }
}
