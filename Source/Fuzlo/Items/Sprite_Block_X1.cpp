/*
 * Gives a block its random art, adjectives and sounds, and answers how it belongs to a stack. A
 * stack lives in the host links: one block holds others as contents, and the queries look one
 * level up through HolderBlock or one level down through the contents. Floor and base tests
 * compare rectangles from GetBlockPhysicsRect. The two scope guards change shared globals for
 * their lifetime, so g_ShlGlobals must outlive them.
 */
#include "Items/Sprite_Block_X1.h"

#include <cstdio>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ToyModuleEntries.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

const char Sprite_Block_X1::s_filmstrip_names[cFilmstripCount][10] = {"Block_1", "Block_2", "Block_3", "Block_4",
    "Block_5", "Block_6", "Block_A", "Block_B", "Block_C", "Block_D", "Block_E", "Block_F"};

Sprite_Block_X1::Sprite_Block_X1()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    // A baby holds a block at its second hand.
    m_holdAtSecondHand = 1;
    m_WordConceptIndex = eWordConceptIndex_blocks;
}

Sprite_Block_X1::~Sprite_Block_X1() = default;

// Drops the two lowest random bits before taking the remainder. n must be above zero;
// RandomBelow(11) can reach 10 but not 11.
int Sprite_Block_X1::RandomBelow(int n)
{
    return (plat::NextRandom() >> 2) % n;
}

// ---- structure model ----

bool Sprite_Block_X1::HolderIsStructureKind() const
{
    const ZuraSprite* holder = GetInHostZura();
    if (holder == nullptr)
        return false;
    const int kind = holder->GetAdjValue(eAdjVoda);
    return kind == cItemKind || kind == cBucketKind;
}

Sprite_Block_X1* Sprite_Block_X1::HolderBlock() const
{
    // The kind is an adjective modules and saved records set: only a real
    // block is measured as one.
    if (!HolderIsStructureKind())
        return nullptr;
    return dynamic_cast<Sprite_Block_X1*>(GetInHostZura());
}

bool Sprite_Block_X1::IsStructureHost() const
{
    return GetHostSize(0) >= 1;
}

// Also true for a block waiting in a bucket, although HolderBlock gives null there because the
// bucket is not a block.
bool Sprite_Block_X1::IsStructureNotHost() const
{
    return HolderIsStructureKind();
}

bool Sprite_Block_X1::IsStructure() const
{
    return IsStructureHost() || IsStructureNotHost();
}

XRect Sprite_Block_X1::GetBlockPhysicsRect() const
{
    XRect r;
    if (const Filmstrip* strip = GetFilmstrip(); strip != nullptr && strip->GetFilmstripLoaded()) {
        r = strip->GetBounds(strip->GetCurIndex());
    } else {
        // A block without art measures its draw rectangle.
        const XRect& draw = GetDrawRect();
        r = XRect(0, 0, draw.right - draw.left, draw.bottom - draw.top);
    }
    r.left += cInsetLeft;
    r.top += cInsetTop;
    // Centred on the draw point, the centre's halves truncated.
    const XPoint point = GetDrawPoint();
    // With left 11 and right 50 the sum 61 halves to 30; a draw point at x 100 then shifts the
    // rectangle by 70, to 81 through 120.
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    return r.Offset(XPoint(point.x - cx, point.y - cy));
}

int Sprite_Block_X1::GetFloorHeight() const
{
    if (const Sprite_Block_X1* holder = HolderBlock())
        return holder->GetBlockPhysicsRect().bottom;
    return GetBlockPhysicsRect().bottom;
}

// The bottoms must match exactly, so a held block one pixel higher than its holder is no base.
// Without a holding block the comparison is with itself and passes.
bool Sprite_Block_X1::IsStructureBase() const
{
    return IsStructure() && GetBlockPhysicsRect().bottom == GetFloorHeight();
}

// The block itself comes last, after its contents. Calling this on a held block misses its
// neighbours, so start from QueryHost for the full stack.
void Sprite_Block_X1::StructureList(zqvector<Sprite_Block_X1*>& out) const
{
    out.SetSize(0);
    const zqvector<ZuraSprite*>& contents = GetHostContents();
    for (int i = 0; i < contents.GetSize(); ++i)
        if (auto* block = dynamic_cast<Sprite_Block_X1*>(contents[i]))
            out.Append(block);
    out.Append(const_cast<Sprite_Block_X1*>(this));
}

