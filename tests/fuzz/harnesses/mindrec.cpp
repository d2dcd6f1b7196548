// The same bytes are first read as a baby's brain-value list (nine
// Characters/XBrain values): an accepted list must write back to exactly the
// bytes it was read from, and every brain must lie within 0..100.
//
// Association matrix records of saved babies (Characters/AssociationMatrix):
// a record read from a stream over the bytes; an accepted one must write
// back to exactly the bytes it was read from (the saved baby's checksum is
// taken that way). It is then given to a baby, whose personality is asked
// for attitudes, knowledge, fears and favourites over items of the record's
// classes in the world, and a copy is relaxed, cleaned up and has its first
// key deleted.

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/Personality.h"
#include "Characters/SBehaviorRegistry.h"
#include "Characters/XBrain.h"
#include "FuzzHarness.h"
#include "Objects/ZuraSprite.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"

namespace {

class MindrecItem : public ZuraSprite {
public:
    explicit MindrecItem(int16_t classID)
    {
        m_ClassID = classID;
        SetAdjValue(eAdjType, 1);
    }
};

// The brain-value list of a baby's record, read into the record's brains
// of each kind.
void MindrecBrains(const std::string& bytes)
{
    FuzloInfo record;
    zqvector<XBrain>& brains = record.GetBiorhythms();
    std::istringstream in(bytes);
    for (int i = 0; i < brains.GetSize(); ++i) {
        brains[i].InitBrain(static_cast<BrainType>(i % 5), i);
        brains[i].SetPeriodicity(i - 2);
        brains[i].SetPeriodicityWeight(50 - 10 * i);
        brains[i].SetCenteringRate(i - 4);
        brains[i].StreamIn(in);
        if (in.fail())
            return;
        if (brains[i].GetVal() < 0 || brains[i].GetVal() > 100)
            std::abort();
    }
    std::ostringstream out;
    for (int i = 0; i < brains.GetSize(); ++i) {
        brains[i].StreamOut(out);
        brains[i].Update();
        brains[i].SetVal(brains[i].GetVal());
    }
    if (out.str() != bytes.substr(0, out.str().size()))
        std::abort();
}

} // namespace

CUBBIT_FUZZ_HARNESS(mindrec)
{
    fuzz::SetUpEnvironment();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MindrecBrains(bytes);
    BabySprite baby;
    AssociationMatrix& matrix = *baby.GetFuzloInfo()->GetAssociationMatrix();
    std::istringstream in(bytes);
    matrix.StreamIn(in);
    if (in.fail())
        return;
    const std::streamoff used = in.tellg() < 0 ? std::streamoff(size) : std::streamoff(in.tellg());
    std::ostringstream out;
    matrix.StreamOut(out);
    if (out.str() != bytes.substr(0, static_cast<size_t>(used)))
        std::abort();

    SBehaviorRegistry::Initialize();
    Personality personality{XTSmartPtr<ZuraSprite*>(&baby)};
    std::vector<std::unique_ptr<MindrecItem>> items;
    for (int k = 0; k < matrix.GetSpriteKeyCount() && items.size() < 4; ++k) {
        items.push_back(std::make_unique<MindrecItem>(matrix.GetSpriteKey(k).GetIdentifier().GetClassID()));
        g_Oberon.AddZura(*items.back());
    }
    for (const auto& item : items) {
        (void)personality.GetAttitudeTowardsSprite(item.get());
        (void)personality.DoIKnowOfSprite(item.get());
        (void)personality.IsAfraidOf(item.get());
        (void)personality.IsAttractedTo(item.get());
    }
    (void)personality.GetFavoriteSprite(1);
    for (int goal : {-1, 0, 1, SBehaviorRegistry::GetGoalCount()}) {
        const GoalToken token(goal, 50, items.empty() ? nullptr : items[0].get(), nullptr, 0, 0, 0);
        (void)personality.GetAttitudeTowardsGoal(token);
        (void)personality.GetAttitudeTowardsGoal(GoalToken(goal, 50, nullptr, nullptr, 0, 0, 0));
    }
    for (const auto& item : items)
        g_Oberon.RemZura(*item);

    AssociationMatrix copy(matrix);
    copy.RelaxAssociations();
    copy.Cleanup();
    if (copy.GetSpriteKeyCount() > 0)
        copy.DeleteSpriteKey(copy.GetSpriteKey(0).GetIdentifier());
    std::ostringstream again;
    copy.StreamOut(again);
    SBehaviorRegistry::Finalize();
}
