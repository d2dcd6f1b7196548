// Fonts over FreeType: face files found through fontconfig by the game's
// face names (DejaVu standing in for missing faces), sized
// faces shared between fonts of the same file and height, glyph coverage
// cached per sized face, and the line layout and pixel writing of drawn text.

#include "Platform/Draw/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <strings.h>
#include <vector>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Draw/FaceMemory.h"
#include "Platform/Draw/GdiObjects.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/TextCase.h"

namespace plat {

namespace fontdetail {

// A rendering of one character: coverage 0..255 per pixel, placed at
// (pen x + left, baseline - top).
struct Coverage {
    bool loaded = false;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<uint8_t> data;
};

// One character of a sized face: its advance and its two renderings,
// monochrome (every pixel 0 or 255) for 8-bit targets and anti-aliased for
// 32-bit ones, both of the outline hinted for monochrome so that they share
// one advance.
struct Glyph {
    bool loaded = false;
    int32_t advance = 0;
    Coverage mono;
    Coverage gray;
};

// A face file opened at one height.
struct SizedFace {
    FT_Face face = nullptr;
    std::string file;
    FontMetrics metrics;
    Glyph glyphs[256];

    SizedFace() = default;
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;
    ~SizedFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
    }
};

} // namespace fontdetail

struct FontObject {
    std::shared_ptr<fontdetail::SizedFace> face;
    bool underline = false;
    bool strikeOut = false;
    bool stock = false;
};

namespace {

using fontdetail::Coverage;
using fontdetail::Glyph;
using fontdetail::SizedFace;

// The game's face names and the DejaVu family standing in for each when the
// system has no face of the game's name. The small raster face becomes the
// condensed sans so that texts cut to a width keep roughly the number of
// characters they had.
struct FaceName {
    const char* name;       // as the game writes it
    const char* standIn;    // a DejaVu family
};

constexpr const char* kSans = "DejaVu Sans";

constexpr FaceName kFaceNames[] = {
    {"SmallFonts", "DejaVu Sans Condensed"}, {"Small Fonts", "DejaVu Sans Condensed"},
    {"MS Sans Serif", kSans},                {"Microsoft Sans Serif", kSans},
    {"MS Shell Dlg", kSans},                 {"Arial", kSans},
    {"System", kSans},                       {"Times New Roman", "DejaVu Serif"},
    {"MS Serif", "DejaVu Serif"},            {"Times", "DejaVu Serif"},
    {"Courier New", "DejaVu Sans Mono"},     {"Courier", "DejaVu Sans Mono"},
    {"Fixedsys", "DejaVu Sans Mono"},        {"Terminal", "DejaVu Sans Mono"},
};

const FaceName* KnownFace(const std::string& face)
{
    for (const FaceName& f : kFaceNames)
        if (SameTextIgnoringCase(face, f.name))
            return &f;
    return nullptr;
}

using facememory::FaceFile;

// The version of the finder's matching (its steps, the pattern it asks
// fontconfig with, what it accepts): raise it with any change of them, so
// that files remembered by the older matching are not taken.
constexpr int kMatchingVersion = 1;

// The game's face rules as the remembered faces record them: a change of
// the face table or of the matching makes the memory stale.
std::string FaceRules()
{
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::string_view text) {
        for (unsigned char c : text)
            hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xFF) * 1099511628211ull;
    };
    for (const FaceName& f : kFaceNames) {
        mix(f.name);
        mix(f.standIn);
    }
    mix(kSans);
    mix(std::to_string(facememory::kSteps));
    mix(std::to_string(kMatchingVersion));
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string s_MemoryFile;
int s_FontconfigLoads = 0;

// Finds face files through fontconfig. A match counts only when it is of the
// family asked for and has the style asked for: fontconfig otherwise answers
// with its nearest face (a metric twin, another style), and the stand-in
// rules below decide what replaces a missing face, the same on every system.
//
// With a memory file set (the game's), the files matched are remembered
// there with the fingerprint of fontconfig's answer (FaceMemory.h), and a
// later run takes them from it while the fingerprint holds, loading
// fontconfig's configuration only for a match the memory does not hold.
class FaceFinder {
public:
    FaceFinder() = default;
    FaceFinder(const FaceFinder&) = delete;
    FaceFinder& operator=(const FaceFinder&) = delete;
    ~FaceFinder() { Forget(); }

