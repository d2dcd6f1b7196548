/*
 * Builds, copies and streams a family tree in which each node owns its parents. Cloning, writing
 * and reading all recurse from a node to its mother's side and then its father's, and StreamInAt
 * must take the fields in exactly the order StreamOut writes them. The depth is worked out from
 * the direct parents when one is adopted, so a parent's own tree should be complete before it is
 * handed over.
 */
#include "Records/AncestryInfo.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "Foundation/StreamIO.h"
#include "Foundation/XTimestamp.h"

namespace {

// These bits are stored in saved files, so changing their values would make existing files read
// wrongly.
constexpr uint8_t cFlagPureBred = 0x01;
constexpr uint8_t cFlagFemale = 0x02;

// A missing parent counts as 0, which gives a node without parents a depth of 1.
uint32_t DepthOf(const std::unique_ptr<AncestryInfo>& parent)
{
    return parent != nullptr ? parent->GetMaximumTreeDepth() : 0;
}

// An absent text and an empty one both come out as length 0, so the difference between them is
// lost in the stream.
void WriteText(std::ostream& os, const std::optional<std::string>& text)
{
    const int32_t length = text ? static_cast<int32_t>(text->size()) : 0;
    StreamWriteI32(os, length);
    if (length > 0)
        StreamWriteBytes(os, text->data(), static_cast<size_t>(length));
}

// A length of 0 leaves the text as it is; a refused length or a short read
// fails the stream.
bool ReadText(std::istream& is, std::optional<std::string>& text)
{
    int32_t length = 0;
    if (!StreamReadCount(is, length, 1, AncestryInfo::c_MaxTextLength))
        return false;
    if (length == 0)
        return true;
    // Read into a local buffer, so a short read leaves the caller's text untouched.
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!StreamReadBytes(is, bytes.data(), bytes.size()))
        return false;
    text = std::move(bytes);
    return true;
}

// A presence byte: 0 or 1; anything else fails the stream.
bool ReadPresence(std::istream& is, bool& present)
{
    uint8_t byte = 0;
    if (!StreamReadBytes(is, &byte, 1))
        return false;
    if (byte > 1) {
        is.setstate(std::ios::failbit);
        return false;
    }
    present = byte == 1;
    return true;
}

void WriteByte(std::ostream& os, uint8_t byte)
{
    StreamWriteBytes(os, &byte, 1);
}

} // namespace

// The parents start null, yet the depth is still the source's: a bare copy of a three-generation
// node reports 3 while holding no parents.
AncestryInfo::AncestryInfo(const AncestryInfo& source)
    : m_Name(source.m_Name), m_Breed(source.m_Breed), m_Adopter(source.m_Adopter),
      m_BirthDate(source.m_BirthDate), m_AdoptionDate(source.m_AdoptionDate), m_ID(source.m_ID),
      m_MaxTreeDepth(source.m_MaxTreeDepth), m_PureBred(source.m_PureBred), m_Female(source.m_Female)
{
}

// The explicit resets fix the order. Left to the language, members go in reverse order of
// declaration, which would free the father's tree before the mother's.
AncestryInfo::~AncestryInfo()
{
    m_Name.reset();
    m_Breed.reset();
    m_Adopter.reset();
    m_Mother.reset();
    m_Father.reset();
}

std::unique_ptr<AncestryInfo> AncestryInfo::CloneAncestry(const AncestryInfo& source)
{
    // The copy begins with the source's depth; each adoption below works it out again from the
    // parents cloned so far.
    auto clone = std::make_unique<AncestryInfo>(source);
    if (source.m_Mother != nullptr)
        clone->AdoptMother(CloneAncestry(*source.m_Mother));
    if (source.m_Father != nullptr)
        clone->AdoptFather(CloneAncestry(*source.m_Father));
    return clone;
}

void AncestryInfo::AdoptMother(std::unique_ptr<AncestryInfo> mother)
{
    m_Mother = std::move(mother);
    UpdateDepth();
}

