/*
 * Takes a snapshot of characters and the objects around them, then either writes it to a numbered
 * bitmap file or shows it in a modeless dialog. DoPhotoDialog picks the subject, has
 * GetPhotoRectAndList work out the area and its sprites, and keeps the drawn result in m_Picture,
 * the one picture held at a time. PhotoDlgProc handles the dialog's buttons and comes back to
 * DoPhotoDialog for further shots. Saving, framing and adding to a book all read m_Picture, so
 * they must run before close_photo_window or the next shot frees it.
 */
#include "Dialogs/BabyPhotos.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Characters/CharacterSprite.h"
#include "Dialogs/BabyBook.h"
#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/DialogFrame.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XDownload.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Pict.h"
#include "Objects/Match.h"
#include "Objects/ObjectTypes.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/System/HelpDocument.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/FileDialog.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/FuzloInfo.h"
#include "Shell/FuzloApp.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int cCaptionPhoto = 5516;
constexpr int cPrologSorry = 5513;
constexpr int cSizeFormat = 7006;
constexpr EFoleySound cFoleyCamera = 15;
// The eAdjVoda value that keeps a sprite out of pictures taken without the background.
constexpr int cCribKind = 19;
// How far past "Max Auto Save Photos" the free-name search looks.
constexpr int cSearchPastLimit = 50;
const char* const cFrameToy = "\\Resource\\Voda\\Wallglow.toy";

// Both automatic saving and the save dialog build their folder from this, so they agree on where
// photos go. The platform's folder serves only while the shell globals don't exist.
std::string ProgramFolder()
{
    return g_ShlGlobals != nullptr ? std::string(g_ShlGlobals->m_programFolder) : plat::ProgramFolder();
}

bool PathExists(const std::string& path)
{
    plat::FileStatus status;
    return plat::StatPath(path, status);
}

// Invalidates a dialog item's rectangle shrunk by a pixel on each side.
void InvalidateDlgItem(plat::WindowHandle dialog, int item, bool erase)
{
    XTRect<int, long> r;
    if (!GetDlgItemClientRect(dialog, item, r))
        return;
    const plat::Rect inside{r.left + 1, r.top + 1, static_cast<int32_t>(r.right) - 1,
                            static_cast<int32_t>(r.bottom) - 1};
    plat::InvalidateWindowArea(dialog, &inside, erase);
}

// Null while the shell globals are missing or hold no engine; PhotoDlgProc then leaves every
// message unhandled.
BabyPhotos* Engine()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->get_baby_photo_engine() : nullptr;
}

// Compares pointers, so it tells whether this very sprite is in the list, not one of the same
// class.
bool Among(const zqvector<CharacterSprite*>& list, const CharacterSprite* who)
{
    for (int32_t i = 0; i < list.GetSize(); ++i)
        if (list[i] == who)
            return true;
    return false;
}

// The characters in the order of the adopted babies' list; those without a
// record are left out.
std::vector<CharacterSprite*> AdoptedOrder(const zqvector<CharacterSprite*>& characters)
{
    std::vector<CharacterSprite*> order;
    for (int32_t r = 0; r < FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); ++r)
        for (int32_t i = 0; i < characters.GetSize(); ++i)
            if (characters[i]->GetLoadInfo().itsClassID == FuzloInfo::s_AdoptedPetLoadInfo[r].itsClassID)
                order.push_back(characters[i]);
    return order;
}

} // namespace

BabyPhotos::~BabyPhotos()
{
    FreePicture();
}

// Clears the handle after freeing it, so a repeated call does nothing and the null tests elsewhere
// can tell that no picture is held.
void BabyPhotos::FreePicture()
{
    if (m_Picture != nullptr)
        plat::FreeMemory(m_Picture);
    m_Picture = nullptr;
}

// Lists the characters found in the open in the current area; empty when there is no current area.
// The size of this list also decides which buttons the dialog enables.
zqvector<CharacterSprite*> BabyPhotos::PhotoCharacters()
{
    zqvector<CharacterSprite*> characters;
    if (g_Oberon.HasHere())
        RealGetZuraList(g_Oberon.GetHere(), characters, ChrzMatch(), cHostOpenOnly);
    return characters;
}

