#pragma once
// How the player is told that something went wrong: message boxes built from
// the program's string resources (a caption, a leading sentence and the text
// of the current engine error) and a warning dialog with a "Don't Show this
// Message Again" switch. A message raised while a frame is being drawn is
// handed to the shell and shown after the frame; in the screen-saver mode
// nothing is shown.
//
// Results: -1 suppressed (screen saver, switched off, no shell settings);
// -2 deferred to the shell; otherwise the answer of the box or dialog
// (1 OK, 2 Cancel, 6 Yes, 7 No).

#include <cstdint>
#include <string>

#include "Foundation/XApex.h"
#include "Platform/Handles.h"

class WarnErr {
public:
    // Style marker of the WarningMessage family: the caller gives no style.
    static constexpr uint32_t cDefaultStyle = 0x84A50000u;
    static constexpr int cWarningDialogId = 176;

    static int s_ErrorCaptionID;
    static int s_ErrorPrologID;
    static uint32_t s_ErrorStyle;
    static bool* s_ShutOff;

    static int DoErrorMessage(int captionId, int prologId, uint32_t style);
    // The message that the program cannot run, for the current engine
    // error; its text also goes to the standard error as one line.
    static int CantRunMessage();
    // The text of the current engine error (its parameters filled in) on
    // one line.
    static std::string CurrentErrorLine();
    static int EngineErrorMessage();

    static int WarningMessage(ErrorType code, int captionId, int prologId, uint32_t style = cDefaultStyle);
    static int WarningMessageNumber(ErrorType code, int number, int captionId, int prologId,
        uint32_t style = cDefaultStyle);
    static int WarningMessageString(ErrorType code, const char* text, int captionId, int prologId,
        uint32_t style = cDefaultStyle);
    static int WarningMessageString2(ErrorType code, const char* text1, const char* text2, int captionId,
        int prologId, uint32_t style = cDefaultStyle);

    // The warning dialog; `showSwitch` reads true while the player wants to
    // see this warning and is cleared when they ask not to see it again.
    static int WarningMessageWithShutoff(ErrorType code, int captionId, int prologId, bool* showSwitch,
        uint32_t style, const char* text1, const char* text2, int number);
    // Shows the warnings put off (deferred as one shell request while a
    // frame ran or start-up went on), oldest first, each with its own text,
    // answering the last; with none put off, the warning the error strings
    // hold now.
    static int EngineWarningWithShutoff(uint32_t style);
    // Drops the warnings put off and not shown yet (tests).
    static void ForgetDeferredWarnings();
    // The warning dialog over the error strings as they are.
    static int ShowWarningDialog(uint32_t style);

    // A formatted message box that leaves the error state alone: the text
    // resource is a printf format for the arguments that follow.
    static int SmartMessageBox(plat::WindowHandle owner, int textId, int captionId, uint32_t style, ...);

    // Ends a modal dialog and has the main window repaint what it covered.
    static int CleanEndDialog(plat::WindowHandle dialog, intptr_t result);
};

// Message handler of the warning dialog (resource 176).
intptr_t WarningDialogProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
