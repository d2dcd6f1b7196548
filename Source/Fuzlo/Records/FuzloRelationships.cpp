// The stream form of the record's link lists (layout in FuzloInfo.h). The
// lists come from exchanged saved babies, so the count is checked against
// its limit and the bytes the stream still holds before anything is
// allocated, and a list is replaced only once every block has been read.
#include <istream>
#include <utility>
#include <ostream>

#include "Foundation/StreamIO.h"
#include "Records/FuzloInfo.h"

void FuzloInfo::StreamOutLinks(std::ostream& os, const std::vector<LinkRecord>& links)
{
    StreamWriteI32(os, static_cast<int32_t>(links.size()));
    for (const LinkRecord& link : links) {
        link.m_other.StreamOut(os);
        StreamWriteU32(os, link.m_time);
        StreamWriteI32(os, link.m_value);
    }
}

void FuzloInfo::StreamInLinks(std::istream& is, std::vector<LinkRecord>& links)
{
    int32_t count = 0;
    if (!StreamReadCount(is, count, c_LinkRecordSize, c_MaxLinkRecords))
        return;
    std::vector<LinkRecord> read(static_cast<size_t>(count));
    for (LinkRecord& link : read) {
        link.m_other.StreamIn(is);
        if (!is || !StreamReadU32(is, link.m_time) || !StreamReadI32(is, link.m_value)) {
            is.setstate(std::ios::failbit);
            return;
        }
    }
    links = std::move(read);
}
