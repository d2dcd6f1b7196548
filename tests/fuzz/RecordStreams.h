#pragma once
// The records a saved baby streams, as the recordstreams harness feeds them:
// one table entry per record kind. An input's first byte picks the entry
// (its index, taken modulo the table's size), the rest is the record's
// stream. An entry reads the record from the stream; a record the reader
// accepts must write back exactly the bytes it was read from and read its
// own bytes again to the same record (else a finding), and is then used as
// the program uses it. The seed writer writes its seeds through
// RecordStreamSeed, so new entries go at the end of the table.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Records/TextInfo.h"
#include "Records/VeterinaryHistory.h"
#include "Speech/WordTokens.h"

namespace fuzz {

template <class Record>
std::string StreamedRecord(const Record& record)
{
    std::ostringstream out;
    record.StreamOut(out);
    return out.str();
}

// What the program does with an accepted record beyond storing it: nothing
// for most kinds.
template <class Record>
void UseRecord(Record&)
{
}

inline void UseRecord(AncestryInfo& tree)
{
    // A clone works its depths out again as it adopts the parents (a file's
    // depths are kept as written), so only a clone of the clone must stream
    // as the clone does.
    const std::unique_ptr<AncestryInfo> clone = AncestryInfo::CloneAncestry(tree);
    if (StreamedRecord(*AncestryInfo::CloneAncestry(*clone)) != StreamedRecord(*clone))
        std::abort();
    tree.AdoptFather(std::make_unique<AncestryInfo>(*clone));
    tree.SetName(nullptr);
}

inline void UseRecord(VeterinaryHistory& history)
{
    // A baby back after days away, sampled and given its daily snapshot.
    history.SynchTime(2 * 86400);
    history.Record(0x4D415445, 1, 60);
    history.RecordBiorhythms(FuzloInfo());
    const VeterinaryHistory copy(history);
    if (StreamedRecord(copy) != StreamedRecord(history))
        std::abort();
}

// The baby's talk: each word looked up, its strength within bounds, set
// past the top (clamped) and offered again (a known word changes nothing).
inline void UseRecord(BabyTalkWordMemory& memory)
{
    for (int n = 0; n < memory.GetCount() && n < 8; ++n) {
        const BabyTalkWordIndex index = memory.GetIndex(n);
        BabyTalkWordToken word;
        if (!memory.GetWord(index, word) || memory.GetStrength(index) < 0 || memory.GetStrength(index) > 100)
            std::abort();
        memory.SetStrength(index, 1000);
        if (memory.GetStrength(index) != 100)
            std::abort();
        memory.AddWord(word);
    }
}

// A link list (relationships, meetings and the three further lists share
// one stream form) as a record of its own.
struct LinkList {
    std::vector<FuzloInfo::LinkRecord> links;
    void StreamOut(std::ostream& os) const { FuzloInfo::StreamOutLinks(os, links); }
    void StreamIn(std::istream& is) { FuzloInfo::StreamInLinks(is, links); }
};

// A text's stream (its 32-bit length, then its bytes, then whatever
// follows) as a copy of it streams: a copy keeps the characters up to the
// first zero and zero bytes after them, at the same length.
inline std::string StreamedAsCopied(std::string streamed)
{
    if (streamed.size() < 4)
        return streamed;
    const uint32_t length = uint32_t(uint8_t(streamed[0])) | uint32_t(uint8_t(streamed[1])) << 8 |
                            uint32_t(uint8_t(streamed[2])) << 16 | uint32_t(uint8_t(streamed[3])) << 24;
    const size_t end = 4 + std::min<size_t>(length, streamed.size() - 4);
    const size_t zero = streamed.find('\0', 4);
    if (zero != std::string::npos && zero < end)
        std::fill(streamed.begin() + std::ptrdiff_t(zero), streamed.begin() + std::ptrdiff_t(end), '\0');
    return streamed;
}

// A text or comment as the baby's record uses it: copied (the copy streaming
// as a copy does), a comment given a new time.
inline void UseRecord(TextInfo& text)
{
    const TextInfo copy(text);
    if (StreamedRecord(copy) != StreamedAsCopied(StreamedRecord(text)) ||
        copy.GetText()[copy.GetTextLength()] != '\0')
        std::abort();
    text.AdoptText(nullptr, -1);
}

inline void UseRecord(CommentInfo& comment)
{
    CommentInfo copy;
    copy = comment;
    if (StreamedRecord(copy) != StreamedAsCopied(StreamedRecord(comment)))
        std::abort();
    // A new time: the next second, wrapping at the top of the stored range
    // as the stored 32 bits do (a time of 0x7FFFFFFF read from a stream is
    // the fuzzer's, and its sum must not overflow here).
    comment.SetCommentTime(static_cast<int32_t>(static_cast<uint32_t>(copy.GetCommentTime()) + 1u));
}

template <class Record>
void FeedRecord(const std::string& bytes)
{
    Record record;
    std::istringstream in(bytes);
    record.StreamIn(in);
    if (in.fail())
        return;
    const std::streamoff used = in.tellg() < 0 ? std::streamoff(bytes.size()) : std::streamoff(in.tellg());
    const std::string written = StreamedRecord(record);
    if (written != bytes.substr(0, static_cast<size_t>(used)))
        std::abort();
    Record again;
    std::istringstream back(written);
    again.StreamIn(back);
    if (back.fail() || StreamedRecord(again) != written)
        std::abort();
    UseRecord(record);
}

struct RecordStreamEntry {
    const char* name;
    void (*feed)(const std::string& bytes);
};

inline constexpr RecordStreamEntry cRecordStreams[] = {
    {"ancestry", FeedRecord<AncestryInfo>},
    {"healthlog", FeedRecord<VeterinaryHistory>},
    {"wordmemory", FeedRecord<BabyTalkWordMemory>},
    {"text", FeedRecord<TextInfo>},
    {"comment", FeedRecord<CommentInfo>},
    {"links", FeedRecord<LinkList>},
};

// A seed for the named entry: its index byte, then the stream.
inline std::string RecordStreamSeed(const char* name, const std::string& stream)
{
    for (size_t i = 0; i < std::size(cRecordStreams); ++i) {
        if (std::strcmp(cRecordStreams[i].name, name) == 0)
            return std::string(1, static_cast<char>(i)) + stream;
    }
    std::abort();
}

} // namespace fuzz
