#pragma once
// The dialog settings: dialog positions, the switches that silence
// warnings, the splash screen and the baby-book dialogs. One instance,
// g_DlgGlobals (see CShlGlobals.h).

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Platform/Handles.h"

class BabyBook;
class ChooseBabyBook;
class ChooseBabyBookPageToMoveToDialog;
class ChooseBabyBookToAddPhotoDialog;

class CDlgGlobals {
public:
    CDlgGlobals() = default;
    // Deletes the four baby-book dialogs.
    ~CDlgGlobals();

    CDlgGlobals(const CDlgGlobals&) = delete;
    CDlgGlobals& operator=(const CDlgGlobals&) = delete;

    // Reads the stored values, then creates the four baby-book dialogs.
    void LoadGlobals();
    // Writes the stored values in the order they are read.
    void SaveGlobals();

    BabyBook* get_baby_book_dialog() const { return m_pBabyBookDialog; }
    ChooseBabyBook* get_choose_baby_book_dialog() const { return m_pChooseBabyBookDialog; }
    ChooseBabyBookPageToMoveToDialog* get_choose_baby_book_page_dialog() const
    {
        return m_pChooseBabyBookPageDialog;
    }
    ChooseBabyBookToAddPhotoDialog* get_choose_baby_book_to_add_photo_dialog() const
    {
        return m_pChooseBabyBookToAddPhotoDialog;
    }

    // The splash window and its placement on the screen, set when the
    // splash screen is made.
    plat::WindowHandle m_hSplashWnd = nullptr;
    int32_t m_splashLeft = 0;
    int32_t m_splashTop = 0;
    int32_t m_splashWidth = 0;
    int32_t m_splashHeight = 0;
    // The splash screen's gauge bar (client coordinates of the splash
    // window, set when the splash screen is made) and its filled part,
    // which the start-up gauge maintains and the splash screen paints.
    XRect m_splashBarRect;
    XRect m_splashFilledRect;

    XRect m_familyTreePosition{100, 100, 600, 600}; // "Family Tree Position"

    plat::WindowHandle m_hModelessDialog = nullptr;
    bool m_photoDialogOpen = false;
    bool m_keyState = false;

    int32_t m_maxAutoSavePhotos = 256;   // "Max Auto Save Photos"
    // Frame ticks to skip; raised around each modal dialog.
    int32_t m_SkipTimerMsg = 0;
    int32_t m_photoDialogValue = 0;

    XRect m_photoDialogPosition;         // "Photo Dialog Position"
    XRect m_makeStarterPosition;         // "Make Starter Position"

    bool m_shellFlag1 = false;
    bool m_shellFlag2 = false;

    bool m_confirmWebLaunch = true;      // "Confirm Web Launch"
    bool m_warnUsedNametag = true;       // "Warn Used Nametag"
    // Raised by the adopt-now menu command; the adoption centre lowers it
    // and acts as if its "Adopt Now" button fired.
    bool m_adoptNow = false;

    // Warnings of the adopted-babies rescan waiting for the program to be
    // activated: babies changed, damaged older-format files moved, files of
    // a missing breed moved. Each has a switch of this run that the player
    // clears with "Don't Show this Message Again".
    bool m_pendingBabiesChanged = false;
    bool m_pendingDamagedFiles = false;
    bool m_pendingMissingBreed = false;
    bool m_showBabiesChanged = true;
    bool m_showDamagedFiles = true;
    bool m_showMissingBreed = true;

    // Warning switches: a switch at true lets its warning be shown; a
    // warning clears its switch when the player asks not to see it again.
    bool m_warnAboutMonitor = true;        // "Warn About Monitor"
    bool m_warnAboutSoundInit = true;      // "Warn About Sound Init"
    bool m_warnAboutNoACM = true;          // "Warn About No ACM"
    bool m_warnAboutBadACM = true;         // "Warn About Bad ACM"
    bool m_warnAbout8BitSound = true;      // "Warn About 8Bit Sound"
    bool m_warnAboutMakingPet = true;      // "Warn About Making Pet"
    bool m_warnAboutPerformance = true;    // "Warn About Performance"
    bool m_warnAboutWorkspace = true;      // "Warn About Workspace"
    bool m_warnAboutNoBreed = true;        // "Warn About No Breed"
    bool m_warnAboutNoBreed2 = true;       // stored under "Warn About No Breed" too
    bool m_warnAboutNoVoiceRec = true;     // "Warn About No Voice Rec"
    bool m_warnAboutNoFamilyModel = true;  // "Warn About No Family Model"
    bool m_warnAboutCleanUpVoda = true;    // "Warn About Clean Up Voda"
    bool m_warnAboutTurnMicOn = true;      // "Warn About Turn Mic On"

private:
    // Owned; null until the settings are loaded.
    BabyBook* m_pBabyBookDialog = nullptr;
    ChooseBabyBook* m_pChooseBabyBookDialog = nullptr;
    ChooseBabyBookPageToMoveToDialog* m_pChooseBabyBookPageDialog = nullptr;
    ChooseBabyBookToAddPhotoDialog* m_pChooseBabyBookToAddPhotoDialog = nullptr;
};
