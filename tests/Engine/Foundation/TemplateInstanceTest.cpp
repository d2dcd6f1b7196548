// The array and smart-pointer instances the engine relies on, each with its
// real element type: what a new element holds, what relocation, copying and
// removal do to it, and how owned and watched objects fare.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Foundation/FindFiles.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XMemory.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/XTimestamp.h"
#include "Foundation/zqvector.h"
#include "Graphics/Vertex4List.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XRegion.h"
#include "Baby/BabySprite.h"
#include "Figure/XSkeleton.h"
#include "Items/Zeduzozad_Frog.h"
#include "World/Sprite_Case.h"
#include "Objects/ZuraSprite.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "Shell/ShellRequest.h"

namespace {

// ---- the declared fixed-size arrays keep their sizes ----

static_assert(decltype(XDrawPort::sCircleWidthMemory)::GetSize() == 8385);
// These are checked at compile time, so a changed array size stops the build instead of failing a
// test.
static_assert(decltype(XDrawPort::sCircleDeltaOffsetMemory)::GetSize() == 8);
static_assert(decltype(XDrawPort::sColorIndexTranslateTable)::GetSize() == 256);
static_assert(decltype(Vertex4List::s_fuzzTables)::GetSize() == 8);
static_assert(decltype(XSkeleton::s_Skeletons)::GetSize() == 4);
// With no padding and no further fields, every byte of the record belongs to one of the two paths,
// which the bytewise comparisons below depend on.
static_assert(sizeof(FoundFileRecord) == 2 * cMaxPath, "two path fields, nothing else");

// ---- plain elements: zero when new, copied by value ----

template <class T>
struct PlainTraits;

// Covers the integer types and ELoadType. The primary template has no definition, so adding a type
// to PlainTypes without a matching specialization fails to compile.
template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct PlainTraits<T> {
    // Gives 1, 4, 7, 10 for indexes 0 to 3 and 28 for 9: all distinct, none zero, and small enough
    // for a signed char.
    static T Make(int i) { return static_cast<T>(i * 3 + 1); }
};

template <>
struct PlainTraits<plat::ModuleHandle> {
    static plat::ModuleHandle Make(int i)
    {
        // The handles are made-up addresses, 64, 128 and so on, which are only stored and
        // compared. Adding 1 keeps index 0 from giving a null handle.
        return reinterpret_cast<plat::ModuleHandle>(static_cast<uintptr_t>(64 * (i + 1)));
    }
};

template <>
struct PlainTraits<XPoint> {
    static XPoint Make(int i) { return XPoint(i + 1, -i - 7); }
};

template <>
struct PlainTraits<XRect> {
    // The four edges differ, 0, 1, 20, 30 for index 0, so a copy that mixed up or dropped a field
    // would show.
    static XRect Make(int i) { return XRect(i, i + 1, i + 20, i + 30); }
};

template <>
struct PlainTraits<FoundFileRecord> {
    static FoundFileRecord Make(int i)
    {
        // Zeroing the record first matters: snprintf leaves the bytes after the terminator alone,
        // and SameBytes compares those too.
        FoundFileRecord r{};
        std::snprintf(r.itsFileName, sizeof r.itsFileName, "file%d.toy", i);
        std::snprintf(r.itsRelativePath, sizeof r.itsRelativePath, "sub%d\\", i);
        return r;
    }
};

// Compares the raw storage, padding included, so it suits only types without padding whose equal
// values have equal bytes.
template <class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Requires both that every byte is zero and that the value matches a value-initialized T, so the
// two notions of zero must agree for the type.
template <class T>
bool IsZero(const T& value)
{
    static const T zero{};
    unsigned char bytes[sizeof(T)] = {};
    return std::memcmp(&value, bytes, sizeof(T)) == 0 && SameBytes(value, zero);
}

template <class T>
class PlainInstanceTest : public ::testing::Test {};

using PlainTypes = ::testing::Types<int32_t, int16_t, unsigned char, signed char, ELoadType,
    plat::ModuleHandle, XPoint, XRect, FoundFileRecord>;
TYPED_TEST_SUITE(PlainInstanceTest, PlainTypes);

TYPED_TEST(PlainInstanceTest, NewElementsAreZeroAndCopiesAreValues)
{
    using T = TypeParam;
    using Traits = PlainTraits<T>;

    zqvector<T> v(2);
    v.SetSize(3);
    // Room for 2 was too small for 3 elements, and the vector grew to 4 rather than to exactly 3.
    ASSERT_EQ(v.GetCapacity(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(IsZero(v[i])) << "element " << i;
        v[i] = Traits::Make(i);
    }

    // Shrinking to the exact size leaves no spare slot, so the Append that follows has to relocate
    // once more.
    v.SetCapacity(3); // relocation keeps every value
    v.Append(Traits::Make(3));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SameBytes(v[i], Traits::Make(i))) << "element " << i;

    zqvector<T> copy(v);
    copy[0] = Traits::Make(9);
    EXPECT_TRUE(SameBytes(v[0], Traits::Make(0)));

    // The target starts larger than the source in both size and room. Assignment takes over the
    // size of 4 but keeps the existing capacity of 10.
    zqvector<T> target(10);
    target.SetSize(7);
    target = v;
    EXPECT_EQ(target.GetSize(), 4);
    EXPECT_EQ(target.GetCapacity(), 10);
    EXPECT_TRUE(SameBytes(target[3], Traits::Make(3)));

    // Values 0, 1, 2, 3 become 0, 2, 3: the later elements move down and keep their order.
    v.RemoveAt(1);
    ASSERT_EQ(v.GetSize(), 3);
    EXPECT_TRUE(SameBytes(v[0], Traits::Make(0)));
    EXPECT_TRUE(SameBytes(v[1], Traits::Make(2)));
    EXPECT_TRUE(SameBytes(v[2], Traits::Make(3)));
}

// ---- records with their own new-element rules ----

TEST(TemplateInstanceTest, NewShellRequestHasNoKindAndZeroFields)
{
    zqvector<ShellRequest> requests(1);
    requests.SetSize(2);
    requests[0] = ShellRequest(eShlRequest_Pledge, 42);
    // The vector is full at 2, so the Append below has to relocate the pledge request as well as
    // add a new one.
    requests.SetCapacity(2);
    requests.Append();
    EXPECT_EQ(requests[0].GetKind(), eShlRequest_Pledge);
    EXPECT_EQ(requests[0].GetPetID(), 42);
    // Element 1 was added by SetSize and element 2 by Append, so both ways of adding are held to
    // the same defaults.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(requests[i].GetKind(), eShlRequest_None);
        EXPECT_EQ(requests[i].GetPetID(), 0);
        EXPECT_EQ(requests[i].GetMenu(), nullptr);
        EXPECT_EQ(requests[i].GetZura(), nullptr);
    }
}

