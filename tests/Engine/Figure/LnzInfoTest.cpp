// The figure record of a character: loading both descriptions with one seed,
// its ancestor library list, resetting, clothes, and the saved record's
// bytes, including records cut short or carrying impossible values.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Characters/PetSprite.h"
#include "Engine/Figure/LinezTestSupport.h"
#include "Foundation/XApex.h"
#include "Figure/LnzInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/StreamIO.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Heredity/Chromosome.h"
#include "Heredity/Genome.h"
#include "Heredity/LnzMate.h"
#include "Platform/System/Random.h"
#include "Foundation/XDownload.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/Module.h"
#include "Records/FuzloInfo.h"
#include "support/TestSandbox.h"

namespace {

// A non-null number that stands for no loaded module. The test code here only stores it in library
// lists and compares it.
const plat::ModuleHandle c_Module = reinterpret_cast<plat::ModuleHandle>(uintptr_t{0x4001});

// A pet of either species with the open slots filled.
class TestPet : public PetSprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    // The two species answers are opposites of each other, so m_Dog alone decides which one a pet
    // is.
    bool GetIsPurrix() const override { return !m_Dog; }
    bool GetIsWoofel() const override { return m_Dog; }
    void InitBreedSprite(const LoadInfo&, bool) override {}
    void InitBreedBiorhythms() override {}
    void PushBreedLayeredAction(int, int, int) override {}
    bool m_Dog = false;
};

// Answers no to being a Fuzlo and yes to being a baby, so the reset test reaches Init through the
// baby answer alone.
class TestBaby : public TestPet {
public:
    bool GetIsFuzlo() const override { return false; }
    bool GetIsBaby() const override { return true; }
};

// A sprite that is not a pet, used to show that Init leaves the record alone for other objects.
class TestProp : public ZuraSprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

std::vector<plat::ModuleHandle> Handles(const XLibraryList* list)
{
    std::vector<plat::ModuleHandle> out;
    // The list ends with a null handle instead of carrying a count here, so an empty list gives an
    // empty vector. The list pointer itself must not be null.
    for (const plat::ModuleHandle* h = list->GetInstanceList(); *h != nullptr; ++h)
        out.push_back(*h);
    return out;
}

class LnzInfoTest : public ::testing::Test {
protected:
    // The list of modules to free is static and outlives a test. It is emptied before and after
    // each one, so handles do not pass from test to test.
    void SetUp() override { XLibraryList::s_DLLsToFree.RemoveAll(); }
    void TearDown() override
    {
        // The error text is static as well and would otherwise still be set when the next test
        // looks at it.
        XApex::ClearError();
        XLibraryList::s_DLLsToFree.RemoveAll();
    }

    static void AddBreed(LnzInfo& info, int16_t id, const char* path)
    {
        info.GetExtra().m_AncestorBreeds.Append(AncestorBreed(id, path));
    }

    // A record with texts, a seed, references (one with bytes behind its
    // terminator) and three breeds, one with an empty path.
    static std::string SampleRecordBytes()
    {
        // The record's order is adult text, young text, seed, clothing references, breed count,
        // breeds. Each text ends with a zero byte and a four-byte mark instead of having a length
        // in front, and the corrupt-record test computes its offsets from this layout.
        std::ostringstream os;
        // Writes by size, because the strings contain zero bytes that a character-pointer write
        // would stop at.
        auto write = [&os](const std::string& s) { os.write(s.data(), static_cast<std::streamsize>(s.size())); };
        write(std::string("[Breed Name]\nadult\n") + '\0');
        StreamWriteU32(os, 0x03BBCCAAu);
        write(std::string("[Breed Name]\nyoung\n") + '\0');
        StreamWriteU32(os, 0x03BBCCAAu);
        StreamWriteU32(os, 4242);
        for (int slot = 0; slot < c_NumClothSlots; ++slot) {
            // Each slot is written at full size, used or not. The zeroed array makes an unused
            // slot an empty reference and ends the names copied in below.
            unsigned char spec[ClothingSpec::c_RecordSize] = {};
            if (slot == 5) {
                spec[0] = 5;
                // The path is 25 characters, its terminator is one and "junk" is four, which makes
                // 30 bytes. The bytes behind the terminator are not part of the name, but they
                // must survive reading and writing.
                std::memcpy(spec + 4, "\\Resource\\Clothes\\Hat.clo\0junk", 30);
                std::memcpy(spec + 68, "hat.clo", 7);
            }
            os.write(reinterpret_cast<const char*>(spec), sizeof spec);
        }
        StreamWriteI32(os, 3);
        const std::vector<std::pair<int16_t, std::string>> breeds = {
            {-7, "\\Resource\\Pets\\Spot.dog"}, {300, ""}, {12, "\\Resource\\Pets\\Tab.cat"}};
        for (const auto& [id, path] : breeds) {
            // The identifier is stored as two bytes, low byte first. So -7 becomes 0xFFF9 and is
            // written F9 FF, and 300 becomes 0x012C and is written 2C 01.
            const auto u = static_cast<uint16_t>(id);
            os.put(static_cast<char>(u & 0xFF));
            os.put(static_cast<char>(u >> 8));
            // Paths carry their length in front and no terminator. An empty path is therefore just
            // a length of 0, and the next breed follows at once.
            StreamWriteU32(os, static_cast<uint32_t>(path.size()));
            write(path);
        }
        return os.str();
    }

    // Takes the record as non-const because saving a loaded record makes and keeps the cached
    // texts of both its descriptions.
    static std::string Written(LnzInfo& info)
    {
        std::ostringstream os;
        info.StreamOut(os);
        return os.str();
    }
};

