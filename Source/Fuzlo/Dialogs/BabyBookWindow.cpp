// The window that shows a baby book: a painted album with four painted
// buttons, the page's photograph, the caption edit, the title and the page
// line, its page menu and the dialog that asks where a page moves to.

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "Dialogs/BabyBook.h"
#include "Dialogs/DialogBitmaps.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Graphics/DibUtil.h"
#include "Platform/Draw/Font.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/Input/Input.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/FileDialog.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"

namespace {

// Shows a loaded baby book in a modal window and turns mouse, menu and caption input into changes
// of its pages. BookDlgProc forwards messages to the BabyBook object; navigation changes
// m_CurrentPage, where -1 is the cover, and requests a repaint, and on_paint then brings the
// picture, caption edit, menu and texts into line with that page. The edit's text must be stored
// before m_CurrentPage or the page order changes. m_RepaintPending holds back buttons and commands
// until the new page has been painted. A second modal dialog asks where a page moves to and
// answers through m_Result.
constexpr int cBookDialog = 199;
constexpr int cPageMenu = 200;
constexpr int cMoveDialog = 204;
// The client area in pixels; on_init adds the caption bar's height when it sizes the window.
constexpr int cWindowWidth = 479;
constexpr int cWindowHeight = 471;

// Items of the book window.
constexpr int cPhotoItem = 1215;
constexpr int cCaptionItem = 1220;
constexpr int cPageLineItem = 1234;
constexpr int cTitleItem = 1236;
constexpr int cAlbumItem = 1251;
constexpr int cFileItem = 1253;
constexpr int cQuitItem = 1254;
constexpr int cPreviousItem = 1255;
constexpr int cPhotoAreaItem = 1256;
constexpr int cNextItem = 1257;
// Items of the move dialog.
constexpr int cMoveList = 1247;
constexpr int cMoveOk = 1249;
constexpr int cMoveCancel = 1250;

// The hit rectangles' items, in the order of BabyBook::m_HitRect.
constexpr int cHitItems[6] = {cFileItem, cQuitItem, cPreviousItem, cNextItem, cAlbumItem, cPhotoAreaItem};
// Places in m_HitRect after the four buttons, which take 0 to 3.
enum { eHitAlbum = 4, eHitPhotoArea = 5 };

// An item of the dialog template and its place in client pixels, as left, top, right, bottom.
struct Layout {
    int item;
    plat::Rect rect;
};
// The seven fixed places, then the page line, the whole album and the
// photo area, which the template would place by its font's cell.
constexpr Layout cLayout[10] = {
    {cQuitItem, {390, 0, 465, 70}},      {cFileItem, {0, 0, 90, 70}},
    {cNextItem, {293, 386, 408, 475}},   {cPreviousItem, {85, 386, 185, 475}},
    {cTitleItem, {140, 48, 341, 81}},    {cCaptionItem, {99, 312, 424, 363}},
    {cPhotoItem, {94, 90, 427, 297}},    {cPageLineItem, {189, 396, 295, 450}},
    {cAlbumItem, {0, 0, 479, 471}},      {cPhotoAreaItem, {0, 70, 479, 386}},
};

// Pictures: background, cover, blank page, page-line ground, and per button
// its normal, highlit and depressed looks.
constexpr int cAlbumPicture = 209;
constexpr int cCoverPicture = 233;
constexpr int cBlankPagePicture = 234;
constexpr int cPageLinePicture = 241;
constexpr int cPlaceholderPicture = 205;
// The rows follow the first four entries of cHitItems and the columns follow the values of
// m_ButtonState, so on_paint can index the table directly with both.
constexpr int cButtonPictures[4][3] = {{214, 225, 227}, {215, 224, 232}, {216, 228, 230}, {217, 229, 231}};
// Slightly larger than the 479 by 471 client area; what lies beyond it falls outside the
// off-screen canvas.
constexpr plat::Rect cAlbumRect{0, 0, 485, 480};
constexpr plat::Rect cPageRect{0, 69, 485, 400};
constexpr plat::Rect cPageLineRect{189, 396, 295, 450};

// Strings.
constexpr int cTitleFormat = 7869;
constexpr int cPageFormat = 7870;
constexpr int cEmptyBook = 7871;
constexpr int cCoverPage = 7872;
constexpr int cInsertTitle = 7873;
constexpr int cAddTitle = 7874;
constexpr int cExportTitle = 7875;
constexpr int cChangeTitle = 7876;
constexpr int cLastPageEntry = 7877;
constexpr int cFillThisIn = 7868;
constexpr int cPrologSorry = 5513;
constexpr int cCaptionAddFailed = 5573;
constexpr int cCaptionConfirmPage = 5572;
constexpr int cCaptionMoveFailed = 5575;
constexpr int cCaptionInsertFailed = 5576;

// Page-menu commands.
enum : int {
    eCmdInsert = 20051,
    eCmdDelete = 20052,
    eCmdMove = 20053,
    eCmdExport = 20054,
    eCmdClose = 20055,
    eCmdPrevious = 20056,
    eCmdNext = 20057,
    eCmdFirst = 20058,
    eCmdLast = 20059,
    eCmdAddToEnd = 20061,
    eCmdChange = 20062,
};

// Null while the dialog globals or the book object do not exist; BookDlgProc then leaves its
// messages unhandled.
BabyBook* Book()
{
    return g_DlgGlobals != nullptr ? g_DlgGlobals->get_baby_book_dialog() : nullptr;
}

// Rectangles that merely touch do not overlap: one ending at x = 90 and one starting there fail on
// 90 < 90. An empty repaint strip along an edge thus causes no drawing.
bool StrictlyOverlap(const plat::Rect& a, const plat::Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A null picture, one not found or not loaded, is skipped, and what was drawn beneath stays
// visible.
void PaintPicture(plat::MemoryHandle picture, const plat::Rect& r, plat::DcHandle dc)
{
    if (picture != nullptr)
        PaintDIBToRectHANDLE(picture, r.left, r.top, r.right, r.bottom, dc, 0, eStretchCenter, false, false, false,
                             0, 0, 0);
}

// Converts the screen's corner to client coordinates and turns the signs round. For a client area
// at (100, 50) on screen, (0, 0) becomes (-100, -50), and the answer is (100, 50).
plat::Point ClientOriginOnScreen(plat::WindowHandle window)
{
    plat::Point origin{0, 0};
    plat::ScreenToClientPoint(window, origin);
    return plat::Point{-origin.x, -origin.y};
}

// False for an empty path, a missing entry and a folder; the page then shows the placeholder
// picture.
bool PathIsFile(const std::string& path)
{
    plat::FileStatus status;
    return !path.empty() && plat::StatPath(path, status) && !status.isFolder;
}

} // namespace

std::string BabyBookString(int id)
{
    return plat::ProgramString(id);
}

// Pictures and fonts are kept from one opening of the window to the next, so they are released
// here and not when the window closes.
BabyBook::~BabyBook()
{
    for (auto& picture : m_Pictures)
        plat::FreeMemory(picture.second);
    if (m_TitleFont != nullptr)
        plat::DestroyFont(m_TitleFont);
    if (m_LineFont != nullptr)
        plat::DestroyFont(m_LineFont);
}

// Looks up a picture loaded by start_baby_book; null for an id that is not in the cache, which
// PaintPicture accepts.
plat::MemoryHandle BabyBook::Picture(int id) const
{
    for (const auto& picture : m_Pictures)
        if (picture.first == id)
            return picture.second;
    return nullptr;
}

// Copies the caption edit into the slot of m_CurrentPage; on the cover or without a window it does
// nothing. Call it before m_CurrentPage or the page order changes, or the text lands in another
// page's slot. It runs on every change of the edit as well, so memory keeps up with the typing.
void BabyBook::save_current_page_to_memory()
{
    if (m_Window == nullptr || m_CurrentPage < 0 || m_CurrentPage >= m_PageCount)
        return;
    std::string text = plat::GetDialogItemText(m_Window, cCaptionItem);
    if (text.size() > cMaxCaption)
        text.resize(cMaxCaption);
    // The caption's end byte would end the caption in the file.
    for (char& c : text)
        if (c == cCaptionEnd)
            c = ' ';
    m_Pages[static_cast<size_t>(m_CurrentPage)].caption = text;
}

// Asks for a repaint of the whole album without erasing it. Until that paint the edit still holds
// the previous page's caption, and m_RepaintPending keeps buttons and commands from acting, and so
// from saving that text under the new page.
void BabyBook::update_page_view()
{
    if (m_Window == nullptr)
        return;
    m_RepaintPending = true;
    plat::InvalidateWindowArea(m_Window, &m_HitRect[eHitAlbum], false);
}

void BabyBook::goto_previous_page()
{
    save_current_page_to_memory();
    if (m_PageCount == 0)
        m_CurrentPage = -1;
    else if (m_CurrentPage - 1 >= -1)
        m_CurrentPage = m_CurrentPage - 1;
    update_page_view();
}

void BabyBook::goto_next_page()
{
    save_current_page_to_memory();
    // From the cover, -1 + 1 gives page 0. On the last page the index stays, and the view is
    // merely repainted.
    if (m_PageCount > 0 && m_CurrentPage + 1 < m_PageCount)
        ++m_CurrentPage;
    update_page_view();
}

// The first page here is the cover, not page 0.
void BabyBook::goto_first_page()
{
    save_current_page_to_memory();
    m_CurrentPage = -1;
    update_page_view();
}

void BabyBook::goto_last_page()
{
    save_current_page_to_memory();
    if (m_PageCount > 0)
        m_CurrentPage = m_PageCount - 1;
    update_page_view();
}

// The page is not checked against m_PageCount, so the caller must pass a valid index. The edit is
// stored under the old m_CurrentPage first, which the insert command relies on.
void BabyBook::goto_baby_book_page(int page)
{
    save_current_page_to_memory();
    m_CurrentPage = m_PageCount > 0 ? page : -1;
    update_page_view();
}

// Tells which buttons, menu entries and caption the current place in the book allows. The values
// in braces are positional and must stay in the field order of DisplayState. on_paint applies the
// result, so a change of page takes effect with the next paint.
BabyBook::DisplayState BabyBook::display_state() const
{
    if (m_PageCount == 0)
        return DisplayState{};
    if (m_CurrentPage < 0) // the cover counts as the first page
        return DisplayState{false, false, true, false, true, false, false, false, false, true, false};
    const bool last = m_CurrentPage == m_PageCount - 1;
    // Tested before the last-page case, because the only page is also the last one. The two differ
    // in the first flag alone.
    if (m_PageCount == 1)
        return DisplayState{false, true, false, true, false, true, true, true, true, false, true};
    if (last)
        return DisplayState{true, true, false, true, false, true, true, true, true, false, true};
    return DisplayState{true, true, true, true, true, true, true, true, true, true, true};
}

void BabyBook::open_baby_book_at_last_page(const char* name)
{
    if (!load_baby_book(name))
        return;
    // An empty book gives 0 - 1 = -1, which is the cover.
    m_CurrentPage = m_PageCount - 1;
    start_baby_book();
}

// Runs the window and returns when it is gone. The book must have been loaded and m_CurrentPage
// set beforehand. A call while the book is open does nothing.
void BabyBook::start_baby_book()
{
    if (m_Open)
        return;
    m_Open = true;
    if (g_DlgGlobals != nullptr)
        ++g_DlgGlobals->m_SkipTimerMsg;
    // Loaded at the first opening and reused later: four grounds and twelve button looks, sixteen
    // in all. The placeholder is not among them; on_paint loads it when a page needs it.
    if (m_Pictures.empty()) {
        for (int id : {cAlbumPicture, cCoverPicture, cBlankPagePicture, cPageLinePicture})
            m_Pictures.emplace_back(id, GetDIBHandleForBitmapResource(plat::ProgramModule(), id, false));
        for (const auto& button : cButtonPictures)
            for (int id : button)
                m_Pictures.emplace_back(id, GetDIBHandleForBitmapResource(plat::ProgramModule(), id, false));
    }
    // Both fonts are made together, so the title font stands for the pair in this test. They share
    // one specification and differ in weight, 700 for the title and 600 for the page line.
    if (m_TitleFont == nullptr) {
        plat::FontSpec spec;
        spec.face = "MS Sans Serif";
        spec.weight = 700;
        m_TitleFont = plat::CreateTextFont(spec);
        spec.weight = 600;
        m_LineFont = plat::CreateTextFont(spec);
    }
    plat::RunModalDialog(plat::ProgramModule(), cBookDialog,
                         g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr, BookDlgProc, 0);
    // However the window went, the book is closed with it. A window taken
    // away without being closed (the game ending while the book is open:
    // the main window that owns it is destroyed) still writes the book, so
    // the captions typed into it are kept. They are in memory already, stored
    // on every change of the caption edit; the edit itself is gone.
    const bool closedByItsOwnersEnd = m_Open;
    m_Open = false;
    m_Window = nullptr;
    m_Dragging = false;
    if (m_Menu != nullptr) {
        plat::DestroyMenuObject(m_Menu);
        m_Menu = nullptr;
    }
    // close_book_window clears m_Open before it ends the dialog, so the flag was still set here
    // only if the window went some other way.
    if (closedByItsOwnersEnd)
        write_out_all_data_to_file();
}

// Reads where the template items lie now and stores it in the order of cHitItems. An item whose
// rectangle cannot be read keeps its former one.
void BabyBook::update_rectangle_positions()
{
    for (size_t i = 0; i < m_HitRect.size(); ++i) {
        XTRect<int, long> r;
        if (GetDlgItemClientRect(m_Window, cHitItems[i], r))
            m_HitRect[i] = plat::Rect{r.left, r.top, static_cast<int32_t>(r.right), static_cast<int32_t>(r.bottom)};
    }
}

// Prepares the window before its first paint: size, menu, drag strip, item places, button looks
// and title.
void BabyBook::on_init(plat::WindowHandle dialog)
{
    m_Window = dialog;
    m_Dragging = false;
    m_RepaintPending = false;
    // The album's size is its client area's; the window layer adds its
    // caption bar above it.
    plat::PlaceWindow(dialog, nullptr, 0, 0, cWindowWidth, cWindowHeight + plat::kCaptionHeight,
                      plat::swp::NoMove | plat::swp::NoZOrder | plat::swp::NoActivate);
    plat::CentreInWorkArea(dialog);
    m_Menu = plat::LoadMenuResource(plat::ProgramModule(), cPageMenu);
    plat::Rect client;
    plat::GetWindowClientRect(dialog, client);
    const int width = client.right - client.left;
    // The strip by which the window is dragged, the middle six eighths of the top eighth. For a
    // client area of 479 by 471, 479 / 8 is 59 and 471 / 8 is 58, so it runs from x 59 to 413 and
    // y 0 to 58. It overlaps the inner parts of the file and quit buttons, so a press there starts
    // a drag and presses the button too; do_command and close_book_window end the drag again.
    m_DragStrip = plat::Rect{client.left + width / 8, 0, client.left + width / 8 * 7, client.bottom / 8};
    for (const Layout& layout : cLayout) {
        plat::WindowHandle item = plat::GetDialogItem(dialog, layout.item);
        plat::MoveWindowTo(item, layout.rect.left, layout.rect.top, layout.rect.right - layout.rect.left,
                           layout.rect.bottom - layout.rect.top, false);
        // Only the caption edit shows; the other items only give places.
        if (layout.item != cCaptionItem)
            plat::ShowOrHideWindow(item, plat::kShowHide);
    }
    // A page's caption still reading the placeholder is selected when the
    // player clicks into it, so that what is typed replaces it.
    plat::SelectEditTextOnFocusWhile(dialog, cCaptionItem, BabyBookString(cFillThisIn).c_str());
    m_ButtonState.fill(eNormal);
    char title[600];
    std::snprintf(title, sizeof title, BabyBookString(cTitleFormat).c_str(), "Baby Book", m_BabyName.c_str());
    plat::SetWindowLabel(dialog, title);
    // Comes after the items were moved, since the hit rectangles are read from their places.
    update_rectangle_positions();
}

// Paints the window and at the same time brings the menu, the button flags and the caption edit
// into line with m_CurrentPage. The layers go from back to front: album, buttons, page with its
// photo, page-line ground, texts. Moving to another page has no visible effect before this has
// run.
void BabyBook::on_paint()
{
    plat::PaintInfo paint;
    plat::DcHandle target = plat::BeginWindowPaint(m_Window, paint);
    plat::Rect client;
    plat::GetWindowClientRect(m_Window, client);
    // An empty repaint area is taken as the whole client area.
    plat::Rect area = paint.area;
    if (area.right <= area.left || area.bottom <= area.top)
        area = client;
    if (target == nullptr || client.right <= 0 || client.bottom <= 0) {
        // Begin and end must stay paired even when there is nothing to draw on.
        plat::EndWindowPaint(m_Window, paint);
        return;
    }
    // Drawn off screen first, then copied round the caption edit, which the
    // dialog has drawn already.
    plat::BitmapHandle canvas = plat::CreateDisplayBitmap(target, client.right, client.bottom);
    plat::DcHandle dc = plat::OpenMemoryContext(target);
    // The context's former bitmap is remembered, because it has to be put back before the context
    // and the canvas are destroyed.
    plat::BitmapHandle old = plat::UseBitmap(dc, canvas);
    if (StrictlyOverlap(m_HitRect[eHitAlbum], area))
        PaintPicture(Picture(cAlbumPicture), cAlbumRect, dc);
    // m_HitRect decides whether a button needs drawing; where it is drawn comes from the matching
    // entry of cLayout.
    for (int b = 0; b < 4; ++b)
        if (StrictlyOverlap(m_HitRect[static_cast<size_t>(b)], area))
            for (const Layout& l : cLayout)
                if (l.item == cHitItems[b])
                    PaintPicture(Picture(cButtonPictures[b][m_ButtonState[static_cast<size_t>(b)]]), l.rect, dc);
    // A page shows its photo, or the placeholder when the path leads to no file. On the cover or
    // in an empty book the cover picture takes the place of both.
    if (StrictlyOverlap(m_HitRect[eHitPhotoArea], area)) {
        if (m_CurrentPage >= 0 && m_PageCount > 0) {
            PaintPicture(Picture(cBlankPagePicture), cPageRect, dc);
            const std::string path = strip_snapshot_filename_flag();
            if (PathIsFile(path)) {
                // An unreadable picture shows the blank page alone.
                if (plat::MemoryHandle dib = OpenDIB(plat::NativePath(path).c_str())) {
                    PaintDIBToDlgItemHANDLE(dib, m_Window, dc, cPhotoItem, 0, eStretchAuto, false, false, 0, 0, 0);
                    plat::FreeMemory(dib);
                }
            } else if (plat::MemoryHandle placeholder =
                           GetDIBHandleForBitmapResource(plat::ProgramModule(), cPlaceholderPicture, false)) {
                PaintDIBToDlgItemHANDLE(placeholder, m_Window, dc, cPhotoItem, 0, eStretchCenter, false, false, 0, 0,
                                        0);
                plat::FreeMemory(placeholder);
            }
        } else {
            PaintPicture(Picture(cCoverPicture), cPageRect, dc);
        }
        PaintPicture(Picture(cPageLinePicture), cPageLineRect, dc);
    }
    // The texts.
    const DisplayState state = display_state();
    m_PreviousEnabled = state.previousButton;
    m_NextEnabled = state.nextButton;
    if (m_Menu != nullptr) {
        const std::pair<int, bool> items[] = {{eCmdMove, state.move},     {eCmdPrevious, state.previous},
                                              {eCmdNext, state.next},     {eCmdFirst, state.first},
                                              {eCmdLast, state.last},     {eCmdDelete, state.remove},
                                              {eCmdExport, state.exportPhoto}, {eCmdChange, state.change}};
        for (const auto& [id, on] : items)
            plat::EnableMenuEntry(m_Menu, static_cast<uint32_t>(id), on ? plat::mf::Enabled : plat::mf::Grayed);
    }
    plat::WindowHandle edit = plat::GetDialogItem(m_Window, cCaptionItem);
    // Shown or hidden only on a change, so an ordinary repaint does not touch the edit's
    // visibility.
    if (plat::IsWindowShown(edit) != state.caption)
        plat::ShowOrHideWindow(edit, state.caption ? plat::kShowNormal : plat::kShowHide);
    const std::string caption =
        m_CurrentPage >= 0 && m_CurrentPage < m_PageCount ? m_Pages[static_cast<size_t>(m_CurrentPage)].caption : "";
    // Replaced only when it differs, because setting an edit's text again would lose the caret's
    // place while the player types. A caption that save_current_page_to_memory shortened or
    // altered does differ, and so appears as it was stored.
    if (plat::GetDialogItemText(m_Window, cCaptionItem) != caption)
        plat::SetDialogItemText(m_Window, cCaptionItem, caption.c_str());
    char line[128];
    // Pages are counted from 1 for the reader: index 2 in a book of five is shown as 3 and 5.
    if (m_CurrentPage >= 0 && m_PageCount > 0)
        std::snprintf(line, sizeof line, BabyBookString(cPageFormat).c_str(), m_CurrentPage + 1, m_PageCount);
    else
        std::snprintf(line, sizeof line, "%s", BabyBookString(m_PageCount > 0 ? cCoverPage : cEmptyBook).c_str());
    XTRect<int, long> lineRect;
    if (GetDlgItemClientRect(m_Window, cPageLineItem, lineRect))
        DrawTextInRect(m_LineFont, line, dc, lineRect.left, lineRect.top, static_cast<int>(lineRect.right),
                       static_cast<int>(lineRect.bottom),
                       plat::textformat::SingleLine | plat::textformat::VCenter | plat::textformat::Center, 1);
    char title[600];
    std::snprintf(title, sizeof title, BabyBookString(cTitleFormat).c_str(), "Baby Book", m_BabyName.c_str());
    DrawTextLineInDlgItem(m_TitleFont, title, m_Window, dc, cTitleItem, 1, 1);
    m_LastPageLine = line;
    // Copied round the caption edit while it shows.
    XTRect<int, long> hole{0, 0, 0, 0};
    if (!state.caption || !GetDlgItemClientRect(m_Window, cCaptionItem, hole))
        hole = XTRect<int, long>{0, 0, 0, 0};
    // The caption edit's rectangle, empty when the caption is hidden or its place cannot be read.
    const plat::Rect hollow{hole.left, hole.top, static_cast<int32_t>(hole.right), static_cast<int32_t>(hole.bottom)};
    // The repaint area minus the edit, as strips above, below, left and right of it. For the area
    // 0, 0, 479, 471 and the edit 99, 312, 424, 363 they are 0, 0, 479, 312, then 0, 363, 479,
    // 471, then 0, 312, 99, 363, and 424, 312, 479, 363. A strip that comes out empty or reversed
    // is skipped below.
    const plat::Rect pieces[4] = {{area.left, area.top, area.right, std::min(area.bottom, hollow.top)},
                                  {area.left, std::max(area.top, hollow.bottom), area.right, area.bottom},
                                  {area.left, std::max(area.top, hollow.top), std::min(area.right, hollow.left),
                                   std::min(area.bottom, hollow.bottom)},
                                  {std::max(area.left, hollow.right), std::max(area.top, hollow.top), area.right,
                                   std::min(area.bottom, hollow.bottom)}};
    // With no edit to spare, the loop copies the whole area once and stops.
    const bool whole = hollow.right <= hollow.left;
    for (const plat::Rect& piece : pieces) {
        const plat::Rect r = whole ? area : piece;
        if (r.right > r.left && r.bottom > r.top)
            plat::CopyPixels(target, r.left, r.top, r.right - r.left, r.bottom - r.top, dc, r.left, r.top,
                             plat::rop::Copy);
        if (whole)
            break;
    }
    plat::UseBitmap(dc, old);
    plat::DestroyContext(dc);
    plat::DestroyBitmap(canvas);
    plat::EndWindowPaint(m_Window, paint);
}

// Works out the looks of the four buttons from the pointer, repaints those that change, and runs a
// button's action when it turns depressed. Holding the mouse down on a button therefore does not
// repeat its action; it must first leave the depressed look. Calls are ignored while a repaint is
// pending.
void BabyBook::update_bitmapped_buttons(int x, int y, bool pressed)
{
    if (m_RepaintPending || m_Window == nullptr)
        return;
    const plat::Point point{x, y};
    int hit = -1;
    for (int b = 0; b < 4 && hit < 0; ++b)
        if (plat::Inside(m_HitRect[static_cast<size_t>(b)], point))
            hit = b;
    std::array<int32_t, 4> wanted{eNormal, eNormal, eNormal, eNormal};
    if (hit >= 0) {
        // File and quit can be pressed at any time. A disabled previous or next button keeps its
        // normal look, so it never reaches an action.
        const bool enabled = hit == ePrevious ? m_PreviousEnabled : hit == eNext ? m_NextEnabled : true;
        if (enabled)
            wanted[static_cast<size_t>(hit)] = pressed ? eDepressed : eHighlit;
    }
    // The action waits until all four looks are stored, because it may close the window or change
    // the page.
    int act = -1;
    for (size_t b = 0; b < 4; ++b) {
        if (m_ButtonState[b] == wanted[b])
            continue;
        m_ButtonState[b] = wanted[b];
        m_RepaintPending = true;
        plat::InvalidateWindowArea(m_Window, &m_HitRect[b], false);
        if (wanted[b] == eDepressed)
            act = static_cast<int>(b);
    }
    switch (act) {
    case eFile: {
        const plat::Point origin = ClientOriginOnScreen(m_Window);
        plat::MenuHandle popup = m_Menu != nullptr ? plat::GetSubmenuAt(m_Menu, 0) : nullptr;
        // Opens 30 pixels in from the client area's corner. The chosen entry comes back to the
        // window as a command message and is handled in do_command.
        if (popup != nullptr)
            plat::TrackPopupMenuAt(popup, 0, origin.x + 30, origin.y + 30, m_Window);
        break;
    }
    case eQuit:
        close_book_window();
        break;
    case ePrevious:
        goto_previous_page();
        break;
    case eNext:
        goto_next_page();
        break;
    default:
        break;
    }
}

// The regular way to close the book. Without a window it does nothing, so a second close message
// is harmless.
void BabyBook::close_book_window()
{
    if (m_Window == nullptr)
        return;
    // Needs m_Window and m_CurrentPage as they are, so it comes before anything is reset.
    save_current_page_to_memory();
    plat::WindowHandle window = m_Window;
    plat::ReleaseMouseCapture();
    m_Dragging = false;
    close_baby_book();
    // Cleared before the dialog ends, with the handle kept in a local. Messages that arrive during
    // the ending then find no window, and start_baby_book sees m_Open false and does not write the
    // book again.
    m_Window = nullptr;
    m_Open = false;
    if (m_Menu != nullptr) {
        plat::DestroyMenuObject(m_Menu);
        m_Menu = nullptr;
    }
    WarnErr::CleanEndDialog(window, 1);
    if (g_ShlGlobals != nullptr)
        plat::SetForegroundWindowHandle(g_ShlGlobals->m_hMainWindow);
}

// Asks for a bitmap file, starting in the photo folder. With open set, the file must exist;
// otherwise the dialog asks before an existing file is overwritten. Answers false when no name was
// chosen, and path is then not to be used.
bool BabyBook::get_filename(std::string& path, int titleId, bool open)
{
    plat::FileDialogSpec spec;
    spec.owner = m_Window;
    spec.title = BabyBookString(titleId);
    spec.filterName = "Windows Bitmap";
    spec.filterPatterns = "*.bmp;";
    spec.defaultExtension = "bmp";
    spec.initialFolder = get_baby_photo_directory_name();
    spec.maxPath = 256;
    spec.flags = open ? plat::ofn::PathMustExist | plat::ofn::FileMustExist | plat::ofn::HideReadOnly
                      : plat::ofn::HideReadOnly | plat::ofn::NoChangeDir | plat::ofn::OverwritePrompt;
    path.clear();
    return open ? plat::GetOpenFileNameDialog(spec, path) : plat::GetSaveFileNameDialog(spec, path);
}

// Carries out a page-menu command. It ends a running drag first, and drops the command while a
// repaint is pending, since the caption edit does not match m_CurrentPage until then.
void BabyBook::do_command(int command)
{
    m_Dragging = false;
    plat::ReleaseMouseCapture();
    if (m_RepaintPending)
        return;
    const std::string fillIn = BabyBookString(cFillThisIn);
    std::string path;
    switch (command) {
    case eCmdAddToEnd:
        // A full book is refused before the file dialog appears, so the player does not choose a
        // picture in vain.
        if (m_PageCount >= cMaxBabyBookPages)
            WarnErr::WarningMessageString2(eErrBabyBookFull, m_BabyName.c_str(), "100", cCaptionAddFailed,
                                           cPrologSorry, plat::mb::IconStop);
        else if (get_filename(path, cAddTitle, true)) {
            add_new_page_to_end_of_book(path, fillIn, false);
            goto_last_page();
        }
        break;
    case eCmdInsert:
        if (m_PageCount >= cMaxBabyBookPages)
            WarnErr::WarningMessageString2(eErrBabyBookFull, m_BabyName.c_str(), "100", cCaptionInsertFailed,
                                           cPrologSorry, plat::mb::IconStop);
        else if (get_filename(path, cInsertTitle, true)) {
            if (m_CurrentPage < 0) {
                insert_new_page(0, path, fillIn);
            } else {
                // With page 2 shown, the new page takes slot 2 and the old one moves to 3. Setting
                // m_CurrentPage to 3 lets the save inside goto_baby_book_page put the edit's text
                // back with its own page, after which page 2 is shown.
                const int page = m_CurrentPage;
                insert_new_page(page, path, fillIn);
                // The edited caption belongs to the old page, now one further.
                m_CurrentPage = page + 1;
                goto_baby_book_page(page);
            }
            update_page_view();
        }
        break;
    case eCmdDelete:
        // The cover cannot be deleted. The second button, No, is the default, so pressing Enter by
        // reflex keeps the page.
        if (m_CurrentPage >= 0 &&
            WarnErr::WarningMessage(eErrConfirmDeletePage, cCaptionConfirmPage, cPrologSorry,
                                    plat::mb::YesNo | plat::mb::IconQuestion | plat::mb::DefaultButton2 |
                                        plat::mb::TaskModal) == plat::kIdYes) {
            save_current_page_to_memory();
            delete_page(m_CurrentPage, true);
        }
        break;
    case eCmdMove:
        if (m_PageCount >= cMaxBabyBookPages) {
            WarnErr::WarningMessageString(eErrBabyBookFullMove, "100", cCaptionMoveFailed, cPrologSorry,
                                          plat::mb::IconStop);
        } else if (m_PageCount >= 2 && m_CurrentPage >= 0) {
            // Stored before the pages change places, so that the typed caption travels with its
            // page.
            save_current_page_to_memory();
            ChooseBabyBookPageToMoveToDialog* chooser =
                g_DlgGlobals != nullptr ? g_DlgGlobals->get_choose_baby_book_page_dialog() : nullptr;
            const int target =
                chooser != nullptr ? chooser->start_choose_baby_book_page_dialog(m_CurrentPage, m_PageCount, m_Window)
                                   : -1;
            // -1 means cancelled or no chooser, and the order stays as it is.
            if (target >= 0) {
                const int now = move_page(m_CurrentPage, target);
                goto_baby_book_page(now);
            }
        }
        break;
    case eCmdExport:
        save_current_page_to_memory();
        // Without a picture file there is nothing to export, so the save dialog is not even shown.
        if (m_CurrentPage >= 0 && PathIsFile(strip_snapshot_filename_flag()) &&
            get_filename(path, cExportTitle, false))
            export_current_photo(path);
        break;
    case eCmdChange:
        if (m_CurrentPage >= 0 && get_filename(path, cChangeTitle, true)) {
            save_current_page_to_memory();
            change_current_photo(path);
            update_page_view();
        }
        break;
    case eCmdClose:
        close_book_window();
        // Returns at once, as the window has been ended and there is nothing left to repaint.
        return;
    case eCmdPrevious:
        goto_previous_page();
        break;
    case eCmdNext:
        goto_next_page();
        break;
    case eCmdFirst:
        goto_first_page();
        break;
    case eCmdLast:
        goto_last_page();
        break;
    default:
        return;
    }
    // The other commands end with a repaint of the whole window, also when the player cancelled.
    if (m_Window != nullptr)
        plat::InvalidateWindowArea(m_Window, nullptr, false);
}

// Answers 1 for most messages it has handled and 0 where the dialog's own treatment should follow.
intptr_t BabyBook::BookDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    BabyBook* book = Book();
    if (book == nullptr)
        return 0;
    switch (message) {
    case plat::msg::InitDialog:
        book->on_init(dialog);
        return 1;
    case plat::msg::EraseBackground:
        // Claims the background as erased. on_paint covers the area itself, and erasing first
        // would make the album flicker.
        return 1;
    case plat::msg::Paint:
        // Set for the length of the paint, because on_paint changes the edit and the menu; a
        // button or command arriving meanwhile is dropped. Clearing it afterwards lets input
        // through again.
        book->m_RepaintPending = true;
        book->on_paint();
        book->m_RepaintPending = false;
        return 0;
    case plat::msg::ActivateApp:
        book->m_RepaintPending = true;
        plat::InvalidateWindowArea(dialog, nullptr, false);
        return 0;
    case plat::msg::Move:
        book->update_rectangle_positions();
        return 0;
    case plat::msg::MouseMove: {
        const plat::Point p = plat::PointFromParam(lParam);
        if (book->m_Dragging) {
            plat::Rect window;
            plat::GetWindowScreenRect(dialog, window);
            // The pointer is given relative to the window, so the window moves by its distance
            // from the grip point. Gripped at x 100 and now at 110, a window at 300 goes to 310,
            // which puts the pointer back at 100 within it.
            plat::MoveWindowTo(dialog, window.left + p.x - book->m_DragX, window.top + p.y - book->m_DragY,
                               window.right - window.left, window.bottom - window.top, true);
            book->update_rectangle_positions();
        } else {
            book->update_bitmapped_buttons(p.x, p.y, false);
        }
        return 1;
    }
    case plat::msg::LeftButtonDown: {
        const plat::Point p = plat::PointFromParam(lParam);
        if (plat::Inside(book->m_DragStrip, p)) {
            book->m_Dragging = true;
            book->m_DragX = p.x;
            book->m_DragY = p.y;
            // Captured, so that the moves keep coming when a fast pointer leaves the window.
            plat::SetMouseCapture(dialog);
        } else {
            book->m_Dragging = false;
            plat::ReleaseMouseCapture();
        }
        book->update_bitmapped_buttons(p.x, p.y, true);
        return 1;
    }
    case plat::msg::LeftButtonUp: {
        const plat::Point p = plat::PointFromParam(lParam);
        book->m_Dragging = false;
        plat::ReleaseMouseCapture();
        // Turns a depressed button back to highlit, or to normal when the pointer has left it, so
        // that it can be pressed again.
        book->update_bitmapped_buttons(p.x, p.y, false);
        return 1;
    }
    case plat::msg::Command: {
        const int id = static_cast<int>(plat::LowHalf(wParam));
        if (id == cCaptionItem) {
            // Stores the caption with every change. All notices of the edit end here, so its item
            // number never reaches do_command.
            if (plat::HighHalf(wParam) == plat::notify::EditChange)
                book->save_current_page_to_memory();
            return 1;
        }
        // The standard cancel command, which the Escape key sends in a dialog, closes the book
        // like the quit button.
        if (id == plat::kIdCancel) {
            book->close_book_window();
            return 1;
        }
        book->do_command(id);
        return 1;
    }
    case plat::msg::Close:
        book->close_book_window();
        return 1;
    default:
        return 0;
    }
}

