// The cursor service: image decoding, shared handles, the pointer shown and
// moved (recorded by the headless backend).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Input/Cursor.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"

namespace {

// Builds a cursor image: signature, version 1, five 16-bit numbers with the low byte first, then
// four bytes per pixel. The header takes 16 bytes, so a 3 by 2 image has 16 + 24 = 40. The sizes
// are not checked, which lets tests ask for images that must be refused.
std::vector<uint8_t> Image(int width, int height, int hotX, int hotY)
{
    std::vector<uint8_t> b = {'C', 'C', 'U', 'R', 1, 0};
    for (int v : {width, height, hotX, hotY, 0}) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    // The red byte is the pixel's index, so a test can tell which pixel it is looking at; it wraps
    // after 255.
    for (int i = 0; i < width * height; ++i)
        b.insert(b.end(), {static_cast<uint8_t>(i), 2, 3, 255});
    return b;
}

TEST(CursorImageTest, DecodesSizeHotSpotAndPixels)
{
    std::vector<uint8_t> bytes = Image(3, 2, 2, 1);
    plat::CursorImage image;
    std::string error;
    ASSERT_TRUE(plat::ParseCursorImage(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.hotX, 2);
    EXPECT_EQ(image.hotY, 1);
    // 3 * 2 pixels of 4 bytes each, without the header.
    ASSERT_EQ(image.rgba.size(), 24u);
    EXPECT_EQ(image.rgba[4 * 5], 5);   // sixth pixel's red
}

TEST(CursorImageTest, RefusesDamagedImages)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> good = Image(2, 2, 0, 0);
    // Changes one byte in a copy, so `good` stays intact for the other cases.
    auto with = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // Each case breaks one rule. The hot spot has to lie inside the image: at width 2 the columns
    // are 0 and 1, so 2 is the first value refused. One byte too few and one too many are both
    // errors, so the length must match exactly.
    const Case cases[] = {
        {"empty", {}},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"pixels cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"trailing bytes", [&] { auto b = good; b.push_back(0); return b; }()},
        {"signature", with(0, 'X')},
        {"version", with(4, 2)},
        {"zero width", Image(0, 2, 0, 0)},
        {"too high", Image(1, plat::kMaxCursorSide + 1, 0, 0)},
        {"hot spot x outside", Image(2, 2, 2, 0)},
        {"hot spot y outside", Image(2, 2, 0, 2)},
    };
    for (const Case& c : cases) {
        plat::CursorImage image;
        std::string error;
        EXPECT_FALSE(plat::ParseCursorImage(c.bytes.data(), c.bytes.size(), image, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

class CursorServiceTest : public ::testing::Test {
protected:
    // Runs before each test, so the counts read from the backend belong to that test. The fixture
    // keeps only a pointer and does not delete the backend.
    void SetUp() override { backend = &plat::InstallHeadlessBackend(); }
    plat::HeadlessBackend* backend = nullptr;
};

TEST_F(CursorServiceTest, SystemCursorsAreSharedAndKnown)
{
    for (int id : {plat::idc::Arrow, plat::idc::Wait, plat::idc::SizeWE, plat::idc::SizeNS, plat::idc::SizeNWSE,
                   plat::idc::SizeNESW}) {
        plat::CursorHandle a = plat::LoadSystemCursor(id);
        ASSERT_NE(a, nullptr) << id;
        // Loading the same id again gives the same handle, so cursors can be compared by handle.
        EXPECT_EQ(plat::LoadSystemCursor(id), a);
        plat::CursorFacts facts;
        ASSERT_TRUE(plat::GetCursorFacts(a, facts));
        EXPECT_EQ(facts.systemId, id);
        // A system cursor is known by its id alone and carries no pixels; a module cursor has an
        // image.
        EXPECT_EQ(facts.image, nullptr);
    }
    // An id that is not known gives null, not some default cursor.
    EXPECT_EQ(plat::LoadSystemCursor(32513), nullptr);
    EXPECT_EQ(plat::LoadSystemCursor(0), nullptr);
}

TEST_F(CursorServiceTest, ModuleCursorsComeFromCursorResources)
{
    plat::ResourcePackWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Add(plat::ResKey::Number(plat::rt::Cursor), plat::ResKey::Number(1003), Image(4, 3, 1, 2),
                           error));
    std::vector<uint8_t> bad = Image(4, 3, 1, 2);
    bad.pop_back();
    // The writer takes the shortened image, since it stores data without looking inside. The
    // damage only shows when the cursor is loaded.
    ASSERT_TRUE(writer.Add(plat::ResKey::Number(plat::rt::Cursor), plat::ResKey::Number(1004), bad, error));
    std::vector<uint8_t> pack = writer.Build();
    // The file holds nothing but the pack and its trailer, so the pack starts at offset 0.
    std::vector<uint8_t> trailer = plat::MakePackTrailer(0, static_cast<uint32_t>(pack.size()));
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("cursor_service_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".rez");
    {
        // The stream lives in its own block, so it is closed and its bytes are written out before
        // the module is loaded.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
        out.write(reinterpret_cast<const char*>(trailer.data()), static_cast<std::streamsize>(trailer.size()));
    }
    plat::ModuleHandle module = plat::LoadModuleAsData(path.string());
    ASSERT_NE(module, nullptr) << plat::LastModuleError();

    plat::CursorHandle cursor = plat::LoadModuleCursor(module, 1003);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(plat::LoadModuleCursor(module, 1003), cursor);
    // A resource that exists but does not decode gives null, the same answer as for one that does
    // not exist.
    EXPECT_EQ(plat::LoadModuleCursor(module, 1004), nullptr);   // damaged
    EXPECT_EQ(plat::LoadModuleCursor(module, 1005), nullptr);   // missing
    EXPECT_EQ(plat::LoadModuleCursor(nullptr, 1003), nullptr);
    plat::ReleaseModule(module);
    std::filesystem::remove(path);

    // The image outlives its module.
    plat::CursorFacts facts;
    // Module and file are both gone by now, so the handle and its image must not depend on either.
    ASSERT_TRUE(plat::GetCursorFacts(cursor, facts));
    EXPECT_EQ(facts.resourceId, 1003);
    ASSERT_NE(facts.image, nullptr);
    EXPECT_EQ(facts.image->width, 4);
    EXPECT_EQ(facts.image->hotY, 2);
}

TEST_F(CursorServiceTest, BackendRecordsTheCursorShown)
{
    plat::CursorHandle wait = plat::LoadSystemCursor(plat::idc::Wait);
    // The cursor in place beforehand is read and not assumed, as the test does not set it itself.
    // Setting a cursor returns the one it replaces.
    plat::CursorHandle before = plat::CurrentCursor();
    EXPECT_EQ(plat::SetCurrentCursor(wait), before);
    EXPECT_EQ(plat::CurrentCursor(), wait);
    EXPECT_EQ(backend->ShownCursor(), wait);
    EXPECT_EQ(backend->CursorSetCount(), 1);

    // Something that is not a cursor is refused.
    int notACursor = 0;
    // The address of a plain int stands for a handle that was never loaded. The call must leave
    // the wait cursor shown, and asking for its facts must fail.
    plat::SetCurrentCursor(reinterpret_cast<plat::CursorHandle>(&notACursor));
    EXPECT_EQ(backend->ShownCursor(), wait);
    plat::CursorFacts facts;
    EXPECT_FALSE(plat::GetCursorFacts(reinterpret_cast<plat::CursorHandle>(&notACursor), facts));
}

TEST_F(CursorServiceTest, PointerMovesAndClipIsReleased)
{
    plat::SetPointerPosition(120, -4);
    int32_t x = 0;
    int32_t y = 0;
    plat::GetPointerPosition(x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, -4);
    // Only the move counts as a warp; reading the position back adds none. Coordinates may be
    // negative, as -4 shows.
    EXPECT_EQ(backend->PointerWarpCount(), 1);
    plat::ReleasePointerClip();
    EXPECT_EQ(backend->PointerClipReleaseCount(), 1);
}

TEST_F(CursorServiceTest, ClassCursorBelongsToTheWindowsClass)
{
    plat::WindowHandle window = plat::CreateMainWindow("class cursor", 32, 32);
    ASSERT_NE(window, nullptr);
    plat::CursorHandle arrow = plat::LoadSystemCursor(plat::idc::Arrow);
    plat::CursorHandle wait = plat::LoadSystemCursor(plat::idc::Wait);
    // The result is ignored here because the class's earlier cursor is not known; the next call
    // must return this arrow.
    plat::SetWindowClassCursor(window, arrow);
    EXPECT_EQ(plat::SetWindowClassCursor(window, wait), arrow);
    EXPECT_EQ(plat::GetWindowClassCursor(window), wait);
    // Without a window there is no class to change, so the answer is null.
    EXPECT_EQ(plat::SetWindowClassCursor(nullptr, arrow), nullptr);
    // Takes the cursor off the class again before the window goes, so the test does not leave one
    // set.
    plat::SetWindowClassCursor(window, nullptr);
    plat::DestroyMainWindow(window);
}

} // namespace

// The ids stand for types 0, 1 and 390. A result that is not null also means the image decoded, as
// a damaged one would give null.
TEST_F(CursorServiceTest, TheProgramCarriesItsStarterPointerImages)
{
    // Cursor type t is image 1000 + t of the program module.
    for (int id : {1000, 1001, 1390})
        EXPECT_NE(plat::LoadModuleCursor(plat::ProgramModule(), id), nullptr) << id;
    // Type 391 would be image 1391, which the program does not carry, so the lookup must not fall
    // back to a neighbour.
    EXPECT_EQ(plat::LoadModuleCursor(plat::ProgramModule(), 1391), nullptr);
}