TEST_F(LnzInfoTest, NewCharacterTakesTheAdultsFreshSeedForBothDescriptions)
{
    TestSandbox sandbox("lnzinfoload");
    sandbox.Write("Figures/Baby/adult.lnz", "[Little one]\nyoung.lnz\n[Breed Name]\nadult\n");
    sandbox.Write("Figures/Baby/young.lnz", "[Breed Name]\nyoung\n");
    LnzInfo info;
    // Seed 0 asks for a new one. The adult draws it, and the record and the young figure take over
    // the same number, so both descriptions are read with the same random choices.
    info.Load(nullptr, "\\Figures\\Baby\\adult.lnz", 0);
    EXPECT_GE(info.GetRandSeed(), 1u);
    EXPECT_EQ(info.GetRandSeed(), info.GetAdultLinez().GetRandSeed());
    EXPECT_EQ(info.GetKittenLinez().GetRandSeed(), info.GetRandSeed());
    EXPECT_STREQ(info.GetAdultLinez().m_BreedName, "adult");
    EXPECT_STREQ(info.GetKittenLinez().m_BreedName, "young");
    // The adult names only "young.lnz", and the name is completed with the folder of the adult's
    // own path.
    EXPECT_STREQ(info.GetKittenLinez().GetFileName(), "\\Figures\\Baby\\young.lnz");

    // A saved seed is kept.
    LnzInfo saved;
    saved.Load(nullptr, "\\Figures\\Baby\\adult.lnz", 77);
    EXPECT_EQ(saved.GetRandSeed(), 77u);
    EXPECT_EQ(saved.GetKittenLinez().GetRandSeed(), 77u);
}

// An adult description cut short before it names its young figure is the
// damaged file: the error names it (not the folder an empty name leaves);
// a young figure named but missing is named itself.
TEST_F(LnzInfoTest, AnAdultThatNamesNoYoungFigureIsTheDamagedFile)
{
    TestSandbox sandbox("lnzinfocut");
    sandbox.Write("Figures/Baby/cut.lnz", "; a description cut short\n[Breed Name]\nadult\n");
    sandbox.Write("Figures/Baby/lost.lnz", "[Little one]\ngone.lnz\n");
    // The first file has no [Little one] section, so the adult itself is blamed. The second names
    // a file that is not there, and the error gives that file's full path.
    const struct {
        const char* file;
        ErrorType error;
        const char* named;
    } cases[] = {
        {"\\Figures\\Baby\\cut.lnz", eErrDataCorruption, "\\Figures\\Baby\\cut.lnz"},
        {"\\Figures\\Baby\\lost.lnz", eErrAssetNotFound, "\\Figures\\Baby\\gone.lnz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LnzInfo info;
        try {
            info.Load(nullptr, c.file, 3);
            ADD_FAILURE() << "loaded";
        } catch (ErrorType code) {
            // Errors are thrown as plain codes, with the name they concern in a static string.
            // That string has to be read before it is cleared for the next case.
            EXPECT_EQ(code, c.error);
            EXPECT_STREQ(XApex::theirErrorParamString1, c.named);
        }
        XApex::ClearError();
    }
}

TEST_F(LnzInfoTest, FewBreedsTakeTheCharactersOwnModules)
{
    TestSandbox sandbox("lnzinfoown");
    // The figure names itself as its young one, so a single file serves for both descriptions.
    sandbox.Write("Figures/a.lnz", "[Little one]\na.lnz\n[Breed Name]\na\n");
    TestPet pet;
    pet.InitDownload(LoadInfo(), new XLibraryListSmall(c_Module, nullptr));
    // With fewer than two breeds and a character that has modules, Load takes the character's own
    // list and asks no catalogue. The one breed added below could not be found, so a lookup would
    // raise an error.
    for (int breeds : {0, 1}) {
        LnzInfo info;
        if (breeds == 1)
            AddBreed(info, 99, "\\Resource\\Pets\\Gone.dog"); // not in any catalogue: never looked up
        info.Load(&pet, "\\Figures\\a.lnz", 5);
        ASSERT_NE(info.GetAncestorLibraryList(), nullptr);
        EXPECT_EQ(Handles(info.GetAncestorLibraryList()), std::vector<plat::ModuleHandle>{c_Module});
        ASSERT_NE(info.GetAdultLinez().GetLibraryList(), nullptr);
        EXPECT_NE(info.GetAdultLinez().GetLibraryList(), info.GetAncestorLibraryList()); // its own copy
        EXPECT_EQ(Handles(info.GetKittenLinez().GetLibraryList()), std::vector<plat::ModuleHandle>{c_Module});
    }
}

TEST_F(LnzInfoTest, MissingBreedsRaiseError70NamingTheirPaths)
{
    struct Case {
        std::vector<std::pair<int16_t, const char*>> breeds;
        // Whether the character's own list is passed along. It replaces the lookup for at most one
        // breed: two breeds are looked up in spite of it, and a single breed is looked up when
        // there is no such list.
        bool fallback;
        // The missing paths joined with a comma and a space. An empty path still takes its place,
        // which gives ", x" for an empty path followed by "x".
        const char* text;
    };
    const Case cases[] = {
        {{{1, "\\Resource\\Pets\\A.dog"}, {2, "\\Resource\\Pets\\B.cat"}}, true,
            "\\Resource\\Pets\\A.dog, \\Resource\\Pets\\B.cat"},
        {{{1, "\\Resource\\Pets\\Only.dog"}}, false, "\\Resource\\Pets\\Only.dog"},
        {{{1, ""}, {2, "x"}}, true, ", x"},
    };
    XLibraryListSmall own(c_Module, nullptr);
    for (const Case& c : cases) {
        LnzInfo info;
        for (const auto& [id, path] : c.breeds)
            AddBreed(info, id, path);
        // An older list is in place before the attempt, so the null check after the error shows
        // that a failed build drops it and does not leave it for later use.
        info.GetExtra().m_AncestorLibraryList = new XLibraryListLarge(&own, 1);
        try {
            info.GetExtra().BuildAncestorLibraryList(c.fallback ? &own : nullptr);
            ADD_FAILURE() << "built a list with missing breeds";
        } catch (ErrorType error) {
            EXPECT_EQ(error, eErrAncestorBreedMissing);
            EXPECT_STREQ(XApex::theirErrorParamString1, c.text);
        }
        EXPECT_EQ(info.GetAncestorLibraryList(), nullptr);
        XApex::ClearError();
    }
    // No breeds and no fallback: an empty list.
    LnzInfo bare;
    ASSERT_NE(bare.GetExtra().BuildAncestorLibraryList(nullptr), nullptr);
    EXPECT_TRUE(Handles(bare.GetAncestorLibraryList()).empty());
}

TEST_F(LnzInfoTest, InitResetsOnlyPetsAndBabiesAndKeepsTheSavedParts)
{
    std::istringstream is(SampleRecordBytes());
    LnzInfo info;
    info.StreamIn(is);
    ASSERT_TRUE(is.good());
    XLibraryListSmall own(c_Module, nullptr);
    info.GetExtra().m_AncestorLibraryList = new XLibraryListLarge(&own, 1);
    // A marker in the working description. It shows whether Init reset that description, since the
    // record read above does not fill it.
    info.GetLinez().m_BreedName[0] = 'w';

    TestProp prop;
    info.Init(&prop);
    info.Init(nullptr);
    EXPECT_NE(info.GetAncestorLibraryList(), nullptr);
    EXPECT_EQ(info.GetLinez().m_BreedName[0], 'w');

    TestBaby baby;
    // The reset drops what can be built again, the ancestor list and the working description. The
    // seed, the breeds and the clothing references come from the saved record and have to stay.
    info.Init(&baby);
    EXPECT_EQ(info.GetAncestorLibraryList(), nullptr);
    EXPECT_EQ(info.GetLinez().m_BreedName[0], '\0');
    EXPECT_EQ(info.GetRandSeed(), 4242u);
    EXPECT_EQ(info.GetExtra().m_AncestorBreeds.GetSize(), 3);
    EXPECT_EQ(info.GetExtra().m_ClothingSpecs[5].GetSlot(), 5);
}

TEST_F(LnzInfoTest, RecordReadAndWrittenAgainGivesTheSameBytes)
{
    const std::string bytes = SampleRecordBytes();
    std::istringstream is(bytes);
    LnzInfo info;
    info.StreamIn(is);
    ASSERT_TRUE(is.good());
    // The stream must be used up exactly, since a record is followed directly by other data when
    // it is part of a larger file.
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof());
    EXPECT_EQ(info.GetRandSeed(), 4242u);
    EXPECT_EQ(info.GetAncestorLibraryList(), nullptr); // Load builds it
    const auto& breeds = info.GetExtra().m_AncestorBreeds;
    ASSERT_EQ(breeds.GetSize(), 3);
    EXPECT_EQ(breeds[0].GetClassID(), -7);
    EXPECT_EQ(breeds[1].GetClassID(), 300);
    EXPECT_EQ(breeds[1].GetPath(), "");
    EXPECT_EQ(breeds[2].GetPath(), "\\Resource\\Pets\\Tab.cat");
    EXPECT_EQ(info.GetExtra().m_ClothingSpecs[5].GetDLLFileName(), "\\Resource\\Clothes\\Hat.clo");
    // The texts are stored but not parsed yet, so the description is still invalid while the
    // record can be written back byte for byte.
    EXPECT_FALSE(info.GetAdultLinez().IsValid());
    EXPECT_EQ(Written(info), bytes);

    // A new record writes empty texts, seed 0, empty references, no breeds.
    LnzInfo fresh;
    const std::string empty = Written(fresh);
    // An empty text takes one zero byte and four mark bytes. With the seed, all the clothing
    // references and the breed count, a new record comes to 4134 bytes.
    EXPECT_EQ(empty.size(), 5u + 5u + 4u + 4116u + 4u);
    std::istringstream again(empty);
    LnzInfo back;
    back.StreamIn(again);
    EXPECT_TRUE(again.good());
    EXPECT_EQ(Written(back), empty);
}

