// The pet's record: its accessors and age tests, finding itself in the
// adopted tables, loading and saving the record, its icons, and the head
// shot the record carries.

#include <cstring>
#include <vector>

#include "Characters/PetSprite.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDib.h"
#include "Platform/System/Memory.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "Shell/FuzloApp.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"
#include "World/Sprite_Adpt.h"
#include "World/Sprite_Case.h"

namespace {

// The icon a missing chest, centre or icon answers with.
Filmstrip& NoPetIcon()
{
    static Filmstrip s_None;
    return s_None;
}

// An 8-bit packed picture (40-byte header, 256 colours, rows padded to 4
// bytes), seen through its lock.
class HeadShotPixels {
public:
    explicit HeadShotPixels(void* handle) : m_Handle(static_cast<plat::MemoryHandle>(handle))
    {
        auto* block = static_cast<unsigned char*>(plat::LockMemory(m_Handle));
        if (block == nullptr)
            return;
        int32_t width = 0;
        int32_t height = 0;
        std::memcpy(&width, block + 4, 4);
        std::memcpy(&height, block + 8, 4);
        m_Width = width;
        m_Height = height < 0 ? -height : height;
        m_Stride = (m_Width + 3) / 4 * 4;
        m_Rows = block + 40 + 256 * 4;
    }
    ~HeadShotPixels()
    {
        if (m_Rows != nullptr)
            plat::UnlockMemory(m_Handle);
    }
    HeadShotPixels(const HeadShotPixels&) = delete;
    HeadShotPixels& operator=(const HeadShotPixels&) = delete;

    bool Valid() const { return m_Rows != nullptr && m_Width > 0 && m_Height > 0; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // Stored row r (in the picture's own orientation).
    unsigned char* Row(int r) { return m_Rows + static_cast<size_t>(r) * static_cast<size_t>(m_Stride); }

private:
    plat::MemoryHandle m_Handle;
    unsigned char* m_Rows = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_Stride = 0;
};

// The first world object with the session identifier, as a pet; null
// when there is none or it is not a pet.
PetSprite* FindDependentPet(int16_t id)
{
    const zqvector<ZuraSprite*>& list = g_Oberon.GetFastList();
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        if (list[i] != nullptr && list[i]->GetSessionID() == id)
            return dynamic_cast<PetSprite*>(list[i]);
    }
    return nullptr;
}

// The inset's pixels over the parent's picture. Rows are the pictures' stored
// rows in Snapshot's orientation (bottom-up, as a packed picture stores
// them): the parent is first moved left so that its first used column is
// column 1 (the freed columns become background), then the inset's stored
// row r goes to the parent's stored row r + 1 and its column c to column
// parentWidth - insetWidth + c.
void ComposeHeadShotPixels(HeadShotPixels& parent, HeadShotPixels& inset, int background)
{
    int first = parent.Width();
    for (int r = 0; r < parent.Height(); ++r) {
        const unsigned char* row = parent.Row(r);
        for (int c = 0; c < first; ++c) {
            if (row[c] != background) {
                first = c;
                break;
            }
        }
    }
    if (first > 1 && first < parent.Width()) {
        const int shift = first - 1;
        for (int r = 0; r < parent.Height(); ++r) {
            unsigned char* row = parent.Row(r);
            std::memmove(row, row + shift, static_cast<size_t>(parent.Width() - shift));
            std::memset(row + parent.Width() - shift, background, static_cast<size_t>(shift));
        }
    }
    const int left = parent.Width() - inset.Width();
    for (int r = 0; r < inset.Height() && r + 1 < parent.Height(); ++r) {
        const unsigned char* from = inset.Row(r);
        unsigned char* to = parent.Row(r + 1);
        for (int c = 0; c < inset.Width(); ++c) {
            if (from[c] != background && left + c >= 0)
                to[left + c] = from[c];
        }
    }
}

} // namespace

// ---- accessors ----

const Linez& PetSprite::GetLinez() const
{
    return GetFuzloInfo()->GetLnzInfo().GetLinez();
}

bool PetSprite::IsFemale() const
{
    return GetFuzloInfo() != nullptr && GetFuzloInfo()->m_IsFemale;
}