class TimestampInstanceTest : public ::testing::Test {
protected:
};

TEST_F(TimestampInstanceTest, NewTimestampsHoldTheCurrentTime)
{
    // The clock is moved between the steps, so each element's value tells when it was constructed.
    zqvector<XTimestamp> times;
    plat::SetWallClockForTesting(1000);
    times.SetSize(2);
    plat::SetWallClockForTesting(2000);
    times.Append();
    // Runs while the clock still reads 2000. The values checked below show that relocation copies
    // the old times instead of taking new ones, and that the spare slots do not fix a time for
    // later elements.
    times.SetCapacity(5);
    plat::SetWallClockForTesting(3000);
    times.SetSize(4);
    ASSERT_EQ(times.GetSize(), 4);
    EXPECT_EQ(int32_t(times[0]), 1000);
    EXPECT_EQ(int32_t(times[1]), 1000);
    EXPECT_EQ(int32_t(times[2]), 2000);
    EXPECT_EQ(int32_t(times[3]), 3000);

    times.RemoveAt(1);
    ASSERT_EQ(times.GetSize(), 3);
    EXPECT_EQ(int32_t(times[1]), 2000);
    EXPECT_EQ(int32_t(times[2]), 3000);
}

// Fills the record with values derived from its arguments, so a mixed-up record shows: class 100
// gets item index 101. The new GUID tells records apart even when their other fields agree.
LoadInfo NamedRecord(const char* name, int16_t classID)
{
    LoadInfo info(-1, name);
    info.itsClassID = classID;
    info.itsItemIndex = classID + 1;
    info.itsLoadType = eLoadType_Voda;
    info.itsGUID.MakeGUID();
    std::snprintf(info.itsText, sizeof info.itsText, "text of %s", name);
    return info;
}