    // Drops the configuration and every match, so that the next search reads
    // the memory (or fontconfig) again.
    void Forget()
    {
        if (m_Config != nullptr)
            FcConfigDestroy(m_Config);
        m_Config = nullptr;
        m_Found.clear();
        m_MemoryRead = false;
    }

    // The n-th file to try (0 first) for a game face, into `file`; false
    // past the last. Best first: a face installed under the game's name, the
    // DejaVu stand-in in the same style, DejaVu Sans in the same style, plain
    // DejaVu Sans, and last whatever sans-serif face the system offers. An
    // unknown or empty name starts at DejaVu Sans. Each match is made only
    // when a file before it did not open (a match is some 2 million
    // instructions of fontconfig's, and the first file nearly always opens),
    // and what was matched is kept for the next font of that face.
    bool Candidate(const std::string& face, bool bold, bool italic, size_t n, FaceFile& file)
    {
        ReadMemory();
        const FaceName* known = KnownFace(face);
        Search& search = m_Found[Key(face, bold, italic)];
        bool matched = false;
        while (search.files.size() <= n && search.nextStep < kSteps) {
            if (!Config()) {
                search.nextStep = kSteps;
                break;
            }
            matched = true;
            switch (search.nextStep++) {
            case 0:
                if (known != nullptr)
                    Add(search.files, Match(known->name, bold, italic, true));
                break;
            case 1:
                if (known != nullptr)
                    Add(search.files, Match(known->standIn, bold, italic, true));
                break;
            case 2: Add(search.files, Match(kSans, bold, italic, true)); break;
            case 3: Add(search.files, Match(kSans, false, false, true)); break;
            default: Add(search.files, Match("sans-serif", false, false, false)); break;
            }
        }
        if (matched)
            WriteMemory();
        if (n >= search.files.size())
            return false;
        file = search.files[n];
        return true;
    }

    // A file the memory gave gives no face (any file can be named there,
    // and a font can be replaced by another file while the folders keep
    // their times): the face's search starts again from fontconfig, and
    // what it answers is remembered anew. True when the search was the
    // memory's and starts again; the caller then asks from candidate 0.
    bool ForgetRemembered(const std::string& face, bool bold, bool italic)
    {
        const auto found = m_Found.find(Key(face, bold, italic));
        if (found == m_Found.end() || !found->second.remembered)
            return false;
        Log("Fonts: a remembered file of \"" + face + "\" gives no face; asking fontconfig\n");
        found->second = Search();
        return true;
    }

private:
    static constexpr int kSteps = facememory::kSteps;

    // The search of a game face and style: unknown faces share one.
    static std::tuple<std::string, bool, bool> Key(const std::string& face, bool bold, bool italic)
    {
        const FaceName* known = KnownFace(face);
        return {known != nullptr ? known->name : "", bold, italic};
    }

    bool Config()
    {
        if (m_Config == nullptr) {
            ++s_FontconfigLoads;
            m_Config = FcInitLoadConfigAndFonts();
        }
        return m_Config != nullptr;
    }

    // Takes the matches of the memory file once, when its fingerprint holds.
    void ReadMemory()
    {
        if (m_MemoryRead || s_MemoryFile.empty())
            return;
        m_MemoryRead = true;
        std::string text;
        std::string why;
        facememory::Memory memory;
        if (!ReadLimited(s_MemoryFile, text, why) || !facememory::Parse(text, memory, why) ||
            !facememory::Holds(memory, FaceRules(), FcGetVersion(), why)) {
            Log("Fonts: the remembered faces are not used: " + why + "\n");
            return;
        }
        for (const facememory::Search& s : memory.searches) {
            Search& search = m_Found[std::tuple<std::string, bool, bool>{s.face, s.bold, s.italic}];
            search.files = s.files;
            search.nextStep = s.nextStep;
            search.remembered = true;
        }
    }

