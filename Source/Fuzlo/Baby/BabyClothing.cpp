// Clothes on the baby: the house diaper when it is bare below, a garment
// put on from its clothes module, and a garment that came off turned into
// an item of the room.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "Baby/BabySprite.h"

#include "Figure/Clothing.h"
#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Items/Clot.h"
#include "Items/Sprite_Clot_Diaper.h"
#include "Objects/ToySprite.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"

namespace {

// The folder and extension work both ways: MakeClothingPath wraps a bare name in them and
// ClothingNameOfSpec strips them again, so a change to either reaches both.
constexpr const char* cClothingFolder = "\\Resource\\Clothes\\";
constexpr const char* cClothingExtension = ".clo";
// The figure balls that carry the diaper's colour, the colour the house
// diaper gives them and the ball whose colour they take back.
constexpr int cClothingDiaperBalls[] = {66, 67, 70};
constexpr int cClothingHouseDiaperColor = 15;
constexpr int cClothingSkinBall = 8;
constexpr int cClothingThrowDrop = 30;

// The name is pasted between the folder and the extension, so a separator, a drive prefix or ".."
// would lead the path out of the clothes folder. Spaces and bytes from 0x80 up are accepted.
bool ClothingNameIsPlain(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '.')
        return false;
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    if (std::strstr(name, "..") != nullptr)
        return false;
    for (const char* c = name; *c != '\0'; ++c) {
        // Unsigned, because where char is signed a byte from 0x80 up would be negative and be
        // refused as a control character.
        const auto u = static_cast<unsigned char>(*c);
        if (u < 0x20 || u == 0x7f || u == '/' || u == '\\' || u == ':')
            return false;
    }
    return true;
}

// A garment spec names its module by path or by bare name; the bare name.
std::string ClothingNameOfSpec(const ClothingSpec& garment)
{
    // Case is ignored and the order doesn't matter: "\Resource\Clothes\hat.clo" gives "hat". A
    // spec that is nothing but the folder or the extension is left whole, and a subfolder stays in
    // the name; MakeClothingPath then refuses either.
    std::string name = garment.GetDLLFileName();
    const size_t folder = std::strlen(cClothingFolder);
    if (name.size() > folder && strncasecmp(name.c_str(), cClothingFolder, folder) == 0)
        name.erase(0, folder);
    const size_t ext = std::strlen(cClothingExtension);
    if (name.size() > ext && strcasecmp(name.c_str() + name.size() - ext, cClothingExtension) == 0)
        name.erase(name.size() - ext);
    return name;
}

// Deletes a temporary garment item however the scope ends.
struct ClothingItemDeleter {
    void operator()(ToySprite* item) const { delete item; }
};
using ClothingItem = std::unique_ptr<ToySprite, ClothingItemDeleter>;

} // namespace

bool BabySprite::MakeClothingPath(const char* name, char* path, size_t size)
{
    if (path == nullptr || size == 0)
        return false;
    // Emptied before the name is tested, so after a refusal the caller's buffer holds an empty
    // string and not old text.
    path[0] = '\0';
    if (!ClothingNameIsPlain(name))
        return false;
    const int n = std::snprintf(path, size, "%s%s%s", cClothingFolder, name, cClothingExtension);
    // snprintf returns the length it needed without the terminator, so a result equal to size is
    // already cut short. A five-letter name needs 18 + 5 + 4 = 27 characters: a buffer of 27
    // fails, one of 28 fits.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        path[0] = '\0';
        return false;
    }
    return true;
}

// Null for a refused name. The caller owns what comes back: PutOnGarmentItem keeps it for one
// scope, CreateClothingTakenOffBaby passes it on to the room.
ToySprite* BabySprite::MakeGarmentItem(const char* name)
{
    char path[cClothingPathSize];
    if (!MakeClothingPath(name, path, sizeof path))
        return nullptr;
    // Only a catalogued module opens; anything but a toy is deleted at once.
    return XDownload::NewVoda(path, 0);
}

bool BabySprite::PutOnGarmentItem(const char* name)
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr)
        return false;
    // The item is made just to ask it for its clothing pieces; it never enters the room and is
    // deleted on each return below.
    ClothingItem item(MakeGarmentItem(name));
    if (item == nullptr)
        return false;
    item->InitToy(true, nullptr);
    auto* clot = dynamic_cast<Clot*>(item.get());
    if (clot == nullptr || clot->GetBabyClothing().GetSize() == 0)
        return false;
    const XRect& rect = GetDrawRect();
    const XPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    const zqvector<ClothingInfo*> pieces = clot->GetBabyClothing();
    record->GetClothing().PutOnNearestEmptySlot(*this, pieces, centre);
    return true;
}

