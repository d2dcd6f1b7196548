/*
 * Runs the modal profile of one adopted baby and the popup from which another is picked, renders a
 * family tree into a bitmap, and converts match numbers to and from printable codes. Painting and
 * commands share s_ProfilePet, which ShowProfileOf sets and EndProfile clears, so both follow the
 * baby last shown. The facts go from the adopted tables through PetProfileFacts, which embeds the
 * code from FormatMatchCode, and then through LineUpFacts to the text view. BuildAdoptedPetPopup
 * fills the popup, and ChooseAdoptedPet turns its command back into a table index.
 */
#include "Dialogs/PetProfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "Dialogs/AdoptionDialogs.h"
#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/DialogFrame.h"
#include "Dialogs/FamilyTree.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/WarnErr.h"
#include "Objects/FuzloIcons.h"
#include "Objects/FuzloText.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/System/Random.h"
#include "Platform/Input/Input.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/Draw/Gdi.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Records/TextInfo.h"

namespace {

constexpr int cProfileDialog = 183;
constexpr int cPicture = 1182;
constexpr int cProfileHeading = 1183;
constexpr int cComment = 1184;
constexpr int cFacts = 1185;
constexpr int cHeadingString = 7001;
constexpr int cFactsString = 7133;
constexpr int cAdoptedLabel = 7135;
constexpr int cBornLabel = 7136;
constexpr int cSpayedLabel = 7137;
constexpr int cNeuteredLabel = 7138;
constexpr int cFemaleWord = 7140;
constexpr int cMaleWord = 7141;
constexpr int cYesWord = 7142;
constexpr int cNoWord = 7143;
constexpr int cPregnantLabel = 7144;
constexpr int cTooMuchText = 7145;
// The longest printed date.
constexpr size_t cDateLength = 50;
constexpr int cPickAPetButton = 1186;
constexpr int cFamilyTreeButton = 1187;
constexpr int cAncestorPicture = 509;

// The baby the open profile shows.
int32_t s_ProfilePet = -1;

// The age word of the record: one of the four words of its class text.
std::string AgeWord(const FuzloInfo& record, const LoadInfo& header)
{
    const char* text = FuzloText::self().GetText(record.IsAdopted() ? 0 : 1, header);
    // The zeroed words make a null text, or one of fewer than four words, give an empty age word.
    // The width 63 in the scan leaves a byte for each terminator.
    char words[4][64] = {};
    if (text != nullptr)
        std::sscanf(text, "%63s %63s %63s %63s", words[0], words[1], words[2], words[3]);
    // The first test that holds decides; a record that passes none of them gets the third word.
    int which = 2;
    if (record.GetIsNewborn())
        which = 0;
    else if (record.GetIsInfant())
        which = 1;
    else if (record.GetIsReallyJuvenile())
        which = 2;
    else if (record.GetIsReallyAdult())
        which = 3;
    return words[which];
}

// Match codes. Code characters 0..11 (the dashes not counted): those at
// cRandomSlots hold random values r0..r3; the eight others, in order, are
// the digit slots 0..7. Digit slot j holds decimal digit 2 + (j + r0 % 8) % 8
// of the number's ten (digit 0 the most significant), so the digits start at
// a random place. The first two digits, as one value 0..42, are written in
// base 3 and folded into digit slots 0..3 as ten times each trit; digit
// slots 4..7 have r0..r3 added, modulo 33.
constexpr char cMatchAlphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr int cMatchBase = 33;
// Together with cDigitSlots this covers each position 0..11 once. Writing and reading share both
// tables, so a change here makes codes written earlier unreadable.
constexpr int cRandomSlots[4] = {2, 5, 8, 11};
constexpr int cDigitSlots[8] = {0, 1, 3, 4, 6, 7, 9, 10};

} // namespace

