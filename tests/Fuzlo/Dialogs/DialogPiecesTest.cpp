/*
 * Checks the smaller pieces the dialogs are built from: scroll arithmetic, picture placement,
 * bitmap resources, keyed painting and the help command. The first two tests are plain tables run
 * through a single call, while the rest use the options fixture for its sandbox folder, scripted
 * dialog answers and logged message boxes. Work that needs a live dialog goes into a callback
 * which runs while the dialog is up and leaves its findings in locals, checked after the dialog
 * closes. The help tests move from a replaced launcher to real openers found through PATH.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/DialogFrame.h"
#include "Foundation/XApex.h"
#include "Graphics/DibUtil.h"
#include "OptionsFixture.h"
#include "Platform/System/HelpDocument.h"
#include "Platform/System/ShellOpen.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"

namespace {

using Rect = XTRect<int, long>;

TEST(DoScrollThingTest, MovesByTheScrollRules)
{
    struct Case {
        uint32_t code;
        uint16_t thumb;
        int page, position, expected;
    };
    // A page step moves by the page size plus one, so 50 goes to 50 + 10 + 1 = 61 or to 50 - 11 =
    // 39. Line and page steps stop at the ends: 95 + 11 = 106 becomes 100. ThumbTrack takes the
    // thumb value as it is, even 300 in a range of 0 to 100, while ThumbPosition and EndScroll
    // leave the position alone.
    const Case cases[] = {
        {plat::scroll::PageDown, 0, 10, 50, 61},
        {plat::scroll::PageDown, 0, 10, 95, 100},
        {plat::scroll::PageUp, 0, 10, 50, 39},
        {plat::scroll::PageUp, 0, 10, 5, 0},
        {plat::scroll::LineDown, 0, 10, 99, 100},
        {plat::scroll::LineDown, 0, 10, 100, 100},
        {plat::scroll::LineUp, 0, 10, 0, 0},
        {plat::scroll::ThumbTrack, 300, 10, 50, 300},
        {plat::scroll::ThumbPosition, 300, 10, 50, 50},
        {plat::scroll::EndScroll, 0, 10, 50, 50},
    };
    for (const Case& c : cases) {
        int position = c.position;
        EXPECT_EQ(DoScrollThing(nullptr, plat::MakeParam(c.code, c.thumb), nullptr, 0, 100, c.page, position), 1);
        EXPECT_EQ(position, c.expected) << "code " << c.code << " from " << c.position;
    }
}

TEST(PlaceStretchedPictureTest, PlacesByEachRule)
{
    struct Case {
        EStretchType stretch;
        int bw, bh;
        Rect target, destination, source;
    };
    // Centring never scales. A 400 wide picture in a 200 wide target loses (400 - 200) / 2 = 100
    // source columns on each side, and its 100 rows sit 50 down. Auto centres a picture that fits
    // but shrinks a larger one: 400x100 becomes 200 wide and 50 high, and the rounding of the
    // padding to -74 makes that 52 rows, from 74 to 126. Fill takes the whole target whatever the
    // proportions.
    const Case cases[] = {
        {eStretchCenter, 100, 50, {0, 0, 200, 200}, {50, 75, 150, 125}, {0, 0, 100, 50}},
        {eStretchCenter, 400, 100, {0, 0, 200, 200}, {0, 50, 200, 150}, {100, 0, 300, 100}},
        {eStretchAuto, 400, 100, {0, 0, 200, 200}, {0, 74, 200, 126}, {0, 0, 400, 100}},
        {eStretchAuto, 100, 50, {0, 0, 200, 200}, {50, 75, 150, 125}, {0, 0, 100, 50}},
        {eStretchFill, 7, 3, {10, 10, 50, 60}, {10, 10, 50, 60}, {0, 0, 7, 3}},
        // w' = 50, pad = (50 - 200 + 1) / 2 = -74: 52 wide.
        {eStretchFit, 50, 100, {0, 0, 200, 100}, {74, 0, 126, 100}, {0, 0, 50, 100}},
    };
    for (const Case& c : cases) {
        // The rectangle goes in as the target and comes back as the destination, so each case
        // works on a copy.
        Rect d = c.target, s;
        PlaceStretchedPicture(c.stretch, c.bw, c.bh, d, s);
        EXPECT_EQ(d, c.destination) << c.stretch << " " << c.bw << "x" << c.bh;
        EXPECT_EQ(s, c.source) << c.stretch << " " << c.bw << "x" << c.bh;
    }
}

using DialogPiecesTest = OptionsFixture;

TEST_F(DialogPiecesTest, BitmapResourceCopiesAsAPackedDibAndAMissingOneFollowsTheFlag)
{
    WriteChestModule("Wood", SolidBmp(3, 2, plat::ColorQuad{0, 0, 255, 0}));
    plat::ModuleHandle module = plat::LoadModuleAsData(m_Sandbox.Full("\\Resource\\ZedUzozad\\Wood.chest"));
    ASSERT_NE(module, nullptr);

    // The caller owns the returned memory and frees it; the module is released separately at the
    // end.
    plat::MemoryHandle dib = GetDIBHandleForBitmapResource(module, "thumbnail", false);
    ASSERT_NE(dib, nullptr);
    plat::BitmapInfoHeader header;
    ASSERT_EQ(DibInfo(dib, header), 1);
    EXPECT_EQ(header.width, 3);
    EXPECT_EQ(header.height, 2);
    // 40 bytes of info header, two colour entries of 4 bytes, and two rows of 3 pixels, each
    // padded to 4 bytes, make 56. A bitmap file header would add 14 more, so the size also shows
    // that none is included.
    EXPECT_EQ(plat::MemorySize(dib), 40u + 2 * 4 + 2 * 4);
    plat::FreeMemory(dib);

    // With the flag false, a missing name or number gives null and leaves the global error
    // untouched.
    EXPECT_EQ(GetDIBHandleForBitmapResource(module, "MISSING", false), nullptr);
    EXPECT_EQ(GetDIBHandleForBitmapResource(module, 77, false), nullptr);
    EXPECT_EQ(XApex::theirError, eErrNone);
    // With the flag true the same miss throws, and the resource's name is left in the error
    // parameter for the message.
    try {
        GetDIBHandleForBitmapResource(module, "MISSING", true);
        ADD_FAILURE() << "no error";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrResourceNotFound);
        EXPECT_STREQ(XApex::theirErrorParamString1, "MISSING");
    }
    try {
        // Only the low 16 bits count as a resource number, so 65536 + 77 is reported as "77".
        GetDIBHandleForBitmapResource(module, 0x10000 + 77, true);
        ADD_FAILURE() << "no error";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrResourceNotFound);
        EXPECT_STREQ(XApex::theirErrorParamString1, "77");
    }
    plat::ReleaseModule(module);
}

TEST_F(DialogPiecesTest, TransparentPaintingLeavesTheKeyColourUnpainted)
{
    // Left column magenta (the key), right column red.
    testsupport::BmpBuilder bmp;
    bmp.width = 2;
    bmp.height = 1;
    // A packed DIB in memory starts at the info header, so the file header is left out.
    bmp.fileHeader = false;
    bmp.colors = {plat::ColorQuad{255, 0, 255, 0}, plat::ColorQuad{0, 0, 255, 0}};
    bmp.colorsUsed = 2;
    // The pixel value is the column number, which picks colour 0 on the left and colour 1 on the
    // right.
    bmp.pixel = [](int x, int) { return uint8_t(x); };
    const std::string bytes = bmp.Build();
    plat::MemoryHandle dib = plat::AllocateMemory(bytes.size(), 0);
    std::memcpy(plat::LockMemory(dib), bytes.data(), bytes.size());
    plat::UnlockMemory(dib);

    AddChest("Wood");
    uint32_t left = 0, right = 0;
    Rect painted;
    // Runs while the dialog is open, because the thumbnail's rectangle can only be asked of a live
    // dialog. A failed assertion in here leaves only the lambda; left and right then stay 0 and
    // the checks after the run fail too.
    auto paint = [&](plat::WindowHandle dialog) {
        Rect frame;
        ASSERT_TRUE(GetDlgItemClientRect(dialog, general_options::Thumbnail, frame));
        plat::BitmapHandle picture = plat::CreateDisplayBitmap(nullptr, 600, 600);
        plat::DcHandle dc = plat::OpenMemoryContext(nullptr);
        plat::BitmapHandle old = plat::UseBitmap(dc, picture);
        // White differs from both picture colours, so a pixel that is still white was not painted.
        plat::FillArea(dc, plat::Rect{0, 0, 600, 600}, plat::WhiteBrush());
        painted = PaintDIBToDlgItemHANDLE(dib, dialog, dc, general_options::Thumbnail, 0, eStretchFill, true, false,
                                          255, 0, 255);
        plat::BitmapFacts f;
        plat::QueryBitmap(picture, f);
        // Bitmap rows may be stored bottom up, in which case row y lies at height - 1 - y. The
        // mask drops the top byte, which is not part of the colour.
        auto at = [&](long x, long y) {
            const long row = f.topDown ? y : f.height - 1 - y;
            uint32_t p;
            std::memcpy(&p, f.bits + size_t(row) * size_t(f.rowBytes) + size_t(x) * 4, 4);
            return p & 0xFFFFFF;
        };
        // The two source columns are stretched over the whole frame, so a point just inside each
        // edge lies well within its own column.
        left = at(frame.left + 1, frame.top + 1);
        right = at(frame.right - 2, frame.top + 1);
        EXPECT_EQ(painted, frame);
        // The old bitmap goes back into the context first, since a bitmap must not be destroyed
        // while it is selected.
        plat::UseBitmap(dc, old);
        plat::DestroyContext(dc);
        plat::DestroyBitmap(picture);
    };
    Run(plat::DialogAnswer{{}, plat::kIdCancel, 0, {}, {paint}});
    EXPECT_EQ(left, 0xFFFFFFu);
    EXPECT_EQ(right, 0xFF0000u);
    plat::FreeMemory(dib);
}

TEST_F(DialogPiecesTest, HelpOpensOurDocumentWhenInstalledAndOtherwiseSaysWhy)
{
    std::vector<std::vector<std::string>> launched;
    bool starts = true;
    // Stands in for starting a program: it notes the program and its arguments as one list, and
    // answers with whatever starts holds at that moment.
    plat::SetHelpLauncherForTesting([&](const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> call{program};
        call.insert(call.end(), args.begin(), args.end());
        launched.push_back(call);
        return starts;
    });
    // Without the document: the missing file's box, nothing started.
    m_Backend->ClearLogs();
    DoHelpThing(plat::help::Key, 0);
    EXPECT_TRUE(launched.empty());
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    EXPECT_EQ(m_Backend->MessageBoxLog()[0].caption, "Cubbit Error");
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("(\\help\\cubbit.hlp) was not found"), std::string::npos)
        << m_Backend->MessageBoxLog()[0].text;

    // An opener that cannot start: no browser to show it.
    m_Sandbox.Write("help/cubbit.html", "<html></html>");
    starts = false;
    m_Backend->ClearLogs();
    DoHelpThing(plat::help::Key, 0);
    EXPECT_EQ(launched.size(), 2u); // the topic, then the contents
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("You do not appear to have a Web Browser installed"),
              std::string::npos);
    launched.clear();
    starts = true;
    m_Backend->ClearLogs();

    // The General Options dialog's Help button opens the document.
    AddChest("Wood");
    Run(plat::DialogAnswer{{}, plat::kIdCancel, 0, {}, {plat::ClickControl(general_options::Help)}});
    // An opener that starts is called once; the second attempt seen above follows only a failed
    // first one.
    ASSERT_EQ(launched.size(), 1u);
    ASSERT_EQ(launched[0].size(), 2u);
    EXPECT_EQ(launched[0][0], "xdg-open");
    EXPECT_EQ(std::filesystem::path(launched[0][1]), m_Sandbox.Program() / "help" / "cubbit.html");
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
}

// The real opener started, ending in failure after the call answered (as
// xdg-open does without a browser): the next frames' report shows the box.
TEST_F(DialogPiecesTest, HelpWhoseOpenerEndsInFailureShowsTheNoBrowserBox)
{
    m_Sandbox.Write("help/cubbit.html", "<html></html>");
    const std::filesystem::path bin = m_Sandbox.Root() / "opener-bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 4\n";
    // Without the execute permission the script could not be started, and the test would meet the
    // wrong failure.
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* old = std::getenv("PATH");
    const std::string saved = old != nullptr ? old : "";
    // The script's folder comes first so that it wins over an installed xdg-open.
    setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
    plat::TakeLateOpenerFailure();
    m_Backend->ClearLogs();
    DoHelpThing(plat::help::Key, 0);
    // The opener did start, so the call itself has nothing to report yet.
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
    // The script ends in its own time, so this polls up to 500 times 10 ms, about 5 seconds, and
    // stops at the first box.
    for (int i = 0; i < 500 && m_Backend->MessageBoxLog().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ReportLateOpenerFailure();
    }
    // Put back before the assertions, as a failing ASSERT returns at once and would leave the
    // changed path to later tests.
    setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    EXPECT_EQ(m_Backend->MessageBoxLog()[0].caption, "Cubbit Error");
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("You do not appear to have a Web Browser installed"),
              std::string::npos);
    // Reported once.
    ReportLateOpenerFailure();
    EXPECT_EQ(m_Backend->MessageBoxLog().size(), 1u);
}

TEST_F(DialogPiecesTest, HelpWithoutAnOpenerShowsTheNoBrowserBox)
{
    m_Sandbox.Write("help/cubbit.html", "<html></html>");
    // No opener on the search path (only relative and empty entries).
    const char* old = std::getenv("PATH");
    const std::string saved = old != nullptr ? old : "";
    setenv("PATH", "nowhere::", 1);
    m_Backend->ClearLogs();
    DoHelpThing(plat::help::Key, 0);
    setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    // Nothing could be started at all, so the box is there as soon as the call returns, with no
    // polling.
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("You do not appear to have a Web Browser installed"),
              std::string::npos);
}

} // namespace
