// The game palette: its files, the entries the program fixes, the lookup
// tables and the colour remap of a port.

#include <climits>
#include <random>
#include <set>

#include "DrawPortTestSupport.h"

namespace {

// The quad's fourth member takes no part in the comparison, so entries that differ just there
// count as equal.
bool SameColor(const plat::ColorQuad& a, plat::ColorRef b)
{
    return a.red == plat::RedOf(b) && a.green == plat::GreenOf(b) && a.blue == plat::BlueOf(b);
}

bool SameColor(const plat::ColorQuad& a, const plat::ColorQuad& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

plat::PaletteEntry SystemEntry(int index)
{
    plat::PaletteEntry e;
    plat::SystemPaletteEntries(index, 1, &e);
    return e;
}

class PaletteTest : public DrawPortTest {
protected:
    // Sets the depth on the backend alone. The program's own m_bitsPerPixel follows when the
    // palette is next created, so call this before CreatePalette or ReCreatePalette.
    void SetDisplayDepth(int bits)
    {
        plat::DisplayInfo display;
        display.bitsPerPixel = bits;
        backend->SetDisplay(display);
    }

    // Runs CreatePalette; answers the engine error it raised, or 0.
    static ErrorType TryCreatePalette()
    {
        // Palette creation reports failure by throwing an ErrorType value, which becomes the
        // return value here so a test can compare it directly.
        try {
            XDrawPort::CreatePalette();
        } catch (ErrorType code) {
            return code;
        }
        return eErrNone;
    }

    // A palette file whose program-fixed entries hold colours of their own,
    // so the test sees them replaced.
    static TestPaletteColors FilePalette()
    {
        TestPaletteColors p = GridPalette();
        // The quad's order is blue, green, red, so these eight entries get red 1, green 2, blue 3.
        for (int i : {0, 8, 9, 231, 243, 246, 247, 255})
            p[size_t(i)] = plat::ColorQuad{3, 2, 1, 0};
        return p;
    }
};

TEST_F(PaletteTest, ProgramFixesBlackSystemAndDisplayEntries)
{
    // Entries 8, 9 and 255 depend on the display depth. At 8 bits the first two repeat the system
    // palette and 255 is white; at 32 bits all three come from system colours. The other fixed
    // entries are expected to be the same at both depths.
    struct Case {
        int depth;
        plat::ColorRef entry8, entry9, entry255;
    };
    const plat::PaletteEntry sys8 = SystemEntry(8);
    const plat::PaletteEntry sys9 = SystemEntry(9);
    const Case cases[] = {
        {8, plat::RgbColor(sys8.red, sys8.green, sys8.blue), plat::RgbColor(sys9.red, sys9.green, sys9.blue),
         plat::RgbColor(255, 255, 255)},
        {32, plat::SystemColor(plat::syscolor::ScrollBar), plat::SystemColor(plat::syscolor::Background),
         plat::SystemColor(plat::syscolor::ActiveCaption)},
    };
    const TestPaletteColors file = FilePalette();
    WritePaletteBitmap(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        SetDisplayDepth(c.depth);
        XDrawPort::ReCreatePalette();
        ASSERT_NE(XDrawPort::GetPalette(), nullptr);
        EXPECT_EQ(g_ShlGlobals->m_bitsPerPixel, c.depth);

        EXPECT_TRUE(SameColor(Entry(0), plat::RgbColor(0, 0, 0)));
        EXPECT_TRUE(SameColor(Entry(8), c.entry8));
        EXPECT_TRUE(SameColor(Entry(9), c.entry9));
        EXPECT_TRUE(SameColor(Entry(255), c.entry255));
        EXPECT_TRUE(SameColor(Entry(231), plat::SystemColor(plat::syscolor::Menu)));
        EXPECT_TRUE(SameColor(Entry(243), plat::SystemColor(plat::syscolor::Highlight)));
        for (int i : {246, 247}) {
            const plat::PaletteEntry sys = SystemEntry(i);
            EXPECT_TRUE(SameColor(Entry(i), plat::RgbColor(sys.red, sys.green, sys.blue))) << i;
        }
        // Mostly neighbours of the fixed entries, such as 7 and 10 around 8 and 9, so a fixed
        // range that reaches one entry too far shows up as a lost file colour.
        for (int i : {1, 7, 10, 100, 229, 230, 244, 245, 253, 254})
            EXPECT_TRUE(SameColor(Entry(i), file[size_t(i)])) << i;
    }
}

TEST_F(PaletteTest, LogicalPaletteShowsGameColoursBetweenStaticOnes)
{
    WritePaletteBitmap(GridPalette());
    XDrawPort::CreatePalette();
    plat::PaletteEntry entries[256];
    ASSERT_EQ(plat::PaletteEntries(XDrawPort::GetPalette(), 0, 256, entries), 256);
    // Indices 0, 9, 246 and 255 are the outer and inner ends of the two static blocks; 10 and 245,
    // checked below, are the first and last game entries between them. Moving either border by one
    // breaks one of these checks.
    for (int i : {0, 9, 246, 255}) {
        const plat::PaletteEntry sys = SystemEntry(i);
        EXPECT_EQ(entries[i].red, sys.red) << i;
        EXPECT_EQ(entries[i].flags, 0) << i;
    }
    for (int i : {10, 128, 245}) {
        EXPECT_TRUE(SameColor(Entry(i), plat::RgbColor(entries[i].red, entries[i].green, entries[i].blue))) << i;
        EXPECT_EQ(entries[i].flags, plat::palflag::Reserved) << i;
    }
}

TEST_F(PaletteTest, PalOutIsReadWhenThereIsNoUsablePaletteBitmap)
{
    // Entry 17 is the marker that tells which file was read: red 0xFF means pal.out, red 1 means
    // the bitmap.
    TestPaletteColors text = GridPalette();
    text[17] = plat::ColorQuad{0x10, 0x80, 0xFF, 0};   // read as "ff 80 10"
    TestPaletteColors wide = GridPalette();
    wide[17] = plat::ColorQuad{1, 1, 1, 0};

    struct Case {
        const char* what;
        std::string bitmap;   // empty: no file
    };
    // A 14-byte file header, a 40-byte info header and 256 four-byte colours make 1078 bytes with
    // no pixels. Dropping the last byte leaves 1077, one too few for a whole colour table.
    std::string truncated = PaletteBitmapBytes(wide, 8, 40, 0, 0);
    truncated.pop_back();
    std::string noSignature = PaletteBitmapBytes(wide);
    noSignature[0] = 'X';
    const Case cases[] = {
        {"missing", ""},
        {"1077 bytes", truncated},
        {"24 bits", PaletteBitmapBytes(wide, 24)},
        {"core header", PaletteBitmapBytes(wide, 8, 12)},
        {"16 colours", PaletteBitmapBytes(wide, 8, 40, 16)},
        {"not BM", noSignature},
    };
    sandbox.Write("Art/pal.out", PalOutText(text));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the bitmap of the preceding case. On the first pass there is none, and remove
        // then just returns false.
        std::filesystem::remove(sandbox.Program() / "Art/palette.bmp");
        if (!c.bitmap.empty())
            sandbox.Write("Art/palette.bmp", c.bitmap);
        XDrawPort::ReCreatePalette();
        EXPECT_EQ(Entry(17).red, 0xFF);
        EXPECT_EQ(Entry(17).green, 0x80);
        EXPECT_EQ(Entry(17).blue, 0x10);
    }

    // A full 1078-byte bitmap is taken over pal.out.
    sandbox.Write("Art/palette.bmp", PaletteBitmapBytes(wide, 8, 40, 256, 0));
    // pal.out is still in place with red 0xFF, so red 1 can come only from the bitmap.
    XDrawPort::ReCreatePalette();
    EXPECT_EQ(Entry(17).red, 1);
}

TEST_F(PaletteTest, MissingPaletteFilesAreAssetNotFound)
{
    EXPECT_EQ(TryCreatePalette(), eErrAssetNotFound);
    EXPECT_EQ(XDrawPort::GetPalette(), nullptr);

    // Two bytes carry the signature but no colour table, so the bitmap is unusable, and without a
    // pal.out to fall back on the error is the same as for no files.
    sandbox.Write("Art/palette.bmp", "BM");
    EXPECT_EQ(TryCreatePalette(), eErrAssetNotFound);
}

TEST_F(PaletteTest, ShortOrBadPalOutIsDataCorruption)
{
    const TestPaletteColors colors = GridPalette();
    std::string badLine = PalOutText(colors);
    // The search must find "05: ", since replace throws out_of_range when given npos. The new text
    // puts letters where the first number belongs.
    badLine.replace(badLine.find("05: "), 4, "05:  zz ");
    // Joins the text for the first five entries, a handmade line with two numbers instead of
    // three, and the rest from where the six-entry text ends. The number of lines stays right, so
    // the short line is the sole defect.
    std::string twoNumbers = PalOutText(colors, 5) + "05: 1 2\r\n" + PalOutText(colors).substr(PalOutText(colors, 6).size());
    const std::string cases[] = {
        "",
        "one heading\n",
        PalOutText(colors, 255),
        badLine,
        twoNumbers,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        sandbox.Write("Art/pal.out", text);
        // Reset on each pass; otherwise the code left by the preceding case would satisfy the
        // check on theirError below.
        XApex::theirError = eErrNone;
        EXPECT_EQ(TryCreatePalette(), eErrDataCorruption);
        EXPECT_EQ(XApex::theirError, eErrDataCorruption);
        EXPECT_NE(std::string(XApex::theirErrorParamString1).find("pal.out"), std::string::npos);
    }
}

class PaletteLookupTest : public PaletteTest {
protected:
    // Releases the old state first, so one test may call it repeatedly with different palettes.
    // The order matters: depth and bitmap are inputs to CreatePalette, and the inverse table is
    // made from the finished palette.
    void Build(const TestPaletteColors& colors, int depth = 32)
    {
        ReleasePaletteState();
        SetDisplayDepth(depth);
        WritePaletteBitmap(colors);
        XDrawPort::CreatePalette();
        XDrawPort::CreateITable();
    }