// Works in two passes, since the column is known only after every label has been measured.
std::string LineUpFacts(const std::string& facts)
{
    // Each line's label is what comes before its first tab; the values start
    // in one column, two spaces past the longest label.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = facts.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(facts.substr(start, end - start));
    // Text after the last line end, or the whole text when there is none, is passed on without
    // being lined up.
    const std::string rest = facts.substr(start);
    size_t column = 0;
    for (const std::string& line : lines) {
        const size_t tab = line.find('\t');
        // A tab at the very start means an empty label, and tab - 1 would wrap round to the
        // largest size_t.
        if (tab != std::string::npos && tab > 0) {
            const size_t last = line.find_last_not_of(' ', tab - 1);
            // Spaces at the end of a label do not count towards its width.
            column = std::max(column, last == std::string::npos ? 0 : last + 1);
        }
    }
    std::string out;
    for (const std::string& line : lines) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            out += line;
        } else {
            std::string label = line.substr(0, tab);
            // Pads a short label and may cut spaces off the end of a padded one, but no visible
            // character, as column is at least each label's trimmed length. With the labels "Age"
            // and "Breed" column is 5, so both values start at offset 7.
            label.resize(column + 2, ' ');
            // A run of several tabs counts as one separator; a line with nothing behind its tabs
            // keeps just the padded label.
            const size_t value = line.find_first_not_of('\t', tab);
            out += label + (value != std::string::npos ? line.substr(value) : std::string());
        }
        out += "\r\n";
    }
    return out + rest;
}

std::string ProfileDate(int64_t seconds)
{
    static const char* const months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
    const auto when = static_cast<time_t>(seconds);
    std::tm local{};
    // A time that cannot be converted gives an empty date; the month test also guards the table
    // index below.
    if (localtime_r(&when, &local) == nullptr || local.tm_mon < 0 || local.tm_mon > 11)
        return "";
    char text[cDateLength + 1];
    // tm_year counts from 1900, so 126 prints as 2026.
    std::snprintf(text, sizeof text, "%s %d, %d", months[local.tm_mon], local.tm_mday, local.tm_year + 1900);
    return text;
}

char* FormatMatchCode(uint32_t number, char* out)
{
    int digits[10];
    uint32_t rest = number;
    // Ten digits hold any 32-bit number; a smaller one is filled with leading zeros, so 1234
    // becomes 0000001234.
    for (int i = 9; i >= 0; --i) {
        digits[i] = static_cast<int>(rest % 10);
        rest /= 10;
    }
    int randoms[4];
    for (int& r : randoms)
        r = (plat::NextRandom() >> 2) % cMatchBase;
    // At most 42, because the largest number is 4294967295. Four base 3 digits reach 80, so it
    // always fits in them.
    const int lead = digits[0] * 10 + digits[1];
    int values[12] = {};
    for (int k = 0; k < 4; ++k)
        values[cRandomSlots[k]] = randoms[k];
    int trits = lead;
    for (int j = 0; j < 8; ++j) {
        // The start is shifted by r0 % 8. With r0 = 10 the shift is 2: slot 0 takes digits[4],
        // slot 5 takes digits[9] and slot 6 wraps round to digits[2].
        int value = digits[2 + (j + randoms[0] % 8) % 8];
        if (j < 4) {
            // The lowest trit goes first: 42 is 0 + 2*3 + 1*9 + 1*27, giving 0, 2, 1, 1. With a
            // shift of 0, the digits 9, 4, 9, 6 of 4294967295 become 9, 24, 19, 16. The largest
            // result is 29, so no modulus is needed and tens and units can be split again.
            value += 10 * (trits % 3);
            trits /= 3;
        } else {
            // A digit 7 with a random value of 30 becomes 37 % 33 = 4.
            value = (value + randoms[j - 4]) % cMatchBase;
        }
        values[cDigitSlots[j]] = value;
    }
    char* at = out;
    for (int c = 0; c < 12; ++c) {
        // c does not count the dashes, so they land at text positions 4 and 9, where
        // DecodeMatchCode expects them.
        if (c == 4 || c == 8)
            *at++ = '-';
        *at++ = cMatchAlphabet[values[c]];
    }
    *at = '\0';
    return out;
}

