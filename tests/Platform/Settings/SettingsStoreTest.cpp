#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadStoreFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const Bytes& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> StoreEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builders for hand-made store files in the documented layout.
void U32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Text(Bytes& out, const std::string& s)
{
    U32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

uint32_t Crc32(const Bytes& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : data) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// The reference is the standard CRC-32 (zlib's): its check value.
TEST(SettingsStoreChecksum, ReferenceIsTheStandardCrc32)
{
    const std::string check = "123456789";
    EXPECT_EQ(Crc32(Bytes(check.begin(), check.end())), 0xCBF43926u);
}

Bytes WithHeader(const Bytes& content, uint32_t magic = 0x53534243, uint32_t version = 1)
{
    Bytes file;
    U32(file, magic);
    U32(file, version);
    U32(file, static_cast<uint32_t>(content.size()));
    U32(file, Crc32(content));
    file.insert(file.end(), content.begin(), content.end());
    return file;
}

// A slot of the two-slot layout: header (version, generation, length,
// checksum of the header's first 20 bytes and the content), then the content.
Bytes SlotImage(uint64_t generation, const Bytes& content, uint32_t version = 2)
{
    Bytes slot;
    U32(slot, 0x53534243);
    U32(slot, version);
    U32(slot, static_cast<uint32_t>(generation));
    U32(slot, static_cast<uint32_t>(generation >> 32));
    U32(slot, static_cast<uint32_t>(content.size()));
    Bytes checked = slot;
    checked.insert(checked.end(), content.begin(), content.end());
    U32(slot, Crc32(checked));
    slot.insert(slot.end(), content.begin(), content.end());
    return slot;
}

// A store file of two slots of `slotSize` bytes holding the two images.
Bytes TwoSlots(Bytes first, Bytes second, size_t slotSize = 4096)
{
    first.resize(slotSize, 0);
    second.resize(slotSize, 0);
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

uint64_t U64At(const Bytes& b, size_t at)
{
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i)
        v |= uint64_t{b.at(at + i)} << (8 * i);
    return v;
}

// Slot `i` of a store file of two slots.
Bytes SlotOf(const Bytes& file, int i)
{
    const size_t size = file.size() / 2;
    return Bytes(file.begin() + static_cast<long>(size_t(i) * size), file.begin() + static_cast<long>(size_t(i + 1) * size));
}

// The slot of a store file whose generation is the newer one.
int NewestSlot(const Bytes& file)
{
    return static_cast<int64_t>(U64At(file, file.size() / 2 + 8) - U64At(file, 8)) > 0 ? 1 : 0;
}

// Root holding key "Game" with one value "Level" (type 3, bytes `level` 00 00 00).
Bytes GameContent(uint8_t level = 7)
{
    Bytes c;
    Text(c, "");
    U32(c, 0);
    U32(c, 1);
    Text(c, "Game");
    U32(c, 1);
    Text(c, "Level");
    U32(c, 3);
    U32(c, 4);
    U32(c, level);
    U32(c, 0);
    return c;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("cubbit-store-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        plat::SetSettingsFolderForTesting(folder.string());
    }
    void TearDown() override { fs::remove_all(folder); }
    // Forgets the loaded tree so the next call reads the file again.
    void Reload() { plat::SetSettingsFolderForTesting(folder.string()); }
    // An empty folder holding only the store file `bytes`, to be read afresh.
    void StartWithFile(const Bytes& bytes)
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteFile(file(), bytes);
        Reload();
    }

    static void Set(const char* key, const char* name, uint32_t type, const std::string& data)
    {
        plat::SettingsKey k;
        ASSERT_TRUE(k.Create(key));
        ASSERT_TRUE(k.SetValue(name, type, data.data(), static_cast<uint32_t>(data.size())));
    }
    static std::string Get(const char* key, const char* name)
    {
        plat::SettingsKey k;
        uint32_t size = 0;
        if (!k.Open(key, false) || !k.QueryValueInfo(name, nullptr, &size))
            return "<missing>";
        std::string out(size, '\0');
        EXPECT_TRUE(k.QueryValue(name, out.data(), size));
        return out;
    }
    // The value as another thread sees it (outside the calling thread's
    // write group).
    static std::string GetFromOtherThread(const char* key, const char* name)
    {
        std::string seen;
        std::thread([&] { seen = Get(key, name); }).join();
        return seen;
    }

    fs::path folder;
    fs::path file() const { return folder / "registry.dat"; }
};

} // namespace

TEST_F(SettingsStoreTest, ValuesSurviveAReloadAndNamesIgnoreCase)
{
    Set("Software\\Zendrel\\Cubbit", "Wallpaper", 1, std::string("Logo\0", 5));
    Set("Software\\Zendrel\\Cubbit", "Blob", 3, std::string("\x00\xFF\x10", 3));
    Set("Software\\Zendrel", "", 7, "default value");
    Set("Software\\zendrel\\CUBBIT", "wallpaper", 1, std::string("Clouds\0", 7)); // replaces
    EXPECT_EQ(plat::SettingsFilePath(), file().string());

    Reload();
    EXPECT_EQ(Get("software\\ZENDREL\\cubbit", "WALLPAPER"), std::string("Clouds\0", 7));
    EXPECT_EQ(Get("Software\\Zendrel\\Cubbit", "Blob"), std::string("\x00\xFF\x10", 3));
    EXPECT_EQ(Get("\\Software\\\\Zendrel\\", ""), "default value");

    plat::SettingsKey key;
    ASSERT_TRUE(key.Open("Software\\Zendrel\\Cubbit", false));
    uint32_t type = 0, size = 0;
    ASSERT_TRUE(key.QueryValueInfo("Blob", &type, &size));
    EXPECT_EQ(type, 3u);
    EXPECT_EQ(size, 3u);
    EXPECT_FALSE(key.QueryValueInfo("Nothing", &type, &size));
}

TEST_F(SettingsStoreTest, OpenNeedsAnExistingKeyAndReadOnlyHandlesRefuseChanges)
{
    plat::SettingsKey key;
    EXPECT_FALSE(key.Open("Software\\Missing", false));
    EXPECT_FALSE(key.IsOpen());
    EXPECT_FALSE(plat::SettingsKeyExists("Software\\Missing"));
    EXPECT_FALSE(fs::exists(file())); // opening creates nothing

    Set("Software\\Here", "Name", 1, "x");
    ASSERT_TRUE(key.Open("Software\\Here", false));
    EXPECT_FALSE(key.SetValue("Name", 1, "y", 1));
    EXPECT_FALSE(key.DeleteValue("Name"));
    EXPECT_EQ(Get("Software\\Here", "Name"), "x");

    // A key deleted while open fails afterwards.
    ASSERT_TRUE(key.Open("Software\\Here", true));
    ASSERT_TRUE(plat::DeleteSettingsKey("Software\\Here"));
    EXPECT_FALSE(key.SetValue("Name", 1, "y", 1));
    EXPECT_FALSE(plat::SettingsKeyExists("Software\\Here"));
}

