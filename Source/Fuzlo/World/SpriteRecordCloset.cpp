/*
 * Fills a closet with one listed item per colour-table entry, then draws, names and hands out
 * records through it. LoadVodaData must run first: it fills the listed items, new marks and
 * pictures in table order, so one index serves all of them and the table. Drawing, mouse-over and
 * clicks each turn a spot into that index with ListIndexOfSpot and then ask RecordAvailable. A
 * spot's countdown ties them together: TakeRecord sets it, and while it is not zero the spot is
 * neither drawn, named nor clickable.
 */
#include "World/SpriteRecordCloset.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Record_X1.h"
#include "Objects/Banner.h"
#include "Objects/BannerSprite.h"
#include "Sound/CDxSound.h"
#include "World/RecordColorTable.h"
#include "World/RoomArt.h"

SpriteRecordCloset::SpriteRecordCloset(const int& columns, const int& rows, const char* buttonsFilm,
    const char* artFilm, const char* soundList, const int* left, const int* top, const int* right, const int* bottom)
    : SpriteCloset(columns, rows, buttonsFilm, artFilm, soundList, left, top, right, bottom, cAcceptMask, false,
          nullptr, true, eSpriteContainerJustification_StandOnBottom, false, 0, cAwayOffsetBySpot, nullptr)
{
}

SpriteRecordCloset::~SpriteRecordCloset() = default;

void SpriteRecordCloset::KillVodaData()
{
    SpriteCloset::KillVodaData();
}

void SpriteRecordCloset::LoadVodaData()
{
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->JumpCutToCursor(cCursorWait, false);

    const int entries = g_RecordColorTable != nullptr ? g_RecordColorTable->GetNumEntries() : 0;
    // The modules are refreshed before GetRecordModule is asked for them. If entry 0 has none, the
    // list stays empty while the table still has entries, which is why later index checks test
    // both sizes.
    if (entries > 0) {
        g_RecordColorTable->RefreshRecordModules();
        // Every entry has the same module: without it there is nothing to
        // list, though the table keeps its entries.
        if (g_RecordColorTable->GetRecordModule(0) == nullptr) {
            CDxSound::dsprintf("SpriteRecordCloset - the record module is not installed; no records listed");
        } else {
            for (int i = 0; i < entries; ++i) {
                // Item and mark are appended together, so TakeRecord can clear the mark with the
                // item's own index.
                m_ListedItems.Append(*g_RecordColorTable->GetRecordModule(i));
                m_NewMarks.Append(0);
            }
        }
    }
    for (int i = 0; i < m_ListedItems.GetSize(); ++i)
        m_ItemPictures.Append(roomart::LoadItemPicture(m_ListedItems[i]));

    // The division is rounded up so that a part-filled row counts. With 10 items, 2 columns and 3
    // rows there are 5 item rows, 5 - (3 - 1) = 3 scroll positions, and the list opens at row 3 /
    // 2 = 1.
    const double itemRows = m_Columns > 0 ? std::ceil(double(m_ListedItems.GetSize()) / m_Columns) : 0.0;
    m_ScrollPositions = static_cast<int32_t>(itemRows) - (m_Rows - 1);
    m_FirstVisibleRow = m_ScrollPositions / 2;
    g_ShlGlobals->m_cursorResetRequested = true;
}

int SpriteRecordCloset::GetRowOffset(int spot) const
{
    // With 3 rows, spot 5 gives 5 / 3 = 1 and so an offset of 8. The clamps below keep the index
    // inside the table for a negative spot or for more than cNumRowOffsets columns.
    int index = m_Rows > 0 ? spot / m_Rows : 0;
    if (index < 0)
        index = 0;
    if (index >= cNumRowOffsets)
        index = cNumRowOffsets - 1;
    return cRowOffsets[index];
}

bool SpriteRecordCloset::GetRecordRect(int spot, int index, XRect& rect) const
{
    // The pictures and the table are checked separately because their sizes can differ.
    if (index < 0 || index >= m_ItemPictures.GetSize() || g_RecordColorTable == nullptr ||
        index >= g_RecordColorTable->GetNumEntries())
        return false;
    const Filmstrip* picture = m_ItemPictures[index];
    const char* code = Sprite_Record_X1::GetColorCode(g_RecordColorTable->GetRecord(index).m_ColorIndex);
    if (picture == nullptr || !picture->GetFilmstripLoaded() || code == nullptr)
        return false;
    // The colour's code doubles as the frame's comment in the strip; a negative index means the
    // strip has no frame for that colour.
    const int frame = picture->GetCommentIndex(code);
    if (frame < 0)
        return false;
    rect = picture->GetBounds(frame);
    // In the window, where the picture is drawn.
    const XRect& back = GetSpotWindowRect(spot);
    // The first move centres the picture both ways; the second changes only the height, putting
    // the bottom edge GetRowOffset above the spot's. For a spot with bottom 150 and offset 7, a
    // picture centred with its bottom at 130 moves down 150 - 7 - 130 = 13, to 143.
    rect.Offset(XPoint((back.left + back.right) / 2 - (rect.left + rect.right) / 2,
        (back.top + back.bottom) / 2 - (rect.top + rect.bottom) / 2));
    rect.Offset(XPoint(0, back.bottom - GetRowOffset(spot) - rect.bottom));
    return true;
}

bool SpriteRecordCloset::RecordAvailable(int index)
{
    if (index < 0 || index >= m_ListedItems.GetSize() || g_RecordColorTable == nullptr ||
        index >= g_RecordColorTable->GetNumEntries())
        return false;
    char song[RecordInfo::cSongFileSize];
    SafeStringCopy(song, g_RecordColorTable->GetRecord(index).m_SongFile, sizeof song);
    // The song file is tested first, so the room is asked only about songs that can be found.
    return Sprite_Record_X1::does_song_file_exist(song) && toy_can_be_instantiated(m_ListedItems[index], song);
}

