// Arrays and smart pointers over the figure engine's own element and target
// types: owned textures, paint balls that point into themselves, index
// entries with an inner vector, ball frames and counted frame data.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "Figure/BallFrame.h"
#include "Figure/LinezCache.h"
#include "Figure/LinezTexture.h"
#include "Figure/XOrbel.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Foundation/mystring.h"

namespace {

template <class T>
T* RawBlock(int32_t slots)
{
    return static_cast<T*>(::operator new(static_cast<size_t>(slots) * sizeof(T)));
}

TEST(FigureTemplateInstanceTest, BallFrameRecordsAreZeroAndCopiedByValue)
{
    zqvector<XPointRot3_16> balls(1);
    balls.SetSize(2);
    EXPECT_EQ(balls[1], XPointRot3_16{});
    balls[0] = XPointRot3_16{1, -2, 3, 4, -5, 6, 7};
    balls.SetCapacity(10);
    EXPECT_EQ(balls[0], (XPointRot3_16{1, -2, 3, 4, -5, 6, 7}));
    EXPECT_EQ(balls[1], XPointRot3_16{});
}

// Each lookup owns its texture: new ones are empty, assignment replaces the
// own texture with a copy of the source's, destruction deletes it. Every
// live texture of one spec holds one reference on the shared tiled copy, so
// the count tells how many textures exist.
TEST(FigureTemplateInstanceTest, TextureLookupsOwnOneTextureEach)
{
    XTSmartPtr<XTexture::XTiled*> tiled;
    {
        zqvector<TextureLookup> list;
        list.SetSize(2);
        EXPECT_EQ(list[0].GetTexture(), nullptr);
        EXPECT_EQ(list[1].GetTexture(), nullptr);
        list[0] = TextureLookup(new XTexture(nullptr, "\\Art\\fur.bmp", 64, 64, true, -1));
        ASSERT_NE(list[0].GetTexture(), nullptr);
        tiled = &list[0].GetTexture()->GetTiled();
        EXPECT_EQ(tiled->GetRefCount(), 1);
        list[1] = list[0];
        EXPECT_EQ(tiled->GetRefCount(), 2);
        EXPECT_NE(list[1].GetTexture(), list[0].GetTexture());

        list.SetCapacity(4); // relocation copies, then deletes the old textures
        EXPECT_EQ(tiled->GetRefCount(), 2);
        EXPECT_NE(list[0].GetTexture(), nullptr);
        EXPECT_NE(list[0].GetTexture(), list[1].GetTexture());

        zqvector<TextureLookup> other;
        other.SetSize(3);
        other[2] = list[1];
        EXPECT_EQ(tiled->GetRefCount(), 3);
        other = list; // the surplus lookup deletes its texture
        EXPECT_EQ(other.GetSize(), 2);
        EXPECT_EQ(tiled->GetRefCount(), 4);
        EXPECT_NE(other[0].GetTexture(), list[0].GetTexture());

        list[1] = TextureLookup();
        EXPECT_EQ(list[1].GetTexture(), nullptr);
        EXPECT_EQ(tiled->GetRefCount(), 3);

        TextureLookup* block = RawBlock<TextureLookup>(2);
        zqvector<TextureLookup>::ConstructElements(block, 2);
        zqvector<TextureLookup>::CopyElements(block, other.GetData(), 2);
        EXPECT_EQ(tiled->GetRefCount(), 5);
        zqvector<TextureLookup>::FreeData(block, 2);
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(tiled->GetRefCount(), 3);
    }
    EXPECT_EQ(tiled.Get(), nullptr); // the last texture took the tiled copy with it
}

PaintBallInfo PlacedPaintBall(const char* line)
{
    PaintBallInfo paint;
    myistrstream is(line);
    paint.Parse(is);
    int32_t offset[3] = {};
    paint.Update(41, offset);
    return paint;
}

// A paint ball's render block points at the paint ball's own texture
// angles; a relocated or copied element must point at its own, never at the
// element it was assigned from.
TEST(FigureTemplateInstanceTest, PaintBallsKeepTheirTexturePositionsAsElements)
{
    auto pointsIntoItself = [](const PaintBallInfo& paint) {
        const auto* at = reinterpret_cast<const unsigned char*>(paint.GetRenderBlock().itsTexturePos);
        const auto* self = reinterpret_cast<const unsigned char*>(&paint);
        return at >= self && at < self + sizeof(PaintBallInfo);
    };

    zqvector<PaintBallInfo> paints(1);
    paints.Append(PlacedPaintBall("50 0 0 -1 30"));
    paints.Append(PlacedPaintBall("25 1 0 0 40")); // grows
    paints.Reserve(9);
    paints.SetSize(3);
    EXPECT_EQ(paints[2].GetColor(), 0);
    EXPECT_EQ(paints[2].GetRenderBlock().itsTexturePos, nullptr);
    EXPECT_EQ(paints[1].GetColor(), 40);
    EXPECT_TRUE(pointsIntoItself(paints[0]));
    EXPECT_TRUE(pointsIntoItself(paints[1]));

    zqvector<PaintBallInfo> copy(paints);
    EXPECT_EQ(copy[0].GetDiameter(), paints[0].GetDiameter());
    EXPECT_TRUE(pointsIntoItself(copy[0]));
    zqvector<PaintBallInfo> assigned(4);
    assigned = paints;
    EXPECT_TRUE(pointsIntoItself(assigned[1]));
    paints.SetCapacity(3);
    EXPECT_TRUE(pointsIntoItself(assigned[1]));
}

// Index entries: a null name, an inner line list with room for four lines
// and a clear flag when new; assignment copies the name pointer and the
// flag and gives the entry its own copy of the lines.
TEST(FigureTemplateInstanceTest, CachedEntriesCarryTheirLineListsAsElements)
{
    const char* const lines[] = {"a", "b", "c", "d", "e"};
    zqvector<CachedEntry> entries;
    entries.SetCapacity(2);
    entries.Reserve(3);
    EXPECT_EQ(entries.GetCapacity(), 4);

    CachedEntry* block = RawBlock<CachedEntry>(2);
    zqvector<CachedEntry>::ConstructElements(block, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(block[i].Tag(), nullptr);
        EXPECT_EQ(block[i].GetNumLines(), 0);
        EXPECT_EQ(block[i].GetLineCapacity(), 4);
        EXPECT_FALSE(block[i].Accessed());
    }

    const char* name = "Eyes";
    block[0] = CachedEntry(name);
    for (const char* line : lines)
        block[0].Append(line);
    block[0].SetAccessed();

    CachedEntry* copy = RawBlock<CachedEntry>(2);
    zqvector<CachedEntry>::ConstructElements(copy, 2);
    zqvector<CachedEntry>::CopyElements(copy, block, 2);
    zqvector<CachedEntry>::FreeData(block, 2);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(copy[0].Tag(), name);
    EXPECT_TRUE(copy[0].Accessed());
    ASSERT_EQ(copy[0].GetNumLines(), 5);
    EXPECT_EQ(copy[0][4], lines[4]);
    EXPECT_EQ(copy[1].Tag(), nullptr);
    EXPECT_FALSE(copy[1].Accessed());
    zqvector<CachedEntry>::FreeData(copy, 2);
}

// Frame data and figures are shared through counting pointers: the last
// reference deletes the figure through its virtual destructor.
TEST(FigureTemplateInstanceTest, CountedFrameDataDiesWithItsLastReference)
{
    auto* figure = new XOrbel(nullptr);
    XTSmartPtr<XOrbel*> watch(figure);
    XTRefCountSmartPtr<XOrbelDataBase*> data(figure);
    {
        XTRefCountSmartPtr<XOrbel*> owner(figure);
        EXPECT_EQ(figure->GetRefCount(), 2);
        data = nullptr;
        EXPECT_EQ(figure->GetRefCount(), 1);
        EXPECT_EQ(watch.Get(), figure);
    }
    EXPECT_EQ(watch.Get(), nullptr);
}

} // namespace
