// Saving a host's contents into the settings store and rebuilding them at
// the next start. Each toy and stain becomes one ZuraInfo record; the
// records are stored back to back under "Host <name>'s ZuraInfo", their
// number under "Host <name>'s ListSize". A value too large for the store
// itself goes to a ".lkv" file by the store's own rule.
//
// The store is the player's file: every count, size, name and rectangle read
// back is checked before use, and a damaged record is skipped on its own.
// Saved contents found damaged are not lost when the host saves again: the
// records (their file, or the store's value) are kept aside first, and the
// player is told.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "Characters/CharacterSprite.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/SaveFailures.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Fridgeling.h"
#include "Items/Sprite_Hole.h"
#include "Items/Sprite_Stain.h"
#include "Objects/Host.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite3D.h"
#include "Objects/ToySprite.h"
#include "Objects/ZuraInfo.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/ByteStream.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// Objects whose record flags carry this bit are never saved.
constexpr uint32_t cLoadFlag_DontSave = 0x200;
constexpr char cHoleItemName[] = "Hole";
constexpr int16_t cFirstStainSessionID = 4000;
// The highest colour whose run of ten food shades stays in the palette.
constexpr int32_t cLastStainColour = 246;

// The nesting of containers being rebuilt inside one another.
int s_LoadNest = 0;

class LoadNestScope {
public:
    LoadNestScope() { ++s_LoadNest; }
    ~LoadNestScope() { --s_LoadNest; }
    LoadNestScope(const LoadNestScope&) = delete;
    LoadNestScope& operator=(const LoadNestScope&) = delete;
};

// Words 4 to 7 of a toy's record (other than a magnet's) keep what the toy
// showed, marked in word 7 so that words an item's own hooks wrote for
// themselves are never read as a look, and a record without a look (an
// older save) rebuilds the toy as it always did:
//   film-strip toy  word 4: the strip's frame; the rect is that frame's
//   figure toy      word 4: its tilt, turn and roll; word 5: its pre-tilt,
//                   pre-turn and pre-roll; each angle + 128 in 9 bits, the
//                   first in the lowest
// A figure is rebuilt in a resting turn of its own drawing (a random roll),
// a film strip on its first frame: without the look the toy would come back
// turned another way, or showing another picture in the rect of the one it
// showed, a few pixels off and another size at every start.
constexpr int cLookWord = 4;
constexpr int cLookTagWord = 7;
constexpr int32_t cLookFrameTag = 0x4D415246; // "FRAM"
constexpr int32_t cLookPoseTag = 0x45534F50;  // "POSE"
constexpr int32_t cMaxTurn = 128;
constexpr int cTurnBits = 9;
constexpr int32_t cTurnMask = (1 << cTurnBits) - 1;
constexpr FudgerType cPoseFudgers[2][3] = {{tilt, rotation, roll}, {preTilt, preRotation, preRoll}};

void KeepLook(ZuraSprite& zura, ZuraInfo& info)
{
    if (zura.GetAdjValue(eAdj3D) == ToySprite3D::cFigureToy) {
        if (auto* figure = dynamic_cast<ToySprite3D*>(&zura)) {
            for (int w = 0; w < 2; ++w) {
                int32_t word = 0;
                for (int i = 0; i < 3; ++i) {
                    const int32_t turn = std::clamp(figure->GetFudger(cPoseFudgers[w][i]).GetCurVal(), -cMaxTurn, cMaxTurn);
                    word |= (turn + cMaxTurn) << (cTurnBits * i);
                }
                info.m_Extra[cLookWord + w] = word;
            }
            info.m_Extra[cLookTagWord] = cLookPoseTag;
        }
        return;
    }
    if (const Filmstrip* strip = zura.GetFilmstrip(); strip != nullptr && zura.GetAdjValue(eAdj3D) == -1) {
        info.m_Extra[cLookWord] = strip->GetCurIndex();
        info.m_Extra[cLookTagWord] = cLookFrameTag;
    }
}

// A figure rebuilt from its record takes the saved turn and rect. A look
// out of range (a damaged record) is left out.
void RestorePose(ToySprite3D& figure, const ZuraInfo& info)
{
    if (info.m_Extra[cLookTagWord] == cLookPoseTag) {
        int32_t turns[2][3];
        bool sane = true;
        for (int w = 0; w < 2; ++w) {
            const int32_t word = info.m_Extra[cLookWord + w];
            sane = sane && word >= 0 && word < (1 << (3 * cTurnBits));
            for (int i = 0; i < 3; ++i) {
                turns[w][i] = ((word >> (cTurnBits * i)) & cTurnMask) - cMaxTurn;
                sane = sane && turns[w][i] <= cMaxTurn;
            }
        }
        if (sane) {
            for (int w = 0; w < 2; ++w)
                for (int i = 0; i < 3; ++i)
                    figure.GetFudger(cPoseFudgers[w][i]).SetFudgerNow(turns[w][i]);
        }
    }
    figure.SetDrawRect(info.m_DrawRect);
}

