/*
 * Dresses a figure that stands in a port as a sprite, using clothes read once when the dresser is
 * built. The sprite and m_Figure share one description, so putting clothes on or taking them off
 * through the sprite changes the worn set that Worn and IsWorn look at. Pose changes and added
 * items measure the glue ball first and correct the position afterwards. Drawing fits the sprite's
 * rectangle to the current frame before the sprite is drawn.
 */
#include "FigureViewerDress.h"

#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XDrawPort.h"
#include "Script/ScriptSprite.h"
#include "Sound/CDxSound.h"

// The order must match FigureViewerItem, whose values are used as indexes into this list and into
// the dresser's items.
const std::vector<FigureViewerGarment>& FigureViewerStarterClothes()
{
    static const std::vector<FigureViewerGarment> clothes = {
        {"Plainfold", eClothType_Diaper},
        {"Stripetee", eClothType_Shirt},
        {"Toasties", eClothType_Socks},
        {"Bobblecap", eClothType_Hat},
    };
    return clothes;
}

namespace {

// Reads the starter item from its module; null when the module or its text
// is missing or damaged (the reason goes to the debug log).
ClothingInfo* ReadGarment(const FigureViewerGarment& garment, ESpecies species)
{
    const std::string module = "\\Resource\\Clothes\\" + garment.name + ".clo";
    const std::string text = "\\Art\\Sprites\\Voda\\" + garment.name + "\\" + garment.name + ".clz";
    // The list owns the opened module and is freed on each way out, so the module list lasts only
    // as long as the read.
    std::unique_ptr<XLibraryListSmall> list(ClothingInfo::OpenToyDLL(module.c_str()));
    if (list == nullptr) {
        CDxSound::dsprintf("#### WARNING: the clothes module %s did not open", module.c_str());
        return nullptr;
    }
    try {
        return ClothingInfo::InitFromFile(text.c_str(), module.c_str(), garment.slot, species, list.get());
    } catch (ErrorType error) {
        CDxSound::dsprintf("#### WARNING: %s could not be read (error %d)", text.c_str(), static_cast<int>(error));
        // The error ends here and becomes a null item, so one bad garment does not stop the
        // dresser from being built.
        XApex::ClearError();
        return nullptr;
    }
}

} // namespace

FigureViewerDresser::FigureViewerDresser(const FigureViewerSource& source, XSize portSize,
    const FigureViewerPose& pose, unsigned int seed)
    : m_Sprite(std::make_unique<ScriptSprite>()), m_Figure(source, seed), m_Pose(pose)
{
    // The character draws and dresses the description through a figure of
    // its own; the description points at it from here on.
    m_Sprite->InitScriptSprite(source.folder.c_str(), m_Figure.Description(), source.tag.c_str(), 0,
        ScriptSpriteInitMode{});
    m_Keep = m_Sprite->GetOrbel();
    SetPose(pose);
    // Measured after SetPose, because the glue point depends on the pose. In a 320 x 200 port a
    // glue point at (40, 30) moves the rectangle by (120, 70), which puts the ball at (160, 100).
    const XPoint glue = GluePoint();
    XRect rect = m_Sprite->GetDrawRect();
    rect.Offset(XPoint(portSize.cx / 2 - glue.x, portSize.cy / 2 - glue.y));
    m_Sprite->SetDrawRect(rect);

    // Modules are opened only when the catalogue lists them.
    DownloadInfo::LoadAll();
    // A failed read is appended as null, so index i still means the same garment as in the starter
    // list.
    for (const FigureViewerGarment& garment : FigureViewerStarterClothes())
        m_Items.Append(ReadGarment(garment, Description().GetSpecies()));
}

FigureViewerDresser::~FigureViewerDresser()
{
    // The items are owned here as raw pointers; deleting a null entry does nothing.
    for (int32_t i = 0; i < m_Items.GetSize(); ++i)
        delete m_Items[i];
}