Sprite_Block_X1& Sprite_Block_X1::QueryHost()
{
    if (Sprite_Block_X1* holder = HolderBlock())
        return *holder;
    return *this;
}

// ---- initialisation ----

void Sprite_Block_X1::InitToyExtraCode(bool fresh, Host*)
{
    if (!fresh)
        return;
    SetAdjValue(eAdjVoda, cItemKind);
    SetAdjValue(eAdjColor, 0);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 35 + RandomBelow(11));
    SetAdjValue(eAdjMass, 35 + RandomBelow(11));
    SetAdjValue(eAdjFriction, 28 + RandomBelow(5));
    SetAdjValue(eAdjChew, 90 + RandomBelow(11));
    SetAdjValue(eAdjSoft, 15 + RandomBelow(11));
    SetAdjValue(eAdjFuzzy, 35 + RandomBelow(11));
    SetAdjValue(eAdjBounce, 35 + RandomBelow(11));
}

void Sprite_Block_X1::InitToyHostStuff()
{
    InitHost(eOpen_Full, false, 0);
}

void Sprite_Block_X1::InitToyResources()
{
    // The away strip, the sound list and the banners come by the tag like
    // every toy's; the main strip is one of the twelve under the tag's
    // folder.
    LoadNamedArt("Sprite_Block_X1", false);
    char tag[cNameSize];
    GetResourceTag(tag, sizeof tag);
    const char* name = s_filmstrip_names[RandomBelow(cFilmstripCount)];
    if (tag[0] == '\0')
        return;
    // A path of any length; one that cannot name a file is a missing file.
    const std::string path = std::string(cArtFolder) + tag + "\\" + name + ".flm";
    auto* strip = new Filmstrip(GetLibraryList());
    try {
        strip->LoadFilmstrip(path.c_str());
    } catch (ErrorType code) {
        // A failed load clears the shared error code and drops the new strip, leaving any earlier
        // strip in place.
        XApex::theirError = eErrNone;
        CDxSound::dsprintf("Sprite_Block_X1: film strip %s not loaded (error %d)", path.c_str(),
            static_cast<int>(code));
        delete strip;
        return;
    }
    strip->SetCurIndex(0);
    delete GetFilmstrip();
    SetFilmstrip(strip);
}

// ---- answers ----

void Sprite_Block_X1::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    if (kind == cFoleyStack) {
        PlaySoundIndex(RandomBelow(cStackSounds), false, 100, 0, 0);
        return;
    }
    if (kind == cFoleyFall) {
        // Fall sounds follow the stack sounds in one list, so the order of that list matters.
        PlaySoundIndex(cStackSounds + RandomBelow(cFallSounds), false, 100, 0, 0);
        return;
    }
    ZuraSprite::PlayFoleySound(kind, flavor);
}

bool Sprite_Block_X1::GetDropped() const
{
    // A knocked block counts as dropped until a call finds it levitating or airborne. That call
    // clears the flag, even in this const method, so after landing the base answer alone decides.
    if (m_Knocked) {
        const PhysicsMode mode = GetPhysicsMode();
        if (mode != ePhysicsMode_Levitate && mode != ePhysicsMode_Airborne)
            return true;
        m_Knocked = false;
    }
    return ZuraSprite::GetDropped();
}

bool Sprite_Block_X1::GetBumpable() const
{
    return ZuraSprite::GetBumpable() && IsStructureHost();
}

void Sprite_Block_X1::SetRects(ZuraSprite&, bool) {}

// ---- shared state ----

StructureCheckPause::StructureCheckPause()
{
    --g_ShlGlobals->m_StructureCheckCount;
}

StructureCheckPause::~StructureCheckPause()
{
    ++g_ShlGlobals->m_StructureCheckCount;
}

KnockScope::KnockScope(double speed, double angle)
{
    g_ShlGlobals->m_KnockSpeed = speed;
    g_ShlGlobals->m_KnockAngle = angle;
}

// Resets to zero, not to earlier values, so an inner scope would wipe an outer one's knock.
KnockScope::~KnockScope()
{
    g_ShlGlobals->m_KnockSpeed = 0.0;
    g_ShlGlobals->m_KnockAngle = 0.0;
}

CUBBIT_ITEM_ENTRIES(Sprite_Block_X1)
