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
#include "Foundation/LoadInfo.h"
#include "Foundation/WarnErr.h"
#include "Objects/FuzloText.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/System/Random.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/Draw/Gdi.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Records/TextInfo.h"

namespace {

constexpr int cProfileDialog = 183;
constexpr int cPicture = 1182;
constexpr int cHeading = 1183;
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
constexpr int cFamilyTreeButton = 1187;
constexpr int cFamilyTreeDialog = 190;
constexpr int cTreeFrame = 1290;
constexpr int cAncestorPicture = 509;
// The generations a tree shows at most.
constexpr int cMaxTreeDepth = 4;
// The caption of a tree node: name, breed, date and adopter.
constexpr const char* cTreeCaption = "%s\r\n%s\r\n%s\r\n%s";

// The baby the open profile shows.
int32_t s_ProfilePet = -1;

bool IsAdoptedIndex(int32_t n)
{
    return n >= 0 && n < FuzloInfo::s_AdoptedPetLoadInfo.GetSize() && n < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() &&
           FuzloInfo::s_AdoptedPetFuzloInfo[n].Get() != nullptr;
}

std::string ProgramString(int id)
{
    char text[1024] = "";
    plat::LoadProgramString(id, text, sizeof text);
    return text;
}

std::string NameOf(int32_t n)
{
    const LoadInfo& info = FuzloInfo::s_AdoptedPetLoadInfo[n];
    return std::string(info.itsName, strnlen(info.itsName, sizeof info.itsName));
}

// The age word of the record: one of the four words of its class text.
std::string AgeWord(const FuzloInfo& record, const LoadInfo& header)
{
    const char* text = FuzloText::self().GetText(record.IsAdopted() ? 0 : 1, header);
    char words[4][64] = {};
    if (text != nullptr)
        std::sscanf(text, "%63s %63s %63s %63s", words[0], words[1], words[2], words[3]);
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
constexpr int cRandomSlots[4] = {2, 5, 8, 11};
constexpr int cDigitSlots[8] = {0, 1, 3, 4, 6, 7, 9, 10};

} // namespace

std::string LineUpFacts(const std::string& facts)
{
    // Each line's label is what comes before its first tab; the values start
    // in one column, two spaces past the longest label.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = facts.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(facts.substr(start, end - start));
    const std::string rest = facts.substr(start);
    size_t column = 0;
    for (const std::string& line : lines) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos && tab > 0) {
            const size_t last = line.find_last_not_of(' ', tab - 1);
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
            label.resize(column + 2, ' ');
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
    if (localtime_r(&when, &local) == nullptr || local.tm_mon < 0 || local.tm_mon > 11)
        return "";
    char text[cDateLength + 1];
    std::snprintf(text, sizeof text, "%s %d, %d", months[local.tm_mon], local.tm_mday, local.tm_year + 1900);
    return text;
}

char* FormatMatchCode(uint32_t number, char* out)
{
    int digits[10];
    uint32_t rest = number;
    for (int i = 9; i >= 0; --i) {
        digits[i] = static_cast<int>(rest % 10);
        rest /= 10;
    }
    int randoms[4];
    for (int& r : randoms)
        r = (plat::NextRandom() >> 2) % cMatchBase;
    const int lead = digits[0] * 10 + digits[1];
    int values[12] = {};
    for (int k = 0; k < 4; ++k)
        values[cRandomSlots[k]] = randoms[k];
    int trits = lead;
    for (int j = 0; j < 8; ++j) {
        int value = digits[2 + (j + randoms[0] % 8) % 8];
        if (j < 4) {
            value += 10 * (trits % 3);
            trits /= 3;
        } else {
            value = (value + randoms[j - 4]) % cMatchBase;
        }
        values[cDigitSlots[j]] = value;
    }
    char* at = out;
    for (int c = 0; c < 12; ++c) {
        if (c == 4 || c == 8)
            *at++ = '-';
        *at++ = cMatchAlphabet[values[c]];
    }
    *at = '\0';
    return out;
}

bool DecodeMatchCode(const std::string& code, uint32_t& number)
{
    if (code.size() != cMatchCodeLength || code[4] != '-' || code[9] != '-')
        return false;
    int values[12];
    int c = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        if (i == 4 || i == 9)
            continue;
        const char* found = std::strchr(cMatchAlphabet, code[i]);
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
            if (value >= 30)
                return false;
            lead += weight * (value / 10);
            weight *= 3;
            value %= 10;
        } else {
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
    if (whole > UINT32_MAX)
        return false;
    number = static_cast<uint32_t>(whole);
    return true;
}

std::string PetProfileFacts(int32_t n)
{
    if (!IsAdoptedIndex(n))
        return "";
    const FuzloInfo& record = *FuzloInfo::s_AdoptedPetFuzloInfo[n].Get();
    const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[n];
    const bool female = record.m_IsFemale;
    const std::string format = ProgramString(cFactsString);
    // The birth date, else the first time the baby was stamped; none when
    // the record holds neither.
    const int32_t when = record.m_BirthDate != 0 ? record.m_BirthDate : record.m_SessionTimes[0];
    const std::string date = when != 0 ? ProfileDate(when) : std::string();
    char code[cMatchCodeLength + 1];
    FormatMatchCode(static_cast<uint32_t>(record.m_IdNumber), code);
    const std::string yes = ProgramString(cYesWord);
    const std::string no = ProgramString(cNoWord);
    // Owner and breed come from the baby's file and may be of any length:
    // the facts are cut at the buffer's end.
    std::vector<char> buffer(cProfileFactsBuffer, '\0');
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), record.GetOwnerName(), FuzloInfo::GetBreedText(n),
                  ProgramString(female ? cFemaleWord : cMaleWord).c_str(),
                  ProgramString(record.IsAdopted() ? cAdoptedLabel : cBornLabel).c_str(), date.c_str(),
                  AgeWord(record, header).c_str(), ProgramString(female ? cSpayedLabel : cNeuteredLabel).c_str(),
                  (record.m_IsSpayed ? yes : no).c_str(), code, female ? ProgramString(cPregnantLabel).c_str() : " ",
                  female ? (record.IsPregnant() ? yes : no).c_str() : " ");
    std::string facts(buffer.data());
    const std::string notice = ProgramString(cTooMuchText);
    for (int32_t i = 0; i < record.m_Comments.GetSize(); ++i) {
        const CommentInfo* text = record.m_Comments[i];
        if (text == nullptr)
            continue;
        const size_t length = std::strlen(text->GetText());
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
    if (!IsAdoptedIndex(n) || ModalDialogIsUp())
        return;
    RunFuzloModalDialog(cProfileDialog, PetProfileDlgProc, n);
}