// Undoes FormatMatchCode step by step, reading the random values first because they hold the shift
// and the offsets. number is written only on success.
bool DecodeMatchCode(const std::string& code, uint32_t& number)
{
    // The length is tested first, so positions 4 and 9 exist and exactly twelve values are filled
    // below.
    if (code.size() != cMatchCodeLength || code[4] != '-' || code[9] != '-')
        return false;
    int values[12];
    int c = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        if (i == 4 || i == 9)
            continue;
        const char* found = std::strchr(cMatchAlphabet, code[i]);
        // strchr also finds the terminator, so a zero character inside the string would otherwise
        // pass as value 33.
        if (code[i] == '\0' || found == nullptr)
            return false;
        values[c++] = static_cast<int>(found - cMatchAlphabet);
    }
    int randoms[4];
    for (int k = 0; k < 4; ++k)
        randoms[k] = values[cRandomSlots[k]];
    int digits[10] = {};
    int lead = 0;
    int weight = 1;
    for (int j = 0; j < 8; ++j) {
        int value = values[cDigitSlots[j]];
        if (j < 4) {
            // Values 30 to 32 would give a trit of 3, which FormatMatchCode cannot produce.
            if (value >= 30)
                return false;
            // Rebuilds the first two digits from the lowest trit up: 9, 24, 19, 16 give 0 + 6 + 9
            // + 27 = 42.
            lead += weight * (value / 10);
            weight *= 3;
            value %= 10;
        } else {
            // Adding the base keeps the difference from going negative: 4 - 30 + 33 = 7. A result
            // above 9 is no decimal digit, so the code is refused.
            value = (value - randoms[j - 4] + cMatchBase) % cMatchBase;
            if (value > 9)
                return false;
        }
        digits[2 + (j + randoms[0] % 8) % 8] = value;
    }
    if (lead > 99)
        return false;
    uint64_t whole = static_cast<uint64_t>(lead);
    for (int i = 2; i < 10; ++i)
        whole = whole * 10 + static_cast<uint64_t>(digits[i]);
    // A code of valid characters can still stand for too much, as the trits allow 80 where 42 is
    // the most. The sum is kept in 64 bits so that this shows instead of wrapping.
    if (whole > UINT32_MAX)
        return false;
    number = static_cast<uint32_t>(whole);
    return true;
}

std::string PetProfileFacts(int32_t n)
{
    if (!IsAdoptedPetIndex(n))
        return "";
    const FuzloInfo& record = *FuzloInfo::s_AdoptedPetFuzloInfo[n].Get();
    const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[n];
    const bool female = record.m_IsFemale;
    const std::string format = plat::ProgramString(cFactsString);
    // The birth date, else the first time the baby was stamped; none when
    // the record holds neither.
    const int32_t when = record.m_BirthDate != 0 ? record.m_BirthDate : record.m_SessionTimes[0];
    const std::string date = when != 0 ? ProfileDate(when) : std::string();
    char code[cMatchCodeLength + 1];
    // The code has random characters, so two calls for the same baby can give different facts.
    FormatMatchCode(static_cast<uint32_t>(record.m_IdNumber), code);
    const std::string yes = plat::ProgramString(cYesWord);
    const std::string no = plat::ProgramString(cNoWord);
    // Owner and breed come from the baby's file and may be of any length:
    // the facts are cut at the buffer's end.
    std::vector<char> buffer(cProfileFactsBuffer, '\0');
    // The format string has to take eleven text values in just this order. For a male, single
    // spaces fill the last two, the pregnancy label and its answer.
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), record.GetOwnerName(), FuzloInfo::GetBreedText(n),
                  plat::ProgramString(female ? cFemaleWord : cMaleWord).c_str(),
                  plat::ProgramString(record.IsAdopted() ? cAdoptedLabel : cBornLabel).c_str(), date.c_str(),
                  AgeWord(record, header).c_str(), plat::ProgramString(female ? cSpayedLabel : cNeuteredLabel).c_str(),
                  (record.m_IsSpayed ? yes : no).c_str(), code,
                  female ? plat::ProgramString(cPregnantLabel).c_str() : " ",
                  female ? (record.IsPregnant() ? yes : no).c_str() : " ");
    std::string facts(buffer.data());
    const std::string notice = plat::ProgramString(cTooMuchText);
    for (int32_t i = 0; i < record.m_Comments.GetSize(); ++i) {
        const CommentInfo* text = record.m_Comments[i];
        if (text == nullptr)
            continue;
        const size_t length = std::strlen(text->GetText());
        // Room for the notice is counted before a text is accepted, so it still fits after any
        // accepted text. The first text that does not fit ends the list, even if a later one is
        // shorter.
        if (facts.size() + notice.size() + length >= cProfileFactsBuffer - 1) {
            facts += notice;
            break;
        }
        facts += text->GetText();
    }
    return facts;
}

