#include "Platform/Speech/SpeechRecogniser.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>
#include <thread>
#include <chrono>
#include <utility>

#include "Platform/Audio/MemorySoundFile.h"
#include "Platform/Speech/SpeechBackends.h"
#include "Platform/System/LibraryTable.h"
#include "Platform/System/WorkerThread.h"

#if CUBBIT_HAVE_POCKETSPHINX
#include <dlfcn.h>
#include <pocketsphinx.h>

#include <cstdio>
#include <list>
#include <type_traits>
#endif

namespace plat {

namespace {

#if CUBBIT_HAVE_POCKETSPHINX

// The recogniser's functions, taken from its library when the first model
// loads (on the loader's thread, after the first frame): the library and
// the numeric libraries it pulls in are not loaded at the program's start.
// The types come from the header, so a call through the table is checked as
// a direct call would be.
#define CUBBIT_SPHINX_FUNCTIONS(X)                                                                                     \
    X(cmd_ln_init)                                                                                                     \
    X(cmd_ln_free_r)                                                                                                   \
    X(ps_args)                                                                                                         \
    X(ps_init)                                                                                                         \
    X(ps_free)                                                                                                         \
    X(ps_lookup_word)                                                                                                  \
    X(ps_set_jsgf_string)                                                                                              \
    X(ps_set_search)                                                                                                   \
    X(ps_start_utt)                                                                                                    \
    X(ps_end_utt)                                                                                                      \
    X(ps_process_raw)                                                                                                  \
    X(ps_get_in_speech)                                                                                                \
    X(ps_get_hyp)                                                                                                      \
    X(ckd_free)

struct SphinxLibrary {
#define CUBBIT_SPHINX_POINTER(name) decltype(&::name) name = nullptr;
    CUBBIT_SPHINX_FUNCTIONS(CUBBIT_SPHINX_POINTER)
#undef CUBBIT_SPHINX_POINTER
};

constexpr const char* kSphinxLibraryName = "libpocketsphinx.so.3";
std::string g_SphinxLibraryOverride;

// The library of that name, loaded once and kept for the process, or null
// with the reason on the standard error (the model then does not load, and
// the connection ends as for a model that cannot be read). A name that
// failed is tried again at the next ask.
const SphinxLibrary* LoadSphinxLibrary(const std::string& name)
{
    return plat::LoadLibraryTable<SphinxLibrary>(
        name,
        [](SphinxLibrary& library, auto& resolve) {
#define CUBBIT_SPHINX_RESOLVE(name) resolve(library.name, #name);
            CUBBIT_SPHINX_FUNCTIONS(CUBBIT_SPHINX_RESOLVE)
#undef CUBBIT_SPHINX_RESOLVE
        },
        [&](const std::string& why) {
            std::fprintf(stderr, "Cubbit: the speech recogniser's library %s %s\n", name.c_str(), why.c_str());
        },
        [](SphinxLibrary&) {});
}

#endif

// The hold on the models' loads (HoldSpeechModelLoads): a loader waits
// while it is on, unless its connection ends first.
struct ModelLoadGate {
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
};

ModelLoadGate& LoadGate()
{
    static ModelLoadGate gate;
    return gate;
}

// Told on the loader's thread when a model's load has ended, before its
// notification is posted (SetSpeechModelLoadEndedHookForTesting).
std::mutex g_LoadEndedHookLock;
std::function<void(bool)> g_LoadEndedHook;

[[maybe_unused]] void TellLoadEnded(bool loaded)
{
    std::lock_guard<std::mutex> hold(g_LoadEndedHookLock);
    if (g_LoadEndedHook)
        g_LoadEndedHook(loaded);
}

// A speech file is at most this long: a minute of sound.
constexpr size_t cMaxSpeechFileBytes = 16u << 20;
constexpr int64_t cMaxSpeechFileSeconds = 60;

class WaveFileSpeechSource : public SpeechAudioSource {
public:
    explicit WaveFileSpeechSource(std::string path) : m_Path(std::move(path)) {}