    // The casts keep the low eight bits and do not clamp, so 256 would turn into 0. Callers have
    // to stay within 0 to 255.
    static XRGBColor Rgb(int r, int g, int b) { return XRGBColor{uint8_t(r), uint8_t(g), uint8_t(b)}; }
    static XRGBColor ColorOf(int index) { return XDrawPort::IndexToXRGB(index); }
};

TEST_F(PaletteLookupTest, InverseTableFindsEachEntrysOwnColour)
{
    Build(GridPalette());
    // Entries the program leaves as the file gave them keep distinct colours
    // on the table's grid, so each finds itself.
    for (int i = 1; i < 255; ++i) {
        if (i == 8 || i == 9 || i == 231 || i == 243 || i == 246 || i == 247)
            continue;
        EXPECT_EQ(XDrawPort::XRGBToIndex(ColorOf(i)), i) << i;
    }
    // Off the grid the nearest entry wins.
    const XRGBColor one = ColorOf(1);
    // The squared distance to entry 1 is 9 + 4 + 1 = 14, while one grid step in a single channel
    // is already 17 * 17 = 289.
    EXPECT_EQ(XDrawPort::XRGBToIndex(Rgb(one.red + 3, one.green + 2, one.blue + 1)), 1);
    EXPECT_EQ(XDrawPort::ITableLookup(XDrawPort::ColorKey(one.red, one.green, one.blue)), 1);
}

TEST_F(PaletteLookupTest, EqualColoursGoToTheLowerIndexAndNeverTo255)
{
    TestPaletteColors colors = GridPalette();
    colors[150] = colors[100];
    // At 8 bits entry 255 is pure white, an exact match for key 4095. A search that included 255
    // could therefore return it, which makes this depth the telling one.
    Build(colors, 8);
    EXPECT_EQ(XDrawPort::XRGBToIndex(ColorOf(150)), 100);
    for (unsigned key = 0; key < 4096; ++key)
        ASSERT_NE(XDrawPort::ITableLookup(key), 255) << key;
}

TEST_F(PaletteLookupTest, FixedIndicesAnswerForTheirOwnColours)
{
    // Entry 0 is black in both cases but lies outside the searched range 1 to 254. A plain search
    // in the first case would give 16, at squared distance 3, so an answer of 0 shows that black
    // is handled apart from the search.
    struct Case {
        const char* what;
        bool blackAt245;
        int blackAnswer;
    };
    const Case cases[] = {{"245 is not black", false, 0}, {"245 is black too", true, 245}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPaletteColors colors = GridPalette();
        if (c.blackAt245)
            colors[245] = plat::ColorQuad{0, 0, 0, 0};
        // Entry 16 is the searched entry nearest to black; entry 100 has
        // 240's colour and, being lower, wins the search for it.
        colors[16] = plat::ColorQuad{1, 1, 1, 0};
        colors[100] = colors[240];
        Build(colors);
        EXPECT_EQ(XDrawPort::XRGBToIndex(Rgb(0, 0, 0)), c.blackAnswer);
        EXPECT_EQ(XDrawPort::XRGBToIndex(ColorOf(240)), 240);
    }
}

TEST_F(PaletteLookupTest, ColorIndexTranslateFollowsTheDrawingRule)
{
    TestPaletteColors colors = GridPalette();
    colors[50] = colors[20];     // a ramp entry sharing another's colour
    colors[235] = colors[1];     // a fixed entry sharing an earlier one's
    Build(colors);
    // The expected value is the other index's translation, not that index itself, because the
    // target may in turn move to a lower entry of equal colour, as 235 moves to 1 below.
    EXPECT_EQ(XDrawPort::ColorIndexTranslate(255), XDrawPort::ColorIndexTranslate(244));
    EXPECT_EQ(XDrawPort::ColorIndexTranslate(0), XDrawPort::ColorIndexTranslate(245));
    EXPECT_EQ(XDrawPort::ColorIndexTranslate(8), XDrawPort::ColorIndexTranslate(7));
    EXPECT_EQ(XDrawPort::ColorIndexTranslate(9), XDrawPort::ColorIndexTranslate(248));
    EXPECT_EQ(XDrawPort::ColorIndexTranslate(244), 244);
    // Ramp entries keep their own index even when a lower one has the same colour: 50 stays 50
    // although 20 matches it.
    for (int i = cFirstRampIndex; i <= cLastRampIndex; ++i)
        ASSERT_EQ(XDrawPort::ColorIndexTranslate(i), i) << i;
    EXPECT_EQ(XDrawPort::ColorIndexTranslate(235), 1);
}

TEST_F(PaletteLookupTest, RampLookupAnswersOnlyRampIndices)
{
    Build(GridPalette());
    EXPECT_EQ(XDrawPort::XRGBToRampIndex(ColorOf(57)), 57);
    // Magenta is entry 253's colour and outside every ramp.
    const int magenta = XDrawPort::XRGBToRampIndex(Rgb(255, 0, 255));
    EXPECT_GE(magenta, cFirstRampIndex);
    EXPECT_LE(magenta, cLastRampIndex);
    EXPECT_EQ(XDrawPort::s_ITableRamp.GetSize(), 4096);
}

// Both inverse tables against a plain search, key by key: the nearest entry
// of the searched range, the lower index among equals, on palettes with many
// equal and equally distant colours (channels of few values).
TEST_F(PaletteLookupTest, EveryKeyGetsTheNearestEntryTheLowestAmongEquals)
{
    // Unpacks a 12-bit key with red in the low four bits, then green, then blue, and multiplies by
    // 17 to spread 0..15 over 0..255. Key 0x0F3 gives red 51, green 255, blue 0. This must agree
    // with the packing in ColorKey.
    const auto nearest = [](unsigned key, int first, int last) {
        const int red = int(key & 15) * 17, green = int((key >> 4) & 15) * 17, blue = int((key >> 8) & 15) * 17;
        int best = INT32_MAX, found = first;
        for (int i = first; i <= last; ++i) {
            const XRGBColor c = ColorOf(i);
            const int d = (c.red - red) * (c.red - red) + (c.green - green) * (c.green - green) +
                          (c.blue - blue) * (c.blue - blue);
            // Strictly less, so the first of several equally near entries is kept, which is the
            // lowest index. With <= the highest would win.
            if (d < best) {
                best = d;
                found = i;
            }
        }
        return found;
    };
    // A fixed seed makes the palettes the same on each run, so a failing key can be reproduced.
    std::mt19937 random(7);
    TestPaletteColors coarse = GridPalette();
    // Three blues, three greens and two reds give at most 18 colours for 254 entries, which forces
    // many exact ties.
    for (size_t i = 1; i < 255; ++i)
        coarse[i] = plat::ColorQuad{uint8_t(random() % 3 * 120), uint8_t(random() % 3 * 127), uint8_t(random() % 2 * 255), 0};
    TestPaletteColors spread = GridPalette();
    for (size_t i = 1; i < 255; ++i)
        spread[i] = plat::ColorQuad{uint8_t(random()), uint8_t(random()), uint8_t(random()), 0};
    for (const TestPaletteColors& colors : {GridPalette(), coarse, spread}) {
        Build(colors);
        // Colours of these indices may be answered by the fixed index instead of the nearest
        // entry, so their keys are left out of the comparison with the plain search. The set is
        // collected after Build because the colours change with each palette.
        std::set<unsigned> fixedKeys;
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247})
            fixedKeys.insert(XDrawPort::ColorKey(ColorOf(i).red, ColorOf(i).green, ColorOf(i).blue));
        for (unsigned key = 0; key < 4096; ++key) {
            if (fixedKeys.count(key) == 0)
                ASSERT_EQ(XDrawPort::ITableLookup(key), nearest(key, 1, 254)) << key;
            const XRGBColor keyColour = Rgb(int(key & 15) * 17, int((key >> 4) & 15) * 17, int((key >> 8) & 15) * 17);
            // The ramp lookup has no such exceptions, so it is compared for all 4096 keys.
            ASSERT_EQ(XDrawPort::XRGBToRampIndex(keyColour), nearest(key, cFirstRampIndex, cLastRampIndex)) << key;
        }
    }
}

