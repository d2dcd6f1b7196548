// Speech. BM_WordDictionaryFromStarterLists: the word dictionary built as at
// start-up from the starter lists (the global list and the rubber ball's),
// numbered and handed to the scripted recogniser as its vocabulary. Beside
// it: the limit, the two lists only read into memory as the build reads
// them ("us_read_limit"), and the peer, GLib's quoted-word splitter
// (g_shell_parse_argv) over the same lists' lines ("us_glib_split").
//
// BM_WordListOfOneLongConcept: a long word list of one concept read into
// the dictionary, beside a byte scan and GLib splitting and hashing the same
// words (below).
//
// BM_VoiceStepFourBabies: one frame's voice road for four babies whose
// histories are full (twenty handled phrases of the last twenty seconds):
// one recognition dispatched from the scripted recogniser to the session,
// the phrase filed in each history (what event 43 does) and each baby's
// voice step (HandleVoiceRecognition), which turns the new phrase into a
// concept and reacts to it. Beside it: a plain loop over four vectors of the
// same twenty tokens that looks each phrase up in a std::unordered_map of
// phrase to concept ("us_plain_walk"), and the 30 ms frame tick
// ("of_tick").

#include <benchmark/benchmark.h>

#include <glib.h>

#include <cstring>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XMemory.h"
#include "PeerTiming.h"
#include "Platform/Speech/SpeechBackends.h"
#include "Platform/Speech/SpeechKit.h"
#include "Speech/CustomDictionary.h"
#include "Speech/VoiceRec.h"
#include "StarterWorld.h"
#include "support/SpeechDispatch.h"

namespace {

constexpr double cSpeechBenchTickMicros = 30000.0;
constexpr int cSpeechBenchBabies = 4;
// A full history: a phrase a second for the twenty seconds a phrase stays.
constexpr int cSpeechBenchHistory = 20;
constexpr int cSpeechBenchFramesPerSecond = 14;
constexpr const char* cSpeechBenchToyList = "\\Art\\Sprites\\Voda\\Nubbin_X1\\voicerec_Nubbin_X1.txt";

// The scripted recogniser, opened and connected as at start-up, and its
// session; ended with the scope.
class SpeechBenchSession {
public:
    SpeechBenchSession() : m_Speech(plat::UseScriptedSpeech())
    {
        VoiceRec& session = VoiceRec::Init(g_ShlGlobals->mHwndCurrent);
        session.OpenEngine();
        session.ConnectToEngine(true);
    }
    ~SpeechBenchSession()
    {
        VoiceRec::Destroy();
        plat::SpeechReset();
        g_Dictionary.DeleteAllConcepts();
    }
    SpeechBenchSession(const SpeechBenchSession&) = delete;
    SpeechBenchSession& operator=(const SpeechBenchSession&) = delete;

