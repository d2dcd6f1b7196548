// Writing a figure description back as text, and the cached-text record a
// saved character keeps of it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Figure/ClothingTestSupport.h"
#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/ClothingInfo.h"
#include "support/BmpBuilder.h"
#include "support/TestSandbox.h"

namespace {

// The starter baby's description. The round-trip case with an empty text loads this file instead
// of a text of its own.
const std::string c_WriterBabyFile = std::string(CUBBIT_CONTENT_DIR) + "/figures/baby/baby.lnz";
// Closes each cached-text record, right behind the zero byte that ends the text. The same four
// bytes are the number 0x03BBCCAA stored low byte first, which is how the character record's tests
// write them.
const std::string c_EndMark("\xAA\xCC\xBB\x03", 4);

// A fresh stream has the default number format, so this result also serves as the reference for
// the test that passes in a stream with an odd format.
std::string Written(const Linez& d)
{
    std::ostringstream os;
    d.StreamOut(os);
    return os.str();
}

// The lines of a section of a written text.
std::vector<std::string> Section(const std::string& text, const char* section)
{
    // The text is searched in memory under a made-up file name. A section that is present but
    // empty gives an empty vector, while a missing one gives the single entry "<absent>", so the
    // tests can tell the two apart.
    LinezCache cache;
    cache.SetupCache("written.lnz", 1, nullptr, text.c_str());
    return SectionLines(cache, section);
}

// Writing the record is not a read-only step: a valid description without a cached text makes one
// and keeps it. The cast lets callers pass a const reference, but the description behind it
// changes, and several tests call this just for that effect.
std::string Record(const Linez& d)
{
    std::ostringstream os;
    const_cast<Linez&>(d).StreamOutCache(os);
    return os.str();
}

// A small description touching every written section.
const char c_Rich[] =
    "[Species]\n2\n"
    "[Sounds]\nsounds.txt\n"
    "[Little one]\nyoung.lnz\n"
    "[Default Scales]\n90\n120\n"
    "[Head Rotation Limits]\n-40 40\n"
    "[No Texture Rotate]\n2\n3\n\n"
    "[Head Shot]\n3\n10\n0\n5\n1\n2\n3\n40 50\n0 -1\n7 8\n\n"
    "[256 Eyelid Color]\n100 2\n\n"
    "[Add Ball]\n1 4 -3 2 60 -1 0 1 -1 2 12 0 1 -1 -1\n2 0 5 0 61 244 0 2 3 1 9 0 0 -1 -1\n\n"
    "[Thin/Fat]\n0 -2 3\n4 5 0\n\n"
    "[Move]\n1 2 3 4 0\n\n"
    "[Project Ball]\n0 6 120\n1 2 80\n\n"
    "[Eyes]\n4 5\n-1 -1\n\n"
    "[Omissions]\n3\n\n"
    "[Linez]\n0 1 1 -1 244 244 80 60 0 0\n1 6 0 30 -1 -1 100 100 -1 2\n\n"
    "[Polygons]\n0 1 2 4 40 -1 -1 0 -1 -1\n\n"
    "[Orbel Info]\n10 244 0 1 2 3 -1 -1\n11 -1 0 2 1 -4 2 -1\n12 244 0 1 2 0 -1 -1\n"
    "13 244 0 1 2 0 -1 -1\n14 244 0 1 2 0 -1 -1\n15 244 0 1 2 0 -1 -1\n\n"
    "[Eyelash Info]\n5 6 -1\n20\n50\n40\n4 -1\n5 -1\n\n"
    "[Whiskers]\n0 6\n1 7\n\n"
    "[Paint Orbel]\n2 30 0.6 0.8 0 70 244 1 2 -1 -1 1\n2 20 1 0 0 71 -1 0 0 3 -1 0\n4 25 0 0 -1 72 244 1 2 -1 -1 1\n\n";

} // namespace

// ------------------------------------------------------------------ writer

