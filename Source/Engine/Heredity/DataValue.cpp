#include "Heredity/DataValue.h"

#include <algorithm>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "Foundation/StreamIO.h"
#include "Platform/System/Clock.h"

namespace {

// The game tick over the 64-bit clock: it runs on across the wrap of the
// 32-bit millisecond reading, so a loaded offset keeps fading.
uint32_t NowTick()
{
    return plat::GameTicks();
}

// A next-step time of 0 stands for "not armed"; an armed time that lands on
// 0 is moved one tick on.
uint32_t Armed(uint32_t tick)
{
    return tick == 0 ? 1 : tick;
}

} // namespace

DataValue::DataValue() = default;

DataValue::DataValue(int center, int range) : Allele(center, range, 100, 1, 0) {}

DataValue::DataValue(bool multiState) : Allele(multiState, 100, 1) {}

DataValue::DataValue(const DataValue& other) : Allele(other), m_NextStepTime(other.m_NextStepTime) {}

DataValue& DataValue::operator=(const DataValue& other)
{
    other.Update();
    Allele::operator=(other);
    m_Offset = other.m_Offset;
    m_CenteringRate = other.m_CenteringRate;
    return *this;
}

DataValue::~DataValue() = default;

int32_t DataValue::Center() const
{
    Update();
    return static_cast<int32_t>(static_cast<int64_t>(m_Value) + m_Offset);
}

void DataValue::StreamOut(std::ostream& os) const
{
    Update();
    WriteRecord(os);
    StreamWriteI32(os, m_Offset);
    StreamWriteI32(os, m_CenteringRate);
}

void DataValue::StreamIn(std::istream& is)
{
    Record record;
    int32_t offset = 0;
    int32_t rate = 0;
    if (!ReadRecord(is, record) || !StreamReadI32(is, offset) || !StreamReadI32(is, rate))
        return;
    Assign(record);
    m_Offset = offset;
    m_CenteringRate = rate;
    m_NextStepTime = 0;
}

void DataValue::Print() const {}

void DataValue::Update() const
{
    if (IsMultiState() || m_Offset == 0 || m_CenteringRate < 1)
        return;
    const uint32_t now = NowTick();
    // The period in ticks; a rate so large that it would not fit is held at
    // the longest period the wrapping clock can tell apart.
    const uint64_t wide = static_cast<uint64_t>(m_CenteringRate) * c_TicksPerRateUnit;
    const uint32_t period = wide > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(wide);
    if (m_NextStepTime == 0) {
        m_NextStepTime = Armed(now + period);
        return;
    }
    // The clock wraps: the step time has passed when now lies less than half
    // the clock's range after it.
    const uint32_t late = now - m_NextStepTime;
    if (late == 0 || late > 0x7FFFFFFFu)
        return;
    const uint32_t steps = 1 + late / period;
    if (static_cast<int64_t>(std::llabs(m_Offset)) <= static_cast<int64_t>(steps))
        m_Offset = 0;
    else
        m_Offset += m_Offset > 0 ? -static_cast<int32_t>(steps) : static_cast<int32_t>(steps);
    m_NextStepTime = Armed(static_cast<uint32_t>(m_NextStepTime + static_cast<uint64_t>(steps) * period));
}

int32_t DataValue::Overlap(const DataValue& other) const
{
    Update();
    if (DontCare() || other.DontCare())
        return cMidDataValueValue;
    if (IsMultiState())
        return (GetStates() & other.GetStates()) != 0 ? cMaxDataValueValue : cMinDataValueValue;
    const int64_t d = std::llabs(static_cast<int64_t>(Center()) - other.Center());
    const int64_t spread = static_cast<int64_t>(std::max(Range(), 0)) + std::max(other.Range(), 0) + 1;
    const int64_t overlap = 100 - d * 100 / spread;
    return overlap < 0 ? 0 : static_cast<int32_t>(overlap);
}

void DataValue::Offset(int32_t offset)
{
    m_Offset = offset;
    m_NextStepTime = 0;
}

bool DataValue::operator==(const DataValue& other) const
{
    return Allele::operator==(other) && m_Offset == other.m_Offset && m_CenteringRate == other.m_CenteringRate;
}
