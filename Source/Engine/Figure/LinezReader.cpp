// Loading a figure description from its ".lnz" text: the section vocabulary
// in the order it is read. Every ball number, count and index taken from the
// text is checked before it is used; a line that names a ball outside the
// figure, would pass a table or a lookup, or gives a morph group outside
// 0..15 is dropped (as if it were not there). A colour beyond the palette
// keeps the value preset for it.

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "Figure/Clothing.h"
#include "Figure/ClothingAdjustment.h"
#include "Figure/Linez.h"
#include "Figure/LinezCache.h"
#include "Figure/XOrbel.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/XMemory.h"
#include "Heredity/XFurInfo.h"
#include "Sound/CDxSound.h"

namespace {

// Lengths of the section tables below. Each table runs parallel to the field array in its getter,
// so a new section needs a higher count, a name and a field at the same index.
constexpr int32_t c_NumOneInt = 14;
constexpr int32_t c_NumOneStr = 4;
constexpr int32_t c_NumTwoInt = 4;
constexpr int32_t c_NumTwoIntOneLine = 2;

const char* const c_OneIntSections[c_NumOneInt] = {"[Num Orbel]", "[Lnz Version]", "[Species]",
    "[Draw Linez Before Orbel]", "[Circle Render Mode]", "[Line Render Mode]", "[Default Glue Ball]",
    "[Z Shade Slope]", "[Force To Female]", "[Force To Male]", "[Draw Small Balls]",
    "[Body Extension]", "[Face Extension]", "[Ear Extension]"};
const char* const c_OneStrSections[c_NumOneStr] = {"[Sounds]", "[Breed Name]", "[Little one]",
    "[Additional Frames]"};
const char* const c_TwoIntSections[c_NumTwoInt] = {"[Leg Extension]", "[Head Enlargement]",
    "[Feet Enlargement]", "[Default Scales]"};
const char* const c_TwoIntOneLineSections[c_NumTwoIntOneLine] = {"[Head Rotation Limits]",
    "[Head Tilt Limits]"};

// A ball colour read from a text: fixed up, or the preset when it is no
// palette index.
int32_t BallColor(int32_t read, int32_t preset)
{
    // The preset is returned as it is, without FixColor: 300 with a preset of 248 gives 248, while
    // 40 gives FixColor(40).
    if (read < 0 || read > 255)
        return preset;
    return Linez::FixColor(read);
}

// An optional colour (-1 none) read from a text.
int32_t TextColor(int32_t read, int32_t preset)
{
    // One step wider than BallColor: -1 is accepted as a value, and -2 or 256 gives the preset.
    if (read < -1 || read > 255)
        return preset;
    return Linez::FixColor(read);
}

// A line or polygon colour: a negative value takes a ball's colour and
// stays; beyond the palette the preset holds.
int32_t SelectorColor(int32_t read, int32_t preset)
{
    return read > 255 ? preset : Linez::FixColor(read);
}

// A colour area read from a text: 0..14, or -1 for anything else.
int32_t TextColorArea(int32_t read)
{
    return read >= 0 && read < Linez::c_NumColorAreas ? read : -1;
}

// The const form of a typed-value record: the writable record, read back
// through const fields.
template <class Set, class Record>
bool ConstRecord(const Linez& linez, bool (Linez::*get)(int, Set&), int index, Record& record)
{
    // Reusing the writable getter keeps one list of fields for both forms. The cast is used only
    // to collect addresses and nothing is written through them; the record then offers them as
    // const. An index out of range leaves the caller's record untouched.
    Set set{};
    if (!(const_cast<Linez&>(linez).*get)(index, set))
        return false;
    record = set;
    return true;
}

// Only logs; the caller does the dropping with its own continue. The section text may carry the
// reason in brackets.
void DroppedLine(const char* section, const char* line)
{
    CDxSound::dsprintf("#### WARNING: %s line dropped: %s", section, line);
}

} // namespace

// ------------------------------------------------------------ typed values

bool Linez::GetOneIntVal(int index, SOneIntSet& record)
{
    // Entry i belongs to c_OneIntSections[i]. The array holds addresses inside this object, so it
    // is built anew for each call.
    int32_t* fields[c_NumOneInt] = {&m_NumRealOrbel, &m_LnzVersion, &m_Species, &m_LinezBeforeOrbel,
        &m_CircleRenderMode, &m_LineRenderMode, &m_DefaultGlueBall, &m_ZShadeSlope, &m_ForceToFemale,
        &m_ForceToMale, &m_DrawSmallBalls, &m_BodyExtension, &m_FaceExtension, &m_EarExtension};
    if (index < 0 || index >= c_NumOneInt)
        return false;
    record.section = c_OneIntSections[index];
    record.field = fields[index];
    return true;
}

// The member pointer type in ConstRecord is not const, so the writable overload is the one picked
// here and the function does not call itself.
bool Linez::GetOneIntVal(int index, SOneInt& record) const
{
    return ConstRecord(*this, &Linez::GetOneIntVal, index, record);
}

// The size travels with the pointer because the reader needs it as the bound for the text it
// writes, and the breed name has a size of its own.
bool Linez::GetOneStrVal(int index, SOneStrSet& record)
{
    char* fields[c_NumOneStr] = {m_SoundListFileName, m_BreedName, m_KittenLnzFileName, m_AdditionalFrames};
    const int32_t sizes[c_NumOneStr] = {cMaxPath, c_BreedNameSize, cMaxPath, cMaxPath};
    if (index < 0 || index >= c_NumOneStr)
        return false;
    record.section = c_OneStrSections[index];
    record.field = fields[index];
    record.size = sizes[index];
    return true;
}