TEST_F(LnzInfoTest, CorruptRecordsFailTheStreamAndChangeNothing)
{
    const std::string good = SampleRecordBytes();
    const size_t adultEnd = good.find('\0');
    // Skips the zero byte and the four bytes of the mark. The seed is found the same way from the
    // end of the young text, and the fields behind it have fixed sizes up to the first breed.
    const size_t youngStart = adultEnd + 5;
    const size_t seedAt = good.find('\0', youngStart) + 5;
    const size_t specsAt = seedAt + 4;
    const size_t countAt = specsAt + 4116;
    const size_t firstBreed = countAt + 4;

    // Replaces only the four count bytes and leaves the three breeds behind them as they were.
    auto withCount = [&](int32_t n) {
        std::string s = good.substr(0, countAt);
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((static_cast<uint32_t>(n) >> (8 * i)) & 0xFF);
        return s + good.substr(firstBreed);
    };
    auto withLength = [&](uint32_t length) {
        std::string s = good;
        // A breed starts with its two-byte identifier, so its length is at offset 2 and its path
        // at offset 6.
        for (int i = 0; i < 4; ++i)
            s[firstBreed + 2 + static_cast<size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
        return s;
    };
    std::string wrongMark = good;
    wrongMark[adultEnd + 1] = 'X';
    std::string zeroInPath = good;
    // The fourth character of the first path. The stored length still counts it, so the path is
    // complete in bytes but contains a terminator.
    zeroInPath[firstBreed + 6 + 3] = '\0';

    // The first group cuts the record inside one field after another. The rest keeps the layout
    // and breaks one rule each, most with the nearest value outside the range: 65 breeds where 64
    // are allowed, or a path of 260 bytes where 259 are.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"inside the first text", good.substr(0, 5)},
        {"inside the first end mark", good.substr(0, adultEnd + 3)},
        {"inside the second text", good.substr(0, youngStart + 4)},
        {"inside the seed", good.substr(0, seedAt + 2)},
        {"inside the references", good.substr(0, specsAt + 1000)},
        {"inside the count", good.substr(0, countAt + 3)},
        {"inside an identifier", good.substr(0, firstBreed + 1)},
        {"inside a length", good.substr(0, firstBreed + 4)},
        {"inside a path", good.substr(0, firstBreed + 10)},
        {"a wrong end mark", wrongMark},
        {"no zero byte before the end", std::string(200, 'a')},
        {"an over-long text", std::string(LnzInfo::c_MaxCachedTextSize + 1, 'a') + '\0' + good.substr(adultEnd + 1)},
        {"a negative count", withCount(-1)},
        {"a count above 64", withCount(65)},
        {"a huge count", withCount(INT_MAX)},
        {"a path over 259 bytes", withLength(260)},
        {"a huge path length", withLength(0xFFFFFFFFu)},
        {"a zero byte inside a path", zeroInPath},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        LnzInfo info;
        // The record starts with a breed of its own. Reading must take over all parts or none, so
        // this breed has to survive even the cases that fail only in the last field.
        info.GetExtra().m_AncestorBreeds.Append(AncestorBreed(1, "kept"));
        std::istringstream is(bytes);
        info.StreamIn(is);
        EXPECT_TRUE(is.fail());
        EXPECT_EQ(info.GetRandSeed(), 0u);
        ASSERT_EQ(info.GetExtra().m_AncestorBreeds.GetSize(), 1);
        EXPECT_EQ(info.GetExtra().m_AncestorBreeds[0].GetPath(), "kept");
        EXPECT_EQ(info.GetAncestorLibraryList(), nullptr);
        EXPECT_EQ(info.GetAdultLinez().m_CachedText, nullptr);
    }
}

