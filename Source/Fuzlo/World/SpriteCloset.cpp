/*
 * Shows a scrolling list of the catalogue's items that match a closet's kinds and makes a fresh
 * toy each time a picture is clicked. Loading filters the catalogue into three parallel lists
 * (item, new mark, picture), and the first visible row maps a spot on screen to an index in them.
 * A taken spot is blank and deaf to the mouse while its countdown runs, which the per-frame run
 * lowers. A toy dropped back is not stored but deleted, as the list can make another. The up and
 * down buttons reach the scrolling through static callbacks that carry the closet as data.
 */
#include "World/SpriteCloset.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "World/Sprite_Case.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/Sprite_Tri_State_Button.h"

namespace {

constexpr const char* cNewLabel = "NewLabel";
constexpr const char* cClosetAwayGroup = "AwayA";
constexpr int cScrollSound = 0;
constexpr int cReturnSound = 1;

// The seen names, one 260-byte field each, every field ending in a zero.
class SeenNames {
public:
    // A missing or damaged count leaves the list empty, so every item then counts as new.
    void Read()
    {
        int32_t count = 0;
        if (!g_DataFile.GetInstData(SpriteCloset::cListSizeKey, &count, sizeof count, cRegBinary, true) || count <= 0)
            return;
        if (count > SpriteCloset::cMaxSeenNames) {
            CDxSound::dsprintf("SpriteCloset - a seen-names count of %d is damaged, every item is new", count);
            return;
        }
        // The buffer is sized from the count before the names are read: 3 names take 3 * 260 = 780
        // bytes, and name 2 starts at byte 520.
        m_Bytes.assign(static_cast<size_t>(count) * SpriteCloset::cNameSize, '\0');
        // A value of another size leaves the fields as the read left them.
        g_DataFile.GetInstData(SpriteCloset::cNameInfoKey, m_Bytes.data(), static_cast<uint32_t>(m_Bytes.size()),
            cRegBinary, true);
        // Stored bytes may lack an end mark; forcing one into each field lets Field hand out plain
        // C strings.
        for (int i = 0; i < Count(); ++i)
            MutableField(i)[SpriteCloset::cNameSize - 1] = '\0';
    }

    void Write() const
    {
        // An empty list is stored as no values at all, which Read takes for an empty list again.
        if (Count() == 0) {
            g_DataFile.DelInstData(SpriteCloset::cListSizeKey);
            g_DataFile.DelInstData(SpriteCloset::cNameInfoKey);
            return;
        }
        const int32_t count = Count();
        g_DataFile.SetInstData(SpriteCloset::cListSizeKey, &count, sizeof count, cRegBinary);
        g_DataFile.SetInstData(SpriteCloset::cNameInfoKey, m_Bytes.data(), static_cast<uint32_t>(m_Bytes.size()),
            cRegBinary);
    }

    void Add(const char* path)
    {
        // The old size is the start of the new field, so it must be taken before the buffer grows.
        // Growing may move the buffer, which makes pointers from earlier Field calls invalid.
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + SpriteCloset::cNameSize, '\0');
        SafeStringCopy(&m_Bytes[at], path, SpriteCloset::cNameSize);
    }

    int Count() const { return static_cast<int>(m_Bytes.size() / SpriteCloset::cNameSize); }
    const char* Field(int i) const { return &m_Bytes[static_cast<size_t>(i) * SpriteCloset::cNameSize]; }

private:
    char* MutableField(int i) { return &m_Bytes[static_cast<size_t>(i) * SpriteCloset::cNameSize]; }

    std::vector<char> m_Bytes;
};

// The item's picture through its module. A module whose picture fails to
// load (its strip missing or damaged) leaves the spot empty, its place in
// the list kept; the error must not end the frame.
} // namespace

SpriteCloset::SpriteCloset(const int& columns, const int& rows, const char* buttonsFilm, const char* artFilm,
    const char* soundList, const int* left, const int* top, const int* right, const int* bottom,
    const int& acceptMask, const bool& isClothes, Sprite_Bi_State_Zura* door, bool hasButtons,
    ESpriteContainerJustificationType justification, bool drawsOpenFrame, const int& secondMask,
    int fixedAwayOffset, int* rowAwayOffsets)
    : SpriteContainer(columns, rows, artFilm, soundList, left, top, right, bottom, acceptMask, isClothes, door,
          justification, fixedAwayOffset, rowAwayOffsets),
      m_HasButtons(hasButtons), m_DrawsOpenFrame(drawsOpenFrame), m_SecondMask(static_cast<uint32_t>(secondMask))
{
    // One countdown per spot on screen, not per item; this is why scrolling and reloading have to
    // reset them.
    m_SpotCountdowns.SetSize(GetSpotCount());
    if (hasButtons && buttonsFilm != nullptr) {
        if (std::strlen(buttonsFilm) >= static_cast<size_t>(cPathSize))
            CDxSound::dsprintf("SpriteCloset - buttons film path too long, cut: %.64s...", buttonsFilm);
        // The closet keeps its own copy of the path, because the buttons are made later, in
        // initialize_buttons. A path that is too long is cut.
        SafeStringCopy(m_ButtonsFilm, buttonsFilm, sizeof m_ButtonsFilm);
    }
}