bool Linez::GetOneStrVal(int index, SOneStr& record) const
{
    return ConstRecord(*this, &Linez::GetOneStrVal, index, record);
}

// For sections whose two numbers stand on two lines of text; ReadTypedSections reads one line for
// each field.
bool Linez::GetTwoIntVal(int index, STwoIntSet& record)
{
    int32_t* fields[c_NumTwoInt] = {m_LegExtension, m_HeadEnlargement, m_FeetEnlargement, m_DefaultScales};
    if (index < 0 || index >= c_NumTwoInt)
        return false;
    record.section = c_TwoIntSections[index];
    record.field1 = &fields[index][0];
    record.field2 = &fields[index][1];
    return true;
}

bool Linez::GetTwoIntVal(int index, STwoInt& record) const
{
    return ConstRecord(*this, &Linez::GetTwoIntVal, index, record);
}

// The same record as for the two-line sections, but the loader reads both numbers from a single
// line. A section put in the wrong table would be read with the wrong line count.
bool Linez::GetTwoIntOneLineVal(int index, STwoIntSet& record)
{
    int32_t* fields[c_NumTwoIntOneLine] = {m_HeadRotationLimits, m_HeadTiltLimits};
    if (index < 0 || index >= c_NumTwoIntOneLine)
        return false;
    record.section = c_TwoIntOneLineSections[index];
    record.field1 = &fields[index][0];
    record.field2 = &fields[index][1];
    return true;
}

bool Linez::GetTwoIntOneLineVal(int index, STwoInt& record) const
{
    return ConstRecord(*this, &Linez::GetTwoIntOneLineVal, index, record);
}

// ------------------------------------------------------------------ loading

void Linez::LoadLinezFile(const char* fileName, XOrbel* figure, unsigned int seed)
{
    // A section that the text lacks leaves its fields alone, so the defaults have to be in place
    // before reading.
    SetDefaults();
    ReallyLoadLinezFile(fileName, seed, figure, *m_Cache);
}

// Tries the "raw_" sibling of a file. On false nothing has been read, but the defaults have been
// set, and LoadSexLinezFile builds on that.
bool Linez::LoadSexLinezFileIfExists(const char* fileName, unsigned int seed, XOrbel* figure)
{
    SetDefaults();
    // strrchr needs a string, so a null name is treated as an empty one.
    const char* name = fileName != nullptr ? fileName : "";
    // The folder part (with its separator), then "raw_" and the file part.
    const char* cut = std::max(std::strrchr(name, '\\'), std::strrchr(name, '/'));
    const std::string folder = cut != nullptr ? std::string(name, static_cast<size_t>(cut - name + 1)) : "";
    // "fig/cat.lnz" becomes "fig/raw_cat.lnz", and "cat.lnz" without a folder becomes
    // "raw_cat.lnz".
    const std::string rawName = folder + "raw_" + (cut != nullptr ? cut + 1 : name);
    // The probe only finds out whether the file can be loaded through the library list; its
    // contents are discarded and the real load reads the file again.
    XMemory probe(m_LibraryList);
    if (probe.TestLoadFromFile(rawName.c_str(), "rt", XMemory::cAddTerminator) != eErrNone)
        return false;
    ReallyLoadLinezFile(rawName.c_str(), seed, figure, *m_Cache);
    return true;
}

void Linez::LoadSexLinezFile(const char* fileName, unsigned int seed, XOrbel* figure)
{
    // The failed attempt has already set the defaults, so the plain file can be read straight
    // away.
    if (!LoadSexLinezFileIfExists(fileName, seed, figure))
        ReallyLoadLinezFile(fileName, seed, figure, *m_Cache);
}

