#pragma once
// What the mind tests share: items and characters with chosen class,
// instance and session identifiers, a baby whose record carries the mind,
// and a wall clock the test sets.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "Baby/BabySprite.h"
#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
#include "Characters/Personality.h"
#include "Characters/PetSprite.h"
#include "support/TestPets.h"
#include "Foundation/XGUID.h"
#include "Objects/ZuraSprite.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"

namespace mindtest {

// A GUID whose first byte is `n` (0 gives the zero GUID).
inline XGUID Guid(uint8_t n)
{
    uint8_t bytes[16] = {n};
    XGUID id;
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), 16));
    id.StreamIn(in);
    return id;
}

// A sprite of a chosen class, session identifier and instance (a GUID
// whose first byte is `instance`).
template <class Base, int16_t DefaultSession, uint8_t DefaultInstance>
class MindSprite : public Base {
public:
    explicit MindSprite(int16_t classID, int16_t session = DefaultSession, uint8_t instance = DefaultInstance)
    {
        this->m_ClassID = classID;
        this->GetLoadInfo().itsClassID = session;
        this->GetLoadInfo().itsGUID = Guid(instance);
    }
};

using MindItem = MindSprite<ZuraSprite, 500, 0>;
using MindBaby = MindSprite<BabySprite, 100, 1>;
using MindPet = MindSprite<TestDog, 200, 2>;

// Goal class IDs for matrices filled by hand.
constexpr short cGoalA = 20001;
constexpr short cGoalB = 20002;

// The time every test starts at.
constexpr int64_t cMindStartTime = 1'000'000;

// Sets the wall clock before the fixture's personality takes its time.
struct MindClock {
    MindClock() { plat::SetWallClockForTesting(cMindStartTime); }
};

class MindTest : public ::testing::Test {
protected:

    AssociationMatrix& Matrix() { return *m_Baby.GetFuzloInfo()->GetAssociationMatrix(); }
    SpriteDescriptor& SpriteAttitudes() { return *m_Baby.GetFuzloInfo()->GetSpriteAttitudes(); }
    GoalDescriptor& GoalAttitudes() { return *m_Baby.GetFuzloInfo()->GetGoalAttitudes(); }

    MindClock m_Clock;
    MindBaby m_Baby{700, 100, 1};
    Personality m_Personality{XTSmartPtr<ZuraSprite*>(&m_Baby)};
};

} // namespace mindtest