SpriteCloset::~SpriteCloset()
{
    KillVodaData();
    // Buttons exist only in a closet that was made to have them; deleting a pointer that is null
    // does nothing.
    if (m_HasButtons) {
        delete m_UpButton.Get();
        delete m_DownButton.Get();
    }
}

void SpriteCloset::KillVodaData()
{
    // The three lists share their indexes and must be emptied together. The closet owns the
    // pictures, so they are deleted before their list is cleared.
    m_ListedItems.RemoveAll();
    m_NewMarks.RemoveAll();
    for (int i = 0; i < m_ItemPictures.GetSize(); ++i)
        delete m_ItemPictures[i];
    m_ItemPictures.RemoveAll();
    SpriteContainer::KillVodaData();
}

// Appends to the lists without clearing them, so a reload has to call KillVodaData first, as
// RunAlways does.
void SpriteCloset::LoadVodaData()
{
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->JumpCutToCursor(cCursorWait, false);

    SeenNames names;
    names.Read();
    // The set holds views into the buffer of names, not copies. All lookups are therefore finished
    // in the catalogue loop before the first names.Add, which may move that buffer.
    std::unordered_set<std::string_view> seen;
    for (int i = 0; i < names.Count(); ++i)
        seen.insert(names.Field(i));

    const DownloadInfo& catalogue = DownloadInfo::GetToyInfo();
    std::vector<int> known;
    std::vector<int> fresh;
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        const LoadInfo& info = catalogue[i];
        // A clothes closet still lists other items whose flags match; only the reverse is ruled
        // out.
        if (info.IsClothingSpec() && !m_IsClothes)
            continue;
        // One shared bit with the accept mask is enough. The second mask plays no part here; it
        // only widens what GetDropTest takes back.
        if ((info.itsFlags & cFlagNeverListed) != 0 || (info.itsFlags & m_AcceptMask) == 0)
            continue;
        // Exact comparison of the stored paths, letter case included.
        (seen.count(info.itsDLLName) != 0 ? known : fresh).push_back(i);
    }

    auto list = [&](int i, bool isNew) {
        m_ListedItems.Append(catalogue[i]);
        m_NewMarks.Append(isNew ? 1 : 0);
    };
    // Half the known items, then the new ones, then the rest: new items
    // stand in the middle.
    const size_t half = (known.size() + 1) / 2;
    for (size_t k = 0; k < half; ++k)
        list(known[k], false);
    // Only items this closet lists are recorded as seen, so an item filtered out above stays new
    // for a closet that does list it. An item flagged cFlagNeverNew still takes its place in the
    // middle once, but without a mark.
    for (int i : fresh) {
        names.Add(catalogue[i].itsDLLName);
        list(i, (catalogue[i].itsFlags & cFlagNeverNew) == 0);
    }
    for (size_t k = half; k < known.size(); ++k)
        list(known[k], false);
    names.Write();

    // Every item gets an entry, even a null one, so that picture and item keep the same index.
    for (int i = 0; i < m_ListedItems.GetSize(); ++i)
        m_ItemPictures.Append(roomart::LoadItemPicture(m_ListedItems[i]));

    const double itemRows = m_Columns > 0 ? std::ceil(double(m_ListedItems.GetSize()) / m_Columns) : 0.0;
    // This counts the possible first rows: 23 items in 5 columns fill 5 rows, and with 3 rows
    // showing that gives 5 - 2 = 3 positions, rows 0 to 2. A short list gives zero or less, which
    // ScrollBy reads as no way down.
    m_ScrollPositions = static_cast<int32_t>(itemRows) - (m_Rows - 1);
    m_FirstVisibleRow = 0;
    g_ShlGlobals->m_cursorResetRequested = true;
}

