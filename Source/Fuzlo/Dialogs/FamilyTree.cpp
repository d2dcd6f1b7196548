#include "Dialogs/FamilyTree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Dialogs/PetProfile.h"
#include "Foundation/LoadInfo.h"
#include "Platform/Draw/Font.h"
#include "Platform/Files/ProgramStrings.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Foundation/DownloadInfo.h"

FamilyTreeMetrics g_FamilyTree;

namespace {

constexpr int cCaptionMeasure = 7003;
constexpr int cNodeHalfWidth = 59;
constexpr int cNodeHalfHeight = 45;
constexpr int cGenerationStep = 209;
// The picture inside a node's frame.
constexpr int cPictureWidth = 108;
constexpr int cPictureHeight = 80;

bool Meets(const plat::Rect& a, int left, int top, int right, int bottom)
{
    return left < a.right && a.left < right && top < a.bottom && a.top < bottom;
}

// The repaint rectangle in tree coordinates.
plat::Rect TreeRepaint(const FamilyTreeCanvas& canvas)
{
    return plat::Rect{canvas.repaint.left + canvas.originX, canvas.repaint.top + canvas.originY,
                      canvas.repaint.right + canvas.originX, canvas.repaint.bottom + canvas.originY};
}

int AdoptedIndexOf(const AncestryInfo& record)
{
    for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); ++i)
        if (FuzloInfo::s_AdoptedPetLoadInfo[i].itsGUID == record.GetID())
            return i;
    return -1;
}

void Line(const FamilyTreeCanvas& c, int x1, int y1, int x2, int y2)
{
    plat::SetPenPosition(c.dc, x1 - c.originX, y1 - c.originY, nullptr);
    plat::DrawLineTo(c.dc, x2 - c.originX, y2 - c.originY);
}

void DrawConnectors(FamilyTreeCanvas& c, int x, int y, int s)
{
    if (!Meets(TreeRepaint(c), x + 59, y - s, x + 149 + 1, y + s + 1))
        return;
    ++c.connectorsDrawn;
    plat::PenHandle pen = plat::MakePen(plat::PenStyle::Solid, 3, plat::RgbColor(0, 0, 0));
    plat::PenHandle old = plat::UsePen(c.dc, pen);
    Line(c, x + 59, y, x + 104, y);
    Line(c, x + 104, y, x + 104, y - s);
    Line(c, x + 104, y - s, x + 149, y - s);
    Line(c, x + 104, y, x + 104, y + s);
    Line(c, x + 104, y + s, x + 149, y + s);
    plat::UsePen(c.dc, old);
    plat::DestroyPen(pen);
}

void DrawNode(FamilyTreeCanvas& c, const AncestryInfo& record, int x, int y, const char* format,
              plat::BitmapHandle fallback)
{
    const int index = AdoptedIndexOf(record);
    const int32_t when = record.GetBirthDate() != 0 ? record.GetBirthDate() : record.GetAdoptionDate();
    const std::string date = when != 0 ? ProfileDate(when) : std::string();
    char caption[1024];
    auto text = [](const char* t) { return t != nullptr ? t : ""; };
    if (index >= 0) {
        const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[index];
        const std::string name(header.itsName, strnlen(header.itsName, sizeof header.itsName));
        const FuzloInfo* own = FuzloInfo::s_AdoptedPetFuzloInfo[index].Get();
        std::snprintf(caption, sizeof caption, format, name.c_str(), FuzloInfo::GetBreedText(index), date.c_str(),
                      own != nullptr ? own->GetOwnerName() : "");
    } else {
        const char* breed = record.GetBreed();
        std::snprintf(caption, sizeof caption, format, text(record.GetName()),
                      text(breed != nullptr ? DownloadInfo::GetVisualBreedFromBreedName(breed, eLoadType_None) : nullptr),
                      date.c_str(), text(record.GetAdopter()));
    }
    if (!Meets(TreeRepaint(c), x - cNodeHalfWidth, y - cNodeHalfHeight, x + cNodeHalfWidth,
               y - cNodeHalfHeight + 2 * g_FamilyTree.halfSpacing))
        return;
    ++c.nodesDrawn;
    plat::BitmapHandle picture = fallback;
    if (index >= 0 && FuzloInfo::s_AdoptedPetFuzloInfo[index].Get() != nullptr &&
        FuzloInfo::s_AdoptedPetFuzloInfo[index]->GetThumbnailBitmap() != nullptr)
        picture = FuzloInfo::s_AdoptedPetFuzloInfo[index]->GetThumbnailBitmap();
    plat::BitmapFacts facts{};
    if (picture != nullptr && plat::QueryBitmap(picture, facts)) {
        plat::DcHandle source = plat::OpenMemoryContext(c.dc);
        plat::BitmapHandle old = plat::UseBitmap(source, picture);
        // Only the frame's inside: a larger picture shows its middle.
        const int width = std::min(facts.width, cPictureWidth);
        const int height = std::min(facts.height, cPictureHeight);
        plat::CopyPixels(c.dc, x - 54 - c.originX, y - 40 - c.originY, width, height, source,
                         (facts.width - width) / 2, (facts.height - height) / 2, plat::rop::Copy);
        plat::UseBitmap(source, old);
        plat::DestroyContext(source);
    }
    const plat::ColorRef colour = record.IsFemale() ? plat::PaletteRgbColor(240, 158, 183)
                                                    : plat::PaletteRgbColor(130, 202, 255);
    plat::PenHandle pen = plat::MakePen(plat::PenStyle::Solid, 2, colour);
    plat::PenHandle oldPen = plat::UsePen(c.dc, pen);
    plat::BrushHandle oldBrush = plat::UseBrush(c.dc, plat::NullBrush());
    plat::DrawBox(c.dc, x - 59 - c.originX, y - 45 - c.originY, x + 59 - c.originX, y + 45 - c.originY);
    plat::UseBrush(c.dc, oldBrush);
    plat::UsePen(c.dc, oldPen);
    plat::DestroyPen(pen);
    const plat::Rect box{x - 500 - c.originX, y + 50 - c.originY, x + 500 - c.originX, y + 250 - c.originY};
    plat::SetContextBackMode(c.dc, 1);
    plat::DrawTextInRect(c.dc, caption, static_cast<int>(std::strlen(caption)), box, plat::textformat::Center);
}

} // namespace