// The sections are read in a fixed order: the counts come before the ball
// numbers they bound, added balls before the lines that reach them, ball
// colours before the whiskers that copy them, areas before paint balls.
void Linez::ReallyLoadLinezFile(const char* fileName, unsigned int seed, XOrbel* figure, LinezCache& cache)
{
    // The figure is its own frame data.
    XOrbelDataBase* data = figure;
    if (data != m_OrbelData.Get())
        m_OrbelData = data;
    // -1 means that no frame data is known. Checks further on then accept any slot of the ball
    // table, unless [Num Orbel] supplies a count.
    m_NumRealOrbel = data != nullptr ? data->GetNumOrbel() : -1;

    // The text: the cached text when there is one, else the files.
    seed = LinezCache::MakeRandSeed(seed);
    // A local string keeps the characters alive for the whole SetupCache call, which gets only a
    // pointer to them.
    std::string cachedText;
    if (m_CachedText != nullptr)
        cachedText = m_CachedText->str();
    if (cache.SetupCache(fileName, seed, m_LibraryList, m_CachedText != nullptr ? cachedText.c_str() : nullptr) !=
        eErrNone)
        return;

    // Textures come first because polygons and paint balls check their texture numbers against the
    // size of this list.
    if (cache.SetFilePosition("[Texture List]")) {
        ParseTexture(cache, m_Textures, m_LibraryList);
        m_NumTextures = m_Textures.GetSize();
    }

    // These values steer later readers: the real ball count, the version that decides how paint
    // ball textures are read, the line drawing order and the default scales.
    ReadTypedSections(cache);

    ReadNoTextureRotate(cache);
    ReadHeadShot(cache);
    ParseKeyBalls(cache);
    if (cache.SetFilePosition("[256 Eyelid Color]"))
        m_Eyelid.Init(cache);
    ReadAddBalls(cache);
    ReadThinFat(cache);
    // Must precede ReadLinez, which leaves out lines that touch an omitted ball.
    ReadOmissions(cache);
    ReadMoves(cache);
    ReadProjections(cache);
    ReadLinez(cache);
    ReadPolygons(cache);
    ReadOrbelInfo(cache);
    // The overrides follow [Add Ball] and [Orbel Info] because they replace single values those
    // sections have set; read earlier, they would be overwritten.
    ReadColorInfoOverride(cache);
    // The table serves the real balls, and the BallAddRef picks the matching field in an added
    // ball's record.
    DoGenOverride("[Ball Size Override]", cache, m_SizeDiff, BallAddRef_ballSize(), -c_MaxSize - 1, c_MaxSize);
    DoGenOverride("[Fuzz Override]", cache, m_Fuzz, BallAddRef_fuzz());
    DoGenOverride("[Outline Color Override]", cache, m_OutlineColor, BallAddRef_outlineColor());
    ReadAddBallOverride(cache);
    ReadEyelashes(cache);
    ReadWhiskers(cache);
    SetBodyAreaDefaults();
    ParseBodyAreas(cache);
    // A whisker's second ball is a whisker ball whatever the area sections
    // said of it.
    FixupBodyAreas();
    // Emptied here and not in ReadPaintBalls, which returns early when the text has no such
    // section and would leave the last load's entries in the figure.
    if (figure != nullptr) {
        figure->itsPaintBallBall.RemoveAll();
        figure->itsPaintBallIndex.RemoveAll();
    }
    ReadPaintBalls(cache, figure);

    // The pointer is set to null before the new object is built, so an exception from the
    // constructor cannot leave it pointing at freed memory. The species it is built with was read
    // in ReadTypedSections.
    delete m_Clothing;
    m_Clothing = nullptr;
    m_Clothing = new Clothing(cache, GetSpecies());
    // Unlike the clothing, the adjustment is replaced only when the text has its section.
    if (cache.SetFilePosition(ClothingAdjustment::Tag)) {
        delete m_ClothingAdjustment;
        m_ClothingAdjustment = nullptr;
        m_ClothingAdjustment = new ClothingAdjustment(cache);
    }
    XFurInfo::DoParse(m_FurInfo, *this, cache);

    // Comes last, so a load that stopped at SetupCache never gets here.
    SetValid();
}

// Walks the four section tables by index. A missing section leaves its field as it was, so the
// order within a table matters only where one value limits another.
void Linez::ReadTypedSections(LinezCache& cache)
{
    // Kept aside because the loop below may overwrite m_NumRealOrbel, and the limit has to be the
    // frames' own count.
    const int32_t framesBalls = m_NumRealOrbel;
    for (int index = 0; index < c_NumOneInt; ++index) {
        SOneIntSet record{};
        GetOneIntVal(index, record);
        if (!cache.SetFilePosition(record.section))
            continue;
        // Read into a local so that a rejected value never reaches the field.
        int32_t value = *record.field;
        if (!cache.GetAOneIntLine(value))
            continue;
        if (record.field == &m_NumRealOrbel) {
            // The frame data holds the balls: a count may lower the figure's
            // but never raise it past the frames (nor past the most any
            // frame data holds).
            if (value < 0)
                continue;
            // With 67 balls in the frames, a text count of 80 becomes 67 and one of 60 stays 60.
            // Without frame data c_MaxRealBalls is the limit.
            value = std::min(value, framesBalls >= 0 ? framesBalls : c_MaxRealBalls);
        } else if (record.field == &m_Species && (value < eSpecies_None || value > eSpecies_Baby)) {
            CDxSound::dsprintf("#### WARNING: unknown species %d ignored", value);
            continue;
        }
        *record.field = value;
    }
    for (int index = 0; index < c_NumOneStr; ++index) {
        SOneStrSet record{};
        GetOneStrVal(index, record);
        if (cache.SetFilePosition(record.section))
            cache.LinezGetz(record.field, record.size);
    }
    // A lone "X" in the text stands for no file and is stored as an empty name.
    if (std::strcmp(m_KittenLnzFileName, "X") == 0)
        m_KittenLnzFileName[0] = '\0';
    for (int index = 0; index < c_NumTwoInt; ++index) {
        STwoIntSet record{};
        GetTwoIntVal(index, record);
        if (cache.SetFilePosition(record.section)) {
            cache.GetAOneIntLine(*record.field1);
            cache.GetAOneIntLine(*record.field2);
        }
    }
    for (int index = 0; index < c_NumTwoIntOneLine; ++index) {
        STwoIntSet record{};
        GetTwoIntOneLineVal(index, record);
        if (cache.SetFilePosition(record.section))
            cache.GetATwoIntLine(*record.field1, *record.field2);
    }
}

void Linez::ReadNoTextureRotate(LinezCache& cache)
{
    if (!cache.SetFilePosition("[No Texture Rotate]"))
        return;
    // The section lists exceptions, so every ball is set to rotate first. A section without a
    // number leaves them all rotating.
    for (int32_t i = 0; i < c_MaxBalls; ++i)
        m_TextureInfo[i].m_Rotates = true;
    int32_t ball = 0;
    if (!cache.GetAOneIntLine(ball))
        return;
    // -1 means all balls only when it is the first number of the section.
    if (ball == -1) {
        CDxSound::dsprintf("Setting all orbel to not rotate textures!!!");
        for (int32_t i = 0; i < c_MaxBalls; ++i)
            m_TextureInfo[i].m_Rotates = false;
        return;
    }
    // The first number has already been read, hence the test at the end. Added balls are not
    // loaded yet, so a number can be checked only against the size of the ball table.
    do {
        if (IsBallSlot(ball))
            m_TextureInfo[ball].m_Rotates = false;
    } while (cache.GetAOneIntLine(ball));
}