TEST_F(LnzInfoTest, CopyFromAnotherRecordTakesAllButTheSeed)
{
    std::istringstream is(SampleRecordBytes());
    LnzInfo source;
    source.StreamIn(is);
    XLibraryListSmall own(c_Module, nullptr);
    source.GetExtra().m_AncestorLibraryList = new XLibraryListLarge(&own, 1);

    LnzInfo copy;
    copy.StreamIn(source);
    EXPECT_EQ(copy.GetRandSeed(), 0u);
    ASSERT_NE(copy.GetAncestorLibraryList(), nullptr);
    // The copy must have a list of its own with the same modules, not share the pointer with its
    // source.
    EXPECT_NE(copy.GetAncestorLibraryList(), source.GetAncestorLibraryList());
    EXPECT_EQ(Handles(copy.GetAncestorLibraryList()), std::vector<plat::ModuleHandle>{c_Module});
    // Everything but the seed is written as the source writes it.
    std::string a = Written(source);
    std::string b = Written(copy);
    // Behind the first zero byte and its mark starts the young text, and behind that text's zero
    // byte and mark stands the seed. Its four bytes are set to zero in the source's record,
    // because the copy keeps seed 0 and all else must match.
    const size_t seedAt = a.find('\0', a.find('\0') + 5) + 5;
    a.replace(seedAt, 4, 4, '\0');
    EXPECT_EQ(a, b);
}

TEST_F(LnzInfoTest, RawAdultOnlyWhenItsFileExists)
{
    TestSandbox sandbox("lnzinforaw");
    sandbox.Write("Figures/a.lnz", "[Little one]\na.lnz\n[Breed Name]\nplain\n");
    sandbox.Write("Figures/b.lnz", "[Little one]\nb.lnz\n[Breed Name]\nplain\n");
    sandbox.Write("Figures/raw_b.lnz", "[Breed Name]\nraw\n");
    LnzInfo plain;
    plain.Load(nullptr, "\\Figures\\a.lnz", 3);
    Linez into(nullptr);
    // Without a raw_ file beside the adult's, the record's own adult description is returned and
    // nothing is loaded into the argument. Callers therefore have to use the returned reference
    // and not the object they passed.
    EXPECT_EQ(&plain.LoadAdultSexLinez(into), &plain.GetAdultLinez());

    LnzInfo raw;
    raw.Load(nullptr, "\\Figures\\b.lnz", 3);
    const Linez& got = raw.LoadAdultSexLinez(into);
    EXPECT_EQ(&got, &into);
    EXPECT_STREQ(got.m_BreedName, "raw");
    // The raw figure is read with the record's seed, so its random choices follow the same number
    // as the other two descriptions.
    EXPECT_EQ(got.GetRandSeed(), 3u);
}

TEST_F(LnzInfoTest, ClothesComeBackOnTheAdultAndACopyOnTheYoungOne)
{
    TestSandbox sandbox("lnzinfoclothes");
    sandbox.Write("Figures/a.lnz", "[Little one]\nb.lnz\n");
    sandbox.Write("Figures/b.lnz", "[Breed Name]\nyoung\n");
    LnzInfo info;
    info.Load(nullptr, "\\Figures\\a.lnz", 3);
    // All references are empty here, which counts as success. Both descriptions still get a
    // clothing set, each its own object.
    EXPECT_TRUE(info.LoadClothes());
    ASSERT_NE(info.GetAdultLinez().GetClothing(), nullptr);
    ASSERT_NE(info.GetKittenLinez().GetClothing(), nullptr);
    EXPECT_NE(info.GetAdultLinez().GetClothing(), info.GetKittenLinez().GetClothing());

    ClothingSpec& missing = info.GetExtra().m_ClothingSpecs[3];
    missing.SetSlot(3);
    missing.SetDLLFileName("\\Resource\\Clothes\\Gone.clo");
    missing.SetLNZFileName("gone.clo");
    // One item that cannot be loaded makes the result false, but the young figure still receives
    // its copy of whatever the adult has on.
    EXPECT_FALSE(info.LoadClothes());
    ASSERT_NE(info.GetKittenLinez().GetClothing(), nullptr);
    EXPECT_EQ(info.GetKittenLinez().GetClothing()->GetNumItems(), info.GetAdultLinez().GetClothing()->GetNumItems());
}

