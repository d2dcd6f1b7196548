#pragma once

#include <cstdint>
#include <iosfwd>

// A 16-byte unique identifier of a baby or an item instance, in the platform
// identifier's memory layout: a 32-bit number, two 16-bit numbers (each
// little-endian) and 8 bytes. Stream form: the 16 bytes as they lie in memory.
class XGUID {
public:
    // The all-zero identifier; a default-constructed XGUID equals it.
    static const XGUID c_InvalidID;

    constexpr XGUID() : m_Bytes{} {}

    // Fills the identifier from the platform's identifier service. True when
    // the service succeeded or made an identifier unique to this computer
    // only; false otherwise, the bytes then being whatever the service left.
    bool MakeGUID();

    bool operator==(const XGUID& other) const;
    bool operator!=(const XGUID& other) const;

    const uint8_t* Bytes() const { return m_Bytes; }

    void StreamOut(std::ostream& os) const;
    // A short read fails the stream and leaves the identifier unchanged.
    void StreamIn(std::istream& is);

private:
    uint8_t m_Bytes[16];
};