intptr_t PetProfileDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::InitDialog: {
        s_ProfilePet = static_cast<int32_t>(lParam);
        if (!IsAdoptedIndex(s_ProfilePet))
            return 1;
        const FuzloInfo& record = *FuzloInfo::s_AdoptedPetFuzloInfo[s_ProfilePet].Get();
        // A baby whose class gives no breed text is headed by its name.
        const char* breed = FuzloInfo::GetBreedText(s_ProfilePet);
        if (breed != nullptr && breed[0] != '\0')
            FormatDialogItem(dialog, cHeading, NameOf(s_ProfilePet).c_str(), breed);
        else
            plat::SetDialogItemText(dialog, cHeading, NameOf(s_ProfilePet).c_str());
        plat::SetDialogItemText(dialog, cComment,
                                record.m_CommentInfo != nullptr ? record.m_CommentInfo->GetText() : "");
        // The text view keeps no tab stops: the values are lined up by spaces.
        plat::SetDialogItemText(dialog, cFacts, LineUpFacts(PetProfileFacts(s_ProfilePet)).c_str());
        return 1;
    }
    case plat::msg::Paint: {
        plat::PaintInfo paint;
        plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
        if (dc != nullptr && IsAdoptedIndex(s_ProfilePet))
            PaintBitmapToDlgItem(FuzloInfo::s_AdoptedPetFuzloInfo[s_ProfilePet]->GetThumbnailBitmap(), dialog, dc,
                                 cPicture, 0, eStretchCenter);
        plat::EndWindowPaint(dialog, paint);
        return 0;
    }
    case plat::msg::Command: {
        // OK keeps the comment as typed in the baby's record; Cancel and the
        // close box keep the record as it was.
        const int command = static_cast<int>(plat::LowHalf(wParam));
        if (command == cFamilyTreeButton) {
            DoFamilyTreeDialog(s_ProfilePet);
            return 1;
        }
        if (command == 1 && IsAdoptedIndex(s_ProfilePet)) {
            const std::string comment = plat::GetDialogItemText(dialog, cComment);
            FuzloInfo& record = *FuzloInfo::s_AdoptedPetFuzloInfo[s_ProfilePet].Get();
            if (record.m_CommentInfo == nullptr)
                record.m_CommentInfo = std::make_unique<CommentInfo>();
            record.m_CommentInfo->AdoptText(comment.c_str(), -1);
        }
        if (command == 1 || command == 2) {
            s_ProfilePet = -1;
            WarnErr::CleanEndDialog(dialog, 0);
        }
        return 1;
    }
    case plat::msg::Close:
        s_ProfilePet = -1;
        WarnErr::CleanEndDialog(dialog, 0);
        return 1;
    default: return 0;
    }
}