    // A file's bytes, one past the memory's bound (which the reader then
    // refuses). Only a regular file is read, and nothing waits: a named
    // pipe or a device in its place is refused before a byte is read.
    static bool ReadLimited(const std::string& path, std::string& text, std::string& why)
    {
        if (!ReadRegularNativeFile(path, facememory::kMaxBytes + 1, text)) {
            why = "\"" + path + "\" is not a regular file that can be read";
            return false;
        }
        return true;
    }

    // Writes every match made so far with the fingerprint of the loaded
    // configuration. A failure only costs the next run fontconfig's load.
    void WriteMemory()
    {
        if (s_MemoryFile.empty() || m_Config == nullptr)
            return;
        facememory::Memory memory;
        memory.rules = FaceRules();
        memory.fontconfigVersion = FcGetVersion();
        memory.program = facememory::ProgramName();
        memory.env = facememory::CurrentEnvironment();
        for (const std::string& path : WatchedPaths())
            memory.paths.push_back(facememory::StateOf(path));
        for (const auto& [key, search] : m_Found) {
            if (search.nextStep == 0)
                continue;
            memory.searches.push_back(facememory::Search{std::get<0>(key), std::get<1>(key), std::get<2>(key),
                                                         search.nextStep, search.files});
        }
        if (memory.paths.size() > facememory::kMaxPaths || memory.searches.size() > facememory::kMaxSearches) {
            Log("Fonts: too much to remember of the faces\n");
            return;
        }
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(s_MemoryFile).parent_path(), ignored);
        // The memory is the game's alone: a link or a special file in its
        // place is replaced, never written through.
        const AtomicWriteResult written =
            WriteFileAtomic(s_MemoryFile, facememory::Format(memory), NewFileAccess::Everyone, TargetLinks::Replace);
        if (!written.Ok())
            Log("Fonts: the remembered faces cannot be written to \"" + s_MemoryFile + "\": " + written.Reason() + "\n");
    }

    // Every path whose change could change fontconfig's answer: the
    // configuration files and folders it read and the folders holding them
    // (a new file there may be included), the user's configuration places
    // (read when they appear), and the font folders it scanned.
    std::vector<std::string> WatchedPaths() const
    {
        std::vector<std::string> paths;
        std::set<std::string> seen;
        const auto add = [&](const std::string& path) {
            if (!path.empty() && path[0] == '/' && seen.insert(path).second)
                paths.push_back(path);
        };
        const auto addList = [&](FcStrList* list, bool withFolders) {
            if (list == nullptr)
                return;
            while (FcChar8* name = FcStrListNext(list)) {
                const std::string path(reinterpret_cast<const char*>(name));
                add(path);
                if (withFolders)
                    add(std::filesystem::path(path).parent_path().string());
            }
            FcStrListDone(list);
        };
        addList(FcConfigGetConfigFiles(m_Config), true);
        addList(FcConfigGetConfigDirs(m_Config), true);
        for (const std::string& path : facememory::UserConfigurationPaths())
            add(path);
        addList(FcConfigGetFontDirs(m_Config), false);
        return paths;
    }

    static void Log(const std::string& text) { OutputDebugText(text.c_str()); }

    static void Add(std::vector<FaceFile>& files, const FaceFile& file)
    {
        if (file.path.empty())
            return;
        for (const FaceFile& f : files)
            if (f.path == file.path && f.index == file.index)
                return;
        files.push_back(file);
    }

    // The face fontconfig matches to a family and style; empty when none
    // fits (with `exact`: of that family and style).
    FaceFile Match(const char* family, bool bold, bool italic, bool exact)
    {
        FaceFile found;
        FcPattern* pattern = FcPatternCreate();
        if (pattern == nullptr)
            return found;
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcResult result = FcResultNoMatch;
        FcPattern* match = nullptr;
        if (FcConfigSubstitute(m_Config, pattern, FcMatchPattern)) {
            FcDefaultSubstitute(pattern);
            match = FcFontMatch(m_Config, pattern, &result);
        }
        FcPatternDestroy(pattern);
        if (match == nullptr)
            return found;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr
            && (!exact || Fits(match, family, bold, italic))) {
            found.path = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                found.index = index;
        }
        FcPatternDestroy(match);
        return found;
    }

    // Whether a matched face is of the family (any of its names) and style.
    static bool Fits(FcPattern* match, const char* family, bool bold, bool italic)
    {
        bool named = false;
        FcChar8* name = nullptr;
        for (int i = 0; !named && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            named = FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0;
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        return named && (weight >= FC_WEIGHT_DEMIBOLD) == bold && (slant != FC_SLANT_ROMAN) == italic;
    }

    // The files matched so far for a face and style, and the next match to
    // make (kSteps: all made).
    struct Search {
        std::vector<FaceFile> files;
        int nextStep = 0;
        bool remembered = false; // taken from the memory file
    };
    FcConfig* m_Config = nullptr;
    bool m_MemoryRead = false;
    std::map<std::tuple<std::string, bool, bool>, Search> m_Found;
};

