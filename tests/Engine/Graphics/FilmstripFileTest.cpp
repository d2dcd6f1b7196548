// Film strip files: loading by name through the shared header cache, the
// checks of damaged files, detaching from a module, strips made from
// bitmaps (trimmed and converted to the game palette) and blank strips.

#include <filesystem>
#include <memory>
#include <string>

#include "FilmstripTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Files/Module.h"
#include "Script/Stack.h"

namespace {

namespace fmt = filmstrip_format;
using filmstrip_tool::Strip;

// Three frames of distinct sizes; frame 2 shares frame 0's pixels.
Strip ThreeFrames()
{
    // Frames 0 and 2 are 7 by 5 pixels at (2, 3), frame 1 is 5 by 2 at the origin. The formulas
    // give 20 to 66 for the large frames and 100 to 105 for the small one, so the two pictures
    // share no value and a mixed-up frame shows at once.
    Strip s;
    s.canvasWidth = 64;
    s.canvasHeight = 48;
    s.frames.push_back(MakeFrame(XRect(2, 3, 9, 8), [](int c, int r) { return uint8_t(20 + c + 10 * r); }, "Front",
                                 fmt::cFlagBeginsGroup));
    s.frames.push_back(MakeFrame(XRect(0, 0, 5, 2), [](int c, int r) { return uint8_t(100 + c + r); }));
    s.frames.push_back(MakeFrame(XRect(2, 3, 9, 8), [](int c, int r) { return uint8_t(20 + c + 10 * r); }, "",
                                 fmt::cFlagEndsGroup));
    return s;
}

class FilmstripFileTest : public FilmstripTest {
protected:
    void SetUp() override
    {
        FilmstripTest::SetUp();
        WriteStrip("Art/Bubble/Bubble.flm", ThreeFrames());
    }