// The pet catalogue is empty here, so every breed an ancestor trait names is
// missing: mating raises error 4 after drawing the child's seed.
TEST_F(LnzInfoTest, MateDrawsTheSeedThenRefusesBreedsWithoutACatalogueRecord)
{
    TestPet mother;
    TestPet father;
    LnzInfo child;
    AddBreed(child, 5, "old");
    // A caller's value never stands for a mating that did not happen.
    bool success = true;
    mystring breedName("none");

    // Without pregnancy data there is nothing to mate.
    child.Mate(mother, father, success, breedName);
    // The flag is cleared even when there is nothing to mate, while the seed and the breed added
    // above stay untouched.
    EXPECT_FALSE(success);
    EXPECT_EQ(child.GetRandSeed(), 0u);
    EXPECT_EQ(child.GetExtra().m_AncestorBreeds.GetSize(), 1);

    // The child's genome waits in the mother's record. Its presence is what makes Mate go ahead.
    mother.GetFuzloInfo()->m_PendingGenome = std::make_unique<Genome>();
    plat::SeedRandom(1234);
    // The first number drawn is worked out in advance and the generator then set back, so Mate
    // draws the same one. A draw of 0 gives seed 1, and 32767 gives 8191 + 1 = 8192. The result is
    // thus not 0, which Load would take as a request for a new seed.
    const auto expectedSeed = static_cast<uint32_t>((plat::NextRandom() >> 2) + 1);
    plat::SeedRandom(1234);
    g_DoLnzMateCalls = 0;
    success = true;
    try {
        child.Mate(mother, father, success, breedName);
        ADD_FAILURE() << "mated without a catalogue record";
    } catch (ErrorType error) {
        EXPECT_EQ(error, eErrResourceNotFound);
        // The error text is the breed's number, since without a catalogue record there is no path
        // to name. A default genome gives the number expected here.
        const int32_t firstBreed = Genome().GetLooksChromosome(0).GetAllele(3).Center();
        EXPECT_EQ(std::string(XApex::theirErrorParamString1), std::to_string(firstBreed));
    }
    EXPECT_FALSE(success);
    EXPECT_EQ(child.GetRandSeed(), expectedSeed);
    EXPECT_GE(child.GetRandSeed(), 1u);
    EXPECT_LE(child.GetRandSeed(), 8192u);
    // The old breed is already gone when the error is raised. A refused mating therefore leaves a
    // new seed, no breeds and no ancestor list, but does not touch the name.
    EXPECT_EQ(child.GetExtra().m_AncestorBreeds.GetSize(), 0);
    EXPECT_EQ(child.GetAncestorLibraryList(), nullptr);
    EXPECT_EQ(g_DoLnzMateCalls, 0);
    EXPECT_STREQ(breedName.c_str(), "none");
}


TEST_F(LnzInfoTest, AverageMovesTheAdultsShapeTowardTheYoungFigure)
{
    TestSandbox sandbox("lnzinfoaverage");
    sandbox.Write("Figures/adult.lnz", "[Little one]\nyoung.lnz\n[Breed Name]\nadult\n[Default Scales]\n100\n130\n"
                                       "[Thin/Fat]\n2 0 7\n[Move]\n5 0 0 0 5\n");
    sandbox.Write("Figures/young.lnz", "[Breed Name]\nyoung\n[Default Scales]\n80\n117\n"
                                       "[Thin/Fat]\n2 0 0\n[Move]\n5 0 -7 0 5\n");
    LnzInfo info;
    info.Load(nullptr, "\\Figures\\adult.lnz", 9);
    struct Case {
        int32_t percent;
        int32_t scale0, scale1, fat, moveY;
    };
    // The adult comes first: 0 is the adult's shape, 100 the young one's,
    // each step truncated toward zero.
    const Case cases[] = {{0, 100, 130, 7, 0}, {50, 90, 124, 4, -3}, {100, 80, 117, 0, -7}};
    // At 50 percent the second scale goes from 130 toward 117 by -13 * 50 / 100 = -6.5, cut to -6,
    // which gives 124. In the same way fat goes from 7 to 4 and the offset from 0 to -3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // Each call starts from the two loaded descriptions, not from the last mixture. Otherwise
        // the case for 100 would continue from the values left by 50.
        info.Average(c.percent);
        const Linez& w = info.GetLinez();
        EXPECT_EQ(w.m_DefaultScales[0], c.scale0);
        EXPECT_EQ(w.m_DefaultScales[1], c.scale1);
        EXPECT_EQ(w.m_Fat[2], c.fat);
        // Both figures move ball 5, and the mixture holds one blended move instead of both.
        ASSERT_EQ(w.m_NumMoves, 1);
        EXPECT_EQ(w.m_Moves[0].m_Offset[1], c.moveY);
        // Everything but the shape is the adult's.
        EXPECT_STREQ(w.m_BreedName, "adult");
    }
    // The sources stay as they were read.
    EXPECT_EQ(info.GetAdultLinez().m_DefaultScales[0], 100);
    EXPECT_EQ(info.GetKittenLinez().m_DefaultScales[0], 80);
}

TEST_F(LnzInfoTest, SavedRecordKeepsItsTextsWhenTheFilesChange)
{
    TestSandbox sandbox("lnzinfocached");
    sandbox.Write("Figures/adult.lnz", "[Little one]\nyoung.lnz\n[Breed Name]\nfirst adult\n");
    sandbox.Write("Figures/young.lnz", "[Breed Name]\nfirst young\n");
    LnzInfo info;
    info.Load(nullptr, "\\Figures\\adult.lnz", 21);
    // The descriptions came from files and hold no text yet. Writing the record is what makes the
    // texts.
    EXPECT_FALSE(info.GetAdultLinez().HasCachedBytes());
    const std::string bytes = Written(info);
    // Saving made and kept both texts, and writes them again unchanged.
    EXPECT_TRUE(info.GetAdultLinez().HasCachedBytes());
    EXPECT_TRUE(info.GetKittenLinez().HasCachedBytes());
    EXPECT_NE(bytes.find("first adult\n"), std::string::npos);
    EXPECT_EQ(Written(info), bytes);

    // Both files change after saving. The saved record must still load the first pair from its
    // texts, while a new record with the same path and seed sees the second.
    sandbox.Write("Figures/adult.lnz", "[Little one]\nyoung.lnz\n[Breed Name]\nsecond adult\n");
    sandbox.Write("Figures/young.lnz", "[Breed Name]\nsecond young\n");
    std::istringstream is(bytes);
    LnzInfo saved;
    saved.StreamIn(is);
    ASSERT_TRUE(is.good());
    saved.Load(nullptr, "\\Figures\\adult.lnz", saved.GetRandSeed());
    EXPECT_STREQ(saved.GetAdultLinez().m_BreedName, "first adult");
    EXPECT_STREQ(saved.GetKittenLinez().m_BreedName, "first young");
    EXPECT_EQ(saved.GetRandSeed(), 21u);
    EXPECT_EQ(Written(saved), bytes);

    // A fresh record reads the files as they are now.
    LnzInfo fresh;
    fresh.Load(nullptr, "\\Figures\\adult.lnz", 21);
    EXPECT_STREQ(fresh.GetAdultLinez().m_BreedName, "second adult");

    // A failed read keeps the texts the record had.
    std::istringstream cut(bytes.substr(0, 10));
    saved.StreamIn(cut);
    EXPECT_TRUE(cut.fail());
    EXPECT_EQ(Written(saved), bytes);
}