// A value's look-up starts after the one found last: every value is found
// whatever the order of the look-ups, also after one before it went.
TEST_F(SettingsStoreTest, ValuesAreFoundInAnyOrder)
{
    const std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    for (const std::string& n : names)
        Set("K", n.c_str(), 3, n + "!");
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}, {4, 4, 0, 0}};
    for (const auto& order : orders)
        for (int i : order)
            EXPECT_EQ(Get("K", names[size_t(i)].c_str()), names[size_t(i)] + "!");
    EXPECT_EQ(Get("K", "z"), "<missing>");
    plat::SettingsKey key;
    ASSERT_TRUE(key.Open("K", true));
    EXPECT_EQ(Get("K", "e"), "e!");
    EXPECT_TRUE(key.DeleteValue("d"));
    EXPECT_TRUE(key.DeleteValue("e")); // the last one, found last
    for (int i : {0, 1, 2})
        EXPECT_EQ(Get("K", names[size_t(i)].c_str()), names[size_t(i)] + "!");
    EXPECT_EQ(Get("K", "e"), "<missing>");
}

TEST_F(SettingsStoreTest, QueryCopiesOnlyValuesThatFitTheBuffer)
{
    Set("K", "Four", 3, "ABCD");
    plat::SettingsKey key;
    ASSERT_TRUE(key.Open("K", false));

    char buffer[8];
    std::memset(buffer, '.', sizeof buffer);
    uint32_t length = 99;
    EXPECT_FALSE(key.QueryValue("Four", buffer, 3, &length)); // longer than the buffer
    EXPECT_EQ(std::string(buffer, 8), "........");
    EXPECT_EQ(length, 99u);

    EXPECT_TRUE(key.QueryValue("Four", buffer, 4, &length)); // exactly fits
    EXPECT_EQ(length, 4u);
    std::memset(buffer, '.', sizeof buffer);
    EXPECT_TRUE(key.QueryValue("Four", buffer, 8)); // shorter: the tail stays
    EXPECT_EQ(std::string(buffer, 8), "ABCD....");
    EXPECT_FALSE(key.QueryValue("Absent", buffer, 8));
}

TEST_F(SettingsStoreTest, DeletingAKeyTakesEverythingBelowIt)
{
    Set("Software\\Zendrel\\Cubbit\\1.00.00", "A", 3, "1");
    Set("Software\\Zendrel\\Cubbit\\Host\\Deep", "B", 3, "2");
    Set("Software\\Zendrel\\Other", "C", 3, "3");

    EXPECT_TRUE(plat::DeleteSettingsKey("software\\zendrel\\cubbit"));
    EXPECT_FALSE(plat::DeleteSettingsKey("Software\\Zendrel\\Cubbit"));
    EXPECT_FALSE(plat::DeleteSettingsKey("")); // the root stays
    Reload();
    EXPECT_FALSE(plat::SettingsKeyExists("Software\\Zendrel\\Cubbit\\Host\\Deep"));
    EXPECT_FALSE(plat::SettingsKeyExists("Software\\Zendrel\\Cubbit"));
    EXPECT_EQ(Get("Software\\Zendrel\\Other", "C"), "3");

    plat::SettingsKey key;
    ASSERT_TRUE(key.Open("Software\\Zendrel\\Other", true));
    EXPECT_TRUE(key.DeleteValue("c"));
    EXPECT_FALSE(key.DeleteValue("C"));
    Reload();
    EXPECT_EQ(Get("Software\\Zendrel\\Other", "C"), "<missing>");
}

TEST_F(SettingsStoreTest, RejectsInvalidPathsAndValues)
{
    plat::SettingsKey key;
    EXPECT_FALSE(key.Create(std::string(256, 'k')));
    std::string deep;
    for (size_t i = 0; i <= plat::cMaxSettingsKeyDepth; ++i)
        deep += "k\\";
    EXPECT_FALSE(key.Create(deep));
    ASSERT_TRUE(key.Create("K"));
    EXPECT_FALSE(key.SetValue(std::string(plat::cMaxSettingsValueNameLength + 1, 'n'), 3, "x", 1));
    EXPECT_FALSE(key.SetValue("Null", 3, nullptr, 4));
    EXPECT_TRUE(key.SetValue("Empty", 3, nullptr, 0));
    char c = 'z';
    EXPECT_TRUE(key.QueryValue("Empty", &c, 1));
    EXPECT_EQ(c, 'z');
}

TEST_F(SettingsStoreTest, AHandMadeFileInTheDocumentedLayoutLoads)
{
    WriteFile(file(), WithHeader(GameContent()));
    EXPECT_EQ(Get("GAME", "level"), std::string("\x07\x00\x00\x00", 4));
}