void MeasureFamilyTree(plat::DcHandle dc, const AncestryInfo* root, int maxDepth)
{
    char format[256] = "";
    plat::LoadProgramString(cCaptionMeasure, format, sizeof format);
    char text[256];
    std::snprintf(text, sizeof text, format, "Calc", "The", "Height", "Now");
    const plat::Rect box{0, 0, 1000, 1000};
    const int height = plat::DrawTextInRect(nullptr, text, static_cast<int>(std::strlen(text)), box,
                                            plat::textformat::Center);
    int measured = 0;
    if (dc != nullptr) {
        // Measured only: drawn far outside any target.
        const plat::Rect away{-20000, -20000, -19000, -19000};
        measured = plat::DrawTextInRect(dc, text, static_cast<int>(std::strlen(text)), away, plat::textformat::Center);
    }
    g_FamilyTree.rowHeight = (measured > 0 ? measured : height > 0 ? height : 30) + 20;
    g_FamilyTree.halfSpacing = (g_FamilyTree.rowHeight + 90) / 2;
    int depth = root != nullptr ? static_cast<int>(root->GetMaximumTreeDepth()) - 1 : 0;
    if (depth > maxDepth)
        depth = maxDepth;
    g_FamilyTree.depth = depth < 0 ? 0 : depth;
}

void DrawFamilyTree(const AncestryInfo* record, FamilyTreeCanvas& canvas, int x, int y, int depth,
                    const char* captionFormat, plat::BitmapHandle fallback)
{
    if (record == nullptr || canvas.dc == nullptr)
        return;
    ++canvas.visited;
    DrawNode(canvas, *record, x, y, captionFormat, fallback);
    if (depth < 1 || record->GetMother() == nullptr)
        return;
    const int s = g_FamilyTree.halfSpacing * (1 << (depth - 1));
    DrawConnectors(canvas, x, y, s);
    DrawFamilyTree(record->GetMother(), canvas, x + cGenerationStep, y - s, depth - 1, captionFormat, fallback);
    if (record->GetFather() != nullptr)
        DrawFamilyTree(record->GetFather(), canvas, x + cGenerationStep, y + s, depth - 1, captionFormat, fallback);
}

std::unique_ptr<AncestryInfo> AdoptedBabyAncestry(int32_t n)
{
    if (n < 0 || n >= FuzloInfo::s_AdoptedPetLoadInfo.GetSize() || n >= FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() ||
        FuzloInfo::s_AdoptedPetFuzloInfo[n].Get() == nullptr)
        return nullptr;
    const FuzloInfo& record = *FuzloInfo::s_AdoptedPetFuzloInfo[n].Get();
    const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[n];
    auto root = std::make_unique<AncestryInfo>(record.m_IsFemale, false);
    const std::string name(header.itsName, strnlen(header.itsName, sizeof header.itsName));
    root->SetName(name.c_str());
    root->SetID(header.itsGUID);
    if (record.m_BirthAncestry != nullptr) {
        if (const AncestryInfo* mother = record.m_BirthAncestry->GetMother())
            root->AdoptMother(AncestryInfo::CloneAncestry(*mother));
        if (const AncestryInfo* father = record.m_BirthAncestry->GetFather())
            root->AdoptFather(AncestryInfo::CloneAncestry(*father));
    }
    return root;
}
