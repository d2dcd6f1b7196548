#pragma once
// One position of a chromosome: a number with a tolerance and a weight, or a
// set of allowed states (bit k for state k, states 0 to 31).
//
// An allele's stream record is 15 bytes, little-endian, no padding:
//   0  int32  centre, or the state bit set; -1 (all bits) is "don't care"
//   4  int32  range (written for a state set too, though it is ignored there)
//   8  uint8  multi-state flag, 0 or 1
//   9  int32  weight
//  13  uint8  weight type
//  14  uint8  combine type
// Reading accepts every value of every field but the flag (any other byte
// could not be written back as it was read) and stores the fields as read, so
// a record read and written again gives the same bytes.

#include <cstdint>
#include <iosfwd>

class DataValue;

// One coin of the heredity draws: true with the given percentage, from one
// draw of the project generator ((draw >> 2) mod 100 below the percentage).
bool HeredityCoin(int percent);

class Allele {
public:
    static constexpr int32_t cDontCareValue = -1;
    static constexpr uint32_t cBitsDontCareValue = 0xFFFFFFFFu;
    // The scale of attitude values.
    static constexpr int32_t cMinDataValueValue = 0;
    static constexpr int32_t cMidDataValueValue = 50;
    static constexpr int32_t cMaxDataValueValue = 100;
    static constexpr int32_t c_StreamSize = 15;

    // Don't care, range 0, weight 100, weight type 1, combine type 0, numeric.
    Allele();
    Allele(int center, int range, int weight, unsigned char weightType, unsigned char combineType);
    // Don't care, range 0, combine type 0.
    Allele(bool multiState, int weight, unsigned char weightType);
    // Both copy the flag, then the state word alone for a state set (the
    // range stays the destination's) or centre and range for a number, then
    // weight, weight type and combine type.
    Allele(const Allele& other);
    Allele& operator=(const Allele& other);

    virtual ~Allele();
    virtual int32_t Center() const { return m_Value; }
    virtual void StreamOut(std::ostream& os) const;
    // Reads one record over all six fields. A short record or a flag byte
    // other than 0 or 1 fails the stream and leaves the allele as it was.
    virtual void StreamIn(std::istream& is);
    virtual void Print() const;

    int32_t Index() const { return Center(); }
    void SetCenter(int32_t center) { m_Value = center; }
    uint32_t GetStates() const { return static_cast<uint32_t>(m_Value); }
    void SetStates(uint32_t states) { m_Value = static_cast<int32_t>(states); }
    int32_t Range() const { return m_Range; }
    void SetRange(int32_t range) { m_Range = range; }
    // The range word as unsigned: the looks chromosome keeps a figure's
    // random seed there.
    uint32_t RandSeed() const { return static_cast<uint32_t>(m_Range); }
    int32_t GetWeight() const { return m_Weight; }
    void SetWeight(int32_t weight) { m_Weight = weight; }
    uint8_t GetWeightType() const { return m_WeightType; }
    void SetWeightType(uint8_t type) { m_WeightType = type; }
    uint8_t GetCombineType() const { return m_CombineType; }
    void SetCombineType(uint8_t type) { m_CombineType = type; }
    bool IsMultiState() const { return m_MultiState; }
    void SetMultiState(bool multiState) { m_MultiState = multiState; }

    // percent x weight / 100 (0 for weight 0); weight type 2 gives the
    // weight less that. Beyond the int range the result is clamped.
    int32_t GetAdjustedWeight(int percent) const;
    bool DontCare() const { return m_Value == cDontCareValue; }
    // States are taken modulo 32. A don't-care set first becomes empty.
    void AddState(int state);
    // True for a don't-care set.
    bool HasState(int state) const;
    // The lowest state held: -1 for don't care and for an empty set.
    int32_t PickState() const;

    // The value a child gets from the two alleles at one position.
    static DataValue Combine(const Allele& a, const Allele& b);

    // The stored fields; a state set compares its state word, not its range.
    bool operator==(const Allele& other) const;

protected:
    // The fields of one stream record, in order.
    struct Record {
        int32_t value = cDontCareValue;
        int32_t range = 0;
        bool multiState = false;
        int32_t weight = 100;
        uint8_t weightType = 1;
        uint8_t combineType = 0;
    };
    void WriteRecord(std::ostream& os) const;
    // Reads a record into out without touching the allele; false (and the
    // stream failed) when it is short or its flag byte is not 0 or 1.
    static bool ReadRecord(std::istream& is, Record& out);
    void Assign(const Record& record);

    int32_t m_Value = cDontCareValue; // centre or state bit set
    int32_t m_Range = 0;
    int32_t m_Weight = 100;
    uint8_t m_WeightType = 1;
    uint8_t m_CombineType = 0;
    bool m_MultiState = false;
};
