// Failures a desktop player meets at start-up, and two copies on one
// settings file: the program runs as a child process from a copy of the
// program folder (hard links; a file a test damages is replaced, never
// changed in place) with settings of its own, on an X display (each test in
// a virtual display of its own, started by CTest). Skipped without a
// display.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "PlayerSupport.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

class StartFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";
        m_X = XOpenDisplay(nullptr);
        ASSERT_NE(m_X, nullptr);
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_Root = playertest::MakeProgramSandbox();
    }

    void TearDown() override
    {
        for (pid_t& child : m_Children)
            Kill(child);
        if (m_X != nullptr)
            XCloseDisplay(m_X);
        if (!HasFailure() && !m_Root.empty())
            fs::remove_all(m_Root);
    }

    // Starts the program (or the program folder's `file`) with its settings
    // in `config` (below the sandbox), the runtime folder `runtime` and the
    // arguments `args`; what it writes on standard error goes to
    // `<name>.err`.
    pid_t Start(const std::string& name, const std::string& config, const std::string& runtime, uint32_t runMs = 0,
                const std::vector<std::string>& args = {}, const std::string& file = "Cubbit")
    {
        fs::create_directories(m_Root / config);
        const pid_t child = fork();
        if (child == 0) {
            // A sound driver that fails, as on a machine without a device.
            setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
            setenv("XDG_CONFIG_HOME", (m_Root / config).c_str(), 1);
            setenv("XDG_DATA_HOME", (m_Root / config / "data").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("HOME", m_Root.c_str(), 1);
            unsetenv("XDG_CACHE_HOME"); // the cache in the sandbox's home
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            if (runMs != 0)
                setenv("CUBBIT_RUN_MILLISECONDS", std::to_string(runMs).c_str(), 1);
            else
                unsetenv("CUBBIT_RUN_MILLISECONDS");
            const std::string err = (m_Root / (name + ".err")).string();
            std::freopen(err.c_str(), "w", stderr);
            const std::string program = (m_Root / "bin" / file).string();
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        m_Children.push_back(child);
        return child;
    }

    // Its exit code once it ends within `ms`; -1 when it did not (it is
    // killed then), -2 when a signal ended it.
    int WaitForExit(pid_t& child, int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (child > 0 && Clock::now() < end) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                child = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Kill(child);
        return -1;
    }

    static void Kill(pid_t& child)
    {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            child = 0;
        }
    }

    std::string ErrorText(const std::string& name) const
    {
        std::ifstream in(m_Root / (name + ".err"));
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static bool WaitFor(const std::function<bool()>& done, int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    std::vector<Window> WindowsNamed(const char* title) { return playertest::ViewableWindowsNamed(m_X, title); }

    // The baby's figure files of the program folder (any may be the new
    // baby's).
    std::vector<std::string> BabyFigureFiles() const
    {
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_Root / "bin" / "FzlFiles" / "Baby"))
            if (entry.path().extension() == ".lnz")
                files.push_back("FzlFiles/Baby/" + entry.path().filename().string());
        return files;
    }

    // Puts back the built file (or folder) in place of a damaged one.
    void Restore(const std::string& file) const
    {
        fs::remove_all(m_Root / "bin" / file);
        const fs::path built = fs::path(CUBBIT_PROGRAM_DIR) / file;
        fs::copy(built, m_Root / "bin" / file, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    }

    Display* m_X = nullptr;
    fs::path m_Root;
    std::vector<pid_t> m_Children;
};

// A file is replaced (the copy's hard link dropped first, so the build's
// file stays whole) by its first `keep` bytes; a negative `keep` deletes it.
void Damage(const fs::path& file, std::streamoff keep)
{
    std::string bytes;
    if (keep >= 0) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        bytes.resize(std::min<size_t>(bytes.size(), size_t(keep)));
    }
    fs::remove_all(file);
    if (keep >= 0)
        std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace

// Each damaged or missing file the game cannot start without: the error box
// comes up, closing it ends the program with a non-zero exit code, and
// standard error holds the box's line, which names the file.
TEST_F(StartFailureTest, AFileTheGameCannotStartWithoutIsNamedInABoxAndTheExitCodeIsNotZero)
{
    const struct {
        const char* what;
        std::vector<std::string> files; // below the program folder
        std::streamoff keep;            // bytes kept; negative: deleted
        const char* named;              // what the line names
    } cases[] = {
        {"button bar film", {"Art/Sprites/BBar_X1/BBar_X1.flm"}, 100, "BBar_X1.flm"},
        {"figure files", BabyFigureFiles(), 200, ".lnz"},
        // Cut in the middle of a line, well past the young figure's name.
        {"figure files cut later", BabyFigureFiles(), 5000, ".lnz"},
        {"animation script", {"FzlFiles/Baby/baby.scp"}, 100, "baby.scp"},
        {"ball frames", {"FzlFiles/Baby/baby0.bdt"}, 100, "Baby0.bdt"},
        {"ball header", {"FzlFiles/Baby/baby.bhd"}, -1, "Baby.bhd"},
        {"rooms folder", {"Resource/Area"}, -1, "Playroom.env"},
        {"new-baby profile", {"baby.dat"}, -1, "baby.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_Root / "config");
        for (const std::string& file : c.files) {
            ASSERT_TRUE(fs::exists(m_Root / "bin" / file)) << file;
            Damage(m_Root / "bin" / file, c.keep);
        }
        pid_t child = Start("damaged", "config", (m_Root / "runtime").string());
        std::vector<Window> boxes;
        EXPECT_TRUE(WaitFor([&] { return !(boxes = WindowsNamed("Cubbit Error")).empty(); }, 60000));
        for (Window box : boxes)
            playertest::SendCloseRequest(m_X, box);
        EXPECT_EQ(WaitForExit(child, 30000), 1);
        const std::string said = ErrorText("damaged");
        EXPECT_NE(said.find("Cubbit: could not run"), std::string::npos) << said;
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
        for (const std::string& file : c.files)
            Restore(file);
    }
}

// A damaged room module other than the playroom: the game starts, and the
// player is warned once about the one file.
TEST_F(StartFailureTest, ADamagedRoomIsWarnedAboutOnce)
{
    Damage(m_Root / "bin" / "Resource/Area/Nursery.env", 5000);
    pid_t child = Start("room", "config", (m_Root / "runtime").string(), 120000);
    std::vector<Window> boxes;
    ASSERT_TRUE(WaitFor([&] { return !(boxes = WindowsNamed("Cubbit Warning")).empty(); }, 60000));
    const Window first = boxes.front();
    playertest::SendCloseRequest(m_X, first);
    // The start goes on to its window (the splash may already be up while
    // the box shows, so the box's own closing is waited for too); no second
    // warning comes.
    const auto anotherBox = [&] {
        for (Window box : WindowsNamed("Cubbit Warning"))
            if (box != first)
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor([&] { return !WindowsNamed("Cubbit").empty(); }, 60000));
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<Window> now = WindowsNamed("Cubbit Warning");
        return std::find(now.begin(), now.end(), first) == now.end();
    }, 30000));
    EXPECT_FALSE(WaitFor(anotherBox, 5000));
    Kill(child);
}

