#pragma once
// The speech practice dialog (242): a word of the game's vocabulary to say,
// and after each recognition attempt what was heard; saying the shown word
// moves on to another.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Handles.h"

// The practice dialog's state while it is open.
struct VoiceRecPracticeState {
    plat::WindowHandle m_Dialog = nullptr;  // the open dialog; null when closed
    std::vector<std::string> m_Words;       // both vocabularies' words
    int32_t m_Current = -1;                 // the word shown; -1 none
    int32_t m_Tries = 0;                    // attempts since it opened
    plat::BitmapHandle m_Picture = nullptr; // bitmap 253 while open
};
extern VoiceRecPracticeState g_VoiceRecPractice;

// Refused while another dialog is up. Without a speech session, or with its
// engine off, warning 81; with the microphone off, warning 82. Otherwise the
// dialog, by the modal convention.
void DoVoiceRecPracticeDialog();
intptr_t PracticeDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// After each recognition, while the dialog is open: "Try %d: Failed to
// recognize anything." for an attempt not recognised, "Try %d: Recognized
// %s!" for a phrase, with "  Now let's try another word." and a new word
// when it was the word shown; nothing for no attempt. The try count goes up
// each time.
void UpdateVoiceRecPracticeDialog();