void SpriteCloset::RunAlways()
{
    ZuraSprite::RunAlways();
    // Behind a door that is not open, countdowns stand still and a pending reload waits.
    if (!GetDoorOpen())
        return;
    if (m_VodaDiff) {
        m_VodaDiff = false;
        // After the reload a spot may stand for another item, so no old countdown may go on hiding
        // it.
        ResetCountdowns();
        KillVodaData();
        LoadVodaData();
        SetDirty(true);
    }
    for (int spot = 0; spot < m_SpotCountdowns.GetSize(); ++spot) {
        // The sound and the redraw come in the run that lowers the count to 0: a count of 3 falls
        // to 2, then to 1, and the third run plays the sound and frees the spot.
        if (m_SpotCountdowns[spot] == 1) {
            PlaySoundIndex(cReturnSound, false, 100, 0, 0);
            SetDirty(true);
        }
        if (m_SpotCountdowns[spot] > 0)
            --m_SpotCountdowns[spot];
    }
}

void SpriteCloset::ResetCountdowns()
{
    for (int spot = 0; spot < m_SpotCountdowns.GetSize(); ++spot)
        m_SpotCountdowns[spot] = 0;
}

int SpriteCloset::ListIndexOfSpot(int spot) const
{
    // With 5 columns and row 2 on top, spot 3 is item 3 + 2 * 5 = 13. The sum is made in 64 bits
    // so it cannot overflow, and a spot past the end of the list gives -1.
    const long long i = static_cast<long long>(spot) + static_cast<long long>(m_FirstVisibleRow) * m_Columns;
    return i >= 0 && i < m_ListedItems.GetSize() ? static_cast<int>(i) : -1;
}

bool SpriteCloset::toy_can_be_instantiated(LoadInfo& item, char* name)
{
    // Only items flagged cFlagOncePerRoom are limited, and only while there is a room to search.
    if ((item.itsFlags & cFlagOncePerRoom) == 0 || !g_Oberon.HasHere())
        return true;
    const char* wanted = name != nullptr ? name : "";
    zqvector<ZuraSprite*> all;
    // The search goes down into hosts inside the room, so a copy lying in a container counts too.
    g_Oberon.GetHere().GetHostList(all, Match(), cHostRecurse);
    for (int i = 0; i < all.GetSize(); ++i) {
        ZuraSprite* zura = all[i];
        if (zura == nullptr || !zura->GetIsVoda())
            continue;
        const LoadInfo& own = zura->GetLoadInfo();
        // Copies are matched by item name, and the one found must carry the flag as well.
        if ((own.itsFlags & cFlagOncePerRoom) == 0 || std::strcmp(own.itsName, item.itsName) != 0)
            continue;
        const char* word = static_cast<const ToySprite*>(zura)->get_item_instance_name();
        // A copy without an instance name blocks every request; a named one blocks only a request
        // for the same name.
        if (word == nullptr || std::strcmp(word, wanted) == 0)
            return false;
    }
    return true;
}

void SpriteCloset::AddDeletedUniqueID(short id)
{
    m_DeletedUniqueIDs.Append(id);
}

bool SpriteCloset::check_run_clicks_on_rect(const int& spot, XTPoint<int>& point, bool& handled)
{
    // A spot that was just taken ignores clicks until its countdown has run out.
    if (!PointInRect(GetSpotWindowRect(spot), point) || m_SpotCountdowns[spot] != 0)
        return false;
    // Set before the item is looked up, so a click on a blank spot or on an item that cannot be
    // made now is still used up.
    handled = true;
    const int i = ListIndexOfSpot(spot);
    if (i < 0 || !toy_can_be_instantiated(m_ListedItems[i], const_cast<char*>("")))
        return true;
    ToySprite* toy = XDownload::NewVoda(m_ListedItems[i].itsDLLName, m_ListedItems[i].itsItemIndex);
    if (toy == nullptr) {
        CDxSound::dsprintf("SpriteCloset - \"%s\" item %d made nothing", m_ListedItems[i].itsDLLName,
            m_ListedItems[i].itsItemIndex);
        return true;
    }
    toy = ToySprite::InitNewToy(toy, true, nullptr);
    if (toy == nullptr)
        return true;
    HandOut(*toy);
    // Draw leaves the spot blank for as long as this count is not 0.
    m_SpotCountdowns[spot] = cTakenFrames;
    m_NewMarks[i] = 0;

    // The picture's rectangle is redrawn: the "AwayA" frame plus the spot's
    // offset, cut back to the last frame; without a loaded picture, the
    // whole spot.
    const Filmstrip* picture = m_ItemPictures[i];
    const int first = picture != nullptr && picture->GetFilmstripLoaded() ? picture->GetCommentIndex(cClosetAwayGroup) : -1;
    // Example: a group starting at frame 2 with offset 3 gives frame 5; in a strip of 5 frames
    // that is cut back to frame 4.
    long long frame = first < 0 ? -1 : static_cast<long long>(first) + get_away_frame_offset(spot);
    if (frame >= 0 && frame >= picture->GetNumFrames())
        frame = picture->GetNumFrames() - 1;
    if (frame >= 0)
        SetDirty(PlaceInSpotOnWindow(picture->GetBounds(static_cast<int>(frame)), spot), true);
    else
        SetDirty(GetSpotWindowRect(spot), true);
    return true;
}

