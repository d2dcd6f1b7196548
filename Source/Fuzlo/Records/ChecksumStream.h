#pragma once
// The summing output stream the baby files take their checksums with: a
// record is streamed into it and the checksum is the low 16 bits of the sum
// of every byte written (each as 0..255). Nothing is stored; the bytes pass
// through a 512-byte put area that is added to a 32-bit running sum each
// time it fills.

#include <cstdint>
#include <ostream>
#include <streambuf>

class chksum_streambuf : public std::streambuf {
public:
    static constexpr int c_PutAreaSize = 512;

    chksum_streambuf() { setp(m_Area, m_Area + c_PutAreaSize); }
    chksum_streambuf(const chksum_streambuf&) = delete;
    chksum_streambuf& operator=(const chksum_streambuf&) = delete;

    // The running sum plus the bytes still waiting in the put area.
    uint32_t GetSum() const { return m_Sum + PendingSum(); }
    // The checksum of everything written: the sum's low 16 bits.
    uint16_t GetChecksum() const { return static_cast<uint16_t>(GetSum()); }

protected:
    // The area is full: its bytes go into the running sum, the area starts
    // again with the new byte. End-of-file only empties the area.
    int_type overflow(int_type c) override
    {
        m_Sum += PendingSum();
        setp(m_Area, m_Area + c_PutAreaSize);
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    // Flushing keeps the pending bytes where they are; the sum counts them
    // either way.
    int sync() override { return 0; }
    int_type underflow() override { return traits_type::eof(); }

private:
    uint32_t PendingSum() const
    {
        uint32_t sum = 0;
        for (const char* p = pbase(); p < pptr(); ++p)
            sum += static_cast<unsigned char>(*p);
        return sum;
    }

    char m_Area[c_PutAreaSize];
    uint32_t m_Sum = 0;
};

class chksum_ostream : public std::ostream {
public:
    chksum_ostream() : std::ostream(nullptr) { rdbuf(&m_Buffer); }

    uint32_t GetSum() const { return m_Buffer.GetSum(); }
    uint16_t GetChecksum() const { return m_Buffer.GetChecksum(); }

private:
    chksum_streambuf m_Buffer;
};
