// The recogniser back end: starter phrases spoken by espeak-ng (rendered at
// test-build time) fed from files in place of the capture device through
// the speech session, which must give each its phrase index; a missing
// model is the "not installed" road. Skipped, with the reason, where the
// recogniser or the speech renderer are not installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/Speech/SpeechRecogniser.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Speech/VoiceRec.h"
#include "support/SpeechDispatch.h"

namespace {

namespace fs = std::filesystem;

const std::vector<const char*> cPhrases{"ball", "good", "hello", "grandma", "bouncy ball", "cookie", "banana"};

class RecogniserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!plat::SpeechRecogniserBuiltIn())
            GTEST_SKIP() << "built without PocketSphinx (libpocketsphinx-dev, libsphinxbase-dev, pocketsphinx-en-us)";
        m_Backend = &plat::InstallHeadlessBackend();
        m_Window = plat::CreateMainWindow("speech", 320, 240);
    }

    void TearDown() override
    {
        VoiceRec::Destroy();
        plat::SpeechReset();
        if (m_Window != nullptr)
            plat::DestroyWindowObject(m_Window);
    }

    // A session on the recogniser reading the file, connected, the phrases
    // defined; the connection's result.
    int32_t Start(const std::string& wave, plat::SpeechModelPaths model = {})
    {
        plat::SpeechUseBackend(plat::MakeRecogniserSpeechBackend(
            [wave] { return plat::MakeWaveFileSpeechSource(wave); }, model));
        VoiceRec& session = VoiceRec::Init(m_Window);
        session.OpenEngine();
        const int32_t connected = session.ConnectToEngine(true);
        if (connected == 0)
            session.DefineVocabulary(VoiceRec::eBaseVocab, cPhrases);
        return connected;
    }

    // The session's notifications dispatched as they come until `done`
    // holds or the time is spent.
    static void DispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < until) {
            testsupport::DispatchPendingSpeech();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    plat::HeadlessBackend* m_Backend = nullptr;
    plat::WindowHandle m_Window = nullptr;
};

