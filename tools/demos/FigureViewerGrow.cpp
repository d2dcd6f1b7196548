#include "FigureViewerGrow.h"

#include <algorithm>
#include <string>

#include "FigureViewerDress.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/DownloadInfo.h"
#include "Graphics/XDrawPort.h"

FigureViewerGrower::FigureViewerGrower(const FigureViewerSource& source, unsigned int seed, bool dressed)
{
    // The figure's frame data first, as a character has it before its
    // record is read.
    m_Figure = new XOrbel;
    m_Keep = m_Figure;
    m_Figure->InitOrbelData(source.folder.c_str(), source.tag.c_str(), nullptr);
    m_Figure->DoInitOrbel();
    m_Record.Load(nullptr, source.description.c_str(), seed);
    if (dressed) {
        // The record's saved clothes: the starter cap, read through the
        // catalogue as a saved baby's clothes are.
        DownloadInfo::LoadAll();
        const FigureViewerGarment& cap = FigureViewerStarterClothes()[eViewerItem_Cap];
        ClothingSpec& spec = m_Record.GetExtra().m_ClothingSpecs[cap.slot];
        spec.SetSlot(cap.slot);
        spec.SetDLLFileName(("\\Resource\\Clothes\\" + cap.name + ".clo").c_str());
        spec.SetLNZFileName(("\\Art\\Sprites\\Voda\\" + cap.name + "\\" + cap.name + ".clz").c_str());
        m_Record.LoadClothes();
    }
    m_Record.Average(100);
    m_Record.GetLinez().SetOrbel(m_Figure);
    m_Figure->InitOrbel(source.folder.c_str(), &m_Record.GetLinez(), source.tag.c_str());
    if (Clothing* clothes = m_Record.GetLinez().GetClothing())
        clothes->PutOnAll(m_Figure, false);
}

FigureViewerGrower::~FigureViewerGrower() = default;

void FigureViewerGrower::SetGrowth(int32_t growth)
{
    m_Growth = std::clamp(growth, 0, 100);
    // The adult comes first: the percentage is how far the shape lies
    // toward the young figure.
    m_Record.Average(100 - m_Growth);
    m_Figure->ReloadLinezFile(&m_Record.GetLinez());
    // The reload puts the clothes on quietly; the figure takes in their
    // added balls (sizes, morphs, textures) only when told, as a character
    // does after it reloads its figure.
    const Clothing* clothes = m_Record.GetLinez().GetClothing();
    if (clothes != nullptr && clothes->GetNumItems() > 0)
        m_Figure->ClothesAddOrbelChanged();
}

void FigureViewerGrower::Step()
{
    SetGrowth(m_Growth >= 100 ? 0 : m_Growth + c_GrowthStep);
}

int32_t FigureViewerGrower::FrameCount() const
{
    return m_Figure->GetNumFrames();
}

FigureViewerPose FigureViewerGrower::Grown(const FigureViewerPose& pose) const
{
    FigureViewerPose grown = pose;
    const int32_t scale = std::clamp(m_Record.GetLinez().m_DefaultScales[0], 10, 400);
    grown.scale = pose.scale * scale / 100;
    return grown;
}

void FigureViewerGrower::Draw(XDrawPort& port, const FigureViewerPose& pose, int background)
{
    m_State = FigureViewerStateOf(*m_Figure, Grown(pose));
    FigureViewerDrawCentred(*m_Figure, port, m_State, background);
}