void Linez::ReadHeadShot(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Head Shot]"))
        return;
    BallState& s = m_HeadShotState;
    // Relies on [Default Scales] having been read. The section itself gives no scale; its lines
    // are taken strictly in the order below.
    s.m_Scale = m_DefaultScales[0];
    cache.GetAOneIntLine(s.m_Frame);
    cache.GetAOneIntLine(s.m_Rotation.m_Yaw);
    cache.GetAOneIntLine(s.m_Rotation.m_Roll);
    cache.GetAOneIntLine(s.m_Rotation.m_Pitch);
    cache.GetAOneIntLine(s.m_HeadTrack.m_Rotation);
    cache.GetAOneIntLine(s.m_HeadTrack.m_Tilt);
    cache.GetAOneIntLine(s.m_HeadTrack.m_Cock);
    cache.GetATwoIntLine(s.m_RightEyelidHeight, s.m_LeftEyelidHeight);
    cache.GetATwoIntLine(s.m_RightEyelidTilt, s.m_LeftEyelidTilt);
    cache.GetATwoIntLine(s.m_EyeTargetX, s.m_EyeTargetY);
    // One nonzero coordinate is enough: a target of 0, 5 sets the mode, while 0, 0 leaves it as it
    // was.
    if (s.m_EyeTargetX != 0 || s.m_EyeTargetY != 0)
        s.m_EyeMode = 1;
}

void EyelidInfo::Init(LinezCache& cache)
{
    // Locals preset with the present values, so a number missing from the line changes nothing and
    // a colour outside the palette falls back to the colour already held.
    int32_t color = m_Color;
    int32_t area = m_ColorArea;
    cache.GetATwoIntLine(color, area);
    m_Color = BallColor(color, m_Color);
    // Taken after the colour has been checked, so the default is a usable colour too.
    m_DefaultColor = m_Color;
    m_ColorArea = area == -1 ? -1 : TextColorArea(area);
}

// Builds the added balls in text order. Only kept lines get a number, so dropping one lowers the
// numbers of all added balls after it, and later sections that name those balls by number then
// reach different ones.
void Linez::ReadAddBalls(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Add Ball]"))
        return;
    m_SizeSourceFlag = false;
    m_NumAddedOrbel = 0;
    m_BaseNumAddedOrbel = 0;
    m_NumMorphGroups = 0;
    const int32_t real = m_NumRealOrbel;
    // Added ball k is ball R + k: the table holds c_MaxBalls balls in all.
    const int32_t room = real >= 0 ? std::min(c_MaxAddBalls, c_MaxBalls - real) : c_MaxAddBalls;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        const int32_t k = m_NumAddedOrbel;
        // Further lines are still read so that each one is reported.
        if (k >= room) {
            DroppedLine("[Add Ball] (table full)", line);
            continue;
        }
        BallAdd record;
        // Columns missing from a short line keep the values set here.
        record.Init();
        // Takes a column that is not used; it has to be read so that the columns after it line up.
        int32_t dropped = 0;
        int32_t color = record.m_Color;
        int32_t outline = record.m_OutlineColor;
        myistrstream is(line);
        ReadLnzInt(is, record.m_BaseBall) >> SkipOptionalComma;
        for (int32_t& offset : record.m_Offset)
            ReadLnzInt(is, offset) >> SkipOptionalComma;
        ReadLnzInt(is, color) >> SkipOptionalComma;
        ReadLnzInt(is, outline) >> SkipOptionalComma;
        ReadLnzInt(is, dropped) >> SkipOptionalComma;
        ReadLnzInt(is, record.m_Fuzz) >> SkipOptionalComma;
        ReadLnzInt(is, record.m_ColorArea) >> SkipOptionalComma;
        ReadLnzInt(is, record.m_OutlineType) >> SkipOptionalComma;
        ReadLnzInt(is, record.m_Size) >> SkipOptionalComma;
        ReadLnzInt(is, record.m_BodyArea) >> SkipOptionalComma;
        ReadLnzInt(is, record.m_MorphGroup) >> SkipOptionalComma;
        // Texture and size source are optional at the end of the line, and the second can appear
        // only after the first.
        if (LnzHasMore(is)) {
            ReadLnzInt(is, record.m_Texture) >> SkipOptionalComma;
            if (LnzHasMore(is))
                ReadLnzInt(is, record.m_SizeSource);
        }

        // The base must be a real ball or an added ball read before this one.
        const int32_t base = record.m_BaseBall;
        // With 67 real balls and k = 2, bases 0..68 are accepted. 69 would be the ball itself, so
        // a chain of bases cannot loop.
        const bool baseOk = real < 0 ? IsBallSlot(base) : (base >= 0 && base < real + k);
        // A bad base, morph group or size source costs the whole line, while a bad colour or area
        // below is merely replaced by a default.
        if (!baseOk || record.m_MorphGroup < 0 || record.m_MorphGroup >= c_MaxMorphGroups ||
            record.m_SizeSource < -1 || record.m_SizeSource >= c_MaxBalls) {
            DroppedLine("[Add Ball]", line);
            continue;
        }
        record.m_Color = BallColor(color, 248);
        record.m_OutlineColor = TextColor(outline, -1);
        record.m_ColorArea = TextColorArea(record.m_ColorArea);
        if (record.m_BodyArea < 0 || record.m_BodyArea >= c_NumBodyAreas)
            record.m_BodyArea = eBodyArea_None;
        if (record.m_Texture < -1)
            record.m_Texture = -1;
        // One added ball with a size source is enough to raise the flag for the whole figure.
        if (record.m_SizeSource >= 0)
            m_SizeSourceFlag = true;
        record.m_Size = ClampSize(record.m_Size);
        for (int32_t& offset : record.m_Offset)
            offset = ClampCoordinate(offset);
        // A ball placed on another added ball is rewritten to sit on that one's real ball. If ball
        // 67 sits on ball 5 at x = 10, a new ball on 67 at x = 3 is stored on ball 5 at x = 13.
        // Earlier records have been through this already, so one step always reaches a real ball.
        if (real >= 0 && base >= real) {
            const BallAdd& earlier = m_AddBalls[base - real];
            record.m_BaseBall = earlier.m_BaseBall;
            // Summed in 64 bits and clamped again, since two offsets that are each in range can
            // add up to one that is not.
            for (int axis = 0; axis < 3; ++axis)
                record.m_Offset[axis] = ClampCoordinate(int64_t{record.m_Offset[axis]} + earlier.m_Offset[axis]);
        }
        m_AddBalls[k] = record;
        ++m_NumAddedOrbel;
    }
    // After reading a text the two counts agree. AverageBallAddedList compares both before it
    // blends two figures.
    m_BaseNumAddedOrbel = m_NumAddedOrbel;
}