// Appends to list the sprites that belong in the picture and returns the rectangle grown to hold
// them whole. Sprites are tested against the rectangle as passed in, not the growing one, so an
// object touching only another included object isn't pulled in and the picture can't spread across
// the area in a chain.
XRect BabyPhotos::GetPhotoRectAndList(ZuraSprite* control, XRect rect, zqvector<ZuraSprite*>& list)
{
    // Copied before the control sprite widens rect: the control adds to the picture's area but
    // doesn't bring in sprites that overlap only the control.
    const XRect box = rect;
    if (control != nullptr)
        rect.Union(control->GetDrawRect());
    zqvector<ZuraSprite*> all;
    if (g_Oberon.HasHere())
        g_Oberon.GetHere().GetHostList(all, Match(), 0);
    const bool background = g_ShlGlobals != nullptr && g_ShlGlobals->m_includeBackgroundInPhotos;
    for (int32_t i = 0; i < all.GetSize(); ++i) {
        ZuraSprite* sprite = all[i];
        if (sprite == nullptr || !sprite->GetPhotable())
            continue;
        if (sprite->GetAdjValue(eAdjVoda) == cCribKind && !background)
            continue;
        XRect r = sprite->GetDrawRect();
        // The dirty area can reach beyond the draw rectangle, so both are joined. When the draw
        // rectangle is all zero the dirty bounds replace it, since a union with it would stretch
        // the result to the origin.
        const XRect dirt = sprite->GetDrawDirt().GetBounds();
        if (!xrect::AllZero(dirt))
            r = xrect::AllZero(r) ? dirt : r.Union(dirt);
        // Strict comparisons: a sprite that merely shares an edge with the box is left out.
        if (box.left < r.right && box.top < r.bottom && r.left < box.right && r.top < box.bottom) {
            list.Append(sprite);
            rect.Union(r);
        }
    }
    // Moves the right edge up to a multiple of 4. For example 101 becomes 101 / 4 * 4 + 4 = 104,
    // while 104 stays as it is.
    if (rect.right % 4 != 0)
        rect.right = rect.right / 4 * 4 + 4;
    return rect;
}