// A copy started with a runtime folder that does not exist, beside one with
// a valid folder on the same settings file, wakes the first and ends.
TEST_F(StartFailureTest, ASecondCopyOnTheSameSettingsEndsWhateverItsRuntimeFolder)
{
    pid_t first = Start("first", "config", (m_Root / "runtime").string(), 60000);
    ASSERT_TRUE(WaitFor([&] { return !WindowsNamed("Cubbit").empty(); }, 60000));
    pid_t second = Start("second", "config", "/nonexistent");
    EXPECT_EQ(WaitForExit(second, 20000), 0);
    EXPECT_NE(ErrorText("second").find("Cubbit is already running"), std::string::npos) << ErrorText("second");
    // The first copy keeps its one window (under load its splash may just
    // be giving way to it) and the second made none.
    EXPECT_TRUE(WaitFor([&] { return WindowsNamed("Cubbit").size() == 1u; }, 20000))
        << WindowsNamed("Cubbit").size() << " windows";
    Kill(first);
}

// An option of no start mode starts the game normally, as the command
// line's rules have it: its window shows, and one line on standard error
// names the option, with no usage after it. A lone "/s" starts the normal
// game too, with its own notice.
TEST_F(StartFailureTest, AnOptionOfNoStartModeStartsTheNormalGameWithAOneLineNotice)
{
    const std::vector<std::vector<std::string>> others = {{"--bogus"}, {"-q", "extra"}, {"--help", "extra"}};
    for (const std::vector<std::string>& args : others) {
        SCOPED_TRACE(args.front());
        pid_t child = Start("other", "config", (m_Root / "runtime").string(), 60000, args);
        EXPECT_TRUE(WaitFor([&] { return !WindowsNamed("Cubbit").empty(); }, 60000)) << ErrorText("other");
        Kill(child);
        const std::string said = ErrorText("other");
        EXPECT_NE(said.find("Cubbit: unknown option \"" + args.front() + "\": starting the game normally"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("Usage: cubbit"), std::string::npos) << said;
        EXPECT_TRUE(WaitFor([&] { return WindowsNamed("Cubbit").empty(); }, 20000));
    }

    pid_t normal = Start("normal", "config", (m_Root / "runtime").string(), 60000, {"/s"});
    EXPECT_TRUE(WaitFor([&] { return !WindowsNamed("Cubbit").empty(); }, 60000));
    EXPECT_NE(ErrorText("normal").find("starting the game normally"), std::string::npos) << ErrorText("normal");
    Kill(normal);
}

// The face files fontconfig chose are remembered in the player's cache
// folder at the first start and taken from there at the next; a memory
// damaged in between is refused (a line of the debug output), fontconfig
// asked, and the memory written whole again; the game starts every time.
TEST_F(StartFailureTest, TheRememberedFacesAreTakenWhileWholeAndWrittenAnewWhenDamaged)
{
    const fs::path faces = m_Root / ".cache" / "cubbit" / "faces";
    const auto run = [this](const std::string& name) {
        setenv("CUBBIT_TRACE", "1", 1);
        pid_t child = Start(name, "config", (m_Root / "runtime").string(), 1);
        unsetenv("CUBBIT_TRACE");
        EXPECT_EQ(WaitForExit(child, 60000), 0) << ErrorText(name);
        return ErrorText(name).find("the remembered faces are not used") != std::string::npos;
    };
    const auto text = [&faces] {
        std::ifstream in(faces);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_TRUE(run("first")); // none yet
    ASSERT_TRUE(fs::exists(faces));
    const std::string written = text();
    EXPECT_EQ(written.rfind("cubbit-faces 1\n", 0), 0u) << written;
    EXPECT_NE(written.find("\nface =MS%20Sans%20Serif 0 0 "), std::string::npos) << written;

    EXPECT_FALSE(run("second")) << ErrorText("second");
    EXPECT_EQ(text(), written);

    {
        std::ofstream damaged(faces, std::ios::trunc);
        damaged << written.substr(0, written.size() / 2);
    }
    EXPECT_TRUE(run("damaged"));
    EXPECT_EQ(text(), written);
    EXPECT_FALSE(run("after")) << ErrorText("after");
}

// A demo's timed run ends even when a box nobody answers comes up: here the
// warning about a damaged toy module, shown while the scene loads, before
// the demo's frames start (it used to wait for an answer for good). Its
// time up, the box is closed as its close box would and the demo goes on to
// its end.
TEST_F(StartFailureTest, ADemosTimedRunEndsThoughABoxComesUpWhileItsSceneLoads)
{
    if (!fs::exists(m_Root / "bin" / "BabyPlayDemo"))
        GTEST_SKIP() << "the demos are not built";
    Damage(m_Root / "bin" / "Resource/Voda/Block.toy", 3000);
    pid_t child = Start("demo", "config", (m_Root / "runtime").string(), 0, {"blocks", "1500"}, "BabyPlayDemo");
    // The box shows inside the demo's window; once it is closed the scene
    // loads without the toy and the frames run out.
    EXPECT_EQ(WaitForExit(child, 60000), 0) << ErrorText("demo");
    EXPECT_NE(ErrorText("demo").find("BabyPlayDemo: the run's time is up; the box nobody answered is closed"),
              std::string::npos)
        << ErrorText("demo");
}
