#include "FamilyDemoScene.h"

#include <algorithm>
#include <string>

#include "FigureViewerDraw.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Graphics/XDrawPort.h"
#include "Heredity/LnzMate.h"
#include "Heredity/XPhenotype.h"
#include "Heredity/XSex.h"
#include "Platform/System/Random.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cBackground = 138;
constexpr int cRuleColor = 133;
// Five columns: a parent, the children, the other parent; the adults in
// the upper row, the young figures in the lower.
constexpr int cColumnWidth = cFamilyDemoWidth / (cFamilyDemoChildren + 2);
constexpr int cAdultRowHeight = 250;
// The drawn size of a figure of default scale 100, in 256ths.
constexpr int32_t cBaseScale = 76;

// The sitting pose, sized by the description's first default scale.
FigureViewerPose Sitting(const Linez& description)
{
    FigureViewerPose pose;
    pose.frame = 0;
    pose.scale = cBaseScale * std::clamp(description.m_DefaultScales[0], 10, 200) / 100;
    return pose;
}

// Another description in the starter baby's folder, on its frame data.
FigureViewerSource WithDescription(FigureViewerSource source, const char* file)
{
    source.description = source.folder + file;
    return source;
}

FigureViewerSource Pip()
{
    return WithDescription(FigureViewerBaby(), "pip.lnz");
}

} // namespace

void MakeFamilyDemoPhenotype(XPhenotype& phenotype, uint32_t seed)
{
    // Both parents read with the seed the viewer reads them with; the
    // reading seeds the generator for the descriptions' variations, so the
    // coins are seeded afterwards.
    phenotype.AppendAncestor(FigureViewerBaby().description.c_str(), 1, nullptr);
    phenotype.AppendAncestor(Pip().description.c_str(), 1, nullptr);
    plat::SeedRandom(seed);
    const Linez& first = phenotype.GetAncestorList()[0];
    const Linez& second = phenotype.GetAncestorList()[1];
    for (int32_t t = 1; t < c_NumTraits; ++t) {
        const auto trait = static_cast<ETrait>(t);
        if (phenotype.GetValType(trait) == XPhenotype::eVal_Ancestor) {
            phenotype.SetTrait(trait, static_cast<int32_t>((plat::NextRandom() >> 2) % 2));
            continue;
        }
        auto value = [trait](const Linez& parent) {
            return trait == eTrait_Size ? parent.m_DefaultScales[0] : XPhenotype::GetTraitValueFromLnz(trait, parent);
        };
        phenotype.SetTrait(trait, XPhenotype::MixNumericAllele(trait, value(first), value(second)));
    }
    phenotype.CalculatePrimaryBreed();
    phenotype.SetRandSeed(seed);
}

FamilyDemoScene::FamilyDemoScene(uint32_t seed) : m_Seed(seed)
{
    m_Screen = testsupport::MakeScreenPort();
    const XRect pictureRect(0, 0, cFamilyDemoWidth, cFamilyDemoHeight);
    m_Picture = std::make_unique<XDrawPort>();
    m_Picture->XInitPort(&pictureRect, 8, true, true, true);

    const FigureViewerSource baby = FigureViewerBaby();
    const FigureViewerSource pip = Pip();
    m_Parents.push_back(std::make_unique<FigureViewerFigure>(baby));
    m_Parents.push_back(std::make_unique<FigureViewerFigure>(WithDescription(baby, "baby_young.lnz")));
    m_Parents.push_back(std::make_unique<FigureViewerFigure>(pip));
    m_Parents.push_back(std::make_unique<FigureViewerFigure>(WithDescription(pip, "pip_young.lnz")));
    Mix();
}

FamilyDemoScene::~FamilyDemoScene()
{
    m_Children.clear();
    m_Parents.clear();
    m_Picture.reset();
    // The screen port goes last: it owns the drawing contexts and tables.
    m_Screen.reset();
}

void FamilyDemoScene::Mix()
{
    m_Drawn = false;
    m_Children.clear();
    const FigureViewerSource frame = FigureViewerBaby();
    for (int i = 0; i < cFamilyDemoChildren; ++i) {
        XPhenotype phenotype;
        MakeFamilyDemoPhenotype(phenotype, m_Seed + static_cast<uint32_t>(i));
        auto adult = std::make_unique<Linez>(nullptr);
        auto young = std::make_unique<Linez>(nullptr);
        // On the first parent's frame data, which every baby shares.
        DoLnzMate(*adult, *young, phenotype, m_Parents[0]->Figure());
        m_Children.push_back(std::make_unique<FigureViewerFigure>(frame, std::move(adult)));
        m_Children.push_back(std::make_unique<FigureViewerFigure>(frame, std::move(young)));
    }
}

void FamilyDemoScene::Next()
{
    m_Seed += cFamilyDemoChildren;
    Mix();
}

void FamilyDemoScene::Again()
{
    Mix();
}

const Linez& FamilyDemoScene::Adult(int child) const
{
    return m_Children[static_cast<size_t>(2 * child)]->Description();
}

const Linez& FamilyDemoScene::Young(int child) const
{
    return m_Children[static_cast<size_t>(2 * child + 1)]->Description();
}

void FamilyDemoScene::Draw()
{
    XDrawPort& port = *m_Picture;
    port.XAbstractDraw::XFillRect(XRect(0, 0, cFamilyDemoWidth, cFamilyDemoHeight), cBackground);
    // An adult and its young figure in one column.
    auto column = [&port](FigureViewerFigure& adult, FigureViewerFigure& young, int index) {
        const int left = index * cColumnWidth;
        adult.DrawInCell(port, Sitting(adult.Description()), XRect(left, 0, left + cColumnWidth, cAdultRowHeight));
        young.DrawInCell(port, Sitting(young.Description()),
            XRect(left, cAdultRowHeight, left + cColumnWidth, cFamilyDemoHeight));
    };
    column(*m_Parents[0], *m_Parents[1], 0);
    for (int i = 0; i < cFamilyDemoChildren; ++i)
        column(*m_Children[static_cast<size_t>(2 * i)], *m_Children[static_cast<size_t>(2 * i + 1)], i + 1);
    column(*m_Parents[2], *m_Parents[3], cFamilyDemoChildren + 1);
    // Rules between the parents and their children.
    for (const int x : {cColumnWidth, (cFamilyDemoChildren + 1) * cColumnWidth})
        port.XAbstractDraw::XFillRect(XRect(x - 1, 8, x + 1, cFamilyDemoHeight - 8), cRuleColor);
    m_Drawn = true;
}

bool FamilyDemoScene::ShowFrame()
{
    if (!m_Drawn)
        Draw();
    if (XDrawPort::OpenScreenDrawPort())
        return false;
    const XRect all(0, 0, cFamilyDemoWidth, cFamilyDemoHeight);
    m_Picture->XCopyBits(m_Screen.get(), &all, &all, eBrushType_Copy);
    XDrawPort::CloseScreenDrawPort();
    return true;
}