// Takes one photo and disposes of it in one of three ways: automatic save to a file, an update of
// the window already open, or a new window. Each call counts in m_PhotosAsked, even one that ends
// in an error. On success the subject becomes the shell's current character, which is where the
// next shot starts from.
void BabyPhotos::DoPhotoDialog(EPhotoType type, plat::WindowHandle)
{
    ++m_PhotosAsked;
    if (g_DlgGlobals == nullptr || g_ShlGlobals == nullptr)
        return;
    CDlgGlobals& dlg = *g_DlgGlobals;
    CShlGlobals& shl = *g_ShlGlobals;
    const zqvector<CharacterSprite*> characters = PhotoCharacters();
    ++dlg.m_SkipTimerMsg;
    CharacterSprite* subject = shl.m_currentCharacter.Get();
    // The second count is recursive, so it also finds characters inside other hosts. If it is
    // above zero they are here but out of sight, and the message says so instead of reporting that
    // nobody is here.
    if (characters.GetSize() == 0) {
        // The skip count stays raised: the next tick draws no frame.
        const bool hidden = g_Oberon.HasHere() && g_Oberon.GetHere().GetHostSize(ChrzMatch(), cHostRecurse) > 0;
        DoPhotoError(hidden ? eErrAllHidden : eErrNobodyToPhotograph, plat::mb::IconInformation, nullptr);
        return;
    }
    // The current character may have left or be hidden, so it is used only if it is among those
    // that can be photographed now; otherwise the first one stands in.
    if (subject == nullptr || !Among(characters, subject))
        subject = characters[0];
    // Holds -1 while the subject is chosen and the picture drawn, and returns to 0 before the
    // photo event goes out. A new early return between the two would leave it at -1.
    dlg.m_SkipTimerMsg = -1;
    if (type == ePhotoType_Next && characters.GetSize() > 1) {
        const std::vector<CharacterSprite*> order = AdoptedOrder(characters);
        if (!order.empty()) {
            // Starts at the last entry so that a subject without a record moves on to the first
            // one. With three entries, a subject at index 2 gives (2 + 1) % 3 = 0 and wraps round;
            // one at index 0 gives 1.
            size_t at = order.size() - 1;
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i] == subject)
                    at = i;
            subject = order[(at + 1) % order.size()];
        }
    }
    shl.m_currentCharacter = subject;
    if (g_CursorSprite != nullptr)
        g_CursorSprite->PlayFoleySound(cFoleyCamera, -1);
    XRect rect = subject->GetDrawRect();
    // A group shot starts from the union of all the characters' rectangles, so everything between
    // them falls inside the box as well.
    if (type == ePhotoType_All)
        for (int32_t i = 0; i < characters.GetSize(); ++i)
            rect.Union(characters[i]->GetDrawRect());
    zqvector<ZuraSprite*> list;
    ScriptSprite* control = subject->GetControlSprite();
    rect = GetPhotoRectAndList(dynamic_cast<ZuraSprite*>(control), rect, list);
    // The previous picture goes before the new one is drawn, so if drawing fails m_Picture is null
    // rather than a stale photo.
    FreePicture();
    if (g_Stage != nullptr) {
        XDrawPort::OpenScreenDrawPort();
        m_Picture = static_cast<plat::MemoryHandle>(g_Stage->DrawPicture(list, rect, shl.m_includeBackgroundInPhotos));
        XDrawPort::CloseScreenDrawPort();
    }
    dlg.m_SkipTimerMsg = 0;
    PushEventToAllChrz(eEvent_PhotoTaken, nullptr, g_CursorSprite, nullptr);
    if (m_Picture == nullptr) {
        DoPhotoError(eErrPictureMemory, plat::mb::IconStop, nullptr);
        return;
    }
    // With automatic saving on, a free name means the photo is written and freed without opening
    // the dialog. Once the names run out, a warning is shown and control falls through to the
    // dialog, so the photo can still be saved by hand.
    if (shl.m_autoSavePhotos) {
        std::string path;
        if (GetUniquePhotoName(path)) {
            SavePhoto(path, m_Picture);
            FreePicture();
            return;
        }
        // The flag is raised only while the warning is up. The old value must come back, because
        // the test below uses it to decide whether a window already exists.
        const bool wasOpen = dlg.m_photoDialogOpen;
        dlg.m_photoDialogOpen = true;
        WarnErr::WarningMessageNumber(eErrTooManyPhotos, dlg.m_maxAutoSavePhotos + 1, cCaptionPhoto, cPrologSorry,
                                      plat::mb::IconInformation);
        dlg.m_photoDialogOpen = wasOpen;
    }
    // An open window is reused: it comes to the front and repaints from the new m_Picture.
    if (dlg.m_photoDialogOpen && m_Window != nullptr) {
        plat::SetForegroundWindowHandle(m_Window);
        InvalidateDlgItem(m_Window, photo_dialog::Picture, true);
        ShowSizeText();
        return;
    }
    // The character count travels as the creation parameter and reaches InitDialog as lParam,
    // where it sets the buttons.
    m_Window = plat::CreateModelessDialog(plat::ProgramModule(), photo_dialog::Id, shl.m_hMainWindow, PhotoDlgProc,
                                          characters.GetSize());
    dlg.m_hModelessDialog = m_Window;
    if (m_Window != nullptr)
        plat::ShowOrHideWindow(m_Window, plat::kShowNormal);
}

// Writes the picture and reports a failure to the user itself, so callers needn't. The picture is
// not freed here; it stays with the caller.
bool BabyPhotos::SavePhoto(const std::string& path, plat::MemoryHandle picture)
{
    // Cleared first so that a nonzero value afterwards comes from this write, and copied right
    // after the call because later library calls may change it. If the write fails without setting
    // it, the message text is just "0 = ".
    errno = 0;
    if (WriteDIB(plat::NativePath(path).c_str(), picture) == 1)
        return true;
    const int error = errno;
    char text[256];
    if (error != 0)
        std::snprintf(text, sizeof text, "%d = %s", error, std::strerror(error));
    else
        std::snprintf(text, sizeof text, "%d = ", error);
    DoPhotoError(eErrSavingPicture, plat::mb::IconStop, text);
    return false;
}