// Windows-1252 bytes 0x80..0x9F as Unicode; the five unassigned bytes show
// the replacement character.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

bool IsControl(unsigned char ch)
{
    return ch < 0x20 || ch == 0x7F;
}

uint32_t CodePointOf(unsigned char ch)
{
    if (ch >= 0x80 && ch < 0xA0)
        return kHighControls[ch - 0x80];
    return ch;
}

int32_t RoundedRatio(int64_t a, int64_t b, int64_t c)
{
    // a * b / c rounded to nearest (all non-negative, c > 0).
    return int32_t((2 * a * b + c) / (2 * c));
}

class FontSystem {
public:
    ~FontSystem()
    {
        m_Fonts.clear();
        m_Faces.clear();
        if (m_Library != nullptr)
            FT_Done_FreeType(m_Library);
    }

    FontObject* Find(FontHandle h) const
    {
        if (h == nullptr)
            return nullptr;
        auto it = m_Fonts.find(h);
        return it != m_Fonts.end() ? it->second.get() : nullptr;
    }

    FontObject* Add(std::unique_ptr<FontObject> font)
    {
        FontObject* raw = font.get();
        m_Fonts.emplace(raw, std::move(font));
        return raw;
    }

    bool Remove(FontHandle h) { return m_Fonts.erase(h) != 0; }

    // The sized face of a face file at a height request; null when the file
    // cannot be loaded.
    std::shared_ptr<SizedFace> Face(const FaceFile& file, int32_t height)
    {
        const auto key = std::make_tuple(file.path, file.index, height);
        auto it = m_Faces.find(key);
        if (it != m_Faces.end())
            return it->second;
        if (!Library())
            return nullptr;
        // Only a regular file is opened: a named pipe would stop the program
        // in the open, and a folder or device gives no face.
        std::error_code kind;
        if (!std::filesystem::is_regular_file(file.path, kind))
            return nullptr;
        auto sized = std::make_shared<SizedFace>();
        sized->file = file.path;
        if (FT_New_Face(m_Library, file.path.c_str(), file.index, &sized->face) != 0) {
            sized->face = nullptr;
            return nullptr;
        }
        FT_Face face = sized->face;
        if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
            return nullptr;
        const int64_t up = std::max<int64_t>(face->ascender, 1);
        const int64_t down = std::max<int64_t>(-int64_t(face->descender), 0);
        FontMetrics& m = sized->metrics;
        if (height > 0) {
            // The cell (ascent plus descent) is the height asked for.
            FT_Size_RequestRec request{};
            request.type = FT_SIZE_REQUEST_TYPE_CELL;
            request.height = FT_Long(height) * 64;
            if (FT_Request_Size(face, &request) != 0)
                return nullptr;
            m.height = height;
            m.ascent = RoundedRatio(height, up, up + down);
            m.descent = height - m.ascent;
        } else {
            const int32_t em = -height;
            if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0)
                return nullptr;
            m.ascent = RoundedRatio(em, up, face->units_per_EM);
            m.descent = RoundedRatio(em, down, face->units_per_EM);
            m.height = m.ascent + m.descent;
        }
        m_Faces.emplace(key, sized);
        return sized;
    }

    bool Candidate(const std::string& face, bool bold, bool italic, size_t n, FaceFile& file)
    {
        return m_Finder.Candidate(face, bold, italic, n, file);
    }

    void ForgetSearches() { m_Finder.Forget(); }

    bool ForgetRemembered(const std::string& face, bool bold, bool italic)
    {
        return m_Finder.ForgetRemembered(face, bold, italic);
    }

    FontObject* Stock()
    {
        if (m_Stock == nullptr) {
            FontSpec spec;
            spec.height = kStockFontHeight;
            spec.face = "MS Sans Serif";
            m_Stock = static_cast<FontObject*>(CreateTextFont(spec));
            if (m_Stock != nullptr)
                m_Stock->stock = true;
        }
        return m_Stock;
    }