TEST(LinezWriterTest, WrittenDescriptionsReadBackWithTheSameValues)
{
    struct Case {
        const char* name;
        std::string text; // empty: the starter baby's file
        // Balls of the fake figure the text is loaded on. The rich text has six [Orbel Info] rows
        // for balls 0 to 5, and its two [Add Ball] rows then become balls 6 and 7, which its lines
        // and whiskers refer to.
        int balls;
    };
    const Case cases[] = {{"starter baby", "", 120}, {"rich fixture", c_Rich, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LoadedLinez> original;
        if (c.text.empty()) {
            original = std::make_unique<LoadedLinez>("", c.balls);
            // A description that holds a cached text is loaded from that text and not from the
            // named file, so the text has to go before the baby's file can be read.
            original->lnz->DeleteCachedBytes();
            original->lnz->LoadLinezFile(c_WriterBabyFile.c_str(), original->figure, 1);
        } else {
            original = std::make_unique<LoadedLinez>(c.text, c.balls);
        }
        ASSERT_TRUE((*original)->IsValid());
        const std::string text = Written(**original);
        EXPECT_EQ(text.find("\n\n"), std::string::npos) << "an empty line ends a section";
        ASSERT_FALSE(text.empty());
        // The clothing sections of a dressed figure are put straight behind this text, so the last
        // line must be closed for the next header to start a line of its own.
        EXPECT_EQ(text.back(), '\n');

        LoadedLinez back(text, c.balls);
        ExpectSound(*back);
        // Describe compares the loaded state. Writing the copy again then covers written fields
        // that Describe might leave out.
        EXPECT_EQ(Describe(*back), Describe(**original));
        // Every written field: the text written again is the same text.
        EXPECT_EQ(Written(*back), text);
        // Two equal texts cannot show a field that the writer drops, because it would be missing
        // from both. These values are therefore compared with the original description directly.
        const Linez& a = **original;
        const Linez& b = *back;
        EXPECT_EQ(b.GetSpecies(), a.GetSpecies());
        EXPECT_EQ(b.m_DefaultScales[0], a.m_DefaultScales[0]);
        EXPECT_EQ(b.m_DefaultScales[1], a.m_DefaultScales[1]);
        EXPECT_EQ(b.m_HeadRotationLimits[0], a.m_HeadRotationLimits[0]);
        EXPECT_EQ(b.m_NumMoves, a.m_NumMoves);
        EXPECT_EQ(b.m_NumProjections, a.m_NumProjections);
        EXPECT_EQ(b.m_Eyelashes.m_NumLashes, a.m_Eyelashes.m_NumLashes);
        EXPECT_EQ(b.m_Eyelashes.m_NumLeftBalls, a.m_Eyelashes.m_NumLeftBalls);
        EXPECT_EQ(b.m_Eyelid.m_Color, a.m_Eyelid.m_Color);
        EXPECT_EQ(b.GetHeadShotBallState().m_Frame, a.GetHeadShotBallState().m_Frame);
        EXPECT_EQ(b.GetHeadShotBallState().m_EyeTargetY, a.GetHeadShotBallState().m_EyeTargetY);
        EXPECT_STREQ(b.m_KittenLnzFileName, a.m_KittenLnzFileName);
        for (int i = 0; i < Linez::c_MaxWhiskers; ++i)
            EXPECT_EQ(b.m_Whiskers[i], a.m_Whiskers[i]) << "whisker " << i;
        // The loop runs over the whole table, past the balls the figure has, so stray values in
        // unused entries show up too. The assertions stop at the first difference instead of
        // reporting hundreds.
        for (int ball = 0; ball < XSpeciesInfo::c_MaxBalls; ++ball) {
            ASSERT_EQ(b.m_Thin[ball], a.m_Thin[ball]) << ball;
            ASSERT_EQ(b.m_Fat[ball], a.m_Fat[ball]) << ball;
            ASSERT_EQ(b.GetTextureInfo(ball).m_Rotates, a.GetTextureInfo(ball).m_Rotates) << ball;
        }
    }
}

TEST(LinezWriterTest, AlwaysWrittenSectionsAppearAndEmptyOptionalOnesDoNot)
{
    LoadedLinez d("[Species]\n2\n", 3);
    const std::string text = Written(*d);
    // The header is searched together with its newline, so it must be the whole rest of its line.
    // The absent headers below are searched without it, so that no form of them gets by.
    for (const char* always : {"[Num Orbel]", "[Lnz Version]", "[Species]", "[Draw Linez Before Orbel]",
             "[Circle Render Mode]", "[Line Render Mode]", "[Default Glue Ball]", "[Z Shade Slope]",
             "[Force To Female]", "[Force To Male]", "[Draw Small Balls]", "[Body Extension]", "[Face Extension]",
             "[Ear Extension]", "[Leg Extension]", "[Head Enlargement]", "[Feet Enlargement]", "[Default Scales]",
             "[Head Rotation Limits]", "[Head Tilt Limits]", "[256 Eyelid Color]", "[Eyes]", "[Omissions]",
             "[Polygons]", "[Orbel Info]"})
        EXPECT_NE(text.find(std::string(always) + "\n"), std::string::npos) << always;
    for (const char* absent : {"[Texture List]", "[Sounds]", "[Breed Name]", "[Little one]", "[Additional Frames]",
             "[No Texture Rotate]", "[Head Shot]", "[Add Ball]", "[Thin/Fat]", "[Move]", "[Project Ball]",
             "[Key Balls]", "[Linez]", "[Eyelash Info]", "[Whiskers]", "[Paint Orbel]", "[Flat Clothing]",
             "[Add Clothing]", "[Default Linez Thickness]", "[Color Info Override]"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    // These two sections have a header and no rows, whereas [Orbel Info] has one row for each of
    // the three balls even though the source text gave none.
    EXPECT_EQ(Section(text, "[Polygons]"), std::vector<std::string>{});
    EXPECT_EQ(Section(text, "[Omissions]"), std::vector<std::string>{});
    EXPECT_EQ(Section(text, "[Orbel Info]").size(), 3u);
}

TEST(LinezWriterTest, NoTextureRotateInBothForms)
{
    // A single -1 covers all balls and is written back as that one row, not as six ball numbers.
    // Separate balls come out in ascending order, so 3, 2 is written as 2, 3.
    LoadedLinez all("[No Texture Rotate]\n-1\n", 6);
    EXPECT_EQ(Section(Written(*all), "[No Texture Rotate]"), std::vector<std::string>{"-1"});
    LoadedLinez some("[No Texture Rotate]\n3\n2\n", 6);
    EXPECT_EQ(Section(Written(*some), "[No Texture Rotate]"), (std::vector<std::string>{"2", "3"}));
}

TEST(LinezWriterTest, OriginalColoursShortDirectionsAndTheCurrentVersion)
{
    // The appended section makes this a version 1 description. Loading keeps that number, but the
    // text is written as version 2, and writing leaves the number in the description alone.
    LoadedLinez d(std::string(c_Rich) + "[Lnz Version]\n1\n", 6);
    // The two colours behave differently. The ball's row still shows the 11 it was loaded with and
    // not 50, while the eyelid row follows the current field and changes from "100 2" to "90 2".
    d->m_Color[1] = 50; // recoloured after loading
    d->m_Eyelid.m_Color = 90;
    const std::string text = Written(*d);
    EXPECT_EQ(Section(text, "[Orbel Info]")[1], "11 -1 0 2 1 -4 2 -1");
    EXPECT_EQ(Section(text, "[256 Eyelid Color]"), std::vector<std::string>{"90 2"});
    // Directions are expected in their short form, 0.6 and not 0.600000 or a rounding tail such as
    // 0.60000002. This keeps the rows the same when a text is read and written repeatedly.
    EXPECT_EQ(Section(text, "[Paint Orbel]"),
        (std::vector<std::string>{"2 30 0.6 0.8 0 70 244 1 2 -1 -1 1", "2 20 1 0 0 71 -1 0 0 3 -1 0",
            "4 25 0 0 -1 72 244 1 2 -1 -1 1"}));
    EXPECT_EQ(Section(text, "[Lnz Version]"), std::vector<std::string>{"2"});
    EXPECT_EQ(d->GetLnzVersion(), 1);
    EXPECT_EQ(Section(text, "[Eyelash Info]"),
        (std::vector<std::string>{"5 6 -1", "20", "50", "40", "4 -1", "5 -1"}));
    // Each whisker row ends with a space, which belongs to the expected text.
    EXPECT_EQ(Section(text, "[Whiskers]"), (std::vector<std::string>{"0 6 ", "1 7 "}));
}

TEST(LinezWriterTest, TheCallersStreamFormatDoesNotChangeTheText)
{
    LoadedLinez d(c_Rich, 6);
    std::ostringstream odd;
    // With these flags left in force, 120 would be written as 78 and 0.6 as +0.600000, and the
    // text would no longer read back as the same numbers.
    odd << std::hex << std::showpos << std::fixed;
    d->StreamOut(odd);
    EXPECT_EQ(odd.str(), Written(*d));
}

class LinezWriterTextureTest : public ::testing::Test {
protected:
    LinezWriterTextureTest()
    {
        // Each pixel has the same value, so the bitmap only has to exist and load. Its 16 by 16
        // size differs from all the sizes in the texture list, which shows that written sizes are
        // not taken from the picture.
        const testsupport::PixelFn flat = [](int, int) { return uint8_t(30); };
        m_Sandbox.Write("Art/fur.bmp", testsupport::GamePaletteBitmap(16, 16, flat));
    }
    TestSandbox m_Sandbox{"lnzwriter"};
};

TEST_F(LinezWriterTextureTest, AMissingTextureKeepsItsPlaceAndTheBallsKeepTheirTextures)
{
    // The last number of each ball row is an index into the texture list. If the missing first
    // entry were dropped on writing, index 1 would move from the first fur entry to the second and
    // index 2 would point past the end.
    const char text[] =
        "[Texture List]\n\\Art\\missing.bmp 1 32 32\n\\Art\\fur.bmp 40 64 32\n\\Art\\fur.bmp 0\n\n"
        "[Orbel Info]\n10 244 0 1 2 0 -1 1\n11 244 0 1 2 0 -1 2\n12 244 0 1 2 0 -1 0\n";
    LoadedLinez d(text, 3);
    ASSERT_EQ(d->m_Textures.GetSize(), 3);
    ASSERT_EQ(d->m_Textures[0].GetTexture(), nullptr);
    const std::string written = Written(*d);
    // The missing texture keeps its path and numbers although nothing was loaded for it. The third
    // entry gave no size and is written with 256 256.
    EXPECT_EQ(Section(written, "[Texture List]"),
        (std::vector<std::string>{"\\Art\\missing.bmp 1 32 32", "\\Art\\fur.bmp 40 64 32", "\\Art\\fur.bmp 0 256 256"}));

    LoadedLinez back(written, 3);
    ASSERT_EQ(back->m_Textures.GetSize(), 3);
    EXPECT_EQ(back->m_Textures[0].GetTexture(), nullptr);
    ASSERT_NE(back->m_Textures[1].GetTexture(), nullptr);
    EXPECT_EQ(back->m_Textures[1].GetTexture()->ComplexRemapRampIndex(), 3);
    for (int ball = 0; ball < 3; ++ball)
        EXPECT_EQ(back->GetTextureInfo(ball).m_TextureIndex, d->GetTextureInfo(ball).m_TextureIndex) << ball;
    // Fixed numbers are checked as well, since the comparison above would also pass if both
    // descriptions had the same wrong index.
    EXPECT_EQ(back->GetTextureInfo(0).m_TextureIndex, 1);
    EXPECT_EQ(back->GetTextureInfo(1).m_TextureIndex, 2);
}

// ---------------------------------------------------------------- clothes

namespace {

// An item of the clothes module read from its text.
template <class Item>
Item Garment(const char* text, const char* file)
{
    // The section text gives the item's shape but not the files it comes from, so both names are
    // set afterwards.
    Item item = ParseOne<Item>(text);
    item.SetDLLFileName("\\Resource\\Clothes\\Gamma.clo");
    item.SetLNZFileName(file);
    return item;
}

// A hat of one ball on ball 5 and a flat shirt recolouring ball 3.
AddClothingInfo Hat()
{
    return Garment<AddClothingInfo>(
        "[Add Clothing]\nHat\nend\n256 256 0\n5 0 -10 0 130\nend\nend\nend\n", "\\Art\\hat.clz");
}

FlatClothingInfo Shirt()
{
    return Garment<FlatClothingInfo>(
        "[Flat Clothing]\nShirt\nend\n3 100 244 0 0 0 -1 -1\nend\nend\nend\n", "\\Art\\shirt.clz");
}

// The wearer has one line and no added balls. Any [Add Ball] section or second [Linez] row in its
// written text could therefore only have come from the clothes.
const char c_WriterWearer[] = "[Species]\n3\n\n[Linez]\n1 2\n\n";

// A stream buffer that refuses every write by throwing.
class ThrowingBuffer : public std::streambuf {
protected:
    // Both virtual functions throw, because a stream may hand over single characters through one
    // and blocks through the other.
    int_type overflow(int_type) override { throw std::runtime_error("disk full"); }
    std::streamsize xsputn(const char*, std::streamsize) override { throw std::runtime_error("disk full"); }
};

} // namespace

TEST(LinezWriterClothesTest, ADressedFigureIsWrittenBareWithItsClothingSectionsAndWearsThemAgain)
{
    Wearer w(c_WriterWearer);
    // Taken before anything is put on, as the reference for the undressed part of the later text.
    const std::string bare = Written(w.L());
    w.Set().AddTo(Hat(), w.figure);
    w.Set().AddTo(Shirt(), w.figure);
    ASSERT_TRUE(w.Set().IsBeingWorn());
    // The hat must really have added a ball, or the check that no [Add Ball] section is written
    // would prove nothing.
    ASSERT_GT(w.L().GetNumAddedOrbel(), 0);
    const std::string dressed = Describe(w.L());

    const std::string text = Written(w.L());
    // The bare figure, then the clothing sections.
    ASSERT_EQ(text.substr(0, bare.size()), bare);
    const std::string clothes = text.substr(bare.size());
    // A reverse search limited to position 0 tests whether the text starts with this header, so
    // nothing may stand between the bare figure and its clothes.
    EXPECT_EQ(clothes.rfind("[Flat Clothing]\n", 0), 0u) << clothes;
    EXPECT_NE(clothes.find("[Add Clothing]\n"), std::string::npos);
    EXPECT_EQ(Section(text, "[Add Ball]"), std::vector<std::string>{"<absent>"});
    EXPECT_EQ(Section(text, "[Linez]").size(), 1u);
    // Worn again, as before.
    EXPECT_EQ(w.Set().GetOrbelWornOn(), w.figure);
    EXPECT_EQ(Describe(w.L()), dressed);
}

TEST(LinezWriterClothesTest, ASetThatIsNotWornWritesNoClothingSections)
{
    Wearer w(c_WriterWearer);
    const std::string bare = Written(w.L());
    // Without a figure the hat joins the set but is not put on. The item count confirms that the
    // set is not empty, so the missing sections come from its not being worn.
    w.Set().AddTo(Hat(), nullptr);
    ASSERT_EQ(w.Set().GetNumItems(), 1);
    EXPECT_EQ(Written(w.L()), bare);
}

TEST(LinezWriterClothesTest, FailedOrThrowingStreamsGetNothingAndTheClothesGoBackOn)
{
    Wearer w(c_WriterWearer);
    w.Set().AddTo(Hat(), w.figure);
    const std::string dressed = Describe(w.L());

    std::ostringstream failed;
    // The stream is already bad before the call, so nothing may reach it, and the figure must
    // still be dressed afterwards.
    failed.setstate(std::ios::badbit);
    w.L().StreamOut(failed);
    EXPECT_TRUE(failed.str().empty());
    EXPECT_EQ(Describe(w.L()), dressed);

    ThrowingBuffer buffer;
    std::ostream throwing(&buffer);
    // An output stream normally swallows an exception from its buffer and only sets badbit. With
    // badbit in the mask the exception passes on to the caller, so this covers dressing the figure
    // again while an exception is under way.
    throwing.exceptions(std::ios::badbit);
    EXPECT_ANY_THROW(w.L().StreamOut(throwing));
    EXPECT_EQ(w.Set().GetOrbelWornOn(), w.figure);
    EXPECT_EQ(Describe(w.L()), dressed);
}

// ------------------------------------------------------------ cached text

TEST(LinezCachedTextTest, ASavedDescriptionKeepsItsTextAndReadsItAfterTheFileChanged)
{
    TestSandbox sandbox("lnzcached");
    const std::string file = (sandbox.Program() / "figure.lnz").string();
    sandbox.Write("figure.lnz", "[Default Scales]\n90\n120\n");
    LoadedLinez d("", 4);
    d->DeleteCachedBytes();
    d->LoadLinezFile(file.c_str(), d.figure, 1);
    ASSERT_EQ(d->m_DefaultScales[0], 90);
    // Loading from a file does not keep the text. It is made on the first writing of the record,
    // which the next lines rely on.
    ASSERT_FALSE(d->HasCachedBytes());

    const std::string record = Record(*d);
    ASSERT_TRUE(d->HasCachedBytes());
    EXPECT_EQ(record, Written(*d) + '\0' + c_EndMark);
    EXPECT_EQ(Record(*d), record) << "the kept text is written again as it is";

    // The file now says 70, but the kept text still says 90 and wins on loading. Only after the
    // text is deleted does the same call read the file.
    sandbox.Write("figure.lnz", "[Default Scales]\n70\n120\n");
    d->LoadLinezFile(file.c_str(), d.figure, 1);
    EXPECT_EQ(d->m_DefaultScales[0], 90);
    d->DeleteCachedBytes();
    EXPECT_FALSE(d->HasCachedBytes());
    d->LoadLinezFile(file.c_str(), d.figure, 1);
    EXPECT_EQ(d->m_DefaultScales[0], 70);
}

TEST(LinezCachedTextTest, RecordsReadBackByteForByteAndTheEmptyRecordLeavesNoText)
{
    Linez invalid(nullptr);
    ASSERT_FALSE(invalid.IsValid());
    const std::string empty = Record(invalid);
    EXPECT_EQ(empty, std::string(1, '\0') + c_EndMark);
    EXPECT_FALSE(invalid.HasCachedBytes());

    LoadedLinez source(c_Rich, 6);
    const std::string full = Record(*source);
    // Two records and a trailing word share one stream, so reading a record must stop exactly
    // behind its end mark. One byte too many or too few would spoil the second record or the word.
    std::istringstream is(empty + full + "next");
    Linez d(nullptr);
    d.StreamInCache(is);
    EXPECT_TRUE(is.good());
    EXPECT_FALSE(d.HasCachedBytes());
    d.StreamInCache(is);
    ASSERT_TRUE(is.good());
    ASSERT_TRUE(d.HasCachedBytes());
    // Reading a record only stores the text. The description stays invalid until LoadLinezFile
    // parses it, yet the record can already be written again from the stored bytes.
    EXPECT_FALSE(d.IsValid());
    std::string rest;
    is >> rest;
    EXPECT_EQ(rest, "next");
    EXPECT_EQ(Record(d), full);

    // Loading reads the text taken from the record.
    FakeFigure* figure = new FakeFigure(6);
    // The smart pointer takes a reference as soon as the figure is made, so the raw pointer stays
    // usable through the load. The file name below exists nowhere, which leaves the record as the
    // only source.
    XTRefCountSmartPtr<XOrbelDataBase*> keep(figure);
    d.LoadLinezFile("nowhere.lnz", figure, 1);
    ASSERT_TRUE(d.IsValid());
    EXPECT_EQ(Written(d), Written(*source));
}

TEST(LinezCachedTextTest, CorruptRecordsFailTheStreamAndLeaveNoText)
{
    const std::string cap(Linez::c_MaxCachedTextSize, 'x');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The literals with a zero byte need their length spelled out: "[Species]\n2\n" is 12
    // characters and the zero makes 13. Without the length the string would end before the zero.
    const Case cases[] = {
        {"empty stream", ""},
        {"cut inside the text", "[Species]\n2"},
        {"cut inside the end mark", std::string("[Species]\n2\n\0", 13) + c_EndMark.substr(0, 2)},
        {"wrong end mark", std::string("[Species]\n2\n\0", 13) + "\xAA\xCC\xBB\x04"},
        {"wrong end mark of an empty text", std::string(1, '\0') + "ABCD"},
        {"text one byte over the cap", cap + "x" + '\0' + c_EndMark},
        {"text at the cap without a zero", cap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedLinez d(c_Rich, 6);
        // The failed read has to remove this earlier text and make the description invalid, so
        // that no old content is taken for the result of the read.
        Record(*d); // the description has a text of its own first
        ASSERT_TRUE(d->HasCachedBytes());
        std::istringstream is(c.bytes);
        d->StreamInCache(is);
        EXPECT_TRUE(is.fail());
        EXPECT_FALSE(d->HasCachedBytes());
        EXPECT_FALSE(d->IsValid());
    }

    // A text exactly at the cap is accepted.
    std::istringstream is(cap + '\0' + c_EndMark);
    Linez d(nullptr);
    d.StreamInCache(is);
    EXPECT_TRUE(is.good());
    EXPECT_TRUE(d.HasCachedBytes());
}

TEST(LinezCachedTextTest, ATextIsCopiedFromAnotherDescription)
{
    LoadedLinez source(c_Rich, 6);
    const std::string record = Record(*source);
    Linez copy(nullptr);
    copy.StreamInCache(*source);
    ASSERT_TRUE(copy.HasCachedBytes());
    EXPECT_EQ(Record(copy), record);

    // A description without text leaves the copy without text.
    Linez none(nullptr);
    // Copying replaces whatever the target holds, so a source without text clears the text taken
    // in the step before.
    copy.StreamInCache(none);
    EXPECT_FALSE(copy.HasCachedBytes());
}