void DoPetProfileDialog(int32_t n)
{
    if (!IsAdoptedPetIndex(n) || ModalDialogIsUp())
        return;
    // The index reaches PetProfileDlgProc as the lParam of its InitDialog message.
    RunFuzloModalDialog(cProfileDialog, PetProfileDlgProc, n);
}

namespace {

// The button's own procedure, held from InitDialog until EndProfile.
plat::WindowProc s_PickAPetProc = nullptr;

// Fills the dialog with adopted baby n's heading, comment and facts.
void ShowProfileOf(plat::WindowHandle dialog, int32_t n)
{
    // Set before the check, so for an index without a record the paint, family tree and OK
    // branches find no baby and do nothing with the tables.
    s_ProfilePet = n;
    if (!IsAdoptedPetIndex(n))
        return;
    const FuzloInfo& record = *FuzloInfo::s_AdoptedPetFuzloInfo[n].Get();
    // A baby whose class gives no breed text is headed by its name.
    const char* breed = FuzloInfo::GetBreedText(n);
    char heading[2 * sizeof(LoadInfo::itsName) + 64];
    if (breed != nullptr && breed[0] != '\0')
        std::snprintf(heading, sizeof heading, plat::ProgramString(cHeadingString).c_str(), AdoptedPetName(n).c_str(),
                      breed);
    else
        std::snprintf(heading, sizeof heading, "%s", AdoptedPetName(n).c_str());
    plat::SetDialogItemText(dialog, cProfileHeading, heading);
    plat::SetDialogItemText(dialog, cComment, record.m_CommentInfo != nullptr ? record.m_CommentInfo->GetText() : "");
    // The text view keeps no tab stops: the values are lined up by spaces.
    plat::SetDialogItemText(dialog, cFacts, LineUpFacts(PetProfileFacts(n)).c_str());
    // The picture is drawn only on Paint, so a newly chosen baby needs the dialog painted again.
    plat::InvalidateWindowArea(dialog, nullptr, false);
}

// OK, Cancel and the close box all leave through here; OK stores the comment before calling it,
// while s_ProfilePet still names the baby.
void EndProfile(plat::WindowHandle dialog)
{
    if (s_PickAPetProc != nullptr) {
        if (plat::WindowHandle button = plat::GetDialogItem(dialog, cPickAPetButton))
            plat::SetWindowProcedure(button, s_PickAPetProc);
        s_PickAPetProc = nullptr;
    }
    // The tree window is opened from this dialog and is closed before the dialog ends, so that it
    // does not outlive it.
    CloseFamilyTreeWindow();
    s_ProfilePet = -1;
    WarnErr::CleanEndDialog(dialog, 0);
}

} // namespace

// A choice made on the press refreshes the parent dialog; the message then still goes on to the
// button's own procedure, if one is held.
intptr_t PickAPetButtonProc(plat::WindowHandle button, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == plat::msg::LeftButtonDown) {
        const int32_t chosen = ChooseAdoptedPet(button);
        if (chosen >= 0)
            ShowProfileOf(plat::GetParentWindow(button), chosen);
    }
    return s_PickAPetProc != nullptr ? plat::CallWindowProcedure(s_PickAPetProc, button, message, wParam, lParam) : 0;
}

