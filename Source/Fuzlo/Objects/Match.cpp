/*
 * Screens objects one at a time or by the list, passing those that satisfy a predicate and
 * refusing null or deletion-marked ones. The list and count functions go through the virtual
 * ScreenZura, which checks that the object is live, calls the virtual Test and applies the mode,
 * so a subclass usually supplies only Test. Matches with several tests replace ScreenZura with a
 * loop over test indexes. One of them holds clones of other matches and calls their ScreenZura in
 * turn, so matches can nest, each level with its own mode.
 */
#include "Objects/Match.h"

#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Characters/PetSprite.h"

namespace {

// Reserves at least double the present count, so repeated appends to one list do not reallocate
// each time. With 10 entries and 3 more it asks for 20; with 2 entries and 9 more, for 11.
template <class List>
void ReserveMatches(List& out, int32_t more)
{
    const int32_t count = out.GetSize();
    out.Reserve(count + more > 2 * count ? count + more : 2 * count);
}

// The two overloads give the templates below a raw pointer from either kind of list, so one body
// serves both.
ZuraSprite* EntryOf(ZuraSprite* entry)
{
    return entry;
}

ZuraSprite* EntryOf(const XTSmartPtr<ZuraSprite*>& entry)
{
    return entry.Get();
}

template <class In, class Out>
int ScreenInto(const Match& match, const In& in, Out& out, bool keepSlots)
{
    const int32_t n = in.GetSize();
    if (n == 0)
        return 0;
    ReserveMatches(out, n);
    int appended = 0;
    for (int32_t i = 0; i < n; ++i) {
        ZuraSprite* passed = match.ScreenZura(EntryOf(in[i]));
        if (passed != nullptr || keepSlots) {
            out.Append(passed);
            ++appended;
        }
    }
    // With keepSlots every input entry was appended, passed or not, so n is the number appended,
    // nulls included.
    return keepSlots ? n : appended;
}

template <class List>
int CountIn(const Match& match, const List& list)
{
    int count = 0;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        if (match.ScreenZura(EntryOf(list[i])) != nullptr)
            ++count;
    }
    return count;
}

} // namespace

Match::~Match() = default;

ZuraSprite* Match::ScreenZura(ZuraSprite* zura) const
{
    // This must come before the mode is applied: otherwise eMatch_None would turn the refusal of
    // null or a dying object into a pass.
    if (!IsLive(zura))
        return nullptr;
    const bool passed = Test(zura, 0);
    if (m_Mode == eMatch_None)
        return passed ? nullptr : zura;
    return passed ? zura : nullptr;
}

// A subclass has to override this. Otherwise its clone is a plain Match that has lost the
// subclass's test and fields, and MaxiMatch stores only clones.
Match* Match::Clone() const
{
    return new Match(*this);
}

bool Match::Test(ZuraSprite*, int) const
{
    return true;
}

int Match::ScreenList(zqvector<ZuraSprite*>& list, bool keepSlots) const
{
    if (list.GetSize() == 0)
        return 0;
    if (keepSlots) {
        for (int32_t i = 0; i < list.GetSize(); ++i)
            list[i] = ScreenZura(list[i]);
        return list.GetSize();
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        // kept never runs ahead of i, so the write lands on an entry already read. If entries 0
        // and 2 of three pass, entry 2 moves to slot 1 and the list is cut to 2.
        if (ZuraSprite* passed = ScreenZura(list[i]))
            list[kept++] = passed;
    }
    list.SetSize(kept);
    return kept;
}

int Match::ScreenList(zqvector<XTSmartPtr<ZuraSprite*>>& list, bool keepSlots) const
{
    if (list.GetSize() == 0)
        return 0;
    if (keepSlots) {
        for (int32_t i = 0; i < list.GetSize(); ++i)
            list[i] = ScreenZura(list[i].Get());
        return list.GetSize();
    }
    // Smart pointers move by assignment (re-aiming), never as bytes.
    int32_t kept = 0;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        if (ZuraSprite* passed = ScreenZura(list[i].Get()))
            list[kept++] = passed;
    }
    list.SetSize(kept);
    return kept;
}