// A newborn's mixed figures name no young file: a saved record of such a
// pair (as a pregnant mother's file holds it) loads from its two texts.
TEST_F(LnzInfoTest, SavedMixedFiguresThatNameNoYoungFileLoadFromTheirTexts)
{
    TestSandbox sandbox("lnzinfomixed");
    sandbox.Write("Figures/adult.lnz", "[Little one]\nyoung.lnz\n[Breed Name]\nmixed adult\n");
    sandbox.Write("Figures/young.lnz", "[Breed Name]\nmixed young\n");
    LnzInfo made;
    made.Load(nullptr, "\\Figures\\adult.lnz", 9);
    std::string bytes = Written(made);
    const std::string named = "[Little one]\nyoung.lnz\n";
    const size_t at = bytes.find(named);
    ASSERT_NE(at, std::string::npos);
    // The texts have no stored length, only an end mark, so characters can be taken out of the
    // middle and the record stays well formed.
    bytes.erase(at, named.size());
    // With the young file gone and no name for it in the adult's text, the young figure can only
    // come from the record.
    std::filesystem::remove(sandbox.Program() / "Figures/young.lnz");

    std::istringstream is(bytes);
    LnzInfo saved;
    saved.StreamIn(is);
    ASSERT_TRUE(is.good());
    saved.Load(nullptr, "\\Figures\\adult.lnz", saved.GetRandSeed());
    EXPECT_STREQ(saved.GetAdultLinez().m_BreedName, "mixed adult");
    EXPECT_STREQ(saved.GetKittenLinez().m_BreedName, "mixed young");
    EXPECT_EQ(saved.GetKittenLinez().GetRandSeed(), 9u);
    EXPECT_EQ(Written(saved), bytes);
}

// ---- breeds from a catalogue of the test's own ----

// A pet that notes its hooks in a shared log.
class LoggingPet : public TestPet {
public:
    // The log is held by reference and shared by all pets of a test, so their calls end up in one
    // sequence. It has to outlive the pets.
    LoggingPet(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}

    void DoDownloadPreBreeding(LnzInfo&, XPhenotype&, const PetSprite& other) const override
    {
        // The cast requires the other parent to be a LoggingPet too, as both parents are in the
        // tests that use this class.
        m_Log.push_back(m_Name + " prepares with " + static_cast<const LoggingPet&>(other).m_Name);
    }
    bool DoDownloadBreeding(LnzInfo&, XPhenotype&, const PetSprite& other) const override
    {
        m_Log.push_back(m_Name + " breeds with " + static_cast<const LoggingPet&>(other).m_Name);
        // True tells the mating that this parent made the child's figure itself. The other parent
        // is then not asked if it comes later, and the mixer is not called.
        return m_MixesItself;
    }
    void FixupTrait(int32_t trait, XPhenotype&) const override
    {
        m_Log.push_back(m_Name + " fixes " + std::to_string(trait));
    }

    bool m_MixesItself = false;

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

// Breed classes 11 (a cat from the fixture module Alpha.toy, resource tag
// "Alph"), 12 (a dog from Beta.toy, "Beta") and 13 (a module whose object
// is not a pet). Each pet holds its module, loaded as data, through a list
// of its own. After `petsAllowed` pets every module yields nothing.
class TestBreedSource : public LnzBreedSource {
public:
    explicit TestBreedSource(std::vector<std::string>& log) : m_Log(log)
    {
        Add(11, "\\Resource\\Pets\\Alpha.cat");
        Add(12, "\\Resource\\Pets\\Beta.dog");
        Add(13, "\\Resource\\Pets\\Odd.cat");
        // Installed for the whole program while this object lives and taken out by the destructor,
        // so only one such source may exist at a time.
        LnzBreedSource::Set(this);
    }
    ~TestBreedSource() override { LnzBreedSource::Set(nullptr); }

    const LoadInfo* FindBreed(int16_t classID) const override
    {
        ++m_Lookups;
        const auto found = m_Records.find(classID);
        // An unknown class gives null. The returned pointer leads into the map, whose entries stay
        // where they are, so it holds as long as the source does.
        return found != m_Records.end() ? &found->second : nullptr;
    }
    XDownload* NewBreedObject(const LoadInfo& record) const override
    {
        // Class 13 has a record but yields no object, which separates a breed that cannot be found
        // from one that is found and is not a pet. A used-up allowance gives the same result for
        // the other classes.
        if (record.itsClassID == 13 || m_PetsAllowed == 0)
            return nullptr;
        --m_PetsAllowed;
        const bool cat = record.itsClassID == 11;
        auto* pet = new LoggingPet(m_Log, cat ? "Alpha" : "Beta");
        pet->m_Dog = !cat;
        const std::string module = std::string(CUBBIT_FIXTURE_MODULE_DIR) + (cat ? "/addons/Alpha.toy" : "/addons/Beta.toy");
        // Each pet opens the module again and gets a list of its own, so no two pets share a list
        // object.
        pet->InitDownload(record, new XLibraryListSmall(plat::LoadModuleAsData(module), nullptr));
        return pet;
    }

    // Both counters change inside const functions, so they are mutable. Tests read the first to
    // prove that a lookup took place or did not, and lower the second to make breeds fail midway.
    mutable int m_Lookups = 0;
    mutable int m_PetsAllowed = 1000;

private:
    void Add(int16_t id, const char* path)
    {
        LoadInfo record(-1, "breed");
        record.itsClassID = id;
        record.itsItemIndex = 0;
        std::strcpy(record.itsDLLName, path);
        m_Records.emplace(id, record);
    }