// A film-strip toy rebuilt into a room shows the saved picture in the saved
// rect, with nothing left to play: a group it plays later is placed from
// there. A frame the strip does not have (art changed since) is left out.
void RestorePicture(ToySprite& toy, const ZuraInfo& info)
{
    Filmstrip* strip = toy.GetFilmstrip();
    const int32_t frame = info.m_Extra[cLookWord];
    if (info.m_Extra[cLookTagWord] != cLookFrameTag || strip == nullptr || toy.GetAdjValue(eAdj3D) != -1 ||
        frame < 0 || frame >= strip->GetNumFrames() || toy.GetInHostArea() == nullptr)
        return;
    strip->Reset(true);
    strip->SetCurIndex(static_cast<short>(frame));
    if (!(toy.GetDrawRect() == info.m_DrawRect))
        toy.SetDrawRect(info.m_DrawRect);
}

// The record of a toy: its kind and look, and a magnet's stuck flag, letter
// and draw point.
ZuraInfo ToyRecord(ZuraSprite& zura)
{
    ZuraInfo info;
    info.CopyZuraInfo(zura);
    // A figure toy resting on a ledge is drawn where its own sit rule puts
    // it, a few pixels off the line the room's physics rests it on. The place
    // kept is the physics' one: at the next start the same ledge catches
    // it and the sit rule draws it where it was, instead of moving it once
    // more at every start until it drops off.
    if (zura.GetLedgeImOn() != nullptr && zura.GetPhysicsMode() == ePhysicsMode_Ledge &&
        dynamic_cast<ToySprite3D*>(&zura) != nullptr) {
        const int32_t dy = zura.m_LedgeRect.bottom - info.m_DrawRect.bottom;
        info.m_DrawRect.top += dy;
        info.m_DrawRect.bottom += dy;
    }
    info.m_Kind = zura.GetAdjValue(eAdjVoda);
    if (info.m_Kind == ZuraInfo::cKindFridgeling) {
        if (auto* magnet = dynamic_cast<Sprite_Fridgeling*>(&zura)) {
            info.m_Extra[0] = magnet->m_Stuck ? 1 : 0;
            info.m_Extra[1] = magnet->m_Letter;
        }
        const XPoint at = zura.GetDrawPoint();
        info.m_Extra[2] = at.x;
        info.m_Extra[3] = at.y;
    } else {
        KeepLook(zura, info);
    }
    return info;
}

// A magnet shows one of five letters and is stuck (1) or not (0).
bool SaneMagnetWords(const ZuraInfo& info)
{
    return Sprite_Fridgeling::IsLetter(info.m_Extra[1]) && (info.m_Extra[0] == 0 || info.m_Extra[0] == 1);
}

// The record of a stain: its colour, floor flag, drawn flag and kind.
ZuraInfo StainRecord(ZuraSprite& zura)
{
    ZuraInfo info;
    info.CopyZuraInfo(zura);
    info.m_Kind = ZuraInfo::cKindStain;
    info.m_Extra[0] = zura.m_FoodColor;
    if (auto* stain = dynamic_cast<Sprite_Stain*>(&zura)) {
        info.m_Extra[1] = stain->m_OnFloor ? 1 : 0;
        info.m_Extra[2] = stain->m_DrawMyself ? 1 : 0;
        info.m_Extra[3] = stain->m_StainKind;
    } else {
        info.m_Extra[2] = 1;
        info.m_Extra[3] = -1;
    }
    return info;
}

// The damaged saved contents not told yet; a few are plenty to tell.
std::deque<Host::DamagedSave>& DamagedSaves()
{
    static std::deque<Host::DamagedSave> notices;
    return notices;
}
constexpr size_t cMaxDamagedSaveNotices = 16;

