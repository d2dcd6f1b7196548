// The stream form of the record's relationship list (layout in FuzloInfo.h).
// The list comes from exchanged saved babies, so its count is checked
// against the bytes the stream still holds before anything is allocated,
// and the list is replaced only once every block has been read.
#include <istream>
#include <utility>
#include <ostream>

#include "Foundation/StreamIO.h"
#include "Records/FuzloInfo.h"

void FuzloInfo::StreamOutRelationships(std::ostream& os) const
{
    StreamWriteI32(os, static_cast<int32_t>(m_Relationships.size()));
    for (const Relationship& entry : m_Relationships) {
        entry.m_other.StreamOut(os);
        StreamWriteI32(os, entry.m_lastInteraction);
        StreamWriteI32(os, entry.m_value);
    }
}

void FuzloInfo::StreamInRelationships(std::istream& is)
{
    int32_t count = 0;
    if (!StreamReadI32(is, count))
        return;
    const int64_t remaining = StreamBytesRemaining(is);
    if (count < 0 || remaining < 0 || static_cast<int64_t>(count) * c_RelationshipBlockSize > remaining) {
        is.setstate(std::ios::failbit);
        return;
    }
    std::vector<Relationship> read(static_cast<size_t>(count));
    for (Relationship& entry : read) {
        entry.m_other.StreamIn(is);
        if (!is || !StreamReadI32(is, entry.m_lastInteraction) || !StreamReadI32(is, entry.m_value)) {
            is.setstate(std::ios::failbit);
            return;
        }
    }
    m_Relationships = std::move(read);
}