TEST(TemplateInstanceTest, LoadInfoCatalogueCopiesWholeRecords)
{
    zqvector_unsafe<LoadInfo> catalogue;
    catalogue.Reserve(3);
    // The reference is valid only while this element stays in place, so it is not used after
    // RemoveLast. Removing the element also makes "Ball" index 0.
    const LoadInfo& fresh = catalogue.Append();
    EXPECT_EQ(fresh.itsClassID, -1);
    EXPECT_STREQ(fresh.itsName, "");
    EXPECT_EQ(fresh.itsItemIndex, -1);
    EXPECT_EQ(fresh.itsLoadType, eLoadType_None);
    EXPECT_EQ(fresh.itsGUID, XGUID::c_InvalidID);
    catalogue.RemoveLast();

    const LoadInfo a = NamedRecord("Ball", 100);
    const LoadInfo b = NamedRecord("Bone", 200);
    const LoadInfo c = NamedRecord("Bell", 300);
    catalogue.Append(a);
    catalogue.Append(b);
    catalogue.Append(c);
    catalogue.Append(a); // grows: the records move by assignment
    ASSERT_EQ(catalogue.GetSize(), 4);
    // Reserve gave room for 3, and the fourth record doubled that to 6.
    EXPECT_EQ(catalogue.GetCapacity(), 6);
    EXPECT_STREQ(catalogue[1].itsBreedName, "Bone");
    EXPECT_EQ(catalogue[1].itsGUID, b.itsGUID);

    catalogue.RemoveAt(0); // shifts the rest down as bytes
    ASSERT_EQ(catalogue.GetSize(), 3);
    EXPECT_STREQ(catalogue[0].itsName, "Bone");
    EXPECT_EQ(catalogue[0].itsGUID, b.itsGUID);
    EXPECT_STREQ(catalogue[1].itsText, "text of Bell");
    // Index 2 now holds the second copy of "Ball", whose item index is 100 + 1.
    EXPECT_EQ(catalogue[2].itsItemIndex, 101);

    catalogue.Compact();
    EXPECT_EQ(catalogue.GetCapacity(), 3);
    EXPECT_STREQ(catalogue[1].itsVisualBreedName, "Bell");
    EXPECT_EQ(catalogue[1].itsLoadType, eLoadType_Voda);
}

// Blocks relocated while locked keep their address, contents and lock
// count, and destroying the old element frees nothing the new one uses.
TEST(TemplateInstanceTest, LockedMemoryBlocksSurviveRelocation)
{
    // Room for one element makes the second Append relocate the first while it is still locked.
    zqvector<XMemory> blocks(1);
    XMemory& first = blocks.Append();
    EXPECT_EQ(first.GetLibraryList(), nullptr);
    EXPECT_FALSE(first.IsAllocated());
    first.XAllocate("first block", 0);
    char* text = static_cast<char*>(first.XLock());
    // The second lock raises the count to 2, which is why one unlock further down must leave the
    // block locked and only the next one frees it.
    first.XLock();
    ASSERT_NE(text, nullptr);

    blocks.Append().XAllocate("second block", 0); // regrows: element 0 is reassigned
    blocks.SetCapacity(2);
    ASSERT_EQ(blocks.GetSize(), 2);
    // The earlier reference went stale when the vector regrew, so the element is fetched again.
    // Its memory must still be at the address taken before the move.
    XMemory& moved = blocks[0];
    EXPECT_EQ(moved.GetDerefMemory(), text);
    EXPECT_STREQ(static_cast<const char*>(moved.GetDerefMemory()), "first block");
    moved.XUnlock();
    EXPECT_TRUE(moved.IsLocked());
    moved.XUnlock();
    EXPECT_FALSE(moved.IsLocked());

    zqvector<XMemory> copy(blocks);
    // Destroys the original elements, so the text read next can only come from what the copy
    // holds.
    blocks.RemoveAll();
    const char* kept = static_cast<const char*>(copy[1].XLock());
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept, "second block");
    copy[1].XUnlock();
}