// Keeps a host's damaged records aside before anything can overwrite them
// (a long list's file, or a short list's value in the store itself; a
// records file the store no longer lists when `unlisted`), and notes it for
// the player; the host then starts as new.
void KeepDamagedSaveAside(const char* hostName, const char* why, bool unlisted = false)
{
    const std::string infoKey = Host::ZuraInfoKey(hostName);
    std::string aside;
    const bool kept = unlisted ? g_DataFile.KeepUnlistedLargeValueAside(infoKey.c_str(), aside)
                               : g_DataFile.KeepInstDataAside(infoKey.c_str(), aside);
    if (!kept) {
        CDxSound::dsprintf("Host %s - %s; the records could not be kept aside", hostName, why);
        return;
    }
    g_DataFile.DelInstData(Host::ListSizeKey(hostName).c_str());
    CDxSound::dsprintf("Host %s - %s; the records were kept as %s", hostName, why, aside.c_str());
    std::deque<Host::DamagedSave>& notices = DamagedSaves();
    if (notices.size() < cMaxDamagedSaveNotices)
        notices.push_back(Host::DamagedSave{hostName, aside});
}

// Makes the object of a record through its add-on module: only an item the
// catalogue lists, and only a toy (anything else is deleted at once). A
// module that fails to make it is told of and the item left out; the rest
// of the room still comes back.
ToySprite* NewToyFromRecord(const ZuraInfo& info)
{
    std::unique_ptr<XDownload> made(XDownload::DLLNewOrTell(eLoadType_Voda, info.m_DLLName, info.m_ItemIndex));
    auto* toy = dynamic_cast<ToySprite*>(made.get());
    if (toy == nullptr) {
        CDxSound::dsprintf("Host - saved item \"%s\" (%d) of \"%s\" makes no toy, skipped", info.m_ItemName,
            info.m_ItemIndex, info.m_DLLName);
        return nullptr;
    }
    made.release();
    return toy;
}

} // namespace

Host::EUnlisted Host::FindUnlistedRecords(const char* hostName, int32_t& count)
{
    // Only settings that never saw an exit: a file the settings of a run
    // before no longer list may be one left when its host was emptied.
    if (g_ShlGlobals == nullptr || !g_ShlGlobals->m_settingsNewAtStart)
        return EUnlisted::None;
    uint32_t size = 0;
    if (!g_DataFile.GetUnlistedLargeValueSize(ZuraInfoKey(hostName).c_str(), size))
        return EUnlisted::None;
    constexpr uint32_t cMaxBytes = static_cast<uint32_t>(cMaxSavedRecords) * ZuraInfo::cStreamSize;
    if (size == 0 || size % ZuraInfo::cStreamSize != 0 || size > cMaxBytes)
        return EUnlisted::Damaged;
    count = static_cast<int32_t>(size / ZuraInfo::cStreamSize);
    return EUnlisted::Found;
}

void Host::RestoreMagnet(Sprite_Fridgeling& magnet, ZuraInfo& info)
{
    const XPoint at(info.m_Extra[2], info.m_Extra[3]);
    magnet.m_Stuck = info.m_Extra[0] != 0;
    const auto letter = static_cast<EFridgelingLetterType>(info.m_Extra[1]);
    info.FillZuraInfo(magnet);
    magnet.initialize(letter, nullptr);
    MoveZuraInside(magnet, nullptr);
    if (magnet.m_Stuck) {
        magnet.SetPhysical(false);
        Filmstrip* strip = magnet.GetFilmstrip();
        if (strip != nullptr && strip->GetCommentIndex("Stuck") >= 0)
            strip->PushGroup("Stuck", false);
        magnet.SetDrawPoint(at);
        magnet.m_PlacementDelay = Sprite_Fridgeling::cRestoreDelay;
        magnet.m_StoredPoint = at;
    }
    magnet.receive_registry_information(&info);
}