int Match::ScreenList(const zqvector<ZuraSprite*>& in, zqvector<ZuraSprite*>& out, bool keepSlots) const
{
    return ScreenInto(*this, in, out, keepSlots);
}

int Match::ScreenList(const zqvector<ZuraSprite*>& in, zqvector<XTSmartPtr<ZuraSprite*>>& out, bool keepSlots) const
{
    return ScreenInto(*this, in, out, keepSlots);
}

int Match::ScreenList(const zqvector<XTSmartPtr<ZuraSprite*>>& in, zqvector<ZuraSprite*>& out, bool keepSlots) const
{
    return ScreenInto(*this, in, out, keepSlots);
}

int Match::ScreenList(const zqvector<XTSmartPtr<ZuraSprite*>>& in, zqvector<XTSmartPtr<ZuraSprite*>>& out,
    bool keepSlots) const
{
    return ScreenInto(*this, in, out, keepSlots);
}

int Match::CountMatch(const zqvector<ZuraSprite*>& list) const
{
    return CountIn(*this, list);
}

int Match::CountMatch(const zqvector<XTSmartPtr<ZuraSprite*>>& list) const
{
    return CountIn(*this, list);
}

// ---- kind matches ----

bool ChrzMatch::Test(ZuraSprite* zura, int) const
{
    // Here and in the kind tests below the object is used without a null check, because ScreenZura
    // refuses null before it calls Test.
    return zura->GetIsChrz();
}

bool BabyMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetIsBaby();
}

bool FuzloMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetIsFuzlo();
}

bool PurrixMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetIsPurrix();
}

bool WoofelMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetIsWoofel();
}

bool MiceMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetIsMice();
}

bool VodaMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetIsVoda();
}

bool ClotMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetIsClot();
}

bool PropMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetAdjValue(eAdjType) == 4;
}

bool DoorMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetAdjValue(eAdjType) == 2;
}

bool BaskMatch::Test(ZuraSprite* zura, int) const
{
    return zura->IsBasketLike();
}

bool BowlMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetAdjValue(eAdjVoda) == 8;
}

bool PictureBookMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetAdjValue(eAdjVoda) == 39;
}

bool PerchletMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetAdjValue(eAdjVoda) == 30;
}

bool SpoonMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetAdjValue(eAdjVoda) == 50;
}

bool StainMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetAdjValue(eAdjVoda) == 29;
}

bool DodgeMatch::Test(ZuraSprite* zura, int) const
{
    return zura->GetDodgeable();
}

bool LiveMatch::Test(ZuraSprite* zura, int) const
{
    if (zura->GetIsFuzlo()) {
        // A failed cast or a different index does not refuse yet; the object still gets the baby
        // test below.
        if (auto* pet = dynamic_cast<PetSprite*>(zura); pet != nullptr && pet->GetMyAdoptedPetIndex(true) == m_Index)
            return true;
    }
    if (zura->GetIsBaby()) {
        if (auto* baby = dynamic_cast<BabySprite*>(zura); baby != nullptr)
            return baby->GetMyAdoptedPetIndex(true) == m_Index;
    }
    return false;
}

// ---- many-test matches ----

ZuraSprite* ManyMatch::ScreenZura(ZuraSprite* zura) const
{
    // With no tests at all, eMatch_All and eMatch_None pass every live object and eMatch_Any
    // passes none, since the loops never run.
    const int n = GetTestSize();
    if (!IsLive(zura))
        return nullptr;
    switch (m_Mode) {
    case eMatch_All:
        for (int i = 0; i < n; ++i) {
            if (!Test(zura, i))
                return nullptr;
        }
        return zura;
    case eMatch_Any:
        for (int i = 0; i < n; ++i) {
            if (Test(zura, i))
                return zura;
        }
        return nullptr;
    case eMatch_None:
        for (int i = 0; i < n; ++i) {
            if (Test(zura, i))
                return nullptr;
        }
        return zura;
    default:
        return nullptr;
    }
}