// Finds the lowest free number, so gaps left by deleted photos are filled again. The result tells
// whether that number is under the limit, but path is filled in either way. With a limit of 256
// and cubbit0 to cubbit255 present, the search stops at 256 and returns false with path naming
// cubbit256.bmp.
bool BabyPhotos::GetUniquePhotoName(std::string& path)
{
    const std::string folder = ProgramFolder() + "\\BabyPix";
    plat::CreateFolder(folder);
    const int limit = g_DlgGlobals != nullptr ? g_DlgGlobals->m_maxAutoSavePhotos : 256;
    int n = 0;
    for (; n <= limit + cSearchPastLimit; ++n) {
        path = folder + "\\cubbit" + std::to_string(n) + ".bmp";
        if (!PathExists(path))
            break;
    }
    return n < limit;
}

// Says nothing while a modal dialog is up, so an error can pass without a message. A null text
// selects the form of the warning without an inserted string.
void BabyPhotos::DoPhotoError(ErrorType code, uint32_t style, const char* text)
{
    if (ModalDialogIsUp())
        return;
    if (text != nullptr)
        WarnErr::WarningMessageString(code, text, cCaptionPhoto, cPrologSorry, style);
    else
        WarnErr::WarningMessage(code, cCaptionPhoto, cPrologSorry, style);
}

bool BabyPhotos::MyGetSaveFileName(std::string& file, plat::WindowHandle owner)
{
    std::string proposed;
    // The result is ignored on purpose of the limit: it applies to automatic names, and a user
    // choosing by hand still gets the proposed name beyond it.
    GetUniquePhotoName(proposed);
    const size_t slash = proposed.find_last_of('\\');
    plat::FileDialogSpec spec;
    spec.owner = owner;
    spec.title = "Select Photo Destination";
    spec.filterName = "Windows Bitmap";
    spec.filterPatterns = "*.bmp;";
    spec.defaultExtension = "bmp";
    // The folder the photo really goes to (the player data folder's, when
    // one is set), so the dialog names and lists where the file lands.
    spec.initialFolder = plat::NativePath(ProgramFolder() + "\\BabyPix");
    spec.initialName = slash == std::string::npos ? proposed : proposed.substr(slash + 1);
    spec.flags = plat::ofn::HideReadOnly | plat::ofn::NoChangeDir | plat::ofn::OverwritePrompt;
    spec.maxPath = 256;
    return plat::GetSaveFileNameDialog(spec, file);
}

void BabyPhotos::ShowSizeText()
{
    if (m_Window == nullptr)
        return;
    char format[256] = "";
    plat::LoadProgramString(cSizeFormat, format, sizeof format);
    char text[300];
    // The size is shown in units of 1000 bytes, rounded down: 230454 bytes gives 230. The loaded
    // format string must take exactly one int.
    std::snprintf(text, sizeof text, format, static_cast<int>(plat::MemorySize(m_Picture) / 1000));
    plat::SetDialogItemText(m_Window, photo_dialog::SizeText, text);
}

// Runs when characters come into or go out of the open while the window is up. A current character
// that can no longer be photographed is replaced by the first available one, or by null if there
// is none.
void BabyPhotos::refresh_subjects()
{
    if (m_Window == nullptr || g_ShlGlobals == nullptr)
        return;
    const zqvector<CharacterSprite*> characters = PhotoCharacters();
    if (!Among(characters, g_ShlGlobals->m_currentCharacter.Get()))
        g_ShlGlobals->m_currentCharacter = characters.GetSize() > 0 ? characters[0] : nullptr;
    plat::EnableDialogItem(m_Window, photo_dialog::TakeAnother, true);
    // Moving to another character or taking a group needs at least two.
    plat::EnableDialogItem(m_Window, photo_dialog::TakeOther, characters.GetSize() > 1);
    plat::EnableDialogItem(m_Window, photo_dialog::TakeAll, characters.GetSize() > 1);
}

// The one way the window is closed here, shared by Save, Cancel and the close message. Settings
// and position are read first because they need a live window. The auto save box is not read, so
// only Save and the frame button keep a change to it.
void BabyPhotos::close_photo_window()
{
    if (m_Window == nullptr)
        return;
    plat::WindowHandle window = m_Window;
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_includeBackgroundInPhotos = plat::IsItemChecked(window, photo_dialog::IncludeBackground);
    if (g_DlgGlobals != nullptr) {
        plat::Rect r;
        if (plat::GetWindowScreenRect(window, r))
            g_DlgGlobals->m_photoDialogPosition = XRect{r.left, r.top, r.right, r.bottom};
        g_DlgGlobals->m_photoDialogOpen = false;
        g_DlgGlobals->m_hModelessDialog = nullptr;
    }
    // Cleared before the window is destroyed, so a nested call during destruction returns at once.
    m_Window = nullptr;
    FreePicture();
    plat::DestroyWindowObject(window);
}

