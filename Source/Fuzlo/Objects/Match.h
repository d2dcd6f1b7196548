#pragma once
// Match predicates over interactive objects: is this a character, a spoon,
// is its adjective 21 at least 60, is its session id one of these. Code that
// looks for objects builds a match on the stack and hands it to a host query
// (Host::GetHostList, Host::GetHostSize) or screens a list it already has.
//
// Every match refuses null and objects marked for deletion, in every mode,
// so no query returns an object that is about to disappear.
//
// Copies take the mode and the class's own fields, never the smart-pointer
// ring: pointers aimed at one match never move to another. Clone makes a new
// object of the same class through the one allocator; the caller owns it.

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "Foundation/XSmartObject.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Objects/Host.h"
#include "Objects/ObjectTypes.h"
#include "Objects/ZuraSprite.h"

// The mode. Plain matches: 2 negates, every other value is plain. Many-test
// matches: 0 all tests, 1 any test, 2 no test, other values nothing passes.
enum EMatch : int32_t {
    eMatch_All = 0,
    eMatch_Any = 1,
    eMatch_None = 2,
};

// The comparisons of AdjMatch (v the object's adjective, x the test's
// value): 0 v = x, 1 v >= x, 2 v <= x, 3 v != x, 4 |v - x| < 10,
// 5 |v - x| < 20; any other value is never true.
enum ETest : int32_t {
    eTest_Equal = 0,
    eTest_AtLeast = 1,
    eTest_AtMost = 2,
    eTest_NotEqual = 3,
    eTest_Near = 4,
    eTest_Close = 5,
};

class Match : public XSmartObject {
public:
    explicit Match(EMatch mode = eMatch_All) : m_Mode(mode) {}
    Match(const Match& other) : XSmartObject(), m_Mode(other.m_Mode) {}
    Match& operator=(const Match& other)
    {
        m_Mode = other.m_Mode;
        return *this;
    }
    ~Match() override;

    // ---- virtual operations, in table order ----

    // The object when it passes, else null.
    virtual ZuraSprite* ScreenZura(ZuraSprite* zura) const;
    virtual Match* Clone() const;
    // Test `index` on a live object; the plain match answers true.
    virtual bool Test(ZuraSprite* zura, int index) const;

    EMatch GetMode() const { return m_Mode; }
    // True for the plain match in a passing mode, which passes every live
    // object: hosts build such lists without screening each entry.
    bool PassesEveryLive() const { return m_Mode != eMatch_None && typeid(*this) == typeid(Match); }

    // In place: without keepSlots the list keeps only what passes, in order;
    // with keepSlots each entry becomes ScreenZura(entry). Returns the
    // list's length afterwards (0 for an empty list).
    int ScreenList(zqvector<ZuraSprite*>& list, bool keepSlots) const;
    int ScreenList(zqvector<XTSmartPtr<ZuraSprite*>>& list, bool keepSlots) const;
    // From input to output: appends what passes (with keepSlots a null for
    // each other entry). Returns the number appended that passed, or with
    // keepSlots the input's length. An empty input leaves the output alone.
    int ScreenList(const zqvector<ZuraSprite*>& in, zqvector<ZuraSprite*>& out, bool keepSlots) const;
    int ScreenList(const zqvector<ZuraSprite*>& in, zqvector<XTSmartPtr<ZuraSprite*>>& out, bool keepSlots) const;
    int ScreenList(const zqvector<XTSmartPtr<ZuraSprite*>>& in, zqvector<ZuraSprite*>& out, bool keepSlots) const;
    int ScreenList(const zqvector<XTSmartPtr<ZuraSprite*>>& in, zqvector<XTSmartPtr<ZuraSprite*>>& out,
        bool keepSlots) const;
    // The number of entries that pass.
    int CountMatch(const zqvector<ZuraSprite*>& list) const;
    int CountMatch(const zqvector<XTSmartPtr<ZuraSprite*>>& list) const;

protected:
    // Refused in every mode: null and objects marked for deletion.
    static bool IsLive(const ZuraSprite* zura) { return zura != nullptr && !zura->GetShouldIBeDeleted(); }

    EMatch m_Mode;
};

// The kind matches: one test each, on what the object says it is.
#define CUBBIT_KIND_MATCH(Name)                                              \
    class Name : public Match {                                              \
    public:                                                                  \
        explicit Name(EMatch mode = eMatch_All) : Match(mode) {}             \
        Match* Clone() const override { return new Name(*this); }            \
        bool Test(ZuraSprite* zura, int index) const override;               \
    }