MaxiMatch::MaxiMatch(const Match& first, EMatch mode) : ManyMatch(mode)
{
    Append(first);
}

// The sub-matches are cloned, not shared: each MaxiMatch deletes its own, so copied pointers would
// be deleted twice.
MaxiMatch::MaxiMatch(const MaxiMatch& other) : ManyMatch(other)
{
    for (int32_t i = 0; i < other.m_Matches.GetSize(); ++i)
        Append(*other.m_Matches[i]);
}

MaxiMatch& MaxiMatch::operator=(const MaxiMatch& other)
{
    // Without this check, self-assignment would delete the sub-matches before they could be
    // cloned.
    if (&other == this)
        return *this;
    ManyMatch::operator=(other);
    DeleteMatches();
    for (int32_t i = 0; i < other.m_Matches.GetSize(); ++i)
        Append(*other.m_Matches[i]);
    return *this;
}

MaxiMatch::~MaxiMatch()
{
    DeleteMatches();
}

void MaxiMatch::DeleteMatches()
{
    for (int32_t i = 0; i < m_Matches.GetSize(); ++i)
        delete m_Matches[i];
    m_Matches.RemoveAll();
}

void MaxiMatch::Append(const Match& match)
{
    m_Matches.Append(match.Clone());
}

bool MaxiMatch::Test(ZuraSprite* zura, int index) const
{
    // Calling the sub-match's ScreenZura rather than its Test keeps its own mode: a sub-match in
    // eMatch_None counts as true here when its test fails.
    return index >= 0 && index < m_Matches.GetSize() && m_Matches[index]->ScreenZura(zura) != nullptr;
}

AdjMatch::AdjMatch(EAdj adj, ETest test, int value, EMatch mode) : ManyMatch(mode)
{
    Append(adj, test, value);
}

// The three lists run in parallel, one entry each per test, so they must always grow together;
// Test bounds the index by m_Adjs alone.
void AdjMatch::Append(EAdj adj, ETest test, int value)
{
    m_Adjs.Append(adj);
    m_Tests.Append(test);
    m_Values.Append(value);
}

bool AdjMatch::Test(ZuraSprite* zura, int index) const
{
    if (index < 0 || index >= m_Adjs.GetSize())
        return false;
    // Both sides are widened to 64 bits so that the difference of two far-apart ints cannot
    // overflow.
    const int64_t v = zura->GetAdjValue(m_Adjs[index]);
    const int64_t x = m_Values[index];
    switch (m_Tests[index]) {
    case eTest_Equal:
        return v == x;
    case eTest_AtLeast:
        return v >= x;
    case eTest_AtMost:
        return v <= x;
    case eTest_NotEqual:
        return v != x;
    case eTest_Near:
        // The bound is exclusive: for x = 60, values 51 to 69 pass and 50 and 70 do not.
        // eTest_Close likewise takes 41 to 79.
        return std::llabs(v - x) < 10;
    case eTest_Close:
        return std::llabs(v - x) < 20;
    default:
        return false;
    }
}

GUIDMatch::GUIDMatch(int16_t id, EMatch mode) : ManyMatch(mode)
{
    Append(id);
}

void GUIDMatch::Append(int16_t id)
{
    m_IDs.Append(id);
}

bool GUIDMatch::Test(ZuraSprite* zura, int index) const
{
    // Each id is a separate test, so a match on several different ids needs eMatch_Any to accept
    // one of them; under eMatch_All, the default, no object could equal them all.
    return index >= 0 && index < m_IDs.GetSize() && zura->GetSessionID() == m_IDs[index];
}