TEST(TemplateInstanceTest, RegionElementsAreDefaultRegionsAndCopyDeeply)
{
    zqvector<XRegion> regions;
    regions.SetSize(2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(regions[i].GetN(), 0);
        EXPECT_EQ(regions[i].GetBounds(), XRect());
    }

    // Merge threshold 2000: a merge that wastes 100 pixels happens.
    regions[0].Append(XRect(0, 0, 10, 10));
    // The two squares cover 200 pixels and their common bounds 30 by 10, or 300, so merging wastes
    // 100 and leaves a single rectangle.
    regions[0].Append(XRect(20, 0, 30, 10));
    EXPECT_EQ(regions[0].GetN(), 1);

    // Room for 50 rectangles: the 51st far-apart one is merged in.
    for (int i = 0; i < 51; ++i)
        regions[1].Append(XRect(100 * i, 100 * i, 100 * i + 1, 100 * i + 1));
    // Joining two neighbours would give bounds of 101 by 101 for 2 covered pixels, far above the
    // threshold, so they stay apart until the room runs out.
    EXPECT_EQ(regions[1].GetN(), 50);

    zqvector<XRegion> copy(regions);
    regions.SetSize(3); // relocates and adds a fresh region
    EXPECT_EQ(regions[2].GetN(), 0);
    EXPECT_EQ(regions[0][0], XRect(0, 0, 30, 10));
    // Emptying the original must not reach the copy made earlier, which still has its one merged
    // rectangle.
    regions[0].SetNull();
    EXPECT_EQ(copy[0].GetN(), 1);
    EXPECT_EQ(copy[1].GetN(), 50);
    EXPECT_EQ(copy[1].GetBounds(), regions[1].GetBounds());
}

// ---- owning pointers and smart pointers of sprites ----

// Deleting through the list's base pointer runs the most derived
// destructor, which empties the watchers' rings.
TEST(TemplateInstanceTest, SpriteListDeleteAllDeletesEachSprite)
{
    zqvector<ZuraSprite*> sprites(2);
    sprites.Append(new BabySprite);
    // The null entry between two live sprites checks that deletion copes with empty slots.
    sprites.Append(nullptr);
    sprites.Append(new Zeduzozad_Frog);
    XTSmartPtr<BabySprite*> baby(static_cast<BabySprite*>(sprites[0]));
    XTSmartPtr<Sprite_Case*> chest(static_cast<Sprite_Case*>(sprites[2]));

    // Deletes the sprites but keeps the slots, now null, whereas DeleteAll further down also drops
    // the size to 0 and keeps only the capacity.
    sprites.DeleteElements();
    EXPECT_EQ(sprites.GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sprites[i], nullptr);
    EXPECT_EQ(baby.Get(), nullptr);
    EXPECT_EQ(chest.Get(), nullptr);

    sprites[1] = new BabySprite;
    XTSmartPtr<ZuraSprite*> plain(sprites[1]);
    sprites.DeleteAll();
    EXPECT_EQ(sprites.GetSize(), 0);
    EXPECT_EQ(sprites.GetCapacity(), 4);
    EXPECT_EQ(plain.Get(), nullptr);
}