intptr_t PetProfileDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::InitDialog: {
        // The "Pick A Pet" button keeps its ordinary behaviour: its own
        // procedure is put back as soon as it was replaced, and a press
        // reaches the dialog as a command.
        if (plat::WindowHandle button = plat::GetDialogItem(dialog, cPickAPetButton)) {
            s_PickAPetProc = plat::SetWindowProcedure(button, PickAPetButtonProc);
            plat::SetWindowProcedure(button, s_PickAPetProc);
        }
        ShowProfileOf(dialog, static_cast<int32_t>(lParam));
        return 1;
    }
    case plat::msg::Paint: {
        plat::PaintInfo paint;
        plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
        // The index is read afresh at each paint, so the picture follows the last choice.
        // BeginWindowPaint is paired with EndWindowPaint even when nothing is drawn.
        if (dc != nullptr && IsAdoptedPetIndex(s_ProfilePet))
            PaintBitmapToDlgItem(FuzloInfo::s_AdoptedPetFuzloInfo[s_ProfilePet]->GetThumbnailBitmap(), dialog, dc,
                                 cPicture, 0, eStretchCenter);
        plat::EndWindowPaint(dialog, paint);
        return 0;
    }
    case plat::msg::Command: {
        // OK keeps the comment as typed in the baby's record; Cancel and the
        // close box keep the record as it was. "Pick A Pet" shows another
        // baby's profile; "Family Tree" opens the window of this baby's tree.
        const int command = static_cast<int>(plat::LowHalf(wParam));
        if (command == cPickAPetButton) {
            const int32_t chosen = ChooseAdoptedPet(plat::GetDialogItem(dialog, cPickAPetButton));
            // A dismissed popup gives -1 and leaves the profile shown as it is.
            if (chosen >= 0)
                ShowProfileOf(dialog, chosen);
            return 1;
        }
        if (command == cFamilyTreeButton) {
            // The tree is asked for by the low 16 bits of the identifier, the same form the popup
            // uses as its command, and not by table index.
            if (IsAdoptedPetIndex(s_ProfilePet))
                DoFamilyTreeWindow(static_cast<uint16_t>(FuzloInfo::s_AdoptedPetLoadInfo[s_ProfilePet].itsClassID));
            return 1;
        }
        if (command == 1 && IsAdoptedPetIndex(s_ProfilePet)) {
            const std::string comment = plat::GetDialogItemText(dialog, cComment);
            FuzloInfo& record = *FuzloInfo::s_AdoptedPetFuzloInfo[s_ProfilePet].Get();
            // A record may have no comment object yet, so one is made before the text is stored.
            if (record.m_CommentInfo == nullptr)
                record.m_CommentInfo = std::make_unique<CommentInfo>();
            record.m_CommentInfo->AdoptText(comment.c_str(), -1);
        }
        if (command == 1 || command == 2)
            EndProfile(dialog);
        return 1;
    }
    case plat::msg::Close: EndProfile(dialog); return 1;
    default: return 0;
    }
}

// Each early return gives back what was acquired up to then. The ancestry stays owned by root,
// which must live until the drawing is done.
plat::BitmapHandle RenderFamilyTree(int32_t n, plat::DcHandle like, FamilyTreeCanvas* drawn)
{
    const std::unique_ptr<AncestryInfo> root = AdoptedBabyAncestry(n);
    if (root == nullptr)
        return nullptr;
    plat::DcHandle dc = plat::OpenMemoryContext(like);
    if (dc == nullptr)
        return nullptr;
    // Measuring comes first because it fills g_FamilyTree, from which the bitmap's size, the
    // root's position and the depth are read below.
    MeasureFamilyTree(dc, root.get(), cMaxFamilyTreeDepth);
    const int width = g_FamilyTree.Width();
    const int height = g_FamilyTree.Height();
    plat::BitmapHandle picture = plat::CreateDisplayBitmap(like, width, height);
    if (picture == nullptr) {
        plat::DestroyContext(dc);
        return nullptr;
    }
    plat::BitmapHandle old = plat::UseBitmap(dc, picture);
    plat::FillArea(dc, plat::Rect{0, 0, width, height}, plat::WhiteBrush());
    plat::BitmapHandle ancestor = nullptr;
    ReloadDialogPicture(ancestor, cAncestorPicture);
    FamilyTreeCanvas canvas;
    canvas.dc = dc;
    // The repaint area spans the whole bitmap, so the tree is drawn complete and not just a
    // visible part.
    canvas.repaint = plat::Rect{0, 0, width, height};
    DrawFamilyTree(root.get(), canvas, g_FamilyTree.RootX(), g_FamilyTree.RootY(), g_FamilyTree.depth, cFamilyTreeCaption,
                   ancestor);
    if (ancestor != nullptr)
        plat::DestroyBitmap(ancestor);
    // The context's former bitmap is put back before the context goes, which leaves the picture
    // free to be handed to the caller.
    plat::UseBitmap(dc, old);
    plat::DestroyContext(dc);
    // Copied after the context was destroyed, so the dc in the copy can no longer be drawn with.
    if (drawn != nullptr)
        *drawn = canvas;
    return picture;
}