void Linez::ReadThinFat(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Thin/Fat]"))
        return;
    // The section replaces all earlier values: a ball it does not name ends with 0 and 0.
    for (int32_t i = 0; i < c_MaxBalls; ++i) {
        m_Thin[i] = 0;
        m_Fat[i] = 0;
    }
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        myistrstream is(line);
        // The preset -1 names no ball, so a line that gives no number is dropped by the test
        // below. The other readers use the same preset.
        int32_t ball = -1;
        ReadLnzInt(is, ball) >> SkipOptionalComma;
        if (!IsTextBall(ball)) {
            DroppedLine("[Thin/Fat]", line);
            continue;
        }
        // Read straight into the tables, so this must stay behind the ball check. A line without a
        // second number leaves the ball's fat value as it was.
        ReadLnzInt(is, m_Thin[ball]) >> SkipOptionalComma;
        ReadLnzInt(is, m_Fat[ball]);
        m_Thin[ball] = ClampSize(m_Thin[ball]);
        m_Fat[ball] = ClampSize(m_Fat[ball]);
    }
}

void Linez::ReadOmissions(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Omissions]"))
        return;
    // The list is the complete set of omitted balls, so older marks are cleared first. Numbers
    // outside the figure are passed over without a message.
    for (int32_t i = 0; i < c_MaxBalls; ++i)
        m_Omitted[i] = false;
    int32_t ball = -1;
    while (cache.GetAOneIntLine(ball)) {
        if (IsTextBall(ball))
            m_Omitted[ball] = true;
    }
}

void Linez::ReadMoves(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Move]"))
        return;
    m_NumMoves = 0;
    // Moves reshape the raw frames: both balls must be balls of the frames.
    auto isReal = [this](int32_t ball) {
        // Without a known count any slot of the table is accepted; otherwise an added ball's
        // number is refused.
        return m_NumRealOrbel < 0 ? IsBallSlot(ball) : ball >= 0 && ball < m_NumRealOrbel;
    };
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        BallMove move;
        move.m_Target = -1;
        myistrstream is(line);
        ReadLnzInt(is, move.m_Target) >> SkipOptionalComma;
        for (int32_t& offset : move.m_Offset)
            ReadLnzInt(is, offset) >> SkipOptionalComma;
        // Set after the target has been read, because a line without a fifth number refers to the
        // target itself: "12 0 5 0" moves ball 12 by (0, 5, 0) with reference 12, and a further 3
        // makes ball 3 the reference.
        move.m_Reference = move.m_Target;
        if (LnzHasMore(is >> SkipOptionalComma))
            ReadLnzInt(is, move.m_Reference);
        if (m_NumMoves >= c_MaxMoves || !isReal(move.m_Target) || !isReal(move.m_Reference)) {
            DroppedLine("[Move]", line);
            continue;
        }
        m_Moves[m_NumMoves++] = move;
    }
}

void Linez::ReadProjections(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Project Ball]"))
        return;
    m_ProjectionFlag = false;
    m_NumProjections = 0;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        BallProject projection;
        projection.m_From = -1;
        projection.m_To = -1;
        myistrstream is(line);
        ReadLnzInt(is, projection.m_From) >> SkipOptionalComma;
        ReadLnzInt(is, projection.m_To) >> SkipOptionalComma;
        ReadLnzInt(is, projection.m_Percent);
        // The percent is limited rather than the line dropped; only a bad ball or a full table
        // drops it.
        projection.m_Percent = std::clamp(projection.m_Percent, -c_MaxProjectPercent, c_MaxProjectPercent);
        if (m_NumProjections >= c_MaxProjections || !IsTextBall(projection.m_From) ||
            !IsTextBall(projection.m_To)) {
            DroppedLine("[Project Ball]", line);
            continue;
        }
        m_Projections[m_NumProjections++] = projection;
    }
    // Numbers from m_NumRealOrbel up belong to added balls, so one such end raises the flag. While
    // the count is -1, any kept projection raises it.
    for (int32_t i = 0; i < m_NumProjections; ++i) {
        if (m_Projections[i].m_From >= m_NumRealOrbel || m_Projections[i].m_To >= m_NumRealOrbel)
            m_ProjectionFlag = true;
    }
}

