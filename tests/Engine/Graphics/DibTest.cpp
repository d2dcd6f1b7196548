/*
 * Exercises the code that reads, checks, converts, draws and writes device-independent bitmaps,
 * held in memory as packed blocks of header, colour table and pixel rows. A test describes a
 * picture with BmpSpec, turns it into bytes with Build, and hands them over as a sandbox file
 * through Save or as a memory block through BlockOf. The results come back through BlockBytes or
 * ReadFile and are mostly compared with bytes built from a second spec or worked out by hand. Some
 * tests change process-wide state, such as the last error, the installed backend, the
 * write-failure hook or the game palette, so the order of setting and resetting matters there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Settings/SettingsStore.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Graphics/DibUtil.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XAbstractDraw.h"
#include "Graphics/XDib.h"
#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Input/Cursor.h"
#include "Platform/System/Memory.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/BmpBuilder.h"
#include "support/ScreenPort.h"
#include "support/TestSandbox.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores v least significant byte first, whatever the byte order of the machine, as BMP headers
// need. The vector must already hold at + 4 bytes, since nothing is appended.
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// Reads four bytes, lowest first, one at a time, so p needs no alignment. The widening to uint32_t
// comes before the shift, otherwise p[3] << 24 could run into the sign bit of an int.
uint32_t DibGet32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A BMP file (or bare DIB) built field by field, so each test can spoil
// exactly one thing.
struct BmpSpec {
    bool fileHeader = true;
    bool core = false;
    int32_t width = 5;
    int32_t height = 3;
    uint16_t planes = 1;
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    uint32_t sizeImage = 0xFFFFFFFF;  // all ones: the right value
    uint32_t colorsUsed = 0;
    // Set apart from colorsUsed so that the header can claim one count while the table holds
    // another, as in the case that claims 257 colours and writes 256.
    int colorsWritten = -1;           // -1: as many as the header implies
    uint32_t headerSize = 0;          // 0: 40 or 12
    int64_t pixelOffset = -1;         // -1: right behind the table
    uint32_t gap = 0;                 // bytes between table and pixels
    int64_t truncateTo = -1;          // -1: the whole file

    // Rows are padded to whole 32-bit words. The default picture has 5 * 8 = 40 bits, (40 + 31) /
    // 32 = 2 words, so 8 bytes of which the last 3 are padding.
    uint32_t RowBytes() const
    {
        // A negative width counts by its size, so that the spoiled spec still gets rows. Widening
        // before the minus keeps even the smallest int32_t from overflowing.
        const uint64_t w = width < 0 ? -int64_t(width) : width;
        return uint32_t(((w * bitCount + 31) / 32) * 4);
    }
    // A core header has no colours-used field, so that spec value is ignored for it. Otherwise a
    // nonzero count wins, even above 8 bits; with zero, 8 bits imply 1 << 8 = 256 entries and 24
    // bits none.
    uint32_t TableColors() const
    {
        if (colorsUsed != 0 && !core)
            return colorsUsed;
        return bitCount <= 8 ? (1u << bitCount) : 0;
    }

    // Colour i is (red i, green 255 - i, blue i / 2); byte i of the stored
    // rows is (column + 7 * row), kept within the table. Only the bytes up
    // to the truncation are made, so huge claims cost nothing.
    Bytes Build() const
    {
        testsupport::BmpBuilder bmp;
        bmp.fileHeader = fileHeader;
        bmp.core = core;
        bmp.width = width;
        bmp.height = height;
        bmp.planes = planes;
        bmp.bitCount = bitCount;
        bmp.compression = compression;
        // The size is passed on only when a test sets it; otherwise the builder's own value
        // stands. Header size, pixel offset and truncation below work the same way, each with its
        // own marker for "not set".
        if (sizeImage != 0xFFFFFFFF)
            bmp.sizeImage = sizeImage;
        bmp.colorsUsed = colorsUsed;
        if (headerSize != 0)
            bmp.headerSize = headerSize;
        if (pixelOffset >= 0)
            bmp.pixelOffset = uint32_t(pixelOffset);
        bmp.gap = gap;
        if (truncateTo >= 0)
            bmp.truncateTo = uint64_t(truncateTo);
        const int colors = colorsWritten >= 0 ? colorsWritten : int(TableColors());
        // ColorQuad is filled in the order blue, green, red. Entry 3 becomes {1, 252, 3, 0}, which
        // the palette tests rely on when they expect red 3, green 252 and blue 1.
        for (int i = 0; i < colors; ++i)
            bmp.colors.push_back(plat::ColorQuad{uint8_t(i / 2), uint8_t(255 - i), uint8_t(i), 0});
        const uint64_t rowBytes = RowBytes();
        // Keeps the stored bytes below the table size, so 8-bit pixels do not name missing
        // entries. With 4 colours the first default row reads 0 1 2 3 0 1 2 3. The minimum of 1
        // keeps the modulo from dividing by zero.
        const uint32_t limit = bitCount <= 8 ? std::max<uint32_t>(TableColors(), 1) : 256;
        // Captures by value, so the function does not depend on this call's locals. It divides by
        // rowBytes and so must not be called for a zero width, where a row has no bytes.
        bmp.storedByte = [rowBytes, limit](uint64_t i) {
            return uint8_t((i % rowBytes + 7 * (i / rowBytes)) % limit);
        };
        return bmp.Bytes();
    }
};

// Builds from the iterators and not from a C string, because picture bytes contain zeros that
// would end the text early.
std::string AsString(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// Copies the block in its full length, spare bytes behind the picture included, so a comparison
// also notices a wrong block size. The copy is made before the unlock and stays valid after the
// block is freed.
Bytes BlockBytes(plat::MemoryHandle h)
{
    const auto* p = static_cast<const uint8_t*>(plat::LockMemory(h));
    Bytes b(p, p + plat::MemorySize(h));
    plat::UnlockMemory(h);
    return b;
}

Bytes BlockBytes(XMemory& m)
{
    const auto* p = static_cast<const uint8_t*>(m.XLock());
    Bytes b(p, p + m.GetSize());
    m.XUnlock();
    return b;
}

// The caller owns the returned block and has to free it, hand it to a BlockGuard, or pass it to an
// object that takes it over, as XDib does in the stream tests.
plat::MemoryHandle BlockOf(const Bytes& b)
{
    plat::MemoryHandle h = plat::AllocateMemory(b.size(), 0);
    std::memcpy(plat::LockMemory(h), b.data(), b.size());
    plat::UnlockMemory(h);
    return h;
}

// Frees a platform block when the test ends.
struct BlockGuard {
    plat::MemoryHandle h;
    ~BlockGuard()
    {
        if (h != nullptr)
            plat::FreeMemory(h);
    }
};

// The packed DIB (header, table, rows) the readers should make of a spec.
Bytes ExpectedBlock(BmpSpec spec)
{
    spec.fileHeader = false;
    Bytes b = spec.Build();
    return b;
}

class DibTest : public ::testing::Test {
protected:
    // Tests that change the game palette put it back.

    TestSandbox sandbox{"dib"};

    // Returns the name with a leading backslash, the form the functions under test are given. They
    // resolve it to the sandbox's program folder, which is where ReadFile looks for what they
    // wrote.
    std::string Save(const char* name, const Bytes& bytes)
    {
        sandbox.Write(name, AsString(bytes));
        return std::string("\\") + name;
    }

    // A file that cannot be opened gives an empty vector and no error, so a missing output shows
    // up as a mismatch in the comparison.
    Bytes ReadFile(const char* name)
    {
        std::ifstream in(sandbox.Program() / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(DibTest, InfoHeaderFileRoundTripsByteForByte)
{
    BmpSpec spec;
    // The reader writes the real colour count into the header. Starting from 256 and not from 0 is
    // what lets the written file equal the original byte for byte.
    spec.colorsUsed = 256;
    const Bytes file = spec.Build();
    plat::MemoryHandle dib = OpenDIB(Save("in.bmp", file).c_str());
    ASSERT_NE(dib, nullptr);
    BlockGuard guard{dib};
    EXPECT_EQ(BlockBytes(dib), ExpectedBlock(spec));

    ASSERT_EQ(WriteDIB("\\out.bmp", dib), 1);
    EXPECT_EQ(ReadFile("out.bmp"), file);
    // No temporary file may stay beside the finished picture after a successful write.
    EXPECT_FALSE(std::filesystem::exists(sandbox.Program() / "out.bmp.tmp"));
}

TEST_F(DibTest, CoreHeaderLoadsAsInformationHeader)
{
    BmpSpec spec;
    spec.core = true;
    spec.bitCount = 4;
    spec.width = 3;
    spec.height = 2;
    plat::MemoryHandle dib = OpenDIB(Save("core.bmp", spec.Build()).c_str());
    ASSERT_NE(dib, nullptr);
    BlockGuard guard{dib};

    // The core file holds the short 12-byte header and 3-byte colours, while the loaded block must
    // have 40 bytes and 4-byte colours. The same picture built as an information header with 16
    // colours gives those bytes.
    BmpSpec widened = spec;
    widened.core = false;
    widened.colorsUsed = 16;
    Bytes expected = ExpectedBlock(widened);
    // The builder does not set this field from the spec, so it is patched in: offset 36 is the
    // last 4-byte field of the 40-byte header.
    Put32(expected, 36, 16); // colours important
    EXPECT_EQ(BlockBytes(dib), expected);

    plat::BitmapInfoHeader header;
    ASSERT_EQ(DibInfo(dib, header), 1);
    EXPECT_EQ(header.size, 40u);
    EXPECT_EQ(header.bitCount, 4);
    EXPECT_EQ(header.colorsUsed, 16u);
    // Three pixels of 4 bits are 12 bits, padded to one 4-byte row; two rows make 8.
    EXPECT_EQ(header.sizeImage, 8u);

    // Written back it is an information-header file that reads the same.
    ASSERT_EQ(WriteDIB("\\core-out.bmp", dib), 1);
    plat::MemoryHandle again = OpenDIB("\\core-out.bmp");
    BlockGuard againGuard{again};
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(BlockBytes(again), expected);
}

TEST_F(DibTest, HeaderlessDibAndPixelOffsetsReadTheSamePicture)
{
    BmpSpec plain;
    plain.colorsUsed = 256;
    BmpSpec bare = plain;
    bare.fileHeader = false;
    BmpSpec gapped = plain;
    gapped.gap = 10;
    BmpSpec zeroOffset = plain;
    zeroOffset.pixelOffset = 0; // names no place: rows follow the table

    const Bytes expected = ExpectedBlock(plain);
    // Three files that differ in layout only: no file header, 10 stray bytes before the rows, and
    // an offset of 0. The loaded block must be the same for all three, so the gap is dropped and
    // not carried into memory.
    for (const BmpSpec* spec : {&bare, &gapped, &zeroOffset}) {
        plat::MemoryHandle dib = OpenDIB(Save("x.bmp", spec->Build()).c_str());
        BlockGuard guard{dib};
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(BlockBytes(dib), expected);
    }
}

TEST_F(DibTest, SizeImageAndColoursUsedAreRecomputed)
{
    // A size-image that claims fewer bytes than the rows, and none at all:
    // the whole rows are read either way.
    for (uint32_t claimed : {1u, 0u, 99999u}) {
        BmpSpec spec;
        spec.sizeImage = claimed;
        plat::MemoryHandle dib = OpenDIB(Save("s.bmp", spec.Build()).c_str());
        BlockGuard guard{dib};
        ASSERT_NE(dib, nullptr) << claimed;
        BmpSpec fixed;
        fixed.colorsUsed = 256;
        EXPECT_EQ(BlockBytes(dib), ExpectedBlock(fixed)) << claimed;
    }
}

TEST_F(DibTest, WriteDibFileSizesFollowTheBlock)
{
    // 8-bit 100 x 100: 40 + 1024 + 10000 = 11064 bytes.
    BmpSpec spec;
    spec.fileHeader = false;
    spec.width = 100;
    spec.height = 100;
    plat::MemoryHandle dib = BlockOf(spec.Build());
    BlockGuard guard{dib};
    ASSERT_EQ(plat::MemorySize(dib), 11064u);
    ASSERT_EQ(WriteDIB("\\big.bmp", dib), 1);
    const Bytes file = ReadFile("big.bmp");
    // The file is the 11064-byte block plus a 14-byte file header. The header stores this total at
    // offset 2 and the start of the pixels at offset 10, which is 14 + 40 + 1024 = 1078.
    ASSERT_EQ(file.size(), 11078u);
    EXPECT_EQ(DibGet32(file.data() + 2), 11078u);
    EXPECT_EQ(DibGet32(file.data() + 10), 1078u);
}

TEST_F(DibTest, WriteDibRefusesWithoutTouchingTheOldFile)
{
    sandbox.Write("keep.bmp", "old");
    // Filled with 0x11, the block claims a header size of 0x11111111, which is neither 40 nor 12.
    // It has to be refused before the target is opened for writing, or the old contents would be
    // lost.
    plat::MemoryHandle junk = BlockOf(Bytes(64, 0x11));
    BlockGuard guard{junk};
    EXPECT_EQ(WriteDIB("\\keep.bmp", junk), 0);
    EXPECT_EQ(WriteDIB("\\keep.bmp", nullptr), 0);
    EXPECT_EQ(AsString(ReadFile("keep.bmp")), "old");

    BmpSpec spec;
    spec.fileHeader = false;
    plat::MemoryHandle dib = BlockOf(spec.Build());
    BlockGuard dibGuard{dib};
    EXPECT_EQ(WriteDIB("\\no-such-folder\\x.bmp", dib), 0);

    // A write that fails part way leaves the old picture whole.
    plat::SetSettingsWriteFailureForTesting(20);
    EXPECT_EQ(WriteDIB("\\keep.bmp", dib), 0);
    // The hook stays set across calls, so it is switched off again at once and later writes go
    // through normally.
    plat::SetSettingsWriteFailureForTesting(-1);
    EXPECT_EQ(AsString(ReadFile("keep.bmp")), "old");
    // Searches the whole sandbox, not just the program folder, because a failed write must not
    // leave its temporary file in any folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.Root()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// ---- corrupt and truncated input ----

struct CorruptCase {
    const char* name;
    Bytes bytes;
};

// The cases start from the default picture, which loads, and change only what the fault needs.
// Where a fault could be hidden by a second one, the spec is adjusted: the 40000-pixel width comes
// with height 1 and full data, so the refusal cannot be put down to missing rows.
std::vector<CorruptCase> CorruptCases()
{
    auto with = [](auto change) {
        BmpSpec s;
        change(s);
        return s.Build();
    };
    // The intact default file has 14 + 40 + 1024 + 24 = 1102 bytes. Cutting 8 removes exactly one
    // padded row, and cutting 1 removes only a padding byte, which must be refused too.
    const int64_t whole = int64_t(BmpSpec().Build().size());
    return {
        {"empty file", Bytes()},
        {"short file header", with([](BmpSpec& s) { s.truncateTo = 10; })},
        {"file header only", with([](BmpSpec& s) { s.truncateTo = 14; })},
        {"half an information header", with([](BmpSpec& s) { s.truncateTo = 34; })},
        {"header size 64", with([](BmpSpec& s) { s.headerSize = 64; })},
        {"header size 4", with([](BmpSpec& s) { s.headerSize = 4; })},
        {"bit count 16", with([](BmpSpec& s) { s.bitCount = 16; })},
        {"bit count 7", with([](BmpSpec& s) { s.bitCount = 7; })},
        {"bit count 0", with([](BmpSpec& s) { s.bitCount = 0; })},
        {"core bit count 2", with([](BmpSpec& s) { s.core = true; s.bitCount = 2; })},
        {"two planes", with([](BmpSpec& s) { s.planes = 2; })},
        {"run-length compressed", with([](BmpSpec& s) { s.compression = 1; })},
        {"zero width", with([](BmpSpec& s) { s.width = 0; })},
        {"negative width", with([](BmpSpec& s) { s.width = -5; })},
        {"width beyond the limit", with([](BmpSpec& s) { s.width = 40000; s.height = 1; })},
        {"zero height", with([](BmpSpec& s) { s.height = 0; })},
        {"negative height", with([](BmpSpec& s) { s.height = -3; })},
        {"huge picture", with([](BmpSpec& s) { s.width = 30000; s.height = 30000; s.truncateTo = 2000; })},
        {"257 colours used", with([](BmpSpec& s) { s.colorsUsed = 257; s.colorsWritten = 256; })},
        {"colours used past 16 bits", with([](BmpSpec& s) { s.colorsUsed = 65537; s.colorsWritten = 1; })},
        {"17 colours for 4 bits", with([](BmpSpec& s) { s.bitCount = 4; s.colorsUsed = 17; })},
        {"colour table short", with([](BmpSpec& s) { s.truncateTo = 14 + 40 + 100; })},
        {"core colour table short", with([](BmpSpec& s) { s.core = true; s.truncateTo = 14 + 12 + 20; })},
        {"pixel offset inside the header", with([](BmpSpec& s) { s.pixelOffset = 20; })},
        {"pixel offset past the end", with([](BmpSpec& s) { s.pixelOffset = 100000; })},
        {"last row missing", with([whole](BmpSpec& s) { s.truncateTo = whole - 8; })},
        {"one pixel byte missing", with([whole](BmpSpec& s) { s.truncateTo = whole - 1; })},
    };
}

TEST_F(DibTest, CorruptAndTruncatedFilesAreRefused)
{
    // Feeds the same bytes to both readers, which report failure differently: OpenDIB returns
    // null, while XOpenDIB throws and also records the error and the path.
    for (const CorruptCase& c : CorruptCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = Save("bad.bmp", c.bytes);

        plat::MemoryHandle dib = OpenDIB(path.c_str());
        EXPECT_EQ(dib, nullptr);
        if (dib != nullptr)
            plat::FreeMemory(dib);

        // Cleared before the call so that the value checked in the handler comes from this case,
        // and cleared after it so that the error does not reach the next case or another test.
        XApex::theirError = eErrNone;
        try {
            std::unique_ptr<XMemory> block = XOpenDIB(path.c_str(), nullptr, true);
            // A non-fatal failure, so the remaining cases still run and a single run names all the
            // files that were wrongly accepted.
            ADD_FAILURE() << "XOpenDIB accepted it";
        } catch (ErrorType e) {
            EXPECT_EQ(e, eErrReadingFile);
            EXPECT_EQ(XApex::theirError, eErrReadingFile);
            EXPECT_EQ(std::string(XApex::theirErrorParamString1), path);
        }
        XApex::theirError = eErrNone;
    }
}

TEST_F(DibTest, ReadDibInfoStopsAtThePixels)
{
    BmpSpec spec;
    spec.gap = 6;
    const Bytes file = spec.Build();
    Save("info.bmp", file);
    FILE* f = Fuzlofopen("\\info.bmp", "rb", true);
    plat::MemoryHandle info = ReadDibInfo(f);
    BlockGuard guard{info};
    ASSERT_NE(info, nullptr);
    // The block holds the header and the table only. The 24 pixel bytes are left in the file for
    // the caller to read.
    EXPECT_EQ(plat::MemorySize(info), 40u + 1024u);
    // The stream must stand past the 6-byte gap, at 14 + 40 + 1024 + 6 = 1084, so that the next
    // read yields the first pixel. The file stays open on success and on failure, and the caller
    // closes it.
    EXPECT_EQ(std::ftell(f), long(14 + 40 + 1024 + 6));
    plat::BitmapInfoHeader header;
    EXPECT_EQ(DibInfo(info, header), 1);
    EXPECT_EQ(header.colorsUsed, 256u);
    std::fclose(f);

    Save("bad.bmp", Bytes{'B', 'M', 0, 0});
    f = Fuzlofopen("\\bad.bmp", "rb", true);
    EXPECT_EQ(ReadDibInfo(f), nullptr);
    std::fclose(f);
}

TEST_F(DibTest, XOpenDibReadsFilesAndReportsMissingOnes)
{
    BmpSpec spec;
    spec.core = true;
    spec.bitCount = 1;
    spec.width = 9;
    spec.height = 2;
    Save("one.bmp", spec.Build());
    plat::MemoryHandle dib = OpenDIB("\\one.bmp");
    BlockGuard guard{dib};
    ASSERT_NE(dib, nullptr);
    // Both ways of opening the file must give the same block. A core header with 1 bit and 9
    // pixels a row is used, so the widening to the long header is compared as well.
    std::unique_ptr<XMemory> block = XOpenDIB("\\one.bmp", nullptr, true);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(BlockBytes(*block), BlockBytes(dib));
    plat::BitmapInfoHeader header;
    EXPECT_TRUE(XDibInfo(*block, header));
    EXPECT_EQ(header.width, 9);

    // For a missing file the last argument picks the error thrown: true gives eErrAssetNotFound,
    // false the general reading error that damaged files also give.
    try {
        XOpenDIB("\\missing.bmp", nullptr, true);
        ADD_FAILURE();
    } catch (ErrorType e) {
        EXPECT_EQ(e, eErrAssetNotFound);
    }
    try {
        XOpenDIB("\\missing.bmp", nullptr, false);
        ADD_FAILURE();
    } catch (ErrorType e) {
        EXPECT_EQ(e, eErrReadingFile);
    }
    XApex::theirError = eErrNone;
}

TEST_F(DibTest, HeaderCountsFollowTheBitCount)
{
    struct Case {
        bool core;
        uint16_t bits;
        uint32_t used;
        uint16_t colors;
        uint16_t tableBytes;
    };
    // A nonzero colours-used count overrides the one implied by the bits, even at 24 bits, where 5
    // entries of 4 bytes make 20. Core tables have 3 bytes an entry, so 256 colours take 768 and
    // not 1024.
    const Case cases[] = {
        {false, 1, 0, 2, 8}, {false, 4, 0, 16, 64}, {false, 8, 0, 256, 1024}, {false, 24, 0, 0, 0},
        {false, 8, 12, 12, 48}, {false, 24, 5, 5, 20}, {true, 1, 0, 2, 6}, {true, 8, 0, 256, 768},
        {true, 24, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BmpSpec spec;
        spec.fileHeader = false;
        spec.core = c.core;
        spec.bitCount = c.bits;
        spec.colorsUsed = c.used;
        const Bytes b = spec.Build();
        EXPECT_EQ(DibNumColors(b.data()), c.colors) << c.core << " " << c.bits;
        EXPECT_EQ(PaletteSize(b.data()), c.tableBytes) << c.core << " " << c.bits;
    }
}

TEST_F(DibTest, PalettesFromColourTablesAndTheColourCube)
{
    BmpSpec spec;
    spec.fileHeader = false;
    spec.colorsUsed = 4;
    plat::MemoryHandle dib = BlockOf(spec.Build());
    BlockGuard guard{dib};
    plat::PaletteHandle palette = CreateDibPalette(dib);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(plat::PaletteSize(palette), 4);
    plat::PaletteEntry e;
    plat::PaletteEntries(palette, 3, 1, &e);
    EXPECT_EQ(e.red, 3);
    EXPECT_EQ(e.green, 252);
    EXPECT_EQ(e.blue, 1);
    // Destroyed before the variable is used again for the next palette, since the handle is the
    // only way to free it.
    plat::DestroyPalette(palette);

    BmpSpec rgb;
    rgb.fileHeader = false;
    rgb.bitCount = 24;
    const Bytes b = rgb.Build();
    palette = CreateBIPalette(b.data());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(plat::PaletteSize(palette), 256);
    plat::PaletteEntries(palette, 255, 1, &e);
    // A 24-bit picture without a table gets a palette of fixed steps. Its last entry is not pure
    // white: red and green end at 7 * 32 = 224 and blue at 3 * 64 = 192.
    EXPECT_EQ(e.red, 224);
    EXPECT_EQ(e.green, 224);
    EXPECT_EQ(e.blue, 192);
    plat::DestroyPalette(palette);

    BmpSpec core;
    core.fileHeader = false;
    core.core = true;
    // A core header makes this function return null, even though the 8-bit picture has a colour
    // table. The temporary bytes live until the end of the whole expression, long enough for the
    // call.
    EXPECT_EQ(CreateBIPalette(core.Build().data()), nullptr);
}

TEST_F(DibTest, RemapWritesOnlyTableEntriesThatExist)
{
    // The quads are in the order blue, green, red, so the bytes 44, 55, 66 can be compared
    // directly with the table in the block further down.
    XAbstractDraw::theirIdealBitmap.bmiColors[243] = plat::ColorQuad{11, 22, 33, 0};
    XAbstractDraw::theirIdealBitmap.bmiColors[2] = plat::ColorQuad{44, 55, 66, 0};

    // A 4-entry table: entry 243 lies past it and belongs to the pixels.
    BmpSpec spec;
    spec.fileHeader = false;
    spec.colorsUsed = 4;
    Bytes b = spec.Build();
    // The table ends after 4 * 4 = 16 bytes, and with 24 bytes of rows the block has 80. Entry 243
    // would start at 40 + 4 * 243 = 1012, so writing a colour there would land outside the block.
    const size_t pixels = 40 + 16;
    b[pixels + 0] = 253;
    b[pixels + 5] = 253; // a padding byte: remapped too
    Bytes expected = b;
    expected[pixels + 0] = 243;
    expected[pixels + 5] = 243;
    plat::MemoryHandle dib = BlockOf(b);
    BlockGuard guard{dib};
    RemapDibColor(dib, 253, 243);
    EXPECT_EQ(BlockBytes(dib), expected);

    // An entry the table has takes the game palette's colour.
    RemapDibColor(dib, 0, 2);
    EXPECT_EQ(BlockBytes(dib)[40 + 8], 44);
    EXPECT_EQ(BlockBytes(dib)[40 + 9], 55);
    EXPECT_EQ(BlockBytes(dib)[40 + 10], 66);
    EXPECT_EQ(BlockBytes(dib)[pixels], 243);
    EXPECT_EQ(BlockBytes(dib)[pixels + 1], 1);

    XMemory block;
    // Starts from the unchanged bytes in b, because the second remap has already altered the block
    // behind dib. That lets both versions be held to the same expected result.
    block.XAllocate(b.data(), int32_t(b.size()), 0);
    XRemapDibColor(block, 253, 243);
    EXPECT_EQ(BlockBytes(block), expected);
}

TEST_F(DibTest, RemappedBitmapLeavesTheSourceAlone)
{
    XAbstractDraw::theirIdealBitmap.bmiColors[243] = plat::ColorQuad{10, 20, 30, 0};
    BmpSpec spec;
    spec.fileHeader = false;
    spec.width = 4;
    spec.height = 2;
    Bytes b = spec.Build();
    const size_t pixels = 40 + 1024;
    b[pixels + 1] = 253; // bottom row, x = 1
    plat::MemoryHandle dib = BlockOf(b);
    BlockGuard guard{dib};

    plat::BitmapHandle bitmap = BitmapFromDibWithRemap(dib, nullptr, 253, 243);
    ASSERT_NE(bitmap, nullptr);
    // The remap has to work on a copy: the caller's block keeps its 253 and its table although the
    // bitmap shows the new colour.
    EXPECT_EQ(BlockBytes(dib), b);
    plat::BitmapFacts facts;
    ASSERT_TRUE(plat::QueryBitmap(bitmap, facts));
    EXPECT_EQ(facts.width, 4);
    EXPECT_EQ(facts.height, 2);
    ASSERT_EQ(facts.bitCount, 32);
    // y counts from the top. When the rows are stored bottom-up, y = 1 of 2 becomes stored row 2 -
    // 1 - 1 = 0, the row that holds the changed byte. The 32-bit pixel reads as 0x00RRGGBB, so
    // blue 10, green 20, red 30 give 0x1E140A.
    auto pixel = [&](int x, int y) {
        const uint8_t* row = facts.bits + size_t(facts.rowBytes) * (facts.topDown ? y : facts.height - 1 - y);
        return DibGet32(row + 4 * x);
    };
    EXPECT_EQ(pixel(1, 1), 0x1E140Au);  // the game palette's 243
    EXPECT_EQ(pixel(2, 1), 0x02FD01u);  // table entry 2: red 2, green 253, blue 1
    plat::DestroyBitmap(bitmap);

    // Thirty bytes cannot hold the 40-byte header, so the block must be refused on its size.
    plat::MemoryHandle junk = BlockOf(Bytes(30, 0));
    BlockGuard junkGuard{junk};
    EXPECT_EQ(BitmapFromDib(junk, nullptr), nullptr);
}

// A headless backend that keeps every pointer shown, in order.
class CursorLogBackend : public plat::HeadlessBackend {
public:
    void ShowCursorImage(plat::CursorHandle cursor) override
    {
        // The handle is noted before it is passed on, and the base class still does its normal
        // work, so the cursor behaves as it does with the plain headless backend.
        shown.push_back(cursor);
        HeadlessBackend::ShowCursorImage(cursor);
    }
    std::vector<plat::CursorHandle> shown;
};

TEST_F(DibTest, BitmapsAreMadeUnderTheWaitCursorAndThePreviousOneComesBack)
{
    auto owned = std::make_unique<CursorLogBackend>();
    // Taken before the pointer is moved away. Installing hands over ownership but does not move
    // the object, so the reference stays good until another backend is installed at the end of the
    // test.
    CursorLogBackend& backend = *owned;
    plat::InstallBackend(std::move(owned));
    const plat::CursorHandle before = plat::CurrentCursor();
    const plat::CursorHandle wait = plat::LoadSystemCursor(plat::idc::Wait);
    const plat::CursorHandle arrow = plat::LoadSystemCursor(plat::idc::Arrow);
    const plat::CursorHandle sizing = plat::LoadSystemCursor(plat::idc::SizeWE);

    // A data module holding the picture as a bitmap resource: once as the
    // file (the resource compiler keeps its head), once as a packed DIB,
    // and a damaged one.
    BmpSpec spec;
    const Bytes file = spec.Build();
    plat::ResourcePackWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Add(plat::ResKey::Number(plat::rt::Bitmap), plat::ResKey::Number(1), file, error));
    ASSERT_TRUE(writer.Add(plat::ResKey::Number(plat::rt::Bitmap), plat::ResKey::Number(2), ExpectedBlock(spec), error));
    // Without its last 4 bytes the final row is incomplete, so the resource is found but cannot be
    // made into a bitmap. That is a different path from resource 4, which was not added at all.
    ASSERT_TRUE(writer.Add(plat::ResKey::Number(plat::rt::Bitmap), plat::ResKey::Number(3), Bytes(file.begin(), file.end() - 4), error));
    const std::string modulePath = (sandbox.Root() / "Pictures.dll").string();
    // Creates an empty file first, as the pack is attached to an existing one.
    std::ofstream(modulePath).close();
    ASSERT_TRUE(plat::AttachPackToFile(modulePath, writer.Build(), error)) << error;
    const plat::ModuleHandle module = plat::LoadModuleAsData(modulePath);
    ASSERT_NE(module, nullptr) << plat::LastModuleError();

    plat::MemoryHandle dib = OpenDIB(Save("w.bmp", file).c_str());
    BlockGuard guard{dib};
    ASSERT_NE(dib, nullptr);

    struct Case {
        const char* what;
        std::function<plat::BitmapHandle()> make;
        bool made;
    };
    const Case cases[] = {
        {"from a DIB", [&] { return BitmapFromDib(dib, nullptr); }, true},
        {"from a resource file", [&] { return LoadBitmapWithPalette(module, plat::ResName::Number(1), nullptr); }, true},
        {"from a packed resource", [&] { return LoadBitmapWithPalette(module, plat::ResName::Number(2), nullptr); }, true},
        {"from a damaged resource", [&] { return LoadBitmapWithPalette(module, plat::ResName::Number(3), nullptr); }, false},
        {"from a missing resource", [&] { return LoadBitmapWithPalette(module, plat::ResName::Number(4), nullptr); }, false},
    };
    // Making a bitmap must show exactly two pointers, the wait cursor and then the former one. The
    // two failing cases are held to the same pair, so the wait cursor may not stay behind on an
    // early return.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (plat::CursorHandle previous : {sizing, static_cast<plat::CursorHandle>(nullptr)}) {
            plat::SetCurrentCursor(previous);
            // Cleared after the starting pointer is set and before the bitmap is made, so only
            // pointers shown by the call itself are compared.
            backend.shown.clear();
            const plat::BitmapHandle bitmap = c.make();
            EXPECT_EQ(bitmap != nullptr, c.made);
            if (bitmap != nullptr)
                plat::DestroyBitmap(bitmap);
            // Before any pointer was set the window showed the arrow.
            const plat::CursorHandle restored = previous != nullptr ? previous : arrow;
            EXPECT_EQ(backend.shown, (std::vector<plat::CursorHandle>{wait, restored}));
            EXPECT_EQ(plat::CurrentCursor(), restored);
        }
    }
    // Nothing to work on: the pointer stays as it is.
    backend.shown.clear();
    EXPECT_EQ(BitmapFromDib(nullptr, nullptr), nullptr);
    EXPECT_TRUE(backend.shown.empty());

    EXPECT_TRUE(plat::ReleaseModule(module));
    plat::SetCurrentCursor(before);
    // This replaces the logging backend, so backend must not be used after it.
    plat::InstallHeadlessBackend();
}

TEST_F(DibTest, DibFromBitmapPacksAnEightBitBitmap)
{
    plat::BitmapInfoHeader header;
    header.width = 3;
    header.height = 2;
    header.bitCount = 8;
    plat::ColorQuad colors[256] = {};
    colors[7] = plat::ColorQuad{1, 2, 3, 0};
    uint8_t* bits = nullptr;
    plat::BitmapHandle bitmap = plat::CreatePixelBitmap(nullptr, header, colors, 256, &bits);
    ASSERT_NE(bitmap, nullptr);
    // A row of 3 pixels is padded to 4 bytes, so two rows take 8. Numbering them shows whether
    // padding and row order survive the packing.
    for (int i = 0; i < 8; ++i)
        bits[i] = uint8_t(i);

    plat::MemoryHandle dib = DibFromBitmap(bitmap, 0, 0, nullptr);
    BlockGuard guard{dib};
    ASSERT_NE(dib, nullptr);
    const Bytes b = BlockBytes(dib);
    ASSERT_EQ(b.size(), 40u + 1024u + 8u);
    DibLayout layout;
    ASSERT_TRUE(CheckPackedDib(b.data(), b.size(), layout));
    EXPECT_EQ(layout.header.width, 3);
    EXPECT_EQ(layout.header.height, 2);
    // Entry 7 starts at 40 + 4 * 7 = 68, with blue first and red two bytes later. The pixels start
    // at 40 + 1024 = 1064, and byte 4 of them opens the second stored row.
    EXPECT_EQ(b[40 + 4 * 7], 1);
    EXPECT_EQ(b[40 + 4 * 7 + 2], 3);
    EXPECT_EQ(b[1064 + 1], 1);
    EXPECT_EQ(b[1064 + 4], 4);
    EXPECT_EQ(DibFromBitmap(bitmap, 1, 8, nullptr), nullptr); // compressed output is not made
    plat::DestroyBitmap(bitmap);
}

TEST_F(DibTest, DibBltDrawsThePixelsAndPaintsWithoutDib)
{
    plat::BitmapInfoHeader header;
    header.width = 4;
    header.height = 2;
    header.bitCount = 8;
    uint8_t* bits = nullptr;
    // The target shares the picture's colours, so indices pass unchanged.
    plat::ColorQuad colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = plat::ColorQuad{uint8_t(i / 2), uint8_t(255 - i), uint8_t(i), 0};
    plat::BitmapHandle target = plat::CreatePixelBitmap(nullptr, header, colors, 256, &bits);
    ASSERT_NE(target, nullptr);
    plat::DcHandle dc = plat::OpenMemoryContext(nullptr);
    plat::UseBitmap(dc, target);

    BmpSpec spec;
    spec.fileHeader = false;
    spec.width = 4;
    spec.height = 2;
    const Bytes b = spec.Build();
    plat::MemoryHandle dib = BlockOf(b);
    BlockGuard guard{dib};
    EXPECT_EQ(DibBlt(dc, 0, 0, 4, 2, dib, 0, 0, plat::rop::Copy), 1);
    // At 4 pixels of 8 bits the rows have no padding, and target and picture have the same size
    // and height sign. The 8 bytes can therefore be compared directly with the pixels behind the
    // 1064 bytes of header and table.
    EXPECT_EQ(Bytes(bits, bits + 8), Bytes(b.begin() + 1064, b.end()));

    // With no picture the call is not an error: it paints the rectangle by the raster operation
    // alone and returns 1. A block that is present but damaged returns 0, as checked next.
    EXPECT_EQ(DibBlt(dc, 0, 0, 4, 2, nullptr, 0, 0, plat::rop::Black), 1);
    EXPECT_EQ(Bytes(bits, bits + 8), Bytes(8, 0));

    plat::MemoryHandle junk = BlockOf(Bytes(50, 0));
    BlockGuard junkGuard{junk};
    EXPECT_EQ(DibBlt(dc, 0, 0, 4, 2, junk, 0, 0, plat::rop::Copy), 0);

    // The bitmap is taken out of the context first, then the context goes, then the bitmap, so
    // neither is destroyed while the other still uses it.
    plat::UseBitmap(dc, nullptr);
    plat::DestroyContext(dc);
    plat::DestroyBitmap(target);
}

TEST_F(DibTest, ChunkedTransfersMoveEveryByteOrReportNothing)
{
    // 70000 bytes are more than a 16-bit count can express, so a transfer that kept its length in
    // 16 bits would return a smaller number.
    Bytes data(70000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 31);
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ChunkedWrite(f, data.data(), uint32_t(data.size())), 70000u);
    std::rewind(f);
    Bytes back(data.size());
    EXPECT_EQ(ChunkedRead(f, back.data(), uint32_t(back.size())), 70000u);
    EXPECT_EQ(back, data);
    std::rewind(f);
    Bytes more(80000);
    // Asking for 80000 bytes when 70000 are left counts as failure and returns 0, not the number
    // that could be read. Callers may therefore only compare with the size they asked for.
    EXPECT_EQ(ChunkedRead(f, more.data(), uint32_t(more.size())), 0u);
    std::fclose(f);
}

// ---- the XDib stream form ----

class XDibTest : public DibTest {
protected:
    // A picture block with spare bytes behind the DIB, as captures carry.
    static plat::MemoryHandle Picture(size_t spare)
    {
        BmpSpec spec;
        spec.fileHeader = false;
        spec.width = 6;
        spec.height = 4;
        Bytes b = spec.Build();
        b.resize(b.size() + spare, 0);
        return BlockOf(b);
    }
};

TEST_F(XDibTest, StreamsTheWholeBlockAndReadsItBack)
{
    XDib dib;
    // Init takes over the block, so no guard is set up here; a second release would free it twice.
    dib.Init(Picture(4000), eColorType_Highlight);
    ASSERT_NE(dib.GetBitmap(), nullptr);
    const Bytes block = BlockBytes(dib.GetDib());

    std::stringstream stream;
    ASSERT_TRUE(dib.Write(stream));
    const std::string written = stream.str();
    // The stream form is a 4-byte count, lowest byte first, followed by the block. Here that is 40
    // + 1024 + 32 = 1096 bytes of picture and 4000 spare ones, so the count is 5096, not the
    // picture's own size.
    ASSERT_EQ(written.size(), 4 + block.size());
    EXPECT_EQ(DibGet32(reinterpret_cast<const uint8_t*>(written.data())), block.size());

    // Replacing the contents puts reading back at the start. The four letters at the end show that
    // Load takes only the bytes the count names and leaves the rest for the next reader.
    stream.str(written + "tail");
    XDib loaded;
    ASSERT_TRUE(loaded.Load(stream));
    ASSERT_NE(loaded.GetBitmap(), nullptr);
    EXPECT_EQ(BlockBytes(loaded.GetDib()), block);
    std::string tail(4, '\0');
    stream.read(tail.data(), 4);
    EXPECT_EQ(tail, "tail");

    XDib copy(loaded);
    ASSERT_NE(copy.GetDib(), nullptr);
    // The copy needs a block of its own: both objects release theirs, so a shared handle would be
    // freed twice.
    EXPECT_NE(copy.GetDib(), loaded.GetDib());
    EXPECT_NE(copy.GetBitmap(), nullptr);
    EXPECT_EQ(BlockBytes(copy.GetDib()), block);
}

TEST_F(XDibTest, EmptyDibWritesNothing)
{
    XDib dib;
    std::stringstream stream;
    EXPECT_FALSE(dib.Write(stream));
    EXPECT_TRUE(stream.str().empty());

    const XDib copy(dib);
    EXPECT_EQ(copy.GetDib(), nullptr);
}

TEST_F(XDibTest, BadStreamsLeaveAnEmptyDib)
{
    XDib good;
    good.Init(Picture(0), eColorType_Highlight);
    std::stringstream out;
    ASSERT_TRUE(good.Write(out));
    const std::string whole = out.str();

    // Makes the 4-byte count the stream begins with, lowest byte first, so a case can pair a false
    // count with real block bytes.
    auto count = [](uint32_t n) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i)
            s[i] = char(n >> (8 * i));
        return s;
    };
    std::string badHeader = whole;
    // Skips the count and hits the low byte of the bit count, at offset 14 of the header.
    badHeader[4 + 14] = 16; // bit count 16
    // Count and stream agree here, so reading succeeds. The fault shows only when the 100 bytes, a
    // header and 15 colours, are compared with the 1096 the picture needs.
    std::string shortBlock = count(100) + whole.substr(4, 100);

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"nothing", ""},
        {"half a count", whole.substr(0, 2)},
        {"zero count", count(0)},
        {"count past the limit", count(0xFFFFFFFF) + whole.substr(4)},
        {"count past the stream", count(uint32_t(whole.size())) + whole.substr(4)},
        {"block cut short", whole.substr(0, whole.size() - 1)},
        {"bad header", badHeader},
        {"block shorter than its picture", shortBlock},
    };
    const size_t liveBefore = plat::LiveMemoryHandleCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XDib dib;
        // Starts from a loaded picture, so a failed Load has to drop the old block and bitmap too,
        // not just decline the new ones.
        dib.Init(Picture(0), eColorType_Highlight);
        std::stringstream in(c.bytes);
        EXPECT_FALSE(dib.Load(in));
        EXPECT_EQ(dib.GetDib(), nullptr);
        EXPECT_EQ(dib.GetBitmap(), nullptr);
    }
    // Compared after the objects are gone. An equal count means that the blocks given to Init and
    // those Load made on the way to failing were all released.
    EXPECT_EQ(plat::LiveMemoryHandleCount(), liveBefore);
}

} // namespace

// A picture's pixels converted to the game palette: an index keeps its
// value where its table entry is the game palette's own (but 0 and 255),
// else it takes the index nearest the entry's colour; every byte of the
// rows, padding too, and a count of bytes that is not a multiple of eight.
TEST_F(DibTest, ConvertingToTheGamePaletteKeepsItsOwnEntriesAndMapsTheRest)
{
    // Distinct colours between black (0) and white (255), as the game's own.
    testsupport::SetGamePalette([](int i) {
        return i == 0 ? plat::ColorQuad{0, 0, 0, 0}
               : i == 255 ? plat::ColorQuad{255, 255, 255, 0}
                          : testsupport::DistinctColour(i);
    });
    struct Case {
        const char* name;
        std::vector<int> changed;  // table entries given a colour of their own
    };
    for (const Case& c : {Case{"the game palette", {}}, Case{"three entries changed", {7, 100, 254}},
                          Case{"black changed", {0}}}) {
        SCOPED_TRACE(c.name);
        BmpSpec spec;
        spec.fileHeader = false;
        spec.width = 33;  // rows padded to 36 bytes
        spec.height = 9;  // 324 bytes: 40 words and a half
        spec.colorsUsed = 256;
        Bytes b = spec.Build();
        uint8_t* table = b.data() + 40;
        for (int i = 0; i < 256; ++i) {
            // Starts with a table equal to the game palette, so only the entries listed in the
            // case differ from it. The bytes are blue, green, red.
            const plat::ColorQuad& ideal = XAbstractDraw::theirIdealBitmap.bmiColors[i];
            table[4 * i] = ideal.blue;
            table[4 * i + 1] = ideal.green;
            table[4 * i + 2] = ideal.red;
        }
        for (const int i : c.changed) {
            table[4 * i] = uint8_t(i * 3);
            table[4 * i + 1] = uint8_t(255 - i);
            table[4 * i + 2] = 90;
        }
        const size_t pixels = 40 + 1024;
        const size_t count = b.size() - pixels;
        ASSERT_EQ(count, size_t(36 * 9));
        for (size_t n = 0; n < count; ++n)
            b[pixels + n] = uint8_t(n * 7);  // every index, 0 and 255 among them
        // One byte more than needed, with a marker value, to catch a write past the end. The 324
        // bytes are 40 groups of eight and 4 left over, where a loop working in eights could
        // overrun.
        Bytes out(count + 1, 0xEE);
        Filmstrip::ConvertDIBToGamePalette(out.data(), b.data(), b.size());
        size_t kept = 0;
        for (size_t n = 0; n < count; ++n) {
            const int index = b[pixels + n];
            const uint8_t* entry = table + 4 * index;
            const plat::ColorQuad& ideal = XAbstractDraw::theirIdealBitmap.bmiColors[index];
            const bool own = entry[0] == ideal.blue && entry[1] == ideal.green && entry[2] == ideal.red;
            // Works out the expected index independently: an entry equal to the palette's keeps
            // its index, while 0, 255 and changed entries go through the lookup. ColorKey takes
            // red first, so the table bytes are passed in reverse.
            const uint8_t want = own && index != 0 && index != 255
                                     ? uint8_t(index)
                                     : XDrawPort::ITableLookup(XDrawPort::ColorKey(entry[2], entry[1], entry[0]));
            ASSERT_EQ(out[n], want) << "byte " << n << ", index " << index;
            kept += out[n] == index ? 1 : 0;
        }
        // Guards against a comparison that proves little: if the palette had not been set up as
        // intended, most indices would be looked up and few would keep their value.
        EXPECT_GT(kept, count / 2);
        EXPECT_EQ(out[count], 0xEE) << "the byte past the pixels is left alone";
    }
    testsupport::ReleasePaletteState();
}