    bool Open() override
    {
        std::ifstream in(m_Path, std::ios::binary);
        if (!in)
            return false;
        std::vector<uint8_t> bytes;
        char chunk[65536];
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            bytes.insert(bytes.end(), chunk, chunk + in.gcount());
            if (bytes.size() > cMaxSpeechFileBytes)
                return false;
        }
        MemorySoundFile file(std::move(bytes));
        const SF_INFO& info = file.Info();
        if (file.Get() == nullptr || info.channels != 1 || info.samplerate <= 0 ||
            info.frames > cMaxSpeechFileSeconds * info.samplerate)
            return false;
        std::vector<int16_t> raw(static_cast<size_t>(info.frames));
        raw.resize(static_cast<size_t>(sf_readf_short(file.Get(), raw.data(), info.frames)));
        // Linear interpolation to 16 kHz.
        const double step = static_cast<double>(info.samplerate) / cSampleRate;
        for (double at = 0; raw.size() > 1 && at < static_cast<double>(raw.size() - 1); at += step) {
            const size_t i = static_cast<size_t>(at);
            const double f = at - static_cast<double>(i);
            m_Samples.push_back(static_cast<int16_t>(std::lround(raw[i] * (1 - f) + raw[i + 1] * f)));
        }
        // A second of silence after the speech ends the utterance.
        m_Samples.insert(m_Samples.end(), cSampleRate, 0);
        return true;
    }

    int Read(int16_t* out, int count) override
    {
        if (m_Next >= m_Samples.size())
            return -1;
        const size_t n = std::min(static_cast<size_t>(count), m_Samples.size() - m_Next);
        std::copy_n(m_Samples.begin() + static_cast<std::ptrdiff_t>(m_Next), n, out);
        m_Next += n;
        return static_cast<int>(n);
    }

    void Close() override {}

private:
    std::string m_Path;
    std::vector<int16_t> m_Samples;
    size_t m_Next = 0;
};

std::function<std::unique_ptr<SpeechAudioSource>()>& CaptureFactory()
{
    static std::function<std::unique_ptr<SpeechAudioSource>()> factory;
    return factory;
}

bool FileExists(const std::string& path)
{
    return std::ifstream(path).good();
}

#if CUBBIT_HAVE_POCKETSPHINX

// Frees a recogniser and its settings (either may be null) and forgets both;
// either was made through the library, which is then not null.
void FreeRecogniser(const SphinxLibrary* sphinx, ps_decoder_t*& decoder, cmd_ln_t*& config)
{
    if (decoder != nullptr)
        sphinx->ps_free(decoder);
    decoder = nullptr;
    if (config != nullptr)
        sphinx->cmd_ln_free_r(config);
    config = nullptr;
}

// The level of a block: its RMS on a scale of 0 to 10 (10 from a quarter
// of full scale up).
int16_t LevelOf(const int16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / count);
    return static_cast<int16_t>(std::min(10L, std::lround(rms * 10.0 / 8192.0)));
}

// A phrase as the grammar writes it: lower case, single spaces; empty when
// it holds a character no grammar word may.
std::string GrammarForm(const std::string& phrase)
{
    std::string out;
    bool space = false;
    for (const char c : phrase) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ') {
            space = !out.empty();
            continue;
        }
        if (!std::isalpha(u) && c != '\'')
            return {};
        if (space)
            out += ' ';
        space = false;
        out += static_cast<char>(std::tolower(u));
    }
    return out;
}

class RecogniserSpeechBackend : public SpeechBackend {
public:
    RecogniserSpeechBackend(std::function<std::unique_ptr<SpeechAudioSource>()> makeSource, SpeechModelPaths model)
        : m_MakeSource(std::move(makeSource)), m_Model(std::move(model))
    {
    }
    ~RecogniserSpeechBackend() override
    {
        Stop();
        Release();
    }

    const char* Name() const override { return "recogniser"; }