void Linez::ReadLinez(LinezCache& cache)
{
    // Used for lines that give no thickness, unless the text sets another default. It has to be
    // settled before the first line is parsed.
    int32_t thickness = 100;
    if (cache.SetFilePosition("[Default Linez Thickness]"))
        cache.GetAOneIntLine(thickness);
    thickness = std::clamp(thickness, 0, c_MaxLineThickness);
    if (!cache.SetFilePosition("[Linez]"))
        return;
    m_NumLinez = 0;
    m_NumFileLinez = 0;
    std::fill(m_Linez, m_Linez + c_MaxLineRecords, LinezInfo());
    // The lookups refer to lines by index, so they are emptied together with the table.
    for (LinezLookup& lookup : m_LinezLookup)
        lookup.Clear();
    int32_t kept = 0;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        if (kept >= c_MaxLinez) {
            DroppedLine("[Linez] (more than 256 lines)", line);
            continue;
        }
        // Each line is parsed directly into the next free record. A dropped line does not advance
        // kept, so the next one reuses the same record, which is why it is reset first.
        LinezInfo& record = m_Linez[kept];
        record = LinezInfo();
        record.m_StartBall = -1;
        record.m_EndBall = -1;
        myistrstream is(line);
        ParseALineSpec(record, is, m_LinezBeforeOrbel == 0, thickness);
        if (!IsTextBall(record.m_StartBall) || !IsTextBall(record.m_EndBall)) {
            DroppedLine("[Linez]", line);
            continue;
        }
        // Both balls have been checked just above, so they can index m_Omitted.
        if (m_Omitted[record.m_StartBall] || m_Omitted[record.m_EndBall]) {
            CDxSound::dsprintf("#### WARNING: drawing line to omited ball %d, end = %d", record.m_StartBall,
                record.m_EndBall);
            continue;
        }
        // Enters the line in the lookups of its balls, so it comes after every other reason to
        // drop it: an entry made earlier would point at a record that the next line overwrites.
        if (!AddLineSpec(kept)) {
            DroppedLine("[Linez] (too many lines at a ball)", line);
            continue;
        }
        ++kept;
    }
    // A dropped line may have left its reading in the next free record.
    if (kept < c_MaxLineRecords)
        m_Linez[kept] = LinezInfo();
    m_NumLinez = kept;
    m_NumFileLinez = kept;
}

void Linez::ReadPolygons(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Polygons]"))
        return;
    m_NumPolygons = 0;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        if (m_NumPolygons >= c_MaxPolygons) {
            DroppedLine("[Polygons] (more than 256 polygons)", line);
            continue;
        }
        // Works on a copy that starts with the preset colour of its slot. The table itself changes
        // only when the polygon is accepted.
        PolygonInfo polygon = m_Polygons[m_NumPolygons];
        std::fill(polygon.m_Corners, polygon.m_Corners + 4, -1);
        int32_t color = polygon.m_Color;
        int32_t left = -1;
        int32_t right = -1;
        polygon.m_Fuzz = 0;
        polygon.m_Texture = -1;
        // Marks a style that was not given, since -1 and 0 are both real styles.
        int32_t style = INT32_MIN;
        myistrstream is(line);
        for (int32_t& corner : polygon.m_Corners)
            ReadLnzInt(is, corner) >> SkipOptionalComma;
        ReadLnzInt(is, color) >> SkipOptionalComma;
        ReadLnzInt(is, left) >> SkipOptionalComma;
        ReadLnzInt(is, right) >> SkipOptionalComma;
        ReadLnzInt(is, polygon.m_Fuzz) >> SkipOptionalComma;
        ReadLnzInt(is, polygon.m_Texture) >> SkipOptionalComma;
        ReadLnzInt(is, style);

        // Every corner must be a ball, and every corner's lookup must have
        // room for the polygon (a repeated corner counts again).
        bool ok = true;
        // Counts different balls. Corners 4, 7, 4, 9 give 3 distinct corners, and ball 4 needs
        // room for two entries in its lookup.
        int32_t distinct = 0;
        for (int c = 0; c < 4 && ok; ++c) {
            const int32_t ball = polygon.m_Corners[c];
            if (!IsTextBall(ball)) {
                ok = false;
                break;
            }
            int32_t uses = 0;
            bool seen = false;
            for (int d = 0; d < 4; ++d) {
                if (polygon.m_Corners[d] == ball) {
                    ++uses;
                    seen = seen || d < c;
                }
            }
            if (!seen)
                ++distinct;
            ok = m_PolygonLookup[ball].m_Count + uses <= PolygonLookup::c_Capacity;
        }
        if (!ok) {
            DroppedLine("[Polygons]", line);
            continue;
        }
        polygon.m_NumDistinctCorners = distinct;
        // Runs only after all four corners have passed, so a dropped polygon leaves no entries
        // behind.
        for (int32_t corner : polygon.m_Corners)
            m_PolygonLookup[corner].Add(m_NumPolygons);
        // Without a style, a polygon that names no outline colour gets -1 and one that names
        // either gets 0. This must be decided before -1 is replaced by the fill colour below.
        if (style == INT32_MIN)
            style = left == -1 && right == -1 ? -1 : 0;
        polygon.m_OutlineStyle = style;
        if (left == -1)
            left = color;
        if (right == -1)
            right = color;
        // The fill colour is settled first because it is the preset for both outline colours.
        polygon.m_Color = SelectorColor(color, 244);
        polygon.m_LeftOutlineColor = SelectorColor(left, polygon.m_Color);
        polygon.m_RightOutlineColor = SelectorColor(right, polygon.m_Color);
        if (polygon.m_Texture < -1 || polygon.m_Texture >= m_Textures.GetSize())
            polygon.m_Texture = -1;
        m_Polygons[m_NumPolygons++] = polygon;
    }
}