// The tree is read from the valid slot of the newer generation; the next
// save goes over the other slot, in place, one generation on.
TEST_F(SettingsStoreTest, TheNewestValidSlotIsReadAndTheOtherOneWrittenNext)
{
    auto torn = [](Bytes slot, size_t at) {
        slot[at] ^= 0x10;
        return slot;
    };
    Bytes bad = GameContent(2);
    bad.push_back(0); // checksummed, but a byte left after the root
    constexpr uint64_t cLast = ~uint64_t{0};
    const struct {
        const char* what;
        Bytes file;
        uint8_t level;         // the level read
        int written;           // the slot the next save goes to
        uint64_t nextGeneration;
    } cases[] = {
        {"slot 1 newer", TwoSlots(SlotImage(5, GameContent(1)), SlotImage(6, GameContent(2))), 2, 0, 7},
        {"slot 0 newer", TwoSlots(SlotImage(9, GameContent(1)), SlotImage(8, GameContent(2))), 1, 1, 10},
        {"newer slot's content torn", TwoSlots(SlotImage(5, GameContent(1)), torn(SlotImage(6, GameContent(2)), 40)), 1, 1, 6},
        {"newer slot's generation torn", TwoSlots(SlotImage(5, GameContent(1)), torn(SlotImage(6, GameContent(2)), 9)), 1, 1, 6},
        {"newer slot cleared", TwoSlots(SlotImage(5, GameContent(1)), Bytes(24, 0)), 1, 1, 6},
        {"newer slot's tree malformed", TwoSlots(SlotImage(5, GameContent(1)), SlotImage(6, bad)), 1, 1, 6},
        {"newer slot of another version", TwoSlots(SlotImage(5, GameContent(1)), SlotImage(6, GameContent(2), 3)), 1, 1, 6},
        {"counter wrapped", TwoSlots(SlotImage(cLast, GameContent(1)), SlotImage(0, GameContent(2))), 2, 0, 1},
        {"counter about to wrap", TwoSlots(SlotImage(cLast - 1, GameContent(1)), SlotImage(cLast, GameContent(2))), 2, 0, 0},
        {"larger slots", TwoSlots(SlotImage(1, GameContent(1)), SlotImage(2, GameContent(2)), 8192), 2, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithFile(c.file);
        EXPECT_EQ(Get("Game", "Level"), std::string({char(c.level), 0, 0, 0}));
        EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"registry.dat"});

        Set("Game", "Level", 3, "next");
        const Bytes after = ReadStoreFile(file());
        ASSERT_EQ(after.size(), c.file.size());
        EXPECT_EQ(SlotOf(after, 1 - c.written), SlotOf(c.file, 1 - c.written));
        EXPECT_EQ(U64At(SlotOf(after, c.written), 8), c.nextGeneration);
        Reload();
        EXPECT_EQ(Get("Game", "Level"), "next");
    }
}

// A file written by earlier builds (one copy of the tree) is read as it is,
// and the first save replaces it whole with the two-slot file; a first save
// that fails leaves it as it was.
TEST_F(SettingsStoreTest, AFileOfTheEarlierLayoutIsConvertedByTheFirstSave)
{
    const Bytes earlier = WithHeader(GameContent());
    StartWithFile(earlier);
    EXPECT_EQ(Get("Game", "Level"), std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(ReadStoreFile(file()), earlier);

    plat::SetSettingsWriteFailureForTesting(10);
    plat::SettingsKey game;
    ASSERT_TRUE(game.Open("Game", true));
    EXPECT_FALSE(game.SetValue("Name", 1, "Ann", 3));
    plat::SetSettingsWriteFailureForTesting(-1);
    EXPECT_EQ(ReadStoreFile(file()), earlier);
    EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"registry.dat"});

    EXPECT_TRUE(game.SetValue("Name", 1, "Ann", 3));
    const Bytes converted = ReadStoreFile(file());
    EXPECT_EQ(converted.size(), 8192u);
    // The tree in slot 0, as generation 1; slot 1 zeros.
    const Bytes header(converted.begin(), converted.begin() + 16);
    EXPECT_EQ(header, (Bytes{'C', 'B', 'S', 'S', 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(SlotOf(converted, 1), Bytes(4096, 0));
    Reload();
    EXPECT_EQ(Get("Game", "Level"), std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(Get("Game", "Name"), "Ann");
    EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"registry.dat"});
}

// Saves overwrite the file's older slot in place (the same file, the same
// size); a save cut short by a crash damages only that slot, and the file
// then reads as it was after the save before. The file is made anew, larger
// or smaller, when the tree outgrows its slots or takes far less of them.
TEST_F(SettingsStoreTest, SavesAlternateBetweenTheSlotsInPlace)
{
    auto inode = [&] {
        struct stat st{};
        return ::stat(file().c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    plat::SettingsKey game;
    ASSERT_TRUE(game.Create("Game")); // a new file: slot 0
    const ino_t made = inode();
    ASSERT_TRUE(game.SetValue("Level", 3, "one", 3));   // slot 1
    ASSERT_TRUE(game.SetValue("Level", 3, "two", 3));   // slot 0
    ASSERT_TRUE(game.SetValue("Level", 3, "three", 5)); // slot 1
    Bytes now = ReadStoreFile(file());
    EXPECT_EQ(inode(), made);
    ASSERT_EQ(now.size(), 8192u);
    EXPECT_EQ(U64At(now, 8), 3u);
    EXPECT_EQ(U64At(now, 4096 + 8), 4u);

    // "three" torn in its slot: the file reads as after "two", and is kept.
    now[4096 + 40] ^= 0x01;
    StartWithFile(now);
    EXPECT_EQ(Get("Game", "Level"), "two");
    EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"registry.dat"});
    Set("Game", "Level", 3, "four"); // over the torn slot
    EXPECT_EQ(SlotOf(ReadStoreFile(file()), 0), SlotOf(now, 0));
    Reload();
    EXPECT_EQ(Get("Game", "Level"), "four");

    // Outgrown: a new, larger file; then far too large: a small one again.
    const std::string big(300000, 'b');
    Set("Game", "Big", 3, big);
    EXPECT_GT(fs::file_size(file()), 600000u);
    ASSERT_TRUE(game.Open("Game", true));
    EXPECT_TRUE(game.DeleteValue("Big"));
    EXPECT_EQ(fs::file_size(file()), 8192u);
    Reload();
    EXPECT_EQ(Get("Game", "Level"), "four");
    EXPECT_EQ(Get("Game", "Big"), "<missing>");
    EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"registry.dat"});
}

