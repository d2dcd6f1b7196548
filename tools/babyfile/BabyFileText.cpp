/*
 * Builds baby files from text descriptions and prints the bytes of such files as readable rows. A
 * description runs through ParseLines, which fills the record and the header, and then through
 * Complete, which adds the figure, genome and thumbnail; the finished Baby is then saved to bytes
 * or to a path. The older format takes a shorter way, from its own parser straight to bytes. The
 * dump goes the other direction: a Walk reads the stream in stored order and stops at the first
 * row that fails. FuzloInfo's own loader then reads the same bytes afresh and gives the verdict.
 */
#include "BabyFileText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
#include "Figure/LnzInfo.h"
#include "Figure/PetSavedColorInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/StreamIO.h"
#include "Graphics/XDib.h"
#include "Heredity/Genome.h"
#include "OlderBabyWriter.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/FileAccess.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Records/OlderBabyFile.h"
#include "Records/TextInfo.h"
#include "Records/VeterinaryHistory.h"
#include "Speech/WordTokens.h"

namespace babyfile {

// These members are defined here, where FuzloInfo is a complete type, because destroying the owned
// record needs that. A Baby that has been moved from is left without a record.
Baby::Baby() : record(std::make_unique<FuzloInfo>()) {}
Baby::~Baby() = default;
Baby::Baby(Baby&&) noexcept = default;
Baby& Baby::operator=(Baby&&) noexcept = default;

namespace {

// Complete loads the figure from this path whatever the description says, while the thumbnail path
// below is a default that a thumbnail line replaces.
constexpr const char* c_StarterFigure = "\\FzlFiles\\Baby\\baby.lnz";
constexpr const char* c_StarterThumbnail = "\\FzlFiles\\Baby\\skin.bmp";
// A BMP file's own header, before the packed picture.
constexpr size_t c_BmpFileHeaderSize = 14;
// The record's biorhythms by position (mindrec's brain names).
const char* const c_BrainNames[FuzloInfo::c_NumBiorhythms] = {
    "Energy", "Fullness", "Fatness", "Sickness", "Medicined", "Fever", "ChickenPox", "Neglect", "Age"};

// Splits at white space of any length, so a carriage return at the line's end does not become part
// of the last word.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The rest of the line after its first word.
std::string RestOf(const std::string& line)
{
    const size_t key = line.find_first_not_of(" \t");
    // The search starts at the key, so an indented line works too: "  name  Big Bob  " gives "Big
    // Bob", with the blank inside kept.
    const size_t gap = line.find_first_of(" \t", key);
    const size_t rest = gap == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", gap);
    if (rest == std::string::npos)
        return {};
    const size_t end = line.find_last_not_of(" \t\r");
    return line.substr(rest, end + 1 - rest);
}

// Accepts a whole decimal number from low to high, both included, and leaves out unchanged when it
// refuses. The limits must fit in 32 bits, because the result is narrowed after the range test.
bool Number(const std::string& text, int64_t low, int64_t high, int32_t& out)
{
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The empty text needs its own test, since strtoll returns 0 for it with end on the closing
    // zero. The test of *end refuses trailing characters, as in "12x".
    if (text.empty() || errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Takes the two exact words and leaves female unchanged for anything else.
bool Sex(const std::string& text, bool& female)
{
    if (text != "female" && text != "male")
        return false;
    female = text == "female";
    return true;
}

bool CopyHeaderText(char* into, size_t size, const std::string& text)
{
    // A text must be shorter than the field so that a closing zero fits: a field of 32 bytes takes
    // at most 31 characters. A zero inside the text would cut it short for later readers.
    if (text.empty() || text.size() >= size || text.find('\0') != std::string::npos)
        return false;
    // Clearing the whole field first removes the rest of a longer default or earlier value.
    std::memset(into, 0, size);
    std::memcpy(into, text.data(), text.size());
    return true;
}

// A packed 8-bit picture from a BMP file of the program folder.
std::unique_ptr<XDib> PictureFromBmp(const std::string& path)
{
    std::string file;
    // A file of 14 bytes or fewer has nothing behind its file header to hand on.
    if (!plat::ReadRegularFile(path, 1u << 20, file) || file.size() <= c_BmpFileHeaderSize)
        return nullptr;
    std::ostringstream block;
    // XDib::Load gets the picture as a length followed by that many bytes, so the file header is
    // dropped and a length put in its place. A file of 5014 bytes becomes the number 5000 and 5000
    // bytes.
    StreamWriteU32(block, static_cast<uint32_t>(file.size() - c_BmpFileHeaderSize));
    block << std::string_view(file).substr(c_BmpFileHeaderSize);
    std::istringstream in(block.str());
    auto picture = std::make_unique<XDib>();
    if (!picture->Load(in))
        return nullptr;
    return picture;
}

// What a description says that cannot go into the record at once: Complete needs the seed,
// thumbnail and unborn values, and FromText follows carries.
struct Parsed {
    int32_t seed = 0;
    std::string thumbnail = c_StarterThumbnail;
    bool unborn = false;
    bool unbornFemale = true;
    std::string carries;
};

// Applies each line as soon as it is read, so a refused description leaves the baby half filled.
// FromText therefore passes a Baby of its own and drops it on failure.
bool ParseLines(const std::string& text, Baby& baby, Parsed& p, std::string& error)
{
    FuzloInfo& r = *baby.record;
    bool mainComment = true;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank and comment lines are counted too, so the number in an error matches the one an
        // editor shows.
        ++number;
        // The cut is made before the line is split, so no value can contain a '#'.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        const std::vector<std::string> w = Words(line);
        if (w.empty())
            continue;
        const std::string& key = w[0];
        const std::string rest = RestOf(line);
        // Both start at zero because a branch may use them after Number has refused; the line then
        // fails below and the record is not used.
        int32_t a = 0;
        int32_t b = 0;
        bool good = true;
        if (key == "name") {
            good = CopyHeaderText(baby.header.itsName, sizeof baby.header.itsName, rest);
        } else if (key == "breed") {
            good = CopyHeaderText(baby.header.itsBreedName, sizeof baby.header.itsBreedName, rest);
        } else if (key == "adopter") {
            good = CopyHeaderText(baby.header.itsText, sizeof baby.header.itsText, rest);
        } else if (key == "owner") {
            good = !rest.empty();
            r.AdoptOwnerName(rest.c_str());
        } else if (key == "sex") {
            good = w.size() == 2 && Sex(w[1], r.m_IsFemale);
        } else if (key == "age") {
            good = w.size() == 2 && Number(w[1], 0, 100, a);
            r.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, a);
        } else if (key == "biorhythm") {
            int which = -1;
            // A biorhythm goes by name or by position, so "Fullness" and "1" mean the same. With a
            // wrong number of words the loop does not run and which stays at -1, which also keeps
            // the next line from reading a missing word.
            for (int i = 0; w.size() == 3 && i < FuzloInfo::c_NumBiorhythms; ++i)
                which = w[1] == c_BrainNames[i] || w[1] == std::to_string(i) ? i : which;
            good = which >= 0 && Number(w[2], 0, 100, a);
            if (good)
                r.SetBiorhythmValue(which, a);
        } else if (key == "word") {
            // "word 12 50 3 7" is word index 12 with value 50 and the syllables 3 and 7. The
            // syllables may be absent, and the first bad one ends the loop, so no word is added.
            good = w.size() >= 3 && Number(w[1], 0, 0x7FFF, a) && Number(w[2], 0, 100, b);
            BabyTalkPhonemeList phonemes;
            for (size_t i = 3; good && i < w.size(); ++i) {
                int32_t syllable = 0;
                good = Number(w[i], 0, 255, syllable);
                phonemes.Append(static_cast<BabyTalkPhoneme>(syllable));
            }
            if (good)
                r.m_learnedWords.AddWord(BabyTalkWordToken(static_cast<BabyTalkWordIndex>(a), phonemes, b));
        } else if (key == "comment") {
            good = !rest.empty();
            auto comment = std::make_unique<CommentInfo>(rest.c_str(), -1);
            // The first comment line fills the record's main comment; later ones go to the list
            // behind it.
            if (mainComment)
                r.m_CommentInfo = std::move(comment);
            else
                r.AppendComment(std::move(comment));
            mainComment = false;
        } else if (key == "unborn") {
            good = w.size() == 2 && Sex(w[1], p.unbornFemale);
            p.unborn = true;
        } else if (key == "ancestry") {
            // Exactly four words, so neither the parent's name nor its breed can contain a blank.
            good = w.size() == 4 && (w[1] == "mother" || w[1] == "father");
            if (good) {
                p.unborn = true;
                // The unborn baby's own node is made at the first ancestry line, with the sex
                // known by then. An unborn line that is to set this sex belongs before it.
                if (r.m_PendingAncestry == nullptr)
                    r.m_PendingAncestry = std::make_unique<AncestryInfo>(p.unbornFemale, false);
                auto parent = std::make_unique<AncestryInfo>(w[1] == "mother", false);
                parent->SetName(w[2].c_str());
                parent->SetBreed(w[3].c_str());
                if (w[1] == "mother")
                    r.m_PendingAncestry->AdoptMother(std::move(parent));
                else
                    r.m_PendingAncestry->AdoptFather(std::move(parent));
            }
        } else if (key == "seed") {
            good = w.size() == 2 && Number(w[1], 0, INT32_MAX, p.seed);
        } else if (key == "carries") {
            // A second carries line is refused rather than replacing the first.
            good = !rest.empty() && p.carries.empty();
            p.carries = rest;
        } else if (key == "thumbnail") {
            good = !rest.empty();
            p.thumbnail = rest;
        } else {
            error = "line " + std::to_string(number) + ": unknown entry '" + key + "'";
            return false;
        }
        // The branches report trouble through good alone, so the line number and the key are put
        // into the message in one place.
        if (!good) {
            error = "line " + std::to_string(number) + ": bad " + key + " entry";
            return false;
        }
    }
    return true;
}

// Fills in what a description does not spell out. The figure comes first because the saved seed
// and an unborn baby's figure are taken from it, and the genome comes before the attitudes made
// from it.
bool Complete(Baby& baby, const Parsed& p, std::string& error)
{
    FuzloInfo& r = *baby.record;
    // The flag carries the outcome out of the try block: a thrown ErrorType leaves it false and is
    // turned into an ordinary error text.
    bool figureRead = false;
    try {
        r.GetLnzInfo().Load(nullptr, c_StarterFigure, static_cast<uint32_t>(p.seed));
        figureRead = true;
    } catch (ErrorType) {
    }
    if (!figureRead) {
        error = std::string("cannot read the figure ") + c_StarterFigure;
        return false;
    }
    // Read back from the loaded figure instead of copied from the description, so the record and
    // its figure name the same seed.
    r.m_SavedSeed = r.GetLnzInfo().GetRandSeed();
    r.m_Genome = std::make_unique<Genome>();
    r.m_SpriteAttitudes.reset(r.m_Genome->CreateSpriteAttitudes());
    r.m_GoalAttitudes.reset(r.m_Genome->CreateBehaviorAttitudes());
    if (p.unborn) {
        r.m_PendingGenome = std::make_unique<Genome>();
        r.m_PendingFigure = std::make_unique<LnzInfo>();
        // The unborn figure is filled from the record's figure, not read from the file a second
        // time.
        r.m_PendingFigure->StreamIn(r.GetLnzInfo());
        // Without ancestry lines the unborn baby still gets a node, one with no parents set here,
        // so the pending genome, figure and ancestry are present together.
        if (r.m_PendingAncestry == nullptr)
            r.m_PendingAncestry = std::make_unique<AncestryInfo>(p.unbornFemale, false);
        r.m_OffspringFemale = p.unbornFemale;
        r.m_ConceptionTime = static_cast<int32_t>(r.m_SaveTime);
    }
    r.m_Thumbnail = PictureFromBmp(p.thumbnail);
    // A missing or unreadable picture refuses the whole baby, so each one completed here has the
    // thumbnail that saving asks for.
    if (r.m_Thumbnail == nullptr) {
        error = "cannot read the thumbnail " + p.thumbnail + " (an 8-bit BMP)";
        return false;
    }
    baby.header.itsLoadType = eLoadType_Personality;
    baby.header.itsGUID.MakeGUID();
    return true;
}

// Works on a local Baby and moves it into the caller's at the very end, so a failure at any step
// leaves the caller's baby as it was. It calls itself once for a carried baby, with nested set.
bool FromText(const std::string& text, Baby& baby, std::string& error,
    bool (*readFile)(const std::string&, std::string&), bool nested)
{
    Baby made;
    // These defaults are laid down before parsing, so name and breed lines overwrite them.
    SafeStringCopy(made.header.itsName, "Baby", sizeof made.header.itsName);
    SafeStringCopy(made.header.itsBreedName, "Baby", sizeof made.header.itsBreedName);
    made.header.itsClassID = 3000;
    Parsed p;
    if (!ParseLines(text, made, p, error) || !Complete(made, p, error))
        return false;
    if (!p.carries.empty()) {
        std::string carried;
        // One level is the limit. It also ends the recursion when a description names itself as
        // the carried one.
        if (nested) {
            error = "a carried baby carries no other";
            return false;
        }
        // A null readFile is allowed; a description with a carries line then fails here like an
        // unreadable one.
        if (readFile == nullptr || !readFile(p.carries, carried)) {
            error = "cannot read the carried baby's description " + p.carries;
            return false;
        }
        Baby second;
        if (!FromText(carried, second, error, readFile, true)) {
            error = p.carries + ": " + error;
            return false;
        }
        second.record->m_IsDependent = true;
        // release ends second's ownership, so its destructor does not delete the record passed on.
        // The carried baby's header, with its name and breed, is dropped.
        made.record->SetDependentRecord(second.record.release());
    }
    baby = std::move(made);
    return true;
}

// ---- the dump ----

std::string Quoted(const char* text, size_t size)
{
    // A fixed-size field may be full and have no closing zero, so the search is bounded by the
    // field and the whole field is taken when none is found.
    const void* end = std::memchr(text, '\0', size);
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) : size;
    return "\"" + std::string(text, length) + "\"";
}

std::string Hex(uint32_t value)
{
    char text[16];
    // At least four digits, so 0x1F prints as 0x001F; larger values widen to as many as eight.
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// Reads a file's bytes row by row while collecting the printed text. The stream position, the
// output and the ok flag are shared by the row methods: after one failure the later rows do
// nothing and return false. Callers can thus list rows one after another without testing each,
// except where a value just read decides what comes next.
class Walk {
public:
    explicit Walk(const std::string& bytes) : m_In(bytes), m_Size(bytes.size()) {}

    // Prints one row at its offset: `read` takes it from the stream and
    // gives the text shown after its name; a failed read ends the walk.
    bool Row(const std::string& name, const std::function<bool(std::istream&, std::string&)>& read)
    {
        if (!m_Ok)
            return false;
        // Taken before the read, because the row is labelled with its start and a failed stream no
        // longer tells its position.
        const size_t at = Offset();
        std::string value;
        // Both tests are needed: a reader may return true although the stream failed underneath
        // it.
        if (!read(m_In, value) || !m_In) {
            m_Out << "stops at " << at << ": " << m_Prefix << name << " cannot be read\n";
            m_Ok = false;
            return false;
        }
        m_Out << "@" << at << " " << m_Prefix << name << (value.empty() ? "" : " ") << value << "\n";
        return true;
    }

    // into receives the value for a caller that needs it later and stays unchanged when the read
    // fails.
    bool I32(const std::string& name, int32_t* into = nullptr)
    {
        return Row(name, [into](std::istream& is, std::string& v) {
            int32_t n = 0;
            if (!StreamReadI32(is, n))
                return false;
            if (into != nullptr)
                *into = n;
            v = std::to_string(n);
            return true;
        });
    }

    bool U8(const std::string& name, bool* into = nullptr)
    {
        return Row(name, [into](std::istream& is, std::string& v) {
            unsigned char byte = 0;
            if (!StreamReadBytes(is, &byte, 1))
                return false;
            if (into != nullptr)
                *into = byte != 0;
            // Prints the stored byte itself, so a flag saved as 2 shows as 2, while into just
            // learns that it is not zero.
            v = std::to_string(byte);
            return true;
        });
    }

    // A marker is nine bytes, eight characters and a closing zero, and all nine are compared. Null
    // accepts whatever is there; with an expected text, a different marker ends the walk like a
    // short read.
    bool Marker(const char* expected)
    {
        return Row("marker", [expected](std::istream& is, std::string& v) {
            char read[9];
            if (!StreamReadBytes(is, read, sizeof read))
                return false;
            v = Quoted(read, sizeof read);
            if (expected != nullptr && std::memcmp(read, expected, sizeof read) != 0) {
                v += " (must be \"" + std::string(expected) + "\")";
                is.setstate(std::ios::failbit);
                return false;
            }
            return true;
        });
    }

    // Lets the type read itself with its own StreamIn, so the dump moves on by as many bytes as
    // that type takes. show is called after a good read and may be left out, in which case the row
    // has just its offset and name.
    template <typename T>
    bool Part(const std::string& name, const std::function<std::string(const T&)>& show = {})
    {
        return Row(name, [&show](std::istream& is, std::string& v) {
            T part{};
            part.StreamIn(is);
            if (is && show)
                v = show(part);
            return static_cast<bool>(is);
        });
    }

    bool Links(const std::string& name)
    {
        return Row(name, [](std::istream& is, std::string& v) {
            std::vector<FuzloInfo::LinkRecord> links;
            FuzloInfo::StreamInLinks(is, links);
            v = std::to_string(links.size()) + " links";
            return static_cast<bool>(is);
        });
    }

    bool Ints(const std::string& name)
    {
        return Row(name, [](std::istream& is, std::string& v) {
            int32_t count = 0;
            // The count passes StreamReadCount's check before the loop relies on it.
            if (!StreamReadCount(is, count, sizeof(int32_t), 1 << 16))
                return false;
            v = std::to_string(count) + " values:";
            for (int32_t i = 0; i < count; ++i) {
                int32_t n = 0;
                if (!StreamReadI32(is, n))
                    return false;
                v += " " + std::to_string(n);
            }
            return true;
        });
    }

    bool Body(bool nested);
    bool Picture(const std::string& name)
    {
        return Row(name, [](std::istream& is, std::string& v) {
            XDib picture;
            if (!picture.Load(is))
                return false;
            std::ostringstream out;
            picture.Write(out);
            // This is the size of the picture written out again, not a count of bytes taken from
            // the file; the offsets of the rows tell that.
            v = std::to_string(out.str().size()) + " bytes";
            return true;
        });
    }

    size_t Offset()
    {
        const std::streampos at = m_In.tellg();
        // tellg gives -1 on a failed stream, which is reported as the end of the bytes.
        return at < 0 ? m_Size : static_cast<size_t>(at);
    }
    std::istringstream& In() { return m_In; }
    std::ostringstream& Out() { return m_Out; }
    bool Ok() const { return m_Ok; }
    void SetPrefix(std::string prefix) { m_Prefix = std::move(prefix); }

private:
    std::istringstream m_In;
    std::ostringstream m_Out;
    size_t m_Size;
    bool m_Ok = true;
    std::string m_Prefix;
};

// Walks one record in stored order. The fields carry no tags, so a row left out, added or given
// another width shifts everything after it; a change to the saved layout has to be repeated here
// at the same place.
bool Walk::Body(bool nested)
{
    Marker(nullptr);
    U8("new-day flag");
    for (const char* name : {"out-today count", "development count", "value A", "play-neglect step",
             "feed-neglect step", "value B", "play relief", "neglect alarm", "feed-neglect limit", "runaway threshold"})
        I32(name);
    U8("byte D");
    for (const char* name : {"last played", "play-neglect mark", "last fed", "feed-neglect mark", "time E",
             "last touched", "last saved", "figure seed"})
        I32(name);
    Row("daily block", [](std::istream& is, std::string& v) {
        // The size comes from the record's own member, so the row follows when that block changes.
        std::string block(sizeof FuzloInfo::m_Block, '\0');
        v = std::to_string(block.size()) + " bytes";
        return StreamReadBytes(is, block.data(), block.size());
    });
    // The names stand in stored order, so reordering that table would mislabel the rows.
    for (const char* brain : c_BrainNames)
        I32(std::string("biorhythm ") + brain);
    I32("identity stamp");
    Row("saved colours", [](std::istream& is, std::string& v) {
        std::string block(PetSavedColorInfo::cStreamSize, '\0');
        if (!StreamReadBytes(is, block.data(), block.size()))
            return false;
        constexpr size_t balls = 6;
        // Each offset builds on the one before: a four-byte count and one byte per ball, then a
        // four-byte count and four bytes per group. With 2 balls and 3 groups, the second count
        // would be at 6 + 4 + 2 = 12 and the third at 12 + 4 + 12 = 28.
        constexpr size_t groups = balls + 4 + PetSavedColorInfo::cNumBalls;
        constexpr size_t colours = groups + 4 + 4 * PetSavedColorInfo::cNumGroups;
        v = "counts " + std::to_string(plat::LoadLE<int32_t>(block.data() + balls)) + ", " +
            std::to_string(plat::LoadLE<int32_t>(block.data() + groups)) + ", " +
            std::to_string(plat::LoadLE<int32_t>(block.data() + colours));
        return true;
    });
    I32("thumbnail placeholder");
    Marker("zendrel1");
    Row("figure description", [](std::istream& is, std::string& v) {
        LnzInfo figure;
        figure.StreamIn(is);
        v = "seed " + std::to_string(figure.GetRandSeed());
        return static_cast<bool>(is);
    });
    Row("learned words", [](std::istream& is, std::string& v) {
        BabyTalkWordMemory words;
        words.StreamIn(is);
        v = std::to_string(words.GetCount()) + " words";
        return static_cast<bool>(is);
    });
    for (int i = 0; i < FuzloInfo::c_NumDevelopmentSkills; ++i)
        I32("development stage " + std::to_string(i));
    I32("diaper countdown");
    U8("diaper wet");
    I32("diaper time");
    Ints("spot sizes");
    Ints("spot balls");
    I32("outings");
    U8("fever rising");
    I32("birth fatness");
    for (const char* name : {"favourite toy", "its time", "favourite food", "its time", "favourite word", "its time"})
        I32(name);
    for (const char* name : {"liked toys", "liked foods", "hated toys", "hated foods"})
        Ints(name);
    Links("relationships");
    Links("meetings");
    for (const char* name : {"diaper worn", "socks worn"}) {
        Row(name, [](std::istream& is, std::string& v) {
            char text[FuzloInfo::c_WornNameSize];
            if (!StreamReadBytes(is, text, sizeof text))
                return false;
            // The name field has a fixed width, so what is printed ends at its first zero or at
            // the field's end.
            v = Quoted(text, sizeof text);
            return true;
        });
    }
    Marker("zendrel1");
    // Starts false so that the unborn rows are skipped when the walk stopped before the flag was
    // read.
    bool pregnant = false;
    U8("female");
    U8("spayed");
    U8("dependent");
    U8("pregnant", &pregnant);
    Part<VeterinaryHistory>("health log");
    Part<Genome>("genome");
    // These five rows are in the file just when the pregnant byte is not zero, so the test decides
    // where the next marker is looked for.
    if (pregnant) {
        Part<Genome>("unborn genome");
        Part<LnzInfo>("unborn figure");
        Part<AncestryInfo>("unborn ancestry", [](const AncestryInfo& tree) {
            std::string v = "depth " + std::to_string(tree.GetMaximumTreeDepth());
            for (const AncestryInfo* parent : {tree.GetMother(), tree.GetFather()})
                if (parent != nullptr && parent->GetName() != nullptr)
                    v += std::string(parent == tree.GetMother() ? ", mother " : ", father ") + parent->GetName();
            return v;
        });
        I32("conception time");
        U8("unborn female");
    }
    Marker("zendrel1");
    Part<SpriteDescriptor>("sprite attitudes");
    Part<GoalDescriptor>("goal attitudes");
    Part<AssociationMatrix>("association matrix");
    Marker("zendrel3");
    I32("birth date");
    Part<TextInfo>("owner", [](const TextInfo& t) { return "\"" + std::string(t.GetText()) + "\""; });
    Part<CommentInfo>("main comment", [](const CommentInfo& t) { return "\"" + std::string(t.GetText()) + "\""; });
    // Stays 0 if the count cannot be read, so the loop below does not run.
    int32_t comments = 0;
    Row("comments", [&comments](std::istream& is, std::string& v) {
        if (!StreamReadCount(is, comments, 8, 1 << 16))
            return false;
        v = std::to_string(comments);
        return true;
    });
    // Testing m_Ok ends the loop at the first comment that fails instead of passing through the
    // rest of a large count.
    for (int32_t i = 0; m_Ok && i < comments; ++i)
        Part<CommentInfo>("comment " + std::to_string(i + 1),
            [](const CommentInfo& t) { return "\"" + std::string(t.GetText()) + "\""; });
    bool second = false;
    U8("second record", &second);
    if (m_Ok && second) {
        // One level deep, like the descriptions: a further record inside the second is reported
        // and ends the walk.
        if (nested) {
            m_Out << "stops at " << Offset() << ": a second record inside a second record\n";
            m_Ok = false;
            return false;
        }
        // The second record's rows come from the same stream, so their offsets run on in the whole
        // file and the prefix tells them apart.
        SetPrefix("second record: ");
        Body(true);
        // The rows from here on belong to the outer record again. A failure inside the second
        // needs no test, as the ok flag stays false and silences them.
        SetPrefix({});
    }
    // Stored behind the second record, so they can be found only after walking all of it.
    I32("identification number");
    I32("session time 1");
    I32("session time 2");
    U8("byte G");
    for (int i = 0; i < FuzloInfo::c_NumLinkLists; ++i)
        Links("link list " + std::to_string(i + 1));
    return m_Ok;
}

// The texts are printed with their field sizes as bounds, and the casts to int make the load type
// and the single byte print as numbers.
void DumpHeader(const LoadInfo& h, std::ostringstream& out)
{
    out << "header: name " << Quoted(h.itsName, sizeof h.itsName) << ", breed "
        << Quoted(h.itsBreedName, sizeof h.itsBreedName) << ", adopter " << Quoted(h.itsText, sizeof h.itsText)
        << ", module " << Quoted(h.itsDLLName, sizeof h.itsDLLName) << "\n"
        << "header: session " << h.itsClassID << ", load type " << static_cast<int>(h.itsLoadType) << ", flags "
        << Hex(h.itsFlags) << ", version " << h.itsVersion << ", body checksum " << Hex(h.itsBodyChecksum)
        << ", header checksum " << Hex(h.itsHeaderChecksum) << ", extra " << h.itsExtra << ", byte "
        << static_cast<int>(h.itsByte) << ", value " << h.itsValue << "\n";
}

} // namespace

// The entry for an outermost baby, which may carry another. On failure baby is unchanged and error
// tells why; readFile may be null if the text has no carries line.
bool BabyFromText(const std::string& text, Baby& baby, std::string& error,
    bool (*readFile)(const std::string& path, std::string& text))
{
    return FromText(text, baby, error, readFile, false);
}

// Makes the file in memory. A Baby that came from BabyFromText has the thumbnail this needs, since
// Complete refuses to finish without one.
bool BabyFileBytes(Baby& baby, std::string& bytes, std::string& error)
{
    if (!FuzloInfo::MakeSavedFile(baby.header, *baby.record, bytes)) {
        error = "the record cannot be saved (no thumbnail)";
        return false;
    }
    return true;
}

bool WriteBabyFile(const std::string& path, Baby& baby, std::string& error)
{
    if (!FuzloInfo::SaveAPet(path.c_str(), baby.header, *baby.record)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Builds a file of the older format, which has its own record type and a smaller set of entries.
// bytes is assigned at the very end, so a refused text leaves it alone.
bool OlderFileFromText(const std::string& text, int32_t now, std::string& bytes, std::string& error)
{
    static const char* const olderBrains[] = {"Energy", "Fullness", "Fatness", "Sickness"};
    OlderBabyRecord record(now);
    std::string name = "Baby";
    std::string breed = "Baby";
    // Stays 0 without a sex line, so neither sex flag is set then.
    uint32_t flags = 0;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        const std::vector<std::string> w = Words(line);
        if (w.empty())
            continue;
        int32_t value = 0;
        bool female = false;
        bool good = true;
        if (w[0] == "name" || w[0] == "breed") {
            const std::string rest = RestOf(line);
            // Shorter than the header's name size, which leaves room for the closing zero.
            good = !rest.empty() && rest.size() < cLoadInfoNameSize;
            (w[0] == "name" ? name : breed) = rest;
        } else if (w[0] == "sex") {
            good = w.size() == 2 && Sex(w[1], female);
            flags = female ? OlderBabyFile::c_Female : OlderBabyFile::c_Male;
        } else if (w[0] == "age") {
            good = w.size() == 2 && Number(w[1], 0, 100, value);
            record.SetAge(value);
        } else if (w[0] == "biorhythm") {
            good = w.size() == 3 && Number(w[2], 0, 100, value);
            int index = -1;
            // Names alone are matched here, so a position such as "1" is refused. Neglect is not
            // among the four and has its own setter below.
            for (int i = 0; good && i < 4; ++i)
                index = w[1] == olderBrains[i] ? i : index;
            if (good && w[1] == "Neglect")
                record.SetNeglect(value);
            else if (good && index >= 0)
                record.SetBiorhythm(index, value);
            else
                good = false;
        } else {
            // An entry known just to the newer format, such as owner, is an error rather than
            // being dropped silently.
            error = "line " + std::to_string(number) + ": the older format holds no '" + w[0] + "' entry";
            return false;
        }
        if (!good) {
            error = "line " + std::to_string(number) + ": bad " + w[0] + " entry";
            return false;
        }
    }
    bytes = OlderBabyFileBytes(OlderBabyHeader(name.c_str(), breed.c_str(), eLoadType_Personality, flags), record);
    return true;
}

// Fills text in either outcome, so a refused file still shows how far it could be read. True needs
// both a walk without a stop and a successful load.
bool DumpBabyFile(const std::string& bytes, std::string& text)
{
    Walk walk(bytes);
    std::ostringstream& out = walk.Out();
    LoadInfo header;
    header.StreamIn(walk.In());
    // Without a header the version is unknown and no layout can be chosen, so the dump ends here
    // without asking the loader.
    if (!walk.In()) {
        out << "stops at 0: the header cannot be read (" << bytes.size() << " bytes)\n";
        text = out.str();
        return false;
    }
    DumpHeader(header, out);
    // The version selects the layout: the older one is a single block of fixed size with perhaps a
    // picture behind it, the other is walked field by field.
    if (header.itsVersion == cLoadInfoOldVersion) {
        walk.Row("older record", [](std::istream& is, std::string& v) {
            std::string record(OlderBabyFile::c_RecordSize, '\0');
            v = std::to_string(record.size()) + " bytes";
            return StreamReadBytes(is, record.data(), record.size());
        });
        // The picture is optional, so it is tried only when bytes remain.
        if (walk.Ok() && walk.Offset() < bytes.size())
            walk.Picture("picture");
    } else if (walk.Body(false)) {
        walk.Marker(nullptr);
        walk.Picture("thumbnail");
        // The second picture follows when the record carries one.
        if (walk.Ok() && walk.Offset() < bytes.size())
            walk.Picture("second thumbnail");
    }
    // Leftover bytes are mentioned but do not change the result.
    if (walk.Ok())
        out << "end at " << walk.Offset() << (walk.Offset() == bytes.size() ? "" : " (bytes follow)") << "\n";
    // The verdict is the game's own reader's.
    std::istringstream in(bytes);
    // Loaded from a second stream over the same bytes into a fresh record, since the walk has
    // already moved its own stream on.
    FuzloInfo record;
    LoadInfo info;
    bool spare = false;
    bool breedMissing = false;
    const bool loads = FuzloInfo::LoadAPet(in, info, record, false, spare, breedMissing);
    // A missing breed is told apart from other refusals, because it depends on the installation
    // and not just on the file's bytes.
    out << (loads ? "loads" : breedMissing ? "refused: breed not installed" : "refused by the game's reader") << "\n";
    text = out.str();
    return loads && walk.Ok();
}

} // namespace babyfile