TEST_F(PaletteLookupTest, DistancesAndSystemColours)
{
    Build(GridPalette());
    const XRGBColor c = ColorOf(100);
    // Distances are squared sums without a root: 3 * 3 + 4 * 4 = 25.
    EXPECT_EQ(XDrawPort::ColorDistance(100, c.red + 3, c.green - 4, c.blue), 25);
    EXPECT_EQ(XDrawPort::ColorDistance(100, 100), 0);
    EXPECT_EQ(XDrawPort::ColorDistance(1, 17), 17 * 17);
    EXPECT_EQ(XDrawPort::GetSysColorIndex(eSysColor_Highlight), 243);
    // At 32 bits entry 255 holds the active caption colour itself, yet the answer is 243, in
    // keeping with 255 never being a lookup result.
    EXPECT_EQ(XDrawPort::GetSysColorIndex(eSysColor_ActiveCaption), 243);
}

TEST_F(PaletteLookupTest, VgaTablePicksTheNearestStaticColour)
{
    TestPaletteColors colors = GridPalette();
    // With blue first in the quad, {5, 5, 250} is a strong red. The table is indexed by palette
    // entry and yields a static index, here 249.
    colors[30] = plat::ColorQuad{5, 5, 250, 0};      // red
    colors[31] = plat::ColorQuad{130, 126, 128, 0};  // grey
    colors[32] = plat::ColorQuad{0, 130, 0, 0};      // dark green
    Build(colors);
    XDrawPort::CreateVGAITable();
    ASSERT_NE(XDrawPort::theirVGATable, nullptr);
    EXPECT_EQ(XDrawPort::theirVGATable[30], 249);
    EXPECT_EQ(XDrawPort::theirVGATable[31], 248);
    EXPECT_EQ(XDrawPort::theirVGATable[32], 2);
    EXPECT_EQ(XDrawPort::theirVGATable[0], 0);
    // Built again, the old table is released first.
    XDrawPort::CreateVGAITable();
    EXPECT_EQ(XDrawPort::theirVGATable[30], 249);
    // The table lives in statics that outlast the test, so it is unlocked, then freed, and both
    // pointers are cleared to leave no stale address for the next test.
    plat::UnlockMemory(XDrawPort::theirVGATableHandle);
    plat::FreeMemory(XDrawPort::theirVGATableHandle);
    XDrawPort::theirVGATableHandle = nullptr;
    XDrawPort::theirVGATable = nullptr;
}

