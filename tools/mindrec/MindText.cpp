/*
 * Converts the parts of a character's mind between binary records and an editable line text, in
 * both directions for the association matrix, the behaviour descriptors and the nine brain values,
 * and turns a genome section into two descriptor records. Text goes through MindEachLine, which
 * splits it into words and hands each line to the converter's own lambda; binary goes through the
 * StreamIn and StreamOut of the game's classes or is written field by field. A converter assigns
 * its output just before returning true; on failure it sets the error text, returns false and
 * leaves the output as it was.
 */
#include "MindText.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/SBehaviorRegistry.h"
#include "Characters/XBrain.h"
#include "Foundation/StreamIO.h"
#include "Heredity/ChromosomeNames.h"
#include "Heredity/Genome.h"

namespace {

// Cuts the line at the first "#", even one inside a word, then splits at whitespace. A carriage
// return left by a Windows line ending counts as whitespace, so it never sticks to the last word.
// Blank and comment lines give an empty vector.
std::vector<std::string> MindWords(const std::string& line)
{
    std::vector<std::string> words;
    // With no "#", find returns npos and substr takes the whole line.
    std::istringstream in(line.substr(0, line.find('#')));
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Accepts a decimal number that fills the whole text and lies from low to high, both included. On
// refusal `out` keeps its value, so callers can preset a default.
bool MindInteger(const std::string& text, int64_t low, int64_t high, int64_t& out)
{
    // On an empty text strtoll would stop at once on the terminator and give 0, which the tests
    // below would let through.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise refuse a
    // good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // errno catches numbers beyond 64 bits, and `end` catches trailing characters: "12x" stops at
    // the x and is refused.
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    out = v;
    return true;
}

// Gives 0 to 15 for a digit of either case; -1 can't be mistaken for a digit, so callers test for
// a negative.
int MindHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns 32 hex digits, without dashes or braces, into 16 raw bytes in the order written; "1f"
// becomes 1 * 16 + 15 = 31. A bad digit midway leaves `bytes` partly filled, so use it only after
// true.
bool MindGuid(const std::string& text, std::string& bytes)
{
    if (text.size() != 32)
        return false;
    bytes.clear();
    for (size_t i = 0; i < 32; i += 2) {
        const int hi = MindHexDigit(text[i]);
        const int lo = MindHexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

// The inverse of MindGuid: two lowercase digits a byte, high half first, in storage order.
std::string MindGuidText(const XGUID& id)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        text.push_back(digits[id.Bytes()[i] >> 4]);
        text.push_back(digits[id.Bytes()[i] & 15]);
    }
    return text;
}

// Writes the low byte first whatever the machine's byte order. The value is made unsigned so that
// the shift is plain for negatives: -2 is 0xFFFE and goes out as FE FF.
void MindWriteI16(std::ostream& os, int16_t value)
{
    const uint16_t v = static_cast<uint16_t>(value);
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    os.write(bytes, 2);
}

// A name of the table or a number.
bool MindNamed(const std::string& text, const char* const* names, int count, int64_t& out)
{
    for (int i = 0; i < count; ++i) {
        if (text == names[i]) {
            out = i;
            return true;
        }
    }
    // A number is held to 32 bits but not to the table's size, so that values without a name can
    // still be written. A caller that uses the result as an index must check it, as
    // BrainsTextToRecord does.
    return MindInteger(text, INT32_MIN, INT32_MAX, out);
}

// A value outside the table is printed as its number, which MindNamed reads back to the same
// value.
std::string MindNameOf(int32_t value, const char* const* names, int count)
{
    return value >= 0 && value < count ? names[value] : std::to_string(value);
}

// The registry's goals, for labels: filled for the length of one call when
// the caller has not filled it.
class MindRegistryUse {
public:
    // A goal count of zero is taken to mean that nobody has filled the registry. The answer is
    // stored before Initialize changes the count, so that the destructor finalizes only what this
    // object filled and leaves a caller's registry alone.
    MindRegistryUse() : m_Filled(SBehaviorRegistry::GetGoalCount() == 0)
    {
        if (m_Filled)
            SBehaviorRegistry::Initialize();
    }
    ~MindRegistryUse()
    {
        if (m_Filled)
            SBehaviorRegistry::Finalize();
    }
    // A copy would carry m_Filled along and finalize the registry a second time.
    MindRegistryUse(const MindRegistryUse&) = delete;
    MindRegistryUse& operator=(const MindRegistryUse&) = delete;

private:
    bool m_Filled;
};

// Reads a goal as a class ID or as a registered label. Numbers are tried first, so a label that is
// itself a 16-bit number would be taken as an ID. Labels are found only while the registry is
// filled, hence the MindRegistryUse in the calling converter.
bool MindGoalID(const std::string& text, int16_t& id)
{
    int64_t v = 0;
    if (MindInteger(text, INT16_MIN, INT16_MAX, v)) {
        id = static_cast<int16_t>(v);
        return true;
    }
    for (int i = 0; i < SBehaviorRegistry::GetGoalCount(); ++i) {
        const char* label = SBehaviorRegistry::GetGoalStringName(i);
        if (label != nullptr && text == label) {
            id = SBehaviorRegistry::GetGoal(i)->GetClassID();
            return true;
        }
    }
    return false;
}

// Prefers the label, which is kept by index and not by class ID: the goal is found by ID first,
// then its index by comparing pointers. An unregistered ID or a goal without a label is printed as
// a number, which MindGoalID also reads.
std::string MindGoalText(int16_t id)
{
    if (const Goal* goal = SBehaviorRegistry::GetGoalByClassID(id)) {
        for (int i = 0; i < SBehaviorRegistry::GetGoalCount(); ++i) {
            if (SBehaviorRegistry::GetGoal(i) == goal && SBehaviorRegistry::GetGoalStringName(i) != nullptr)
                return SBehaviorRegistry::GetGoalStringName(i);
        }
    }
    return std::to_string(id);
}

// Calls `entry` with the words of each line that has any; a refusal (false,
// with `why`) stops the walk and names the line.
bool MindEachLine(const std::string& text, std::string& error,
    const std::function<bool(const std::vector<std::string>&, std::string&)>& entry)
{
    std::istringstream lines(text);
    std::string line, why;
    // Blank and comment lines are counted too, so the number in the error matches what an editor
    // shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::vector<std::string> words = MindWords(line);
        if (!words.empty() && !entry(words, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

// A sprite or goal key being gathered from the text. `cells` holds indexes into the shared value
// and time tables, in rising order because cells are numbered as they are read.
struct MindKeyText {
    std::string identity; // the bytes after the list
    std::vector<int32_t> cells;
};

} // namespace

// Builds the matrix record from sprite, goal, cell and affinity lines. A key's cell list comes
// before its identity in the record, but cell lines come after the key lines they name, so keys
// are held in memory and written at the end. Affinities depend on nothing later and are serialized
// as they are read.
bool MatrixTextToRecord(const std::string& text, std::string& record, std::string& error)
{
    const MindRegistryUse registry;
    std::vector<MindKeyText> sprites, goals;
    std::vector<int32_t> values, times;
    std::ostringstream affinities;
    int32_t affinityCount = 0;
    const bool read = MindEachLine(text, error, [&](const std::vector<std::string>& w, std::string& why) {
        const auto bad = [&](const std::string& reason) {
            why = reason;
            return false;
        };
        std::ostringstream identity;
        int64_t a = 0, b = 0, c = 0, d = 0;
        if (w[0] == "sprite") {
            std::string guid(16, '\0');
            int64_t classID = -1;
            // The empty branches are the accepted forms; their conditions have already done the
            // parsing. What a form doesn't give keeps its preset: "none" has 16 zero bytes and
            // class -1, "item" has the zero bytes and its own class.
            if (w.size() == 2 && w[1] == "none") {
            } else if (w.size() == 3 && w[1] == "item" && MindInteger(w[2], INT16_MIN, INT16_MAX, classID)) {
            } else if (w.size() == 4 && w[1] == "character" && MindGuid(w[2], guid) &&
                       MindInteger(w[3], INT16_MIN, INT16_MAX, classID)) {
            } else {
                return bad("expected sprite item <class>, sprite character <GUID> <class> or sprite none");
            }
            identity.write(guid.data(), 16);
            MindWriteI16(identity, static_cast<int16_t>(classID));
            sprites.push_back({identity.str(), {}});
        } else if (w[0] == "goal") {
            int16_t id = 0;
            if (w.size() != 2 || !MindGoalID(w[1], id))
                return bad("expected goal <class ID or registered label>");
            MindWriteI16(identity, id);
            goals.push_back({identity.str(), {}});
        } else if (w[0] == "cell") {
            if (w.size() != 5 || !MindInteger(w[1], 0, INT32_MAX, a) || !MindInteger(w[2], 0, INT32_MAX, b) ||
                !MindInteger(w[3], INT32_MIN, INT32_MAX, c) || !MindInteger(w[4], INT32_MIN, INT32_MAX, d))
                return bad("expected cell <sprite key> <goal key> <association> <time>");
            // Keys are numbered from 0 by their place among the lines of their kind. After two
            // sprite lines, 0 and 1 are valid sprite keys and 2 is refused, even if a third sprite
            // follows further down.
            if (a >= static_cast<int64_t>(sprites.size()) || b >= static_cast<int64_t>(goals.size()))
                return bad("a cell names a key not listed before it");
            // The new cell's index is the table size before the push. Both of its keys get that
            // index, and `values` and `times` must grow together so that it fits both.
            const int32_t cell = static_cast<int32_t>(values.size());
            sprites[a].cells.push_back(cell);
            goals[b].cells.push_back(cell);
            values.push_back(static_cast<int32_t>(c));
            times.push_back(static_cast<int32_t>(d));
        } else if (w[0] == "affinity") {
            std::string guid;
            int64_t e = 0;
            if (w.size() != 7 || !MindGuid(w[1], guid) ||
                !MindNamed(w[2], AffinityStrings, c_NumAffinityStrings, a) ||
                !MindNamed(w[3], AffinityModifierStrings, c_NumAffinityModifierStrings, b) ||
                !MindNamed(w[4], AffinityStrings, c_NumAffinityStrings, c) ||
                !MindNamed(w[5], AffinityModifierStrings, c_NumAffinityModifierStrings, d) ||
                (w[6] != "on" && w[6] != "off" && !MindInteger(w[6], 0, 255, e)))
                return bad("expected affinity <GUID> <type> <modifier> <temporary type> <temporary modifier> on|off");
            // "off" leaves `e` at 0 and a number has already set it; only "on" needs a value here.
            if (w[6] == "on")
                e = 1;
            affinities.write(guid.data(), 16);
            StreamWriteI32(affinities, static_cast<int32_t>(a));
            StreamWriteI32(affinities, static_cast<int32_t>(b));
            StreamWriteI32(affinities, static_cast<int32_t>(c));
            StreamWriteI32(affinities, static_cast<int32_t>(d));
            const char flag = static_cast<char>(e);
            affinities.write(&flag, 1);
            // Counted separately because the count goes in front of the entries, which are already
            // bytes in the stream.
            ++affinityCount;
        } else {
            return bad("unknown entry \"" + w[0] + "\"");
        }
        return true;
    });
    if (!read)
        return false;
    // Record order: the sprite keys, the goal keys, the values, the times, then the affinities,
    // each group behind its 32-bit count. A key is its cell count, its cell indexes and its
    // identity, 18 bytes for a sprite (GUID and class) and 2 for a goal.
    std::ostringstream out;
    for (const std::vector<MindKeyText>* keys : {&sprites, &goals}) {
        StreamWriteI32(out, static_cast<int32_t>(keys->size()));
        for (const MindKeyText& key : *keys) {
            StreamWriteI32(out, static_cast<int32_t>(key.cells.size()));
            for (int32_t cell : key.cells)
                StreamWriteI32(out, cell);
            out << key.identity;
        }
    }
    for (const std::vector<int32_t>* table : {&values, &times}) {
        StreamWriteI32(out, static_cast<int32_t>(table->size()));
        for (int32_t v : *table)
            StreamWriteI32(out, v);
    }
    StreamWriteI32(out, affinityCount);
    out << affinities.str();
    record = out.str();
    return true;
}

// Loads the record into an AssociationMatrix and prints it in the notation MatrixTextToRecord
// reads. Keys are printed before cells, since the reader refuses a cell that names a key not yet
// listed.
bool MatrixRecordToText(const std::string& record, std::string& text, std::string& error)
{
    const MindRegistryUse registry;
    AssociationMatrix matrix;
    std::istringstream in(record);
    matrix.StreamIn(in);
    // The stream must end exactly where the matrix does: a short record fails the read, and a
    // longer one leaves a byte for peek.
    if (in.fail() || in.peek() != EOF) {
        error = "not a whole association matrix record";
        return false;
    }
    std::ostringstream out;
    out << "# association matrix: " << matrix.GetSpriteKeyCount() << " sprite keys, " << matrix.GetGoalKeyCount()
        << " goal keys, " << matrix.GetCellCount() << " cells, " << matrix.GetAffinityCount() << " affinities\n";
    for (int i = 0; i < matrix.GetSpriteKeyCount(); ++i) {
        const SpriteIdentifier& id = matrix.GetSpriteKey(i).GetIdentifier();
        // The default identifier is tested first, so that an empty key becomes "none" before the
        // instance test can call it an item.
        if (id == SpriteIdentifier())
            out << "sprite none\n";
        else if (id.GetInstanceID() == XGUID())
            out << "sprite item " << id.GetClassID() << "\n";
        else
            out << "sprite character " << MindGuidText(id.GetInstanceID()) << " " << id.GetClassID() << "\n";
    }
    for (int i = 0; i < matrix.GetGoalKeyCount(); ++i)
        out << "goal " << MindGoalText(matrix.GetGoalKey(i).GetIdentifier()) << "\n";
    // Each cell with the first key of each kind that lists it.
    std::vector<int> spriteOf(matrix.GetCellCount(), -1), goalOf(matrix.GetCellCount(), -1);
    // Stays true while the key lists are what MatrixTextToRecord would rebuild from the cell
    // lines: rising, with each cell in one list of each kind.
    bool inOrder = true;
    // Records in `of` the first key that lists each cell and checks the order on the way. A list
    // 0, 3, 2 clears inOrder at 2, because the last cell was 3; so does a cell that an earlier key
    // already holds.
    const auto owners = [&](int keyCount, auto key, std::vector<int>& of) {
        for (int k = 0; k < keyCount; ++k) {
            int last = -1;
            for (int p = 0; p < key(k).GetKeyCount(); ++p) {
                const int cell = key(k).GetKey(p);
                inOrder = inOrder && cell > last && of[cell] == -1;
                last = cell;
                if (of[cell] == -1)
                    of[cell] = k;
            }
        }
    };
    // The return type is spelled out so that the lambda gives a reference; a deduced one would
    // copy the key, list and all, at each call.
    owners(matrix.GetSpriteKeyCount(), [&](int k) -> const AssociationKey& { return matrix.GetSpriteKey(k); },
        spriteOf);
    owners(matrix.GetGoalKeyCount(), [&](int k) -> const AssociationKey& { return matrix.GetGoalKey(k); }, goalOf);
    for (int c = 0; c < matrix.GetCellCount(); ++c) {
        inOrder = inOrder && spriteOf[c] >= 0 && goalOf[c] >= 0;
        out << "cell " << spriteOf[c] << " " << goalOf[c] << " " << matrix.GetCellAssociation(c) << " "
            << matrix.GetCellTime(c) << "\n";
    }
    if (!inOrder)
        out << "# note: some key lists do not follow cell order, or a cell has no key of a kind; "
               "written back, the lists follow cell order\n";
    for (int i = 0; i < matrix.GetAffinityCount(); ++i) {
        const One2OneDescriptor& entry = matrix.GetAffinityEntry(i);
        const AffinityDescriptor& r = entry.GetPermanentRelations();
        const AffinityDescriptor& t = entry.GetTemporaryRelations();
        out << "affinity " << MindGuidText(entry.GetTarget()) << " "
            << MindNameOf(r.GetType(), AffinityStrings, c_NumAffinityStrings) << " "
            << MindNameOf(r.GetModifier(), AffinityModifierStrings, c_NumAffinityModifierStrings) << " "
            << MindNameOf(t.GetType(), AffinityStrings, c_NumAffinityStrings) << " "
            << MindNameOf(t.GetModifier(), AffinityModifierStrings, c_NumAffinityModifierStrings) << " "
            << (entry.IsTemporary() ? "on" : "off") << "\n";
    }
    text = out.str();
    return true;
}

// The first line with words must be the header, which creates the descriptor and fixes its size;
// each later line sets one position. A null `descriptor` is what tells the lambda that the header
// is still to come.
bool DescriptorTextToRecord(const std::string& text, std::string& record, std::string& error)
{
    std::unique_ptr<BehaviorDescriptor> descriptor;
    const bool read = MindEachLine(text, error, [&](const std::vector<std::string>& w, std::string& why) {
        const auto bad = [&](const std::string& reason) {
            why = reason;
            return false;
        };
        if (descriptor == nullptr) {
            int64_t count = 0;
            if (w.size() != 2 || w[0] != "descriptor")
                return bad("expected descriptor sprite, descriptor goal or descriptor <count>");
            if (w[1] == "sprite")
                descriptor = std::make_unique<SpriteDescriptor>();
            else if (w[1] == "goal")
                descriptor = std::make_unique<GoalDescriptor>();
            else if (MindInteger(w[1], 0, BehaviorDescriptor::c_MaxStreamValues, count))
                descriptor = std::make_unique<BehaviorDescriptor>(static_cast<int>(count));
            else
                return bad("expected descriptor sprite, descriptor goal or descriptor <count>");
            return true;
        }
        int64_t position = 0;
        // Positions run from 0 to the size less one: "descriptor 3" accepts 0, 1 and 2.
        if (!MindInteger(w[0], 0, descriptor->GetSize() - 1, position))
            return bad("a position outside the descriptor");
        // A fresh value for each line: fields left out take the defaults of DataValue, not what an
        // earlier line for the same position gave.
        DataValue value;
        for (size_t i = 1; i < w.size(); ++i) {
            const size_t eq = w[i].find('=');
            // Words without "=" are skipped, so the trait name that DescriptorRecordToText prints
            // is for the reader alone; the number decides the position.
            if (eq == std::string::npos)
                continue; // a position name
            const std::string field = w[i].substr(0, eq), arg = w[i].substr(eq + 1);
            int64_t v = 0;
            if (field == "states") {
                value.SetMultiState(true);
                // "states=0,3" starts from an empty set and adds 0 and 3 in the loop. "none" and
                // "dontcare" give the loop an empty stream, so the value set here stands.
                value.SetStates(arg == "dontcare" ? Allele::cBitsDontCareValue : 0);
                std::istringstream states(arg == "none" || arg == "dontcare" ? "" : arg);
                std::string state;
                while (std::getline(states, state, ',')) {
                    if (!MindInteger(state, 0, 31, v))
                        return bad("a state outside 0 to 31");
                    value.AddState(static_cast<int>(v));
                }
            } else if (field == "center") {
                // The centre's don't-care value is -1, so "center=-1" means the same as
                // "center=dontcare".
                if (arg == "dontcare")
                    v = -1;
                else if (!MindInteger(arg, INT32_MIN, INT32_MAX, v))
                    return bad("a bad centre");
                value.SetCenter(static_cast<int32_t>(v));
            } else if (!MindInteger(arg, INT32_MIN, INT32_MAX, v)) {
                // The number is parsed in this condition, so the branches below can rely on `v`.
                // "states" and "center" must stay above it, as they also take words.
                return bad("a bad number for " + field);
            } else if (field == "range") {
                value.SetRange(static_cast<int32_t>(v));
            } else if (field == "weight") {
                value.SetWeight(static_cast<int32_t>(v));
            } else if (field == "weighttype" && v >= 0 && v <= 255) {
                value.SetWeightType(static_cast<uint8_t>(v));
            } else if (field == "combine" && v >= 0 && v <= 255) {
                value.SetCombineType(static_cast<uint8_t>(v));
            } else if (field == "offset") {
                value.Offset(static_cast<int32_t>(v));
            } else if (field == "rate") {
                value.SetCenteringRate(static_cast<int32_t>(v));
            } else {
                // Also reached by a known field whose value fails its condition, such as
                // weighttype=256, which would not fit the byte it is cast to.
                return bad("an unknown field or a value out of range: " + w[i]);
            }
        }
        // Assignment keeps the destination's range for a state set: set it.
        (*descriptor)[static_cast<int32_t>(position)] = value;
        (*descriptor)[static_cast<int32_t>(position)].SetRange(value.Range());
        return true;
    });
    if (!read)
        return false;
    // Text with nothing but blank lines and comments passes the walk without ever creating a
    // descriptor.
    if (descriptor == nullptr) {
        error = "no descriptor header";
        return false;
    }
    std::ostringstream out;
    descriptor->StreamOut(out);
    record = out.str();
    return true;
}

// Prints a descriptor record as text for DescriptorTextToRecord. `kind` chooses the header and the
// trait names; if the size is not the one that kind has, the header gives the plain count instead,
// so the text still describes the record's own size.
bool DescriptorRecordToText(const std::string& record, const std::string& kind, std::string& text,
    std::string& error)
{
    BehaviorDescriptor descriptor;
    std::istringstream in(record);
    descriptor.StreamIn(in);
    if (in.fail() || in.peek() != EOF) {
        error = "not a whole descriptor record";
        return false;
    }
    const bool sprite = kind == "sprite";
    std::ostringstream out;
    if (sprite && descriptor.GetSize() == SpriteDescriptor::c_NumValues)
        out << "descriptor sprite\n";
    else if (kind == "goal" && descriptor.GetSize() == GoalDescriptor::c_NumValues)
        out << "descriptor goal\n";
    else
        out << "descriptor " << descriptor.GetSize() << "\n";
    // Positions equal to a default DataValue are left out, which keeps the text to those that say
    // something.
    const DataValue dontCare;
    for (int32_t i = 0; i < descriptor.GetSize(); ++i) {
        const DataValue& v = descriptor[i];
        if (v == dontCare)
            continue;
        // Positions past the end of the name table show "-", which has no "=" and is skipped on
        // reading like any name.
        const char* name = "-";
        if (sprite && i < eNumAdj)
            name = ToyTraitStrings[i];
        else if (!sprite && i < eNumBehaviorTraits)
            name = BehaviorTraitStrings[i];
        out << i << " " << name;
        if (v.IsMultiState()) {
            out << " states=";
            // Tested before the bits are listed, since the don't-care value is itself a bit
            // pattern and would come out as a list of states.
            if (v.DontCare()) {
                out << "dontcare";
            } else {
                std::string list;
                for (int s = 0; s < 32; ++s) {
                    if ((v.GetStates() >> s) & 1u)
                        list += (list.empty() ? "" : ",") + std::to_string(s);
                }
                out << (list.empty() ? "none" : list);
            }
        } else {
            // For a value that is not a state set, GetStates holds the centre; the cast prints it
            // as a signed number.
            out << " center=" << (v.DontCare() ? std::string("dontcare") : std::to_string(static_cast<int32_t>(v.GetStates())));
        }
        // The two types are set as single bytes, which a stream would print as characters without
        // the int casts.
        out << " range=" << v.Range() << " weight=" << v.GetWeight() << " weighttype=" << int(v.GetWeightType())
            << " combine=" << int(v.GetCombineType()) << " offset=" << v.GetOffset()
            << " rate=" << v.GetCenteringRate() << "\n";
    }
    text = out.str();
    return true;
}

namespace {

constexpr int cMindBrainCount = 9;
// The order is the record's order: a name's index is the place of its value in the record, for
// both functions below. Moving a name would attach it to another brain's value.
const char* const cMindBrainNames[cMindBrainCount] = {
    "Energy", "Fullness", "Fatness", "Sickness", "Medicined", "Fever", "ChickenPox", "Neglect", "Age"};

} // namespace

// Writes nine 32-bit values in the order of cMindBrainNames. A line gives a name or a position and
// a value, so "Fatness 70" and "2 70" do the same; a later line for the same brain wins.
bool BrainsTextToRecord(const std::string& text, std::string& record, std::string& error)
{
    int64_t values[cMindBrainCount];
    // Brains the text doesn't mention get 50, so an empty text gives a record of nine 50s.
    for (int64_t& v : values)
        v = 50;
    const bool read = MindEachLine(text, error, [&](const std::vector<std::string>& w, std::string& why) {
        int64_t which = 0;
        int64_t value = 0;
        // MindNamed lets through any 32-bit number, so the bounds are tested here before `which`
        // indexes the array.
        if (w.size() != 2 || !MindNamed(w[0], cMindBrainNames, cMindBrainCount, which) || which < 0 ||
            which >= cMindBrainCount) {
            why = "not a brain name or position and a value";
            return false;
        }
        if (!MindInteger(w[1], INT32_MIN, INT32_MAX, value)) {
            why = "a value outside 32 bits";
            return false;
        }
        values[which] = value;
        return true;
    });
    if (!read)
        return false;
    std::ostringstream out;
    for (int64_t v : values)
        StreamWriteI32(out, static_cast<int32_t>(v));
    record = out.str();
    return true;
}

// Reads the nine brains through XBrain, one after another, and prints each with its name.
bool BrainsRecordToText(const std::string& record, std::string& text, std::string& error)
{
    std::istringstream in(record);
    std::ostringstream out;
    out << "# brain values of a baby's record\n";
    for (int i = 0; i < cMindBrainCount; ++i) {
        XBrain brain;
        brain.StreamIn(in);
        // Tested after each brain, not once at the end, so that the error can name the first one
        // that failed.
        if (in.fail()) {
            error = std::string("the record ends or holds a value outside 0 to 100 at ") + cMindBrainNames[i];
            return false;
        }
        out << cMindBrainNames[i] << ' ' << brain.GetVal() << '\n';
    }
    // A record must hold nine brains and nothing more; a byte left over means it is something
    // else.
    if (in.peek() != std::char_traits<char>::eof()) {
        error = "bytes after the ninth brain";
        return false;
    }
    text = out.str();
    return true;
}

// Loads a genome and lets it derive the two attitude descriptors. They are written with StreamOut,
// as in DescriptorTextToRecord, so DescriptorRecordToText can print them with the kinds "sprite"
// and "goal".
bool GenomeSectionToAttitudes(const std::string& section, std::string& sprite, std::string& goal,
    std::string& error)
{
    Genome genome;
    std::istringstream in(section);
    genome.StreamIn(in);
    if (in.fail()) {
        error = "not a whole genome section";
        return false;
    }
    // The genome hands back plain pointers; the unique_ptrs free the descriptors when the function
    // returns.
    const std::unique_ptr<SpriteDescriptor> sprites(genome.CreateSpriteAttitudes());
    const std::unique_ptr<GoalDescriptor> goals(genome.CreateBehaviorAttitudes());
    std::ostringstream s, g;
    sprites->StreamOut(s);
    goals->StreamOut(g);
    sprite = s.str();
    goal = g.str();
    return true;
}