private:
    bool Library()
    {
        if (m_Library == nullptr && FT_Init_FreeType(&m_Library) != 0)
            m_Library = nullptr;
        return m_Library != nullptr;
    }

    FT_Library m_Library = nullptr;
    FaceFinder m_Finder;
    std::map<std::tuple<std::string, int, int32_t>, std::shared_ptr<SizedFace>> m_Faces;
    std::unordered_map<FontHandle, std::unique_ptr<FontObject>> m_Fonts;
    FontObject* m_Stock = nullptr;
};

FontSystem& Fonts()
{
    static FontSystem s_Fonts;
    return s_Fonts;
}

constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO;

// The glyph of a byte with its advance, loaded on first use.
Glyph& GlyphOf(SizedFace& sized, unsigned char ch)
{
    Glyph& g = sized.glyphs[ch];
    if (g.loaded)
        return g;
    g.loaded = true;
    g.mono.loaded = g.gray.loaded = IsControl(ch);
    if (!IsControl(ch) && FT_Load_Char(sized.face, CodePointOf(ch), kLoadFlags) == 0)
        g.advance = int32_t((sized.face->glyph->advance.x + 32) >> 6);
    return g;
}

// One of a glyph's renderings, made on first use (empty when it fails).
const Coverage& RenderingOf(SizedFace& sized, unsigned char ch, bool mono)
{
    Glyph& g = GlyphOf(sized, ch);
    Coverage& c = mono ? g.mono : g.gray;
    if (c.loaded)
        return c;
    c.loaded = true;
    FT_Face face = sized.face;
    if (FT_Load_Char(face, CodePointOf(ch), kLoadFlags) != 0 ||
        FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return c;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    if (b.pixel_mode != (mono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY))
        return c;
    c.left = slot->bitmap_left;
    c.top = slot->bitmap_top;
    c.width = int32_t(b.width);
    c.rows = int32_t(b.rows);
    c.data.resize(size_t(c.width) * size_t(c.rows));
    for (int32_t y = 0; y < c.rows; ++y) {
        const unsigned char* src = b.buffer + ptrdiff_t(y) * b.pitch;
        uint8_t* dst = c.data.data() + ptrdiff_t(y) * c.width;
        for (int32_t x = 0; x < c.width; ++x)
            dst[x] = mono ? uint8_t(((src[x >> 3] >> (7 - (x & 7))) & 1) * 255) : src[x];
    }
    return c;
}

int64_t LineWidth(SizedFace& sized, const char* text, size_t length)
{
    int64_t width = 0;
    for (size_t i = 0; i < length; ++i)
        width += GlyphOf(sized, static_cast<unsigned char>(text[i])).advance;
    return width;
}

size_t TextLength(const char* text, int length)
{
    return length < 0 ? std::strlen(text) : size_t(length);
}

FontObject* FontOfContext(const DrawContext& dc)
{
    if (FontObject* f = Fonts().Find(dc.font))
        return f;
    return Fonts().Stock();
}

// The part of a box given in 64 bits that lies in the clip.
Rect ClipBox(int64_t left, int64_t top, int64_t right, int64_t bottom, const Rect& clip)
{
    const Rect r{int32_t(std::max<int64_t>(left, clip.left)), int32_t(std::max<int64_t>(top, clip.top)),
                 int32_t(std::min<int64_t>(right, clip.right)), int32_t(std::min<int64_t>(bottom, clip.bottom))};
    return IsEmpty(r) ? Rect{} : r;
}

// Writes the pixels of drawn text into one target, clipped.
class TextPainter {
public:
    TextPainter(const PixelView& view, const Rect& clip, uint32_t rgb)
        : m_View(view), m_Clip(clip), m_Rgb(rgb), m_Value(ValueInView(view, rgb))
    {
    }

    void Fill(Rect box, uint32_t value)
    {
        box = Intersect(box, m_Clip);
        for (int32_t y = box.top; y < box.bottom; ++y) {
            uint8_t* row = m_View.Row(y);
            if (m_View.depth == 8) {
                std::memset(row + box.left, int(value), size_t(box.right - box.left));
            } else {
                uint32_t* p = reinterpret_cast<uint32_t*>(row);
                std::fill(p + box.left, p + box.right, value);
            }
        }
    }

    uint32_t TextValue() const { return m_Value; }

    bool Mono() const { return m_View.depth == 8; }

    // A rendering with its top-left pixel at (x, y): on 8-bit targets every
    // covered pixel takes the text index; on 32-bit ones the text colour is
    // blended by the coverage.
    void Paint(const Coverage& g, int32_t x, int32_t y)
    {
        const Rect area = Intersect(Rect{x, y, x + g.width, y + g.rows}, m_Clip);
        for (int32_t py = area.top; py < area.bottom; ++py) {
            const uint8_t* cov = g.data.data() + ptrdiff_t(py - y) * g.width - x;
            uint8_t* row = m_View.Row(py);
            for (int32_t px = area.left; px < area.right; ++px) {
                const unsigned a = cov[px];
                if (m_View.depth == 8) {
                    if (a >= 128)
                        row[px] = uint8_t(m_Value);
                } else if (a != 0) {
                    uint32_t& d = reinterpret_cast<uint32_t*>(row)[px];
                    d = Blend(d, a);
                }
            }
        }
    }

private:
    uint32_t Blend(uint32_t d, unsigned a) const
    {
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const unsigned s = (m_Rgb >> shift) & 0xFF, t = (d >> shift) & 0xFF;
            out |= uint32_t((s * a + t * (255 - a) + 127) / 255) << shift;
        }
        return out;
    }

    const PixelView& m_View;
    Rect m_Clip;
    uint32_t m_Rgb;
    uint32_t m_Value;
};

} // namespace