    plat::ScriptedSpeechBackend& Speech() { return m_Speech; }

private:
    plat::ScriptedSpeechBackend& m_Speech;
};

// A list's text, read as the dictionary's build reads it.
std::string SpeechBenchListText(const char* path)
{
    XMemory block;
    block.XLoadFromFile(path, "rt", XMemory::cAddTerminator, true);
    std::string text(static_cast<const char*>(block.XLock()));
    block.XUnlock();
    return text;
}

void BM_WordDictionaryFromStarterLists(benchmark::State& state)
{
    benchworld::StarterWorld world;
    SpeechBenchSession session;
    const auto build = [&] {
        benchmark::DoNotOptimize(g_Dictionary.ConstructDictionary());
        session.Speech().m_Calls.clear();
    };
    build();
    if (!VoiceRec::self().GetIsConnected() || g_Dictionary.m_VocabularyStrings.empty()) {
        state.SkipWithError("the starter word lists gave the recogniser no vocabulary");
        return;
    }
    for (auto _ : state)
        build();
    state.counters["phrases"] = static_cast<double>(g_Dictionary.m_VocabularyStrings.size());

    // The limit: the lists read into memory as the build reads them.
    const auto read = [] {
        for (const char* path : {CustomDictionary::cGlobalListPath, cSpeechBenchToyList}) {
            XMemory block;
            block.XLoadFromFile(path, "rt", XMemory::cAddTerminator, true);
            benchmark::DoNotOptimize(block.XLock());
            block.XUnlock();
        }
    };
    // The peer: GLib's splitter of quoted words over the lists' lines that
    // are not comments.
    std::vector<std::string> lines;
    for (const char* path : {CustomDictionary::cGlobalListPath, cSpeechBenchToyList}) {
        std::istringstream text(SpeechBenchListText(path));
        for (std::string line; std::getline(text, line);)
            if (!line.empty() && line[0] != ';')
                lines.push_back(line);
    }
    if (lines.empty()) {
        state.SkipWithError("the starter word lists have no lines");
        return;
    }
    state.counters["lines"] = static_cast<double>(lines.size());
    const auto peer = [&] {
        for (const std::string& line : lines) {
            gint count = 0;
            gchar** words = nullptr;
            if (g_shell_parse_argv(line.c_str(), &count, &words, nullptr))
                g_strfreev(words);
            benchmark::DoNotOptimize(count);
        }
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({build, read, peer}, 10, 5);
    state.counters["us_build"] = micros[0];
    state.counters["us_read_limit"] = micros[1];
    state.counters["us_glib_split"] = micros[2];
    state.counters["of_tick"] = micros[0] / cSpeechBenchTickMicros;
}
BENCHMARK(BM_WordDictionaryFromStarterLists)->Unit(benchmark::kMicrosecond);

// A word list of `blocks` blocks of one concept, each with a baby-talk word
// of four syllables and a phrase of its own (about 65 bytes a block).
std::string LongWordList(int blocks)
{
    std::string text;
    for (int i = 0; i < blocks; ++i) {
        text += "eWordConceptIndex_ball \"";
        int n = i;
        for (int k = 0; k < 4; ++k, n /= cNumBabyTalkPhonemes) {
            text += k == 0 ? "" : " ";
            text += CustomDictionary::BabyTalkPhoneme2String(static_cast<BabyTalkPhoneme>(n % cNumBabyTalkPhonemes));
        }
        text += "\" \"\" \"ball number " + std::to_string(i) + "\" \"\"\n";
    }
    return text;
}

// BM_WordListOfOneLongConcept: a word list of 20000 blocks of one concept
// (about 1 MB) read into an empty dictionary: each block's word and phrase
// are looked for among all the concept's earlier entries, which must cost
// the same for every block, not grow with the blocks before it. Beside it:
// the limit, the text's lines found and its bytes summed ("us_scan_limit"),
// and the peer, GLib's quoted-word splitter over the same lines with each
// word and phrase put into a GLib hash set ("us_glib_split_and_hash").
void BM_WordListOfOneLongConcept(benchmark::State& state)
{
    const int blocks = static_cast<int>(state.range(0));
    const std::string text = LongWordList(blocks);
    CustomDictionary dictionary;
    const auto read = [&] {
        dictionary.DeleteAllConcepts();
        dictionary.ParseDictionaryConceptTokenFile(text.c_str());
    };
    read();
    if (dictionary.m_Concepts.size() != 1 || dictionary.m_Concepts[0]->m_Words.GetSize() != blocks) {
        state.SkipWithError("the long list did not give one entry a block");
        return;
    }
    for (auto _ : state)
        read();
    state.counters["bytes"] = static_cast<double>(text.size());

    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const auto scan = [&] {
        uint64_t sum = 0;
        for (const char* p = text.c_str(); *p != '\0'; ++p)
            sum += static_cast<unsigned char>(*p);
        benchmark::DoNotOptimize(sum);
    };
    const auto peer = [&] {
        GHashTable* seen = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, nullptr);
        for (const std::string& line : lines) {
            gint count = 0;
            gchar** words = nullptr;
            if (!g_shell_parse_argv(line.c_str(), &count, &words, nullptr))
                continue;
            for (gint i = 1; i < count; ++i)
                if (words[i][0] != '\0')
                    g_hash_table_add(seen, g_strdup(words[i]));
            g_strfreev(words);
        }
        benchmark::DoNotOptimize(g_hash_table_size(seen));
        g_hash_table_destroy(seen);
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({read, scan, peer}, 5, 1);
    state.counters["us_read"] = micros[0];
    state.counters["us_scan_limit"] = micros[1];
    state.counters["us_glib_split_and_hash"] = micros[2];
}
BENCHMARK(BM_WordListOfOneLongConcept)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Takes every goal off the baby; the benchmark never steps them, so no plan
// has started.
void ClearGoals(BabySprite& baby)
{
    if (baby.m_goalManager != nullptr)
        baby.m_goalManager->DeleteAllGoalsBeyondIndex(-1, true);
}

void BM_VoiceStepFourBabies(benchmark::State& state)
{
    benchworld::StarterWorld world;
    SpeechBenchSession session;
    g_Dictionary.ConstructDictionary();
    VoiceRec& voice = VoiceRec::self();
    voice.TurnMicOn();
    const VoiceRecWordIndex ball = g_Dictionary.GetVoiceRecWordIndexForString("ball");
    if (!voice.GetIsConnected() || ball == eVoiceRecWord_None) {
        state.SkipWithError("the starter word lists gave the recogniser no vocabulary");
        return;
    }
    for (int frame = 0; frame < 10; ++frame)
        world.Module().DoDrawFrame();
    const int phrases = static_cast<int>(g_Dictionary.m_VocabularyStrings.size());
    std::vector<BabySprite*> babies;
    for (int16_t id = 2700; babies.size() < cSpeechBenchBabies; ++id) {
        auto* baby = new BabySprite;
        baby->InitBabySprite(LoadInfo(id, "Bench"), nullptr, nullptr, nullptr, false, true);
        baby->SetDrawPoint(XPoint(150 + 120 * static_cast<int>(babies.size()), 420));
        babies.push_back(baby);
    }
    // Each history: twenty handled phrases, one a second, the newest now.
    const int32_t now = g_ShlGlobals->m_frameTick + 20 * cSpeechBenchFramesPerSecond;
    g_ShlGlobals->m_frameTick = now;
    const auto fill = [&](BabySprite& baby) {
        baby.m_voicePhraseHistory.Clear();
        for (int n = cSpeechBenchHistory - 1; n >= 0; --n) {
            VoicePhraseToken token(static_cast<VoiceRecWordIndex>((n * 7) % phrases),
                now - n * cSpeechBenchFramesPerSecond);
            token.m_Handled = true;
            baby.m_voicePhraseHistory.PushPhrase(token);
        }
    };
    for (BabySprite* baby : babies) {
        fill(*baby);
        ClearGoals(*baby);
    }
    const auto step = [&] {
        session.Speech().InjectWords({"ball"});
        testsupport::DispatchPendingSpeech();
        const VoiceRecWordIndex heard = static_cast<VoiceRecWordIndex>(voice.GetCurrRecPhrase());
        for (BabySprite* baby : babies) {
            baby->m_voicePhraseHistory.PushPhrase(VoicePhraseToken(heard, now));
            baby->HandleVoiceRecognition();
            // Back to twenty: the next frame meets the same history, and the
            // same empty goals (a goal the word added, such as a talk about
            // the ball, would otherwise take the later words as its own).
            baby->m_voicePhraseHistory.Remove(0);
            baby->m_eventList.Clear();
            ClearGoals(*baby);
        }
        voice.ClearCurrRecPhrase();
        session.Speech().m_Calls.clear();
    };
    for (auto _ : state)
        step();
    if (babies.front()->m_heardConcept != eWordConceptIndex_ball)
        state.SkipWithError("the babies did not hear the ball");

    // Plain: the same tokens in four vectors, each phrase looked up in a
    // hash map of phrase to concept.
    std::unordered_map<int32_t, int32_t> conceptOf;
    for (int32_t phrase = 0; phrase < phrases; ++phrase)
        conceptOf.emplace(phrase, g_Dictionary.GetConceptForVoiceRecWordIndex(
                                      static_cast<VoiceRecWordIndex>(phrase), babies.front()));
    std::vector<std::vector<VoicePhraseToken>> plain(cSpeechBenchBabies);
    for (int b = 0; b < cSpeechBenchBabies; ++b)
        for (int n = 0; n < babies[static_cast<size_t>(b)]->m_voicePhraseHistory.GetN(); ++n)
            plain[static_cast<size_t>(b)].push_back(babies[static_cast<size_t>(b)]->m_voicePhraseHistory[n]);
    const auto walk = [&] {
        int32_t sum = 0;
        for (auto& history : plain) {
            history.insert(history.begin(), VoicePhraseToken(ball, now));
            for (auto it = history.rbegin(); it != history.rend(); ++it) {
                const auto found = conceptOf.find(it->m_Phrase);
                sum += found == conceptOf.end() ? -1 : found->second;
                it->m_Handled = true;
            }
            history.erase(history.begin());
        }
        benchmark::DoNotOptimize(sum);
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({step, walk}, 15, 20);
    state.counters["us_frame"] = micros[0];
    state.counters["us_plain_walk"] = micros[1];
    state.counters["of_tick"] = micros[0] / cSpeechBenchTickMicros;
}
BENCHMARK(BM_VoiceStepFourBabies)->Unit(benchmark::kMicrosecond);

} // namespace