bool SpriteCloset::check_run_over_rect(const int& spot, XTPoint<int>& point, bool& handled)
{
    // Uses the same test as a click, so the mouse-over answers only where a click would be taken.
    if (!PointInRect(GetSpotWindowRect(spot), point) || m_SpotCountdowns[spot] != 0)
        return false;
    handled = true;
    return true;
}

bool SpriteCloset::MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper)
{
    // Only toys are swallowed; anything else is refused and left as it is.
    if (!zura.GetIsVoda())
        return false;
    const int16_t id = zura.GetSessionID();
    bool known = false;
    // Each session id is recorded once, however often the same id comes back.
    for (int i = 0; i < m_DeletedUniqueIDs.GetSize() && !known; ++i)
        known = m_DeletedUniqueIDs[i] == id;
    if (!known)
        AddDeletedUniqueID(id);
    // The item is only marked here, so it can still play its sound below.
    zura.SetShouldIBeDeleted(true);
    if (dropper != nullptr)
        zura.PlayFoleySound(1, -1);
    SetDirty(true);
    return true;
}

// The case itself is refused first, then any drop while the door is not open. The place tested is
// the item's own draw point, not the mouse.
EDrop SpriteCloset::GetDropTest(const ZuraSprite& item) const
{
    if (&item == static_cast<const ZuraSprite*>(g_Case.Get()))
        return 0;
    if (!GetDoorOpen())
        return 0;
    const uint32_t flags = item.GetLoadInfo().itsFlags;
    // Either mask will do: with accept mask 0x2000 and second mask 0x702000, an item flagged
    // 0x200000 is taken back although this closet does not list it.
    if (!PointInRect(GetContainerDropTestRect(), item.GetDrawPoint()) ||
        (flags & (m_AcceptMask | m_SecondMask)) == 0)
        return 0;
    if (!item.GetContainsChrz() && (item.GetCaseable() || !item.GetSaveable()))
        return 2;
    return GetInHostArea() != nullptr ? 1 : 0;
}

bool SpriteCloset::SpotShows(int spot, int index)
{
    // The index test must stay first, since -1 would reach outside the lists below.
    if (index < 0 || m_SpotCountdowns[spot] != 0)
        return false;
    const Filmstrip* picture = m_ItemPictures[index];
    if (picture == nullptr || !picture->GetFilmstripLoaded())
        return false;
    // An item limited to one per room vanishes from its spot while a copy is in the room and shows
    // again once the copy is gone.
    return toy_can_be_instantiated(m_ListedItems[index], const_cast<char*>(""));
}

void SpriteCloset::Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw)
{
    // Drawn in the window, where the stage asks for the sprite.
    const XRect c = spriteRect != nullptr ? *spriteRect : GetDrawRect();
    const XRect area = GetWindowAreaRect();
    if (GetDoorClosed()) {
        DrawOwnFrame("CabClosed", port, c);
    } else if (GetDoorOpen() && port != nullptr) {
        if (m_DrawsOpenFrame)
            DrawOwnFrame(cEntireArea, port, c);
        // Labels wait for a second pass, so that no neighbouring picture can cover one.
        std::vector<int> labelled;
        for (int spot = 0; spot < GetSpotCount(); ++spot) {
            const int i = ListIndexOfSpot(spot);
            if (!SpotShows(spot, i))
                continue;
            Filmstrip* picture = m_ItemPictures[i];
            const int frame = GetAwayFrame(picture, spot);
            if (frame >= 0) {
                const XRect placed = PlaceInSpotOnWindow(picture->GetBounds(frame), spot);
                picture->DrawFilmstripImage(frame, port, &placed, &area, cFilmstripTransparentIndex, false);
            }
            if (m_NewMarks[i] != 0)
                labelled.push_back(spot);
        }
        // The label is anchored to the same rectangle as the picture, so
        // the two stay together in a room whose view is shifted.
        Filmstrip* own = GetFilmstrip();
        // Without the label group in the closet's own strip the pictures are drawn and the labels
        // left out.
        const int label = own != nullptr && own->GetFilmstripLoaded() ? own->GetCommentIndex(cNewLabel) : -1;
        for (int spot : labelled) {
            if (label < 0)
                break;
            const XRect placed = PlaceInSpotOnWindow(own->GetBounds(label), spot);
            own->DrawFilmstripImage(label, port, &placed, &area, cFilmstripTransparentIndex, false);
        }
    }
    // Keeps the closet redrawing for as long as its door is not fully open.
    if (!GetDoorOpen())
        SetDirty(true);
}

