#include "Characters/XBrain.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "Platform/Files/ByteStream.h"

namespace {

int32_t Clamp100(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 100));
}

} // namespace

XBrain::~XBrain() = default;

void XBrain::InitBrain(BrainType type, int id)
{
    m_Type = type;
    m_Id = id;
}

void XBrain::Update() {}

void XBrain::SetVal(int value)
{
    m_Value = Clamp100(value);
}

void XBrain::Increment(int amount)
{
    // Summed wide, so that a huge step clamps instead of wrapping.
    SetVal(Clamp100(int64_t(m_Value) + amount));
}

void XBrain::Decrement(int amount)
{
    SetVal(Clamp100(int64_t(m_Value) - amount));
}

void XBrain::SetCenterVal(int value)
{
    m_CenterValue = Clamp100(value);
}

void XBrain::StreamOut(std::ostream& out) const
{
    char bytes[4];
    plat::StoreLE<int32_t>(bytes, m_Value);
    out.write(bytes, sizeof bytes);
}

void XBrain::StreamIn(std::istream& in)
{
    char bytes[4];
    // A value from a file is kept inside the brain's range.
    if (in.read(bytes, sizeof bytes))
        m_Value = Clamp100(plat::LoadLE<int32_t>(bytes));
}