void Host::save_contained_sprites(bool keep)
{
    if (!m_HostInit || !GetSaveOkay())
        return;
    const std::string sizeKey = ListSizeKey(m_HostName);
    const std::string infoKey = ZuraInfoKey(m_HostName);
    if (!keep) {
        g_DataFile.DelInstData(sizeKey.c_str());
        g_DataFile.DelInstData(infoKey.c_str());
        return;
    }

    // Whatever a character inside holds goes to the current room first.
    zqvector<ZuraSprite*> characters;
    GetHostList(characters, ChrzMatch(), 0);
    for (int32_t i = 0; i < characters.GetSize(); ++i) {
        if (auto* character = dynamic_cast<CharacterSprite*>(characters[i]))
            character->DetachSprites(-1, CharacterSprite::cRandomAngle);
    }

    zqvector<ZuraSprite*> contents;
    GetHostList(contents, Match(), 0);
    std::vector<ZuraInfo> records;
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite& zura = *contents[i];
        if (!zura.GetSaveOkay() || (zura.GetLoadFlag() & cLoadFlag_DontSave) != 0)
            continue;
        ZuraInfo info;
        if (zura.GetIsVoda())
            info = ToyRecord(zura);
        else if (zura.GetAdjValue(eAdjVoda) == ZuraInfo::cKindStain)
            info = StainRecord(zura);
        else if (dynamic_cast<Sprite_Hole*>(&zura) != nullptr)
            // A hole is dug again where it was, by its name.
            info.CopyZuraInfo(zura);
        else
            continue;
        zura.save_registry_information(info);
        records.push_back(info);
    }

    if (records.empty()) {
        g_DataFile.DelInstData(sizeKey.c_str());
        g_DataFile.DelInstData(infoKey.c_str());
        return;
    }
    // More than a load accepts: the first ones are kept, the rest not saved.
    if (records.size() > static_cast<size_t>(cMaxSavedRecords)) {
        CDxSound::dsprintf("Host %s - %zu objects are more than can be saved: the first %d are saved, %zu are not",
            m_HostName, records.size(), cMaxSavedRecords, records.size() - static_cast<size_t>(cMaxSavedRecords));
        records.resize(static_cast<size_t>(cMaxSavedRecords));
    }
    const std::vector<uint8_t> bytes = StreamOutZuraInfos(records);
    // The records go first: a count written without them reads as damaged.
    // Records that cannot be written leave the last saved ones and their
    // count as they were; the player is told (a failure of the settings
    // file itself is told as the settings').
    if (!g_DataFile.SetInstData(infoKey.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()), cRegBinary)) {
        if (bytes.size() > CDataFile::cMaxInlineSize)
            NoteSaveFailure(ESaveKind::Room, m_HostName, CDataFile::LargeValueFolder(), std::strerror(errno));
        return;
    }
    uint8_t count[4];
    plat::StoreLE<int32_t>(count, static_cast<int32_t>(records.size()));
    g_DataFile.SetInstData(sizeKey.c_str(), count, sizeof count, cRegBinary);
}

void Host::LoadContentsSavedAs(int16_t savedID)
{
    ZuraSprite* zura = GetHostZura();
    if (!m_HostInit || zura == nullptr || zura->GetSessionID() == savedID) {
        load_contained_sprites();
        return;
    }
    char own[cNameSize];
    std::memcpy(own, m_HostName, sizeof own);
    FormatObjectHostName(m_HostName, zura->GetLoadInfo().itsName, savedID);
    load_contained_sprites();
    std::memcpy(m_HostName, own, sizeof own);
}