TEST_F(SettingsStoreTest, CorruptOrTruncatedFilesGiveAnEmptyStoreAndAreKeptAside)
{
    const Bytes good = WithHeader(GameContent());
    auto flipped = [&](size_t at) {
        Bytes b = good;
        b[at] ^= 0x01;
        return b;
    };
    auto contentWith = [&](auto edit) {
        Bytes c = GameContent();
        edit(c);
        return WithHeader(c);
    };
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty file", {}},
        {"header cut short", Bytes(good.begin(), good.begin() + 10)},
        {"content cut short", Bytes(good.begin(), good.end() - 3)},
        {"trailing byte", [&] { Bytes b = good; b.push_back(0); return b; }()},
        {"flipped content byte", flipped(30)},
        {"flipped checksum", flipped(12)},
        {"unknown magic", WithHeader(GameContent(), 0x12345678)},
        {"newer version", WithHeader(GameContent(), 0x53534243, 2)},
        // Two slots, neither of them valid.
        {"both slots torn", [] {
             Bytes b = TwoSlots(SlotImage(1, GameContent(1)), SlotImage(2, GameContent(2)));
             b[30] ^= 1;
             b[4096 + 30] ^= 1;
             return b;
         }()},
        {"slots of an unknown version", TwoSlots(SlotImage(1, GameContent(), 3), {})},
        {"cut inside the first slot", [] {
             Bytes b = TwoSlots(SlotImage(1, GameContent(1)), SlotImage(2, GameContent(2)));
             b.resize(30);
             return b;
         }()},
        {"slot length past the slot", [] {
             Bytes content = GameContent();
             content.resize(5000);
             return TwoSlots(SlotImage(1, content), {}, 4096);
         }()},
        // Checksummed but malformed content.
        {"huge value count", contentWith([](Bytes& c) { c[4] = 0xFF; c[7] = 0x7F; })},
        {"name runs past the end", contentWith([](Bytes& c) { c[12] = 0xF0; })},
        {"bytes left after the root", contentWith([](Bytes& c) { c.push_back(0); })},
        {"duplicate key names", [] {
             Bytes c;
             Text(c, "");
             U32(c, 0);
             U32(c, 2);
             for (const char* name : {"Game", "GAME"}) {
                 Text(c, name);
                 U32(c, 0);
                 U32(c, 0);
             }
             return WithHeader(c);
         }()},
        {"empty key name", [] {
             Bytes c;
             Text(c, "");
             U32(c, 0);
             U32(c, 1);
             Text(c, "");
             U32(c, 0);
             U32(c, 0);
             return WithHeader(c);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithFile(c.bytes);

        EXPECT_FALSE(plat::SettingsKeyExists("Game"));
        EXPECT_FALSE(fs::exists(file()));
        EXPECT_EQ(ReadStoreFile(folder / "registry.dat.corrupt"), c.bytes);
        // The reset is told once, with where the file went.
        std::string reason;
        ASSERT_TRUE(plat::TakeSettingsResetNotice(reason));
        EXPECT_EQ(reason, file().string() + ": it is damaged; it was kept as " +
                              (folder / "registry.dat.corrupt").string());
        EXPECT_FALSE(plat::TakeSettingsResetNotice(reason));
        // The store works again, and a second bad file does not replace the
        // first one kept aside.
        Set("Fresh", "V", 3, "1");
        Reload();
        EXPECT_EQ(Get("Fresh", "V"), "1");
        WriteFile(file(), c.bytes);
        Reload();
        EXPECT_FALSE(plat::SettingsKeyExists("Fresh"));
        EXPECT_EQ(ReadStoreFile(folder / "registry.dat.corrupt"), c.bytes);
        EXPECT_EQ(ReadStoreFile(folder / "registry.dat.corrupt.1"), c.bytes);
        EXPECT_TRUE(plat::TakeSettingsResetNotice(reason));
    }
}

// Each slot is a whole copy of the tree: a file cut short (only its first
// blocks left) is read from a slot that survives whole, the newer one when
// both do, and is neither kept aside nor told as a reset. The next save
// makes the file anew, two whole slots again.
TEST_F(SettingsStoreTest, AFileCutShortIsReadFromTheSlotsThatSurvive)
{
    auto cut = [](Bytes b, size_t size) {
        b.resize(size);
        return b;
    };
    const Bytes olderFirst = TwoSlots(SlotImage(5, GameContent(1)), SlotImage(6, GameContent(2)));
    const Bytes newerFirst = TwoSlots(SlotImage(9, GameContent(1)), SlotImage(8, GameContent(2)));
    const Bytes large = TwoSlots(SlotImage(1, GameContent(1)), SlotImage(2, GameContent(2)), 8192);
    Bytes firstTorn = olderFirst;
    firstTorn[30] ^= 1;
    firstTorn.push_back(0);
    const struct {
        const char* what;
        Bytes bytes;
        uint8_t level;
    } cases[] = {
        {"cut after the first slot", cut(olderFirst, 4096), 1},
        {"cut inside the newer second slot", cut(olderFirst, 4096 + 30), 1},
        {"cut inside the older second slot", cut(newerFirst, 8192 - 512), 1},
        {"large slots cut in the second slot's free space", cut(large, 8192 + 200), 2},
        {"large slots cut to the size of small ones", cut(large, 8192), 1},
        {"first slot torn, a byte past the second", firstTorn, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithFile(c.bytes);
        EXPECT_EQ(Get("Game", "Level"), std::string({char(c.level), 0, 0, 0}));
        EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"registry.dat"});
        std::string reason;
        EXPECT_FALSE(plat::TakeSettingsResetNotice(reason)) << reason;

        Set("Game", "Name", 3, "Ann");
        EXPECT_EQ(fs::file_size(file()), 8192u);
        Reload();
        EXPECT_EQ(Get("Game", "Level"), std::string({char(c.level), 0, 0, 0}));
        EXPECT_EQ(Get("Game", "Name"), "Ann");
    }
}

// A rejected file may hold the player's settings: kept aside it is readable
// by its owner only, like the store file, whatever mode it had.
TEST_F(SettingsStoreTest, AFileKeptAsideIsReadableByItsOwnerOnly)
{
    const Bytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'o', 'r', 'e', 0x1B, '['};
    for (const fs::perms mode : {fs::perms(0644), fs::perms(0666), fs::perms(0640)}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteFile(file(), garbage);
        fs::permissions(file(), mode);
        Reload();
        EXPECT_FALSE(plat::SettingsKeyExists("Game"));
        const fs::path aside = folder / "registry.dat.corrupt";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadStoreFile(aside), garbage);
        EXPECT_EQ(fs::status(aside).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << std::oct << static_cast<int>(mode);
        Set("Fresh", "V", 3, "1");
        EXPECT_EQ(fs::status(file()).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    }
}

