#pragma once
// The speech layer: our own interface to a speech recogniser, with the
// operations the game's speech session needs, and three back ends behind it
// (SpeechBackends.h): the recogniser (PocketSphinx, when built in), a
// scripted one for tests and demos, and none (connecting fails).
//
// Calls answer a result code (0 success; see SpeechResult below). A call
// given the address of a reply handle fills it in: the handle names a reply
// kept in a table of the layer, which the reply queries read (result code,
// level, vocabulary name, missing and recognised words, engine state, error
// texts). The table keeps the latest cReplyTableSize replies; an older or
// unknown handle answers eBadReply.
//
// Notifications (the microphone switched, a level, a vocabulary defined or
// enabled, words recognised, a disconnection, the engine's state or an
// error) are queued by the layer, from any thread, and announced to the
// window given to SpeechOpen as a Command message whose identifier is the
// connection identifier (999 for the game) and whose second parameter
// names the notification. SpeechDispatch, called with that parameter on
// the main thread, runs the handlers registered for its kind before it
// returns. A notification whose parameter is never dispatched stays queued
// until the queue holds cQueueLimit of them; older ones are then dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Handles.h"

namespace plat {

// Result codes of the layer.
enum SpeechResult : int32_t {
    eSpeechOk = 0,
    eSpeechVocabUnknown = 1,     // disabling a vocabulary never defined
    eSpeechNotInstalled = 2,     // no recogniser, model or capture device
    eSpeechNotOpen = 3,          // a call before SpeechOpen or after SpeechClose
    eSpeechNotConnected = 4,     // a call that needs a connection
    eSpeechBadReply = 5,         // a reply handle the table does not hold
    eSpeechBadArgument = 6,      // a null pointer or an empty name
    eSpeechMicError = 17,        // the microphone stopped (error notification)
    eSpeechVocabNotEnabled = 83, // disabling a vocabulary that is not enabled
};

// The kinds of notification, in the order the session registers handlers.
enum class SpeechEvent : int32_t {
    Disconnected,
    MicOn,
    MicOff,
    AudioLevel,
    VocabDefined,
    VocabEnabled,
    NextWordReady,
    WordsRecognised,
    EngineState,
    EngineError,
    Count
};

using SpeechReplyHandle = int32_t; // 0 none
// A notification handler: (reply handle, client data, call data).
using SpeechHandler = int (*)(void* reply, char* client, char* call);

// What a reply carries.
struct SpeechReply {
    int32_t result = eSpeechOk;
    int16_t level = 0;
    std::string vocabName;
    std::vector<std::string> missingWords;
    std::vector<std::string> recognisedWords;
    int32_t engineState = 0;
    std::string errorWhere;
    std::string errorWhat;
};

// A back end: the work behind the calls. Every operation answers a result
// code; the layer keeps the replies and the queue. A back end posts its
// notifications with SpeechNotify, from any thread.
class SpeechBackend {
public:
    virtual ~SpeechBackend() = default;
    virtual const char* Name() const = 0;
    virtual int32_t Open() { return eSpeechOk; }
    virtual int32_t Connect() = 0;
    virtual void SetSwitch(int32_t, int32_t) {}
    virtual int32_t Halt() { return eSpeechOk; }
    virtual int32_t DisableVocab(const std::string& name) = 0;
    virtual int32_t DropVocab(const std::string&) { return eSpeechOk; }
    // Defines the vocabulary; the words the recogniser cannot say go into
    // `missing` and are left out.
    virtual int32_t DefineVocab(const std::string& name, const std::vector<std::string>& words,
        std::vector<std::string>& missing) = 0;
    virtual int32_t EnableVocab(const std::string& name) = 0;
    virtual int32_t ListenForNextWord() { return eSpeechOk; }
    virtual int32_t MicOn() = 0;
    virtual int32_t MicOff() = 0;
    virtual int32_t Disconnect() = 0;
    virtual int32_t Close() { return eSpeechOk; }
    // Called on the main thread before each notification is dispatched: a
    // back end that finishes work of its own thread takes it up here.
    virtual void Poll() {}
};

constexpr int32_t cSpeechReplyTableSize = 64;
constexpr int32_t cSpeechQueueLimit = 256;

// Chooses the back end (the layer owns it from then on); null: none.
void SpeechUseBackend(std::unique_ptr<SpeechBackend> backend);
// The back end in use (none until one is chosen).
SpeechBackend& SpeechCurrentBackend();
// Whether a back end was chosen since the start or the last SpeechReset.
bool SpeechBackendChosen();
// Drops the back end, the replies, the queue and the handlers.
void SpeechReset();

// Opens the layer for the window; notifications are posted to it as
// Command messages with this identifier.
int32_t SpeechOpen(const char* applicationName, WindowHandle window, int32_t connectionId);
void SpeechRegisterHandler(SpeechEvent event, SpeechHandler handler);
int32_t SpeechConnect(SpeechReplyHandle* reply);
void SpeechSetSwitch(int32_t number, int32_t value);
int32_t SpeechHalt(SpeechReplyHandle* reply);
int32_t SpeechDisableVocab(const char* name, SpeechReplyHandle* reply);
int32_t SpeechDropVocab(const char* name, SpeechReplyHandle* reply);
int32_t SpeechDefineVocab(const char* name, const std::vector<const char*>& words, SpeechReplyHandle* reply);
// The missing words of a define reply.
int32_t SpeechGetMissingWords(SpeechReplyHandle reply, std::vector<std::string>& out);
// Enables the vocabulary: with a reply handle at once; without one, its
// outcome arrives as a VocabEnabled notification.
int32_t SpeechEnableVocab(const char* name, SpeechReplyHandle* reply);
int32_t SpeechListenForNextWord();
int32_t SpeechMicOn(SpeechReplyHandle* reply);
// Asks for the microphone off; the MicOff notification confirms it.
int32_t SpeechMicOff();
// Asks for a disconnection; the Disconnected notification confirms it.
int32_t SpeechDisconnect();
int32_t SpeechClose();
// Runs the handlers of the notification the parameter names (main thread);
// nothing for a parameter that names none.
void SpeechDispatch(intptr_t parameter);

// Reply queries.
int32_t SpeechGetResult(SpeechReplyHandle reply, int32_t& out);
int32_t SpeechGetLevel(SpeechReplyHandle reply, int16_t& out);
int32_t SpeechGetVocabName(SpeechReplyHandle reply, std::string& out);
int32_t SpeechGetRecognisedWords(SpeechReplyHandle reply, std::vector<std::string>& out);
int32_t SpeechGetEngineState(SpeechReplyHandle reply, int32_t& out);
int32_t SpeechGetErrorTexts(SpeechReplyHandle reply, std::string& where, std::string& what);
// A readable text for any result code.
const char* SpeechResultText(int32_t result);

// Back ends: queues a notification and posts its Command message (any
// thread). Dropped while the layer is not open.
void SpeechNotify(SpeechEvent event, SpeechReply reply);

} // namespace plat
