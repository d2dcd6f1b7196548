// Writing a figure description back as ".lnz" text, and the cached text a
// saved character keeps of its description.
//
// The text is the reader's vocabulary in the reader's order. Every line ends
// with a line feed and none is empty (an empty line would end its section);
// numbers are plain decimal separated by one blank; paint-ball directions use
// the default floating form (at most six significant digits). The text is
// built in a private stream with the classic locale and default formatting,
// so the caller's stream flags cannot change it, and handed to the caller's
// stream in one write: a failed stream receives nothing.
//
// What is written is the figure without its clothes: balls and lines of worn
// items are not part of the description. Ball colours are the original ones
// (colour changes made at run time are not part of the look).
//
// The cached-text record, as it sits in a saved character's stream:
//
//   bytes   text of the description (no zero byte; at most 1 MiB)
//   1       zero byte
//   4       end mark 0x03BBCCAA, little-endian: AA CC BB 03
//
// A description without text is written as the zero byte and the end mark.
// The record comes from exchanged files: reading it stops at the cap or the
// end of the stream and then fails the stream, keeping no text; the text kept
// is read later by the description reader with all its checks.

#include <algorithm>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

#include "Figure/Clothing.h"
#include "Figure/ClothingAdjustment.h"
#include "Figure/Linez.h"
#include "Heredity/XFurInfo.h"

namespace {

constexpr char c_EndMarkBytes[4] = {static_cast<char>(0xAA), static_cast<char>(0xCC), static_cast<char>(0xBB),
    static_cast<char>(0x03)};
static_assert((static_cast<uint32_t>(0x03) << 24 | 0xBBu << 16 | 0xCCu << 8 | 0xAAu) == Linez::c_CachedTextEndMark);

// The remap value of a texture line: 0 plain, 1 simple remap, else the
// complex ramp index x 10 + 10.
int32_t RemapValue(const XTexture& texture)
{
    if (!texture.IsRemapable())
        return 0;
    const int32_t ramp = texture.ComplexRemapRampIndex();
    return ramp < 0 ? 1 : ramp * 10 + 10;
}

// Numbers of one line, separated by one blank.
template <class... T>
void WriteLine(std::ostream& os, T... values)
{
    bool first = true;
    ((os << (first ? "" : " ") << values, first = false), ...);
    os << '\n';
}

} // namespace

