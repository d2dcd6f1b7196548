#pragma once
// One node of a family tree: a creature's identity (identifier, name, breed,
// adopter, birth and adoption dates, sex, pure-bred) with the owned records
// of its mother and father, each a whole tree again. A pet's mating makes one
// for the offspring it conceives; a saved baby keeps it with the unborn
// offspring's genome and figure.
//
// Stream form of one node, little-endian, no padding; the parents' nodes are
// nested in place, the mother's whole subtree first:
//
//   identifier        16 bytes, as XGUID streams it
//   name length       i32, 0 for none; then that many bytes, no terminator
//   breed length      i32, as the name; then the bytes
//   adopter length    i32, as the name; then the bytes
//   adoption date     i32 calendar seconds (before the birth date)
//   birth date        i32 calendar seconds
//   tree depth        u32, as held (not worked out again on reading)
//   flags             u8: bit 0 pure-bred, bit 1 female, other bits 0
//   mother present    u8: 1 when the mother's node follows, else 0
//   mother            one node form, only when present
//   father present    u8: as for the mother
//   father            one node form, only when present
//
// A node without texts or parents is 43 bytes.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/XGUID.h"

class XTimestamp;

class AncestryInfo {
public:
    // Reading refuses a text longer than this (a name, breed or adopter of a
    // real file is a few dozen bytes) and a tree deeper than
    // c_MaxReadDepth generations, so that a damaged file neither asks for a
    // huge block nor nests the reader past the stack. A real family tree is
    // a handful of generations deep.
    static constexpr int32_t c_MaxTextLength = 4096;
    static constexpr uint32_t c_MaxReadDepth = 64;

    // No parents, no texts, dates 0, the all-zero identifier, depth 1.
    AncestryInfo() = default;
    AncestryInfo(bool female, bool pureBred) : m_PureBred(pureBred), m_Female(female) {}
    // The node alone: dates, identifier, depth, flags and copies of the
    // texts; the copy has no parents (CloneAncestry copies a whole tree).
    AncestryInfo(const AncestryInfo& source);
    AncestryInfo& operator=(const AncestryInfo&) = delete;
    // Frees the texts, then the mother's tree, then the father's.
    ~AncestryInfo();

    // A new copy of the whole tree of `source`.
    static std::unique_ptr<AncestryInfo> CloneAncestry(const AncestryInfo& source);

    // Each takes the parent's tree (replacing the one held) and sets the
    // depth to 1 + the greater depth of the parents now held.
    void AdoptMother(std::unique_ptr<AncestryInfo> mother);
    void AdoptFather(std::unique_ptr<AncestryInfo> father);

    const AncestryInfo* GetMother() const { return m_Mother.get(); }
    const AncestryInfo* GetFather() const { return m_Father.get(); }

    // The texts, null when the node has none. Setting null removes one.
    const char* GetName() const { return Text(m_Name); }
    const char* GetBreed() const { return Text(m_Breed); }
    const char* GetAdopter() const { return Text(m_Adopter); }
    void SetName(const char* name) { SetText(m_Name, name); }
    void SetBreed(const char* breed) { SetText(m_Breed, breed); }
    void SetAdopter(const char* adopter) { SetText(m_Adopter, adopter); }

    int32_t GetBirthDate() const { return m_BirthDate; }
    void SetBirthDate(const XTimestamp& date);
    int32_t GetAdoptionDate() const { return m_AdoptionDate; }
    void SetAdoptionDate(const XTimestamp& date);

    const XGUID& GetID() const { return m_ID; }
    void SetID(const XGUID& id) { m_ID = id; }

    bool IsPureBred() const { return m_PureBred; }
    bool IsFemale() const { return m_Female; }
    void SetFemale(bool female) { m_Female = female; }
    uint32_t GetMaximumTreeDepth() const { return m_MaxTreeDepth; }

    void StreamOut(std::ostream& os) const;
    // Reads a whole tree into this node. A length of 0 keeps the text the
    // node holds; a parent present replaces the one held. A negative or
    // oversized length, a flags or presence byte with other bits set, a tree
    // deeper than c_MaxReadDepth or a short read fails the stream and leaves
    // the node as it was.
    void StreamIn(std::istream& is);

private:
    AncestryInfo& operator=(AncestryInfo&&) = default;

    static const char* Text(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }
    static void SetText(std::optional<std::string>& text, const char* value);
    // Reads this node and its parents at generation `level` (1 for the
    // root); false when the stream failed.
    bool StreamInAt(std::istream& is, uint32_t level);
    void UpdateDepth();

    std::unique_ptr<AncestryInfo> m_Mother;
    std::unique_ptr<AncestryInfo> m_Father;
    // A text read from a stream keeps every byte it was given, so it writes
    // back the same; the getters give it as a C text.
    std::optional<std::string> m_Name;
    std::optional<std::string> m_Breed;
    std::optional<std::string> m_Adopter;
    int32_t m_BirthDate = 0;
    int32_t m_AdoptionDate = 0;
    XGUID m_ID;
    uint32_t m_MaxTreeDepth = 1;
    bool m_PureBred = false;
    bool m_Female = false;
};
