/*
 * Follows resource packs from writer to file: a writer builds the bytes, a parser checks them and
 * answers lookups, and a trailer ties them to the end of a module file. Many tests start from the
 * three entries of SamplePack, then damage, cut or attach a fresh copy. Two tests share the list
 * of CorruptPacks: one parses the damaged bytes from memory, the other sends them through a file
 * and expects the same verdict and error text. DeferredBlocksOf changes a global threshold, so it
 * is held only for a scope. The last tests encode and decode menu, accelerator and dialog
 * templates.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Files/ResourcePack.h"

namespace fs = std::filesystem;
using plat::ResKey;
using plat::ResName;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Overwrites four bytes in place, lowest byte first, the order in which the pack stores its
// numbers. The buffer must already reach at + 4, as nothing is grown here. PutU32(b, 8, 1000)
// leaves E8 03 00 00 in bytes 8 to 11.
void PutU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reverses PutU32, so that a damage step can follow an offset stored in the entry table.
uint32_t GetU32(const Bytes& b, size_t at)
{
    // The top byte is made unsigned before the shift: promoted to int, a byte of 0x80 or more
    // shifted by 24 would run into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Start of entry i's record in the table behind the header. The damage steps rely on this record
// layout: byte 0 is the kind of the type key, +4 the type, +8 the name, +12 the data offset and
// +16 the data size. For a text key, the type or name field holds the offset of the text instead
// of a number.
size_t EntryAt(int i) { return plat::kPackHeaderSize + static_cast<size_t>(i) * plat::kPackEntrySize; }

// Three entries: (BMP, Palette) "pal", (6, 1000) "Hello", (WAV, 7) "chime".
Bytes SamplePack()
{
    plat::ResourcePackWriter w;
    std::string error;
    // EXPECT and not ASSERT, because gtest's fatal checks return without a value and so do not
    // compile in a function that returns Bytes.
    EXPECT_TRUE(w.Add(ResKey::Text("BMP"), ResKey::Text("Palette"), B("pal"), error)) << error;
    EXPECT_TRUE(w.Add(ResKey::Number(plat::rt::String), ResKey::Number(1000), B("Hello"), error)) << error;
    EXPECT_TRUE(w.Add(ResKey::Text("WAV"), ResKey::Number(7), B("chime"), error)) << error;
    return w.Build();
}

// Turns the result of Find into text that can be compared. A null entry becomes "<missing>", so a
// failed lookup shows up as a mismatch and not as a crash. The length comes from the entry, not
// from a terminating zero.
std::string Data(const plat::ResourcePack& pack, const plat::ResourceObject* e)
{
    return e == nullptr ? "<missing>" : std::string(reinterpret_cast<const char*>(pack.Data(*e)), e->size);
}

} // namespace

TEST(ResourcePack, FindsWhatTheWriterStoredIgnoringCaseOfTexts)
{
    plat::ResourcePack pack;
    std::string error;
    ASSERT_TRUE(pack.Parse(SamplePack(), error)) << error;
    ASSERT_EQ(pack.Entries().size(), 3u);

    EXPECT_EQ(Data(pack, pack.Find(ResName::Text("bmp"), ResName::Text("PALETTE"))), "pal");
    EXPECT_EQ(Data(pack, pack.Find(ResName::Text("BMP"), ResName::Text("palette"))), "pal");
    EXPECT_EQ(Data(pack, pack.Find(ResName::Number(6), ResName::Number(1000))), "Hello");
    EXPECT_EQ(Data(pack, pack.Find(ResName::Text("Wav"), ResName::Number(7))), "chime");

    // Numbers and texts never stand for each other, and a near name is not
    // the name.
    EXPECT_EQ(pack.Find(ResName::Text("WAV"), ResName::Text("7")), nullptr);
    EXPECT_EQ(pack.Find(ResName::Text("6"), ResName::Number(1000)), nullptr);
    // "Palett" is the start of the stored name and "Palettes" runs on past it, so a comparison
    // that stopped at the shorter length would be caught here.
    EXPECT_EQ(pack.Find(ResName::Text("BMP"), ResName::Text("Palett")), nullptr);
    EXPECT_EQ(pack.Find(ResName::Text("BMP"), ResName::Text("Palettes")), nullptr);
    // A negative number and an empty text may be asked for; the answer is null.
    EXPECT_EQ(pack.Find(ResName::Number(6), ResName::Number(-1)), nullptr);
    EXPECT_EQ(pack.Find(ResName::Text(""), ResName::Number(7)), nullptr);

    const plat::ResourceObject* e = pack.Find(ResName::Number(6), ResName::Number(1000));
    EXPECT_TRUE(pack.Holds(e));
    // The copy has the same contents but another address: Holds goes by the identity of the entry,
    // not by its values.
    plat::ResourceObject outsider = *e;
    EXPECT_FALSE(pack.Holds(&outsider));
}

TEST(ResourcePack, WriterRefusesBadKeysAndDuplicates)
{
    plat::ResourcePackWriter w;
    std::string error;
    ASSERT_TRUE(w.Add(ResKey::Text("TXT"), ResKey::Text("Note"), B("x"), error));
    // Duplicates are judged without regard to case, just as lookups are; otherwise Find could not
    // tell the two entries apart.
    EXPECT_FALSE(w.Add(ResKey::Text("txt"), ResKey::Text("NOTE"), B("y"), error));
    EXPECT_NE(error.find("twice"), std::string::npos) << error;
    // Together with the 255 letters accepted below, this fixes the longest text key at 255.
    EXPECT_FALSE(w.Add(ResKey::Text("TXT"), ResKey::Text(std::string(256, 'n')), B("y"), error));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    EXPECT_TRUE(w.Add(ResKey::Text("TXT"), ResKey::Text(std::string(255, 'n')), B("y"), error)) << error;
    EXPECT_FALSE(w.Add(ResKey::Text(""), ResKey::Number(1), B("y"), error));
    // One past 65535, the largest number that fits 16 bits.
    EXPECT_FALSE(w.Add(ResKey::Number(65536), ResKey::Number(1), B("y"), error));
    // The explicit length of 3 keeps the zero byte in the string. Built from the literal alone it
    // would end at "a", which is a good key.
    EXPECT_FALSE(w.Add(ResKey::Text("TXT"), ResKey::Text(std::string("a\0b", 3)), B("y"), error));
    // Only "Note" and the name of 255 letters went in; a refused Add leaves nothing behind.
    EXPECT_EQ(w.Count(), 2u);
}

namespace {

// One way to spoil a pack. `damage` edits a fresh sample in place, and `error` is a fragment that
// the parse error must contain, not the whole message.
struct CorruptPack {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* error;
};

// Damaged forms of the sample. Offsets in the sample: entry 0's type and
// name are texts; entry 1 is all numbers; entry 2 has a text type and a
// number name.
std::vector<CorruptPack> CorruptPacks()
{
    // The overlaps come from moving offsets only: "chime" is pointed at the third byte of "Hello",
    // and "Hello" at the stored type text of entry 0. A name at size - 1 leaves one byte where a
    // two-byte length has to be read.
    return {
        {"cut inside the header", [](Bytes& b) { b.resize(10); }, "truncated"},
        {"bad signature", [](Bytes& b) { b[0] = 'X'; }, "signature"},
        {"unknown version", [](Bytes& b) { PutU32(b, 4, 2); }, "version 2"},
        {"more entries than fit", [](Bytes& b) { PutU32(b, 8, 1000); }, "truncated"},
        {"entry count wraps", [](Bytes& b) { PutU32(b, 8, 0xFFFFFFFF); }, "truncated"},
        {"data past the end", [](Bytes& b) { PutU32(b, EntryAt(1) + 16, 1000); }, "out of range"},
        {"data offset wraps", [](Bytes& b) { PutU32(b, EntryAt(1) + 12, 0xFFFFFFF0); }, "out of range"},
        {"data inside the table", [](Bytes& b) { PutU32(b, EntryAt(1) + 12, 4); }, "out of range"},
        {"two data blocks overlap",
         [](Bytes& b) { PutU32(b, EntryAt(2) + 12, GetU32(b, EntryAt(1) + 12) + 2); }, "overlapping"},
        {"data over a name", [](Bytes& b) { PutU32(b, EntryAt(1) + 12, GetU32(b, EntryAt(0) + 4)); }, "overlapping"},
        {"name past the end", [](Bytes& b) { PutU32(b, EntryAt(0) + 8, static_cast<uint32_t>(b.size()) - 1); },
         "out of range"},
        {"name inside the table", [](Bytes& b) { PutU32(b, EntryAt(0) + 8, 20); }, "out of range"},
        {"name length runs past the end",
         [](Bytes& b) {
             // A stored text is a two-byte length followed by its letters. The length of "Palette"
             // goes from 7 to 200, still within the limit of 255 but further than the sample
             // reaches.
             size_t at = GetU32(b, EntryAt(0) + 8);
             b[at] = 200;
         },
         "out of range"},
        {"name too long",
         [](Bytes& b) {
             // A length of 300 breaks the limit of 255 and would also run past the end. The
             // expected error is the one about the limit, so that check has to come first.
             size_t at = GetU32(b, EntryAt(0) + 8);
             b[at] = 0x2C; // 300
             b[at + 1] = 0x01;
         },
         "too long"},
        {"empty name",
         [](Bytes& b) {
             // The high byte of the length 7 is zero already, so clearing the low byte makes the
             // length 0.
             size_t at = GetU32(b, EntryAt(0) + 8);
             b[at] = 0;
         },
         "empty name"},
        {"name with a zero byte",
         [](Bytes& b) {
             // Two length bytes and the 'P' come first, so at + 3 is the 'a' of "Palette".
             size_t at = GetU32(b, EntryAt(0) + 8);
             b[at + 3] = 0;
         },
         "zero"},
        {"number out of range", [](Bytes& b) { PutU32(b, EntryAt(1) + 8, 70000); }, "out of range"},
        {"unknown key kind", [](Bytes& b) { b[EntryAt(1)] = 2; }, "unknown key kind"},
        {"same resource twice",
         [](Bytes& b) {
             // entry 2 becomes (6, 1000) like entry 1
             b[EntryAt(2)] = 0;
             // The name key of entry 2 is a number already, so only the kind of its type had to
             // change besides these two values.
             PutU32(b, EntryAt(2) + 4, 6);
             PutU32(b, EntryAt(2) + 8, 1000);
         },
         "twice"},
    };
}

} // namespace

TEST(ResourcePack, RefusesCorruptPacks)
{
    for (const CorruptPack& c : CorruptPacks()) {
        // Each case gets a fresh sample, so that damages do not add up.
        Bytes bytes = SamplePack();
        c.damage(bytes);
        plat::ResourcePack pack;
        std::string error;
        EXPECT_FALSE(pack.Parse(bytes, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        // A refused parse leaves no entries at all, not the ones read before the fault was met.
        EXPECT_TRUE(pack.Entries().empty()) << c.what;
    }
}

TEST(ResourcePack, EveryTruncationIsRefused)
{
    const Bytes whole = SamplePack();
    // Runs from an empty pack up to one that lacks only its final byte, so even the last byte has
    // to be accounted for by the parser.
    for (size_t n = 0; n < whole.size(); ++n) {
        plat::ResourcePack pack;
        std::string error;
        EXPECT_FALSE(pack.Parse(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n)), error)) << n;
    }
}

TEST(ResourcePack, ParsingAgainReplacesTheOldContents)
{
    plat::ResourcePack pack;
    std::string error;
    ASSERT_TRUE(pack.Parse(SamplePack(), error));
    Bytes bad = SamplePack();
    // Only the signature is spoiled. The old contents must go even though the new ones are
    // refused, so a pack that failed to parse does not answer from its earlier state.
    bad[0] = 'Z';
    EXPECT_FALSE(pack.Parse(bad, error));
    EXPECT_EQ(pack.Find(ResName::Number(6), ResName::Number(1000)), nullptr);
}

class PackFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() /
                 ("cubbit-packfile-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, since some tests
        // depend on starting without a pack.
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = (folder / "module.so").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Opening for output empties the file first, so it is rewritten in place under the same name.
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // Write returns.
    void Write(const Bytes& b)
    {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                    static_cast<std::streamsize>(b.size()));
    }
    Bytes Read()
    {
        std::ifstream in(file, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path folder;
    std::string file;
};

TEST_F(PackFileTest, AttachingAgainReplacesThePackInsteadOfStacking)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the E
    // of ELF is one.
    const Bytes code = B("\x7f" "ELF pretend code");
    Write(code);
    Bytes pack;
    std::string error;
    // A file without a trailer is Absent, which is kept apart from Failed: having no pack is not
    // damage.
    EXPECT_EQ(plat::ReadPackFromFile(file, pack, error), plat::PackFile::Absent);

    plat::ResourcePackWriter small;
    ASSERT_TRUE(small.Add(ResKey::Text("TXT"), ResKey::Text("A"), B("first"), error));
    ASSERT_TRUE(plat::AttachPackToFile(file, SamplePack(), error)) << error;
    ASSERT_TRUE(plat::AttachPackToFile(file, small.Build(), error)) << error;

    Bytes all = Read();
    // Module bytes, one pack, one trailer. Had the second attach been put behind the first, the
    // size would also count the sample pack and another trailer.
    EXPECT_EQ(all.size(), code.size() + small.Build().size() + plat::kPackTrailerSize);
    EXPECT_TRUE(std::equal(code.begin(), code.end(), all.begin()));
    ASSERT_EQ(plat::ReadPackFromFile(file, pack, error), plat::PackFile::Found) << error;
    EXPECT_EQ(pack, small.Build());
}

TEST_F(PackFileTest, APackReadWithoutClearingHoldsExactlyTheFilesBytes)
{
    Write(B("\x7f" "ELF pretend code"));
    std::string error;
    ASSERT_TRUE(plat::AttachPackToFile(file, SamplePack(), error)) << error;
    plat::PackBytes bytes;
    ASSERT_EQ(plat::ReadPackFromFile(file, bytes, error), plat::PackFile::Found) << error;
    const Bytes expected = SamplePack();
    // Compared before the move below, after which `bytes` can no longer be relied on. This form of
    // equal also fails when the lengths differ.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(), expected.end()));
    plat::ResourcePack pack;
    EXPECT_TRUE(pack.Parse(std::move(bytes), error)) << error;
}

namespace {

// Blocks of at least `bytes` wait in the file while it is set.
class DeferredBlocksOf {
public:
    explicit DeferredBlocksOf(size_t bytes) { plat::SetDeferredPackBlockBytesForTesting(bytes); }
    // Runs even when an ASSERT leaves the test early, so later tests do not inherit the threshold.
    ~DeferredBlocksOf() { plat::SetDeferredPackBlockBytesForTesting(0); }
    // A copy would set the threshold back at its own end, while the first guard is still needed.
    DeferredBlocksOf(const DeferredBlocksOf&) = delete;
    DeferredBlocksOf& operator=(const DeferredBlocksOf&) = delete;
};

// Data gives null when a waiting block can't be fetched any more; the marker keeps that apart from
// an empty block.
std::string PackDataOrNone(const plat::ResourcePack& pack, const plat::ResourceObject& e)
{
    const uint8_t* data = pack.Data(e);
    return data == nullptr ? "<no data>" : std::string(reinterpret_cast<const char*>(data), e.size);
}

} // namespace

TEST_F(PackFileTest, LargeBlocksAreReadWhenFirstAskedForAndNeverFromAChangedFile)
{
    const Bytes code = B("\x7f" "ELF pretend code");
    Write(code);
    std::string error;
    ASSERT_TRUE(plat::AttachPackToFile(file, SamplePack(), error)) << error;
    const DeferredBlocksOf deferred(4); // "Hello" and "chime" wait, "pal" does not

    plat::ResourcePack pack;
    ASSERT_EQ(plat::LoadPackFromFile(file, pack, error), plat::PackFile::Found) << error;
    plat::ResourcePack whole;
    ASSERT_TRUE(whole.Parse(SamplePack(), error)) << error;
    ASSERT_EQ(pack.Entries().size(), whole.Entries().size());
    for (size_t i = 0; i < whole.Entries().size(); ++i) {
        EXPECT_EQ(pack.Entries()[i].type, whole.Entries()[i].type) << i;
        EXPECT_EQ(pack.Entries()[i].name, whole.Entries()[i].name) << i;
        // The first request fetches a waiting block from the file; the second, below, must give
        // the same bytes.
        EXPECT_EQ(PackDataOrNone(pack, pack.Entries()[i]), PackDataOrNone(whole, whole.Entries()[i])) << i;
        EXPECT_EQ(PackDataOrNone(pack, pack.Entries()[i]), PackDataOrNone(whole, whole.Entries()[i])) << i << ", again";
    }

    // Read before the file is written anew in place: what was read stays,
    // what waited is not taken from the new file.
    plat::ResourcePack held;
    // A second pack is needed because the first one has already fetched its blocks.
    ASSERT_EQ(plat::LoadPackFromFile(file, held, error), plat::PackFile::Found) << error;
    const plat::ResourceObject* hello = held.Find(ResName::Number(plat::rt::String), ResName::Number(1000));
    const plat::ResourceObject* chime = held.Find(ResName::Text("WAV"), ResName::Number(7));
    const plat::ResourceObject* palette = held.Find(ResName::Text("BMP"), ResName::Text("Palette"));
    ASSERT_NE(hello, nullptr);
    ASSERT_NE(chime, nullptr);
    ASSERT_NE(palette, nullptr);
    // Fetches "Hello" while the file is unchanged. "chime" is deliberately not asked for yet, so
    // it still waits when the file is rewritten.
    EXPECT_EQ(PackDataOrNone(held, *hello), "Hello");
    plat::ResourcePackWriter other;
    // The new pack uses the same key as "chime", so a late fetch that missed the change could pick
    // up bytes of the wrong file.
    ASSERT_TRUE(other.Add(ResKey::Text("WAV"), ResKey::Number(7), B("other sound"), error));
    Write(code);
    ASSERT_TRUE(plat::AttachPackToFile(file, other.Build(), error)) << error;
    EXPECT_EQ(PackDataOrNone(held, *chime), "<no data>");
    EXPECT_EQ(PackDataOrNone(held, *hello), "Hello");
    // Three bytes are below the threshold of 4, so this block was read at load and does not need
    // the file.
    EXPECT_EQ(PackDataOrNone(held, *palette), "pal");
}

// Whatever waits in the file, a damaged pack is refused with the error of
// the pack read whole, and a sound one holds the same entries.
TEST_F(PackFileTest, PacksReadInPartsAreJudgedAsPacksReadWhole)
{
    const Bytes code = B("\x7f" "ELF pretend code");
    std::vector<CorruptPack> cases = CorruptPacks();
    cases.push_back({"sound", [](Bytes&) {}, ""});
    const Bytes sample = SamplePack();
    // Lengths 0, 7, 14 and so on below the sample's size; the first one attaches an empty pack.
    for (size_t n = 0; n < sample.size(); n += 7)
        cases.push_back({"cut short", [n](Bytes& b) { b.resize(n); }, "truncated"});
    // The sample's blocks have 3, 5 and 5 bytes: at 1 all three wait, at 4 the last two do. Zero
    // is the value the guard leaves behind, so loading with no threshold set is covered too.
    for (size_t threshold : {size_t{1}, size_t{4}, size_t{0}}) {
        const DeferredBlocksOf deferred(threshold);
        for (const CorruptPack& c : cases) {
            Bytes bytes = SamplePack();
            c.damage(bytes);
            // Puts plain module bytes back, so that the attach below does not meet the pack of the
            // previous case.
            Write(code);
            std::string error;
            // Attaching succeeds for damaged packs as well: it places the bytes without judging
            // them, and the verdict falls when they are loaded.
            ASSERT_TRUE(plat::AttachPackToFile(file, bytes, error)) << error;
            plat::ResourcePack whole;
            std::string wholeError;
            // Parsing the same bytes in one piece sets the standard for both the verdict and the
            // error text.
            const bool sound = whole.Parse(bytes, wholeError);
            plat::ResourcePack parts;
            const plat::PackFile state = plat::LoadPackFromFile(file, parts, error);
            const std::string label = std::string(c.what) + ", blocks of " + std::to_string(threshold);
            EXPECT_EQ(state, sound ? plat::PackFile::Found : plat::PackFile::Failed) << label;
            if (!sound) {
                EXPECT_EQ(error, wholeError) << label;
                EXPECT_TRUE(parts.Entries().empty()) << label;
                continue;
            }
            ASSERT_EQ(parts.Entries().size(), whole.Entries().size()) << label;
            for (size_t i = 0; i < whole.Entries().size(); ++i)
                EXPECT_EQ(PackDataOrNone(parts, parts.Entries()[i]), PackDataOrNone(whole, whole.Entries()[i])) << label;
        }
    }
}

TEST_F(PackFileTest, ADamagedTrailerIsRefusedAndLeftAlone)
{
    struct Case {
        const char* what;
        uint32_t offset;
        uint32_t size;
    } cases[] = {
        {"pack larger than the file", 0, 5000},
        {"pack ends before the trailer", 0, 4},
        {"offset past the end", 4000, 4},
        {"offset and size wrap", 0xFFFFFFF0, 0x20},
    };
    // Each file is 17 module bytes and a trailer. A pack at 0 with 4 bytes stops at byte 4, short
    // of the trailer. In 32 bits, 0xFFFFFFF0 + 0x20 wraps to 16, which would look like an end
    // inside the file.
    for (const Case& c : cases) {
        Bytes damaged = B("some module bytes");
        Bytes trailer = plat::MakePackTrailer(c.offset, c.size);
        damaged.insert(damaged.end(), trailer.begin(), trailer.end());
        Write(damaged);
        Bytes pack;
        std::string error;
        EXPECT_EQ(plat::ReadPackFromFile(file, pack, error), plat::PackFile::Failed) << c.what;
        EXPECT_NE(error.find("out of range"), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(pack.empty()) << c.what;
        // With a trailer that can't be believed there is no telling where the module's own bytes
        // end, so attaching must refuse and leave the file as it was.
        EXPECT_FALSE(plat::AttachPackToFile(file, SamplePack(), error)) << c.what;
        EXPECT_EQ(Read(), damaged) << c.what;
    }
}

TEST(ResourceTemplates, MenusAcceleratorsAndDialogsRoundTrip)
{
    using Item = plat::MenuItemTemplate;
    plat::MenuTemplate menu;
    Item file{Item::Popup, 0, 0, "&File", {}};
    file.items.push_back(Item{Item::Command, plat::menuflag::Checked, 100, "&New", {}});
    file.items.push_back(Item{Item::Separator, 0, 0, "", {}});
    Item recent{Item::Popup, plat::menuflag::Grayed, 0, "Recent", {}};
    recent.items.push_back(Item{Item::Command, 0, 101, "One", {}});
    // push_back stores a copy, so `recent` has to be filled before this line, and `file` before it
    // goes into the menu.
    file.items.push_back(recent);
    menu.items.push_back(file);
    menu.items.push_back(Item{Item::Command, plat::menuflag::Grayed, 102, "About", {}});

    std::vector<plat::AcceleratorTemplate> keys = {
        {0, 'a', 100},
        {plat::accelflag::VirtualKey | plat::accelflag::Control | plat::accelflag::Shift, 0x70, 65535},
    };

    plat::DialogTemplate dialog{"Warning", 244, 143, "MS Sans Serif", 8, {}};
    dialog.controls.push_back({1, 1, "OK", 95, 109, 55, 14});
    // The -1 and the empty text check that a negative number and a zero length survive the round
    // trip.
    dialog.controls.push_back({3, -1, "", 7, 6, 228, 95});

    std::string error;
    Bytes m, a, d;
    ASSERT_TRUE(plat::EncodeMenu(menu, m, error)) << error;
    ASSERT_TRUE(plat::EncodeAccelerators(keys, a, error)) << error;
    ASSERT_TRUE(plat::EncodeDialog(dialog, d, error)) << error;

    plat::MenuTemplate menuBack;
    std::vector<plat::AcceleratorTemplate> keysBack;
    plat::DialogTemplate dialogBack;
    ASSERT_TRUE(plat::DecodeMenu(m.data(), m.size(), menuBack, error)) << error;
    ASSERT_TRUE(plat::DecodeAccelerators(a.data(), a.size(), keysBack, error)) << error;
    ASSERT_TRUE(plat::DecodeDialog(d.data(), d.size(), dialogBack, error)) << error;
    EXPECT_EQ(menuBack, menu);
    EXPECT_EQ(keysBack, keys);
    EXPECT_EQ(dialogBack, dialog);

    // Every cut and every extra byte is refused.
    struct Encoded {
        const char* what;
        Bytes bytes;
        std::function<bool(const uint8_t*, size_t)> decode;
    } encoded[] = {
        {"menu", m, [&](const uint8_t* p, size_t n) { return plat::DecodeMenu(p, n, menuBack, error); }},
        {"accelerators", a, [&](const uint8_t* p, size_t n) { return plat::DecodeAccelerators(p, n, keysBack, error); }},
        {"dialog", d, [&](const uint8_t* p, size_t n) { return plat::DecodeDialog(p, n, dialogBack, error); }},
    };
    // The decoders write into the same results that were compared above, so this loop has to come
    // after those comparisons.
    for (Encoded& e : encoded) {
        for (size_t n = 0; n < e.bytes.size(); ++n)
            EXPECT_FALSE(e.decode(e.bytes.data(), n)) << e.what << " cut to " << n;
        e.bytes.push_back(0);
        EXPECT_FALSE(e.decode(e.bytes.data(), e.bytes.size())) << e.what << " with an extra byte";
    }
}

TEST(ResourceTemplates, DecodersRefuseDamage)
{
    std::string error;
    // Popups nested one level deeper than allowed.
    Bytes deep;
    for (int level = 0; level < plat::kMaxMenuDepth; ++level) {
        // Thirteen bytes that open a list: count 1, kind 2, fields of zero, text length 1 and the
        // letter. The popup's own list follows at once, so repeating the record nests one level
        // deeper each time.
        const uint8_t popup[] = {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'p'};
        deep.insert(deep.end(), popup, popup + sizeof popup);
    }
    // The count 0 is the empty list of the innermost popup and ends the nesting.
    deep.insert(deep.end(), {0, 0});
    plat::MenuTemplate menu;
    EXPECT_FALSE(plat::DecodeMenu(deep.data(), deep.size(), menu, error));
    EXPECT_NE(error.find("deeper"), std::string::npos) << error;
    // One level less is fine.
    Bytes fits(deep.begin() + 13, deep.end());
    EXPECT_TRUE(plat::DecodeMenu(fits.data(), fits.size(), menu, error)) << error;

    // An unknown item kind, and a text holding a zero byte.
    const uint8_t badKind[] = {1, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(plat::DecodeMenu(badKind, sizeof badKind, menu, error));
    // The text length is 2, so the zero byte lies inside the text and does not end it.
    const uint8_t zeroText[] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 'a', 0};
    EXPECT_FALSE(plat::DecodeMenu(zeroText, sizeof zeroText, menu, error));
    // A dialog whose title claims more than the text limit.
    Bytes dialog(12, 0);
    dialog.insert(dialog.end(), {0xFF, 0xFF});
    // The 65535 letters are really there, so the title itself does not run past the end of the
    // data.
    dialog.resize(dialog.size() + 0xFFFF, 'x');
    plat::DialogTemplate d;
    EXPECT_FALSE(plat::DecodeDialog(dialog.data(), dialog.size(), d, error));
    EXPECT_FALSE(plat::DecodeDialog(nullptr, 0, d, error));
}
