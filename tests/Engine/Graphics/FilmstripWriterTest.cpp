// The film strip writer: descriptions drawn, trimmed and written, read back
// by the engine; BMP frames; mistakes in descriptions; the starter strips.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "FilmstripTestSupport.h"
#include "Graphics/DibUtil.h"
#include "Platform/System/Memory.h"

namespace {

namespace fmt = filmstrip_format;
using filmstrip_tool::ParseDescription;

// Checks the path from a strip description to frames the engine can play. ParseDescription turns
// text into a Strip, WriteStrip encodes that into a pixel file and a header file in the sandboxed
// program folder, and a Filmstrip loads both back, so writer and engine are held to one format.
// Other tests stop earlier and look at the Strip itself, at the canvases from DrawFrames, or at an
// encoded BMP read through OpenDIB. Malformed input has to throw std::runtime_error. Filmstrip
// objects stay local to their test, because the fixture's TearDown expects the header cache back
// at its starting size.
const std::filesystem::path cStarterStrips = std::filesystem::path(CUBBIT_CONTENT_DIR) / "filmstrips";

class FilmstripWriterTest : public FilmstripTest {};

TEST_F(FilmstripWriterTest, DescriptionIsDrawnTrimmedAndReadBackByTheEngine)
{
    const std::string text = R"(
# two groups; the third frame repeats the first
canvas 32 24
color red 64
group Spin
frame
  rect 4 5 10 8 red     # 6 x 3
end
frame
  disc 16 12 3 30
end
frame
  rect 4 5 10 8 64
end
group Rest
frame
  fill 7
end
)";
    const filmstrip_tool::Strip strip = ParseDescription(text, sandbox.Program());
    WriteStrip("Art/W/W.flm", strip);
    Filmstrip s;
    s.LoadFilmstrip("\\Art\\W\\W.flm");
    ASSERT_EQ(s.GetNumFrames(), 4);
    EXPECT_EQ(s.GetBounds(0), XRect(4, 5, 10, 8));
    // Trimming keeps the smallest box round the painted pixels: centre (16, 12) with radius 3
    // gives 16 - 3 = 13 to 16 + 3 = 19 across and 9 to 15 down.
    EXPECT_EQ(s.GetBounds(1), XRect(13, 9, 19, 15));
    EXPECT_EQ(s.GetBounds(3), XRect(0, 0, 32, 24));
    // Placement bounds keep the untrimmed canvas, so a frame cut down to 6 x 3 still reports 32 x
    // 24.
    EXPECT_EQ(s.GetPlacementBounds(2), XRect(0, 0, 32, 24));
    EXPECT_EQ(s.GetMaxBounds(), XRect(0, 0, 32, 24));
    EXPECT_EQ(s.GetCommentIndex("Spin"), 0);
    EXPECT_EQ(s.GetCommentCount("Spin"), 3);
    EXPECT_EQ(s.GetCommentIndex("Rest"), 3);
    EXPECT_EQ(s.GetFlags(0), fmt::cFlagBeginsGroup);
    EXPECT_EQ(s.GetFlags(2), fmt::cFlagEndsGroup);
    // The group "Rest" has a single frame, which is first and last at once and so carries both
    // flags.
    EXPECT_EQ(s.GetFlags(3), fmt::cFlagBeginsGroup | fmt::cFlagEndsGroup);
    EXPECT_EQ(FramePixels(s, 0), std::vector<std::string>(3, std::string(6, char(64))));
    EXPECT_EQ(s.GetBits(2), s.GetBits(0)) << "identical frames are stored once";
    // These two calls pair with the two GetBits calls in the comparison above; FramePixels closes
    // what it opens itself.
    s.CloseBits();
    s.CloseBits();
    // A disc of radius 3: the centre row is full, the corners are not.
    const std::vector<std::string> disc = FramePixels(s, 1);
    // The disc has six rows, 0 to 5, so its centre lies between rows 2 and 3, and row 3 spans the
    // full width of 6.
    EXPECT_EQ(disc[3], std::string(6, char(30)));
    EXPECT_EQ(uint8_t(disc[0][0]), cTransparentIndex);
}