CUBBIT_KIND_MATCH(ChrzMatch);
CUBBIT_KIND_MATCH(BabyMatch);
CUBBIT_KIND_MATCH(FuzloMatch);
CUBBIT_KIND_MATCH(PurrixMatch);
CUBBIT_KIND_MATCH(WoofelMatch);
CUBBIT_KIND_MATCH(MiceMatch);
CUBBIT_KIND_MATCH(VodaMatch);
CUBBIT_KIND_MATCH(ClotMatch);
CUBBIT_KIND_MATCH(PropMatch);
CUBBIT_KIND_MATCH(DoorMatch);
CUBBIT_KIND_MATCH(BaskMatch);
CUBBIT_KIND_MATCH(BowlMatch);
CUBBIT_KIND_MATCH(PictureBookMatch);
CUBBIT_KIND_MATCH(PerchletMatch);
CUBBIT_KIND_MATCH(SpoonMatch);
CUBBIT_KIND_MATCH(StainMatch);
CUBBIT_KIND_MATCH(DodgeMatch);
#undef CUBBIT_KIND_MATCH

// A pet or baby whose record is the adopted record at the index.
class LiveMatch : public Match {
public:
    LiveMatch(int index, EMatch mode = eMatch_All) : Match(mode), m_Index(index) {}
    Match* Clone() const override { return new LiveMatch(*this); }
    bool Test(ZuraSprite* zura, int index) const override;

    int GetIndex() const { return m_Index; }

private:
    int m_Index;
};

// A match made of several tests combined by the mode.
class ManyMatch : public Match {
public:
    explicit ManyMatch(EMatch mode = eMatch_All) : Match(mode) {}
    ZuraSprite* ScreenZura(ZuraSprite* zura) const override;
    Match* Clone() const override { return new ManyMatch(*this); }
    // One test, the plain match's (true).
    virtual int GetTestSize() const { return 1; }

    EMatch SetMatch(EMatch mode) { return m_Mode = mode; }
    EMatch GetMatch() const { return m_Mode; }
};

// Sub-matches, each applying its own mode; owns clones of them.
class MaxiMatch : public ManyMatch {
public:
    explicit MaxiMatch(EMatch mode = eMatch_All) : ManyMatch(mode) {}
    MaxiMatch(const Match& first, EMatch mode = eMatch_All);
    MaxiMatch(const MaxiMatch& other);
    MaxiMatch& operator=(const MaxiMatch& other);
    ~MaxiMatch() override;

    Match* Clone() const override { return new MaxiMatch(*this); }
    bool Test(ZuraSprite* zura, int index) const override;
    int GetTestSize() const override { return m_Matches.GetSize(); }

    // Adds a clone of the match.
    void Append(const Match& match);

private:
    void DeleteMatches();

    zqvector<Match*> m_Matches; // owned
};

// Adjective comparisons.
class AdjMatch : public ManyMatch {
public:
    explicit AdjMatch(EMatch mode = eMatch_All) : ManyMatch(mode) {}
    AdjMatch(EAdj adj, ETest test, int value, EMatch mode = eMatch_All);

    Match* Clone() const override { return new AdjMatch(*this); }
    bool Test(ZuraSprite* zura, int index) const override;
    int GetTestSize() const override { return m_Adjs.GetSize(); }

    void Append(EAdj adj, ETest test, int value);

private:
    zqvector<EAdj> m_Adjs;
    zqvector<ETest> m_Tests;
    zqvector<int> m_Values;
};

// Session identifiers.
class GUIDMatch : public ManyMatch {
public:
    explicit GUIDMatch(EMatch mode = eMatch_All) : ManyMatch(mode) {}
    GUIDMatch(int16_t id, EMatch mode = eMatch_All);

    Match* Clone() const override { return new GUIDMatch(*this); }
    bool Test(ZuraSprite* zura, int index) const override;
    int GetTestSize() const override { return m_IDs.GetSize(); }

    void Append(int16_t id);

private:
    zqvector<int16_t> m_IDs;
};

// The host query into a list of a subclass pointer type. The match the
// caller passes must admit only objects of that type (a ChrzMatch for a
// list of characters); debug builds check each entry.
template <class T>
int RealGetZuraList(Host& host, zqvector<T*>& out, const Match& match, int flags)
{
    static_assert(std::is_base_of_v<ZuraSprite, T>, "a list of interactive objects");
    if ((flags & cHostClearList) != 0) {
        out.RemoveAll();
        flags &= ~cHostClearList;
    }
    zqvector<ZuraSprite*> found;
    host.GetHostList(found, match, flags);
    const int32_t n = found.GetSize();
    if (n == 0)
        return 0;
    const int32_t count = out.GetSize();
    out.Reserve(count + n > 2 * count ? count + n : 2 * count);
    for (int32_t i = 0; i < n; ++i) {
        ZuraSprite* zura = found[i];
        assert(zura == nullptr || dynamic_cast<T*>(zura) != nullptr);
        out.Append(static_cast<T*>(zura));
    }
    return n;
}