// ---- Where a page moves to ---------------------------------------------------

std::vector<std::string> ChooseBabyBookPageToMoveToDialog::entries(int currentPage, int pageCount)
{
    // Lists the pages that the current one can be put in front of, counted from 1. The page itself
    // and the one after it are left out, as both would change nothing. In a book of five with page
    // index 1 current, the list is 1, 4, 5 and the entry for the end. When the current page is
    // already the last, that final entry is missing.
    std::vector<std::string> list;
    for (int i = 0; i < pageCount; ++i)
        if (i != currentPage && i != currentPage + 1)
            list.push_back(std::to_string(i + 1));
    if (currentPage != pageCount - 1)
        list.push_back(BabyBookString(cLastPageEntry));
    return list;
}

int ChooseBabyBookPageToMoveToDialog::result_for(int selection, const std::string& entry, int currentPage,
                                                 int pageCount)
{
    if (selection < 0)
        return -1;
    if (selection == pageCount - 2 && currentPage != pageCount - 1)
        return pageCount;
    return std::atoi(entry.c_str()) - 1;
}

int ChooseBabyBookPageToMoveToDialog::start_choose_baby_book_page_dialog(int currentPage, int pageCount,
                                                                        plat::WindowHandle owner)
{
    m_CurrentPage = currentPage;
    m_PageCount = pageCount;
    // Set before the dialog runs, so that an ending without Ok counts as no move.
    m_Result = -1;
    if (g_DlgGlobals != nullptr)
        ++g_DlgGlobals->m_SkipTimerMsg;
    plat::RunModalDialog(plat::ProgramModule(), cMoveDialog, owner, MoveDlgProc, 0);
    m_Window = nullptr;
    return m_Result;
}

