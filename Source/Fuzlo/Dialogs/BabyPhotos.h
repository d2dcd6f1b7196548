#pragma once
// The camera. A photo request (the space bar, the button bar's camera
// button) is taken at the next frame tick: the engine picks the baby, works
// out the part of the stage that shows it with everything touching it,
// draws that into a picture and tells the characters; then it saves the
// picture at once under the next free number (automatic saving) or shows it
// in the modeless photo-shoot window (135), from which the player takes
// further photos, saves the picture, puts it into baby books or hangs it in
// a new picture frame.

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/XApex.h"
#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"
#include "Platform/Handles.h"
#include "Platform/System/Memory.h"

class CharacterSprite;
class ZuraSprite;

// What a photo shows: the current baby, the next baby, or all of them.
enum EPhotoType : int32_t {
    ePhotoType_Normal = 0,
    ePhotoType_Next = 1,
    ePhotoType_All = 2,
};

class BabyPhotos {
public:
    ~BabyPhotos();

    // Takes a photo of the given kind.
    void DoPhotoDialog(EPhotoType type, plat::WindowHandle parent);
    int32_t GetPhotosAsked() const { return m_PhotosAsked; }

    // Writes the picture as a BMP file; error 31 (with the system's reason)
    // when it cannot.
    static bool SavePhoto(const std::string& path, plat::MemoryHandle picture);
    // The first free "BabyPix\cubbit<n>.bmp" (a name no file has): true when
    // n is below "Max Auto Save Photos"; the path holds the last name tried.
    static bool GetUniquePhotoName(std::string& path);
    // A photo error; nothing while a modal dialog is up.
    static void DoPhotoError(ErrorType code, uint32_t style, const char* text);
    static bool MyGetSaveFileName(std::string& file, plat::WindowHandle owner);

    // The characters of the current area outside closed hosts.
    static zqvector<CharacterSprite*> PhotoCharacters();
    // The stage rectangle that shows `rect` with everything touching it, and
    // the photable sprites in it, in the area's order.
    static XRect GetPhotoRectAndList(ZuraSprite* control, XRect rect, zqvector<ZuraSprite*>& list);

    // The photo-shoot window.
    void close_photo_window();
    void on_add_photo_to_new_photo_frame();
    void refresh_subjects();
    static intptr_t PhotoDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

    plat::MemoryHandle m_Picture = nullptr;
    plat::WindowHandle m_Window = nullptr;

    static void construct_baby_photo_engine(BabyPhotos** engine);
    static void destruct_baby_photo_engine(BabyPhotos** engine);

private:
    void FreePicture();
    void ShowSizeText();
    int32_t m_PhotosAsked = 0;
};

// Photo-shoot window items.
namespace photo_dialog {
constexpr int Id = 135;
constexpr int TakeAnother = 1052;
constexpr int Save = 1;
constexpr int PutInBook = 1213;
constexpr int TakeOther = 1053;
constexpr int Cancel = 2;
constexpr int PutInFrame = 1214;
constexpr int TakeAll = 1054;
constexpr int Help = 9;
constexpr int IncludeBackground = 1055;
constexpr int AutoSave = 1051;
constexpr int SizeText = 1109;
constexpr int Picture = 1110;
} // namespace photo_dialog