// Puts the current photo in a new frame toy in the area. The frame loads its picture from a file,
// so the photo must be written under a free name first; without a picture, a name under the limit
// or a successful write, no toy is made.
void BabyPhotos::on_add_photo_to_new_photo_frame()
{
    if (g_ShlGlobals != nullptr && m_Window != nullptr) {
        g_ShlGlobals->m_includeBackgroundInPhotos = plat::IsItemChecked(m_Window, photo_dialog::IncludeBackground);
        g_ShlGlobals->m_autoSavePhotos = plat::IsItemChecked(m_Window, photo_dialog::AutoSave);
    }
    std::string path;
    if (m_Picture == nullptr || !GetUniquePhotoName(path) || !SavePhoto(path, m_Picture))
        return;
    ToySprite* toy = XDownload::NewVoda(cFrameToy, 0);
    if (toy == nullptr)
        return;
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    // Places the frame halfway across the shell and 50 below the horizon there. A width of 640
    // with a horizon of 200 gives the point 320, 250.
    const int half = g_ShlGlobals != nullptr ? (g_ShlGlobals->GetShlRect().right - g_ShlGlobals->GetShlRect().left) / 2 : 0;
    const int y = g_Oberon.HasHere() ? g_Oberon.GetHere().GetHorizonAt(XPoint{half, 50}) + 50 : 50;
    toy->SetPhysical(true);
    toy->SetDrawPoint(XPoint{half, y});
    if (auto* frame = dynamic_cast<Sprite_Pict*>(toy))
        frame->LoadPicture(path.c_str(), true);
}