intptr_t ChooseBabyBookPageToMoveToDialog::MoveDlgProc(plat::WindowHandle dialog, uint32_t message,
                                                      uintptr_t wParam, intptr_t)
{
    ChooseBabyBookPageToMoveToDialog* self =
        g_DlgGlobals != nullptr ? g_DlgGlobals->get_choose_baby_book_page_dialog() : nullptr;
    if (self == nullptr)
        return 0;
    plat::WindowHandle list = plat::GetDialogItem(dialog, cMoveList);
    switch (message) {
    case plat::msg::InitDialog:
        self->m_Window = dialog;
        for (const std::string& entry : entries(self->m_CurrentPage, self->m_PageCount))
            plat::ListBoxAddString(list, entry.c_str());
        // The first line is selected at once, so Ok can be pressed without a click in the list.
        plat::ListBoxSetSelection(list, 0);
        plat::EnableDialogItem(dialog, cMoveOk, true);
        return 1;
    case plat::msg::Command: {
        const int id = static_cast<int>(plat::LowHalf(wParam));
        const uint32_t code = plat::HighHalf(wParam);
        if (id == cMoveList && code == plat::notify::SelectionChange) {
            plat::EnableDialogItem(dialog, cMoveOk, plat::ListBoxSelection(list) >= 0);
            return 1;
        }
        if (id == cMoveOk || (id == cMoveList && code == plat::notify::DoubleClick)) {
            const int s = plat::ListBoxSelection(list);
            if (s < 0)
                return 1;
            // Read while the list still exists. The answer travels through m_Result; the value
            // given to CleanEndDialog is not looked at by start_choose_baby_book_page_dialog.
            self->m_Result = result_for(s, plat::ListBoxText(list, s), self->m_CurrentPage, self->m_PageCount);
            WarnErr::CleanEndDialog(dialog, -1);
            return 1;
        }
        if (id == cMoveCancel || id == plat::kIdCancel) {
            self->m_Result = -1;
            WarnErr::CleanEndDialog(dialog, -1);
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}
