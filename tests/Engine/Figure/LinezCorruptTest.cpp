// Damaged and hostile descriptions: each loads (or fails with a clear
// error) without reading or writing outside a table, leaves a description
// whose every index is in range, and draws without overflowing anything.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/Figure/BallDataFixture.h"
#include "Engine/Figure/FigurePortCopies.h"
#include "Engine/Figure/LinezTestSupport.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Graphics/XDrawPort.h"
#include "Heredity/XFurInfo.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/TestSandbox.h"

namespace {

// n lines made by line(i).
std::string Repeat(int n, const std::function<std::string(int)>& line)
{
    // The newline after each line(i) result means a caller can put the next section header
    // straight behind the returned text. With n of 0 or less the text is empty.
    std::string text;
    for (int i = 0; i < n; ++i)
        text += line(i) + "\n";
    return text;
}

// Fields in order: base ball, three offsets, colour 40, outline colour -1, two zeros (the second
// is the fuzz), colour area -1, outline type -1, size 3, body area 0 and the morph group. There is
// no newline at the end, so a caller can append the optional texture and size source, as the size
// source case does with " -1 9999".
std::string AddBallLine(int base, int morph = 0)
{
    return std::to_string(base) + " 0 0 0 40 -1 0 0 -1 -1 3 0 " + std::to_string(morph);
}

// One damaged text with the figure it is loaded against. The text must stand on its own, because
// it is parsed once for the checks and, when there is frame data, a second time for drawing.
struct CorruptCase {
    const char* name;
    std::string text;
    // Number of real balls in the frame data, or -1 for a description loaded without any. The
    // cases with -1 are checked but not drawn.
    int frameBalls;
    // Looks at values particular to this damage. It runs after ExpectSound on the same
    // description, so a case with nothing particular to assert passes an empty function.
    std::function<void(const Linez&)> check;
};

// The numbers are picked at the edge of the figure: with 20 real balls and no added ones the valid
// balls are 0 to 19, so 20 is the first bad index. Ball 20 becomes valid once an [Add Ball] line
// is accepted, which several cases rely on.
std::vector<CorruptCase> Cases()
{
    return {
        {"line ends out of range", "[Linez]\n3 9999\n-5 2\n1 2\n1\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.m_NumLinez, 1); }},
        {"polygon corner out of range", "[Polygons]\n1 2 3 700\n1 2 3 4\n1 2 3\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.m_NumPolygons, 1); }},
        {"more ball info lines than balls", "[Orbel Info]\n" + Repeat(700, [](int) { return "30 0"; }), 20,
            [](const Linez& d) { EXPECT_EQ(d.m_Color[644], 30); }},
        {"omissions out of range", "[Omissions]\n99999\n-3\n20\n", 20,
            [](const Linez& d) {
                // Ball 20 is one past the figure but still inside the table, so the whole table is
                // searched: a check against the table size alone would let that line set a flag.
                for (int b = 0; b < XSpeciesInfo::c_MaxBalls; ++b)
                    EXPECT_FALSE(d.m_Omitted[b]);
            }},
        {"thin/fat ball out of range", "[Thin/Fat]\n-1 3 4\nx 1 1\n5 6 7\n", 20,
            [](const Linez& d) {
                // The good third line shows that reading goes on after the bad ones. Ball 0 must
                // stay 0 because "x" could otherwise be taken for the number 0 and set its value
                // to 1.
                EXPECT_EQ(d.m_Thin[5], 6);
                EXPECT_EQ(d.m_Thin[0], 0);
            }},
        {"moves of balls outside the frames", "[Move]\n500 1 1 1\n3 1 1 1 900\n4 1 1 1\n-1 0 0 0\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.m_NumMoves, 1); }},
        {"projection to no ball", "[Project Ball]\n1 2000 50\n-1 2 50\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.m_NumProjections, 0); }},
        {"too many whiskers", "[Whiskers]\n" + Repeat(20, [](int i) { return std::to_string(i) + " " + std::to_string(i + 1); }), 30,
            [](const Linez& d) { EXPECT_EQ(d.m_Whiskers[15].m_Ball1, 15); }},
        {"paint balls on no ball", "[Paint Orbel]\n645 50 0 0 -1 40\n-1 50 0 0 -1 40\n20 50 0 0 -1 40\n", 20,
            [](const Linez&) {}},
        {"colour override of no ball", "[Color Info Override]\n2000 40\n3 300\n20 40\n4 -9\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.m_Color[3], 248); }},
        {"value overrides of no ball", "[Ball Size Override]\n900 5\n[Fuzz Override]\n-2 3\n[Outline Color Override]\n30 1\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.m_Fuzz[0], 1); }},
        {"added-ball override of a real ball", "[Add Ball Override]\n3 1 1 1\n25 1 1 1\n", 20,
            [](const Linez&) {}},
        {"key balls and eyes out of range", "[Key Balls]\n9999\n-50\n25\n7\n[Eyes]\n700 -3\n19 0\n", 20,
            [](const Linez& d) {
                // Rejected key balls read as -1. The valid 7 on the fourth line still reaches the
                // jaw, so the bad lines above it keep their places instead of moving it up.
                EXPECT_EQ(d.KeyBall(eKeyBall_Head), -1);
                EXPECT_EQ(d.KeyBall(eKeyBall_Neck), -1);
                EXPECT_EQ(d.KeyBall(eKeyBall_Jaw), 7);
                // The first [Eyes] line gives the eye and the second the iris. 700 becomes -1,
                // while 19, the last ball of the figure, is kept.
                EXPECT_EQ(d.GetREye(), -1);
                EXPECT_EQ(d.GetRIris(), 19);
            }},
        {"body areas of no ball", "[Head Balls]\n1000\n-4\n3\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.GetBodyArea(3), eBodyArea_Head); }},
        {"texture rotation of no ball", "[No Texture Rotate]\n-7\n5000\n", 20, [](const Linez&) {}},
        {"lash values out of range",
            "[Eyelash Info]\n5 " + std::string(200, '5') + "\n10\n10\n999\n999 1 -1\n-5\n", 20,
            [](const Linez& d) {
                // The 200-digit number is not accepted as a length, which leaves only the leading
                // 5. The two 10s are the spread angle and width, and the colour 999 becomes -1.
                EXPECT_EQ(d.m_Eyelashes.m_NumLashes, 1);
                EXPECT_EQ(d.m_Eyelashes.m_Color, -1);
                // In "999 1 -1" ball 999 is dropped, ball 1 counts and -1 ends the list. The
                // right-hand line holds only -5, so its count is 0.
                EXPECT_EQ(d.m_Eyelashes.m_NumLeftBalls, 1);
                EXPECT_EQ(d.m_Eyelashes.m_NumRightBalls, 0);
            }},
        {"lash line of forty", "[Eyelash Info]\n3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.m_Eyelashes.m_NumLashes, 30); }},
        {"huge real ball count without frames", "[Num Orbel]\n99999\n", -1,
            [](const Linez& d) { EXPECT_EQ(d.GetNumRealOrbel(), 200); }},
        {"huge real ball count over frames", "[Num Orbel]\n2147483647\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.GetNumRealOrbel(), 20); }},
        {"number that overflows", "[Num Orbel]\n99999999999999999999\n[Species]\n-99999999999999\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.GetSpecies(), eSpecies_None); }},
        {"more added balls than the table", "[Add Ball]\n" + Repeat(500, [](int) { return AddBallLine(1); }), 20,
            [](const Linez& d) { EXPECT_EQ(d.GetNumAddedOrbel(), Linez::c_MaxAddBalls); }},
        {"added balls past ball 644", "[Add Ball]\n" + Repeat(500, [](int) { return AddBallLine(1); }), 200,
            [](const Linez& d) { EXPECT_EQ(d.GetNumAddedOrbel(), 445); }},
        {"more than 256 polygons", "[Polygons]\n" + Repeat(300, [](int i) {
             // The modulo keeps each corner within 0 to 199, for example 198 199 0 1 for i = 198,
             // so the lines are valid one by one and only their number passes the limit.
             return std::to_string(i % 200) + " " + std::to_string((i + 1) % 200) + " " +
                    std::to_string((i + 2) % 200) + " " + std::to_string((i + 3) % 200) + " 30";
         }), 200,
            [](const Linez& d) { EXPECT_EQ(d.m_NumPolygons, 256); }},
        {"more moves than the table", "[Move]\n" + Repeat(700, [](int i) { return std::to_string(i % 20) + " 1 0 0"; }), 20,
            [](const Linez& d) { EXPECT_EQ(d.m_NumMoves, Linez::c_MaxMoves); }},
        {"more projections than the table", "[Project Ball]\n" + Repeat(700, [](int) { return "1 2 50"; }), 20,
            [](const Linez& d) { EXPECT_EQ(d.m_NumProjections, Linez::c_MaxProjections); }},
        {"morph groups outside 0-15",
            "[Add Ball]\n" + AddBallLine(1, 16) + "\n" + AddBallLine(1, -1) + "\n" + AddBallLine(1, 15) + "\n" +
                AddBallLine(1, 64) + "\n",
            20,
            [](const Linez& d) {
                // Only the line with group 15 is kept; 16, -1 and 64 each cost the whole ball. The
                // group count is the highest group plus one, hence 16.
                EXPECT_EQ(d.GetNumAddedOrbel(), 1);
                EXPECT_EQ(d.m_NumMorphGroups, 16);
            }},
        {"added balls on no ball or on themselves",
            "[Add Ball]\n" + AddBallLine(500) + "\n" + AddBallLine(20) + "\n" + AddBallLine(-2) + "\n" +
                AddBallLine(3) + "\n" + AddBallLine(21) + "\n" + AddBallLine(20) + "\n",
            20,
            [](const Linez& d) {
                // Kept: on 3, then on 20 (the first added ball, itself on 3).
                EXPECT_EQ(d.GetNumAddedOrbel(), 2);
                // A rejected line uses up no ball number. The first base 20 is refused because
                // that line would itself become ball 20; after the line on 3 has taken that
                // number, base 21 is refused for the same reason, and the last line becomes ball
                // 21 on 20. Its stored base is the real ball at the end of the chain.
                EXPECT_EQ(d.m_AddBalls[1].m_BaseBall, 3);
            }},
        {"size source out of range", "[Add Ball]\n" + AddBallLine(1) + " -1 9999\n" + AddBallLine(1) + " -1 -5\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.GetNumAddedOrbel(), 0); }},
        {"headers without closing brackets", "[Linez\n1 2\n[Species\n3\n[Polygons\n1 2 3 4\n", 20,
            [](const Linez& d) {
                // An unclosed header opens no section, so the lines below it must not be credited
                // to the name it resembles.
                EXPECT_EQ(d.m_NumLinez, 0);
                EXPECT_EQ(d.GetSpecies(), eSpecies_None);
            }},
        {"markers without a count", "[Orbel Info]\n#0\n30 0\n#-1\n31 0\n##\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.m_Color[1], 31); }},
        {"label beyond every value", "[Orbel Info]\n#2.99999999999\n30 0\n#1\n40 0\n##\n#2.$\n41 0\n#1\n42 0\n##\n", 20,
            [](const Linez& d) { EXPECT_NE(d.m_Color[0], 248); }},
        {"colours beyond the palette",
            "[Add Ball]\n1 0 0 0 300 -7 0 0 99 -1 3 77 0\n[Eyelid]\n[256 Eyelid Color]\n999 88\n", 20,
            [](const Linez& d) {
                // Bad colours fall back by kind: ball colour 300 becomes 248, outline -7 becomes
                // -1 and eyelid colour 999 becomes 244. The areas 99 and 88 both become -1.
                EXPECT_EQ(d.m_AddBalls[0].m_Color, 248);
                EXPECT_EQ(d.m_AddBalls[0].m_OutlineColor, -1);
                EXPECT_EQ(d.m_AddBalls[0].m_ColorArea, -1);
                EXPECT_EQ(d.m_AddBalls[0].m_BodyArea, eBodyArea_None); // 77: none, so its base's
                EXPECT_EQ(d.m_Eyelid.m_Color, 244);
                EXPECT_EQ(d.m_Eyelid.m_ColorArea, -1);
            }},
        {"texture sizes that make no bitmap", "[Texture List]\na.bmp 1 0 5\nb.bmp 1 -5 5\nc.bmp 1 99999 99999\nd.bmp 1 20\n", 20,
            [](const Linez& d) {
                // A record without a bitmap stays in the list, so the list keeps one entry for
                // each line. The size must be asserted, not just expected, because the loop below
                // indexes four entries.
                ASSERT_EQ(d.m_Textures.GetSize(), 4);
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(d.m_Textures[i].GetTexture(), nullptr);
            }},
        {"unknown species", "[Species]\n7\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.GetSpecies(), eSpecies_None); }},
        {"glue ball of no ball", "[Default Glue Ball]\n9999\n[Key Balls]\n-1\n4\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.m_DefaultGlueBall, 4); }},
        {"paint ball of no direction or size", "[Paint Orbel]\n3 2147483647 0 0 0 300 -9 0 0 99 -40 1\n3\n", 20,
            [](const Linez& d) { EXPECT_EQ(d.GetTextureInfo(3).m_PaintBalls.GetSize(), 2); }},
        {"whiskers whose ball lookup is full", "[Whiskers]\n" + Repeat(12, [](int i) { return "1 " + std::to_string(i + 2); }), 20,
            [](const Linez& d) { EXPECT_EQ(d.m_WhiskerLookup[1].m_Count, 8); }},
        {"chained offsets that overflow",
            "[Add Ball]\n3 2147483647 -2147483647 0 40\n20 2147483647 -2147483647 0 40\n", 20,
            [](const Linez& d) {
                // Offsets are frame coordinates: 16-bit.
                EXPECT_EQ(d.m_AddBalls[0].m_Offset[0], 32767);
                // The second ball sits on the first, so the offsets add up: 32767 + 32767 is
                // limited to 32767 again, and -32768 + -32768 to -32768. Without the limit after
                // adding, a 16-bit coordinate would wrap to the other side.
                EXPECT_EQ(d.m_AddBalls[1].m_Offset[0], 32767);
                EXPECT_EQ(d.m_AddBalls[1].m_Offset[1], -32768);
            }},
        {"huge line thicknesses",
            "[Default Linez Thickness]\n2147483647\n[Linez]\n1 2\n3 4 0 -1 244 244 -2147483648 99999\n", 20,
            [](const Linez& d) {
                // The line "1 2" gives no thickness and takes the default, so the default has to
                // be limited as well as the values written on a line.
                EXPECT_EQ(d.m_Linez[0].m_StartThickness, Linez::c_MaxLineThickness);
                EXPECT_EQ(d.m_Linez[0].m_EndThickness, Linez::c_MaxLineThickness);
                // Thickness has no negative range: the huge negative start becomes 0, while the
                // end of 99999 goes to the upper limit.
                EXPECT_EQ(d.m_Linez[1].m_StartThickness, 0);
                EXPECT_EQ(d.m_Linez[1].m_EndThickness, Linez::c_MaxLineThickness);
            }},
        {"huge projections of an added ball",
            "[Add Ball]\n" + AddBallLine(3) + "\n[Project Ball]\n1 20 2147483647\n20 2 -2147483647\n", 20,
            [](const Linez& d) {
                // Both lines are accepted because ball 20 exists here as the added ball. The
                // assertion stops the test before the two records are read.
                ASSERT_EQ(d.m_NumProjections, 2);
                EXPECT_EQ(d.m_Projections[0].m_Percent, Linez::c_MaxProjectPercent);
                // The limit is symmetric and keeps the sign, unlike the size limits in the cases
                // below, whose lower end is one further out.
                EXPECT_EQ(d.m_Projections[1].m_Percent, -Linez::c_MaxProjectPercent);
            }},
        {"huge added-ball offsets and override",
            "[Add Ball]\n3 -2147483648 2147483647 9 40\n" + AddBallLine(3) +
                "\n[Add Ball Override]\n21 2147483647 0 -2147483648\n",
            20,
            [](const Linez& d) {
                // The two ends differ by one in magnitude, as for a signed 16-bit number:
                // -2147483648 becomes -32768 and 2147483647 becomes 32767.
                EXPECT_EQ(d.m_AddBalls[0].m_Offset[0], -32768);
                EXPECT_EQ(d.m_AddBalls[0].m_Offset[1], 32767);
                EXPECT_EQ(d.m_AddBalls[1].m_Offset[0], 32767);
                EXPECT_EQ(d.m_AddBalls[1].m_Offset[2], -32768);
            }},
        {"huge thin and fat values", "[Thin/Fat]\n3 2147483647 -2147483648\n4 -2147483648 2147483647\n", 20,
            [](const Linez& d) {
                // The lower limit is -c_MaxSize - 1, so the smallest and largest inputs land on
                // values of different magnitude.
                EXPECT_EQ(d.m_Thin[3], Linez::c_MaxSize);
                EXPECT_EQ(d.m_Fat[3], -Linez::c_MaxSize - 1);
                EXPECT_EQ(d.m_Fat[4], Linez::c_MaxSize);
            }},
        {"huge size differences and sizes",
            "[Add Ball]\n3 0 0 0 40 -1 0 0 -1 -1 2147483647 0 0\n[Orbel Info]\n40 -1 0 0 -1 2147483647\n"
            "40 -1 0 0 -1 -2147483648\n[Ball Size Override]\n2 2147483647\n20 -2147483648\n",
            20,
            [](const Linez& d) {
                // Balls 0 and 1 get their differences from the two [Orbel Info] lines and ball 2
                // from the override. For the added ball 20 the override goes to the size in its
                // own record, replacing the huge positive size given in [Add Ball].
                EXPECT_EQ(d.m_SizeDiff[0], Linez::c_MaxSize);
                EXPECT_EQ(d.m_SizeDiff[1], -Linez::c_MaxSize - 1);
                EXPECT_EQ(d.m_SizeDiff[2], Linez::c_MaxSize);
                EXPECT_EQ(d.m_AddBalls[0].m_Size, -Linez::c_MaxSize - 1);
            }},
        {"huge fuzz and outline values",
            "[Orbel Info]\n40 -1 0 2147483647 2147483647 0\n40 -1 0 -2147483648 -2147483648\n"
            "[Fuzz Override]\n2 2147483647\n[Linez]\n0 1 2147483647 -1 244 244 100 100 2147483647\n",
            20, [](const Linez&) {}},
        {"fur sections out of range",
            "[Fur Color Areas]\n9 3\n1 3 rampbase: 77 -9223372036854775808 -700 99 -2, 4\n"
            "[Fur Pattern Balls]\naddballs: 3 999999 -1 20\n",
            20,
            [](const Linez& d) {
                // GetFurInfo() is null for a description without fur data, so this has to stop the
                // test before the pointer is used.
                ASSERT_NE(d.GetFurInfo(), nullptr);
                EXPECT_EQ(d.GetFurInfo()->Ball2UseColorFrom(0), 3);
                EXPECT_EQ(d.GetFurInfo()->GetRampBaseIndex(0), -1);
                // The figure has no added balls, so none of the listed numbers can be a pattern
                // ball: 3 is a real ball, 20 is one past the last, and the others are far outside.
                EXPECT_EQ(d.GetFurInfo()->GetNumPatternFlags(), 0);
            }},
        {"no real ball count at all", "[Add Ball]\n" + AddBallLine(3) + "\n[Linez]\n0 1\n[Paint Orbel]\n644 50 0 0 -1 40\n", -1,
            [](const Linez& d) { EXPECT_EQ(d.GetNumRealOrbel(), -1); }},
    };
}

// Bytes of every value but zero, with brackets and digits mixed in.
std::string Garbage(unsigned int seed, size_t n)
{
    // The same seed gives the same text, so a failing seed can be run again by itself.
    std::string text;
    unsigned int s = seed;
    const char alphabet[] = "[]#;/ \n\t-.,0123456789abcdXYZ\x80\xff";
    for (size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere. The
        // pick is taken from bit 16 upwards because the low bits of such a generator repeat after
        // short periods.
        s = s * 1103515245u + 12345u;
        const unsigned int pick = (s >> 16) % 64;
        // The - 1 leaves out the terminating zero of the alphabet. The alphabet has 30 characters,
        // so picks 30 to 63 take the other branch and give 91 to 190, which is never zero.
        text += pick < sizeof alphabet - 1 ? alphabet[pick] : static_cast<char>(1 + pick * 3);
    }
    return text;
}

// A program folder with settings and a draw port, in which descriptions
// are drawn on fixture frame data.
class FigureDrawing {
public:
    // The sandbox member already exists when the body runs. NewGlobals has to come before the
    // folder name is copied, because the copy writes into g_ShlGlobals.
    FigureDrawing()
    {
        plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Sandbox.Program().string().c_str(),
            sizeof g_ShlGlobals->m_programFolder);
        fixture::FillTrigTables();
        m_Copies = std::make_unique<FigurePortCopies>();
        m_Port = std::make_unique<XDrawPort>();
        const XRect all(0, 0, 160, 160);
        m_Port->XInitPort(&all, 8, true, true, false);
    }
    // The port and the copies are released by hand because members are otherwise destroyed after
    // the destructor body, which would be after DeleteGlobals has taken the globals away.
    ~FigureDrawing()
    {
        m_Port.reset();
        m_Copies.reset();
        DeleteGlobals();
    }
    // The object stands for globals of the whole program, so a copy would delete them a second
    // time.
    FigureDrawing(const FigureDrawing&) = delete;
    FigureDrawing& operator=(const FigureDrawing&) = delete;

    // Builds a figure of `balls` balls (two frames of balls packed close
    // together, every ball with a size) from a description text, grows every
    // morph group in, and draws it thin and fat, plain, clipped, outlined
    // and turned, at a rectangle away from the port's corner.
    void Draw(const std::string& text, int balls)
    {
        fixture::Data data = fixture::NumberedData(balls, {2});
        for (auto& frame : data.groups[0]) {
            for (size_t b = 0; b < frame.balls.size(); ++b) {
                // The small moduli fold any number of balls into a small box so that they overlap.
                // Ball 20, for instance, gets 36 added to its x remainder, y = 45 and z = 1.
                frame.balls[b].x = static_cast<int16_t>(frame.balls[b].x % 23 + static_cast<int>(b % 7) * 6);
                frame.balls[b].y = static_cast<int16_t>(static_cast<int>(b % 11) * 5);
                frame.balls[b].z = static_cast<int16_t>(static_cast<int>(b % 13) - 6);
            }
        }
        // Every case uses the same name, so the data must be written before InitOrbelData reads
        // "corrupt" for this figure.
        fixture::WriteAll(m_Sandbox, "corrupt", data);
        // The counted reference owns the figure; the plain pointer beside it is only for calling
        // and must not be deleted. It is declared before the description, which points back at the
        // figure.
        XTRefCountSmartPtr<XOrbelDataBase*> ref;
        auto* figure = new XOrbel;
        ref = figure;
        figure->InitOrbelData(fixture::cFolder, "corrupt", nullptr);
        figure->DoInitOrbel();
        auto lnz = std::make_unique<Linez>(nullptr);
        // The text is handed over in memory before loading, so "fixture.lnz" serves only as a
        // name: no file of that name is written here.
        lnz->m_CachedText = new std::ostringstream(text);
        lnz->LoadLinezFile("fixture.lnz", figure, 1);
        // The two objects are joined in two steps. The figure must have its frame data before the
        // description loads, as the ball count limits the valid indices, and the loaded
        // description is then given to the figure.
        figure->InitOrbel(fixture::cFolder, lnz.get(), "corrupt");
        for (int group = 0; group < XOrbel::cNumMorphGroups; ++group)
            figure->MorphAddedOrbel(group, 100, false);
        for (int fatness : {0, 100}) {
            figure->SetFatness(fatness, false);
            for (int pose = 0; pose < 4; ++pose) {
                BallState s;
                // The four poses alternate between frames 0 and 1 and turn by 40 each: pose 0 is
                // plain, 1 at yaw 40 is clipped, 2 at yaw 80 has a row outline and 3 at yaw 120 a
                // column outline.
                s.m_Frame = pose % 2;
                s.m_Scale = 256;
                s.m_BallScale = 256;
                s.m_BlendFrame = -1;
                for (int k = 0; k < cNumDiffLayers; ++k)
                    s.m_LayerFrameA[k] = s.m_LayerFrameB[k] = -1;
                s.m_Rotation.m_Yaw = 40 * pose;
                s.m_Clip = pose == 1;
                s.m_ClipDepth = -2;
                s.m_ClipRect = XRect(20, 20, 60, 50);
                s.m_RowOutline = pose == 2 ? 1 : 0;
                s.m_ColumnOutline = pose == 3 ? 1 : 0;
                const BallFrameEx& f = figure->GetCartesianCoordinates(s);
                // Entries 0 and 3 of the bounds are the two ends in x, 1 and 4 those in y, so the
                // rectangle has the figure's own size. A figure wider than 149 passes the right
                // edge of the 160-wide port.
                const XRect rect(11, 13, 11 + f.m_Bounds[3] - f.m_Bounds[0], 13 + f.m_Bounds[4] - f.m_Bounds[1]);
                figure->DisplayOrbelFrame(m_Port.get(), rect, s);
            }
        }
        // The description points back at the figure; it goes first.
        lnz.reset();
    }

private:
    // Declared first, so it is built before the constructor body needs its folder and destroyed
    // after the other members.
    TestSandbox m_Sandbox{"lnzcorruptdraw"};
    std::unique_ptr<FigurePortCopies> m_Copies;
    std::unique_ptr<XDrawPort> m_Port;
};

} // namespace

// Each case is loaded on its own, checked for soundness and for its particular values, and then
// drawn from a fresh load. The loop goes on after a failed case.
TEST(LinezCorruptTest, DamagedDescriptionsLoadSoundAndDraw)
{
    // One drawing setup serves all cases, so the globals are made once and the port is reused from
    // case to case.
    FigureDrawing drawing;
    for (const CorruptCase& c : Cases()) {
        // Adds the case name to each failure below, including those raised inside ExpectSound and
        // the check function, where the case is not visible.
        SCOPED_TRACE(c.name);
        LoadedLinez lnz(c.text, c.frameBalls);
        ExpectSound(*lnz);
        c.check(*lnz);
        // Drawing needs frame data.
        if (c.frameBalls > 0) {
            // ErrorOf gives back the error code of the call, so an error raised while drawing is
            // reported as a mismatch and the remaining cases still run.
            EXPECT_EQ(fixture::ErrorOf([&] { drawing.Draw(c.text, c.frameBalls); }), eErrNone);
        }
    }
}

// Puts 300 generated bytes behind each of twelve section headers and asks only that the result is
// sound, since no particular value can be expected. Nothing is drawn here.
TEST(LinezCorruptTest, GarbageLoadsSound)
{
    // The last header needs its newline too: the loop below looks for one after each header and
    // does not handle a missing one.
    const std::string sections =
        "[Linez]\n[Add Ball]\n[Polygons]\n[Orbel Info]\n[Whiskers]\n[Paint Orbel]\n[Move]\n[Eyelash Info]\n"
        "[Fur Color Areas]\n[Texture List]\n[Key Balls]\n[Color Info Override]\n";
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::string text;
        for (size_t at = 0; at < sections.size();) {
            const size_t end = sections.find('\n', at);
            // The offset of the header goes into the seed, so the sections of one text get
            // different bytes: with seed 1 the first uses 31 and the second, at offset 8, uses 39.
            // The bytes need not end in a newline, so the next header may start in the middle of a
            // line.
            text += sections.substr(at, end - at + 1) + Garbage(seed * 31 + static_cast<unsigned>(at), 300);
            at = end + 1;
        }
        // The seed is passed on to the description as well, so any random choice made while
        // loading repeats together with the text.
        LoadedLinez lnz(text, 40, seed);
        ExpectSound(*lnz);
    }
}

// a.lnz names b.lnz as its base and b.lnz names a.lnz. Loading must end, and each file may
// contribute its one line or polygon only once, which the two counts of 1 show.
TEST(LinezCorruptTest, LoopingBaseFilesLoadOnce)
{
    TestSandbox sandbox("lnzcorruptloop");
    sandbox.Write("Figures/a.lnz", "[Default Linez File]\n\\Figures\\b.lnz\n\n[Linez]\n1 2\n");
    sandbox.Write("Figures/b.lnz", "[Default Linez File]\n\\Figures\\a.lnz\n\n[Polygons]\n1 2 3 4\n");
    auto lnz = std::make_unique<Linez>(nullptr);
    lnz->LoadLinezFile("\\Figures\\a.lnz", nullptr, 9);
    ExpectSound(*lnz);
    EXPECT_EQ(lnz->m_NumLinez, 1);
    EXPECT_EQ(lnz->m_NumPolygons, 1);
}

// The error must name the missing base, not the file that asked for it, and must leave the
// description invalid although a.lnz itself was found.
TEST(LinezCorruptTest, MissingBaseFileIsAClearError)
{
    TestSandbox sandbox("lnzcorruptbase");
    sandbox.Write("Figures/a.lnz", "[Default Linez File]\n\\Figures\\lost.lnz\n\n[Linez]\n1 2\n");
    auto lnz = std::make_unique<Linez>(nullptr);
    try {
        lnz->LoadLinezFile("\\Figures\\a.lnz", nullptr, 9);
        // Reached only when loading did not throw; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "loaded with a missing base file";
    } catch (ErrorType error) {
        EXPECT_EQ(error, eErrAssetNotFound);
        EXPECT_NE(std::string(XApex::theirErrorParamString1).find("lost.lnz"), std::string::npos);
    }
    // The error and its parameter are kept in static state, so they are cleared to spare later
    // tests, but only after the parameter has been read above.
    XApex::ClearError();
    EXPECT_FALSE(lnz->IsValid());
}