    // Connecting opens the source and answers at once; the model (its
    // dictionary alone is most of a start's work and some 14 MB) loads on a
    // thread of its own, so the room shows before it is there. Until it is,
    // vocabularies are kept as they are defined and enabled, and the worker
    // waits before reading any input; the load's end is announced as an
    // EngineState notification, whose dispatch (Poll) takes the model up on
    // the main thread and checks and enables what was kept. Words missing
    // from the model's dictionary are then told by a VocabDefined
    // notification. A model that does not load disconnects.
    int32_t Connect() override
    {
        if (m_Connected)
            return eSpeechOk;
        if (!FileExists(m_Model.acousticModel + "/mdef") || !FileExists(m_Model.dictionary) || !m_MakeSource)
            return eSpeechNotInstalled;
        m_Source = m_MakeSource();
        if (m_Source == nullptr || !m_Source->Open()) {
            m_Source.reset();
            return eSpeechNotInstalled;
        }
        // The source opened: it can take input. Until the microphone is
        // switched on it rests.
        m_Source->Pause(true);
        m_SourcePaused = true;
        m_Connected = true;
        m_LoadDone = false;
        m_LoadCancelled = false;
        m_Loader = std::thread([this] {
            // The lowest priority: on a busy or single processor the start
            // and the first frames go first.
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
            {
                // Not before the hold is lifted; a connection that ends
                // meanwhile loads nothing.
                ModelLoadGate& gate = LoadGate();
                std::unique_lock<std::mutex> waiting(gate.lock);
                gate.changed.wait(waiting, [&] { return !gate.held || m_LoadCancelled; });
                if (m_LoadCancelled) {
                    m_LoadDone.store(true, std::memory_order_release);
                    return;
                }
            }
            const SphinxLibrary* sphinx =
                LoadSphinxLibrary(g_SphinxLibraryOverride.empty() ? kSphinxLibraryName : g_SphinxLibraryOverride);
            m_Sphinx = sphinx;
            cmd_ln_t* config = sphinx == nullptr ? nullptr
                                                 : sphinx->cmd_ln_init(nullptr, sphinx->ps_args(), TRUE, "-hmm",
                                                       m_Model.acousticModel.c_str(), "-dict",
                                                       m_Model.dictionary.c_str(), "-logfn", "/dev/null", nullptr);
            ps_decoder_t* decoder = config != nullptr ? sphinx->ps_init(config) : nullptr;
            m_LoadedConfig = config;
            m_LoadedDecoder = decoder;
            m_LoadDone.store(true, std::memory_order_release);
            TellLoadEnded(decoder != nullptr);
            SpeechReply loaded;
            loaded.engineState = decoder != nullptr ? 1 : 0;
            SpeechNotify(SpeechEvent::EngineState, std::move(loaded));
        });
        return eSpeechOk;
    }

    void Poll() override { Ready(true); }

    int32_t DisableVocab(const std::string& name) override
    {
        const auto it = m_Vocabularies.find(name);
        if (it == m_Vocabularies.end())
            return eSpeechVocabUnknown;
        if (m_PendingEnable == name) {
            m_PendingEnable.clear();
            return eSpeechOk;
        }
        if (m_Enabled != name)
            return eSpeechVocabNotEnabled;
        std::lock_guard<std::mutex> hold(m_DecoderLock);
        m_Enabled.clear();
        return eSpeechOk;
    }

    int32_t DropVocab(const std::string& name) override
    {
        m_Vocabularies.erase(name);
        return eSpeechOk;
    }

    int32_t DefineVocab(const std::string& name, const std::vector<std::string>& words,
        std::vector<std::string>& missing) override
    {
        if (!m_Connected)
            return eSpeechNotConnected;
        Vocabulary& vocabulary = m_Vocabularies[name];
        vocabulary = Vocabulary();
        vocabulary.words = words;
        vocabulary.checked = false;
        if (Ready())
            Check(vocabulary, missing);
        return eSpeechOk;
    }

    int32_t EnableVocab(const std::string& name) override
    {
        const auto it = m_Vocabularies.find(name);
        if (!m_Connected)
            return eSpeechNotConnected;
        if (it == m_Vocabularies.end())
            return eSpeechVocabUnknown;
        if (!Ready()) {
            // Enabled once the model is there.
            m_PendingEnable = name;
            return eSpeechOk;
        }
        return Enable(it->first, it->second);
    }

    int32_t MicOn() override
    {
        if (!m_Connected)
            return eSpeechNotConnected;
        {
            std::lock_guard<std::mutex> hold(m_MicLock);
            if (m_SourcePaused) {
                if (!m_Source->Pause(false))
                    return eSpeechMicError;
                m_SourcePaused = false;
            }
            m_Listening = true;
        }
        m_MicWake.notify_all();
        if (m_Worker == nullptr) {
            m_Running = true;
            uint32_t id = 0;
            m_Worker = StartWorkerThread([this] { return Work(); }, &id);
        }
        return m_Worker != nullptr ? eSpeechOk : eSpeechMicError;
    }

    int32_t MicOff() override
    {
        if (!m_Connected)
            return eSpeechNotConnected;
        {
            std::lock_guard<std::mutex> hold(m_MicLock);
            m_Listening = false;
        }
        SpeechNotify(SpeechEvent::MicOff, SpeechReply{});
        return eSpeechOk;
    }

    int32_t Disconnect() override
    {
        if (!m_Connected)
            return eSpeechNotConnected;
        Stop();
        Release();
        SpeechNotify(SpeechEvent::Disconnected, SpeechReply{});
        return eSpeechOk;
    }