    std::map<int16_t, LoadInfo> m_Records;
    std::vector<std::string>& m_Log;
};

// The resource tags of a library list's modules, in order.
std::vector<std::string> Tags(const XLibraryList* list)
{
    std::vector<std::string> tags;
    for (plat::ModuleHandle h : Handles(list)) {
        char tag[32];
        // A module without a tag becomes "?", so the tags stay in line with the handles and a
        // missing one shows in the comparison.
        tags.push_back(XDownload::s_GetResourceTag(h, tag, sizeof tag) != nullptr ? tag : "?");
    }
    return tags;
}

class LnzInfoBreedTest : public LnzInfoTest {
protected:
    void TearDown() override
    {
        // The fixture modules the breed pets held.
        XLibraryList::s_FreeDLLs();
        LnzInfoTest::TearDown();
    }

    // The ancestor figures the phenotype reads for a cat and a dog breed.
    static void WriteAncestorFigures(TestSandbox& sandbox)
    {
        // The folder and the file are both named after the module's resource tag, below a folder
        // for the species, so these names have to match the tags of the fixture modules.
        sandbox.Write("FzlFiles/Cat/Alph/Alph.lnz", "[Breed Name]\nalpha\n[Default Scales]\n90\n120\n");
        sandbox.Write("FzlFiles/Dog/Beta/Beta.lnz", "[Breed Name]\nbeta\n[Default Scales]\n110\n140\n");
    }

    // Parents whose ancestor traits name breed 11 (the mother) and 12 (the
    // father), but the mother's trait 5 names 12 and the father's trait 7
    // names 11.
    // The pending genome: set 0 the mother's gamete, set 1 the father's.
    void Expect(LoggingPet& mother, LnzInfo&)
    {
        auto pending = std::make_unique<Genome>();
        Chromosome& mum = pending->GetChromosome(0, Genome::eLooks);
        Chromosome& dad = pending->GetChromosome(1, Genome::eLooks);
        for (int32_t t = 2; t < mum.GetNumAlleles(); ++t) {
            // Position 5 holds 12 in both sets and position 7 holds 11 in both. Both breeds
            // therefore occur in the child whichever set a trait is taken from, and the tests can
            // count on two of them.
            mum.AlleleAt(t).SetCenter(t == 5 ? 12 : 11);
            dad.AlleleAt(t).SetCenter(t == 7 ? 11 : 12);
        }
        mother.GetFuzloInfo()->m_PendingGenome = std::move(pending);
    }

