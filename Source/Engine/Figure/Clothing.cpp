// The worn clothing set.

#include "Figure/Clothing.h"

#include "Figure/Linez.h"

Clothing::Clothing() { InitClear(); }
Clothing::Clothing(const Clothing&) { InitClear(); }
Clothing::Clothing(LinezCache&, ESpecies) { InitClear(); }
Clothing::~Clothing() = default;
void Clothing::Init()
{
    m_FlatItems.RemoveAll();
    m_AddItems.RemoveAll();
}
Clothing& Clothing::InitClear()
{
    for (int32_t i = 0; i < XSpeciesInfo::c_MaxBalls; ++i)
        m_ClothingBalls[i] = false;
    return *this;
}
Clothing& Clothing::AddTo(const ClothingInfo&, XOrbel*) { return *this; }
Clothing& Clothing::AddTo(const zqvector<ClothingInfo*>&) { return *this; }
Clothing& Clothing::AddTo(const Clothing&) { return *this; }
Clothing& Clothing::RemoveSlot(int32_t, XOrbel*) { return *this; }
XOrbel* Clothing::GetOrbelWornOn() const { return nullptr; }
void Clothing::PutOnAll(XOrbel*, bool) {}
XOrbel* Clothing::TakeOffAll() { return nullptr; }
bool Clothing::IsBeingWorn(int32_t, bool) const { return false; }
bool Clothing::IsAClothingBall(int32_t ball) const { return XSpeciesInfo::IsBallSlot(ball) && m_ClothingBalls[ball]; }
Clothing& Clothing::SetAClothingBall(int32_t ball, bool flag)
{
    if (XSpeciesInfo::IsBallSlot(ball))
        m_ClothingBalls[ball] = flag;
    return *this;
}
void Clothing::GetClothesSpecs(zqvector<ClothingSpec>& specs) const { specs.RemoveAll(); }
void Clothing::SaveClothingSpec(SpecArray&) const {}
bool Clothing::LoadClothingSpec(const ClothingSpec&, ESpecies) { return false; }
bool Clothing::LoadClothingSpec(const SpecArray&, ESpecies) { return true; }
void Clothing::StreamOut(std::ostream&) const {}

StTakeOffClothes::StTakeOffClothes(Linez& linez) : m_Linez(linez), m_Figure(nullptr) {}
StTakeOffClothes::~StTakeOffClothes() = default;