    const std::string name = "\\Art\\Bubble\\Bubble.flm";
};

TEST_F(FilmstripFileTest, OneStripLoadedUnderTwoSpellingsIsReadOnce)
{
    auto a = std::make_unique<Filmstrip>();
    a->LoadFilmstrip(name.c_str());
    ASSERT_TRUE(a->GetFilmstripLoaded());
    EXPECT_EQ(a->GetNumFrames(), 3);
    // This read has to come before the files are removed: loading brings in only the header, and
    // the pixel file is read at first use.
    const std::vector<std::string> pixels = FramePixels(*a, 0);

    // With both files gone, only the shared record can serve the second
    // spelling and its pixels.
    std::filesystem::remove(sandbox.Program() / "Art/Bubble/Bubble.flh");
    std::filesystem::remove(sandbox.Program() / "Art/Bubble/Bubble.flm");
    auto b = std::make_unique<Filmstrip>();
    b->LoadFilmstrip("\\ART\\bubble\\BUBBLE.FLM");
    ASSERT_TRUE(b->GetFilmstripLoaded());
    // One address proves that both strips hold the same record. The count of 2 is one per strip,
    // and the cache grew by one entry, not two.
    EXPECT_EQ(&a->GetData(), &b->GetData());
    EXPECT_EQ(b->GetData().GetRefCount(), 2);
    EXPECT_EQ(Filmstrip::GetHeaderCache().GetSize(), cacheAtStart + 1);

    a->UnloadFilmstrip();
    EXPECT_FALSE(a->GetFilmstripLoaded());
    EXPECT_EQ(b->GetData().GetRefCount(), 1);
    EXPECT_EQ(FramePixels(*b, 0), pixels);
    EXPECT_EQ(FramePixels(*b, 2), pixels) << "frames with one offset show one picture";
    a.reset();

    b.reset();
    EXPECT_EQ(Filmstrip::GetHeaderCache().GetSize(), cacheAtStart);
    Filmstrip c;
    EXPECT_EQ(ErrorOf([&] { c.LoadFilmstrip(name.c_str()); }), eErrAssetNotFound)
        << "the record went with its last holder; the header is read again";
}

TEST_F(FilmstripFileTest, LoadingReadsTheHeaderAndMakesAnEmptyQueue)
{
    Filmstrip s;
    EXPECT_EQ(s.GetCurIndex(), -1);
    EXPECT_EQ(s.GetPlaybackStack(), nullptr);
    s.LoadFilmstrip(name.c_str());
    EXPECT_EQ(s.GetBounds(0), XRect(2, 3, 9, 8));
    EXPECT_EQ(s.GetPlacementBounds(1), XRect(0, 0, 64, 48));
    // The maximum is a size set at the origin: 7 by 5 from frames 0 and 2, without their offset of
    // (2, 3).
    EXPECT_EQ(s.GetMaxBounds(), XRect(0, 0, 7, 5));
    // Seven pixels are padded to the next multiple of four bytes, hence 8.
    EXPECT_EQ(s.GetRowBytes(0), 8);
    EXPECT_EQ(s.GetFlags(2), fmt::cFlagEndsGroup);
    EXPECT_EQ(s.GetCommentIndex("front"), 0);
    EXPECT_EQ(s.GetData().GetPixelBlock(), nullptr) << "pixels wait for the first draw";
    ASSERT_NE(s.GetPlaybackStack(), nullptr);
    EXPECT_EQ(s.GetPlaybackStack()->GetAllocatedCount(), cFilmstripQueueWords);
    EXPECT_TRUE(s.GetDone());

    // As a drawing surface the strip is its frame 0, bounds as stored.
    XAbstractDraw& surface = s;
    EXPECT_EQ(surface.GetBounds(), XRect(2, 3, 9, 8));
    EXPECT_EQ(surface.GetRowBytes(), 8);
    // Two locks are taken in this one line, one by each GetBits, so two CloseBits must follow. One
    // is made through the base class and one through the strip, and both count against the same
    // pixel block.
    EXPECT_EQ(surface.GetBits(), s.GetBits(-4)) << "frames below 0 read frame 0";
    surface.CloseBits();
    s.CloseBits();
    EXPECT_FALSE(s.GetData().GetPixelBlock()->IsLocked()) << "every GetBits is matched by one CloseBits";
}

TEST_F(FilmstripFileTest, FrameIndicesPastTheLastFrameReadTheLastFrame)
{
    // The strip has frames 0 to 2, so 3, 7 and 32000 are read as 2. Both GetBits calls in the
    // comparison lock the pixel block, which is why two closes end the test.
    Filmstrip s;
    s.LoadFilmstrip(name.c_str());
    EXPECT_EQ(s.GetBounds(3), s.GetBounds(2));
    EXPECT_EQ(s.GetBounds(32000), s.GetBounds(2));
    EXPECT_EQ(s.GetBits(7), s.GetBits(2));
    s.CloseBits();
    s.CloseBits();
}

TEST_F(FilmstripFileTest, DamagedFilesAreRefusedCleanly)
{
    const filmstrip_tool::Files good = filmstrip_tool::Encode(ThreeFrames());
    const auto withI16 = [&](size_t at, int v) {
        std::string h = good.header;
        fmt::WriteI16(reinterpret_cast<unsigned char*>(h.data()) + at, v);
        return h;
    };
    const auto withU32 = [&](size_t at, uint32_t v) {
        std::string h = good.header;
        fmt::WriteU32(reinterpret_cast<unsigned char*>(h.data()) + at, v);
        return h;
    };
    // Start of the second frame record, after the file header and one whole record. In the cases
    // below, +4 is the right edge, +6 the bottom edge and +36 the pixel offset. Frame 1 has its
    // left and top edges at 0, so an edge of -1 is enough to turn the rectangle inside out.
    const size_t frame1 = fmt::cHeaderSize + fmt::cFrameSize;
    // The two errors belong to the two stages of reading: the header at load, the pixel file at
    // first draw. When atLoad is an error the test stops there, so atFirstDraw is not looked at in
    // those rows.
    struct Case {
        const char* what;
        std::string header;
        std::string pixels;
        bool writeHeader;
        ErrorType atLoad;
        ErrorType atFirstDraw;
    };
    // Header faults must be found at load; faults that need the pixel file can only show when it
    // is read. An offset equal to the file size points one past the last byte. The wrapping offset
    // fits frame 1's two rows of 8 bytes: 0xFFFFFFF0 + 16 is 0 in 32 bits, so an end computed that
    // way would seem to lie inside the file.
    const Case cases[] = {
        {"empty header", "", good.pixels, true, eErrDataCorruption, eErrNone},
        {"header cut inside its fields", good.header.substr(0, 7), good.pixels, true, eErrDataCorruption, eErrNone},
        {"no frames", withI16(4, 0).substr(0, 12), good.pixels, true, eErrDataCorruption, eErrNone},
        {"negative frame count", withI16(4, -3), good.pixels, true, eErrDataCorruption, eErrNone},
        {"count larger than the records", withI16(4, 4), good.pixels, true, eErrDataCorruption, eErrNone},
        {"last record cut short", good.header.substr(0, good.header.size() - 1), good.pixels, true,
         eErrDataCorruption, eErrNone},
        {"bytes after the last record", good.header + "x", good.pixels, true, eErrDataCorruption, eErrNone},
        {"right edge left of the left edge", withI16(frame1 + 4, -1), good.pixels, true, eErrDataCorruption,
         eErrNone},
        {"bottom edge above the top edge", withI16(frame1 + 6, -1), good.pixels, true, eErrDataCorruption,
         eErrNone},
        {"header missing", "", good.pixels, false, eErrAssetNotFound, eErrNone},
        {"pixel file one byte short", good.header, good.pixels.substr(0, good.pixels.size() - 1), true, eErrNone,
         eErrDataCorruption},
        {"pixel file empty", good.header, "", true, eErrNone, eErrDataCorruption},
        {"offset past the pixel file", withU32(frame1 + 36, uint32_t(good.pixels.size())), good.pixels, true,
         eErrNone, eErrDataCorruption},
        {"offset that wraps", withU32(frame1 + 36, 0xFFFFFFF0u), good.pixels, true, eErrNone, eErrDataCorruption},
        {"frame too tall for its rows", withI16(frame1 + 6, 30000), good.pixels, true, eErrNone,
         eErrDataCorruption},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name per case, because header records are found by name and one case must not be
        // served by another's.
        const std::string file = "Art/Bad/Bad" + std::to_string(n++) + ".flm";
        sandbox.Write(file, c.pixels);
        if (c.writeHeader)
            sandbox.Write(HeaderPath(file), c.header);

        Filmstrip s;
        s.LoadFilmstrip(name.c_str());  // a previous queue, which a failed load keeps
        Stack* queue = s.GetPlaybackStack();
        EXPECT_EQ(ErrorOf([&] { s.LoadFilmstrip(GamePath(file).c_str()); }), c.atLoad);
        if (c.atLoad != eErrNone) {
            EXPECT_FALSE(s.GetFilmstripLoaded());
            EXPECT_EQ(s.GetPlaybackStack(), queue);
            // s was the only holder of the Bubble record, so the size is back at its starting
            // value only if that record was released and the damaged one was not kept.
            EXPECT_EQ(Filmstrip::GetHeaderCache().GetSize(), cacheAtStart) << "no half-made record stays";
            continue;
        }
        const XRect dst(0, 0, 40, 40);
        auto port = MakePort(40, 40);
        EXPECT_EQ(ErrorOf([&] { s.DrawFilmstripImage(1, port.get(), &dst, nullptr, -1, false); }), c.atFirstDraw);
        EXPECT_EQ(s.GetData().GetPixelBlock(), nullptr);
        // Frame 0 is intact in the offset and height cases, yet asking for it fails too: the pixel
        // file is accepted or refused as a whole.
        EXPECT_EQ(ErrorOf([&] { s.GetBits(0); }), c.atFirstDraw) << "refused again, never half-read";
    }
}

TEST_F(FilmstripFileTest, MissingPixelFileRaisesAssetNotFoundAtFirstUse)
{
    sandbox.Write("Art/Lone/Lone.flh", filmstrip_tool::Encode(ThreeFrames()).header);
    Filmstrip s;
    s.LoadFilmstrip("\\Art\\Lone\\Lone.flm");
    EXPECT_EQ(ErrorOf([&] { s.GetBits(0); }), eErrAssetNotFound);
    EXPECT_FALSE(s.GetData().IsLocked()) << "the header lock is released on the error path";
}

TEST_F(FilmstripFileTest, FreeLibraryListCopiesASharedRecordAndTakesASoleOneOutOfTheCache)
{
    const XLibraryListSmall list(nullptr, nullptr);
    Filmstrip shared;
    shared.LoadFilmstrip(name.c_str());
    Filmstrip detached(&list);
    detached.LoadFilmstrip(name.c_str());
    ASSERT_NE(detached.GetLibraryList(), nullptr);
    const Filmstrip::Data* listed = &shared.GetData();

    // Detaching changes the record: it leaves the cache, drops its list and reads its pixels in.
    // With two holders that would disturb the other strip, so detached moves to a copy of its own
    // and the count of the listed record falls from 2 to 1.
    detached.FreeLibraryList();
    EXPECT_NE(&detached.GetData(), listed) << "a shared record is copied, not changed";
    EXPECT_EQ(listed->GetRefCount(), 1);
    EXPECT_TRUE(listed->GetInCache());
    EXPECT_FALSE(listed->GetLibraryListDropped());
    EXPECT_FALSE(detached.GetData().GetInCache());
    EXPECT_TRUE(detached.GetData().GetLibraryListDropped());
    // Nothing has asked for pixels before this point, so it is the detaching that read them.
    EXPECT_NE(detached.GetData().GetPixelBlock(), nullptr) << "all bytes are held in memory";
    EXPECT_EQ(detached.GetLibraryList(), nullptr);
    EXPECT_EQ(FramePixels(detached, 1), FramePixels(shared, 1));

    // Twice detaches once.
    const Filmstrip::Data* copy = &detached.GetData();
    detached.FreeLibraryList();
    EXPECT_EQ(&detached.GetData(), copy);

    // The sole holder of a listed record takes it out of the cache.
    shared.FreeLibraryList();
    // After the copy above, shared holds the record alone, so it can be changed in place and the
    // address stays.
    EXPECT_EQ(&shared.GetData(), listed);
    EXPECT_FALSE(listed->GetInCache());
    EXPECT_EQ(Filmstrip::GetHeaderCache().GetSize(), cacheAtStart);
    // The file is still on disk, so this load succeeds by making a new record. The old one is
    // still held by shared, so the new one cannot have landed at the same address.
    Filmstrip fresh;
    fresh.LoadFilmstrip(name.c_str());
    EXPECT_NE(&fresh.GetData(), listed) << "a private record is never shared again";
}

TEST_F(FilmstripFileTest, EmptyStripIsOneBlankFrameWithoutQueue)
{
    Filmstrip s;
    s.LoadEmptyFilmstrip(XSize(10, 3));
    EXPECT_EQ(s.GetNumFrames(), 1);
    EXPECT_EQ(s.GetBounds(0), XRect(0, 0, 10, 3));
    EXPECT_EQ(s.GetPlacementBounds(0), XRect(0, 0, 10, 3));
    EXPECT_EQ(s.GetRowBytes(0), 12);
    EXPECT_EQ(s.GetFlags(0), cFrameFlagsSingle);
    EXPECT_EQ(s.GetPlaybackStack(), nullptr);
    EXPECT_FALSE(s.GetData().GetInCache());

    // A fill as a drawing target writes the translated index.
    s.XFillRect(XRect(-5, 1, 4, 9), 30);
    s.XFillRect(XRect(0, 0, 10, 1), 31);
    const std::vector<std::string> rows = FramePixels(s, 0);
    // The cast is needed because the rows are strings of char, which may be signed; an index above
    // 127 would compare as negative.
    EXPECT_EQ(uint8_t(rows[1][3]), XDrawPort::ColorIndexTranslate(30));
    EXPECT_EQ(uint8_t(rows[2][0]), XDrawPort::ColorIndexTranslate(30));
    EXPECT_EQ(uint8_t(rows[0][9]), XDrawPort::ColorIndexTranslate(31));
    EXPECT_EQ(ErrorOf([&] { s.RestoreColor(); }), eErrNone) << "stored colours: nothing to restore";
}

// Bitmaps: a colour table equal to the game palette keeps the indices.
class FilmstripBitmapTest : public FilmstripTest {
protected:
    // Copies the first count colours of the game palette. With the full table a test can predict
    // which pixel values survive the load; a shorter one leaves indices without an entry.
    static std::vector<plat::ColorQuad> GamePalette(size_t count = 256)
    {
        return std::vector<plat::ColorQuad>(XAbstractDraw::theirIdealBitmap.bmiColors,
                                            XAbstractDraw::theirIdealBitmap.bmiColors + count);
    }
};

TEST_F(FilmstripBitmapTest, TransparentBitmapIsTrimmedToItsVisiblePixels)
{
    // Visible pixels in columns 5 to 9 of rows 2 to 11, counted from the top.
    sandbox.Write("Art/Pic.bmp", Bmp8Bytes(30, 20, GamePalette(), [](int x, int y) {
        // The visible values run from 40 + 5 + 2 = 47 to 40 + 9 + 11 = 60, so none of them can be
        // mistaken for the transparent index.
        return (x >= 5 && x <= 9 && y >= 2 && y <= 11) ? uint8_t(40 + x + y) : uint8_t(cTransparentIndex);
    }));
    Filmstrip s;
    s.LoadBMPFilmstrip("\\Art\\Pic.bmp", cTransparentIndex);
    EXPECT_EQ(s.GetNumFrames(), 1);
    // Right and bottom are one past the last visible pixel, so columns 5 to 9 and rows 2 to 11
    // give (5, 2, 10, 12). The canvas keeps the full 30 by 20, so the trimmed frame still has its
    // place in the picture.
    EXPECT_EQ(s.GetBounds(0), XRect(5, 2, 10, 12));
    EXPECT_EQ(s.GetPlacementBounds(0), XRect(0, 0, 30, 20));
    EXPECT_EQ(s.GetRowBytes(0), 8);
    EXPECT_EQ(s.GetFlags(0), cFrameFlagsSingle);
    EXPECT_EQ(s.GetPlaybackStack(), nullptr);
    const std::vector<std::string> rows = FramePixels(s, 0);
    ASSERT_EQ(rows.size(), 10u);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(uint8_t(rows[size_t(r)][size_t(c)]), 40 + (c + 5) + (r + 2)) << c << "," << r;

    // Without a transparent index the whole picture is kept.
    Filmstrip whole;
    whole.LoadBMPFilmstrip("\\Art\\Pic.bmp", -1);
    EXPECT_EQ(whole.GetBounds(0), XRect(0, 0, 30, 20));
    EXPECT_EQ(uint8_t(FramePixels(whole, 0)[2][5]), 47);
}

TEST_F(FilmstripBitmapTest, TrimmingFindsTheEdgesInEveryCorner)
{
    struct Case {
        int width, height;
        XRect visible;  // the one visible rectangle
    };
    // A single visible pixel in the first corner and in the last, a fully visible picture, a bar
    // touching only the right edge, a picture of one pixel, and a width of 33, where the visible
    // columns 31 and 32 lie on both sides of a multiple of four.
    const Case cases[] = {
        {7, 5, XRect(0, 0, 1, 1)}, {7, 5, XRect(6, 4, 7, 5)}, {7, 5, XRect(0, 0, 7, 5)},
        {8, 3, XRect(3, 1, 8, 2)}, {1, 1, XRect(0, 0, 1, 1)}, {33, 2, XRect(31, 0, 33, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The same file is rewritten for each case, so a load that reused the previous result
        // would fail the bounds check.
        sandbox.Write("Art/Edge.bmp", Bmp8Bytes(c.width, c.height, GamePalette(), [&](int x, int y) {
            const bool in = x >= c.visible.left && x < c.visible.right && y >= c.visible.top && y < c.visible.bottom;
            return in ? uint8_t(77) : uint8_t(cTransparentIndex);
        }));
        Filmstrip s;
        s.LoadBMPFilmstrip("\\Art\\Edge.bmp", cTransparentIndex);
        EXPECT_EQ(s.GetBounds(0), c.visible);
        for (const std::string& row : FramePixels(s, 0))
            EXPECT_EQ(row, std::string(size_t(c.visible.right - c.visible.left), char(77)));
    }
}

TEST_F(FilmstripBitmapTest, FullyTransparentBitmapHasEmptyBounds)
{
    sandbox.Write("Art/None.bmp", Bmp8Bytes(9, 4, GamePalette(), [](int, int) { return uint8_t(253); }));
    Filmstrip s;
    s.LoadBMPFilmstrip("\\Art\\None.bmp", cTransparentIndex);
    // With no visible pixel there is no edge to find, and the bounds become the empty rectangle at
    // the origin, not the whole picture.
    EXPECT_EQ(s.GetBounds(0), XRect(0, 0, 0, 0));
    EXPECT_EQ(s.GetPlacementBounds(0), XRect(0, 0, 9, 4));
    auto port = MakePort(9, 4, 5);
    const XRect dst(0, 0, 9, 4);
    s.DrawFilmstripImage(0, port.get(), &dst, nullptr, -1, false);
    EXPECT_EQ(Pixel(*port, 0, 0), 5) << "no pixels: nothing drawn";
}

TEST_F(FilmstripBitmapTest, ColoursAreConvertedToTheGamePalette)
{
    // Entry 50 matches the game palette; entry 51 is another colour; 0 and
    // 255 always go through the lookup; index 20 lies past the 16-entry
    // table of the second bitmap and counts as black.
    std::vector<plat::ColorQuad> table = GamePalette();
    table[51] = plat::ColorQuad{0x10, 0x20, 0xF0, 0};
    sandbox.Write("Art/Colours.bmp", Bmp8Bytes(4, 1, table, [](int x, int) {
        const uint8_t v[4] = {50, 51, 0, 255};
        return v[x];
    }));
    Filmstrip s;
    s.LoadBMPFilmstrip("\\Art\\Colours.bmp", -1);
    const std::string row = FramePixels(s, 0)[0];
    // Expected values come from the port's own key and lookup functions, so the test does not
    // depend on which index the lookup picks.
    const auto key = [](const plat::ColorQuad& c) { return XDrawPort::ColorKey(c.red, c.green, c.blue); };
    EXPECT_EQ(uint8_t(row[0]), 50);
    EXPECT_EQ(uint8_t(row[1]), XDrawPort::ITableLookup(key(table[51])));
    EXPECT_EQ(uint8_t(row[2]), XDrawPort::ITableLookup(key(table[0])));
    EXPECT_EQ(uint8_t(row[3]), XDrawPort::ITableLookup(key(table[255])));

    sandbox.Write("Art/Short.bmp", Bmp8Bytes(2, 1, GamePalette(16), [](int x, int) { return uint8_t(x ? 20 : 5); }));
    Filmstrip shortTable;
    shortTable.LoadBMPFilmstrip("\\Art\\Short.bmp", -1);
    const std::string shortRow = FramePixels(shortTable, 0)[0];
    EXPECT_EQ(uint8_t(shortRow[0]), 5);
    EXPECT_EQ(uint8_t(shortRow[1]), XDrawPort::ITableLookup(XDrawPort::ColorKey(0, 0, 0)));
}

TEST_F(FilmstripBitmapTest, BadBitmapsRaiseTheirErrors)
{
    sandbox.Write("Art/Deep.bmp", Bmp8Bytes(3, 2, {}, [](int, int) { return uint8_t(9); }, 24));
    Filmstrip s;
    EXPECT_EQ(ErrorOf([&] { s.LoadBMPFilmstrip("\\Art\\Deep.bmp", 253); }), eErrDataCorruption);
    EXPECT_STREQ(XApex::theirErrorParamString1, "(Not 8 bit art)");
    EXPECT_FALSE(s.GetFilmstripLoaded());
    EXPECT_EQ(ErrorOf([&] { s.LoadBMPFilmstrip("\\Art\\Missing.bmp", 253); }), eErrAssetNotFound);

    // A packed bitmap block handed in directly is checked before use.
    XMemory cut;
    const std::string whole = Bmp8Bytes(8, 8, GamePalette(), [](int, int) { return uint8_t(30); });
    // Skips the 14-byte file header, since the block begins at the info header, and leaves off the
    // last 9 bytes. The 8 by 8 picture needs 64 bytes of pixels and has 55, so the last row and
    // one byte more are missing.
    cut.XAllocate(whole.data() + 14, int32_t(whole.size() - 14 - 9), 0);
    EXPECT_EQ(ErrorOf([&] { s.InternalLoadPicture(&cut, 253); }), eErrDataCorruption);
    EXPECT_EQ(ErrorOf([&] { s.InternalLoadPicture(nullptr, 253); }), eErrDataCorruption);
    EXPECT_FALSE(s.GetFilmstripLoaded());
}

TEST_F(FilmstripBitmapTest, BitmapResourcesComeFromTheResourceModule)
{
    plat::ModuleHandle rez = plat::LoadModuleAsData(std::string(CUBBIT_FIXTURE_MODULE_DIR) + "/FixtureRez.dll");
    ASSERT_NE(rez, nullptr);
    g_ShlGlobals->m_resourceModules.Append(rez);
    Filmstrip s;
    EXPECT_EQ(ErrorOf([&] { s.LoadResourceFilmstrip(999, 253); }), eErrResourceNotFound);
    EXPECT_STREQ(XApex::theirErrorParamString1, "999");
    // Bitmap 504 of the fixture module is not a picture.
    EXPECT_EQ(ErrorOf([&] { s.LoadResourceFilmstrip(504, 253); }), eErrDataCorruption);
    EXPECT_FALSE(s.GetFilmstripLoaded());
    // The list is global, so it must be emptied before the module is released, or it would keep a
    // handle that is no longer valid.
    g_ShlGlobals->m_resourceModules.RemoveAll();
    plat::ReleaseModule(rez);
}

TEST_F(FilmstripBitmapTest, BitmapInfoHeaderReadsBothHeadersWithoutRaising)
{
    sandbox.Write("Art/Info.bmp", Bmp8Bytes(6, 5, GamePalette(), [](int, int) { return uint8_t(1); }));
    // One byte less than the two headers take together: 14 + 40 = 54.
    sandbox.Write("Art/Tiny.bmp", std::string(53, 'B'));
    std::string notBm = Bmp8Bytes(6, 5, GamePalette(), [](int, int) { return uint8_t(1); });
    notBm[0] = 'X';
    sandbox.Write("Art/NotBm.bmp", notBm);
    Filmstrip s;
    Filmstrip::BitmapFileHeader fh;
    plat::BitmapInfoHeader ih;
    ASSERT_TRUE(s.GetBitmapInfoHeader("\\Art\\Info.bmp", fh, ih));
    EXPECT_EQ(fh.type, 0x4D42);
    // File header, info header and 256 colours of 4 bytes each lie before the pixels.
    EXPECT_EQ(fh.offBits, 14u + 40u + 1024u);
    EXPECT_EQ(ih.width, 6);
    EXPECT_EQ(ih.height, 5);
    EXPECT_EQ(ih.bitCount, 8);

    // A marker value. The missing file must leave it at 77, while the short file sets the headers
    // to zero. The missing file has to be tried first, because the short one wipes the marker.
    fh.size = 77;
    EXPECT_FALSE(s.GetBitmapInfoHeader("\\Art\\Gone.bmp", fh, ih));
    EXPECT_EQ(fh.size, 77u) << "a missing file leaves the headers as they were";
    EXPECT_FALSE(s.GetBitmapInfoHeader("\\Art\\Tiny.bmp", fh, ih));
    EXPECT_EQ(fh.size, 0u);
    EXPECT_EQ(ih.width, 0);
    EXPECT_EQ(ih.size, 0u);
    EXPECT_FALSE(s.GetBitmapInfoHeader("\\Art\\NotBm.bmp", fh, ih));
    // Three failed reads later no error has been raised: the caller learns of a failure from the
    // return value alone.
    EXPECT_EQ(XApex::theirError, eErrNone);
}

} // namespace