// Sibling names compare ignoring ASCII case only: a repeated name is
// rejected wherever it comes in a long list, and bytes outside A-Z (UTF-8
// letters) are names of their own.
TEST_F(SettingsStoreTest, SiblingNamesMustDifferIgnoringAsciiCase)
{
    // Root with values `values`, then sub-keys `keys` (each empty).
    auto store = [](const std::vector<std::string>& values, const std::vector<std::string>& keys) {
        Bytes c;
        Text(c, "");
        U32(c, static_cast<uint32_t>(values.size()));
        for (const std::string& name : values) {
            Text(c, name);
            U32(c, 1);
            U32(c, 1);
            c.push_back('x');
        }
        U32(c, static_cast<uint32_t>(keys.size()));
        for (const std::string& name : keys) {
            Text(c, name);
            U32(c, 0);
            U32(c, 0);
        }
        return WithHeader(c);
    };
    std::vector<std::string> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back("Name" + std::to_string(i));
    auto manyThen = [&](const std::string& last) {
        std::vector<std::string> names = many;
        names.push_back(last);
        return names;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"distinct values and keys", store(manyThen(""), manyThen("Other")), true},
        {"value repeated last, other case", store(manyThen("NAME17"), {}), false},
        {"value repeated, same case", store({"a", "b", "a"}, {}), false},
        {"empty value name twice", store({"", "x", ""}, {}), false},
        {"key repeated last, other case", store({}, manyThen("nAmE1999")), false},
        {"a value and a key may share a name", store({"Game"}, {"game"}), true},
        {"non-ASCII letters do not fold", store({"\xC3\x84", "\xC3\xA4"}, {"\xC3\x84", "\xC3\xA4"}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithFile(c.bytes);
        EXPECT_TRUE(plat::SettingsKeyExists(""));
        EXPECT_EQ(fs::exists(file()), c.loads);
        EXPECT_EQ(fs::exists(folder / "registry.dat.corrupt"), !c.loads);
    }
    WriteFile(file(), store(manyThen("Last"), {}));
    Reload();
    EXPECT_EQ(Get("", "name1999"), "x");
    EXPECT_EQ(Get("", "LAST"), "x");
}

namespace {

// Lets the process map only `bytes` more memory before an allocation fails
// (RLIMIT_DATA counts against what is mapped already, which under
// AddressSanitizer includes its shadow memory). False when it cannot.
bool LimitNewDataMemory(size_t bytes)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    unsigned long long kib = 0;
    while (std::getline(status, line))
        if (line.rfind("VmData:", 0) == 0)
            kib = std::strtoull(line.c_str() + 7, nullptr, 10);
    const rlimit limit{kib * 1024 + bytes, RLIM_INFINITY};
    return kib > 0 && ::setrlimit(RLIMIT_DATA, &limit) == 0;
}

} // namespace