intptr_t BabyPhotos::PhotoDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    BabyPhotos* self = Engine();
    if (self == nullptr || g_DlgGlobals == nullptr)
        return 0;
    CDlgGlobals& dlg = *g_DlgGlobals;
    switch (message) {
    case plat::msg::InitDialog: {
        // Set here because this message arrives before CreateModelessDialog returns, and
        // ShowSizeText below does nothing without m_Window.
        self->m_Window = dialog;
        dlg.m_photoDialogOpen = true;
        const XRect saved = dlg.m_photoDialogPosition;
        const XRect work = g_ShlGlobals->GetWorkspaceRect();
        // Equal left and right edges mean no position has been stored. Otherwise the corner must
        // lie at least 40 pixels inside the right and bottom edges: with a work area ending at
        // 800, a left of 759 is used and 760 is not. Only the position is restored, not the size.
        if (saved.right != saved.left && saved.left >= 0 && saved.top >= 0 && saved.left < work.right - 40 &&
            saved.top < work.bottom - 40)
            plat::PlaceWindow(dialog, nullptr, saved.left, saved.top, 0, 0,
                              plat::swp::NoSize | plat::swp::NoZOrder | plat::swp::NoActivate);
        plat::SetItemChecked(dialog, photo_dialog::AutoSave, g_ShlGlobals->m_autoSavePhotos);
        plat::SetItemChecked(dialog, photo_dialog::IncludeBackground, g_ShlGlobals->m_includeBackgroundInPhotos);
        self->ShowSizeText();
        plat::EnableDialogItem(dialog, photo_dialog::TakeAnother, lParam > 0);
        plat::EnableDialogItem(dialog, photo_dialog::TakeOther, lParam > 1);
        plat::EnableDialogItem(dialog, photo_dialog::TakeAll, lParam > 1);
        return 1;
    }
    case plat::msg::Paint: {
        // Returning 0 before painting begins leaves the message to the default dialog handling.
        if (self->m_Picture == nullptr)
            return 0;
        plat::PaintInfo paint;
        plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
        plat::BitmapInfoHeader header{};
        XTRect<int, long> item;
        if (dc != nullptr && DibInfo(self->m_Picture, header) == 1 &&
            GetDlgItemClientRect(dialog, photo_dialog::Picture, item)) {
            // One side too long is enough to need fitting: a 300 by 100 picture in a 200 by 150
            // item is scaled, while a 150 by 100 one is centred.
            const bool larger = header.width > item.right - item.left || header.height > item.bottom - item.top;
            PaintDIBToDlgItemHANDLE(self->m_Picture, dialog, dc, photo_dialog::Picture, 0,
                                    larger ? eStretchFit : eStretchCenter, false, true, 0, 0, 0);
        }
        // Ends the paint even when nothing was drawn, since each begin needs its matching end.
        plat::EndWindowPaint(dialog, paint);
        return 0;
    }
    case plat::msg::ActivateApp:
        plat::InvalidateWindowArea(dialog, nullptr, true);
        return 0;
    case cMsgHostOpenChanged:
        self->refresh_subjects();
        return 1;
    case c_PhotoShutterQuestion: {
        // The default button, for the space bar and the camera button.
        const int id = plat::GetDefaultButtonId(dialog);
        return static_cast<intptr_t>(plat::MakeParam(static_cast<uint32_t>(id), c_PhotoButtonReplyMarker));
    }
    case plat::msg::Command: {
        const int id = static_cast<int>(plat::LowHalf(wParam));
        // The pressed button becomes the default, so the space bar or camera button repeats the
        // same kind of shot. The stored type is 0 for a single character and 2 for a group, and
        // PutInBook reads it later.
        auto take = [&](int button, int type, EPhotoType kind) {
            dlg.m_photoDialogValue = type;
            plat::SetDefaultButton(dialog, button, plat::GetDefaultButtonId(dialog));
            self->DoPhotoDialog(kind, nullptr);
            self->ShowSizeText();
        };
        switch (id) {
        case photo_dialog::TakeAnother: take(id, 0, ePhotoType_Normal); return 1;
        case photo_dialog::TakeOther: take(id, 0, ePhotoType_Next); return 1;
        case photo_dialog::TakeAll: take(id, 2, ePhotoType_All); return 1;
        case photo_dialog::IncludeBackground:
            g_ShlGlobals->m_includeBackgroundInPhotos = plat::IsItemChecked(dialog, id);
            return 1;
        case photo_dialog::Save: {
            g_ShlGlobals->m_includeBackgroundInPhotos = plat::IsItemChecked(dialog, photo_dialog::IncludeBackground);
            g_ShlGlobals->m_autoSavePhotos = plat::IsItemChecked(dialog, photo_dialog::AutoSave);
            std::string file;
            // The write has to come before the close, which frees the picture. The window closes
            // even if the file dialog was cancelled.
            if (MyGetSaveFileName(file, dialog))
                SavePhoto(file, self->m_Picture);
            self->close_photo_window();
            return 1;
        }
        case photo_dialog::Cancel:
            self->close_photo_window();
            return 1;
        case photo_dialog::Help:
            DoHelpThing(plat::help::Key, reinterpret_cast<uintptr_t>("Camera Button"));
            return 1;
        case photo_dialog::PutInBook: {
            BabyBook* book = dlg.get_baby_book_dialog();
            ChooseBabyBookToAddPhotoDialog* add = dlg.get_choose_baby_book_to_add_photo_dialog();
            ChooseBabyBook* choose = dlg.get_choose_baby_book_dialog();
            // Starts only if all three book dialogs exist and none is open. The last argument is
            // true for a photo of a single character and false for a group.
            if (book != nullptr && add != nullptr && choose != nullptr &&
                book->baby_book_dialog_window_not_already_open() &&
                add->add_to_baby_book_selection_dialog_window_not_already_open() &&
                choose->choose_baby_book_dialog_window_not_already_open())
                add->start_add_to_baby_book_dialog(self->m_Picture, dlg.m_photoDialogValue == 0);
            return 1;
        }
        case photo_dialog::PutInFrame:
            self->on_add_photo_to_new_photo_frame();
            return 1;
        default:
            return 0;
        }
    }
    case plat::msg::Close:
        self->close_photo_window();
        return 1;
    default:
        return 0;
    }
}

void BabyPhotos::construct_baby_photo_engine(BabyPhotos** engine)
{
    *engine = new BabyPhotos;
}

// Deleting a null engine does nothing, and the slot is cleared so a second call is harmless. The
// destructor frees any picture still held.
void BabyPhotos::destruct_baby_photo_engine(BabyPhotos** engine)
{
    delete *engine;
    *engine = nullptr;
}
