#pragma once
// Runs the speech layer's notifications that wait as command 999 messages,
// as the main window's procedure does (VoiceRec::VRecDoDispatch); other
// command messages are put back. At most `most` are handed over; answers
// how many were.
#include <climits>
#include <vector>

#include "Platform/WindowSystem/MessageQueue.h"
#include "Speech/VoiceRec.h"

namespace testsupport {

inline int DispatchPendingSpeech(int most = INT_MAX)
{
    int handed = 0;
    std::vector<plat::WindowMessage> others;
    plat::WindowMessage m;
    while (handed < most &&
           plat::PeekWindowMessage(m, nullptr, plat::msg::Command, plat::msg::Command, plat::peek::Remove)) {
        if (plat::LowHalf(m.wParam) == static_cast<uint32_t>(VoiceRec::cConnectionId) && VoiceRec::Initialized()) {
            VoiceRec::self().VRecDoDispatch(m.lParam);
            ++handed;
        } else {
            others.push_back(m);
        }
    }
    for (const plat::WindowMessage& other : others)
        plat::PostWindowMessage(other.window, other.message, other.wParam, other.lParam);
    return handed;
}

} // namespace testsupport
