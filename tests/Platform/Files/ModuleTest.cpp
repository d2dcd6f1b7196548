/*
 * Checks loading module files either as data, where just the resource pack is read, or as code,
 * where the file is also run, and reading resources and strings through the handles. The fixture
 * points an environment variable at a marker file that appears once the fixture module's code has
 * run, so a test can prove that a refused or data-only load ran nothing. Tests that need a bad or
 * changed module write a copy into a scratch folder and leave the built fixtures alone. Loads are
 * counted, so each successful load is paired with a release.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/ResourcePack.h"
#include "support/DamagedModules.h"

namespace fs = std::filesystem;
using plat::ResName;

namespace {

const std::string kFixtures = CUBBIT_FIXTURE_MODULE_DIR;
const std::string kToy = kFixtures + "/Fixture.toy";
const std::string kRez = kFixtures + "/FixtureRez.dll";
const std::string kSnd = kFixtures + "/FixtureSnd.dll";

// Finds a resource and copies its bytes by size, so a zero byte would not cut the text short. The
// two marker texts keep a failed lookup apart from a handle that yields no data.
std::string Resource(plat::ModuleHandle m, ResName type, ResName name)
{
    plat::ResourceHandle r = plat::FindModuleResource(m, type, name);
    if (r == nullptr)
        return "<missing>";
    const void* data = plat::ResourceData(m, r);
    return data == nullptr ? "<no data>" : std::string(static_cast<const char*>(data), plat::ResourceSize(m, r));
}

std::string String(plat::ModuleHandle m, int id)
{
    char buffer[256];
    // Old text in the buffer shows up in the result if a failed lookup leaves the buffer
    // untouched; callers expect "" for a missing string.
    std::strcpy(buffer, "stale");
    int n = plat::LoadModuleString(m, id, buffer, sizeof buffer);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("cubbit-module-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Must be known to the module before it is loaded, since its code runs during the load.
        // The file itself is not created here: its absence is what tests look at.
        marker = folder / "initialiser-ran";
        ::setenv("CUBBIT_FIXTURE_MARKER", marker.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("CUBBIT_FIXTURE_MARKER");
        fs::remove_all(folder);
    }

    // A copy of a fixture module whose pack is replaced by `pack` (bytes as
    // given, unchecked).
    std::string CopyWithPack(const std::string& module, const std::vector<uint8_t>& pack, const char* name)
    {
        std::string copy = (folder / name).string();
        fs::copy_file(module, copy);
        std::string error;
        // A failure here is recorded but does not stop the caller, which still gets the path back.
        EXPECT_TRUE(plat::AttachPackToFile(copy, pack, error)) << error;
        return copy;
    }

    fs::path folder;
    fs::path marker;
};

} // namespace

TEST_F(ModuleTest, LoadingAsDataRunsNoCodeAndLoadingAsCodeDoes)
{
    // The data load has to come first: once the code load has created the marker, its absence
    // could no longer be checked.
    plat::ModuleHandle data = plat::LoadModuleAsData(kToy);
    ASSERT_NE(data, nullptr) << plat::LastModuleError();
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(String(data, 1000), "Fixture Toy");
    // A data handle gives no entry points, even for a name that the code handle below does find.
    EXPECT_EQ(plat::FindModuleEntry(data, "GetDLLVersion"), nullptr);

    plat::ModuleHandle code = plat::LoadModule(kToy);
    ASSERT_NE(code, nullptr) << plat::LastModuleError();
    EXPECT_TRUE(fs::exists(marker));
    // The same file loaded both ways gives two separate handles, and each needs its own release.
    EXPECT_NE(code, data);
    EXPECT_EQ(String(code, 1000), "Fixture Toy");

    EXPECT_NE(plat::FindModuleEntry(code, "GetDLLVersion"), nullptr);
    // Nothing checks the cast, so the signature must agree with the function in the fixture
    // module.
    auto answer = reinterpret_cast<int (*)(int)>(plat::FindModuleEntry(code, "FixtureAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(20), 41);
    // Missing entry points, and symbols the module keeps hidden, are null.
    EXPECT_EQ(plat::FindModuleEntry(code, "GetSprite"), nullptr);
    EXPECT_EQ(plat::FindModuleEntry(code, "FixtureHidden"), nullptr);
    EXPECT_EQ(plat::FindModuleEntry(code, nullptr), nullptr);

    EXPECT_TRUE(plat::ReleaseModule(code));
    EXPECT_TRUE(plat::ReleaseModule(data));
}

TEST_F(ModuleTest, ResourcesAreFoundByTypeAndNameIgnoringCase)
{
    plat::ModuleHandle toy = plat::LoadModuleAsData(kToy);
    ASSERT_NE(toy, nullptr) << plat::LastModuleError();
    // The text resource keeps its carriage return: text mode is the reader's
    // business, not the module's.
    EXPECT_EQ(Resource(toy, ResName::Text("TXT"), ResName::Text("NOTE")), "a\r\nb");
    EXPECT_EQ(Resource(toy, ResName::Text("txt"), ResName::Text("note")), "a\r\nb");
    EXPECT_EQ(Resource(toy, ResName::Text("bmp"), ResName::Text("picture")), "BM fixture picture");
    // "NOTE" exists under "TXT" only; the type is as much a part of the key as the name.
    EXPECT_EQ(Resource(toy, ResName::Text("WAV"), ResName::Text("NOTE")), "<missing>");

    plat::ModuleHandle rez = plat::LoadModuleAsData(kRez);
    plat::ModuleHandle snd = plat::LoadModuleAsData(kSnd);
    ASSERT_NE(rez, nullptr) << plat::LastModuleError();
    ASSERT_NE(snd, nullptr) << plat::LastModuleError();
    EXPECT_EQ(Resource(rez, ResName::Text("WAV"), ResName::Text("chime")), "resource-module chime");
    // Both modules hold a "chime" under the same type, so this fails if a lookup strays into
    // another loaded module.
    EXPECT_EQ(Resource(snd, ResName::Text("WAV"), ResName::Text("chime")), "sound-module chime");
    EXPECT_EQ(Resource(rez, ResName::Number(plat::rt::Bitmap), ResName::Number(504)), "BM bitmap 504");
    EXPECT_EQ(plat::ModuleFileName(snd), fs::canonical(kSnd).string());

    // A resource handle only reads through the module it came from.
    plat::ResourceHandle chime = plat::FindModuleResource(rez, ResName::Text("WAV"), ResName::Text("Chime"));
    ASSERT_NE(chime, nullptr);
    // A foreign handle yields null and size 0 rather than the other module's bytes, although "snd"
    // has a resource of the same type and name.
    EXPECT_EQ(plat::ResourceData(snd, chime), nullptr);
    EXPECT_EQ(plat::ResourceSize(snd, chime), 0u);

    for (plat::ModuleHandle m : {toy, rez, snd})
        EXPECT_TRUE(plat::ReleaseModule(m));
}

TEST_F(ModuleTest, StringsAreFoundByNumberAndAnEmptyOneIsMissing)
{
    plat::ModuleHandle toy = plat::LoadModuleAsData(kToy);
    ASSERT_NE(toy, nullptr) << plat::LastModuleError();
    EXPECT_EQ(String(toy, 1001), "Fixture Breed");
    EXPECT_EQ(String(toy, 1002), "Fixt");
    // Callers cannot tell this case from the absent one below: both give length 0 and an empty
    // buffer.
    EXPECT_EQ(String(toy, 1004), ""); // present but empty
    EXPECT_EQ(String(toy, 1003), ""); // absent
    EXPECT_EQ(String(toy, -1), "");

    char small[5];
    // The size counts the terminator, so 5 bytes hold 4 characters of "Fixture Toy". The result is
    // the length copied, 4, not the full length of 11.
    EXPECT_EQ(plat::LoadModuleString(toy, 1000, small, sizeof small), 4);
    EXPECT_STREQ(small, "Fixt");
    // With room for the terminator alone, the call returns 0 but still replaces the 'x'.
    char one[1] = {'x'};
    EXPECT_EQ(plat::LoadModuleString(toy, 1000, one, 1), 0);
    EXPECT_EQ(one[0], '\0');
    // A null buffer gives 0 whatever size is claimed for it.
    EXPECT_EQ(plat::LoadModuleString(toy, 1000, nullptr, 10), 0);
    EXPECT_TRUE(plat::ReleaseModule(toy));
}

TEST_F(ModuleTest, RepeatedLoadsShareOneHandleUntilEveryLoadIsBalanced)
{
    plat::ModuleHandle first = plat::LoadModuleAsData(kRez);
    ASSERT_NE(first, nullptr) << plat::LastModuleError();
    // The same file through a game-style path written in another case.
    const std::string savedFolder = plat::ProgramFolder();
    // Paths starting with a backslash are resolved from the program folder, so it has to point at
    // the fixtures for this one load. It is put back before any check can end the test.
    plat::SetProgramFolder(kFixtures);
    plat::ModuleHandle second = plat::LoadModuleAsData("\\FIXTUREREZ.DLL");
    plat::SetProgramFolder(savedFolder);
    EXPECT_EQ(second, first);

    EXPECT_TRUE(plat::ReleaseModule(first));
    // Two loads were made and one was released, so the module must still be readable.
    EXPECT_EQ(String(first, 1), "Fixture resource module");
    EXPECT_TRUE(plat::ReleaseModule(first));
    // Gone: the stale handle is refused, never followed.
    EXPECT_FALSE(plat::ReleaseModule(first));
    EXPECT_EQ(plat::FindModuleResource(first, ResName::Text("WAV"), ResName::Text("Chime")), nullptr);
    EXPECT_EQ(String(first, 1), "");
    EXPECT_EQ(plat::ModuleFileName(first), "");

    // A new load gets a new handle, so the old one stays dead.
    plat::ModuleHandle again = plat::LoadModuleAsData(kRez);
    ASSERT_NE(again, nullptr);
    // If handle values were reused, the stale handle would silently reach the new load and could
    // release it.
    EXPECT_NE(again, first);
    EXPECT_FALSE(plat::ReleaseModule(first));
    EXPECT_TRUE(plat::ReleaseModule(again));
    EXPECT_FALSE(plat::ReleaseModule(nullptr));
}

// A module file rewritten in place keeps its inode (as can a file written
// where another was just removed): while the earlier load is still held, a
// new load reads the new file, not the one in memory.
TEST_F(ModuleTest, AFileRewrittenInPlaceIsReadAnewWhileTheOldLoadIsHeld)
{
    plat::ResourcePackWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Add(plat::ResKey::Text("TXT"), plat::ResKey::Text("A"), {'o', 'l', 'd'}, error));
    // The copy starts from the sound module, whose own pack is replaced by the one holding "old".
    const std::string path = CopyWithPack(kSnd, writer.Build(), "inplace.dll");
    plat::ModuleHandle old = plat::LoadModuleAsData(path);
    ASSERT_NE(old, nullptr) << plat::LastModuleError();
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    // The same file, truncated and written again through one open handle.
    plat::ResourcePackWriter second;
    ASSERT_TRUE(second.Add(plat::ResKey::Text("TXT"), plat::ResKey::Text("A"), {'n', 'e', 'w', '!'}, error));
    {
        // The inner block matters: leaving it closes the output stream and flushes it, so the
        // whole module is on disk before the new pack is attached to it.
        std::ifstream in(kSnd, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    ASSERT_TRUE(plat::AttachPackToFile(path, second.Build(), error)) << error;
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // Guards the premise of the test. With a new inode the file would look like a different one,
    // and the checks below would pass without proving anything.
    ASSERT_EQ(after.st_ino, before.st_ino);

    plat::ModuleHandle now = plat::LoadModuleAsData(path);
    ASSERT_NE(now, nullptr) << plat::LastModuleError();
    EXPECT_NE(now, old);
    // The new text is also one byte longer than "old", so a stale size would show as well as stale
    // bytes.
    EXPECT_EQ(Resource(now, ResName::Text("TXT"), ResName::Text("A")), "new!");
    // The held load keeps its own contents although the file beneath it has changed.
    EXPECT_EQ(Resource(old, ResName::Text("TXT"), ResName::Text("A")), "old");
    EXPECT_TRUE(plat::ReleaseModule(now));
    EXPECT_TRUE(plat::ReleaseModule(old));
}

TEST_F(ModuleTest, FilesThatAreNotModulesAreRefused)
{
    EXPECT_EQ(plat::LoadModule(kFixtures + "/NoSuch.toy"), nullptr);
    // The error text names the file, so a player or a log can tell which module failed.
    EXPECT_NE(plat::LastModuleError().find("NoSuch.toy"), std::string::npos) << plat::LastModuleError();
    EXPECT_EQ(plat::LoadModuleAsData(""), nullptr);

    std::string text = (folder / "notes.txt").string();
    // The length matters: a shorter file could be refused for its size before its contents are
    // looked at.
    std::ofstream(text) << "just some text, long enough to hold a trailer";
    EXPECT_EQ(plat::LoadModuleAsData(text), nullptr);
    EXPECT_NE(plat::LastModuleError().find("not a module"), std::string::npos) << plat::LastModuleError();
    EXPECT_EQ(plat::LoadModule(text), nullptr);
    EXPECT_FALSE(plat::LastModuleError().empty());

    // A data module is a pack and nothing else; it cannot be run.
    EXPECT_EQ(plat::LoadModule(kSnd), nullptr);
}

TEST_F(ModuleTest, ADamagedPackRefusesTheModuleBeforeAnyOfItsCodeRuns)
{
    plat::ResourcePackWriter writer;
    std::string error;
    // Entry order counts below: A is the first entry of the pack and B the second, each with 4
    // bytes of data.
    ASSERT_TRUE(writer.Add(plat::ResKey::Text("TXT"), plat::ResKey::Text("A"), {'1', '2', '3', '4'}, error));
    ASSERT_TRUE(writer.Add(plat::ResKey::Text("TXT"), plat::ResKey::Text("B"), {'5', '6', '7', '8'}, error));
    const std::vector<uint8_t> good = writer.Build();

    struct Case {
        const char* what;
        std::vector<uint8_t> pack;
        const char* error;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> p = good;
        // Skips the header and the first entry to reach B, then copies A's byte from the same
        // place, so both entries claim the same data.
        p[plat::kPackHeaderSize + plat::kPackEntrySize + 12] = p[plat::kPackHeaderSize + 12]; // B's data on A's
        cases.push_back({"overlapping", p, "overlapping"});
    }
    {
        std::vector<uint8_t> p = good;
        // A now claims at least 240 bytes, while the whole pack holds 8 bytes of resource data.
        p[plat::kPackHeaderSize + 16] = 0xF0; // A's size runs past the end
        cases.push_back({"out of range", p, "out of range"});
    }
    // The entry table is lost along with the data, so the reader must check lengths before it
    // reads entries.
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 20), "truncated"});

    for (const Case& c : cases) {
        std::string copy = CopyWithPack(kToy, c.pack, (std::string(c.what) + ".toy").c_str());
        EXPECT_EQ(plat::LoadModule(copy), nullptr) << c.what;
        EXPECT_NE(plat::LastModuleError().find(c.error), std::string::npos) << c.what << ": " << plat::LastModuleError();
        // A missing marker proves that the pack was checked before the module was opened as code.
        EXPECT_FALSE(fs::exists(marker)) << c.what;
        EXPECT_EQ(plat::LoadModuleAsData(copy), nullptr) << c.what;
    }

    // The same module with a sound pack loads and reads.
    std::string fine = CopyWithPack(kToy, good, "fine.toy");
    plat::ModuleHandle m = plat::LoadModule(fine);
    ASSERT_NE(m, nullptr) << plat::LastModuleError();
    // The counterpart of the checks above: the same module does create the marker when its pack is
    // good, so the marker's absence there means something.
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_EQ(Resource(m, ResName::Text("txt"), ResName::Text("b")), "5678");
    EXPECT_TRUE(plat::ReleaseModule(m));
}

TEST_F(ModuleTest, DamagedOrCutShortCodeModulesAreRefusedBeforeTheLoaderOpensThem)
{
    namespace dm = damaged_modules;
    const dm::Bytes toy = dm::ReadFile(kToy);
    // The fixture must have something behind its ELF part, or the cut at the end of this test
    // would remove nothing.
    ASSERT_GT(toy.size(), dm::ElfEnd(toy));

    auto expectRefused = [&](const std::string& copy, const char* reason) {
        EXPECT_EQ(plat::LoadModule(copy), nullptr);
        const std::string& error = plat::LastModuleError();
        // Searching backwards from position 0 can match only at the start, so this asks that the
        // message begin with the file's path.
        EXPECT_EQ(error.rfind(copy + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(marker));
    };

    for (size_t length : dm::CutLengths(toy)) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        const std::string copy = (folder / ("Cut" + std::to_string(length) + ".toy")).string();
        dm::WriteFile(copy, dm::Bytes(toy.begin(), toy.begin() + std::ptrdiff_t(length)));
        // The expected reason depends on the cut. On a 64-bit build the header is 64 bytes, so a
        // cut at 63 is too short to have one, while a cut at 64 leaves a header that describes
        // more than the file holds.
        expectRefused(copy, length < sizeof(ElfW(Ehdr)) ? "shorter than an ELF header" : "cut short");
    }
    for (const dm::Damage& d : dm::HeaderDamages(toy)) {
        SCOPED_TRACE(d.name);
        const std::string copy = (folder / (std::string(d.name) + ".toy")).string();
        dm::WriteFile(copy, d.bytes);
        expectRefused(copy, d.reason);
        // As data the module is only its pack, which is whole.
        plat::ModuleHandle data = plat::LoadModuleAsData(copy);
        // The damage lies in the ELF headers, which a data load does not depend on, so the very
        // copy that was refused as code still opens.
        EXPECT_NE(data, nullptr) << plat::LastModuleError();
        EXPECT_TRUE(plat::ReleaseModule(data));
    }

    // Cut just behind the ELF part, the module has lost only its pack.
    const std::string bare = (folder / "Bare.toy").string();
    // The shortest length that still loads as code. The lack of a pack is no error; lookups just
    // find nothing.
    dm::WriteFile(bare, dm::Bytes(toy.begin(), toy.begin() + std::ptrdiff_t(dm::ElfEnd(toy))));
    plat::ModuleHandle m = plat::LoadModule(bare);
    ASSERT_NE(m, nullptr) << plat::LastModuleError();
    EXPECT_EQ(plat::FindModuleResource(m, ResName::Number(plat::rt::String), ResName::Number(1000)), nullptr);
    EXPECT_TRUE(plat::ReleaseModule(m));
}

TEST_F(ModuleTest, TheProgramModuleCarriesTheProgramsResources)
{
    plat::ModuleHandle program = plat::ProgramModule();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(String(program, 5500), "Cubbit Error");
    EXPECT_NE(plat::FindModuleResource(program, ResName::Number(plat::rt::Dialog), ResName::Number(176)), nullptr);
    // The program's own module cannot be released: the call returns false, and the string read
    // after it shows that the handle still works.
    EXPECT_FALSE(plat::ReleaseModule(program));
    EXPECT_EQ(String(program, 5500), "Cubbit Error");
}