plat::MenuHandle BuildAdoptedPetPopup(plat::WindowHandle anchor)
{
    if (g_ShlGlobals == nullptr)
        return nullptr;
    plat::MenuHandle menu = g_ShlGlobals->NewPopupMenu();
    if (menu == nullptr)
        return nullptr;
    const std::string format = plat::ProgramString(cHeadingString);
    for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); ++i) {
        const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[i];
        // The two adopted tables are indexed alike, but the record table may be shorter or hold a
        // null; such a baby is still listed, without a picture.
        FuzloInfo* record = i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() ? FuzloInfo::s_AdoptedPetFuzloInfo[i].Get()
                                                                           : nullptr;
        char text[2 * sizeof header.itsName + 64];
        const char* breed = FuzloInfo::GetBreedText(i);
        // The program's own format, the name and breed only as values; a
        // baby whose class gives no breed text goes by its name, as in the
        // profile's heading.
        if (breed != nullptr && breed[0] != '\0')
            std::snprintf(text, sizeof text, format.c_str(), AdoptedPetName(i).c_str(), breed);
        else
            std::snprintf(text, sizeof text, "%s", AdoptedPetName(i).c_str());
        plat::MenuEntryInfo item;
        item.mask = plat::mim::Type | plat::mim::Id | plat::mim::Text | plat::mim::CheckMarks | plat::mim::Data;
        item.type = plat::mf::String;
        // The command is the identifier cut to 16 bits; ChooseAdoptedPet cuts the table's
        // identifiers the same way when it compares.
        item.id = static_cast<uint16_t>(header.itsClassID);
        item.text = text;
        item.checkedBitmap = record != nullptr ? record->GetThumbnailBitmap() : nullptr;
        item.uncheckedBitmap = FuzloIcons::self().GetIcon(header);
        // A male who has not run away gets 4, a female runaway 4 + 2 + 1 = 7; a baby without a
        // record gets 4.
        item.itemData = 4 + (record != nullptr && record->m_IsFemale ? 2 : 0) +
                        (record != nullptr && record->GetIsRunaway() ? 1 : 0);
        // The entry is inserted first and then given its bitmaps and data by position. A failure
        // of either call ends the filling, and the menu is returned with what it holds.
        if (!plat::InsertMenuEntry(menu, static_cast<uint32_t>(i), plat::mf::ByPosition | plat::mf::String,
                                   static_cast<uintptr_t>(item.id), text) ||
            !plat::SetMenuEntryInfo(menu, static_cast<uint32_t>(i), true, item))
            break;
    }
    plat::Rect place{};
    // Without an anchor, or when its rectangle cannot be read, the popup point keeps its earlier
    // value.
    if (anchor != nullptr && plat::GetWindowScreenRect(anchor, place)) {
        plat::WindowHandle shell = plat::MainWindow();
        plat::Point origin{place.right, place.top};
        if (shell != nullptr)
            plat::ScreenToClientPoint(shell, origin);
        g_ShlGlobals->m_popupPoint = XPoint(origin.x, origin.y);
    }
    return menu;
}

// Rebuilds the popup on each call, so the choice is made from the adopted tables as they are now.
int32_t ChooseAdoptedPet(plat::WindowHandle anchor)
{
    plat::MenuHandle menu = BuildAdoptedPetPopup(anchor);
    if (menu == nullptr || plat::MenuItemCount(menu) <= 0)
        return -1;
    // The anchor is kept in the shell window's client coordinates.
    plat::Point at{g_ShlGlobals->m_popupPoint.x, g_ShlGlobals->m_popupPoint.y};
    // Mapping screen point 0,0 into the shell gives the negated client origin, so subtracting it
    // turns client into screen coordinates. With the client area at 100,50 the result is -100,-50,
    // and 100 and 50 are added.
    plat::Point origin{0, 0};
    if (plat::WindowHandle shell = plat::MainWindow(); shell != nullptr && plat::ScreenToClientPoint(shell, origin)) {
        at.x -= origin.x;
        at.y -= origin.y;
    }
    const int32_t chosen = plat::TrackPopupMenuAt(menu, plat::tpm::ReturnCommand, at.x, at.y, anchor);
    // The tracking call answers with the chosen command; 0 means that nothing was picked.
    if (chosen <= 0)
        return -1;
    // The command is an identifier and not a position, so the table is searched for it; the first
    // match decides, and one without a record counts as no choice.
    for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); ++i)
        if (static_cast<uint16_t>(FuzloInfo::s_AdoptedPetLoadInfo[i].itsClassID) == static_cast<uint16_t>(chosen))
            return IsAdoptedPetIndex(i) ? i : -1;
    return -1;
}