void BabySprite::ForceFlatClothingOn(const char* name, bool madeClean)
{
    // The status is reset only after the garment's pieces were handed over, so a module that fails
    // to load leaves the old status standing.
    if (PutOnGarmentItem(name) && madeClean)
        SetDiaperStatus(EDiaperStatus(0));
}

void BabySprite::ForceADiaperOnIfNeeded()
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr)
        return;
    Clothing& clothes = record->GetClothing();
    // One of these kinds is enough to count as covered; other clothes don't keep the house diaper
    // away.
    static constexpr int32_t cCovering[] = {
        eClothType_Diaper, eClothType_Coveralls, eClothType_Jumper, eClothType_Onesie, eClothType_Pants};
    bool covered = false;
    for (int32_t kind : cCovering)
        covered |= clothes.IsBeingWorn(kind, false);
    if (!covered) {
        if (XOrbel* figure = GetOrbel())
            for (int ball : cClothingDiaperBalls)
                figure->SetBallColor(ball, cClothingHouseDiaperColor);
        ForceFlatClothingOn(cHouseDiaperName, true);
    }
    // Runs whether or not a diaper was needed, and relies on the bubble kinds having consecutive
    // values.
    for (int32_t kind = eClothType_Bubble1; kind <= eClothType_Bubble3; ++kind) {
        while (clothes.IsBeingWorn(kind, false)) {
            ClothingSpec dropped;
            // The removed spec is discarded, so no room item comes of it. Without the break, a
            // failed removal would leave the kind worn and the loop would never end.
            if (!clothes.RemoveItemFromChrz(*this, 0, dropped, eClothType_None, kind))
                break;
        }
    }
}

// The angle matters only for a thrown garment. When no item can be made, the function ends before
// the event, the diaper colours and the chicken pox level are touched.
void BabySprite::CreateClothingTakenOffBaby(ClothingSpec garment, bool thrown, int angle, bool announce)
{
    FuzloInfo* record = m_fuzloInfo.Get();
    // 1.
    const std::string name = ClothingNameOfSpec(garment);
    ToySprite* item = MakeGarmentItem(name.c_str());
    if (item == nullptr)
        return;
    // 2.
    if (announce)
        PushEvent(eEvent_ClothingOff, item, g_CursorSprite);
    // 3., 4.
    item->InitToy(true, nullptr);
    if (!thrown && g_CursorSprite != nullptr)
        item->SetGrabbing(g_CursorSprite, nullptr);
    // 5.
    item->PlayFoleySound(cFoleyOpen, -1);
    // From here the item lives on in the room, so it must not be held in a ClothingItem, which
    // would delete it at the end of the scope.
    g_Oberon.MoveZuraToHere(*item, -1);
    // 6.
    if (thrown) {
        const XPoint at = GetDrawPoint();
        item->SetDrawPoint(XPoint(at.x, at.y + cClothingThrowDrop));
        ZuraSprite* seat = GetInHostZura();
        // A baby resting in another sprite passes the throw on to that sprite, which is then
        // recorded as the thrower.
        ZuraSprite* thrower = seat != nullptr ? seat : this;
        item->m_Thrower = thrower;
        item->m_ThrowerCode = thrower != nullptr ? 3 : -1;
        item->m_CheckBabyHits = true;
        XPoint velocity(0, 0);
        // The angle is the caller's and just the strength is drawn, so repeated throws differ in
        // speed but not in direction.
        ProjectPoint(velocity, angle, rand2(25, 50));
        item->SetVelocity(XTPoint<int>(velocity.x, velocity.y));
    }
    // 7.
    if (garment.GetSlot() == eClothType_Diaper) {
        if (XOrbel* figure = GetOrbel()) {
            // Read from the figure at this moment, so the balls that ForceADiaperOnIfNeeded
            // coloured match whatever colour that ball has now.
            const int skin = figure->GetBallColor(cClothingSkinBall);
            for (int ball : cClothingDiaperBalls)
                figure->SetBallColor(ball, skin);
        }
        if (GetDiaperStatus() == EDiaperStatus(1)) {
            if (auto* diaper = dynamic_cast<Sprite_Clot_Diaper*>(item))
                diaper->set_dirty(true);
            if (thrown)
                item->SetGrabbing(nullptr, this);
        }
    }
    // 8.
    if (record != nullptr && record->GetBiorhythms().GetSize() > static_cast<int>(BabyBiorhythm::ChickenPox))
        SetChickenPoxLevel(record->GetBiorhythmValue(static_cast<int>(BabyBiorhythm::ChickenPox)));
}