// The lines carry no ball number: line n describes ball n. A bad value is therefore replaced and
// its line kept, since leaving out a line would shift every ball after it.
void Linez::ReadOrbelInfo(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Orbel Info]"))
        return;
    SetBallInfoDefaults();
    int32_t ball = 0;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine(), ++ball) {
        if (ball >= c_MaxBalls) {
            DroppedLine("[Orbel Info] (more lines than balls)", line);
            continue;
        }
        // Presets for columns the line does not give, taken from the defaults set just above.
        int32_t color = m_Color[ball];
        int32_t outline = m_OutlineColor[ball];
        int32_t dropped = 0;
        int32_t area = m_ColorArea[ball];
        myistrstream is(line);
        ReadLnzInt(is, color) >> SkipOptionalComma;
        ReadLnzInt(is, outline) >> SkipOptionalComma;
        ReadLnzInt(is, dropped) >> SkipOptionalComma;
        ReadLnzInt(is, m_Fuzz[ball]) >> SkipOptionalComma;
        ReadLnzInt(is, m_OutlineType[ball]) >> SkipOptionalComma;
        ReadLnzInt(is, m_SizeDiff[ball]) >> SkipOptionalComma;
        ReadLnzInt(is, area) >> SkipOptionalComma;
        ReadLnzInt(is, m_TextureInfo[ball].m_TextureIndex);
        m_SizeDiff[ball] = ClampSize(m_SizeDiff[ball]);
        m_Color[ball] = BallColor(color, 248);
        m_OutlineColor[ball] = TextColor(outline, 244);
        m_ColorArea[ball] = TextColorArea(area);
    }
    CleanupTextureInfo();
}

void Linez::ReadColorInfoOverride(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Color Info Override]"))
        return;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        int32_t ball = -1;
        // -2 means not given. -1 cannot serve for that, because it is a value the text may set for
        // area and texture.
        int32_t color = -2;
        int32_t area = -2;
        int32_t texture = -2;
        myistrstream is(line);
        ReadLnzInt(is, ball) >> SkipOptionalComma;
        ReadLnzInt(is, color) >> SkipOptionalComma;
        if (LnzHasMore(is)) {
            ReadLnzInt(is, area) >> SkipOptionalComma;
            if (LnzHasMore(is))
                ReadLnzInt(is, texture);
        }
        // The colour is required, so a line that only wants to change the area must still give a
        // valid one.
        if (!IsTextBall(ball) || color < 0 || color > 255) {
            DroppedLine("[Color Info Override]", line);
            continue;
        }
        color = Linez::FixColor(color);
        // With 67 real balls, ball 70 is added ball 3 and its record is changed; ball 12 is
        // changed in the per-ball tables. Without a known count all numbers go to the tables.
        const int32_t k = ball - m_NumRealOrbel;
        const bool added = m_NumRealOrbel >= 0 && k >= 0;
        int32_t& colorField = added ? m_AddBalls[k].m_Color : m_Color[ball];
        int32_t& areaField = added ? m_AddBalls[k].m_ColorArea : m_ColorArea[ball];
        int32_t& textureField = added ? m_AddBalls[k].m_Texture : m_TextureInfo[ball].m_TextureIndex;
        colorField = color;
        if (area >= -1)
            areaField = TextColorArea(area);
        if (texture >= -1)
            textureField = texture;
    }
    CleanupTextureInfo();
}

void Linez::DoGenOverride(const char* section, LinezCache& cache, BallTable& table, const BallAddRef& ref,
    int32_t low, int32_t high)
{
    if (!cache.SetFilePosition(section))
        return;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        int32_t ball = -1;
        myistrstream is(line);
        ReadLnzInt(is, ball) >> SkipOptionalComma;
        if (!IsTextBall(ball)) {
            DroppedLine(section, line);
            continue;
        }
        const int32_t k = ball - m_NumRealOrbel;
        // ref.Field may give null for an added ball, and the line then has no effect.
        int32_t* field = m_NumRealOrbel >= 0 && k >= 0 ? ref.Field(m_AddBalls[k]) : &table[ball];
        if (field != nullptr) {
            // Reads over the present value, so a line without a number keeps it, though still
            // clamped to low..high.
            ReadLnzInt(is, *field);
            *field = std::clamp(*field, low, high);
        }
    }
}

// Returns -1 when the section is missing and leaves flags alone, so a caller can tell that from an
// empty section, which clears them all and returns 0.
int Linez::LoadVariableBallList(const char* section, BallFlags& flags, LinezCache& cache)
{
    if (!cache.SetFilePosition(section))
        return -1;
    for (int32_t i = 0; i < c_MaxBalls; ++i)
        flags[i] = false;
    int32_t ball = -1;
    while (cache.GetAOneIntLine(ball)) {
        if (IsBallSlot(ball))
            flags[ball] = true;
    }
    // Counted from the flags and not while reading, so a ball listed twice counts once.
    int count = 0;
    for (int32_t i = 0; i < c_MaxBalls; ++i)
        count += flags[i] ? 1 : 0;
    return count;
}

void Linez::ReadAddBallOverride(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Add Ball Override]"))
        return;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        int32_t ball = -1;
        myistrstream is(line);
        ReadLnzInt(is, ball) >> SkipOptionalComma;
        const int32_t k = ball - m_NumRealOrbel;
        // With 67 real and 3 added balls only 67..69 pass. While the real count is unknown no
        // number can be tied to an added ball, so every line is dropped.
        if (m_NumRealOrbel < 0 || ball < m_NumRealOrbel || k >= m_NumAddedOrbel) {
            DroppedLine("[Add Ball Override]", line);
            continue;
        }
        // The new offset is measured from the real ball found in ReadAddBalls, not from the base
        // the text named. Added balls placed on this one keep their place, because their offsets
        // were summed when they were read.
        for (int32_t& offset : m_AddBalls[k].m_Offset) {
            ReadLnzInt(is, offset) >> SkipOptionalComma;
            offset = ClampCoordinate(offset);
        }
    }
}

