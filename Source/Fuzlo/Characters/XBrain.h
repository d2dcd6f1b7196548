#pragma once
// One brain value: an integer from 0 to 100 that a character keeps among its
// biorhythms. Stand-in of the brain: the value, its configuration and every
// operation in its virtual order, but Update does not move the value yet
// (holding, drifting and waves arrive with the characters).

#include <cstdint>
#include <iosfwd>

enum BrainType : int32_t {
    eBrainNone = 0,
    eBrainHold = 1,
    eBrainCentering = 2,
    eBrainSine = 3,
    eBrainSquare = 4
};

class XBrain {
public:
    XBrain() = default;
    XBrain(const XBrain&) = default;
    XBrain& operator=(const XBrain&) = default;
    virtual ~XBrain();

    virtual void InitBrain(BrainType type, int id);
    virtual void Update();
    virtual int GetVal() const { return m_Value; }
    // Stores the value clamped to 0..100; the previous value stays.
    virtual void SetVal(int value);
    virtual void Increment(int amount);
    virtual void Decrement(int amount);
    virtual void SetPeriodicity(int periodicity) { m_Periodicity = periodicity; }
    virtual void SetPeriodicityWeight(int weight) { m_PeriodicityWeight = weight; }
    virtual int GetDerivative() const { return m_Value - m_PreviousValue; }
    virtual void SetCenterVal(int value);
    virtual void SetCenteringRate(int rate) { m_CenteringRate = rate; }
    virtual int GetCenterVal() const { return m_CenterValue; }
    virtual BrainType GetType() const { return m_Type; }
    // The value alone, as a 32-bit signed little-endian integer.
    virtual void StreamOut(std::ostream& out) const;
    virtual void StreamIn(std::istream& in);

private:
    int32_t m_Value = 50;
    int32_t m_PreviousValue = 50;
    int32_t m_Periodicity = 0;
    int32_t m_PeriodicityWeight = 50;
    int32_t m_CenterValue = 0;
    int32_t m_CenteringRate = 0;
    BrainType m_Type = eBrainNone;
    int32_t m_Id = 0;
    uint32_t m_NextStepTick = 0;
    int32_t m_Phase = 0;
};