TEST(TemplateInstanceTest, SmartSpritePointersStayAimedThroughTheirVectors)
{
    // Both sprites are declared before the vectors, so they outlive the pointers that watch them.
    Zeduzozad_Frog a;
    BabySprite b;
    zqvector<XTSmartPtr<ZuraSprite*>> watchers(1);
    watchers.SetSize(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(watchers[i].Get(), nullptr);
    watchers[0] = &a;
    watchers[2] = &b;
    // True only when the given pointer is the sole member of the sprite's ring, so a leftover link
    // from an old copy would make it false.
    EXPECT_TRUE(a._IsOnlySmartPtr(watchers[0]));

    watchers.SetCapacity(8); // relocation joins the copies before the old leave
    EXPECT_TRUE(a._IsOnlySmartPtr(watchers[0]));
    EXPECT_TRUE(b._IsOnlySmartPtr(watchers[2]));
    EXPECT_FALSE(watchers[1].IsAttached());

    {
        zqvector<XTSmartPtr<ZuraSprite*>> copy(watchers);
        EXPECT_EQ(copy[2].Get(), &b);
        EXPECT_FALSE(b._IsOnlySmartPtr(watchers[2])); // both copies watch b
    }
    EXPECT_TRUE(b._IsOnlySmartPtr(watchers[2]));

    {
        zqvector<XTSmartPtr<ZuraSprite*>> later(watchers);
        {
            BabySprite c;
            // The sprite lives only to the end of this block, while the vector watching it lives
            // on.
            later[1] = &c;
            later.SetSize(2); // the dropped pointer leaves b's ring
            EXPECT_TRUE(b._IsOnlySmartPtr(watchers[2]));
        }
        EXPECT_EQ(later[1].Get(), nullptr); // c died and nulled its relocated watcher
        EXPECT_EQ(later[0].Get(), &a);
    }
    // Destroying the vector took its pointers out of the rings.
    EXPECT_TRUE(a._IsOnlySmartPtr(watchers[0]));
}

TEST(TemplateInstanceTest, AdoptedBabyPointersKeepTheirRingsInTheSafeVector)
{
    FuzloInfo babies[4];
    zqvector_safe<XTSmartPtr<FuzloInfo*>> adopted;
    // Room for 2 and four pointers to add, so the loop regrows the vector while it already holds
    // linked pointers.
    adopted.Reserve(2);
    for (FuzloInfo& baby : babies)
        adopted.Append(XTSmartPtr<FuzloInfo*>(&baby));
    ASSERT_EQ(adopted.GetSize(), 4);
    EXPECT_EQ(adopted.GetCapacity(), 4);

    adopted.RemoveAt(1); // rebuilt: every remaining pointer is a new link
    ASSERT_EQ(adopted.GetSize(), 3);
    EXPECT_EQ(adopted[0].Get(), &babies[0]);
    EXPECT_EQ(adopted[1].Get(), &babies[2]);
    EXPECT_EQ(adopted[2].Get(), &babies[3]);
    EXPECT_FALSE(babies[1].IsAttached()); // the removed pointer left its ring
    // The temporary pointers from the loop and the elements from before the rebuild must all have
    // left the rings, or these checks would fail.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(adopted[i].Get()->_IsOnlySmartPtr(adopted[i])) << i;

    adopted.RemoveLast();
    EXPECT_FALSE(babies[3].IsAttached());
    // Growing to 6 and then trimming to the size of 2 relocates the pointers twice, and the ring
    // must still hold just the current one.
    adopted.SetCapacity(6);
    adopted.Compact();
    EXPECT_EQ(adopted.GetCapacity(), 2);
    EXPECT_TRUE(babies[2]._IsOnlySmartPtr(adopted[1]));

    {
        FuzloInfo dying;
        // The object dies at the end of this block. Its element stays in the vector and reads as
        // null, and its neighbours are untouched.
        adopted.Append(&dying);
    }
    EXPECT_EQ(adopted[2].Get(), nullptr);
    EXPECT_EQ(adopted[0].Get(), &babies[0]);
}

// ---- arrays of vectors ----

TEST(TemplateInstanceTest, ArrayOfVectorsBuildsEightEmptyVectorsAndCopiesDeeply)
{
    zqarray<zqvector<int32_t>, 8> tables;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tables[i].GetSize(), 0);
        EXPECT_EQ(tables[i].GetCapacity(), 0);
        // Even an empty vector without capacity hands out a non-null data pointer, so null cannot
        // serve as a test for emptiness.
        EXPECT_NE(tables[i].GetData(), nullptr);
    }
    tables[7].Append(5);
    tables[7].Append(6);
    zqarray<zqvector<int32_t>, 8> copy;
    // The room reserved beforehand shows that array assignment works element by element into
    // existing storage: the size becomes 2 and the capacity stays 10.
    copy[7].Reserve(10);
    copy = tables;
    EXPECT_EQ(copy[7].GetSize(), 2);
    EXPECT_EQ(copy[7].GetCapacity(), 10);
    EXPECT_NE(copy[7].GetData(), tables[7].GetData());
    tables[7][0] = 99;
    EXPECT_EQ(copy[7][0], 5);
}

} // namespace
