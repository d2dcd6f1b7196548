#pragma once
// The speech session of the main window. Stand-in of the speech subsystem:
// no speech engine is installed, so connecting reports the engine missing
// (the speech menu items stay grey) and the microphone stays off.

#include <cstdint>

#include "Platform/Handles.h"

class VoiceRec {
public:
    // The engine's answer when it is not installed.
    static constexpr int32_t cNoEngine = 1;

    static VoiceRec* s_Self;

    explicit VoiceRec(plat::WindowHandle window) : m_Window(window) {}
    ~VoiceRec() = default;
    VoiceRec(const VoiceRec&) = delete;
    VoiceRec& operator=(const VoiceRec&) = delete;

    void OpenEngine() {}
    // 0 when connected, else the engine's error code: "not installed"
    // unless a test scripted another answer. A success connects.
    int32_t ConnectToEngine(bool)
    {
        ++m_ConnectCalls;
        if (m_ConnectResult == 0)
            m_IsConnected = true;
        return m_ConnectResult;
    }
    void DisconnectFromEngine() { m_IsConnected = false; }
    // Called whenever the set of babies changes; without an engine it only
    // records the call (StandInCallLog), counts it and returns 0.
    int32_t DefinePetNameVocabulary();
    // Switches the microphone on; without an engine it stays off (tests may
    // let the switch succeed).
    void TurnMicOn() { m_IsMicOn = m_IsConnected && m_MicSwitchWorks; }
    void TurnMicOff() { m_IsMicOn = false; }
    void CloseEngine() { m_IsConnected = false; }
    // A notification of the speech engine that arrived as command 999;
    // recorded, since no engine sends one.
    void VRecDoDispatch(intptr_t notification);

    // The engine's input-level notification: the level (0 to 10) scaled to
    // the button bar's meter (0 to 8), rounded to the nearest.
    static void RealMicLevelCB(int level);

    // Tests: whether TurnMicOn succeeds while connected.
    void SetMicSwitchWorksForTesting(bool works) { m_MicSwitchWorks = works; }
    // Tests: what ConnectToEngine answers (0 connects).
    void SetConnectResultForTesting(int32_t result) { m_ConnectResult = result; }

    // The session state the game frame polls; an engine's notifications set
    // it on the main thread, tests set it directly.
    bool m_IsConnected = false;  // the engine is ready
    bool m_IsMicOn = false;
    int32_t m_CurrMicLevel = 0;  // latest microphone level, 0 to 10
    // The phrase heard since the last frame: a phrase, name or word index,
    // -2 for a word outside the vocabulary, -1 for none.
    int32_t m_CurrRecPhrase = -1;
    // Calls of ConnectToEngine and DefinePetNameVocabulary, for tests.
    int32_t m_ConnectCalls = 0;
    int32_t m_VocabularyCalls = 0;

private:
    plat::WindowHandle m_Window;
    bool m_MicSwitchWorks = false;
    int32_t m_ConnectResult = cNoEngine;
};