TEST_F(PaletteLookupTest, RemapsAreUndoneToTheFirstState)
{
    WritePaletteBitmap(GridPalette());
    OpenScreen();
    auto port = MakePort(6, 3, 40);
    Pixel(*port, 0, 0) = 50;
    // Stores what 255 is drawn as, not 255 itself, so that the remap of 255 further down has a
    // pixel to find.
    Pixel(*port, 5, 2) = XDrawPort::ColorIndexTranslate(255);
    // A copy of the whole pixel buffer, so the later comparisons cover the full picture and not
    // just the sampled pixels.
    const std::vector<unsigned char> before(port->GetBits(), port->GetBits() + port->GetByteSize());

    port->XRemapColor(40, 41);
    EXPECT_EQ(Pixel(*port, 1, 1), 41);
    EXPECT_EQ(Pixel(*port, 0, 0), 50);
    // Indices are translated: 255 is drawn as 244's translation.
    port->XRemapColor(255, 60);
    EXPECT_EQ(Pixel(*port, 5, 2), 60);
    // Remaps a colour that was itself produced by a remap: the pixel goes 40, 41, 42. Restoring
    // must lead back to 40, not to the intermediate 41.
    port->XRemapColor(41, 42);
    EXPECT_EQ(Pixel(*port, 1, 1), 42);

    port->XRestoreColors();
    EXPECT_EQ(std::vector<unsigned char>(port->GetBits(), port->GetBits() + port->GetByteSize()), before);
    // A second round after a restore: the port must again be able to remap and return to the same
    // first state.
    port->XRemapColor(40, 43);
    port->XRestoreColors();
    EXPECT_EQ(std::vector<unsigned char>(port->GetBits(), port->GetBits() + port->GetByteSize()), before);
}

} // namespace
