/*
 * Passes the game's speech calls to the back end in use, turns their outcomes into replies read
 * back by handle, and carries notifications from back-end threads to the main thread. A
 * notification is queued under a lock and announced by a window message holding just a number;
 * dispatching that number takes the entry out, files its reply and runs the handler for its kind.
 * All of this shares one process-wide state. Replies and handlers are used without the lock, so
 * calls touching them belong on one thread. SpeechOpen must succeed before other operations reach
 * the back end.
 */
#include "Platform/Speech/SpeechKit.h"

#include <deque>
#include <mutex>
#include <utility>

#include "Platform/Speech/SpeechBackends.h"
#include "Platform/WindowSystem/MessageQueue.h"

namespace plat {

namespace {

// Holds the whole reply while the window message travels, since the message has room for no more
// than the parameter that finds this entry again.
struct QueuedSpeechNotification {
    intptr_t parameter = 0;
    SpeechEvent event = SpeechEvent::Count;
    SpeechReply reply;
};

struct SpeechState {
    std::unique_ptr<SpeechBackend> backend;
    bool chosen = false;
    bool open = false;
    WindowHandle window = nullptr;
    int32_t connectionId = 0;
    // One slot per kind, indexed by the event's value: registering again replaces the earlier
    // handler, and null removes it.
    SpeechHandler handlers[static_cast<int>(SpeechEvent::Count)] = {};
    // The latest replies, oldest first; handles count up from 1.
    std::deque<std::pair<SpeechReplyHandle, SpeechReply>> replies;
    SpeechReplyHandle nextReply = 1;
    // Guards the queue and the parameters (back ends notify from any thread).
    std::mutex queueLock;
    std::deque<QueuedSpeechNotification> queue;
    // Not set back by SpeechReset or SpeechClose, so a message still under way from before finds
    // no entry instead of a newer notification's.
    intptr_t nextParameter = 1;
};

SpeechState& SpeechLayer()
{
    static SpeechState state;
    return state;
}

// Falls back to the "none" back end without setting `chosen`, so SpeechBackendChosen still answers
// false after this has created one.
SpeechBackend& SpeechBackendInUse()
{
    SpeechState& s = SpeechLayer();
    if (s.backend == nullptr)
        s.backend = std::make_unique<NoSpeechBackend>();
    return *s.backend;
}

SpeechReplyHandle KeepSpeechReply(SpeechReply reply)
{
    SpeechState& s = SpeechLayer();
    const SpeechReplyHandle handle = s.nextReply++;
    if (s.nextReply <= 0)
        s.nextReply = 1;
    s.replies.emplace_back(handle, std::move(reply));
    // Drops the oldest beyond the limit: with a table of 64, keeping handle 65 pushes out handle
    // 1, and 2 to 65 stay readable.
    while (static_cast<int32_t>(s.replies.size()) > cSpeechReplyTableSize)
        s.replies.pop_front();
    return handle;
}

// The pointer leads into the table, so use it before another reply is kept, which may drop the
// entry.
const SpeechReply* FindSpeechReply(SpeechReplyHandle handle)
{
    for (const auto& [known, reply] : SpeechLayer().replies)
        if (known == handle)
            return &reply;
    return nullptr;
}

// Runs a call of the back end when the layer is open and keeps its result
// as a reply when the caller asked for one.
template <typename Call>
int32_t RunSpeechCall(SpeechReplyHandle* reply, Call call)
{
    SpeechReply kept;
    // While the layer is closed the back end is not touched, but a caller's handle still gets a
    // reply, holding eSpeechNotOpen and otherwise empty fields.
    kept.result = SpeechLayer().open ? call(kept) : eSpeechNotOpen;
    if (reply != nullptr)
        *reply = KeepSpeechReply(kept);
    return kept.result;
}

// On an unknown handle `read` does not run, so the caller's output keeps its old value.
template <typename Read>
int32_t QuerySpeechReply(SpeechReplyHandle handle, Read read)
{
    const SpeechReply* reply = FindSpeechReply(handle);
    if (reply == nullptr)
        return eSpeechBadReply;
    read(*reply);
    return eSpeechOk;
}

} // namespace

void SpeechUseBackend(std::unique_ptr<SpeechBackend> backend)
{
    // Destroys the previous back end but leaves the open flag alone: choose before SpeechOpen, or
    // the new one gets calls without its Open having run. Null still counts as chosen.
    SpeechLayer().backend = std::move(backend);
    SpeechLayer().chosen = true;
}

bool SpeechBackendChosen()
{
    return SpeechLayer().chosen;
}

SpeechBackend& SpeechCurrentBackend()
{
    return SpeechBackendInUse();
}

void SpeechReset()
{
    SpeechState& s = SpeechLayer();
    // Destroyed before the queue lock is taken: a back end may wait here for a thread of its own
    // that is inside SpeechNotify and needs that lock.
    s.backend.reset();
    s.chosen = false;
    s.open = false;
    s.window = nullptr;
    s.connectionId = 0;
    for (SpeechHandler& handler : s.handlers)
        handler = nullptr;
    s.replies.clear();
    std::lock_guard<std::mutex> lock(s.queueLock);
    s.queue.clear();
}

int32_t SpeechOpen(const char* applicationName, WindowHandle window, int32_t connectionId)
{
    SpeechState& s = SpeechLayer();
    if (applicationName == nullptr)
        return eSpeechBadArgument;
    const int32_t result = SpeechBackendInUse().Open();
    {
        // Set together under the lock, so that a SpeechNotify on another thread does not see the
        // layer open with the old window or identifier.
        std::lock_guard<std::mutex> lock(s.queueLock);
        s.window = window;
        s.connectionId = connectionId;
        s.open = result == eSpeechOk;
    }
    return result;
}

void SpeechRegisterHandler(SpeechEvent event, SpeechHandler handler)
{
    const int n = static_cast<int>(event);
    if (n >= 0 && n < static_cast<int>(SpeechEvent::Count))
        SpeechLayer().handlers[n] = handler;
}

int32_t SpeechConnect(SpeechReplyHandle* reply)
{
    return RunSpeechCall(reply, [](SpeechReply&) { return SpeechBackendInUse().Connect(); });
}

void SpeechSetSwitch(int32_t number, int32_t value)
{
    if (SpeechLayer().open)
        SpeechBackendInUse().SetSwitch(number, value);
}

int32_t SpeechHalt(SpeechReplyHandle* reply)
{
    return RunSpeechCall(reply, [](SpeechReply&) { return SpeechBackendInUse().Halt(); });
}

int32_t SpeechDisableVocab(const char* name, SpeechReplyHandle* reply)
{
    return RunSpeechCall(reply, [name](SpeechReply& r) {
        // Recorded before the call, so the reply names the vocabulary even when the back end
        // refuses it.
        r.vocabName = name != nullptr ? name : "";
        return name == nullptr ? eSpeechBadArgument : SpeechBackendInUse().DisableVocab(name);
    });
}

int32_t SpeechDropVocab(const char* name, SpeechReplyHandle* reply)
{
    return RunSpeechCall(reply, [name](SpeechReply& r) {
        r.vocabName = name != nullptr ? name : "";
        return name == nullptr ? eSpeechBadArgument : SpeechBackendInUse().DropVocab(name);
    });
}

int32_t SpeechDefineVocab(const char* name, const std::vector<const char*>& words, SpeechReplyHandle* reply)
{
    return RunSpeechCall(reply, [&](SpeechReply& r) {
        if (name == nullptr)
            return static_cast<int32_t>(eSpeechBadArgument);
        r.vocabName = name;
        std::vector<std::string> texts;
        texts.reserve(words.size());
        // A null word becomes an empty text, so the list keeps its length and order.
        for (const char* word : words)
            texts.emplace_back(word != nullptr ? word : "");
        return SpeechBackendInUse().DefineVocab(name, texts, r.missingWords);
    });
}

int32_t SpeechGetMissingWords(SpeechReplyHandle reply, std::vector<std::string>& out)
{
    return QuerySpeechReply(reply, [&out](const SpeechReply& r) { out = r.missingWords; });
}

int32_t SpeechEnableVocab(const char* name, SpeechReplyHandle* reply)
{
    const int32_t result = RunSpeechCall(reply, [name](SpeechReply& r) {
        r.vocabName = name != nullptr ? name : "";
        return name == nullptr ? eSpeechBadArgument : SpeechBackendInUse().EnableVocab(name);
    });
    // With no handle to read, the outcome, failure included, goes out as a notification. A closed
    // layer is left out, as SpeechNotify would drop it anyway.
    if (reply == nullptr && SpeechLayer().open) {
        SpeechReply outcome;
        outcome.result = result;
        outcome.vocabName = name != nullptr ? name : "";
        SpeechNotify(SpeechEvent::VocabEnabled, std::move(outcome));
    }
    return result;
}

int32_t SpeechListenForNextWord()
{
    return RunSpeechCall(nullptr, [](SpeechReply&) { return SpeechBackendInUse().ListenForNextWord(); });
}

int32_t SpeechMicOn(SpeechReplyHandle* reply)
{
    return RunSpeechCall(reply, [](SpeechReply&) { return SpeechBackendInUse().MicOn(); });
}

int32_t SpeechMicOff()
{
    return RunSpeechCall(nullptr, [](SpeechReply&) { return SpeechBackendInUse().MicOff(); });
}

int32_t SpeechDisconnect()
{
    return RunSpeechCall(nullptr, [](SpeechReply&) { return SpeechBackendInUse().Disconnect(); });
}

int32_t SpeechClose()
{
    SpeechState& s = SpeechLayer();
    // Runs unlocked, as the back end may wait for threads that are notifying. What they queue
    // meanwhile is cleared below; replies and handlers outlast the close.
    const int32_t result = RunSpeechCall(nullptr, [](SpeechReply&) { return SpeechBackendInUse().Close(); });
    std::lock_guard<std::mutex> lock(s.queueLock);
    s.open = false;
    s.queue.clear();
    return result;
}

void SpeechNotify(SpeechEvent event, SpeechReply reply)
{
    SpeechState& s = SpeechLayer();
    WindowHandle window = nullptr;
    int32_t id = 0;
    intptr_t parameter = 0;
    {
        std::lock_guard<std::mutex> lock(s.queueLock);
        if (!s.open)
            return;
        parameter = s.nextParameter++;
        s.queue.push_back(QueuedSpeechNotification{parameter, event, std::move(reply)});
        // A 257th entry pushes out the oldest, whose message then names nothing and is ignored by
        // SpeechDispatch.
        while (static_cast<int32_t>(s.queue.size()) > cSpeechQueueLimit)
            s.queue.pop_front();
        window = s.window;
        id = s.connectionId;
    }
    // Posted after the entry is queued, so a quick dispatch finds it, and outside the lock, using
    // the copies taken under it.
    PostWindowMessage(window, msg::Command, static_cast<uintptr_t>(id), parameter);
}

void SpeechDispatch(intptr_t parameter)
{
    SpeechState& s = SpeechLayer();
    // Polled before locking, because a back end may call SpeechNotify from Poll and the mutex is
    // not recursive. It runs even when the parameter names nothing.
    if (s.backend != nullptr)
        s.backend->Poll();
    QueuedSpeechNotification found;
    {
        std::lock_guard<std::mutex> lock(s.queueLock);
        auto it = s.queue.begin();
        while (it != s.queue.end() && it->parameter != parameter)
            ++it;
        if (it == s.queue.end())
            return;
        // Taken out before the handler runs: dispatching the same parameter twice runs it once,
        // and the handler can call the layer without meeting a held lock.
        found = std::move(*it);
        s.queue.erase(it);
    }
    const SpeechHandler handler = s.handlers[static_cast<int>(found.event)];
    if (handler == nullptr)
        return;
    // Filed after the handler check, so notifications nobody handles do not push older replies out
    // of the table.
    const SpeechReplyHandle reply = KeepSpeechReply(std::move(found.reply));
    // The pointer argument carries the handle's number, not an address: the handler converts it
    // back to an integer for the reply queries.
    handler(reinterpret_cast<void*>(static_cast<intptr_t>(reply)), nullptr, nullptr);
}

int32_t SpeechGetResult(SpeechReplyHandle reply, int32_t& out)
{
    return QuerySpeechReply(reply, [&out](const SpeechReply& r) { out = r.result; });
}

int32_t SpeechGetLevel(SpeechReplyHandle reply, int16_t& out)
{
    return QuerySpeechReply(reply, [&out](const SpeechReply& r) { out = r.level; });
}

int32_t SpeechGetVocabName(SpeechReplyHandle reply, std::string& out)
{
    return QuerySpeechReply(reply, [&out](const SpeechReply& r) { out = r.vocabName; });
}

int32_t SpeechGetRecognisedWords(SpeechReplyHandle reply, std::vector<std::string>& out)
{
    return QuerySpeechReply(reply, [&out](const SpeechReply& r) { out = r.recognisedWords; });
}

int32_t SpeechGetEngineState(SpeechReplyHandle reply, int32_t& out)
{
    return QuerySpeechReply(reply, [&out](const SpeechReply& r) { out = r.engineState; });
}

int32_t SpeechGetErrorTexts(SpeechReplyHandle reply, std::string& where, std::string& what)
{
    return QuerySpeechReply(reply, [&](const SpeechReply& r) {
        where = r.errorWhere;
        what = r.errorWhat;
    });
}

// Answers string literals, which the caller must not free; a code without a case, such as 42, gets
// the default text.
const char* SpeechResultText(int32_t result)
{
    switch (result) {
    case eSpeechOk: return "success";
    case eSpeechVocabUnknown: return "the vocabulary is not defined";
    case eSpeechNotInstalled: return "no speech recogniser is installed";
    case eSpeechNotOpen: return "the speech layer is not open";
    case eSpeechNotConnected: return "not connected to the recogniser";
    case eSpeechBadReply: return "unknown reply handle";
    case eSpeechBadArgument: return "bad argument";
    case eSpeechMicError: return "the microphone stopped";
    case eSpeechVocabNotEnabled: return "the vocabulary is not enabled";
    default: return "unknown result code";
    }
}

} // namespace plat