// Each group of four numbers is passed on as top, bottom, left, right. A null callback selects the
// closet's own scrolling.
void SpriteCloset::initialize_buttons(ButtonCallback upCallback, ButtonCallback downCallback, int u1, int u2,
    int u3, int u4, int d1, int d2, int d3, int d4)
{
    if (!m_HasButtons)
        return;
    auto make = [&](XTSmartPtr<Sprite_Tri_State_Button*>& button, const char* name, ButtonCallback callback,
                    ButtonCallback fallback, int top, int bottom, int left, int right) {
        // A button that already exists is kept and only moved to the current room again, so a
        // second call makes no duplicates.
        if (button.Get() == nullptr) {
            auto* made = new Sprite_Tri_State_Button(name, callback != nullptr ? callback : fallback, this,
                m_Door, true, top, bottom, left, right);
            made->Initialize_Button(GetNewSessionID(cFirstButtonSessionID), GetLibraryList(), m_ButtonsFilm);
            button = made;
        }
        g_Oberon.MoveZuraToHere(*button.Get(), -1);
    };
    make(m_UpButton, "Up", upCallback, &s_f_up_button_callback_function, u1, u2, u3, u4);
    make(m_DownButton, "Down", downCallback, &s_f_down_button_callback_function, d1, d2, d3, d4);
    // The depth order is a chain, closet to down button to up button, so both buttons must exist
    // by now.
    m_DownButton.Get()->SetZFix(m_UpButton.Get(), eZFix_DirectlyInFront);
    SetZFix(m_DownButton.Get(), eZFix_DirectlyInFront);
}

namespace {

// Every non-null data word is a closet; states 0, 1 and 2 go to the
// normal, lit and pressed handlers.
void DispatchButton(int state, void** data, void (*normal)(SpriteCloset*), void (*highlit)(SpriteCloset*),
    void (*depressed)(SpriteCloset*))
{
    // Any other state finds no handler and is ignored.
    void (*handler)(SpriteCloset*) = state == 0 ? normal : state == 1 ? highlit : state == 2 ? depressed : nullptr;
    if (handler == nullptr)
        return;
    // The words are cast straight from void pointers, so each must have been stored as a
    // SpriteCloset pointer, not as a pointer to another base.
    for (int i = 0; i < Sprite_Tri_State_Button::cNumCallbackData; ++i)
        if (data[i] != nullptr)
            handler(static_cast<SpriteCloset*>(data[i]));
}

} // namespace

void SpriteCloset::s_f_up_button_callback_function(int state, void** data)
{
    DispatchButton(state, data, &on_normal_up_button, &on_highlit_up_button, &on_depressed_up_button);
}

void SpriteCloset::s_f_down_button_callback_function(int state, void** data)
{
    DispatchButton(state, data, &on_normal_down_button, &on_highlit_down_button, &on_depressed_down_button);
}

void SpriteCloset::on_depressed_up_button(SpriteCloset* closet)
{
    closet->ScrollBy(-1);
}

void SpriteCloset::on_depressed_down_button(SpriteCloset* closet)
{
    closet->ScrollBy(1);
}

void SpriteCloset::ScrollBy(int rows)
{
    // The test looks one row ahead, which suits the steps of 1 and -1 used here; a larger step
    // could run past either end. With 3 positions, row 2 is the last that can stand on top.
    const bool moves = rows < 0 ? m_FirstVisibleRow > 0 : m_FirstVisibleRow < m_ScrollPositions - 1;
    if (moves) {
        m_FirstVisibleRow += rows;
        PlaySoundIndex(cScrollSound, false, 100, 0, 0);
        SetDirty(GetWindowAreaRect(), true);
        SetDirty(true);
    }
    // Runs even at the end of the list where nothing moves, so a press also brings taken spots
    // back at once, without the return sound.
    ResetCountdowns();
}
