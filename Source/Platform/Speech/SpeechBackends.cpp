/*
 * Imitates a speech engine without any audio: it logs the calls it receives, answers them with
 * results set per call name, and sends invented events through SpeechNotify. Vocabulary calls ask
 * Answer first and change the stored sets only when that result is eSpeechOk. UseScriptedSpeech
 * installs an instance and returns a reference for driving it.
 */
#include "Platform/Speech/SpeechBackends.h"

#include <utility>

namespace plat {

// The detail goes only into the log. Results are looked up by the call name alone, so one entry
// for DisableVocab covers every vocabulary; without an entry the answer is eSpeechOk.
int32_t ScriptedSpeechBackend::Answer(const std::string& call, const std::string& detail)
{
    m_Calls.push_back(detail.empty() ? call : call + " " + detail);
    const auto it = m_Results.find(call);
    return it == m_Results.end() ? eSpeechOk : it->second;
}

void ScriptedSpeechBackend::SetSwitch(int32_t number, int32_t value)
{
    m_Calls.push_back("SetSwitch " + std::to_string(number) + " " + std::to_string(value));
}

int32_t ScriptedSpeechBackend::DisableVocab(const std::string& name)
{
    const int32_t scripted = Answer("DisableVocab", name);
    if (scripted != eSpeechOk)
        return scripted;
    // A scripted error has already won by now. An undefined name is reported before one that is
    // defined but not enabled.
    if (m_Vocabularies.count(name) == 0)
        return eSpeechVocabUnknown;
    return m_Enabled.erase(name) != 0 ? eSpeechOk : eSpeechVocabNotEnabled;
}

int32_t ScriptedSpeechBackend::DropVocab(const std::string& name)
{
    const int32_t result = Answer("DropVocab", name);
    if (result == eSpeechOk)
        m_Vocabularies.erase(name);
    return result;
}

int32_t ScriptedSpeechBackend::DefineVocab(const std::string& name, const std::vector<std::string>& words,
    std::vector<std::string>& missing)
{
    const int32_t result = Answer("DefineVocab", name);
    if (result != eSpeechOk)
        return result;
    // Defining a name again replaces its words. Unknown words are added to missing, which is not
    // cleared here, and the call still succeeds.
    std::vector<std::string>& kept = m_Vocabularies[name];
    kept.clear();
    for (const std::string& word : words)
        (m_Unknown.count(word) != 0 ? missing : kept).push_back(word);
    return eSpeechOk;
}

int32_t ScriptedSpeechBackend::EnableVocab(const std::string& name)
{
    const int32_t result = Answer("EnableVocab", name);
    if (result == eSpeechOk)
        m_Enabled.insert(name);
    return result;
}

int32_t ScriptedSpeechBackend::MicOff()
{
    const int32_t result = Answer("MicOff");
    // The confirmation is sent from inside the call, so listeners may run before the caller sees
    // the result. Without m_Confirms no event follows.
    if (result == eSpeechOk && m_Confirms)
        SpeechNotify(SpeechEvent::MicOff, SpeechReply{});
    return result;
}

int32_t ScriptedSpeechBackend::Disconnect()
{
    const int32_t result = Answer("Disconnect");
    if (result == eSpeechOk && m_Confirms)
        SpeechNotify(SpeechEvent::Disconnected, SpeechReply{});
    return result;
}

void ScriptedSpeechBackend::InjectLevel(int16_t level)
{
    SpeechReply reply;
    reply.level = level;
    SpeechNotify(SpeechEvent::AudioLevel, std::move(reply));
}

void ScriptedSpeechBackend::InjectWords(std::vector<std::string> words, int32_t result)
{
    SpeechReply reply;
    reply.result = result;
    reply.recognisedWords = std::move(words);
    SpeechNotify(SpeechEvent::WordsRecognised, std::move(reply));
}

void ScriptedSpeechBackend::InjectEngineError(int32_t code, std::string where, std::string what)
{
    SpeechReply reply;
    reply.result = code;
    reply.errorWhere = std::move(where);
    reply.errorWhat = std::move(what);
    SpeechNotify(SpeechEvent::EngineError, std::move(reply));
}

void ScriptedSpeechBackend::InjectMicOn(int32_t result)
{
    SpeechReply reply;
    reply.result = result;
    SpeechNotify(SpeechEvent::MicOn, std::move(reply));
}

void ScriptedSpeechBackend::InjectEngineState(int32_t state)
{
    SpeechReply reply;
    reply.engineState = state;
    SpeechNotify(SpeechEvent::EngineState, std::move(reply));
}

ScriptedSpeechBackend& UseScriptedSpeech()
{
    auto backend = std::make_unique<ScriptedSpeechBackend>();
    // Taken before the move; handing over the unique_ptr does not move the object, so the
    // reference stays valid as long as the new owner keeps the backend.
    ScriptedSpeechBackend& kept = *backend;
    SpeechUseBackend(std::move(backend));
    return kept;
}

} // namespace plat