    int32_t Close() override
    {
        Stop();
        Release();
        return eSpeechOk;
    }

private:
    struct Vocabulary {
        std::vector<std::string> words; // as defined
        bool checked = false;           // looked up in the model's dictionary
        std::string grammar;
        std::map<std::string, std::string> texts; // grammar form to phrase
    };

    // Whether the model is there (main thread). The first call after the
    // load ended takes the decoder, checks the vocabularies kept meanwhile
    // (their missing words told by a VocabDefined notification each) and
    // enables the one enabled meanwhile; a model that did not load ends the
    // connection as a disconnection does.
    // A load that failed ends the connection only from the dispatch of its
    // notification (`mayEnd`): ended inside one of the session's own calls
    // while it sets up, the calls after it would fail and their error boxes
    // would dispatch the Disconnected notification before the session counts
    // itself connected, which then drops it and stays connected for good.
    bool Ready(bool mayEnd = false)
    {
        if (m_Decoder != nullptr)
            return true;
        if (!m_Connected || !m_LoadDone.load(std::memory_order_acquire))
            return false;
        if (m_LoadedDecoder == nullptr && !mayEnd)
            return false;
        m_Loader.join();
        {
            std::lock_guard<std::mutex> hold(m_DecoderLock);
            m_Config = m_LoadedConfig;
            m_Decoder = m_LoadedDecoder;
        }
        m_LoadedConfig = nullptr;
        m_LoadedDecoder = nullptr;
        if (m_Decoder == nullptr) {
            Stop();
            Release();
            SpeechNotify(SpeechEvent::Disconnected, SpeechReply{});
            return false;
        }
        for (auto& [name, vocabulary] : m_Vocabularies) {
            if (vocabulary.checked)
                continue;
            SpeechReply defined;
            defined.vocabName = name;
            Check(vocabulary, defined.missingWords);
            if (!defined.missingWords.empty())
                SpeechNotify(SpeechEvent::VocabDefined, std::move(defined));
        }
        const std::string pending = std::move(m_PendingEnable);
        m_PendingEnable.clear();
        const auto it = m_Vocabularies.find(pending);
        if (it != m_Vocabularies.end())
            Enable(it->first, it->second);
        {
            std::lock_guard<std::mutex> hold(m_MicLock);
            m_DecoderReady = true;
        }
        m_MicWake.notify_all();
        return true;
    }

    // Looks the vocabulary's words up in the model's dictionary: the known
    // ones make its grammar, the others go into `missing`.
    void Check(Vocabulary& vocabulary, std::vector<std::string>& missing)
    {
        vocabulary.checked = true;
        for (const std::string& word : vocabulary.words) {
            const std::string form = GrammarForm(word);
            bool known = !form.empty();
            for (size_t at = 0; known && at < form.size();) {
                const size_t end = std::min(form.find(' ', at), form.size());
                std::lock_guard<std::mutex> hold(m_DecoderLock);
                char* phones = m_Sphinx->ps_lookup_word(m_Decoder, form.substr(at, end - at).c_str());
                known = phones != nullptr;
                m_Sphinx->ckd_free(phones);
                at = end + 1;
            }
            if (!known) {
                missing.push_back(word);
                continue;
            }
            if (vocabulary.texts.emplace(form, word).second)
                vocabulary.grammar += (vocabulary.grammar.empty() ? "" : " | ") + form;
        }
    }

    int32_t Enable(const std::string& name, const Vocabulary& vocabulary)
    {
        if (vocabulary.grammar.empty())
            return eSpeechOk;
        const std::string jsgf = "#JSGF V1.0;\ngrammar cubbit;\npublic <phrase> = " + vocabulary.grammar + ";\n";
        std::lock_guard<std::mutex> hold(m_DecoderLock);
        if (m_Sphinx->ps_set_jsgf_string(m_Decoder, name.c_str(), jsgf.c_str()) != 0 ||
            m_Sphinx->ps_set_search(m_Decoder, name.c_str()) != 0)
            return eSpeechBadArgument;
        m_Enabled = name;
        m_Texts = vocabulary.texts;
        m_Restart = true;
        return eSpeechOk;
    }

    // Waits for a load still running and frees what it made (the connection
    // is ending).
    void EndLoad()
    {
        if (m_Loader.joinable()) {
            {
                std::lock_guard<std::mutex> hold(LoadGate().lock);
                m_LoadCancelled = true;
            }
            LoadGate().changed.notify_all();
            m_Loader.join();
        }
        FreeRecogniser(m_Sphinx, m_LoadedDecoder, m_LoadedConfig);
    }

