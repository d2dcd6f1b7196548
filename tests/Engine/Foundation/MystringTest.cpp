/*
 * Checks mystring as a value (comparing, appending, copying) and its stream form: a four-byte
 * length, lowest byte first, then the characters without a terminator. Damaged input is read
 * twice, from a string stream that can seek and from OneWayBuf, which cannot, because a reader can
 * learn the remaining size only from the first. In both cases a failed read must set the stream's
 * fail state and leave the string empty, not with its old text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>

#include "Foundation/mystring.h"

namespace {

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// An input buffer that cannot seek and counts the bytes handed out.
class OneWayBuf : public std::streambuf {
public:
    explicit OneWayBuf(std::string data) : m_Data(std::move(data)) {}
    size_t consumed() const { return m_Pos; }

protected:
    int_type underflow() override
    {
        // to_int_type keeps a 0xFF byte apart from eof; a plain char conversion could make the two
        // equal and end the data early.
        return m_Pos < m_Data.size() ? traits_type::to_int_type(m_Data[m_Pos]) : traits_type::eof();
    }
    // Only this method advances m_Pos; underflow just peeks. No get area is set up, so block reads
    // also arrive here byte by byte and the count stays exact.
    int_type uflow() override
    {
        return m_Pos < m_Data.size() ? traits_type::to_int_type(m_Data[m_Pos++]) : traits_type::eof();
    }

private:
    std::string m_Data;
    size_t m_Pos = 0;
};

} // namespace

TEST(Mystring, EmptyStringsOwnATextAndCompareEqual)
{
    mystring a;
    mystring b(nullptr);
    ASSERT_NE(a.c_str(), nullptr);
    EXPECT_STREQ(a.c_str(), "");
    EXPECT_STREQ(b, "");
    EXPECT_EQ(a == b, 1);
}

TEST(Mystring, ComparesCaseSensitivelyAsOneOrZero)
{
    const mystring abc("abc");
    EXPECT_EQ(abc == "abc", 1);
    EXPECT_EQ(abc == mystring("abc"), 1);
    EXPECT_EQ(abc == "ABC", 0);
    EXPECT_EQ(abc == mystring("ABC"), 0);
    EXPECT_EQ(abc == "abcd", 0);
    EXPECT_EQ(abc == "ab", 0);
}

TEST(Mystring, AppendsCharacterFromLowByteOnly)
{
    mystring s("x");
    s += 65;
    EXPECT_STREQ(s, "xA");
    // The low byte of 256 is 0, which adds nothing. Were a zero stored, the next character would
    // land behind it and stay hidden. 0x142 has the low byte 0x42, which is 'B'.
    s += 256;
    EXPECT_STREQ(s, "xA");
    s += 0x142;
    EXPECT_STREQ(s, "xAB");
    s += "cd";
    EXPECT_STREQ(s, "xABcd");
}

TEST(Mystring, AssignmentAndAppendSurviveAliasing)
{
    mystring s("abc");
    s = s;
    EXPECT_STREQ(s, "abc");
    // The source points into the string's own buffer, so the text must be copied before that
    // buffer is released or overwritten. The append below has the same need.
    s = s.c_str() + 1;
    EXPECT_STREQ(s, "bc");
    s += s.c_str();
    EXPECT_STREQ(s, "bcbc");
}

TEST(Mystring, CopiesOwnTheirText)
{
    mystring a("abc");
    mystring b(a);
    mystring c;
    c = a;
    // A buffer shared with b or c would show the X there too.
    a.c_strModifiable()[0] = 'X';
    EXPECT_STREQ(a, "Xbc");
    EXPECT_STREQ(b, "abc");
    EXPECT_STREQ(c, "abc");
}

TEST(MystringStream, WritesLengthThenCharactersAndReadsBack)
{
    std::ostringstream out;
    mystring("abc").StreamOut(out);
    // An empty string still writes its four length bytes; without them the next string would be
    // read from the wrong place.
    mystring().StreamOut(out);
    mystring("de").StreamOut(out);
    EXPECT_EQ(out.str(), Bytes({ 3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 2, 0, 0, 0, 'd', 'e' }));

    std::istringstream in(out.str());
    mystring a("old"), b("old"), c;
    a.StreamIn(in);
    b.StreamIn(in);
    c.StreamIn(in);
    EXPECT_FALSE(in.fail());
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "");
    EXPECT_STREQ(c, "de");
}

TEST(MystringStream, ReadsFromUnseekableStream)
{
    OneWayBuf buf(Bytes({ 3, 0, 0, 0, 'a', 'b', 'c' }));
    std::istream in(&buf);
    mystring s;
    s.StreamIn(in);
    EXPECT_FALSE(in.fail());
    EXPECT_STREQ(s, "abc");
}

// The name becomes part of the generated test's name, so it must be unique and use only characters
// that GoogleTest accepts there.
struct CorruptCase {
    const char* name;
    std::string data;
};

void PrintTo(const CorruptCase& c, std::ostream* os)
{
    *os << c.name;
}

class MystringCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(MystringCorrupt, FailsStreamAndLeavesEmptyString)
{
    std::istringstream in(GetParam().data);
    mystring s("old");
    s.StreamIn(in);
    EXPECT_TRUE(in.fail());
    EXPECT_STREQ(s, "");
}

TEST_P(MystringCorrupt, FailsUnseekableStreamAndLeavesEmptyString)
{
    // Here the length cannot be checked against a remaining size, so a shortage shows only when
    // the bytes run out.
    OneWayBuf buf(GetParam().data);
    std::istream in(&buf);
    mystring s("old");
    s.StreamIn(in);
    EXPECT_TRUE(in.fail());
    EXPECT_STREQ(s, "");
}

INSTANTIATE_TEST_SUITE_P(Table, MystringCorrupt, ::testing::Values(
    CorruptCase { "HugeLength", Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c' }) },
    CorruptCase { "LengthBeyondEnd", Bytes({ 10, 0, 0, 0, 'a', 'b', 'c' }) },
    CorruptCase { "LengthOneBeyondEnd", Bytes({ 4, 0, 0, 0, 'a', 'b', 'c' }) },
    CorruptCase { "TruncatedLength", Bytes({ 3, 0 }) },
    CorruptCase { "EmptyStream", std::string() }),
    [](const ::testing::TestParamInfo<CorruptCase>& p) { return std::string(p.param.name); });

TEST(MystringStream, RefusesLengthOverCapWithoutReadingIt)
{
    // Enough bytes are there, but the length is over the limit: nothing past
    // the length field is read, whether or not the stream can tell its size.
    const uint32_t len = mystring::c_MaxStreamLength + 1;
    // The fourth length byte is fixed at 0, so this encoding holds only while the length stays
    // below 2^24.
    std::string data = Bytes({ int(len & 0xFF), int((len >> 8) & 0xFF), int((len >> 16) & 0xFF), 0 });
    data.append(len, 'x');

    std::istringstream seekable(data);
    mystring a("old");
    a.StreamIn(seekable);
    EXPECT_TRUE(seekable.fail());
    EXPECT_STREQ(a, "");

    OneWayBuf buf(data);
    std::istream oneWay(&buf);
    mystring b("old");
    b.StreamIn(oneWay);
    EXPECT_TRUE(oneWay.fail());
    EXPECT_STREQ(b, "");
    EXPECT_EQ(buf.consumed(), 4u);
}

TEST(MystringStream, AcceptsLengthAtCap)
{
    const uint32_t len = mystring::c_MaxStreamLength;
    std::string data = Bytes({ int(len & 0xFF), int((len >> 8) & 0xFF), int((len >> 16) & 0xFF), 0 });
    data.append(len, 'x');
    std::istringstream in(data);
    mystring s;
    s.StreamIn(in);
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(std::strlen(s), len);
}

TEST(MystringStream, ReadsNothingFromFailedStream)
{
    std::istringstream in(Bytes({ 3, 0, 0, 0, 'a', 'b', 'c' }));
    // The bytes form a valid string, so only the fail state set beforehand can account for the
    // empty result.
    in.setstate(std::ios::failbit);
    mystring s("old");
    s.StreamIn(in);
    EXPECT_TRUE(in.fail());
    EXPECT_STREQ(s, "");
}