TEST_F(FilmstripWriterTest, HoldMovesEveryFrameSoTheHeldPointLiesAtTheGamesHoldPoint)
{
    const std::string text = R"(
canvas 30 40
hold 14 6
frame
  rect 4 5 10 8 64
end
frame
  fill 7
end
)";
    WriteStrip("Art/H/H.flm", ParseDescription(text, sandbox.Program()));
    Filmstrip s;
    s.LoadFilmstrip("\\Art\\H\\H.flm");
    ASSERT_EQ(s.GetNumFrames(), 2);
    // The canvas point (14, 6) is stored at (128, 90): everything moves by
    // (114, 84).
    EXPECT_EQ(s.GetBounds(0), XRect(118, 89, 124, 92));
    // The filled frame covers the whole 30 x 40 canvas, so it shows the shifted canvas itself: 114
    // + 30 = 144 and 84 + 40 = 124.
    EXPECT_EQ(s.GetBounds(1), XRect(114, 84, 144, 124));
    EXPECT_EQ(s.GetPlacementBounds(0), XRect(114, 84, 144, 124));
    EXPECT_EQ(FramePixels(s, 0), std::vector<std::string>(3, std::string(6, char(64))));

    // An object held by another point of its own: the canvas point lies there.
    const filmstrip_tool::Strip own = ParseDescription("canvas 30 40\nhold 14 6 300 300\nframe\n fill 7\nend\n",
        sandbox.Program());
    // The origin is the held point minus the canvas point: 300 - 14 = 286 and 300 - 6 = 294.
    EXPECT_EQ(own.originX, 286);
    EXPECT_EQ(own.originY, 294);

    // A second hold, one after a frame, outside the canvas or with one
    // held coordinate is refused.
    for (const char* bad : {"canvas 8 8\nhold 1 1\nhold 2 2\nframe\nend\n",
                            "canvas 8 8\nframe\nend\nhold 1 1\nframe\nend\n", "canvas 8 8\nhold 9 1\nframe\nend\n",
                            "canvas 8 8\nhold 1\nframe\nend\n", "canvas 8 8\nhold 1 1 300\nframe\nend\n",
                            "canvas 8 8\nhold 1 1 -5 300\nframe\nend\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseDescription(bad, sandbox.Program()), std::runtime_error);
    }
}