    // The worker: reads the source in blocks of 0.1 s, posts the level,
    // decodes while listening and a vocabulary is enabled. While the
    // microphone is off it pauses the source and sleeps until it is on.
    int32_t Work()
    {
        constexpr int cBlock = SpeechAudioSource::cSampleRate / 10;
        constexpr int cLevelEvery = 2;
        std::vector<int16_t> block(static_cast<size_t>(cBlock));
        bool inUtterance = false;
        bool heardSpeech = false;
        int blocks = 0;
        while (m_Running) {
            if (!m_Listening) {
                std::unique_lock<std::mutex> hold(m_MicLock);
                if (!m_Listening && m_Running) {
                    m_Source->Pause(true);
                    m_SourcePaused = true;
                    m_MicWake.wait(hold, [this] { return m_Listening || !m_Running; });
                }
                continue;
            }
            if (!m_DecoderReady.load(std::memory_order_acquire)) {
                // No input is taken before the model is there to hear it.
                std::unique_lock<std::mutex> hold(m_MicLock);
                m_MicWake.wait_for(hold, std::chrono::milliseconds(100),
                    [this] { return m_DecoderReady.load() || !m_Running; });
                continue;
            }
            const int n = m_Source->Read(block.data(), cBlock);
            if (n < 0) {
                {
                    std::lock_guard<std::mutex> hold(m_DecoderLock);
                    EndUtterance(inUtterance, heardSpeech);
                }
                SpeechReply error;
                error.result = eSpeechMicError;
                error.errorWhere = "audio source";
                error.errorWhat = "the input ended";
                SpeechNotify(SpeechEvent::EngineError, std::move(error));
                break;
            }
            if (!m_Listening || n == 0)
                continue;
            if (++blocks % cLevelEvery == 0) {
                SpeechReply level;
                level.level = LevelOf(block.data(), n);
                SpeechNotify(SpeechEvent::AudioLevel, std::move(level));
            }
            std::lock_guard<std::mutex> hold(m_DecoderLock);
            if (m_Enabled.empty())
                continue;
            if (m_Restart && inUtterance) {
                m_Sphinx->ps_end_utt(m_Decoder);
                inUtterance = false;
            }
            m_Restart = false;
            if (!inUtterance) {
                m_Sphinx->ps_start_utt(m_Decoder);
                inUtterance = true;
                heardSpeech = false;
            }
            m_Sphinx->ps_process_raw(m_Decoder, block.data(), static_cast<size_t>(n), FALSE, FALSE);
            const bool speech = m_Sphinx->ps_get_in_speech(m_Decoder) != 0;
            if (speech)
                heardSpeech = true;
            else if (heardSpeech)
                EndUtterance(inUtterance, heardSpeech);
        }
        return 0;
    }

    // Ends the utterance (decoder lock held) and posts what it recognised.
    void EndUtterance(bool& inUtterance, bool& heardSpeech)
    {
        if (!inUtterance)
            return;
        m_Sphinx->ps_end_utt(m_Decoder);
        inUtterance = false;
        if (!heardSpeech)
            return;
        heardSpeech = false;
        int32_t score = 0;
        const char* hypothesis = m_Sphinx->ps_get_hyp(m_Decoder, &score);
        if (hypothesis == nullptr || *hypothesis == '\0')
            return;
        const auto found = m_Texts.find(hypothesis);
        SpeechReply words;
        words.recognisedWords.push_back(found != m_Texts.end() ? found->second : std::string(hypothesis));
        SpeechNotify(SpeechEvent::WordsRecognised, std::move(words));
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> hold(m_MicLock);
            m_Running = false;
            m_Listening = false;
        }
        m_MicWake.notify_all();
        if (m_Worker != nullptr) {
            CloseThreadHandle(m_Worker);
            m_Worker = nullptr;
        }
    }

    void Release()
    {
        EndLoad();
        m_Connected = false;
        m_DecoderReady = false;
        m_PendingEnable.clear();
        if (m_Source != nullptr) {
            m_Source->Close();
            m_Source.reset();
        }
        m_SourcePaused = false;
        FreeRecogniser(m_Sphinx, m_Decoder, m_Config);
        m_Vocabularies.clear();
        m_Enabled.clear();
    }

    std::function<std::unique_ptr<SpeechAudioSource>()> m_MakeSource;
    SpeechModelPaths m_Model;
    std::unique_ptr<SpeechAudioSource> m_Source;
    cmd_ln_t* m_Config = nullptr;
    ps_decoder_t* m_Decoder = nullptr;
    bool m_Connected = false;
    // The model's load: its thread, its results (the thread's until
    // m_LoadDone), and whether the worker may decode.
    std::thread m_Loader;
    std::atomic<bool> m_LoadDone{false};
    // Set (under the gate's lock) when the connection ends: a load still
    // held back does not begin.
    bool m_LoadCancelled = false;
    // The library, set by the loader thread before it tells that the load
    // is done; what it made is freed through it.
    const SphinxLibrary* m_Sphinx = nullptr;
    cmd_ln_t* m_LoadedConfig = nullptr;
    ps_decoder_t* m_LoadedDecoder = nullptr;
    std::atomic<bool> m_DecoderReady{false};
    std::string m_PendingEnable;
    std::mutex m_DecoderLock;
    std::map<std::string, Vocabulary> m_Vocabularies;
    std::string m_Enabled;
    std::map<std::string, std::string> m_Texts;
    bool m_Restart = false;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_Listening{false};
    // The microphone's switch and the worker's sleep while it is off.
    std::mutex m_MicLock;
    std::condition_variable m_MicWake;
    bool m_SourcePaused = false;
    ThreadHandle m_Worker = nullptr;
};