void Linez::ReadEyelashes(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Eyelash Info]"))
        return;
    EyelashInfo& lashes = m_Eyelashes;
    // Clears what was there, so a section that breaks off early leaves no old lashes behind. The
    // lines that follow are lengths, angle, width, colour, left balls and right balls.
    lashes.SetNoLashes();

    // Numbers of a line up to a -1 or the line's end.
    auto readList = [](const char* line, auto take) {
        myistrstream is(line);
        int32_t value = 0;
        while (ReadLnzInt(is, value) && value != -1) {
            take(value);
            is >> SkipOptionalComma;
        }
    };
    const char* line = cache.GetNextLine();
    if (line == nullptr)
        return;
    readList(line, [&lashes](int32_t length) {
        // Lengths past the table are read and ignored.
        if (lashes.m_NumLashes < EyelashInfo::c_MaxLashes)
            lashes.m_Lengths[lashes.m_NumLashes++] = length;
    });
    cache.GetAOneIntLine(lashes.m_SpreadAngle);
    cache.GetAOneIntLine(lashes.m_SpreadWidth);
    int32_t color = lashes.m_Color;
    // The colour is changed only if its line is there; a value outside -1..255 then means none.
    if (cache.GetAOneIntLine(color))
        lashes.m_Color = TextColor(color, -1);
    auto readBalls = [&](zqarray<bool, c_MaxBalls>& balls, int32_t& count) {
        const char* ballLine = cache.GetNextLine();
        if (ballLine == nullptr)
            return;
        readList(ballLine, [&](int32_t ball) {
            if (IsTextBall(ball)) {
                balls[ball] = true;
                ++count;
            }
        });
    };
    readBalls(lashes.m_LeftBalls, lashes.m_NumLeftBalls);
    readBalls(lashes.m_RightBalls, lashes.m_NumRightBalls);
}

void Linez::ReadWhiskers(LinezCache& cache)
{
    if (!cache.SetFilePosition("[Whiskers]")) {
        // The whiskers already held stay, but their colours are taken again because the sections
        // above may have recoloured the balls. The first record with two equal balls ends the
        // list.
        for (WhiskerInfo& whisker : m_Whiskers) {
            if (whisker.m_Ball1 == whisker.m_Ball2)
                break;
            whisker.m_Color = CurrentBallColor(whisker.m_Ball2);
        }
        return;
    }
    std::fill(m_Whiskers, m_Whiskers + c_MaxWhiskers, WhiskerInfo());
    for (WhiskerLookup& lookup : m_WhiskerLookup)
        lookup.Clear();
    int32_t n = 0;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        int32_t a = -1;
        int32_t b = -1;
        myistrstream is(line);
        ReadLnzInt(is, a) >> SkipOptionalComma;
        ReadLnzInt(is, b);
        // The order of the tests matters: a may index the lookup only once it is known to be a
        // ball. The lookup is kept by the first ball alone, so only that one can be full.
        if (n >= c_MaxWhiskers || !IsTextBall(a) || !IsTextBall(b) || m_WhiskerLookup[a].IsFull()) {
            DroppedLine("[Whiskers]", line);
            continue;
        }
        WhiskerInfo& whisker = m_Whiskers[n];
        whisker.m_Ball1 = a;
        whisker.m_Ball2 = b;
        // A whisker takes the colour of its second ball, as left by the overrides.
        whisker.m_Color = CurrentBallColor(b);
        m_WhiskerLookup[a].Add(n);
        ++n;
    }
}

void Linez::ReadPaintBalls(LinezCache& cache, XOrbel* figure)
{
    if (!cache.SetFilePosition("[Paint Orbel]"))
        return;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        int32_t ball = -1;
        myistrstream is(line);
        ReadLnzInt(is, ball) >> SkipOptionalComma;
        if (!IsTextBall(ball)) {
            DroppedLine("[Paint Orbel]", line);
            continue;
        }
        zqvector<PaintBallInfo>& paintBalls = m_TextureInfo[ball].m_PaintBalls;
        // The reference stays good through this turn because the list does not grow again before
        // the next line.
        PaintBallInfo& paint = paintBalls.Append();
        paint.Parse(is);
        if (figure != nullptr) {
            // The two lists run in parallel: the third paint ball on ball 5 adds 5 here and index
            // 2 to the other.
            figure->itsPaintBallBall.Append(ball);
            figure->itsPaintBallIndex.Append(paintBalls.GetSize() - 1);
        }
        const int32_t texture = paint.GetTextureIndex();
        if (texture >= 0 && m_LnzVersion < 2) {
            // Older texts named the ball whose texture to take.
            const int32_t taken = IsBallSlot(texture) ? m_TextureInfo[texture].m_TextureIndex : -1;
            if (taken != texture)
                CDxSound::dsprintf("#### WARNING: paint ball texture index probably wrong on ball %d (%d vs %d)",
                    ball, texture, taken);
            paint.SetTextureIndex(taken);
        }
        // Tested after the translation above, as an index taken from another ball may also lie
        // beyond the texture list.
        if (paint.GetTextureIndex() < -1 || paint.GetTextureIndex() >= m_Textures.GetSize())
            paint.SetTextureIndex(-1);
    }
    // Done once for all balls when no more paint balls will be appended.
    for (int32_t i = 0; i < c_MaxBalls; ++i)
        m_TextureInfo[i].m_PaintBalls.Compact();
}