bool PetSprite::IsSpayed() const
{
    return GetFuzloInfo() != nullptr && GetFuzloInfo()->m_IsSpayed;
}

bool PetSprite::IsPregnant() const
{
    return GetFuzloInfo() != nullptr && GetFuzloInfo()->IsPregnant();
}

bool PetSprite::GetIsNewborn() const
{
    return GetFuzloInfo() != nullptr && GetFuzloInfo()->GetIsNewborn();
}

bool PetSprite::GetIsInfant() const
{
    return GetFuzloInfo() != nullptr && GetFuzloInfo()->GetIsInfant();
}

bool PetSprite::GetIsJuvenile() const
{
    return GetFuzloInfo() != nullptr && GetFuzloInfo()->GetIsJuvenile();
}

bool PetSprite::GetIsAdult() const
{
    return GetFuzloInfo() != nullptr && GetFuzloInfo()->GetIsAdult();
}

bool PetSprite::GetIsAtBreedableAge() const
{
    return GetFuzloInfo() != nullptr && GetFuzloInfo()->GetIsAtBreedableAge();
}

int16_t PetSprite::GetRealSessionID() const
{
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return m_Internals.m_SavedSessionID;
    return GetSessionID();
}

int PetSprite::GetMyAdoptedPetIndex(bool) const
{
    const int16_t id = GetRealSessionID();
    const zqvector_unsafe<LoadInfo>& headers = FuzloInfo::s_AdoptedPetLoadInfo;
    for (int32_t i = 0; i < headers.GetSize(); ++i) {
        if (headers[i].itsClassID != id)
            continue;
        // A header without its record (the tables out of step) is no
        // adopted record.
        if (i >= FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() || FuzloInfo::s_AdoptedPetFuzloInfo[i].Get() == nullptr)
            return -1;
        return i;
    }
    return -1;
}

// ---- loading and saving ----

void PetSprite::LoadFuzloInfo(int n)
{
    const int i = GetMyAdoptedPetIndex(false);
    if (i == -1) {
        InitNewPetSprite(n);
        if (FuzloInfo* record = GetFuzloInfo())
            record->m_SavedSeed = record->GetLnzInfo().GetLinez().GetRandSeed();
    } else {
        // The pet's own record goes when nothing else holds it.
        FuzloInfo* own = m_FuzloInfo.Get();
        FuzloInfo* adopted = FuzloInfo::s_AdoptedPetFuzloInfo[i].Get();
        const bool orphaned = own != nullptr && own != adopted && own->_IsOnlySmartPtr(m_FuzloInfo);
        m_FuzloInfo = adopted;
        if (orphaned)
            delete own;
    }
    if (XOrbel* figure = GetOrbel(); figure != nullptr && GetFuzloInfo() != nullptr)
        figure->LoadChangedColors(GetFuzloInfo()->m_SavedColors);
}

bool PetSprite::SavePetToDisk() const
{
    if ((GetLoadFlag() & eLoadFlag_DontSave) != 0 || g_FuzloApp.m_InitState != 2)
        return false;
    const int i = GetMyAdoptedPetIndex(true);
    if (i < 0)
        return false;
    DirSpyTask::LockAdoptedBabys();
    const bool saved =
        FuzloInfo::SaveAnAdoptedPet(FuzloInfo::s_AdoptedPetLoadInfo[i], *FuzloInfo::s_AdoptedPetFuzloInfo[i], true);
    DirSpyTask::UnlockAdoptedBabys(true);
    return saved;
}

// ---- icons ----

Filmstrip& PetSprite::GetCaseIcon() const
{
    Sprite_Case* chest = g_Case.Get();
    if (chest == nullptr)
        return NoPetIcon();
    const bool female = IsFemale();
    if (GetIsPurrix())
        return female ? chest->GetIconCatF() : chest->GetIconCatM();
    return female ? chest->GetIconDogF() : chest->GetIconDogM();
}

Filmstrip& PetSprite::GetAdptIcon() const
{
    Sprite_Adpt* centre = g_Adpt.Get();
    if (centre == nullptr)
        return NoPetIcon();
    const bool female = IsFemale();
    Filmstrip* icon = nullptr;
    if (GetIsPurrix())
        icon = female ? centre->GetIconCatF() : centre->GetIconCatM();
    else
        icon = female ? centre->GetIconDogF() : centre->GetIconDogM();
    return icon != nullptr ? *icon : NoPetIcon();
}

