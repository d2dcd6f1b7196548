// The relationship list of saved babies (Records/FuzloInfo::
// StreamInRelationships, the link lists' reader): read from a stream over the bytes into a baby's
// record that already holds an entry. A refused list must leave that entry
// as it was; an accepted one must write back to exactly the bytes it was
// read from. The baby then looks up, sets and stamps the babies of the list
// and one it never met, and the list is written again.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "FuzzHarness.h"
#include "Objects/ZuraSprite.h"
#include "Records/FuzloInfo.h"

namespace {

class RelationshipsOther : public ZuraSprite {
public:
    explicit RelationshipsOther(const XGUID& id) { GetLoadInfo().itsGUID = id; }
};

bool RelationshipsSame(const std::vector<FuzloInfo::LinkRecord>& a, const std::vector<FuzloInfo::LinkRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].m_other != b[i].m_other || a[i].m_time != b[i].m_time ||
            a[i].m_value != b[i].m_value)
            return false;
    return true;
}

} // namespace

CUBBIT_FUZZ_HARNESS(relationships)
{
    fuzz::SetUpEnvironment();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    BabySprite baby;
    FuzloInfo& record = *baby.GetFuzloInfo();
    record.m_Relationships.push_back({XGUID(), 5, 100});
    const std::vector<FuzloInfo::LinkRecord> before = record.m_Relationships;
    std::istringstream in(bytes);
    record.StreamInRelationships(in);
    if (in.fail()) {
        if (!RelationshipsSame(record.m_Relationships, before))
            std::abort();
        return;
    }
    const std::streamoff used = in.tellg() < 0 ? std::streamoff(size) : std::streamoff(in.tellg());
    std::ostringstream out;
    record.StreamOutRelationships(out);
    if (out.str() != bytes.substr(0, static_cast<size_t>(used)))
        std::abort();

    const std::vector<FuzloInfo::LinkRecord> read = record.m_Relationships;
    for (size_t i = 0; i < read.size() && i < 4; ++i) {
        RelationshipsOther other(read[i].m_other);
        (void)baby.GetRelationshipValueToOtherBaby(&other);
        (void)baby.GetWhenLastInteractedWithOtherBaby(&other);
        baby.SetRelationshipValueToOtherBaby(&other, 100);
        baby.SetWhenLastInteractedWithOtherBaby(&other, XTimestamp(7));
    }
    XGUID strangerID;
    std::istringstream id(std::string(16, '\x5a'));
    strangerID.StreamIn(id);
    RelationshipsOther stranger(strangerID);
    baby.SetWhenLastInteractedWithOtherBaby(&stranger, XTimestamp(9));
    baby.SetRelationshipValueToOtherBaby(&stranger, 0);
    if (baby.GetRelationshipValueToOtherBaby(&stranger) != 0)
        std::abort();
    std::ostringstream again;
    record.StreamOutRelationships(again);
}