bool SpriteRecordCloset::SpotShowsRecord(int spot, int index)
{
    // Only a negative index, meaning an empty spot, is caught here. Callers must pass what
    // ListIndexOfSpot returned, as the picture is read before any upper bound is tested.
    if (index < 0 || m_SpotCountdowns[spot] != 0)
        return false;
    const Filmstrip* picture = m_ItemPictures[index];
    return picture != nullptr && picture->GetFilmstripLoaded() && RecordAvailable(index);
}

void SpriteRecordCloset::Draw(const XRect*, const XRect*, XDrawPort* port, EStackDraw)
{
    if (port == nullptr)
        return;
    for (int spot = 0; spot < GetSpotCount(); ++spot) {
        const int i = ListIndexOfSpot(spot);
        XRect placed;
        if (!SpotShowsRecord(spot, i) || !GetRecordRect(spot, i, placed))
            continue;
        // GetRecordRect has already succeeded for this spot, so the table exists, the code is not
        // null and the colour has a frame; none of it is tested again.
        const char* code = Sprite_Record_X1::GetColorCode(g_RecordColorTable->GetRecord(i).m_ColorIndex);
        Filmstrip* picture = m_ItemPictures[i];
        const XRect area = GetWindowAreaRect();
        picture->DrawFilmstripImage(picture->GetCommentIndex(code), port, &placed, &area,
            cFilmstripTransparentIndex, false);
    }
}

void SpriteRecordCloset::MakeCaption(const char* song, char* caption)
{
    std::snprintf(caption, Banner::cTextSize, "Song: \"%s\"", song != nullptr ? song : "");
    const size_t length = std::strlen(caption);
    // The closing quote is the last character, so a dot before a three-letter extension is fifth
    // from the end. For Waltz.mid the caption has 17 characters and the dot is at 12: it becomes
    // the quote and the text ends at 13. An extension of another length stays in the caption.
    if (length > 5 && caption[length - 5] == '.') {
        caption[length - 5] = '"';
        caption[length - 4] = '\0';
    }
}

bool SpriteRecordCloset::check_run_over_rect(const int& spot, XTPoint<int>& point, bool& handled)
{
    // True means the mouse is on a spot that is not counting down, even one with no record to
    // name, and it ends the caller's search.
    if (!PointInRect(GetSpotWindowRect(spot), point) || m_SpotCountdowns[spot] != 0)
        return false;
    handled = true;
    const int i = ListIndexOfSpot(spot);
    if (i >= 0 && RecordAvailable(i)) {
        Banner caption{};
        MakeCaption(g_RecordColorTable->GetRecord(i).m_SongFile, caption.m_Text);
        caption.m_Kind = 0;
        caption.m_Mode = 0;
        caption.m_Duration = cCaptionDuration;
        if (g_BannerSprite != nullptr)
            g_BannerSprite->SetBannerTimer(0);
        BannerAble::s_BEvent = caption;
    }
    return true;
}

bool SpriteRecordCloset::TakeRecord(int spot, int index)
{
    const LoadInfo& item = m_ListedItems[index];
    ToySprite* toy = XDownload::NewVoda(item.itsDLLName, item.itsItemIndex);
    // The cast confirms that the module really made a record. If not, the object is deleted here,
    // nothing is handed out and the spot keeps its state.
    auto* record = dynamic_cast<Sprite_Record_X1*>(toy);
    if (record == nullptr) {
        CDxSound::dsprintf("SpriteRecordCloset - \"%s\" item %d made no record", item.itsDLLName,
            item.itsItemIndex);
        delete toy;
        return false;
    }
    const RecordInfo& entry = g_RecordColorTable->GetRecord(index);
    // Song and colour are set before InitToy, and the record is handed out only once it is
    // initialised.
    record->set_song_file(entry.m_SongFile);
    record->GetRecordInfo().m_ColorIndex = entry.m_ColorIndex;
    record->InitToy(true, nullptr);
    HandOut(*record);
    m_SpotCountdowns[spot] = cTakenFrames;
    m_NewMarks[index] = 0;
    XRect picture;
    // If the picture's rectangle cannot be found, the whole spot is redrawn instead.
    SetDirty(GetRecordRect(spot, index, picture) ? picture : GetSpotWindowRect(spot), true);
    return true;
}

void SpriteRecordCloset::RunClicks()
{
    ZuraSprite::RunClicks();
    // Nothing happens while the user holds something, or while a sprite other than this one is the
    // user stop.
    if (s_UserGrab.Get() != nullptr || (s_UserStop.Get() != nullptr && s_UserStop.Get() != this))
        return;
    XPoint point = MousePoint();
    if (!PointInRect(m_DropRect, point))
        return;
    const bool down = MouseDown();
    // Only the change from up to down counts as a press, so holding the button does not take one
    // record after another. While it is held, neither branch runs and no caption is set.
    if (down && !MouseWasDown()) {
        for (int spot = 0; spot < GetSpotCount(); ++spot) {
            if (!PointInRect(GetSpotWindowRect(spot), point) || m_SpotCountdowns[spot] != 0)
                continue;
            const int i = ListIndexOfSpot(spot);
            // A record that cannot be made moves the search on.
            if (i >= 0 && RecordAvailable(i) && TakeRecord(spot, i))
                break;
        }
    } else if (!down) {
        bool handled = false;
        for (int spot = 0; spot < GetSpotCount(); ++spot)
            if (check_run_over_rect(spot, point, handled))
                break;
    }
}