void Host::load_contained_sprites()
{
    if (!m_HostInit)
        return;
    if (s_LoadNest >= cMaxLoadNest) {
        CDxSound::dsprintf("Host %s - containers nested too deep, the inner ones stay empty", m_HostName);
        return;
    }
    LoadNestScope nest;

    // Records the store no longer lists (new settings over a records file
    // that stayed) are taken back with the count their file's length gives.
    int32_t count = 0;
    const EUnlisted unlisted = FindUnlistedRecords(m_HostName, count);
    uint8_t countBytes[4];
    if (unlisted == EUnlisted::Damaged) {
        KeepDamagedSaveAside(m_HostName, "the records file the settings no longer list is damaged, nothing loaded",
            true);
        return;
    }
    if (unlisted == EUnlisted::None) {
        if (!ReadExactValue(ListSizeKey(m_HostName), countBytes, sizeof countBytes))
            return;
        count = plat::LoadLE<int32_t>(countBytes);
    }
    const bool takenBack = unlisted == EUnlisted::Found;
    if (count == 0)
        return;
    if (count < 0 || count > cMaxSavedRecords) {
        KeepDamagedSaveAside(m_HostName, "the saved count is damaged, nothing loaded");
        return;
    }
    // At most cMaxSavedRecords records: the size fits 32 bits.
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * ZuraInfo::cStreamSize);
    std::vector<ZuraInfo> records;
    const std::string infoKey = ZuraInfoKey(m_HostName);
    const bool read = takenBack
        ? g_DataFile.ReadUnlistedLargeValue(infoKey.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()))
        : ReadExactValue(infoKey, bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (!read || !StreamInZuraInfos(bytes, static_cast<size_t>(count), records)) {
        KeepDamagedSaveAside(m_HostName, "the saved records do not match their count, nothing loaded", takenBack);
        return;
    }
    if (takenBack)
        CDxSound::dsprintf("Host %s - %d saved records taken back from their file", m_HostName, static_cast<int>(count));
    // A record out of range is skipped, the others loaded; the file as it
    // was is kept aside, since the next save writes the loaded ones only.
    bool damaged = false;
    for (const ZuraInfo& info : records) {
        const bool magnet = info.m_Kind == ZuraInfo::cKindFridgeling;
        damaged = damaged || !info.HasSaneRect()
            || (magnet && (!ZuraInfo::IsSanePoint(info.m_Extra[2], info.m_Extra[3]) || !SaneMagnetWords(info)));
    }
    if (damaged)
        KeepDamagedSaveAside(m_HostName, "saved records are damaged, the others loaded", takenBack);

    for (ZuraInfo& info : records) {
        if (!info.HasSaneRect()) {
            CDxSound::dsprintf("Host %s - saved item \"%s\" has a damaged rectangle, skipped", m_HostName,
                info.m_ItemName);
            continue;
        }
        if (std::strcmp(info.m_ItemName, cHoleItemName) == 0) {
            // Only a room has ground to dig.
            if (Area* area = GetHostArea())
                area->MakeHoleHere(info.GetCenter());
            continue;
        }
        if (info.m_Kind == ZuraInfo::cKindStain) {
            // The colour's run of ten entries must lie in the palette and the
            // two flags be 0 or 1; a kind outside its place's range shows
            // nothing.
            const int32_t colour = info.m_Extra[0];
            const auto flag = [](int32_t v) { return v == 0 || v == 1; };
            if (colour < 0 || colour > cLastStainColour || !flag(info.m_Extra[1]) || !flag(info.m_Extra[2])) {
                CDxSound::dsprintf("Host %s - saved stain has a damaged colour or flag (%d, %d, %d), skipped",
                    m_HostName, static_cast<int>(colour), static_cast<int>(info.m_Extra[1]),
                    static_cast<int>(info.m_Extra[2]));
                continue;
            }
            auto* stain = new Sprite_Stain;
            stain->m_FoodColor = colour;
            stain->m_OnFloor = info.m_Extra[1] != 0;
            stain->m_DrawMyself = info.m_Extra[2] != 0;
            stain->m_StainKind = info.m_Extra[3];
            stain->InitStain(GetNewSessionID(cFirstStainSessionID), info.GetCenter(), stain->m_OnFloor,
                stain->m_FoodColor, stain->m_StainKind);
            MoveZuraInside(*stain, nullptr);
            stain->receive_registry_information(&info);
            continue;
        }
        const bool magnetKind = info.m_Kind == ZuraInfo::cKindFridgeling;
        if (magnetKind && !ZuraInfo::IsSanePoint(info.m_Extra[2], info.m_Extra[3])) {
            CDxSound::dsprintf("Host %s - saved magnet has a damaged point, skipped", m_HostName);
            continue;
        }
        // A magnet shows one of five letters and is stuck or not.
        if (magnetKind && !SaneMagnetWords(info)) {
            CDxSound::dsprintf("Host %s - saved magnet has a damaged letter or stuck flag (%d, %d), skipped", m_HostName,
                static_cast<int>(info.m_Extra[1]), static_cast<int>(info.m_Extra[0]));
            continue;
        }
        ToySprite* toy = NewToyFromRecord(info);
        if (toy == nullptr)
            continue;
        if (auto* magnet = magnetKind ? dynamic_cast<Sprite_Fridgeling*>(toy) : nullptr) {
            RestoreMagnet(*magnet, info);
            continue;
        }
        // Any other toy, and a magnet record whose module now makes another
        // kind of toy. The saved session identifier comes first, so that a
        // container names its own host after it; when another object took
        // it first, the container's contents are still read under it.
        info.FillZuraInfo(*toy);
        toy = ToySprite::InitNewToy(toy, false, this);
        if (toy == nullptr)
            continue;
        if (auto* figure = dynamic_cast<ToySprite3D*>(toy)) {
            // Its first step drew the figure in its resting turn, which may
            // be another size: the saved turn, in the saved rect.
            RestorePose(*figure, info);
            figure->TakeFirstPoseInPlace();
        }
        toy->LoadContentsSavedAs(info.m_SessionID);
        // A container that refuses the toy (a full toy chest) leaves it in
        // the current room.
        if (!MoveZuraInside(*toy, nullptr) && g_Oberon.HasHere())
            g_Oberon.MoveZuraToHere(*toy, -1);
        // Its way into the room played the strip's resting group from the
        // start: the saved picture, where it showed.
        RestorePicture(*toy, info);
        toy->receive_registry_information(&info);
    }
}

bool Host::TakeDamagedSaveNotice(DamagedSave& notice)
{
    std::deque<DamagedSave>& notices = DamagedSaves();
    if (notices.empty())
        return false;
    notice = std::move(notices.front());
    notices.pop_front();
    return true;
}
