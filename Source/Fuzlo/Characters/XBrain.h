#pragma once
// One brain value: an integer from 0 to 100 that a character keeps among its
// biorhythms and that can move by itself as time passes. By its kind it
// holds (0 and 1), drifts one step at a time towards a centre (2), or
// follows a sine (3) or a square wave (4).
//
// The clock is the game tick (plat::GameTicks, 17 milliseconds); periods
// and rates count in units of 60 ticks. Whether a step is due is decided by
// the signed difference of two ticks, so no wrap of the clock freezes a
// brain. A wave brain whose periodicity or weight is 0 or less holds its
// value, and its SetVal only clamps.
//
// Only the value is saved; the owner configures the brain again at every
// load. The virtual operations keep a fixed slot order (the records, the
// slider window and add-on characters call through them).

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
    static constexpr int32_t cMinVal = 0;
    static constexpr int32_t cMaxVal = 100;
    // Ticks in a unit of periodicity or centering rate.
    static constexpr uint32_t cTicksPerUnit = 60;

    XBrain();
    // Copy every field.
    XBrain(const XBrain& other) = default;
    XBrain& operator=(const XBrain& other) = default;
    virtual ~XBrain();

    // Sets the kind and the identifier (the owner's index for the brain).
    virtual void InitBrain(BrainType type, int id);
    // Lets the value move by its kind; the previous value is noted only when
    // the value changes.
    virtual void Update();
    virtual int GetVal() const { return m_Value; }
    // Stores the value clamped to 0..100; a sine brain is re-phased so that
    // its wave passes through the value now, on its rising half. The
    // previous value stays.
    virtual void SetVal(int value);
    // Through the SetVal slot.
    virtual void Increment(int amount);
    virtual void Decrement(int amount);
    virtual void SetPeriodicity(int periodicity) { m_Periodicity = periodicity; }
    virtual void SetPeriodicityWeight(int weight) { m_PeriodicityWeight = weight; }
    // Value minus previous value.
    virtual int GetDerivative() const { return m_Value - m_PreviousValue; }
    // Clamped to 0..100.
    virtual void SetCenterVal(int value);
    virtual void SetCenteringRate(int rate) { m_CenteringRate = rate; }
    virtual int GetCenterVal() const { return m_CenterValue; }
    virtual BrainType GetType() const { return m_Type; }
    // The value alone, as a 32-bit signed little-endian integer.
    virtual void StreamOut(std::ostream& out) const;
    // Reads that integer into the value. A short read, or a value outside
    // 0..100, fails the stream and leaves the brain as it was.
    virtual void StreamIn(std::istream& in);

    int GetPreviousVal() const { return m_PreviousValue; }
    int GetPeriodicity() const { return m_Periodicity; }
    int GetPeriodicityWeight() const { return m_PeriodicityWeight; }
    int GetCenteringRate() const { return m_CenteringRate; }
    int GetId() const { return m_Id; }
    int GetPhase() const { return m_Phase; }
    uint32_t GetNextStepTick() const { return m_NextStepTick; }

private:
    // A wave brain with a usable period and weight.
    bool HasWave() const;

    int32_t m_Value;
    int32_t m_PreviousValue;
    int32_t m_Periodicity;
    int32_t m_PeriodicityWeight;
    int32_t m_CenterValue;
    int32_t m_CenteringRate;
    BrainType m_Type;
    int32_t m_Id;
    uint32_t m_NextStepTick; // 0: never stepped, the next update steps
    int32_t m_Phase;         // ticks added to the clock, wrapping
};
