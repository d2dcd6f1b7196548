/*
 * Checks the bounded copy, the helpers that take paths apart, and the filter for characters not
 * allowed in file names. SafeStringCopy is tried at the edges of its buffer. The path helpers
 * share one table: each row wraps a call in a lambda, and a single test body runs it on fresh
 * buffers and compares both the text and the returned pointer. Helpers that work in place get only
 * the source buffer, the others write to a separate destination.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "Foundation/PathUtil.h"
#include "Foundation/XSystem.h"

namespace {

// A heap buffer of exactly n bytes, so the sanitizer sees any write past it.
std::unique_ptr<char[]> Exact(size_t n, char fill)
{
    // new char[n] leaves the bytes unset; the fill makes untouched ones recognisable afterwards.
    std::unique_ptr<char[]> buf(new char[n]);
    std::memset(buf.get(), fill, n);
    return buf;
}

} // namespace

TEST(SafeStringCopy, CutsToBufferAndTerminatesInLastByte)
{
    auto buf = Exact(8, '#');
    // Eight bytes hold seven characters and the closing zero, so the text is cut after '6'.
    SafeStringCopy(buf.get(), "0123456789", 8);
    EXPECT_STREQ(buf.get(), "0123456");
}

TEST(SafeStringCopy, CopiesShortTextWholeAndStopsAfterItsZero)
{
    auto buf = Exact(8, '#');
    SafeStringCopy(buf.get(), "abc", 8);
    EXPECT_STREQ(buf.get(), "abc");
    // "abc" and its zero take bytes 0 to 3. The other four must keep the fill, so the copy does
    // not pad with zeros as strncpy does.
    EXPECT_EQ(std::string(buf.get() + 4, 4), "####");
}

TEST(SafeStringCopy, FillsExactFitAndCutsOneOver)
{
    // "abc" needs exactly four bytes with its zero; "abcd" would need five and loses its last
    // character.
    auto fit = Exact(4, '#');
    SafeStringCopy(fit.get(), "abc", 4);
    EXPECT_STREQ(fit.get(), "abc");

    auto over = Exact(4, '#');
    SafeStringCopy(over.get(), "abcd", 4);
    EXPECT_STREQ(over.get(), "abc");
}

TEST(SafeStringCopy, WritesNothingWithZeroSize)
{
    // With size 0 not even a terminator may be written, and a lone terminator would already change
    // this character.
    char c = '#';
    SafeStringCopy(&c, "abc", 0);
    EXPECT_EQ(c, '#');
}

struct PathCase {
    const char* name;
    // Calls the helper on (dst, src) and returns its result; inPlace helpers
    // work on src and must return it, the others must return dst.
    std::function<char*(char* dst, char* src)> op;
    bool inPlace;
    const char* input;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class PathHelpers : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathHelpers, GiveExpectedTextAndReturnFirstArgument)
{
    const PathCase& c = GetParam();
    // The input is copied because in-place helpers write to it. The longest row, cLongPath, has 1
    // + 700 + 1 + 500 + 1 + 8 = 1211 characters, so 2000 bytes hold it whole.
    char src[2000];
    char dst[2000];
    SafeStringCopy(src, c.input, sizeof src);
    // With no zero in dst beforehand, an expected empty text passes only if the helper writes the
    // terminator itself.
    std::memset(dst, '#', sizeof dst);
    char* result = c.op(dst, src);
    EXPECT_EQ(result, c.inPlace ? src : dst);
    EXPECT_STREQ(result, c.expected);
}

// The table keeps bare pointers into these two strings, so they must live, unchanged, as long as
// the tests run.
const std::string cLongFolder(500, 'f');
// Must stay below cLongFolder: objects at namespace scope in one file are initialised in the order
// of their definitions.
const std::string cLongPath = "\\" + std::string(700, 'd') + "\\" + cLongFolder + "\\ball.flh";

// Several rows fix results that are easy to change by accident. The search for a dot does not stop
// at a folder, so "dir.old\file" becomes "dir". RemoveNewline cuts at the last of each line-end
// character, so "a\rb\nc" shrinks to "a". RemoveFilename cuts at the backslash first and then at a
// forward slash, which takes "a/b\c" to "a/". The name filter strips trailing blanks before it
// drops characters, so "x ?" keeps its blank.
INSTANTIATE_TEST_SUITE_P(Table, PathHelpers, ::testing::Values(
    PathCase { "ReplaceExtension", [](char* d, char* s) { return ReplaceExtension(d, s, ".flh"); },
        false, "\\Art\\x.bmp", "\\Art\\x.flh" },
    PathCase { "ReplaceExtensionNoDot", [](char* d, char* s) { return ReplaceExtension(d, s, ".txt"); },
        false, "file", "file.txt" },
    PathCase { "ReplaceExtensionSameBuffer", [](char*, char* s) { return ReplaceExtension(s, s, "x"); },
        true, "a.b", "ax" },
    PathCase { "RemoveNewline", [](char*, char* s) { return RemoveNewline(s); },
        true, "abc\r\n", "abc" },
    PathCase { "RemoveNewlineCutsAtLastOfEach", [](char*, char* s) { return RemoveNewline(s); },
        true, "a\rb\nc", "a" },
    PathCase { "RemoveExtensionCutsInsideFolder", [](char*, char* s) { return RemoveExtension(s); },
        true, "dir.old\\file", "dir" },
    PathCase { "RemoveExtensionLastDot", [](char*, char* s) { return RemoveExtension(s); },
        true, "a.b.c", "a.b" },
    PathCase { "GetExtensionAcrossFolder", [](char* d, char* s) { return GetExtension(d, s); },
        false, "a.b\\c", "b\\c" },
    PathCase { "GetExtensionNone", [](char* d, char* s) { return GetExtension(d, s); },
        false, "noext", "" },
    PathCase { "GetFilenameWOExtension", [](char* d, char* s) { return GetFilenameWOExtension(d, s); },
        false, "\\Art\\x.y.bmp", "x.y" },
    PathCase { "GetFilenameWOExtensionTrailingSlash", [](char* d, char* s) { return GetFilenameWOExtension(d, s); },
        false, "dir.d\\", "dir" },
    PathCase { "GetFilename", [](char* d, char* s) { return GetFilename(d, s); },
        false, "\\Art\\x.bmp", "x.bmp" },
    PathCase { "GetFilenameNoFolder", [](char* d, char* s) { return GetFilename(d, s); },
        false, "x.bmp", "x.bmp" },
    PathCase { "GetFilenameTrailingSlash", [](char* d, char* s) { return GetFilename(d, s); },
        false, "\\Art\\", "" },
    PathCase { "GetPenultimateDirectory", [](char* d, char* s) { return GetPenultimateDirectory(d, s); },
        false, "\\Art\\Sprites\\Voda\\ball.flh", "Voda" },
    PathCase { "GetPenultimateDirectoryNoFolder", [](char* d, char* s) { return GetPenultimateDirectory(d, s); },
        false, "ball.flh", "ball.flh" },
    PathCase { "GetPenultimateDirectoryRelative", [](char* d, char* s) { return GetPenultimateDirectory(d, s); },
        false, "Voda\\ball.flh", "Voda" },
    PathCase { "GetPenultimateDirectoryLongPath", [](char* d, char* s) { return GetPenultimateDirectory(d, s); },
        false, cLongPath.c_str(), cLongFolder.c_str() },
    PathCase { "GetPenultimateDirectoryInPlace", [](char*, char* s) { return GetPenultimateDirectory(s, s); },
        true, "\\Art\\Voda\\ball.flh", "Voda" },
    PathCase { "RemoveFilenameKeepsBackslash", [](char*, char* s) { return RemoveFilename(s); },
        true, "\\Art\\x.bmp", "\\Art\\" },
    PathCase { "RemoveFilenameForwardSlash", [](char*, char* s) { return RemoveFilename(s); },
        true, "a/b/c.txt", "a/b/" },
    PathCase { "RemoveFilenameSlashAfterBackslashCut", [](char*, char* s) { return RemoveFilename(s); },
        true, "a/b\\c", "a/" },
    PathCase { "RemoveFilenameNoFolder", [](char*, char* s) { return RemoveFilename(s); },
        true, "x.bmp", "x.bmp" },
    PathCase { "StripTrailingBlanks", [](char*, char* s) { return StripTrailingBlanks(s); },
        true, "a b\t  ", "a b\t" },
    PathCase { "StripTrailingBlanksAllBlank", [](char*, char* s) { return StripTrailingBlanks(s); },
        true, "   ", "" },
    PathCase { "StripNonLegal", [](char*, char* s) { return XSystem::StripTrailingBlanksAndNonLegalChars(s); },
        true, " a\\b/c:d*e?f<g>h|i\"j  ", " abcdefghij" },
    PathCase { "StripNonLegalBlankBeforeFilterChar", [](char*, char* s) { return XSystem::StripTrailingBlanksAndNonLegalChars(s); },
        true, "x ?", "x " }),
    [](const ::testing::TestParamInfo<PathCase>& p) { return std::string(p.param.name); });

TEST(StripTrailingBlanks, ZeroesEveryTrailingSpace)
{
    char text[] = "ab  ";
    StripTrailingBlanks(text);
    // Five bytes are compared, the literal's own zero included, because a string comparison would
    // stop at the first zero and not see whether the second space was cleared.
    EXPECT_EQ(std::memcmp(text, "ab\0\0", 5), 0);
}

TEST(XSystem, FilterCharsAreTheNineFileNameBreakers)
{
    EXPECT_STREQ(XSystem::s_FilterChars, "\\/:*?<>|\"");
    for (const char* c = XSystem::s_FilterChars; *c != '\0'; ++c)
        EXPECT_TRUE(XSystem::IsInvalidFileNameChar(*c)) << *c;
    // The zero character is tried because a search with strchr would match the list's own
    // terminator and wrongly report it as invalid.
    for (char c : { 'a', ' ', '.', '-', '\0' })
        EXPECT_FALSE(XSystem::IsInvalidFileNameChar(c)) << int(c);
}