FontHandle CreateTextFont(const FontSpec& spec)
{
    const int32_t height = spec.height == 0 ? kStockFontHeight : spec.height;
    if (height > kMaxFontHeight || height < -kMaxFontHeight)
        return nullptr;
    const bool bold = spec.weight >= 600;
    FaceFile file;
    size_t n = 0;
    while (Fonts().Candidate(spec.face, bold, spec.italic, n, file)) {
        std::shared_ptr<SizedFace> face = Fonts().Face(file, height);
        if (face == nullptr) {
            n = Fonts().ForgetRemembered(spec.face, bold, spec.italic) ? 0 : n + 1;
            continue;
        }
        auto font = std::make_unique<FontObject>();
        font->face = std::move(face);
        font->underline = spec.underline;
        font->strikeOut = spec.strikeOut;
        return Fonts().Add(std::move(font));
    }
    return nullptr;
}

bool DestroyFont(FontHandle font)
{
    FontObject* f = Fonts().Find(font);
    if (f == nullptr)
        return false;
    if (f->stock)
        return true;
    return Fonts().Remove(font);
}

FontHandle StockFont()
{
    return Fonts().Stock();
}

bool IsLiveFont(FontHandle font)
{
    return Fonts().Find(font) != nullptr;
}

bool GetFontMetrics(FontHandle font, FontMetrics& out)
{
    FontObject* f = Fonts().Find(font);
    if (f == nullptr)
        return false;
    out = f->face->metrics;
    return true;
}

