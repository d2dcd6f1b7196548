// Family-tree records: depths as parents are adopted, the node copy and the
// whole-tree clone, the stream form (layout, round trip of whole trees) and
// damaged streams, which fail without touching the record or the stack.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/StreamIO.h"
#include "Foundation/XTimestamp.h"
#include "Records/AncestryInfo.h"

namespace {

// The size of a node without texts or parents: 16 bytes of identifier, three 4-byte text lengths
// (28), two 4-byte dates (36), a 4-byte depth (40), the flags byte and one presence byte for each
// parent (43). Text bytes and parent nodes come on top, so the offsets in the tests below shift by
// the texts before them.
constexpr size_t cBareNodeBytes = 43;

// Fills the identifier through its own stream reader, so all 16 bytes equal the given value and
// different fill values give different identifiers.
XGUID IdOf(uint8_t fill)
{
    std::istringstream in(std::string(16, static_cast<char>(fill)));
    XGUID id;
    id.StreamIn(in);
    return id;
}

// The fill value also sets the dates, which makes nodes tell apart: fill 3 gives birth 1003 and
// adoption 2003, so exchanged dates or nodes change the text Describe makes. The name may be null.
std::unique_ptr<AncestryInfo> Node(const char* name, bool female, bool pureBred, uint8_t idFill)
{
    auto node = std::make_unique<AncestryInfo>(female, pureBred);
    node->SetName(name);
    node->SetID(IdOf(idFill));
    node->SetBirthDate(XTimestamp(1000 + idFill));
    node->SetAdoptionDate(XTimestamp(2000 + idFill));
    return node;
}

// Grandparents on both sides of the mother, none on the father's; texts of
// every kind, one missing.
std::unique_ptr<AncestryInfo> ThreeGenerations()
{
    auto child = Node("Pip", true, false, 1);
    child->SetBreed("Litter");
    child->SetAdopter("Sam");
    auto mother = Node("Bella", true, true, 2);
    // The mother gets her own parents before the child adopts her, because adoption moves her
    // pointer away and the child's depth follows the depth she has by then: 2 for her, 3 for the
    // child.
    mother->AdoptMother(Node("Granny", true, true, 3));
    mother->AdoptFather(Node(nullptr, false, true, 4));
    child->AdoptMother(std::move(mother));
    child->AdoptFather(Node("Rufus", false, false, 5));
    return child;
}

// The quotes keep a missing text apart from an empty one: null gives the bare word, an empty text
// gives a pair of quotes.
std::string Text(const char* text)
{
    return text != nullptr ? std::string("\"") + text + "\"" : "null";
}

// The whole tree as text: every field of every node, parents nested.
std::string Describe(const AncestryInfo* node)
{
    // An absent parent ends the recursion and still leaves a mark, so a tree with only a mother
    // reads differently from one with only a father.
    if (node == nullptr)
        return "-";
    std::ostringstream id;
    for (int i = 0; i < 16; ++i)
        id << int(node->GetID().Bytes()[i]) << '.';
    std::ostringstream out;
    // The depth printed is the one the node reports, not one counted here, so two equal
    // descriptions also agree on the depth at each level.
    out << "{" << id.str() << " " << Text(node->GetName()) << " " << Text(node->GetBreed()) << " "
        << Text(node->GetAdopter()) << " b" << node->GetBirthDate() << " a" << node->GetAdoptionDate() << " d"
        << node->GetMaximumTreeDepth() << (node->IsFemale() ? " F" : " M") << (node->IsPureBred() ? "P" : "-")
        << " " << Describe(node->GetMother()) << " " << Describe(node->GetFather()) << "}";
    return out.str();
}

// The result holds zero bytes, so the tests compare it by size and by substr and never as a C
// string.
std::string Streamed(const AncestryInfo& node)
{
    std::ostringstream out;
    node.StreamOut(out);
    return out.str();
}

TEST(AncestryInfoTest, DepthFollowsTheDeeperParent)
{
    AncestryInfo node;
    EXPECT_EQ(node.GetMaximumTreeDepth(), 1u);
    node.AdoptMother(std::make_unique<AncestryInfo>());
    EXPECT_EQ(node.GetMaximumTreeDepth(), 2u);
    // Built from the oldest ancestor down: deep has depth 2, deeper 3, and the node that adopts it
    // as father reaches 4, past the 2 it had through its mother.
    auto deep = std::make_unique<AncestryInfo>();
    deep->AdoptMother(std::make_unique<AncestryInfo>());
    auto deeper = std::make_unique<AncestryInfo>();
    deeper->AdoptFather(std::move(deep));
    ASSERT_EQ(deeper->GetMaximumTreeDepth(), 3u);
    node.AdoptFather(std::move(deeper));
    EXPECT_EQ(node.GetMaximumTreeDepth(), 4u);
    // A shallower mother does not lower the father's side.
    node.AdoptMother(std::make_unique<AncestryInfo>());
    EXPECT_EQ(node.GetMaximumTreeDepth(), 4u);
    EXPECT_EQ(node.GetMother()->GetMaximumTreeDepth(), 1u);
}

TEST(AncestryInfoTest, CopyTakesTheNodeAndCloneTheTreeEachOutlivingTheSource)
{
    auto source = ThreeGenerations();
    const std::string tree = Describe(source.get());
    // The copy has no parents but still reports depth 3, so the depth is a stored number and can't
    // be worked out from the parent pointers alone.
    AncestryInfo copy(*source);
    std::unique_ptr<AncestryInfo> clone = AncestryInfo::CloneAncestry(*source);
    const char* sourceName = source->GetName();
    // The source goes before the checks, so a text or parent still shared with it would be read
    // after its release.
    source.reset();

    EXPECT_EQ(copy.GetMother(), nullptr);
    EXPECT_EQ(copy.GetFather(), nullptr);
    EXPECT_EQ(copy.GetMaximumTreeDepth(), 3u);
    EXPECT_STREQ(copy.GetName(), "Pip");
    // Both sides are char pointers, so this compares addresses, not letters: the name has to be a
    // buffer of the copy's own.
    EXPECT_NE(copy.GetName(), sourceName);
    EXPECT_STREQ(copy.GetAdopter(), "Sam");
    EXPECT_EQ(copy.GetID(), IdOf(1));
    EXPECT_EQ(Describe(clone.get()), tree);
}

TEST(AncestryInfoTest, DefaultNodeStreamsAs43BytesAndTextsAsLengthAndBytes)
{
    AncestryInfo bare;
    const std::string bytes = Streamed(bare);
    ASSERT_EQ(bytes.size(), cBareNodeBytes);
    EXPECT_EQ(bytes.substr(28, 8), std::string(8, '\0')); // the dates
    // The explicit length is needed because a string built from the literal alone would stop at
    // its first zero byte.
    EXPECT_EQ(bytes.substr(36, 4), std::string("\x01\0\0\0", 4)); // depth 1
    EXPECT_EQ(bytes.substr(40), std::string(3, '\0'));

    AncestryInfo named;
    named.SetName("Kit");
    // Eight different byte values across the two dates show both their order and the
    // low-byte-first order within each. The three letters of the name push the dates from offset
    // 28 to 31.
    named.SetAdoptionDate(XTimestamp(0x01020304));
    named.SetBirthDate(XTimestamp(0x05060708));
    const std::string withName = Streamed(named);
    ASSERT_EQ(withName.size(), cBareNodeBytes + 3);
    EXPECT_EQ(withName.substr(16, 7), std::string("\x03\0\0\0Kit", 7));
    // The adoption date comes before the birth date.
    EXPECT_EQ(withName.substr(31, 8), std::string("\x04\x03\x02\x01\x08\x07\x06\x05", 8));
    // A null name is written as length 0, the same four bytes a node that never had a name gives.
    named.SetName(nullptr);
    EXPECT_EQ(named.GetName(), nullptr);
    EXPECT_EQ(Streamed(named).substr(16, 4), std::string(4, '\0'));
}

TEST(AncestryInfoTest, FlagsByteHoldsPureBredAndFemale)
{
    struct Case {
        bool female, pureBred;
        char flags;
    };
    for (const Case& c : {Case{false, false, 0}, Case{false, true, 1}, Case{true, false, 2}, Case{true, true, 3}}) {
        SCOPED_TRACE(int(c.flags));
        const std::string bytes = Streamed(AncestryInfo(c.female, c.pureBred));
        // Offset 40 follows the identifier, three zero lengths, the dates and the depth. Pure-bred
        // is bit 0 and female bit 1, so both together give 3.
        EXPECT_EQ(bytes[40], c.flags);
        AncestryInfo read;
        std::istringstream in(bytes);
        read.StreamIn(in);
        ASSERT_TRUE(in);
        EXPECT_EQ(read.IsFemale(), c.female);
        EXPECT_EQ(read.IsPureBred(), c.pureBred);
    }
}

TEST(AncestryInfoTest, TreesStreamOutAndBackWithTheSameShape)
{
    auto motherOnly = Node("Kit", false, true, 7);
    motherOnly->AdoptMother(Node("Mum", true, true, 8));
    // The bytes are taken now because the tree moves into the array below. The mother alone takes
    // 43 + 3 = 46 bytes and the whole tree 43 + 3 + 46 = 92, with her presence byte at 44 and her
    // node from 45.
    const std::string mumBytes = Streamed(*motherOnly->GetMother());
    const std::string mumOnlyBytes = Streamed(*motherOnly);
    // The mother's whole node lies between her presence byte and the
    // father's.
    ASSERT_EQ(mumOnlyBytes.size(), cBareNodeBytes + 3 + mumBytes.size());
    EXPECT_EQ(mumOnlyBytes[cBareNodeBytes + 3 - 2], 1);
    EXPECT_EQ(mumOnlyBytes.substr(cBareNodeBytes + 3 - 1, mumBytes.size()), mumBytes);
    EXPECT_EQ(mumOnlyBytes.back(), 0);

    const std::unique_ptr<AncestryInfo> trees[] = {std::make_unique<AncestryInfo>(), std::move(motherOnly),
        ThreeGenerations()};
    for (const auto& tree : trees) {
        const std::string bytes = Streamed(*tree);
        SCOPED_TRACE(Describe(tree.get()));
        AncestryInfo read;
        std::istringstream in(bytes);
        read.StreamIn(in);
        ASSERT_TRUE(in);
        // Reading has to stop right behind the tree, neither short of its end nor beyond it.
        EXPECT_EQ(in.tellg(), std::streamoff(bytes.size()));
        EXPECT_EQ(Describe(&read), Describe(tree.get()));
    }
}

// A chain of mothers `generations` deep.
std::unique_ptr<AncestryInfo> Chain(int generations)
{
    // Starts with the oldest ancestor and wraps it in a new child on each pass, so no recursion is
    // needed. Chain(3) runs the loop twice and gives depth 3.
    auto node = std::make_unique<AncestryInfo>();
    for (int i = 1; i < generations; ++i) {
        auto child = std::make_unique<AncestryInfo>();
        child->AdoptMother(std::move(node));
        node = std::move(child);
    }
    return node;
}

TEST(AncestryInfoTest, DamagedStreamsFailAndLeaveTheNodeAsItWas)
{
    const std::string good = Streamed(*ThreeGenerations());
    // Overwrites as many bytes as it is given, so the length and the offsets of everything behind
    // the patch stay the same.
    auto patched = [&](size_t at, const std::string& bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // The root's flags byte follows its 12 text bytes; its mother's presence
    // byte follows that.
    const size_t flagsAt = 40 + 12;
    AncestryInfo longName;
    longName.SetName(std::string(AncestryInfo::c_MaxTextLength + 1, 'n').c_str());
    // A node of nothing but mothers, with no end: far deeper than the stack
    // could follow.
    std::string bottomless;
    // Each pass adds one node's start: 40 zero bytes for identifier, lengths, dates and depth,
    // then the pure-bred flag and a mother's presence byte, behind which the next node begins.
    // That makes 4,200,000 bytes.
    for (int i = 0; i < 100000; ++i)
        bottomless += std::string(40, '\0') + std::string("\x01\x01", 2);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The patches hit single fields: four 0xFF bytes are a length of -1, the bytes 0, 0, 0, 0x10 a
    // length of 268435456, and flags 6 the female bit plus one no node uses. The father's node is
    // written last and takes 43 + 5 bytes, so dropping 10 cuts inside it.
    const Case cases[] = {
        {"negative name length", patched(16, std::string("\xff\xff\xff\xff", 4))},
        {"name longer than the limit", Streamed(longName)},
        {"name longer than the stream", patched(16, std::string("\0\0\0\x10", 4))},
        {"flags with other bits", patched(flagsAt, std::string("\x06", 1))},
        {"presence byte 2", patched(flagsAt + 1, std::string("\x02", 1))},
        {"cut in the father's node", good.substr(0, good.size() - 10)},
        {"cut after the identifier", good.substr(0, 16)},
        {"a tree one generation too deep", Streamed(*Chain(AncestryInfo::c_MaxReadDepth + 1))},
        {"a bottomless tree", bottomless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = ThreeGenerations();
        const std::string before = Describe(node.get());
        std::istringstream in(c.bytes);
        node->StreamIn(in);
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(Describe(node.get()), before);
    }
    // The deepest tree and the longest text read are those of the limits.
    AncestryInfo read;
    // Chain with one more generation fails above, so the two cases together fix the limit as
    // inclusive. The same holds for the text length below.
    std::istringstream in(Streamed(*Chain(AncestryInfo::c_MaxReadDepth)));
    read.StreamIn(in);
    EXPECT_TRUE(in);
    EXPECT_EQ(read.GetMaximumTreeDepth(), AncestryInfo::c_MaxReadDepth);
    longName.SetName(std::string(AncestryInfo::c_MaxTextLength, 'n').c_str());
    std::istringstream longest(Streamed(longName));
    read.StreamIn(longest);
    EXPECT_TRUE(longest);
    EXPECT_EQ(std::strlen(read.GetName()), size_t(AncestryInfo::c_MaxTextLength));
}

TEST(AncestryInfoTest, ZeroLengthsAndAbsentParentsKeepWhatTheNodeHeld)
{
    AncestryInfo node(true, true);
    node.SetName("Kept");
    node.AdoptFather(std::make_unique<AncestryInfo>());
    // A default node's stream carries three zero lengths and two absent parents, which reading
    // takes as nothing to replace. Flags and depth have no such empty value and are overwritten,
    // which is why the depth becomes 1 while the father stays.
    std::istringstream in(Streamed(AncestryInfo()));
    node.StreamIn(in);
    ASSERT_TRUE(in);
    EXPECT_STREQ(node.GetName(), "Kept");
    EXPECT_NE(node.GetFather(), nullptr);
    EXPECT_FALSE(node.IsFemale());
    EXPECT_EQ(node.GetMaximumTreeDepth(), 1u); // as read
}

} // namespace
