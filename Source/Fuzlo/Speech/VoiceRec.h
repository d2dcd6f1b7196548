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
    // 0 when connected, else the engine's error code.
    int32_t ConnectToEngine(bool) { return cNoEngine; }
    void DisconnectFromEngine() { m_Connected = false; }
    // Called whenever the set of babies changes; does nothing.
    int32_t DefinePetNameVocabulary() { return 0; }
    void TurnMicOff() { m_MicOn = false; }
    void CloseEngine() { m_Connected = false; }
    // A notification of the speech engine that arrived as command 999;
    // recorded, since no engine sends one.
    void VRecDoDispatch(intptr_t notification);

    bool GetMicOn() const { return m_MicOn; }
    bool GetConnected() const { return m_Connected; }
    // Tests: the state an installed engine would leave.
    void SetMicOnForTesting(bool on) { m_MicOn = on; }
    void SetConnectedForTesting(bool connected) { m_Connected = connected; }

private:
    plat::WindowHandle m_Window;
    bool m_MicOn = false;
    bool m_Connected = false;
};