std::string FontFile(FontHandle font)
{
    FontObject* f = Fonts().Find(font);
    return f != nullptr ? f->face->file : std::string();
}

bool MeasureText(FontHandle font, const char* text, int length, TextExtent& out)
{
    FontObject* f = Fonts().Find(font);
    if (f == nullptr || text == nullptr)
        return false;
    out.width = int32_t(std::min<int64_t>(LineWidth(*f->face, text, TextLength(text, length)), INT32_MAX));
    out.height = f->face->metrics.height;
    return true;
}

bool MeasureContextText(DcHandle dc, const char* text, int length, TextExtent& out)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr)
        return false;
    FontObject* f = FontOfContext(*c);
    return f != nullptr && MeasureText(f, text, length, out);
}

bool DrawTextAt(DcHandle dc, int32_t x, int32_t y, const char* text, int length)
{
    TextExtent extent;
    if (!MeasureContextText(dc, text, length, extent))
        return false;
    // The measured box, widened by a line height for glyphs that overhang
    // their advance; SingleLine keeps breaks from starting new lines.
    const int64_t right = std::min<int64_t>(int64_t(x) + extent.width + extent.height, INT32_MAX);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + extent.height, INT32_MAX);
    DrawTextInRect(dc, text, length, Rect{x, y, int32_t(right), int32_t(bottom)}, textformat::SingleLine);
    return true;
}

int DrawTextInRect(DcHandle dc, const char* text, int length, const Rect& rect, uint32_t format)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr || text == nullptr)
        return 0;
    FontObject* font = FontOfContext(*c);
    if (font == nullptr)
        return 0;
    SizedFace& sized = *font->face;
    const FontMetrics& m = sized.metrics;
    const size_t n = TextLength(text, length);

    const PixelView view = TargetOf(*c);
    const Rect clip = view.Valid() ? Intersect(rect, Rect{0, 0, view.width, view.height}) : Rect{};
    const bool drawing = !IsEmpty(clip);
    TextPainter painter(view, clip, ResolveColor(*c, c->textColor));
    const uint32_t back = drawing ? ValueInView(view, ResolveColor(*c, c->backColor)) : 0;
    const int32_t lineThickness = std::max<int32_t>(1, m.height / 14);

    // Positions are worked out in 64 bits and only what meets the clip is
    // painted, so no rectangle or text length can overflow them.
    int64_t lines = 0;
    size_t start = 0;
    // One line: breaks are control characters like the others.
    const bool single = (format & textformat::SingleLine) != 0;
    int64_t firstTop = rect.top;
    if (single && (format & textformat::VCenter))
        firstTop += (int64_t(rect.bottom) - rect.top - m.height) / 2;
    // A text that ends in a break ends with an empty line.
    while (n > 0) {
        size_t end = start;
        while (end < n && (single || (text[end] != '\n' && text[end] != '\r')))
            ++end;
        const int64_t top = firstTop + lines * m.height;
        if (drawing && top < clip.bottom && top + m.height > clip.top) {
            const int64_t width = LineWidth(sized, text + start, end - start);
            int64_t x = rect.left;
            if (format & textformat::Center) {
                const int64_t room = int64_t(rect.right) - rect.left - width;
                x = rect.left + (room >= 0 ? room / 2 : -((-room + 1) / 2));
            } else if (format & textformat::Right) {
                x = int64_t(rect.right) - width;
            }
            if (c->backMode == kBackgroundOpaque)
                painter.Fill(ClipBox(x, top, x + width, top + m.height, clip), back);
            const int64_t baseline = top + m.ascent;
            int64_t pen = x;
            // Glyphs reach at most a few font heights beyond their advance.
            const int64_t reach = 2 * int64_t(kMaxFontHeight);
            for (size_t i = start; i < end && pen < clip.right + reach; ++i) {
                const unsigned char ch = static_cast<unsigned char>(text[i]);
                const int32_t advance = GlyphOf(sized, ch).advance;
                if (pen + advance + reach > clip.left) {
                    const Coverage& g = RenderingOf(sized, ch, painter.Mono());
                    painter.Paint(g, int32_t(pen + g.left), int32_t(baseline - g.top));
                }
                pen += advance;
            }
            if (font->underline) {
                const int64_t y = std::min<int64_t>(baseline + 1, top + m.height - lineThickness);
                painter.Fill(ClipBox(x, y, x + width, y + lineThickness, clip), painter.TextValue());
            }
            if (font->strikeOut) {
                const int64_t y = baseline - m.ascent * 3 / 10;
                painter.Fill(ClipBox(x, y, x + width, y + lineThickness, clip), painter.TextValue());
            }
        }
        ++lines;
        if (end >= n)
            break;
        // "\r\n" is one break.
        start = end + ((text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? 2 : 1);
    }
    const int64_t height = std::min<int64_t>(lines * m.height, INT32_MAX);
    if (drawing)
        MarkDrawn(*c, ClipBox(rect.left, firstTop, rect.right, firstTop + height, clip));
    return int(height);
}

