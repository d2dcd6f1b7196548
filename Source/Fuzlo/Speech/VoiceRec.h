#pragma once
// The speech session of the main window: the program's one connection to
// the speech layer (Platform/Speech/SpeechKit.h). It opens the layer for
// the main window, connects, hands it the dictionary's phrases as the base
// vocabulary, switches the microphone, runs the layer's notifications
// (dispatched from command 999 on the main thread) and turns each
// recognised word into the current phrase index, which the game reads once
// per frame.
//
// Phrase index: -1 nothing, -2 a word matching no list, 0..n-1 the word's
// position in the base vocabulary, 1000 + n the name of adopted baby n,
// 10000 + n the word at position n of the extra vocabulary.
//
// Every checked call that fails is reported in a message box ("%s %s = %d
// (%s)", caption "Cubbit") and on the debug print, and the operation goes
// on as if it had succeeded. A recogniser that fails the same call every
// time shows at most one box per kind of failure a second; every failure
// still reaches the debug print.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/Handles.h"

class VoiceRec {
public:
    enum EVocabType : int32_t {
        eBaseVocab = 0,
        eExtraVocab = 1,
    };
    // DefineVocabulary's answer when it cannot define.
    static constexpr int32_t cCannotDefine = -99;
    // The command identifier of the layer's notifications.
    static constexpr int32_t cConnectionId = 999;
    static constexpr int32_t cFirstNamePhrase = 1000;
    static constexpr int32_t cFirstExtraPhrase = 10000;

    static VoiceRec* s_Self;

    static VoiceRec& Init(plat::WindowHandle window);
    static VoiceRec& self() { return *s_Self; }
    static bool Initialized() { return s_Self != nullptr; }
    static void Destroy();

    explicit VoiceRec(plat::WindowHandle window) : m_Window(window) {}
    VoiceRec(const VoiceRec&) = default;
    VoiceRec& operator=(const VoiceRec&) = default;
    ~VoiceRec() = default;

    int32_t OpenEngine();
    int32_t ConnectToEngine(bool);
    // 0, -1 when the recogniser lacks words (left out, listed in a box), or
    // -99 when the session cannot define.
    int32_t DefineVocabulary(EVocabType type, std::vector<const char*> words);
    // Defines nothing: names are matched when the recogniser returns them.
    // Its calls are counted for the tests of its callers.
    int32_t DefinePetNameVocabulary()
    {
        ++m_VocabularyCalls;
        return 0;
    }
    int32_t TurnMicOn();
    // The microphone counts as on until the recogniser confirms.
    int32_t TurnMicOff();
    int32_t DisconnectFromEngine();
    int32_t CloseEngine();
    // Runs the notification the command's parameter names; only while
    // connected.
    void VRecDoDispatch(intptr_t param);

    void GetAllVocab(std::vector<const char*>& out) const;
    void GetVocab(std::vector<const char*>& out, EVocabType type) const;
    bool GetIsConnected() const { return m_IsConnected; }
    bool GetIsMicOn() const { return m_IsMicOn; }
    int32_t GetCurrMicLevel() const { return m_CurrMicLevel; }
    int32_t GetCurrRecPhrase() const { return m_CurrRecPhrase; }
    void ClearCurrRecPhrase() { m_CurrRecPhrase = -1; }
    bool StartExtraVocabRecognition() { return m_ExtraVocabRecognition = true; }
    bool StopExtraVocabRecognition() { return m_ExtraVocabRecognition = false; }

    void LogMessage(const char* text) const;
    // The trace's level meter: one '=' per unit of the level (held to
    // 0..10), then "--" for each unit short of 10.
    void LogLevel(int16_t level);
    void SetZeroLevel();
    const char* GetLevelMeter() const { return m_LevelMeter; }

    // The handlers the layer calls; each forwards to its Real form on
    // s_Self and answers 0.
    static int DisconnectCB(void* reply, char* client, char* call);
    static int MicOnCB(void* reply, char* client, char* call);
    static int MicOffCB(void* reply, char* client, char* call);
    static int MicLevelCB(void* reply, char* client, char* call);
    static int DefineVocabCB(void* reply, char* client, char* call);
    static int EnableVocabCB(void* reply, char* client, char* call);
    static int RecoNextWordCB(void* reply, char* client, char* call);
    static int RecoWordCB(void* reply, char* client, char* call);
    static int EngineStateCB(void* reply, char* client, char* call);
    static int EngineErrorCB(void* reply, char* client, char* call);

    int RealDisconnectCB(void* reply);
    int RealMicOnCB(void* reply);
    int RealMicOffCB(void* reply);
    int RealMicLevelCB(void* reply);
    int RealDefineVocabCB(void* reply);
    int RealEnableVocabCB(void* reply);
    int RealRecoNextWordCB(void* reply);
    int RealRecoWordCB(void* reply);
    int RealEngineStateCB(void* reply);
    int RealEngineErrorCB(void* reply);
    // The level (held to 0..10) scaled to the button bar's meter (0..8),
    // rounded to the nearest.
    static void RealMicLevelCB(int level);

    // Fields in the session's order.
    int32_t m_CurrMicLevel = 0;
    plat::WindowHandle m_Window = nullptr;
    bool m_IsConnected = false;
    bool m_IsMicOn = false;
    bool m_ExtraVocabRecognition = true;
    bool m_ConnectFailed = false;
    int32_t m_ConnectResult = 0;
    int32_t m_CurrRecPhrase = -1;
    std::vector<const char*> m_BaseVocab;
    std::vector<const char*> m_ExtraVocab;
    // Calls of DefinePetNameVocabulary.
    int32_t m_VocabularyCalls = 0;

private:
    // Reports a failed call (result not 0): the debug print, and a box
    // unless one of the same kind was shown within the last second.
    void Report(const char* operation, const char* call, int32_t result, bool withText = true);
    void ShowBox(const std::string& kind, const std::string& text);
    void ReportMissingWords(const std::vector<std::string>& missing, const char* name);
    void ListenAgain(const char* operation);
    // Where to send the microphone state ("VoiceRecMicState").
    static void StoreMicState(bool on);

    char m_LevelMeter[21] = {};
    // When a box of each kind was last shown.
    std::map<std::string, uint32_t> m_BoxTimes;
};