    std::vector<std::string> log;
};

TEST_F(LnzInfoBreedTest, FoundBreedsGiveTheirModulesInBreedOrder)
{
    TestBreedSource source(log);
    XLibraryListSmall own(c_Module, nullptr);
    LnzInfo info;
    // One breed and the character's own list: no catalogue lookup.
    AddBreed(info, 12, "\\Resource\\Pets\\Beta.dog");
    info.GetExtra().BuildAncestorLibraryList(&own);
    EXPECT_EQ(Handles(info.GetAncestorLibraryList()), std::vector<plat::ModuleHandle>{c_Module});
    EXPECT_EQ(source.m_Lookups, 0);

    AddBreed(info, 11, "\\Resource\\Pets\\Alpha.cat");
    ASSERT_NE(info.GetExtra().BuildAncestorLibraryList(&own), nullptr);
    // The modules follow the order in which the breeds were added, 12 and then 11, not their
    // numbers.
    EXPECT_EQ(Tags(info.GetAncestorLibraryList()), (std::vector<std::string>{"Beta", "Alph"}));
    EXPECT_EQ(source.m_Lookups, 2);

    // A module whose object is not a pet counts as a missing breed.
    AddBreed(info, 13, "\\Resource\\Pets\\Odd.cat");
    try {
        info.GetExtra().BuildAncestorLibraryList(&own);
        ADD_FAILURE() << "built a list with a breed that is no pet";
    } catch (ErrorType error) {
        EXPECT_EQ(error, eErrAncestorBreedMissing);
        // Only the breed that failed is named, although the other two were looked up in the same
        // call.
        EXPECT_STREQ(XApex::theirErrorParamString1, "\\Resource\\Pets\\Odd.cat");
    }
    EXPECT_EQ(info.GetAncestorLibraryList(), nullptr);
}

TEST_F(LnzInfoBreedTest, MateCallsBothParentsHooksInOrderAndRecordsTheBreeds)
{
    TestSandbox sandbox("lnzinfomate");
    WriteAncestorFigures(sandbox);
    TestBreedSource source(log);

    // When neither parent makes the child's figure, the mixer needs frame
    // data: these pets have no figure and the ancestors' figures none, so
    // the mix is refused (error 14 naming the primary ancestor's file) and
    // the mating does not count as a success.
    struct Case {
        bool motherMixes;
        bool fatherMixes;
        std::vector<std::string> hooks;
        // Expected calls of the mixer: one when both parents decline, none when either of them
        // makes the figure.
        int32_t mixes;
    };
    const Case cases[] = {
        {false, false, {"mum prepares with dad", "dad prepares with mum", "mum breeds with dad", "dad breeds with mum"}, 1},
        {true, false, {"mum prepares with dad", "dad prepares with mum", "mum breeds with dad"}, 0},
        {false, true, {"mum prepares with dad", "dad prepares with mum", "mum breeds with dad", "dad breeds with mum"}, 0},
    };
    std::string firstRecord;
    for (const Case& c : cases) {
        // Builds a different number for each case, 41, 30 and 40, from the hook count and the
        // mixer calls.
        SCOPED_TRACE(c.hooks.size() * 10 + static_cast<size_t>(c.mixes));
        LoggingPet mother(log, "mum");
        LoggingPet father(log, "dad");
        mother.m_MixesItself = c.motherMixes;
        father.m_MixesItself = c.fatherMixes;
        LnzInfo child;
        Expect(mother, child);
        // Setting up the parents may have left entries, and the positions checked below count from
        // the start of Mate.
        log.clear();
        g_DoLnzMateCalls = 0;
        plat::SeedRandom(99);
        const auto expectedSeed = static_cast<uint32_t>((plat::NextRandom() >> 2) + 1);
        plat::SeedRandom(99);
        bool success = false;
        mystring breedName;
        auto text = [](const Linez& lnz) {
            std::ostringstream os;
            lnz.StreamOut(os);
            return os.str();
        };
        // The hooks of these pets write nothing into the child and the mixer refuses, so both
        // descriptions must read the same after the mating in all three cases.
        const std::string adultBefore = text(child.GetAdultLinez());
        const std::string youngBefore = text(child.GetKittenLinez());
        try {
            child.Mate(mother, father, success, breedName);
            EXPECT_EQ(c.mixes, 0) << "mixed a child without frame data";
        } catch (ErrorType error) {
            EXPECT_EQ(c.mixes, 1);
            EXPECT_EQ(error, eErrAssetNotFound);
            EXPECT_NE(std::string(XApex::theirErrorParamString1).find(".lnz"), std::string::npos);
            XApex::ClearError();
        }

        EXPECT_EQ(success, c.mixes == 0);
        EXPECT_EQ(text(child.GetAdultLinez()), adultBefore);
        EXPECT_EQ(text(child.GetKittenLinez()), youngBefore);
        EXPECT_EQ(child.GetRandSeed(), expectedSeed);
        EXPECT_EQ(g_DoLnzMateCalls, c.mixes);
        // Each ancestor trait was fixed by its breed before the parents'
        // hooks ran, and the parents' hooks in the mother-first order.
        ASSERT_EQ(log.size(), 11 + c.hooks.size());
        // The first eleven entries come from the breed pets, one for each trait fixed. Only which
        // breed fixed a trait depends on the draw, so either name is accepted.
        for (size_t i = 0; i < 11; ++i)
            EXPECT_TRUE(log[i].rfind("Alpha fixes ", 0) == 0 || log[i].rfind("Beta fixes ", 0) == 0) << log[i];
        EXPECT_EQ(std::vector<std::string>(log.begin() + 11, log.end()), c.hooks);

        // Both breeds once, the primary first and named; the ancestor list
        // holds their modules in that order.
        const auto& breeds = child.GetExtra().m_AncestorBreeds;
        ASSERT_EQ(breeds.GetSize(), 2);
        EXPECT_NE(breeds[0].GetClassID(), breeds[1].GetClassID());
        // Which breed is the primary one depends on the draw. The test reads it from the record
        // and then requires the name, the path and the module order to agree with it.
        const bool alphaFirst = breeds[0].GetClassID() == 11;
        EXPECT_STREQ(breedName.c_str(), alphaFirst ? "Alpha" : "Beta");
        EXPECT_EQ(breeds[0].GetPath(), alphaFirst ? "\\Resource\\Pets\\Alpha.cat" : "\\Resource\\Pets\\Beta.dog");
        // The ancestor list is built after the child's figure is made, so there is none to check
        // when the mixer has thrown.
        if (c.mixes == 0) {
            ASSERT_NE(child.GetAncestorLibraryList(), nullptr);
            EXPECT_EQ(Tags(child.GetAncestorLibraryList()),
                alphaFirst ? (std::vector<std::string>{"Alph", "Beta"}) : (std::vector<std::string>{"Beta", "Alph"}));
        }

        // The same generator seed gives the same record.
        const std::string record = Written(child);
        if (firstRecord.empty())
            firstRecord = record;
        // All three cases start from the same generator seed. The records must match even though
        // different parents made the figure, and even when the mixing failed after the breeds were
        // recorded.
        EXPECT_EQ(record, firstRecord);
    }
}

TEST_F(LnzInfoBreedTest, MateRefusesBreedsThatYieldNoPet)
{
    TestSandbox sandbox("lnzinfomatebad");
    WriteAncestorFigures(sandbox);
    TestBreedSource source(log);
    LoggingPet mother(log, "mum");
    LoggingPet father(log, "dad");
    bool success = false;
    mystring breedName;

    // A module without a pet: error 6 naming the module.
    {
        LnzInfo child;
        Expect(mother, child);
        auto& dad = mother.GetFuzloInfo()->m_PendingGenome->GetChromosome(1, Genome::eLooks);
        // Only one position in the father's set names class 13, and that is enough for the mating
        // to be refused.
        dad.AlleleAt(9).SetCenter(13);
        try {
            child.Mate(mother, father, success, breedName);
            ADD_FAILURE() << "mated with a breed that is no pet";
        } catch (ErrorType error) {
            EXPECT_EQ(error, eErrFileNotFound);
            EXPECT_STREQ(XApex::theirErrorParamString1, "\\Resource\\Pets\\Odd.cat");
        }
        EXPECT_FALSE(success);
        XApex::ClearError();
    }

    // A breed whose module goes missing before the end: the child is made
    // (by the mother here), then the ancestor list raises error 70 and
    // stays null.
    {
        LnzInfo child;
        Expect(mother, child);
        // Two objects cover one pet for each of the two breeds during the mating. The ancestor
        // list then asks for another, gets nothing and reports the breed as missing.
        source.m_PetsAllowed = 2;
        mother.m_MixesItself = true;
        g_DoLnzMateCalls = 0;
        try {
            child.Mate(mother, father, success, breedName);
            ADD_FAILURE() << "built the ancestor list of a missing breed";
        } catch (ErrorType error) {
            EXPECT_EQ(error, eErrAncestorBreedMissing);
        }
        // The flag is set as soon as the child's figure is made, before the list is built. A
        // caller can therefore see true together with an error, and the breeds are recorded while
        // the list is null.
        EXPECT_TRUE(success);
        EXPECT_EQ(g_DoLnzMateCalls, 0);
        EXPECT_EQ(child.GetExtra().m_AncestorBreeds.GetSize(), 2);
        EXPECT_EQ(child.GetAncestorLibraryList(), nullptr);
    }
}

} // namespace