int DrawDisabledText(DcHandle dc, const char* text, int length, const Rect& rect, uint32_t format)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr || text == nullptr)
        return 0;
    const ColorRef color = c->textColor;
    const int mode = c->backMode;
    c->backMode = kBackgroundTransparent;
    c->textColor = SystemColor(syscolor::ButtonHighlight);
    DrawTextInRect(dc, text, length, Rect{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1}, format);
    c->textColor = SystemColor(syscolor::ButtonShadow);
    const int height = DrawTextInRect(dc, text, length, rect, format);
    c->textColor = color;
    c->backMode = mode;
    return height;
}

namespace {
const std::vector<std::string>* s_TestFamilies = nullptr;
} // namespace

void SetInstalledFontFamiliesForTesting(const std::vector<std::string>* families)
{
    s_TestFamilies = families;
}

int EnumerateFontFamilies(const char* face, FontFamilyProc proc, intptr_t param)
{
    if (face == nullptr || proc == nullptr)
        return 1;
    std::vector<std::string> families;
    if (s_TestFamilies != nullptr) {
        for (const std::string& family : *s_TestFamilies)
            if (strcasecmp(family.c_str(), face) == 0)
                families.push_back(family);
    } else if (FcConfig* config = FcConfigGetCurrent()) {
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        if (pattern != nullptr && objects != nullptr) {
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
            if (FcFontSet* set = FcFontList(config, pattern, objects)) {
                for (int i = 0; i < set->nfont; ++i) {
                    FcChar8* name = nullptr;
                    for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n)
                        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(face)) == 0) {
                            families.emplace_back(reinterpret_cast<const char*>(name));
                            break;
                        }
                }
                FcFontSetDestroy(set);
            }
        }
        if (objects != nullptr)
            FcObjectSetDestroy(objects);
        if (pattern != nullptr)
            FcPatternDestroy(pattern);
    }
    int result = 1;
    for (const std::string& family : families)
        if ((result = proc(family.c_str(), param)) == 0)
            break;
    return result;
}

void SetRememberedFacesFile(const std::string& nativePath)
{
    s_MemoryFile = nativePath;
}

void ForgetFaceSearchesForTesting()
{
    Fonts().ForgetSearches();
}

int FontconfigLoadsForTesting()
{
    return s_FontconfigLoads;
}

namespace {
std::optional<FontSpec> s_TestGuiFont;
} // namespace

FontSpec DefaultGuiFontSpec()
{
    if (s_TestGuiFont)
        return *s_TestGuiFont;
    FontSpec spec;
    spec.height = -11;
    spec.face = "MS Sans Serif";
    return spec;
}

void SetDefaultGuiFontSpecForTesting(const FontSpec* spec)
{
    s_TestGuiFont = spec != nullptr ? std::optional<FontSpec>(*spec) : std::nullopt;
}

} // namespace plat