// "scale" draws the same description larger: the canvas, the shapes (drawn
// at the new size), a hold point and a picture's pixels all grow by it.
TEST_F(FilmstripWriterTest, ScaleDrawsTheDescriptionLargerShapeByShape)
{
    const char* shapes = "canvas 20 10\nframe\n rect 2 3 8 6 64\n disc 14 5 3 30\nend\n";
    const std::string scaled = std::string("canvas 20 10\nscale 2.5\nhold 4 2\nframe\n") +
                               " rect 2 3 8 6 64\n disc 14 5 3 30\nend\n";
    // Both texts draw the same shapes, so differences between the two strips come only from the
    // scale and hold lines.
    const filmstrip_tool::Strip plain = ParseDescription(shapes, sandbox.Program());
    const filmstrip_tool::Strip big = ParseDescription(scaled, sandbox.Program());
    EXPECT_EQ(big.canvasWidth, 50);
    EXPECT_EQ(big.canvasHeight, 25);
    // The hold point is given in unscaled canvas units and grows before it is subtracted: 4 x 2.5
    // = 10 and 2 x 2.5 = 5.
    EXPECT_EQ(big.originX, filmstrip_tool::cHoldX - 10);
    EXPECT_EQ(big.originY, filmstrip_tool::cHoldY - 5);
    const filmstrip_tool::Frame& p = plain.frames[0];
    const filmstrip_tool::Frame& b = big.frames[0];
    // The box joins both shapes: the left edge 2 is the rectangle's, while top 5 - 3 = 2, right 14
    // + 3 = 17 and bottom 5 + 3 = 8 are the disc's.
    EXPECT_EQ((std::vector<int>{p.left, p.top, p.right, p.bottom}), (std::vector<int>{2, 2, 17, 8}));
    // The rectangle's left edge and the disc's other edges, 2.5 times as far.
    EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}), (std::vector<int>{5, 5, 43, 20}));
    // The disc is drawn at its new size, 2 x 3 x 2.5 pixels across its
    // middle row.
    const std::vector<filmstrip_tool::Canvas> frames = filmstrip_tool::DrawFrames(scaled, sandbox.Program());
    ASSERT_EQ(frames.size(), 1u);
    int across = 0;
    // Row 12 runs through the centre at y 12.5. Only index 30 is counted, so the rectangle, drawn
    // in 64, cannot add to the sum. The edges 27.5 and 42.5 fall inside pixels, hence 15 or 16.
    for (int x = 0; x < frames[0].width; ++x)
        across += frames[0].At(x, 12) == 30;
    EXPECT_GE(across, 15);
    EXPECT_LE(across, 16);

    // A picture's pixels repeat: a 2 x 1 picture at scale 2 fills 4 x 2.
    sandbox.Write("src/two.bmp", Bmp8Bytes(2, 1, std::vector<plat::ColorQuad>(256), [](int x, int) {
        return uint8_t(40 + x);
    }));
    // The second argument is the folder in which the names on bmp lines are looked up, here "src"
    // and not the program folder.
    const filmstrip_tool::Strip picture =
        ParseDescription("canvas 4 4\nscale 2\nframe\n bmp two.bmp 1 1\nend\n", sandbox.Program() / "src");
    const filmstrip_tool::Frame& f = picture.frames[0];
    // The position is scaled as well as the size: (1, 1) becomes (2, 2), and 2 x 1 pixels become 4
    // x 2.
    EXPECT_EQ((std::vector<int>{f.left, f.top, f.right, f.bottom}), (std::vector<int>{2, 2, 6, 4}));
    EXPECT_EQ((std::vector<uint8_t>(f.rows.begin(), f.rows.begin() + 4)), (std::vector<uint8_t>{40, 40, 41, 41}));

    // A second scale, one after a hold or a frame, or out of range is refused.
    for (const char* bad : {"canvas 8 8\nscale 2\nscale 2\nframe\nend\n", "canvas 8 8\nhold 1 1\nscale 2\nframe\nend\n",
                            "canvas 8 8\nframe\nend\nscale 2\n", "canvas 8 8\nscale 0\nframe\nend\n",
                            "canvas 8 8\nscale two\nframe\nend\n", "scale 2\ncanvas 8 8\nframe\nend\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseDescription(bad, sandbox.Program()), std::runtime_error);
    }
}

TEST_F(FilmstripWriterTest, BmpFramesAreTakenAsStored)
{
    sandbox.Write("src/dot.bmp", Bmp8Bytes(3, 2, std::vector<plat::ColorQuad>(256), [](int x, int y) {
        return uint8_t(x == 1 ? cTransparentIndex : 40 + x + 3 * y);
    }));
    const filmstrip_tool::Strip strip = ParseDescription("canvas 10 10\nframe\n bmp dot.bmp 5 6\nend\n",
                                                         sandbox.Program() / "src");
    ASSERT_EQ(strip.frames.size(), 1u);
    const filmstrip_tool::Frame& f = strip.frames[0];
    EXPECT_EQ((std::vector<int>{f.left, f.top, f.right, f.bottom}), (std::vector<int>{5, 6, 8, 8}));
    // Rows are bottom-up: the lowest picture row first.
    EXPECT_EQ((std::vector<uint8_t>(f.rows.begin(), f.rows.begin() + 3)), (std::vector<uint8_t>{43, 253, 45}));
    // The upper row starts at byte 4, not 3, because the rows are padded: y = 0 gives 40 + x, with
    // the hole at x = 1.
    EXPECT_EQ((std::vector<uint8_t>(f.rows.begin() + 4, f.rows.begin() + 7)), (std::vector<uint8_t>{40, 253, 42}));
}