void AncestryInfo::AdoptFather(std::unique_ptr<AncestryInfo> father)
{
    m_Father = std::move(father);
    UpdateDepth();
}

void AncestryInfo::UpdateDepth()
{
    // Uses the depths the parents hold and does not walk their trees: a mother of depth 2 and no
    // father give 1 + max(2, 0) = 3.
    m_MaxTreeDepth = 1 + std::max(DepthOf(m_Mother), DepthOf(m_Father));
}

void AncestryInfo::SetText(std::optional<std::string>& text, const char* value)
{
    // An empty string is kept as a present text; only null removes it.
    if (value != nullptr)
        text = value;
    else
        text.reset();
}

void AncestryInfo::SetBirthDate(const XTimestamp& date)
{
    m_BirthDate = date;
}

void AncestryInfo::SetAdoptionDate(const XTimestamp& date)
{
    m_AdoptionDate = date;
}

void AncestryInfo::StreamOut(std::ostream& os) const
{
    m_ID.StreamOut(os);
    WriteText(os, m_Name);
    WriteText(os, m_Breed);
    WriteText(os, m_Adopter);
    StreamWriteI32(os, m_AdoptionDate);
    StreamWriteI32(os, m_BirthDate);
    StreamWriteU32(os, m_MaxTreeDepth);
    WriteByte(os, static_cast<uint8_t>((m_PureBred ? cFlagPureBred : 0) | (m_Female ? cFlagFemale : 0)));
    // The father's presence byte comes after the mother's whole subtree, so a reader cannot reach
    // the father without reading her side first.
    for (const auto* parent : {&m_Mother, &m_Father}) {
        WriteByte(os, *parent != nullptr ? 1 : 0);
        if (*parent != nullptr)
            (*parent)->StreamOut(os);
    }
}

void AncestryInfo::StreamIn(std::istream& is)
{
    StreamInAt(is, 1);
}

// The node read into starts with this node's texts, which is how a zero length keeps the old one,
// and without parents. A failure in any ancestor returns false through every level, so the root is
// not changed halfway.
bool AncestryInfo::StreamInAt(std::istream& is, uint32_t level)
{
    // The root is level 1, so 64 generations are accepted and a node at level 65 is refused before
    // any of its bytes are read.
    if (level > c_MaxReadDepth) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // Read into a copy of the node and take it over only when the whole
    // tree above it was read.
    AncestryInfo read(*this);
    uint8_t flags = 0;
    read.m_ID.StreamIn(is);
    if (!is || !ReadText(is, read.m_Name) || !ReadText(is, read.m_Breed) || !ReadText(is, read.m_Adopter) ||
        !StreamReadI32(is, read.m_AdoptionDate) || !StreamReadI32(is, read.m_BirthDate) ||
        !StreamReadU32(is, read.m_MaxTreeDepth) || !StreamReadBytes(is, &flags, 1))
        return false;
    if ((flags & ~(cFlagPureBred | cFlagFemale)) != 0) {
        is.setstate(std::ios::failbit);
        return false;
    }
    read.m_PureBred = (flags & cFlagPureBred) != 0;
    read.m_Female = (flags & cFlagFemale) != 0;
    for (auto* parent : {&read.m_Mother, &read.m_Father}) {
        bool present = false;
        if (!ReadPresence(is, present))
            return false;
        if (present) {
            // A fresh node, so a zero length inside it means no text; nothing carries over from
            // the parent it replaces.
            auto node = std::make_unique<AncestryInfo>();
            if (!node->StreamInAt(is, level + 1))
                return false;
            *parent = std::move(node);
        }
    }
    // Held parents are moved only now, when no read can fail any more; moving them earlier would
    // lose them on a failure. Without this step the assignment below would replace them with null.
    // The depth stays as read.
    if (read.m_Mother == nullptr)
        read.m_Mother = std::move(m_Mother);
    if (read.m_Father == nullptr)
        read.m_Father = std::move(m_Father);
    *this = std::move(read);
    return true;
}
