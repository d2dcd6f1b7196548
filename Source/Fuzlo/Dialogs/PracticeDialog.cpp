/*
 * Runs a practice round in which the player says a shown word and sees what was recognised. The
 * entry function checks the speech session, the dialog procedure fills the shared state on opening
 * and empties it on closing, and the update function, called after a recognition, reports the
 * result and may move to another word. The dialog handle in that state doubles as the open flag:
 * while it is null, updates do nothing. The current index is -1 whenever the word list is empty.
 */
#include "Dialogs/PracticeDialog.h"

#include <cstdio>
#include <cstring>

#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/DialogFrame.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Random.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Speech/CustomDictionary.h"
#include "Speech/VoiceRec.h"

VoiceRecPracticeState g_VoiceRecPractice;

namespace {

constexpr int cPracticeDialog = 242;
constexpr int cAnotherWord = 1266;
constexpr int cWordItem = 1267;
constexpr int cResultLine = 1268;
constexpr int cPictureItem = 1271;
constexpr int cPracticeBitmap = 253;
constexpr ErrorType cWarnEngineOff = static_cast<ErrorType>(81);
constexpr ErrorType cWarnMicOff = static_cast<ErrorType>(82);
constexpr int cSpeechCaption = 5563;
constexpr int cSpeechProlog = 5564;

// Draws a word other than the one shown while there are two or more; an
// empty list shows none and leaves the word item as it is.
void PickWord(VoiceRecPracticeState& practice)
{
    const auto count = static_cast<int32_t>(practice.m_Words.size());
    // Also keeps the remainder below from dividing by zero.
    if (count == 0)
        return;
    const int32_t previous = practice.m_Current;
    // Draws again while the result repeats: with 3 words and word 1 shown, only 0 or 2 ends the
    // loop. With a single word the count test ends it after one draw, where it would otherwise
    // never stop. Words are compared by index, so a text listed twice can follow itself.
    do {
        practice.m_Current = (plat::NextRandom() >> 2) % count;
    } while (practice.m_Current == previous && count >= 2);
    if (practice.m_Dialog != nullptr)
        plat::SetDialogItemText(practice.m_Dialog, cWordItem, practice.m_Words[practice.m_Current].c_str());
}

void ClosePractice(plat::WindowHandle dialog, intptr_t result)
{
    VoiceRecPracticeState& practice = g_VoiceRecPractice;
    // Cleared first, so an update arriving while the dialog is being taken down finds it closed.
    // The words and the index go together, leaving no index into an empty list.
    practice.m_Dialog = nullptr;
    practice.m_Words.clear();
    practice.m_Current = -1;
    if (practice.m_Picture != nullptr) {
        plat::DestroyBitmap(practice.m_Picture);
        practice.m_Picture = nullptr;
    }
    WarnErr::CleanEndDialog(dialog, result);
}

} // namespace

void DoVoiceRecPracticeDialog()
{
    if (ModalDialogIsUp())
        return;
    const VoiceRec* session = VoiceRec::s_Self;
    if (session == nullptr || !session->GetIsConnected()) {
        WarnErr::WarningMessage(cWarnEngineOff, cSpeechCaption, cSpeechProlog);
        return;
    }
    // Asked only after the session is known to exist and be connected, so a missing engine is
    // reported as that and not as a silent microphone.
    if (!session->GetIsMicOn()) {
        WarnErr::WarningMessage(cWarnMicOff, cSpeechCaption, cSpeechProlog);
        return;
    }
    RunFuzloModalDialog(cPracticeDialog, PracticeDlgProc, 0);
}

intptr_t PracticeDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    VoiceRecPracticeState& practice = g_VoiceRecPractice;
    switch (message) {
    case plat::msg::InitDialog: {
        practice.m_Words.clear();
        if (VoiceRec::s_Self != nullptr) {
            std::vector<const char*> words;
            VoiceRec::s_Self->GetAllVocab(words);
            // The words are copied into strings of the dialog's own, so the list does not depend
            // on how long the session keeps its pointers valid.
            for (const char* word : words)
                if (word != nullptr)
                    practice.m_Words.emplace_back(word);
        }
        practice.m_Tries = 0;
        practice.m_Current = -1;
        // The handle and the index of -1 must be set before PickWord: it writes the word through
        // the handle, and with -1 every word may be drawn first.
        practice.m_Dialog = dialog;
        PickWord(practice);
        plat::SetDialogItemText(dialog, cResultLine, "");
        plat::CentreInWorkArea(dialog);
        ReloadDialogPicture(practice.m_Picture, cPracticeBitmap);
        return 1;
    }
    case plat::msg::Paint: return PaintDialogPicture(dialog, practice.m_Picture, cPictureItem);
    case plat::msg::Close: ClosePractice(dialog, 0); return 1;
    case plat::msg::Command: {
        const int command = static_cast<int>(plat::LowHalf(wParam));
        if (command == cAnotherWord)
            PickWord(practice);
        else if (command == plat::kIdOk)
            ClosePractice(dialog, 1);
        else if (command == plat::kIdCancel)
            ClosePractice(dialog, 0);
        // Reported as handled for any command, including ones that match no button above.
        return 1;
    }
    default: return 0;
    }
}

void UpdateVoiceRecPracticeDialog()
{
    VoiceRecPracticeState& practice = g_VoiceRecPractice;
    if (practice.m_Dialog == nullptr || VoiceRec::s_Self == nullptr)
        return;
    // -2 is an attempt that was not recognised and -1 no attempt at all; other values are taken as
    // an index into the dictionary.
    const int32_t phrase = VoiceRec::s_Self->GetCurrRecPhrase();
    char text[200] = "";
    if (phrase == -2) {
        std::snprintf(text, sizeof text, "Try %d: Failed to recognize anything.", practice.m_Tries);
    } else if (phrase != -1) {
        const VoiceRecWordToken heard = g_Dictionary.GetVoiceRecWord(static_cast<VoiceRecWordIndex>(phrase));
        // The index test comes first because the list may be empty. The texts must match exactly,
        // including case.
        const bool shown = practice.m_Current >= 0 &&
                           practice.m_Words[static_cast<size_t>(practice.m_Current)] == heard.m_Text;
        std::snprintf(text, sizeof text, "Try %d: Recognized %s!%s", practice.m_Tries, heard.m_Text,
                      shown ? "  Now let's try another word." : "");
        // Comes after the comparison, since it replaces the word that was compared.
        if (shown)
            PickWord(practice);
    }
    if (phrase != -1)
        plat::SetDialogItemText(practice.m_Dialog, cResultLine, text);
    ++practice.m_Tries;
}