void Linez::StreamOut(std::ostream& out) const
{
    // 1. The figure without its clothes; the guard puts them back on (not
    // quietly) however the writing ends. Taking clothes off and on changes
    // the description only for the time of the writing.
    const StTakeOffClothes unclothed(const_cast<Linez&>(*this));
    const XOrbel* wornOn = unclothed.GetFigure();

    std::ostringstream os;
    os.imbue(std::locale::classic());
    const int32_t real = m_NumRealOrbel;
    const int32_t added = m_NumAddedOrbel;
    // Balls below R + A that have a row in the per-ball tables (every row
    // when there is no frame data).
    const int32_t textBalls = real < 0 ? c_MaxBalls : std::clamp(real + added, 0, c_MaxBalls);

    // 2. Textures. An entry whose texture did not load writes the line it
    // was read from, so later entries keep their indexes.
    if (m_NumTextures > 0) {
        os << "[Texture List]\n";
        for (int32_t i = 0; i < m_NumTextures && i < m_Textures.GetSize(); ++i) {
            const TextureLookup& entry = m_Textures[i];
            if (const XTexture* texture = entry.GetTexture()) {
                const XRect bounds = texture->GetBounds();
                os << texture->GetName() << ' ';
                WriteLine(os, RemapValue(*texture), bounds.right - bounds.left, bounds.bottom - bounds.top);
            } else if (!entry.GetSourceLine().empty()) {
                os << entry.GetSourceLine() << '\n';
            }
        }
    }

    // 3.-6. The typed sections; the version is always the current one.
    for (int index = 0;; ++index) {
        SOneInt record{};
        if (!GetOneIntVal(index, record))
            break;
        os << record.section << '\n';
        WriteLine(os, record.field == &m_LnzVersion ? c_lnzVersion : *record.field);
    }
    for (int index = 0;; ++index) {
        SOneStr record{};
        if (!GetOneStrVal(index, record))
            break;
        if (record.field[0] != '\0')
            os << record.section << '\n' << record.field << '\n';
    }
    for (int index = 0;; ++index) {
        STwoInt record{};
        if (!GetTwoIntVal(index, record))
            break;
        os << record.section << '\n';
        WriteLine(os, *record.field1);
        WriteLine(os, *record.field2);
    }
    for (int index = 0;; ++index) {
        STwoInt record{};
        if (!GetTwoIntOneLineVal(index, record))
            break;
        os << record.section << '\n';
        WriteLine(os, *record.field1, *record.field2);
    }

    // 7. Texture rotation.
    int32_t fixedCount = 0;
    for (int32_t i = 0; i < c_MaxBalls; ++i)
        fixedCount += m_TextureInfo[i].m_Rotates ? 0 : 1;
    if (fixedCount > 0) {
        os << "[No Texture Rotate]\n";
        if (fixedCount == c_MaxBalls) {
            os << "-1\n";
        } else {
            for (int32_t i = 0; i < textBalls; ++i) {
                if (!m_TextureInfo[i].m_Rotates)
                    WriteLine(os, i);
            }
        }
    }

    // 8. Head shot.
    const BallState& shot = m_HeadShotState;
    if (shot.m_Scale > 0) {
        os << "[Head Shot]\n";
        WriteLine(os, shot.m_Frame);
        WriteLine(os, shot.m_Rotation.m_Yaw);
        WriteLine(os, shot.m_Rotation.m_Roll);
        WriteLine(os, shot.m_Rotation.m_Pitch);
        WriteLine(os, shot.m_HeadTrack.m_Rotation);
        WriteLine(os, shot.m_HeadTrack.m_Tilt);
        WriteLine(os, shot.m_HeadTrack.m_Cock);
        WriteLine(os, shot.m_RightEyelidHeight, shot.m_LeftEyelidHeight);
        WriteLine(os, shot.m_RightEyelidTilt, shot.m_LeftEyelidTilt);
        WriteLine(os, shot.m_EyeTargetX, shot.m_EyeTargetY);
    }

    // 9. Eyelid: its current colour.
    os << "[256 Eyelid Color]\n";
    WriteLine(os, m_Eyelid.m_Color, m_Eyelid.m_ColorArea);

    // 10. Added balls.
    const int32_t addCount = std::clamp(added, 0, c_MaxAddBalls);
    if (addCount > 0) {
        os << "[Add Ball]\n";
        for (int32_t k = 0; k < addCount; ++k) {
            const BallAdd& b = m_AddBalls[k];
            WriteLine(os, b.m_BaseBall, b.m_Offset[0], b.m_Offset[1], b.m_Offset[2], b.m_Color, b.m_OutlineColor, 0,
                b.m_Fuzz, b.m_ColorArea, b.m_OutlineType, b.m_Size, b.m_BodyArea, b.m_MorphGroup, b.m_Texture,
                b.m_SizeSource);
        }
    }

    // 11. Thin and fat, up to the highest ball that has a value.
    int32_t thinFatEnd = 0;
    for (int32_t i = 0; i < c_MaxBalls; ++i) {
        if (m_Thin[i] != 0 || m_Fat[i] != 0)
            thinFatEnd = i + 1;
    }
    if (thinFatEnd > 0) {
        os << "[Thin/Fat]\n";
        for (int32_t i = 0; i < thinFatEnd; ++i) {
            if (m_Thin[i] != 0 || m_Fat[i] != 0)
                WriteLine(os, i, m_Thin[i], m_Fat[i]);
        }
    }

    // 12., 13. Moves and projections.
    const int32_t moves = std::clamp(m_NumMoves, 0, c_MaxMoves);
    if (moves > 0) {
        os << "[Move]\n";
        for (int32_t i = 0; i < moves; ++i) {
            const BallMove& m = m_Moves[i];
            WriteLine(os, m.m_Target, m.m_Offset[0], m.m_Offset[1], m.m_Offset[2], m.m_Reference);
        }
    }
    const int32_t projections = std::clamp(m_NumProjections, 0, c_MaxProjections);
    if (projections > 0) {
        os << "[Project Ball]\n";
        for (int32_t i = 0; i < projections; ++i)
            WriteLine(os, m_Projections[i].m_From, m_Projections[i].m_To, m_Projections[i].m_Percent);
    }

    // 14. Body areas, eyes and key balls.
    XSpeciesInfo::StreamOut(os);

    // 15. Omissions, always.
    os << "[Omissions]\n";
    for (int32_t i = 0; i < textBalls; ++i) {
        if (m_Omitted[i])
            WriteLine(os, i);
    }

    // 16. The description's own lines.
    const int32_t fileLines = std::clamp(m_NumFileLinez, 0, c_MaxLineRecords);
    if (fileLines > 0) {
        os << "[Linez]\n";
        for (int32_t i = 0; i < fileLines; ++i) {
            const LinezInfo& l = m_Linez[i];
            WriteLine(os, l.m_StartBall, l.m_EndBall, l.m_Fuzz, l.m_Color, l.m_LeftOutlineColor, l.m_RightOutlineColor,
                l.m_StartThickness, l.m_EndThickness, l.m_OutlineStyle, l.m_AfterOrbel);
        }
    }

    // 17. Polygons, always.
    os << "[Polygons]\n";
    for (int32_t i = 0; i < std::clamp(m_NumPolygons, 0, c_MaxLineRecords); ++i) {
        const PolygonInfo& p = m_Polygons[i];
        WriteLine(os, p.m_Corners[0], p.m_Corners[1], p.m_Corners[2], p.m_Corners[3], p.m_Color, p.m_LeftOutlineColor,
            p.m_RightOutlineColor, p.m_Fuzz, p.m_Texture, p.m_OutlineStyle);
    }

    // 18. Real balls, always, with their original colours.
    os << "[Orbel Info]\n";
    for (int32_t i = 0; i < std::clamp(real, 0, c_MaxBalls); ++i) {
        WriteLine(os, m_OrigColor[i], m_OutlineColor[i], 0, m_Fuzz[i], m_OutlineType[i], m_SizeDiff[i], m_ColorArea[i],
            m_TextureInfo[i].m_TextureIndex);
    }

    // 19. Eyelashes.
    const EyelashInfo& lashes = m_Eyelashes;
    if (lashes.m_NumLashes > 0) {
        os << "[Eyelash Info]\n";
        for (int32_t i = 0; i < std::min(lashes.m_NumLashes, EyelashInfo::c_MaxLashes); ++i)
            os << lashes.m_Lengths[i] << ' ';
        os << "-1\n";
        WriteLine(os, lashes.m_SpreadAngle);
        WriteLine(os, lashes.m_SpreadWidth);
        WriteLine(os, lashes.m_Color);
        for (const BallFlags* side : {&lashes.m_LeftBalls, &lashes.m_RightBalls}) {
            for (int32_t i = 0; i < c_MaxBalls; ++i) {
                if ((*side)[i])
                    os << i << ' ';
            }
            os << "-1\n";
        }
    }

    // 20. Whiskers, up to the first empty one.
    if (m_Whiskers[0].m_Ball1 != m_Whiskers[0].m_Ball2) {
        os << "[Whiskers]\n";
        for (const WhiskerInfo& w : m_Whiskers) {
            if (w.m_Ball1 == w.m_Ball2)
                break;
            os << w.m_Ball1 << ' ' << w.m_Ball2 << " \n";
        }
    }

    // 21. Paint balls.
    int32_t firstPainted = 0;
    while (firstPainted < textBalls && m_TextureInfo[firstPainted].m_PaintBalls.GetSize() == 0)
        ++firstPainted;
    if (firstPainted < textBalls) {
        os << "[Paint Orbel]\n";
        for (int32_t ball = firstPainted; ball < textBalls; ++ball) {
            const zqvector<PaintBallInfo>& paintBalls = m_TextureInfo[ball].m_PaintBalls;
            for (int32_t i = 0; i < paintBalls.GetSize(); ++i) {
                const PaintBallInfo& p = paintBalls[i];
                const CircleRenderBlock& block = p.GetRenderBlock();
                const double* d = p.GetDirection();
                WriteLine(os, ball, p.GetDiameterParam(), d[0], d[1], d[2], p.GetColor(), block.itsOutlineColor,
                    block.itsFuzz, static_cast<int32_t>(block.itsDrawMode), p.GetColorArea(), p.GetTextureIndex(),
                    p.IsFrontOnly() ? 1 : 0);
            }
        }
    }

    // 22.-24. Clothing adjustment, fur, and the clothing sections of a set
    // that was worn.
    if (m_ClothingAdjustment != nullptr)
        m_ClothingAdjustment->StreamOut(os);
    if (m_FurInfo != nullptr)
        m_FurInfo->StreamOut(os);
    if (wornOn != nullptr)
        m_Clothing->StreamOut(os);

    const std::string text = std::move(os).str();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// ------------------------------------------------------------ cached text

void Linez::MakeCachedByteStream()
{
    DeleteCachedBytes();
    m_CachedText = new std::ostringstream;
}

void Linez::DeleteCachedBytes()
{
    delete m_CachedText;
    m_CachedText = nullptr;
}

void Linez::StreamOutCache(std::ostream& os)
{
    if (m_CachedText == nullptr && IsValid()) {
        MakeCachedByteStream();
        try {
            StreamOut(*m_CachedText);
        } catch (...) {
            DeleteCachedBytes();
            throw;
        }
        if (!*m_CachedText) {
            // A text that could not be made is not kept.
            DeleteCachedBytes();
        } else {
            m_CachedText->put('\0');
        }
    }
    if (m_CachedText != nullptr) {
        // The text up to its zero byte: a kept text holds exactly one, at
        // its end, so the record is written back byte for byte as read.
        const std::string text = m_CachedText->str();
        const size_t length = std::min(text.find('\0'), text.size());
        os.write(text.data(), static_cast<std::streamsize>(length));
    }
    os.put('\0');
    os.write(c_EndMarkBytes, sizeof c_EndMarkBytes);
}

void Linez::StreamInCache(std::istream& is)
{
    m_Valid = false;
    DeleteCachedBytes();
    if (!is.good()) {
        is.setstate(std::ios::failbit);
        return;
    }
    std::string text;
    std::streambuf* buffer = is.rdbuf();
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            is.setstate(std::ios::failbit | std::ios::eofbit);
            return;
        }
        if (c == 0)
            break;
        if (text.size() >= static_cast<size_t>(c_MaxCachedTextSize)) {
            is.setstate(std::ios::failbit);
            return;
        }
        text.push_back(static_cast<char>(c));
    }
    char mark[sizeof c_EndMarkBytes];
    if (!is.read(mark, sizeof mark) || std::memcmp(mark, c_EndMarkBytes, sizeof mark) != 0) {
        is.setstate(std::ios::failbit);
        return;
    }
    if (text.empty())
        return;
    MakeCachedByteStream();
    m_CachedText->write(text.data(), static_cast<std::streamsize>(text.size()));
    m_CachedText->put('\0');
}

void Linez::StreamInCache(const Linez& other)
{
    if (&other == this)
        return;
    if (other.m_CachedText == nullptr) {
        DeleteCachedBytes();
        return;
    }
    std::string text = other.m_CachedText->str();
    text.resize(std::min(text.find('\0'), text.size()));
    MakeCachedByteStream();
    m_CachedText->write(text.data(), static_cast<std::streamsize>(text.size()));
    m_CachedText->put('\0');
}