TEST_F(FilmstripWriterTest, PictureKeepsItsWholeCanvasAndThePaletteFilesColours)
{
    // The palette file's colour table: entry i is (i, 255 - i, 7).
    std::vector<plat::ColorQuad> palette(256);
    // Each entry differs from the others, so a shifted or reordered colour table would show up in
    // the comparison below.
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = plat::ColorQuad{uint8_t(i), uint8_t(255 - i), 7, 0};
    sandbox.Write("palette.bmp", Bmp8Bytes(16, 16, palette, [](int x, int y) { return uint8_t(16 * y + x); }));
    const std::vector<uint8_t> table = filmstrip_tool::ReadBmpColorTable(sandbox.Program() / "palette.bmp");

    // One rectangle on a 5 x 3 canvas: the transparent border stays.
    const std::vector<filmstrip_tool::Canvas> frames =
        filmstrip_tool::DrawFrames("canvas 5 3\nframe\n rect 1 1 3 2 64\nend\n", sandbox.Program());
    ASSERT_EQ(frames.size(), 1u);
    sandbox.Write("picture.bmp", filmstrip_tool::EncodeBmp8(frames[0], table));

    const std::string path = (sandbox.Program() / "picture.bmp").string();
    plat::MemoryHandle dib = OpenDIB(path.c_str());
    ASSERT_NE(dib, nullptr);
    plat::BitmapInfoHeader header;
    ASSERT_EQ(DibInfo(dib, header), 1);
    EXPECT_EQ((std::vector<int>{header.width, header.height, header.bitCount}), (std::vector<int>{5, 3, 8}));
    // The pointer is used only between LockMemory and UnlockMemory, and the handle is freed after
    // that.
    const auto* bytes = static_cast<const uint8_t*>(plat::LockMemory(dib));
    const uint8_t* colours = bytes + header.size;
    // A table entry takes four bytes, so entry 64 starts at byte 256 and holds 64, 255 - 64 = 191,
    // 7 and 0.
    EXPECT_EQ((std::vector<uint8_t>(colours + 4 * 64, colours + 4 * 65)), (std::vector<uint8_t>{64, 191, 7, 0}));
    // Rows bottom-up, padded to 8 bytes: the middle row holds the rectangle.
    const uint8_t* rows = colours + 1024;
    // The rectangle from x 1 to 3 paints columns 1 and 2 of the middle row; the second padded row
    // starts at byte 8.
    EXPECT_EQ((std::vector<uint8_t>(rows + 8, rows + 13)), (std::vector<uint8_t>{253, 64, 64, 253, 253}));
    EXPECT_EQ((std::vector<uint8_t>(rows, rows + 5)), std::vector<uint8_t>(5, 253));
    plat::UnlockMemory(dib);
    plat::FreeMemory(dib);

    // Only a 256-entry colour table is taken.
    sandbox.Write("deep.bmp", Bmp8Bytes(2, 2, {}, [](int, int) { return uint8_t(1); }, 24));
    EXPECT_THROW(filmstrip_tool::ReadBmpColorTable(sandbox.Program() / "deep.bmp"), std::runtime_error);
    // Twelve bytes make only three entries of four bytes.
    EXPECT_THROW(filmstrip_tool::EncodeBmp8(frames[0], std::vector<uint8_t>(12)), std::runtime_error);
}