// A count in the file claims as many entries as the bytes left could hold,
// but the first entry is bad: loading must not reserve room for the count
// (several times the file's size) before it reads the entries.
TEST_F(SettingsStoreTest, ACountInTheFileReservesNoMemoryBeforeTheEntriesAreRead)
{
    constexpr size_t cContentSize = 16u << 20;
    constexpr uint32_t cClaimed = static_cast<uint32_t>(cContentSize / 12 - 4);
    struct Case {
        const char* what;
        Bytes content;
    } cases[] = {
        // A value count, then a value whose name length runs past the end.
        {"values", [] {
             Bytes c;
             Text(c, "");
             U32(c, cClaimed);
             U32(c, 0xFFFFFFFFu);
             return c;
         }()},
        // A sub-key count, then a sub-key without a name.
        {"sub-keys", [] {
             Bytes c;
             Text(c, "");
             U32(c, 0);
             U32(c, cClaimed);
             Text(c, "");
             return c;
         }()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.content.resize(cContentSize, 0);
        StartWithFile(WithHeader(c.content));
        // The load runs in a child process whose memory is limited to the
        // file read whole plus room for the little the load itself needs.
        EXPECT_EXIT(
            {
                if (!LimitNewDataMemory(cContentSize + (32u << 20)))
                    std::_Exit(4);
                const bool loaded = plat::SettingsKeyExists("");
                std::_Exit(loaded && fs::exists(folder / "registry.dat.corrupt") ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(SettingsStoreTest, AFailedSaveLeavesThePreviousFileAndNoTemporaryFile)
{
    Set("Game", "Level", 3, "old");
    const Bytes before = ReadStoreFile(file());

    for (long failAfter : {0L, 5L, 16L, 27L}) {
        SCOPED_TRACE(failAfter);
        plat::SetSettingsWriteFailureForTesting(failAfter);
        plat::SettingsKey key;
        ASSERT_TRUE(key.Open("Game", true));
        EXPECT_FALSE(key.SetValue("Level", 3, "new!", 4));
        EXPECT_FALSE(key.DeleteValue("Level"));
        EXPECT_FALSE(key.Create("Game\\Child"));
        EXPECT_FALSE(plat::DeleteSettingsKey("Game"));

        // The save went to the file's other slot, in place: the slot
        // holding "old" is untouched, and the file reads as before.
        const Bytes after = ReadStoreFile(file());
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(SlotOf(after, NewestSlot(before)), SlotOf(before, NewestSlot(before)));
        EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"registry.dat"});
        // The failed change is not kept in memory either.
        EXPECT_EQ(Get("Game", "Level"), "old");
        EXPECT_FALSE(plat::SettingsKeyExists("Game\\Child"));
        Reload();
        EXPECT_EQ(Get("Game", "Level"), "old");
        EXPECT_FALSE(plat::SettingsKeyExists("Game\\Child"));
    }
    plat::SetSettingsWriteFailureForTesting(-1);
    Set("Game", "Level", 3, "new!");
    Reload();
    EXPECT_EQ(Get("Game", "Level"), "new!");
}

TEST_F(SettingsStoreTest, AStoreFileThatIsALinkIsWrittenWhereItPoints)
{
    // An absolute link, a relative one, and one whose target does not exist
    // yet: each save goes to the target; the link stays a link and no
    // temporary file is left beside it or the target.
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    const struct {
        const char* name;
        fs::path linkText;
        bool targetExists;
    } cases[] = {
        {"absolute", elsewhere / "a.dat", true},
        {"relative", fs::path("elsewhere") / "r.dat", true},
        {"dangling", elsewhere / "new.dat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file());
        const fs::path target = c.linkText.is_absolute() ? c.linkText : folder / c.linkText;
        if (c.targetExists) {
            Set("Game", "Level", 3, "old");
            fs::rename(file(), target);
        }
        fs::create_symlink(c.linkText, file());
        Reload();
        Set("Game", "Level", 3, c.name);

        EXPECT_TRUE(fs::is_symlink(file()));
        EXPECT_TRUE(fs::is_regular_file(target));
        EXPECT_EQ(StoreEntries(folder), (std::vector<std::string>{"elsewhere", "registry.dat"}));
        Reload();
        EXPECT_EQ(Get("Game", "Level"), c.name);
        fs::remove(target);
    }
    for (const auto& entry : fs::directory_iterator(elsewhere))
        ADD_FAILURE() << "left behind: " << entry.path();
}

TEST_F(SettingsStoreTest, AFailedSaveIsToldOnceWithTheFileAndTheReason)
{
    std::string reason;
    EXPECT_FALSE(plat::TakeSettingsSaveFailure(reason));
    // The store file's place is taken by a folder.
    fs::create_directories(file());
    Reload();
    plat::SettingsKey key;
    EXPECT_FALSE(key.Create("Game"));
    EXPECT_FALSE(key.Create("Game"));
    ASSERT_TRUE(plat::TakeSettingsSaveFailure(reason));
    EXPECT_NE(reason.find("registry.dat"), std::string::npos) << reason;
    EXPECT_FALSE(plat::TakeSettingsSaveFailure(reason)); // told once
    // A link loop.
    fs::remove_all(file());
    fs::create_symlink("registry.dat", file());
    Reload();
    EXPECT_FALSE(key.Create("Game"));
    EXPECT_FALSE(plat::TakeSettingsSaveFailure(reason)); // the same failed state
    // After a successful save the next failure is told again.
    fs::remove(file());
    Reload();
    Set("Game", "Level", 3, "ok");
    plat::SetSettingsWriteFailureForTesting(0);
    EXPECT_FALSE(key.Create("Game\\Child"));
    ASSERT_TRUE(plat::TakeSettingsSaveFailure(reason));
    EXPECT_NE(reason.find("cannot be written"), std::string::npos) << reason;
}

TEST_F(SettingsStoreTest, AFileReplacedOnDiskIsReadAgain)
{
    Set("Game", "Level", 3, "one");
    const Bytes first = ReadStoreFile(file());
    Set("Game", "Level", 3, "two");
    EXPECT_EQ(Get("Game", "Level"), "two");

    WriteFile(folder / "other", first);
    fs::rename(folder / "other", file());
    EXPECT_EQ(Get("Game", "Level"), "one");
    fs::remove(file());
    EXPECT_FALSE(plat::SettingsKeyExists("Game"));
}

TEST_F(SettingsStoreTest, AValueReadByPathIsCopiedAsThroughAKeyAndFollowsTheFile)
{
    Set("Game\\Room", "Four", 3, "ABCD");
    const std::string tooLong(300, 'x');
    struct Case {
        const char* what;
        const char* path;
        const char* name;
        uint32_t size;
        bool found;
        const char* buffer; // afterwards
    };
    const Case cases[] = {
        {"fits exactly", "Game\\Room", "Four", 4, true, "ABCD...."},
        {"shorter: the tail stays", "\\game\\ROOM\\", "four", 8, true, "ABCD...."},
        {"longer than the buffer", "Game\\Room", "Four", 3, false, "........"},
        {"no such value", "Game\\Room", "Five", 8, false, "........"},
        {"no such key", "Game\\Hall", "Four", 8, false, "........"},
        {"a name longer than any key's", tooLong.c_str(), "Four", 8, false, "........"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[8];
        std::memset(buffer, '.', sizeof buffer);
        uint32_t length = 99;
        EXPECT_EQ(plat::ReadSettingsValue(c.path, c.name, buffer, c.size, &length), c.found);
        EXPECT_EQ(std::string(buffer, 8), c.buffer);
        EXPECT_EQ(length, c.found ? 4u : 99u);
    }

    // Another copy of the program replaced the file.
    const Bytes first = ReadStoreFile(file());
    Set("Game\\Room", "Four", 3, "WXYZ");
    WriteFile(folder / "other", first);
    fs::rename(folder / "other", file());
    char buffer[4] = {};
    ASSERT_TRUE(plat::ReadSettingsValue("Game\\Room", "Four", buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "ABCD");
}

TEST_F(SettingsStoreTest, TheChangeCountTellsAReaderWhenToReadAgain)
{
    Set("Game\\Room", "Four", 3, "ABCD");
    const uint64_t quiet = plat::RefreshSettings();
    EXPECT_EQ(plat::RefreshSettings(), quiet) << "nothing changed";

    const Bytes first = ReadStoreFile(file());
    Set("Game\\Room", "Four", 3, "WXYZ");
    const uint64_t written = plat::RefreshSettings();
    EXPECT_NE(written, quiet) << "a value written";

    // Another copy of the program replaced the file.
    WriteFile(folder / "other", first);
    fs::rename(folder / "other", file());
    EXPECT_NE(plat::RefreshSettings(), written) << "the file replaced";
    EXPECT_EQ(plat::SettingsChangeCount(), plat::RefreshSettings());
    char buffer[4] = {};
    ASSERT_TRUE(plat::ReadSettingsValue("Game\\Room", "Four", buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "ABCD");
}

// Another copy of the program changes the file on disk, in ways a watch of
// the store's folder alone would miss too (the file a link to another
// folder's file, a folder above the store's replaced): each change is seen
// at the next read.
TEST_F(SettingsStoreTest, ChangesOnDiskAreSeenAtTheNextRead)
{
    Set("Game", "V", 3, "AAAA");
    const Bytes first = ReadStoreFile(file());
    Set("Game", "V", 3, "BBBB");
    fs::remove(file());
    EXPECT_EQ(Get("Game", "V"), "<missing>") << "deleted";
    WriteFile(file(), first);
    EXPECT_EQ(Get("Game", "V"), "AAAA") << "made again";

    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    fs::rename(file(), elsewhere / "real.dat");
    fs::create_symlink(elsewhere / "real.dat", file());
    Set("Game", "V", 3, "CCCC");
    WriteFile(elsewhere / "other", first);
    fs::rename(elsewhere / "other", elsewhere / "real.dat");
    EXPECT_EQ(Get("Game", "V"), "AAAA") << "the link's target replaced";

    const fs::path above = folder / "above";
    plat::SetSettingsFolderForTesting((above / "cubbit").string());
    Set("Game", "V", 3, "DDDD");
    fs::rename(above, folder / "moved");
    fs::create_directories(above / "cubbit");
    WriteFile(above / "cubbit" / "registry.dat", first);
    EXPECT_EQ(Get("Game", "V"), "AAAA") << "the folder above replaced";
}

TEST_F(SettingsStoreTest, TheStandardLocationFollowsTheXdgConfigFolder)
{
    plat::SetSettingsFolderForTesting("");
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = savedXdg != nullptr ? savedXdg : "";
    const char* home = std::getenv("HOME");

    ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    EXPECT_EQ(plat::SettingsFilePath(), "/xdg/config/cubbit/registry.dat");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    if (home != nullptr && home[0] == '/') {
        EXPECT_EQ(plat::SettingsFilePath(), std::string(home) + "/.config/cubbit/registry.dat");
    }
    // The path is formed again whenever either variable changed.
    const std::string savedHome = home != nullptr ? home : "";
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/one", 1);
    EXPECT_EQ(plat::SettingsFilePath(), "/home/one/.config/cubbit/registry.dat");
    ::setenv("HOME", "/home/two", 1);
    EXPECT_EQ(plat::SettingsFilePath(), "/home/two/.config/cubbit/registry.dat");
    ::setenv("XDG_CONFIG_HOME", "/xdg/again", 1);
    EXPECT_EQ(plat::SettingsFilePath(), "/xdg/again/cubbit/registry.dat");
    if (home != nullptr)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    if (savedXdg != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsStoreTest, WriteFileAtomicallyKeepsTheOldFileWhenAWriteFails)
{
    const fs::path target = folder / "Big.lkv";
    const std::string data(5000, 'x');
    ASSERT_TRUE(plat::WriteFileAtomically(target.string(), data.data(), data.size()));
    const Bytes before = ReadStoreFile(target);
    EXPECT_EQ(before.size(), 5000u);

    plat::SetSettingsWriteFailureForTesting(4096);
    const std::string other(6000, 'y');
    EXPECT_FALSE(plat::WriteFileAtomically(target.string(), other.data(), other.size()));
    EXPECT_EQ(ReadStoreFile(target), before);
    EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"Big.lkv"});
}

TEST_F(SettingsStoreTest, IsFileInFolderAcceptsOnlyRegularFilesDirectlyInside)
{
    const fs::path keys = folder / "Resource" / "Keys";
    fs::create_directories(keys / "Sub");
    fs::create_directories(folder / "Elsewhere");
    WriteFile(keys / "Present.lkv", {1});
    WriteFile(folder / "Elsewhere" / "x.lkv", {1});
    fs::create_symlink(folder / "Elsewhere" / "x.lkv", keys / "Link.lkv");
    const std::string k = keys.string();

    struct Case {
        std::string path;
        bool inside;
    } cases[] = {
        {k + "/Present.lkv", true},
        {k + "/NotYet.lkv", true},
        {k + "\\present.LKV", true},
        {(folder / "RESOURCE" / "keys" / "Present.lkv").string(), true},
        {k + "/Sub/../Present.lkv", true},
        {k + "/Sub/x.lkv", false},
        {k + "/Sub", false},
        {k + "/../Keys2.lkv", false},
        {k + "/../../Elsewhere/x.lkv", false},
        {(folder / "Elsewhere" / "x.lkv").string(), false},
        {k + "/Link.lkv", false},
        {k, false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::IsFileInFolder(c.path, k), c.inside) << c.path;
    EXPECT_FALSE(plat::IsFileInFolder((folder / "Missing" / "a.lkv").string(), (folder / "Missing").string()));
}

// ---- write groups ----

namespace {

bool Holds(const Bytes& file, const std::string& text)
{
    return std::search(file.begin(), file.end(), text.begin(), text.end()) != file.end();
}

} // namespace

TEST_F(SettingsStoreTest, AGroupReachesTheFileOnlyWhenTheOutermostGroupEnds)
{
    Set("Game", "Level", 3, "old");
    Set("Game", "Dropped", 3, "x");
    Set("Game\\Old", "V", 3, "x");
    const Bytes before = ReadStoreFile(file());
    {
        plat::SettingsWriteGroup outer;
        Set("Game\\Options", "Sound", 3, "on"); // a new key, then a value in it
        {
            plat::SettingsWriteGroup inner;
            Set("Game", "Level", 3, "new");
            plat::SettingsKey game;
            ASSERT_TRUE(game.Open("Game", true));
            EXPECT_TRUE(game.DeleteValue("Dropped"));
            EXPECT_TRUE(plat::DeleteSettingsKey("Game\\Old"));
            EXPECT_FALSE(game.DeleteValue("Dropped")); // gone within the group
            EXPECT_TRUE(inner.End());
        }
        // Nothing is on disk yet, not even a temporary file.
        EXPECT_EQ(ReadStoreFile(file()), before);
        EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"registry.dat"});
        // The writing thread reads its changes; another thread the stored tree.
        EXPECT_EQ(Get("Game", "Level"), "new");
        EXPECT_EQ(Get("Game\\Options", "Sound"), "on");
        EXPECT_EQ(GetFromOtherThread("Game", "Level"), "old");
        EXPECT_EQ(GetFromOtherThread("Game\\Options", "Sound"), "<missing>");

        EXPECT_TRUE(outer.End());
        EXPECT_TRUE(outer.End()); // ending again does nothing
        EXPECT_EQ(GetFromOtherThread("Game", "Level"), "new");
    }
    Reload();
    EXPECT_EQ(Get("Game", "Level"), "new");
    EXPECT_EQ(Get("Game\\Options", "Sound"), "on");
    EXPECT_EQ(Get("Game", "Dropped"), "<missing>");
    EXPECT_FALSE(plat::SettingsKeyExists("Game\\Old"));
    EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"registry.dat"});
    // Outside a group a change is saved at once again.
    Set("Game", "Level", 3, "single");
    EXPECT_TRUE(Holds(ReadStoreFile(file()), "single"));
}

TEST_F(SettingsStoreTest, AGroupWhoseSaveFailsIsUndoneWholeAndTold)
{
    const struct {
        const char* what;
        plat::AtomicWriteFault fault;
        bool grows;        // the group outgrows the file's slots: the file is made anew
        bool fileReplaced; // the failure comes after the rename
    } cases[] = {
        // Written in place, into the file's other slot.
        {"in place: cannot open", {plat::AtomicWriteStep::Open, EACCES, 0}, false, false},
        {"in place: nothing written", {plat::AtomicWriteStep::Write, ENOSPC, 0}, false, false},
        {"in place: half written", {plat::AtomicWriteStep::Write, EIO, 40}, false, false},
        {"in place: written, not flushed", {plat::AtomicWriteStep::FileSync, EIO, 0}, false, false},
        // The whole file made anew and put in place of the old one.
        {"anew: no temporary file", {plat::AtomicWriteStep::Open, EACCES, 0}, true, false},
        {"anew: nothing written", {plat::AtomicWriteStep::Write, ENOSPC, 0}, true, false},
        {"anew: half written", {plat::AtomicWriteStep::Write, EIO, 40}, true, false},
        {"anew: not flushed", {plat::AtomicWriteStep::FileSync, EIO, 0}, true, false},
        {"anew: not renamed", {plat::AtomicWriteStep::Rename, EXDEV, 0}, true, false},
        {"anew: folder not flushed", {plat::AtomicWriteStep::FolderSync, EIO, 0}, true, true},
    };
    const std::string big(6000, 'b');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file());
        Reload();
        Set("Game", "Level", 3, "old");
        const Bytes before = ReadStoreFile(file());
        std::string reason;
        ASSERT_FALSE(plat::TakeSettingsSaveFailure(reason));

        plat::SetAtomicWriteFaultForTesting(c.fault);
        {
            plat::SettingsWriteGroup group;
            plat::SettingsKey key;
            ASSERT_TRUE(key.Create("Game\\Child"));
            EXPECT_TRUE(key.SetValue("A", 3, c.grows ? big.data() : "a", c.grows ? 6000 : 1));
            ASSERT_TRUE(key.Open("Game", true));
            EXPECT_TRUE(key.SetValue("Level", 3, "new!", 4));
            EXPECT_FALSE(group.End());
        }
        plat::SetAtomicWriteFaultForTesting({});
        ASSERT_TRUE(plat::TakeSettingsSaveFailure(reason));
        EXPECT_NE(reason.find("registry.dat"), std::string::npos) << reason;
        EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"registry.dat"});
        for (bool reloaded : {false, true}) {
            SCOPED_TRACE(reloaded ? "read again" : "in memory");
            if (reloaded)
                Reload();
            if (c.fileReplaced) {
                // The new file is in place: the store follows it.
                EXPECT_EQ(Get("Game", "Level"), "new!");
                EXPECT_TRUE(plat::SettingsKeyExists("Game\\Child"));
            } else {
                EXPECT_EQ(Get("Game", "Level"), "old");
                EXPECT_FALSE(plat::SettingsKeyExists("Game\\Child"));
            }
        }
        if (!c.fileReplaced) {
            const Bytes after = ReadStoreFile(file());
            ASSERT_EQ(after.size(), before.size());
            EXPECT_EQ(SlotOf(after, NewestSlot(before)), SlotOf(before, NewestSlot(before)));
        }
        // The store takes groups and single changes again.
        {
            plat::SettingsWriteGroup group;
            Set("Game", "Level", 3, "later");
        }
        Reload();
        EXPECT_EQ(Get("Game", "Level"), "later");
    }
}

