/*
 * Keeps real toys on the spots of a container across visits to a room, and hands them out or takes
 * them in by mouse. Set-up runs the base container's first and then loads: saved records rebuild
 * the toys, or a built-in table does when no saved contents can be read, and both ways end in the
 * same routine that makes a toy and places it. Two arrays indexed by spot, the item and its away
 * strip, are the state that clicking, dropping, drawing and saving share. Destruction saves first,
 * then marks the held toys for deletion, then empties the arrays.
 */
#include "World/SpriteCabinet.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Objects/ToySprite.h"
#include "Objects/ZuraInfo.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

// These texts are part of the saved data: with a changed format a cabinet no longer finds its old
// values and fills itself anew.
const char* const SpriteCabinet::s_c_contained_sprites_registry_key = "C %s's Sprites";
const char* const SpriteCabinet::s_c_contained_sprites_registry_mask_key = "C %s's Sprites Mask";

namespace {

constexpr const char* cCabinetAwayGroup = "AwayA";

// The built-in items of the first fill: module path and spot, in the order
// they are made.
struct FillItem {
    const char* path;
    int spot;
};
// Spots 1 and 3 start empty. The last entry needs spot 5, so a cabinet of fewer than six spots
// goes without the entries that lie past its end.
constexpr FillItem cFill0[] = {
    {"\\Resource\\Voda\\Lactobot.toy", 0},
    {"\\Resource\\Voda\\Veggies Food Bowl.toy", 2},
    {"\\Resource\\Voda\\Banana Food Jar.toy", 4},
    {"\\Resource\\Voda\\Carrot Food Jar.toy", 5},
};
constexpr FillItem cFill1[] = {{"\\Resource\\Voda\\Medicine Bottle.toy", 0}};
constexpr FillItem cFill2[] = {{"\\Resource\\Voda\\Sponge.toy", 0}};

// An unknown variant gives an empty span, so such a cabinet starts with nothing in it. The spans
// point at the constant tables above and stay valid after the return.
std::span<const FillItem> FillTable(int variant)
{
    switch (variant) {
    case 0:
        return cFill0;
    case 1:
        return cFill1;
    case 2:
        return cFill2;
    default:
        return {};
    }
}

// The file part of a backslash path, extension included.
const char* FileName(const char* path)
{
    // "\Resource\Voda\Sponge.toy" gives "Sponge.toy"; a path without a backslash is returned
    // whole. The result points into the argument and lives only as long as it.
    const char* slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

bool FormatKey(char* out, const char* format, const char* name)
{
    // snprintf returns the length the full text would have, so a result of 256 or more means the
    // key was cut; 255 characters plus the closing zero is the longest that fits.
    const int n = std::snprintf(out, SpriteCabinet::cKeySize, format, name);
    return n >= 0 && n < SpriteCabinet::cKeySize;
}

} // namespace

SpriteCabinet::SpriteCabinet(const int& columns, const int& rows, const char* artFilm, const char* soundList,
    const int* left, const int* top, const int* right, const int* bottom, const int& acceptMask,
    const bool& isClothes, Sprite_Bi_State_Zura* door, ESpriteContainerJustificationType justification,
    int fixedAwayOffset, int* rowAwayOffsets)
    : SpriteContainer(columns, rows, artFilm, soundList, left, top, right, bottom, acceptMask, isClothes, door,
          justification, fixedAwayOffset, rowAwayOffsets)
{
    // Both arrays have one entry per spot and are always indexed by the same spot number.
    m_SpotFilmstrips.SetSize(GetSpotCount());
    m_SpotItems.SetSize(GetSpotCount());
}

SpriteCabinet::~SpriteCabinet()
{
    // This has to come before KillVodaData, which shrinks the arrays to nothing: a later save
    // would count no spots and write no records.
    save_contained_sprites(false);
    // The saved records make the items again at the next visit: the ones
    // held now go, or every visit would leave a copy in "Limbo".
    for (int spot = 0; spot < m_SpotItems.GetSize(); ++spot)
        if (ZuraSprite* item = m_SpotItems[spot].Get())
            item->SetShouldIBeDeleted(true);
    KillVodaData();
}

void SpriteCabinet::KillVodaData()
{
    // The strips are dropped without being deleted because they belong to the items. Afterwards
    // GetSpotItem answers null for every spot, as none passes its range check.
    m_SpotFilmstrips.SetSize(0);
    m_SpotItems.SetSize(0);
    SpriteContainer::KillVodaData();
}

ZuraSprite* SpriteCabinet::GetSpotItem(int spot) const
{
    if (spot < 0 || spot >= m_SpotItems.GetSize())
        return nullptr;
    return m_SpotItems[spot].Get();
}

Filmstrip* SpriteCabinet::GetSpotFilmstrip(int spot) const
{
    // The strip belongs to the item: without the item it is gone too.
    return GetSpotItem(spot) != nullptr ? m_SpotFilmstrips[spot] : nullptr;
}

void SpriteCabinet::SetSpot(int spot, ZuraSprite* item, Filmstrip* away)
{
    // Item and strip are set together, so that GetSpotFilmstrip never pairs an item with the strip
    // of the one before it.
    m_SpotItems[spot] = item;
    m_SpotFilmstrips[spot] = away;
}

bool SpriteCabinet::MakeKeys(char* records, char* mask) const
{
    const char* name = FileName(m_ArtFilm);
    const bool fits = FormatKey(records, s_c_contained_sprites_registry_key, name) &&
                      FormatKey(mask, s_c_contained_sprites_registry_mask_key, name);
    if (!fits)
        CDxSound::dsprintf("SpriteCabinet - art film name too long for its value names: %.64s...", name);
    return fits;
}

void SpriteCabinet::initialize_container(short sessionId, const XLibraryList* list, int fillVariant)
{
    SpriteContainer::initialize_container(sessionId, list);
    // The variant matters only when no saved contents can be read.
    load_contained_sprites(fillVariant);
}

void SpriteCabinet::save_contained_sprites(bool)
{
    const int spots = m_SpotItems.GetSize();
    std::vector<ZuraInfo> records(static_cast<size_t>(spots));
    std::vector<uint8_t> mask(static_cast<size_t>(spots), 0);
    for (int spot = 0; spot < spots; ++spot) {
        // An item the world has deleted meanwhile reads as null here, so its spot is saved as
        // empty.
        if (ZuraSprite* item = GetSpotItem(spot)) {
            mask[static_cast<size_t>(spot)] = 1;
            records[static_cast<size_t>(spot)].CopyZuraInfo(*item);
        }
    }
    char recordKey[cKeySize];
    char maskKey[cKeySize];
    MakeKeys(recordKey, maskKey);
    // The loader finds a record by multiplying its spot by the record size, so empty spots must be
    // written too: six spots make 6 * 736 = 4416 bytes.
    const std::vector<uint8_t> bytes = StreamOutZuraInfos(records);
    g_DataFile.SetInstData(recordKey, bytes.data(), static_cast<uint32_t>(bytes.size()), cRegBinary);
    g_DataFile.SetInstData(maskKey, mask.data(), static_cast<uint32_t>(mask.size()), cRegBinary);
}

void SpriteCabinet::load_contained_sprites(int fillVariant)
{
    const int spots = m_SpotItems.GetSize();
    std::vector<uint8_t> bytes(static_cast<size_t>(spots) * ZuraInfo::cStreamSize, 0);
    std::vector<uint8_t> mask(static_cast<size_t>(spots), 0);
    char recordKey[cKeySize];
    char maskKey[cKeySize];
    MakeKeys(recordKey, maskKey);
    // Both values are read before any toy is made, so a failed read leads to the first fill on
    // spots that are still untouched.
    if (!g_DataFile.GetInstData(recordKey, bytes.data(), static_cast<uint32_t>(bytes.size()), cRegBinary, true) ||
        !g_DataFile.GetInstData(maskKey, mask.data(), static_cast<uint32_t>(mask.size()), cRegBinary, true)) {
        initfill_contained_sprites(fillVariant);
        return;
    }
    for (int spot = 0; spot < spots; ++spot) {
        if (mask[static_cast<size_t>(spot)] == 0)
            continue;
        ZuraInfo record;
        // Spot 2 starts at byte 2 * 736 = 1472.
        const size_t at = static_cast<size_t>(spot) * ZuraInfo::cStreamSize;
        // Exactly one record's bytes: the read cannot fail, and it ends both
        // names with a zero.
        record.StreamIn(std::span<const uint8_t>(bytes).subspan(at, ZuraInfo::cStreamSize));
        RestoreItem(spot, record.m_DLLName, record.m_ItemIndex, &record);
    }
}

void SpriteCabinet::initfill_contained_sprites(int fillVariant)
{
    for (const FillItem& item : FillTable(fillVariant)) {
        if (item.spot >= GetSpotCount()) {
            CDxSound::dsprintf("SpriteCabinet - fill variant %d needs spot %d of %d", fillVariant, item.spot,
                GetSpotCount());
            continue;
        }
        // The null record marks the toy as brand new; the first item of the module is the one
        // taken.
        RestoreItem(item.spot, item.path, 0, nullptr);
    }
}

void SpriteCabinet::RestoreItem(int spot, const char* dllName, int32_t itemIndex, const ZuraInfo* record)
{
    // Nothing is put on the spot until the toy has been made and initialised, so either failure
    // leaves the spot as it was.
    ToySprite* toy = XDownload::NewVoda(dllName, itemIndex);
    if (toy == nullptr) {
        CDxSound::dsprintf("SpriteCabinet - no toy from \"%s\" item %d, spot %d stays empty", dllName, itemIndex,
            spot);
        return;
    }
    // The saved state goes into the toy before InitNewToy runs, which is told through its second
    // argument whether the toy is new.
    if (record != nullptr)
        record->FillZuraInfo(*toy);
    // Use only the returned pointer from here on; it can be null.
    toy = ToySprite::InitNewToy(toy, record == nullptr, this);
    if (toy == nullptr)
        return;
    // What a restored toy itself contained is looked up under the session id in its record, the
    // one it had when it was saved.
    if (record != nullptr)
        toy->LoadContentsSavedAs(record->m_SessionID);
    else
        toy->load_contained_sprites();
    SetSpot(spot, toy, toy->get_away_filmstrip());
    if (Area* limbo = g_Oberon.GetArea("Limbo"))
        g_Oberon.MoveZuraToHost(*toy, *limbo, -1);
    toy->on_add_to_cabinet();
}

bool SpriteCabinet::check_run_clicks_on_rect(const int& spot, XTPoint<int>& point, bool& handled)
{
    ZuraSprite* item = GetSpotItem(spot);
    if (!PointInRect(GetSpotWindowRect(spot), point) || item == nullptr)
        return false;
    // From here the click counts as handled, even when the toy limit keeps the item on its spot.
    handled = true;
    // At the room's toy limit the area would delete the item: it stays on
    // its shelf and the limit warning says why.
    if (g_Oberon.WarnToyLimit(*item))
        return true;
    HandOut(*item);

    // The item pointer is cleared at once, so the next Draw finds the spot empty. The strip
    // pointer is kept a little longer because the size of the picture to erase is read from it.
    Filmstrip* away = m_SpotFilmstrips[spot];
    m_SpotItems[spot] = nullptr;
    // The picture's rectangle is redrawn: the "AwayA" frame plus the spot's
    // offset, or the first one past the group's end.
    if (away != nullptr && away->GetFilmstripLoaded() && away->GetCommentIndex(cCabinetAwayGroup) >= 0) {
        const int first = away->GetCommentIndex(cCabinetAwayGroup);
        int frame = first + get_away_frame_offset(spot);
        if (frame >= away->GetCommentCount(first) || frame < 0 || frame >= away->GetNumFrames())
            frame = first;
        SetDirty(PlaceInSpotOnWindow(away->GetBounds(frame), spot), true);
    } else {
        SetDirty(GetSpotWindowRect(spot), true);
    }
    m_SpotFilmstrips[spot] = nullptr;
    return true;
}

// The point is not tested and handled keeps the value it came with.
bool SpriteCabinet::check_run_over_rect(const int&, XTPoint<int>&, bool&)
{
    return true;
}

bool SpriteCabinet::MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper)
{
    // The cast below relies on this test: only an object that answers yes may be treated as a
    // ToySprite.
    if (!zura.GetIsVoda())
        return false;
    auto& toy = static_cast<ToySprite&>(zura);
    // An item without an away strip has no picture to show on a shelf, so it is refused.
    if (toy.get_away_filmstrip() == nullptr)
        return false;
    toy.on_add_to_toy_chest();
    // The spot under the mouse, not under the item; an occupied one refuses
    // even when another is free.
    const XPoint mouse = MousePoint();
    int spot = -1;
    // The lowest numbered spot wins where rectangles overlap.
    for (int k = 0; k < GetSpotCount(); ++k) {
        if (PointInRect(GetSpotWindowRect(k), mouse)) {
            spot = k;
            break;
        }
    }
    if (spot < 0 || GetSpotItem(spot) != nullptr)
        return false;
    // Without a dropper the item is placed silently.
    if (dropper != nullptr)
        toy.PlayFoleySound(1, -1);
    SetSpot(spot, &toy, toy.get_away_filmstrip());
    if (Area* limbo = g_Oberon.GetArea("Limbo"))
        g_Oberon.MoveZuraToHost(toy, *limbo, -1);
    SetDirty(true);
    return true;
}

void SpriteCabinet::Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw)
{
    // Drawn in the window, where the stage asks for the sprite.
    const XRect c = spriteRect != nullptr ? *spriteRect : GetDrawRect();
    const XRect area = GetWindowAreaRect();
    if (GetDoorClosed()) {
        DrawOwnFrame("CabClosed", port, c);
    } else if (GetDoorOpen()) {
        // A cabinet without a door draws no art of its own here, only the items.
        if (GetDoor() != nullptr)
            DrawOwnFrame(cEntireArea, port, c);
        for (int spot = 0; spot < GetSpotCount() && port != nullptr; ++spot) {
            Filmstrip* away = GetSpotFilmstrip(spot);
            // An empty spot comes here with a null strip, so the loop counts on a negative frame
            // for it; the strip is used only after that test.
            const int frame = GetAwayFrame(away, spot);
            if (frame < 0)
                continue;
            const XRect placed = PlaceInSpotOnWindow(away->GetBounds(frame), spot);
            away->DrawFilmstripImage(frame, port, &placed, &area, cFilmstripTransparentIndex, false);
        }
    }
    // Until the door is fully open the cabinet asks for a redraw after every draw, so the art
    // follows the door.
    if (!GetDoorOpen())
        SetDirty(true);
}