TEST_F(RecogniserTest, SpokenStarterPhrasesGiveTheirPhraseIndexes)
{
    const fs::path folder(CUBBIT_SPEECH_WAVE_DIR);
    if (!fs::exists(folder / "bouncy_ball.wav"))
        GTEST_SKIP() << "no spoken phrases in " << folder << " (espeak-ng is not installed)";
    for (const std::string phrase : {"bouncy ball", "grandma", "banana", "hello", "cookie"}) {
        std::string file = phrase;
        for (char& c : file)
            c = c == ' ' ? '_' : c;
        ASSERT_EQ(Start((folder / (file + ".wav")).string()), 0) << phrase;
        VoiceRec& session = VoiceRec::self();
        EXPECT_TRUE(m_Backend->MessageBoxLog().empty()) << phrase << ": every phrase is in the model's dictionary";
        session.TurnMicOn();
        int32_t heard = -1;
        int32_t loudest = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (heard == -1 && std::chrono::steady_clock::now() < until) {
            testsupport::DispatchPendingSpeech(1);
            heard = session.GetCurrRecPhrase();
            loudest = std::max(loudest, session.GetCurrMicLevel());
            if (plat::MessagesWaiting() == false)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GE(heard, 0) << phrase << ": nothing recognised";
        EXPECT_STREQ(cPhrases[static_cast<size_t>(heard)], phrase.c_str());
        EXPECT_GT(loudest, 0) << phrase << ": the level moved";
        VoiceRec::Destroy();
        plat::SpeechReset();
    }
}

// Connecting answers before the model is loaded; the vocabulary defined
// meanwhile is checked once it is there, and a word the model's dictionary
// lacks is told then, as the engine's own define notification tells it.
TEST_F(RecogniserTest, WordsTheModelLacksAreToldOnceItHasLoaded)
{
    const std::string wave = (fs::path(CUBBIT_SPEECH_WAVE_DIR) / "bouncy_ball.wav").string();
    plat::SpeechUseBackend(plat::MakeRecogniserSpeechBackend([wave] { return plat::MakeWaveFileSpeechSource(wave); }));
    VoiceRec& session = VoiceRec::Init(m_Window);
    session.OpenEngine();
    if (!fs::exists(wave) || session.ConnectToEngine(true) != 0)
        GTEST_SKIP() << "no spoken phrase or no packaged model";
    const std::vector<const char*> words{"ball", "zqxvjk"};
    EXPECT_EQ(session.DefineVocabulary(VoiceRec::eBaseVocab, words), 0) << "nothing is known missing yet";
    const auto missingTold = [&] {
        for (const plat::MessageBoxRecord& box : m_Backend->MessageBoxLog())
            if (box.text.find("zqxvjk") != std::string::npos && box.text.find("Missing 1 word(s)") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_FALSE(missingTold());
    DispatchUntil(missingTold, std::chrono::seconds(30));
    EXPECT_TRUE(missingTold());
    EXPECT_TRUE(session.GetIsConnected());
}

// While the game holds the models' loads back (from its start to its first
// frame) a connection answers at once and its model does not load; lifting
// the hold loads it, and the vocabulary defined meanwhile is then checked.
// A connection that ends while held loads nothing and does not wait.
TEST_F(RecogniserTest, TheModelLoadsOnlyOnceTheHoldIsLifted)
{
    const std::string wave = (fs::path(CUBBIT_SPEECH_WAVE_DIR) / "bouncy_ball.wav").string();
    if (!fs::exists(wave) || !fs::exists(plat::DefaultSpeechModelPaths().dictionary))
        GTEST_SKIP() << "no spoken phrase or no packaged model";
    struct Lift {
        ~Lift() { plat::ReleaseSpeechModelLoads(); }
    } lift;
    const auto missingTold = [&] {
        for (const plat::MessageBoxRecord& box : m_Backend->MessageBoxLog())
            if (box.text.find("zqxvjk") != std::string::npos)
                return true;
        return false;
    };
    const std::vector<const char*> words{"ball", "zqxvjk"};

    // Ended while held: no load, no wait for one.
    plat::HoldSpeechModelLoads();
    plat::SpeechUseBackend(plat::MakeRecogniserSpeechBackend([wave] { return plat::MakeWaveFileSpeechSource(wave); }));
    ASSERT_EQ(VoiceRec::Init(m_Window).OpenEngine(), 0);
    ASSERT_EQ(VoiceRec::self().ConnectToEngine(true), 0);
    const auto ending = std::chrono::steady_clock::now();
    VoiceRec::Destroy();
    plat::SpeechReset();
    EXPECT_LT(std::chrono::steady_clock::now() - ending, std::chrono::seconds(2));

    plat::SpeechUseBackend(plat::MakeRecogniserSpeechBackend([wave] { return plat::MakeWaveFileSpeechSource(wave); }));
    VoiceRec& session = VoiceRec::Init(m_Window);
    session.OpenEngine();
    ASSERT_EQ(session.ConnectToEngine(true), 0) << "connecting answers while held";
    EXPECT_EQ(session.DefineVocabulary(VoiceRec::eBaseVocab, words), 0);
    // Longer than a load takes on this machine when nothing holds it.
    DispatchUntil([] { return false; }, std::chrono::seconds(2));
    EXPECT_FALSE(missingTold()) << "the model loaded while held";

    plat::ReleaseSpeechModelLoads();
    DispatchUntil(missingTold, std::chrono::seconds(30));
    EXPECT_TRUE(missingTold());
    EXPECT_TRUE(session.GetIsConnected());
}

// The recogniser's library is loaded with the first model, after the
// connection answered: one that does not load is told on the standard
// error and ends the connection as a model that does not load does,
// whether the load fails after the phrases were defined or before (while
// the session still sets up: ended then, its calls failed, their boxes
// dispatched the ending before the session counted itself connected, and
// it stayed connected for good). The loader's hook tells when the load
// ended, so each case waits on it and checks the order it asked for.
TEST_F(RecogniserTest, ALibraryThatDoesNotLoadEndsTheConnectionWithAMessage)
{
    const std::string wave = (fs::path(CUBBIT_SPEECH_WAVE_DIR) / "bouncy_ball.wav").string();
    if (!fs::exists(wave) || !fs::exists(plat::DefaultSpeechModelPaths().dictionary))
        GTEST_SKIP() << "no spoken phrase or no packaged model";
    // What happened, in order: "load ended" from the loader's thread,
    // "defined" from the test's.
    struct Events {
        std::mutex lock;
        std::condition_variable changed;
        std::vector<std::string> seen;
        void Add(std::string what)
        {
            {
                std::lock_guard<std::mutex> hold(lock);
                seen.push_back(std::move(what));
            }
            changed.notify_all();
        }
        bool WaitFor(const std::string& what, std::chrono::seconds limit)
        {
            std::unique_lock<std::mutex> waiting(lock);
            return changed.wait_for(
                waiting, limit, [&] { return std::find(seen.begin(), seen.end(), what) != seen.end(); });
        }
        std::vector<std::string> Seen()
        {
            std::lock_guard<std::mutex> hold(lock);
            return seen;
        }
    };
    auto events = std::make_shared<Events>();
    struct Restore {
        ~Restore()
        {
            plat::ReleaseSpeechModelLoads();
            plat::SetSpeechRecogniserLibraryForTesting("");
            plat::SetSpeechModelLoadEndedHookForTesting(nullptr);
        }
    } restore;
    plat::SetSpeechRecogniserLibraryForTesting("libcubbit-no-such-recogniser.so.3");
    plat::SetSpeechModelLoadEndedHookForTesting(
        [events](bool loaded) { events->Add(loaded ? "loaded" : "load ended"); });
    for (const bool failsBeforeTheDefinition : {false, true}) {
        SCOPED_TRACE(failsBeforeTheDefinition ? "the load fails before the phrases are defined"
                                              : "the load fails after the phrases are defined");
        {
            std::lock_guard<std::mutex> hold(events->lock);
            events->seen.clear();
        }
        if (!failsBeforeTheDefinition)
            plat::HoldSpeechModelLoads();
        ::testing::internal::CaptureStderr();
        plat::SpeechUseBackend(
            plat::MakeRecogniserSpeechBackend([wave] { return plat::MakeWaveFileSpeechSource(wave); }));
        VoiceRec& session = VoiceRec::Init(m_Window);
        session.OpenEngine();
        ASSERT_EQ(session.ConnectToEngine(true), 0) << "connecting answers before the library is needed";
        if (failsBeforeTheDefinition)
            ASSERT_TRUE(events->WaitFor("load ended", std::chrono::seconds(30))) << "the load never ended";
        session.DefineVocabulary(VoiceRec::eBaseVocab, cPhrases);
        events->Add("defined");
        plat::ReleaseSpeechModelLoads();
        DispatchUntil([&] { return !session.GetIsConnected(); }, std::chrono::seconds(30));
        EXPECT_TRUE(events->WaitFor("load ended", std::chrono::seconds(30)));
        const std::vector<std::string> expected = failsBeforeTheDefinition
            ? std::vector<std::string>{"load ended", "defined"}
            : std::vector<std::string>{"defined", "load ended"};
        EXPECT_EQ(events->Seen(), expected);
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(session.GetIsConnected());
        EXPECT_TRUE(m_Backend->MessageBoxLog().empty()) << "the set-up's calls all answered";
        EXPECT_NE(told.find("the speech recogniser's library libcubbit-no-such-recogniser.so.3 cannot be loaded"),
            std::string::npos)
            << told;
        VoiceRec::Destroy();
        plat::SpeechReset();
    }
}

TEST_F(RecogniserTest, MissingModelIsNotInstalled)
{
    EXPECT_EQ(Start("/nonexistent.wav", {"/nonexistent/model", "/nonexistent/dict"}), plat::eSpeechNotInstalled);
    EXPECT_EQ(VoiceRec::self().DefineVocabulary(VoiceRec::eBaseVocab, cPhrases), VoiceRec::cCannotDefine);
    // A model but no source: not installed either.
    VoiceRec::Destroy();
    plat::SpeechReset();
    EXPECT_EQ(Start("/nonexistent.wav"), plat::eSpeechNotInstalled);
}

// The start-up's choice: the recogniser when its model and the audio source
// open; with CUBBIT_SPEECH_MODEL naming a folder without the model, none,
// as when the model package is not installed.
TEST_F(RecogniserTest, StartUpChoosesNoneWhenTheModelFolderLacksTheModel)
{
    const fs::path wave = fs::path(CUBBIT_SPEECH_WAVE_DIR) / "bouncy_ball.wav";
    if (!fs::exists(wave) || !fs::exists(plat::DefaultSpeechModelPaths().dictionary))
        GTEST_SKIP() << "no spoken phrase or no packaged model";
    plat::SetSpeechCaptureFactory([wave] { return plat::MakeWaveFileSpeechSource(wave.string()); });
    EXPECT_STREQ(plat::ChooseStartUpSpeechBackend()->Name(), "recogniser");
    const fs::path empty = fs::temp_directory_path() / ("cubbit-no-model-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    ::setenv("CUBBIT_SPEECH_MODEL", empty.string().c_str(), 1);
    EXPECT_EQ(plat::DefaultSpeechModelPaths().dictionary, (empty / "cmudict-en-us.dict").string());
    EXPECT_STREQ(plat::ChooseStartUpSpeechBackend()->Name(), "none");
    ::setenv("CUBBIT_SPEECH_MODEL", "", 1);
    EXPECT_STREQ(plat::ChooseStartUpSpeechBackend()->Name(), "recogniser");
    ::unsetenv("CUBBIT_SPEECH_MODEL");
    plat::SetSpeechCaptureFactory(nullptr);
    fs::remove_all(empty);
}

} // namespace

namespace {

// A capture source that counts what the recogniser asks of it; its reads
// give a block of silence every 10 ms.
struct CountingSource : plat::SpeechAudioSource {
    struct Counts {
        std::atomic<int> reads{0};
        std::atomic<int> pauses{0};
        std::atomic<int> resumes{0};
        std::atomic<bool> paused{false};
    };
    explicit CountingSource(std::shared_ptr<Counts> counts) : m_Counts(std::move(counts)) {}
    bool Open() override { return true; }
    int Read(int16_t* out, int count) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::fill(out, out + count, int16_t{0});
        ++m_Counts->reads;
        return count;
    }
    void Close() override {}
    bool Pause(bool paused) override
    {
        ++(paused ? m_Counts->pauses : m_Counts->resumes);
        m_Counts->paused = paused;
        return true;
    }
    std::shared_ptr<Counts> m_Counts;
};

template <typename Condition>
bool Within(int milliseconds, Condition condition)
{
    for (int waited = 0; waited < milliseconds; waited += 5) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

} // namespace

// The source rests while the microphone is off: from the connection on, and
// again after each switch-off; nothing reads it then. Switched on, it takes
// input again and is read.
TEST_F(RecogniserTest, TheCaptureRestsWhileTheMicrophoneIsOff)
{
    auto counts = std::make_shared<CountingSource::Counts>();
    auto backend = plat::MakeRecogniserSpeechBackend(
        [counts] { return std::make_unique<CountingSource>(counts); }, plat::SpeechModelPaths{});
    ASSERT_NE(backend, nullptr);
    if (backend->Connect() != plat::eSpeechOk)
        GTEST_SKIP() << "the recogniser's model is not installed";
    EXPECT_TRUE(counts->paused);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(backend->MicOn(), plat::eSpeechOk);
        EXPECT_FALSE(counts->paused) << round;
        const int before = counts->reads;
        // The model loads on a thread of its own and is taken up on the
        // main thread (as a dispatch does); no input is read before.
        EXPECT_TRUE(Within(30000, [&] {
            backend->Poll();
            return counts->reads > before + 2;
        })) << round;
        ASSERT_EQ(backend->MicOff(), plat::eSpeechOk);
        EXPECT_TRUE(Within(2000, [&] { return counts->paused.load(); })) << round;
        const int resting = counts->reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(counts->reads, resting) << round;
    }
    EXPECT_EQ(counts->resumes, 2);
    EXPECT_EQ(counts->pauses, 3);
    backend->Close();
}