// ---- the head shot ----

void* PetSprite::RenderHeadShot(PetSprite& pet, int width, int height)
{
    FuzloInfo* record = pet.GetFuzloInfo();
    XOrbel* figure = pet.GetOrbel();
    if (record == nullptr || figure == nullptr)
        return nullptr;
    // 1., 2. The saved pose, scaled to fit the window.
    BallState pose(record->m_ThumbnailPose);
    BallState probe(pose);
    figure->GetCartesianCoordinates(probe);
    XRect bounds = probe.m_Bounds;
    const int w = bounds.right - bounds.left;
    const int h = bounds.bottom - bounds.top;
    // A pose without extent, or a record scale of 0 or less (a damaged
    // record), is not scaled: its picture is background only.
    const bool extent = w > 0 && h > 0 && record->m_Scale > 0 && record->m_Scale2 > 0;
    if (extent) {
        const double kw = static_cast<double>(width) / w;
        const double kh = static_cast<double>(height) / h;
        const double k = kw < kh ? kw : kh;
        pose.m_Scale = static_cast<int32_t>(record->m_Scale * k);
        pose.m_BallScale = static_cast<int32_t>(record->m_Scale2 * k);
        BallState scaled(pose);
        figure->GetCartesianCoordinates(scaled);
        bounds = scaled.m_Bounds;
    }
    // 3. The window centred on the figure.
    const int cx = (bounds.left + bounds.right) / 2;
    const int cy = (bounds.top + bounds.bottom) / 2;
    const XRect window(cx - width / 2, cy - height / 2, cx - width / 2 + width, cy - height / 2 + height);
    XRect figureRect = bounds;
    if (!extent)
        figureRect = window;
    // 5.
    void* picture = figure->Snapshot(&pose, &figureRect, &window, cHeadShotBackground, nullptr, nullptr);
    if (picture != nullptr && !extent) {
        HeadShotPixels pixels(picture);
        for (int r = 0; pixels.Valid() && r < pixels.Height(); ++r)
            std::memset(pixels.Row(r), cHeadShotBackground, static_cast<size_t>(pixels.Width()));
    }
    return picture;
}

void PetSprite::ComposeHeadShotInset(void* parentPicture, void* insetPicture)
{
    HeadShotPixels to(parentPicture);
    HeadShotPixels from(insetPicture);
    if (to.Valid() && from.Valid())
        ComposeHeadShotPixels(to, from, cHeadShotBackground);
}

void PetSprite::CreateHeadShot(ColorTypes)
{
    FuzloInfo* record = GetFuzloInfo();
    if (record == nullptr || GetOrbel() == nullptr)
        return;
    // 4. The old picture gives way to an empty one.
    record->m_Thumbnail = std::make_unique<XDib>();
    void* picture = nullptr;
    try {
        picture = RenderHeadShot(*this, cHeadShotWidth, cHeadShotHeight);
        // 6. The dependent's picture at the side; none for an identifier
        // that names no pet.
        PetSprite* dependent = HasDependent() ? FindDependentPet(m_Internals.m_DependentID) : nullptr;
        if (picture != nullptr && dependent != nullptr && dependent != this) {
            void* inset = RenderHeadShot(*dependent, cInsetWidth, cInsetHeight);
            if (inset != nullptr) {
                ComposeHeadShotInset(picture, inset);
                plat::FreeMemory(static_cast<plat::MemoryHandle>(inset));
            }
        }
    } catch (ErrorType code) {
        XApex::ClearError();
        CDxSound::dsprintf("#### pet %d: no head shot (error %d)", GetSessionID(), static_cast<int>(code));
        if (picture != nullptr)
            plat::FreeMemory(static_cast<plat::MemoryHandle>(picture));
        return;
    }
    // 7. The colour type is always the highlight's.
    if (picture != nullptr)
        record->m_Thumbnail->Init(static_cast<plat::MemoryHandle>(picture), eColorType_Highlight);
}