namespace {

int32_t s_TreePet = -1;
plat::BitmapHandle s_TreePicture = nullptr;

} // namespace

plat::BitmapHandle RenderFamilyTree(int32_t n, plat::DcHandle like, FamilyTreeCanvas* drawn)
{
    const std::unique_ptr<AncestryInfo> root = AdoptedBabyAncestry(n);
    if (root == nullptr)
        return nullptr;
    plat::DcHandle dc = plat::OpenMemoryContext(like);
    if (dc == nullptr)
        return nullptr;
    MeasureFamilyTree(dc, root.get(), cMaxTreeDepth);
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
    canvas.repaint = plat::Rect{0, 0, width, height};
    DrawFamilyTree(root.get(), canvas, g_FamilyTree.RootX(), g_FamilyTree.RootY(), g_FamilyTree.depth, cTreeCaption,
                   ancestor);
    if (ancestor != nullptr)
        plat::DestroyBitmap(ancestor);
    plat::UseBitmap(dc, old);
    plat::DestroyContext(dc);
    if (drawn != nullptr)
        *drawn = canvas;
    return picture;
}

void DoFamilyTreeDialog(int32_t n)
{
    if (!IsAdoptedIndex(n))
        return;
    RunFuzloModalDialog(cFamilyTreeDialog, FamilyTreeDlgProc, n);
}

intptr_t FamilyTreeDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::InitDialog: {
        s_TreePet = static_cast<int32_t>(lParam);
        plat::DcHandle screen = plat::OpenWindowContext(dialog);
        if (s_TreePicture != nullptr)
            plat::DestroyBitmap(s_TreePicture);
        s_TreePicture = RenderFamilyTree(s_TreePet, screen, nullptr);
        if (screen != nullptr)
            plat::CloseWindowContext(dialog, screen);
        return 1;
    }
    case plat::msg::Paint: {
        plat::PaintInfo paint;
        plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
        if (dc != nullptr && s_TreePicture != nullptr)
            PaintBitmapToDlgItem(s_TreePicture, dialog, dc, cTreeFrame, 0, eStretchCenter);
        plat::EndWindowPaint(dialog, paint);
        return 0;
    }
    case plat::msg::Command:
    case plat::msg::Close: {
        if (message == plat::msg::Command) {
            const int command = static_cast<int>(plat::LowHalf(wParam));
            if (command != 1 && command != 2)
                return 0;
        }
        if (s_TreePicture != nullptr)
            plat::DestroyBitmap(s_TreePicture);
        s_TreePicture = nullptr;
        s_TreePet = -1;
        WarnErr::CleanEndDialog(dialog, 0);
        return 1;
    }
    default: return 0;
    }
}