const ClothingInfo* FigureViewerDresser::ItemOf(int32_t i) const
{
    return i >= 0 && i < m_Items.GetSize() ? m_Items[i] : nullptr;
}

Clothing& FigureViewerDresser::Worn()
{
    return *Description().GetClothing();
}

bool FigureViewerDresser::IsWorn(int32_t i) const
{
    const ClothingInfo* item = ItemOf(i);
    const Linez* linez = m_Sprite->GetLinez();
    const Clothing* set = linez != nullptr ? linez->GetClothing() : nullptr;
    return item != nullptr && set != nullptr && set->IsBeingWorn(item->GetSlot(), false);
}

bool FigureViewerDresser::Toggle(int32_t i)
{
    const ClothingInfo* item = ItemOf(i);
    if (item == nullptr)
        return false;
    Clothing& set = Worn();
    if (IsWorn(i)) {
        ClothingSpec removed;
        // The slot names what to remove and the ball is left at 0. FigureViewerPainter::UndressAt
        // does the reverse, with a ball and slot 0.
        return set.RemoveItemFromChrz(*m_Sprite, 0, removed, 0, item->GetSlot());
    }
    // The glue point has to be taken before AddTo changes the figure, since the fixup needs the
    // old position.
    const XPoint glue = Clothing::PrepareForClothingEvent(*m_Sprite);
    set.AddTo(*item, m_Sprite->GetOrbel());
    Clothing::FixupAfterClothingEvent(*m_Sprite, glue);
    // The worn set is asked again rather than assuming that AddTo succeeded.
    return IsWorn(i);
}

bool FigureViewerDresser::Drop(int32_t i, const XPoint& point)
{
    ClothingInfo* item = i >= 0 && i < m_Items.GetSize() ? m_Items[i] : nullptr;
    if (item == nullptr)
        return false;
    // With one candidate in the list, the search for a slot can only place this item.
    zqvector<ClothingInfo*> candidates;
    candidates.Append(item);
    return Worn().PutOnNearestEmptySlot(*m_Sprite, candidates, point);
}

int32_t FigureViewerDresser::Undress()
{
    zqvector<ClothingSpec> removed;
    Worn().RemoveAllClothingFromChrz(*m_Sprite, removed);
    return removed.GetSize();
}

void FigureViewerDresser::SetPose(const FigureViewerPose& pose)
{
    // Must be read before the states change. If the ball moves from (160, 100) to (150, 104), the
    // rectangle shifts by (10, -4) and brings it back.
    const XPoint before = GluePoint();
    m_Pose = pose;
    const BallState state = m_Figure.StateOf(pose);
    m_Sprite->GetCurBallState() = state;
    m_Sprite->GetNextBallState() = state;
    const XPoint after = GluePoint();
    XRect rect = m_Sprite->GetDrawRect();
    rect.Offset(XPoint(before.x - after.x, before.y - after.y));
    m_Sprite->SetDrawRect(rect);
}

XPoint FigureViewerDresser::GluePoint()
{
    return Clothing::PrepareForClothingEvent(*m_Sprite);
}

void FigureViewerDresser::FitDrawRect()
{
    const BallFrameEx& f = m_Sprite->GetOrbel()->GetCartesianCoordinates(m_Sprite->GetNextBallState());
    XRect rect = m_Sprite->GetDrawRect();
    // Only the size comes from the bounds: left 50 with bounds from -30 to 40 gives right 120.
    rect.right = rect.left + f.m_Bounds[3] - f.m_Bounds[0];
    rect.bottom = rect.top + f.m_Bounds[4] - f.m_Bounds[1];
    m_Sprite->SetDrawRect(rect);
}

void FigureViewerDresser::Draw(XDrawPort& port, int background)
{
    const XSize size = port.GetSize();
    port.XAbstractDraw::XFillRect(XRect(0, 0, size.cx, size.cy), background);
    FitDrawRect();
    m_Sprite->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
}
