#pragma once
// The speech layer's back ends that need no recogniser: none (connecting
// answers "not installed", the game then plays without speech) and the
// scripted one of tests and demos, which records every call, answers the
// result codes a test sets and lets the test inject levels, recognised
// words, errors and the recogniser's own notifications. The recogniser
// back end is SpeechRecogniser.h.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Speech/SpeechKit.h"

namespace plat {

class NoSpeechBackend : public SpeechBackend {
public:
    const char* Name() const override { return "none"; }
    int32_t Connect() override { return eSpeechNotInstalled; }
    int32_t DisableVocab(const std::string&) override { return eSpeechVocabUnknown; }
    int32_t DefineVocab(const std::string&, const std::vector<std::string>&, std::vector<std::string>&) override
    {
        return eSpeechNotConnected;
    }
    int32_t EnableVocab(const std::string&) override { return eSpeechNotConnected; }
    int32_t MicOn() override { return eSpeechNotConnected; }
    int32_t MicOff() override { return eSpeechNotConnected; }
    int32_t Disconnect() override { return eSpeechNotConnected; }
};

class ScriptedSpeechBackend : public SpeechBackend {
public:
    const char* Name() const override { return "scripted"; }
    int32_t Open() override { return Answer("Open"); }
    int32_t Connect() override { return Answer("Connect"); }
    void SetSwitch(int32_t number, int32_t value) override;
    int32_t Halt() override { return Answer("Halt"); }
    int32_t DisableVocab(const std::string& name) override;
    int32_t DropVocab(const std::string& name) override;
    int32_t DefineVocab(const std::string& name, const std::vector<std::string>& words,
        std::vector<std::string>& missing) override;
    int32_t EnableVocab(const std::string& name) override;
    int32_t ListenForNextWord() override { return Answer("Listen"); }
    int32_t MicOn() override { return Answer("MicOn"); }
    int32_t MicOff() override;
    int32_t Disconnect() override;
    int32_t Close() override { return Answer("Close"); }

    // The result every later call of that name answers ("Open", "Connect",
    // "Halt", "DisableVocab", "DropVocab", "DefineVocab", "EnableVocab",
    // "Listen", "MicOn", "MicOff", "Disconnect", "Close").
    void SetResult(const std::string& call, int32_t result) { m_Results[call] = result; }
    // Words the recogniser cannot say: a define lists them as missing and
    // leaves them out.
    void SetUnknownWords(std::set<std::string> words) { m_Unknown = std::move(words); }
    // Whether MicOff and Disconnect are confirmed by their notification
    // (true at first).
    void SetConfirms(bool confirms) { m_Confirms = confirms; }

    // Injected notifications.
    void InjectLevel(int16_t level);
    void InjectWords(std::vector<std::string> words, int32_t result = eSpeechOk);
    void InjectEngineError(int32_t code, std::string where, std::string what);
    void InjectMicOn(int32_t result = eSpeechOk);
    void InjectEngineState(int32_t state);

    // Every call, in order: its name and, for the vocabulary calls, the
    // vocabulary's name ("DefineVocab BaseVocab").
    std::vector<std::string> m_Calls;
    // The words of each defined vocabulary, as the recogniser took them.
    std::map<std::string, std::vector<std::string>> m_Vocabularies;

private:
    int32_t Answer(const std::string& call, const std::string& detail = {});

    std::map<std::string, int32_t> m_Results;
    std::set<std::string> m_Unknown;
    std::set<std::string> m_Enabled;
    bool m_Confirms = true;
};

// Installs a fresh scripted back end and answers it (owned by the layer).
ScriptedSpeechBackend& UseScriptedSpeech();

} // namespace plat