#endif

} // namespace

std::unique_ptr<SpeechAudioSource> MakeWaveFileSpeechSource(const std::string& path)
{
    return std::make_unique<WaveFileSpeechSource>(path);
}

SpeechModelPaths DefaultSpeechModelPaths()
{
    // CUBBIT_SPEECH_MODEL names another folder laid out as the packaged one
    // (a folder without the model starts the game as if the model were not
    // installed); empty or unset: the packaged model.
    const char* folder = std::getenv("CUBBIT_SPEECH_MODEL");
    const std::string root = folder != nullptr && *folder != '\0' ? folder : "/usr/share/pocketsphinx/model/en-us";
    return {root + "/en-us", root + "/cmudict-en-us.dict"};
}

bool SpeechRecogniserBuiltIn()
{
    return CUBBIT_HAVE_POCKETSPHINX != 0;
}

std::unique_ptr<SpeechBackend> MakeRecogniserSpeechBackend(
    std::function<std::unique_ptr<SpeechAudioSource>()> makeSource, SpeechModelPaths model)
{
#if CUBBIT_HAVE_POCKETSPHINX
    if (model.acousticModel.empty())
        model = DefaultSpeechModelPaths();
    return std::make_unique<RecogniserSpeechBackend>(std::move(makeSource), std::move(model));
#else
    static_cast<void>(makeSource);
    static_cast<void>(model);
    return nullptr;
#endif
}

void SetSpeechRecogniserLibraryForTesting(std::string name)
{
#if CUBBIT_HAVE_POCKETSPHINX
    g_SphinxLibraryOverride = std::move(name);
#else
    static_cast<void>(name);
#endif
}

void SetSpeechModelLoadEndedHookForTesting(std::function<void(bool loaded)> hook)
{
    std::lock_guard<std::mutex> hold(g_LoadEndedHookLock);
    g_LoadEndedHook = std::move(hook);
}

void HoldSpeechModelLoads()
{
    std::lock_guard<std::mutex> hold(LoadGate().lock);
    LoadGate().held = true;
}

void ReleaseSpeechModelLoads()
{
    {
        std::lock_guard<std::mutex> hold(LoadGate().lock);
        LoadGate().held = false;
    }
    LoadGate().changed.notify_all();
}

void SetSpeechCaptureFactory(std::function<std::unique_ptr<SpeechAudioSource>()> factory)
{
    CaptureFactory() = std::move(factory);
}

std::unique_ptr<SpeechBackend> ChooseStartUpSpeechBackend()
{
    const SpeechModelPaths model = DefaultSpeechModelPaths();
    if (SpeechRecogniserBuiltIn() && CaptureFactory() && FileExists(model.acousticModel + "/mdef") &&
        FileExists(model.dictionary)) {
        // The capture device must open now, or the game plays without.
        std::unique_ptr<SpeechAudioSource> probe = CaptureFactory()();
        if (probe != nullptr && probe->Open()) {
            probe->Close();
            return MakeRecogniserSpeechBackend(CaptureFactory(), model);
        }
    }
    return std::make_unique<NoSpeechBackend>();
}

} // namespace plat