TEST_F(FilmstripWriterTest, MistakesNameTheirLine)
{
    sandbox.Write("deep.bmp", Bmp8Bytes(2, 2, {}, [](int, int) { return uint8_t(1); }, 24));
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"frame\nend\n", "line 1"},
        {"canvas 10\n", "line 1"},
        {"canvas 10 0\n", "line 1"},
        {"canvas 8 8\nframe\n  rect 0 0 2 2 300\nend\n", "line 3"},
        {"canvas 8 8\nframe\n  rect 0 0 2 2 pink\nend\n", "line 3"},
        {"canvas 8 8\nframe\n  spiral 1\nend\n", "line 3"},
        {"canvas 8 8\nframe\n  fill 1\n", "line 3"},
        {"canvas 8 8\nfill 1\n", "line 2"},
        {"canvas 8 8\ngroup A\ngroup B\nframe\nend\n", "line 3"},
        {"canvas 8 8\ngroup ThisNameIsTooLong\nframe\nend\n", "line 2"},
        {"canvas 8 8\ngroup A\nframe\nend\ngroup A\nframe\nend\n", "line 5"},
        {"canvas 8 8\nframe\nend\ngroup A\n", "line 4"},
        {"canvas 8 8\n", "line 1"},
        {"canvas 8 8\nframe\n  bmp missing.bmp 0 0\nend\n", "line 3"},
        {"canvas 8 8\nframe\n  bmp deep.bmp\nend\n", "line 3"},
        {"canvas 8 8\nframe\n  disc 1 1 0 5\nend\n", "line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseDescription(c.text, sandbox.Program());
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // Searching backwards from position 0 can match only at the start, so the message has
            // to begin with the line it blames.
            EXPECT_EQ(std::string(e.what()).rfind(c.line, 0), 0u) << e.what();
        }
    }
}

TEST_F(FilmstripWriterTest, FramesThatDoNotMatchTheirBoundsAreNotWritten)
{
    filmstrip_tool::Strip strip;
    strip.canvasWidth = 8;
    strip.canvasHeight = 8;
    EXPECT_THROW(filmstrip_tool::Encode(strip), std::runtime_error) << "no frames";
    strip.frames.push_back(MakeFrame(XRect(0, 0, 3, 2), [](int, int) { return uint8_t(1); }));
    // The pixel buffer is now one byte shorter than padded row length times height, so it no
    // longer agrees with the bounds 3 x 2.
    strip.frames[0].rows.pop_back();
    EXPECT_THROW(filmstrip_tool::Encode(strip), std::runtime_error);
}

TEST_F(FilmstripWriterTest, StarterStripsLoadAndPlay)
{
    for (const char* stripName : {"Ball", "Star"}) {
        SCOPED_TRACE(stripName);
        const std::filesystem::path source = cStarterStrips / (std::string(stripName) + ".txt");
        // Binary mode hands the parser the file's line endings unchanged.
        std::ifstream in(source, std::ios::binary);
        ASSERT_TRUE(in) << source;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string file = std::string("Art/Sprites/") + stripName + "/" + stripName + ".flm";
        WriteStrip(file, ParseDescription(text, cStarterStrips));

        Filmstrip s;
        s.LoadFilmstrip(GamePath(file).c_str());
        ASSERT_GT(s.GetNumFrames(), 1);
        const short first = s.GetCommentIndex(std::string(stripName) == "Ball" ? "Bounce" : "Twinkle");
        // The named group has to start at frame 0, so GetCommentCount(first) below counts the
        // frames of the group that is played.
        ASSERT_EQ(first, 0);
        s.PushGroup(first, false);
        XRect r(0, 0, 10, 10);
        auto port = MakePort(64, 64, 1);
        int frames = 0;
        // The group plays through once and Update then returns false; a group that repeated would
        // keep this loop running.
        while (s.Update(r)) {
            s.DrawFilmstripImage(port.get(), &r, &r, cTransparentIndex, false);
            ++frames;
        }
        EXPECT_EQ(frames, s.GetCommentCount(first));
    }
}

} // namespace