TEST_F(SettingsStoreTest, AGroupKeepsTheStoresRecoveryFromBadFiles)
{
    // A corrupt file is kept aside and the group saves a fresh one.
    const Bytes corrupt = {1, 2, 3};
    StartWithFile(corrupt);
    {
        plat::SettingsWriteGroup group;
        Set("Game", "Level", 3, "fresh");
    }
    EXPECT_EQ(ReadStoreFile(folder / "registry.dat.corrupt"), corrupt);
    Reload();
    EXPECT_EQ(Get("Game", "Level"), "fresh");

    // A file that cannot be read is never overwritten: a group refuses
    // each change at once, and tells why.
    fs::remove_all(folder);
    fs::create_directories(file());
    Reload();
    std::string reason;
    {
        plat::SettingsWriteGroup group;
        plat::SettingsKey key;
        EXPECT_FALSE(key.Create("Game"));
        EXPECT_FALSE(plat::SettingsKeyExists("Game"));
        EXPECT_TRUE(group.End());
    }
    EXPECT_TRUE(plat::TakeSettingsSaveFailure(reason));
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(SettingsStoreTest, AProcessKilledInsideAGroupLosesOnlyThatGroup)
{
    Set("Game", "Level", 3, "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // One group saved whole, then one cut short by the kill.
        bool ok;
        {
            plat::SettingsWriteGroup saved;
            plat::SettingsKey key;
            ok = key.Create("Game") && key.SetValue("Saved", 3, "yes", 3) && saved.End();
        }
        plat::SettingsWriteGroup lost;
        plat::SettingsKey key;
        ok = ok && key.Create("Game\\Lost") && key.Open("Game", true) && key.SetValue("Level", 3, "lost", 4);
        const char report = ok ? 'y' : 'n';
        if (::write(ready[1], &report, 1) == 1)
            ::pause();
        std::_Exit(1);
    }
    ::close(ready[1]);
    char report = 0;
    EXPECT_EQ(::read(ready[0], &report, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(report, 'y');

    Reload();
    EXPECT_EQ(Get("Game", "Saved"), "yes");
    EXPECT_EQ(Get("Game", "Level"), "old");
    EXPECT_FALSE(plat::SettingsKeyExists("Game\\Lost"));
    EXPECT_EQ(StoreEntries(folder), std::vector<std::string>{"registry.dat"});
}

TEST_F(SettingsStoreTest, ChangesMadeBesideAGroupAreKeptUnderIt)
{
    Set("Game", "Level", 3, "old");
    Set("Gone", "V", 3, "old");
    std::atomic<bool> otherGroupOpen{false};
    std::thread otherGroup;
    {
        plat::SettingsWriteGroup group;
        Set("Game", "Mine", 3, "group");
        Set("Gone", "V", 3, "group");

        // Another thread's single change is saved at once, without the
        // group's changes.
        std::thread([] {
            plat::SettingsKey key;
            EXPECT_TRUE(key.Open("Game", true) && key.SetValue("Theirs", 3, "thread", 6));
            EXPECT_TRUE(plat::DeleteSettingsKey("Gone"));
        }).join();
        const Bytes saved = ReadStoreFile(file());
        EXPECT_TRUE(Holds(saved, "thread"));
        EXPECT_FALSE(Holds(saved, "group"));
        EXPECT_EQ(Get("Game", "Theirs"), "thread");
        // Its key deleted by the other thread, the group's value went too.
        EXPECT_FALSE(plat::SettingsKeyExists("Gone"));

        // Another thread's group waits for this one.
        otherGroup = std::thread([&] {
            plat::SettingsWriteGroup second;
            otherGroupOpen = true;
            Set("Game", "Second", 3, "second");
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(otherGroupOpen);
    }
    otherGroup.join();
    EXPECT_TRUE(otherGroupOpen);
    Reload();
    EXPECT_EQ(Get("Game", "Level"), "old");
    EXPECT_EQ(Get("Game", "Mine"), "group");
    EXPECT_EQ(Get("Game", "Theirs"), "thread");
    EXPECT_EQ(Get("Game", "Second"), "second");
    EXPECT_FALSE(plat::SettingsKeyExists("Gone"));

    // A file replaced on disk during a group is read again and the group's
    // changes are saved over it.
    {
        plat::SettingsWriteGroup group;
        Set("Game", "Mine", 3, "again");
        WriteFile(folder / "other", WithHeader(GameContent()));
        fs::rename(folder / "other", file());
        EXPECT_TRUE(group.End());
    }
    Reload();
    EXPECT_EQ(Get("Game", "Level"), std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(Get("Game", "Mine"), "again");
    EXPECT_EQ(Get("Game", "Theirs"), "<missing>");
}
