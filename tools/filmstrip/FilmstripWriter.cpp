/*
 * Turns a line-by-line text description of drawn frames into a film strip, and a strip into the
 * bytes of a header file and a pixel file; it also reads and writes 8-bit BMP pictures. A Parser
 * runs each statement as it is read, painting into one current canvas, so settings such as the
 * canvas size, scale and hold point must precede the frames that use them. At "end" the canvas is
 * trimmed to its drawn pixels and stored, and once the text is done the group marks are set on the
 * finished frames. Encode then checks the strip and lays it out in memory, and WriteStrip puts the
 * result on disk. Errors are thrown as std::runtime_error, and those found while parsing carry the
 * line number.
 */
#include "filmstrip/FilmstripWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "Graphics/FilmstripFormat.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/ByteStream.h"

namespace filmstrip_tool {

namespace fmt = filmstrip_format;

namespace {

// Bounds sizes, radii and coordinates while the text is read. Encode still checks its sums,
// because adding the origin can push an accepted value past 16 bits.
constexpr int cMaxSide = 32767;  // 16-bit coordinates
// One byte of the comment field stays free, so that the zero-filled header leaves a terminating
// zero after the longest name.
constexpr size_t cMaxCommentLength = fmt::cCommentSize - 1;

// Being noreturn, it lets callers go on after a failed check without a return value or an else
// branch.
[[noreturn]] void Fail(int line, const std::string& message)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + message);
}

// Splits on any white space, so the carriage return of a CRLF line disappears here. There is no
// quoting: a file name with a space in it becomes two tokens.
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::istringstream in(text);
    std::string token;
    while (in >> token)
        tokens.push_back(token);
    return tokens;
}

// The whole token must be a decimal integer. "12x" fails because parsing stops before the end,
// "+5" because from_chars takes no plus sign, and a value too large for 64 bits because of the
// error code.
int64_t Number(int line, const std::string& token)
{
    int64_t value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end)
        Fail(line, "not a number: \"" + token + "\"");
    return value;
}

// The range is tested on the 64-bit value, before the cast, so an oversized number is reported
// rather than wrapped. The limits passed in must themselves fit an int.
int NumberIn(int line, const std::string& token, int64_t low, int64_t high, const char* what)
{
    const int64_t value = Number(line, token);
    if (value < low || value > high)
        Fail(line, std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to "
                + std::to_string(high));
    return static_cast<int>(value);
}

// The counts include the statement word itself: "canvas W H" is 3 tokens.
void Expect(int line, const std::vector<std::string>& t, size_t low, size_t high, const char* usage)
{
    if (t.size() < low || t.size() > high)
        Fail(line, std::string("expected: ") + usage);
}

// Fills the canvas pixels whose centres pass the test; the test sees the
// centres in the description's units (divided by the scale).
template <class Inside>
void Paint(Canvas& canvas, double scale, uint8_t color, Inside inside)
{
    // Sampling at centres makes edges fall between pixels. At scale 2, canvas pixel 5 is tested at
    // 5.5 / 2 = 2.75, so a rect from 2 to 4 covers canvas pixels 4 to 7.
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (inside((x + 0.5) / scale, (y + 0.5) / scale))
                canvas.At(x, y) = color;
        }
    }
}

// Even-odd rule over a closed polygon.
bool InPolygon(const std::vector<std::pair<double, double>>& poly, double px, double py)
{
    // Counts the edges that a ray going right from the point crosses; an odd count means inside.
    // Here j trails i by one and starts at the last corner, which closes the outline.
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto [xi, yi] = poly[i];
        const auto [xj, yj] = poly[j];
        // The first test holds only when the edge's ends lie on different sides of py, so yj - yi
        // is not zero in the division. Treating an end exactly at py as "not above" keeps a corner
        // shared by two edges from being counted twice where the outline passes through.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

// Good for one run: the results are moved out and the settings are not reset, which is why
// ParseDescription and DrawFrames each make a new one.
class Parser {
public:
    explicit Parser(std::filesystem::path baseDir) : m_baseDir(std::move(baseDir)) {}

    Strip Run(const std::string& text)
    {
        Parse(text);
        return std::move(m_strip);
    }

    // The frames as drawn, each on the whole canvas.
    std::vector<Canvas> RunCanvases(const std::string& text)
    {
        Parse(text);
        return std::move(m_canvases);
    }

private:
    // Fills both m_strip and m_canvases whichever result the caller wants, so both entry points
    // accept and reject the same texts.
    void Parse(const std::string& text)
    {
        std::istringstream in(text);
        std::string raw;
        int line = 0;
        while (std::getline(in, raw)) {
            ++line;
            // A comment is cut before the line is split, so "#" cannot be part of a name or a file
            // name. Blank and comment lines still count in the line number.
            const size_t hash = raw.find('#');
            if (hash != std::string::npos)
                raw.erase(hash);
            const std::vector<std::string> t = Tokens(raw);
            if (!t.empty())
                Statement(line, t);
        }
        // These checks need the whole text, so they report the number of the last line read.
        if (m_inFrame)
            Fail(line, "frame without \"end\"");
        if (m_strip.canvasWidth == 0)
            Fail(line, "no canvas");
        if (m_strip.frames.empty())
            Fail(line, "no frames");
        // Statement notices an empty group only when the next group begins; the last group has to
        // be caught here.
        if (!m_starts.empty() && m_starts.back().first >= m_strip.frames.size())
            Fail(line, "group \"" + m_starts.back().second + "\" has no frames");
        // Left until the end because a group's last frame is known only once the next group, or
        // the end of the text, is reached.
        SetGroups(m_strip, m_starts);
    }

    // The order of the tests is part of the grammar: "color" is accepted anywhere, even before
    // "canvas"; the other settings need a canvas; and whatever is left must stand inside a frame.
    void Statement(int line, const std::vector<std::string>& t)
    {
        const std::string& word = t[0];
        if (word == "canvas") {
            Expect(line, t, 3, 3, "canvas W H");
            if (m_strip.canvasWidth != 0)
                Fail(line, "a second canvas");
            m_strip.canvasWidth = NumberIn(line, t[1], 1, cMaxSide, "width");
            m_strip.canvasHeight = NumberIn(line, t[2], 1, cMaxSide, "height");
            m_canvasWidth = m_strip.canvasWidth;
            m_canvasHeight = m_strip.canvasHeight;
            return;
        }
        if (word == "color") {
            Expect(line, t, 3, 3, "color NAME INDEX");
            // A name given again replaces the earlier index, but only for later statements, since
            // colours are looked up at the moment of drawing.
            m_colors[t[1]] = static_cast<uint8_t>(NumberIn(line, t[2], 0, 255, "index"));
            return;
        }
        if (m_strip.canvasWidth == 0)
            Fail(line, "\"canvas\" must come first");
        if (word == "scale") {
            // Everything after it is drawn this many times larger: the
            // canvas, every coordinate and radius, and a "bmp" picture.
            Expect(line, t, 2, 2, "scale S");
            // A hold point is scaled as soon as it is read and a frame's canvas is allocated at
            // the scaled size, so a later change of scale would leave them at odds with each
            // other.
            if (m_inFrame || !m_strip.frames.empty() || m_holdGiven || m_scaleGiven)
                Fail(line, "\"scale\" must come once, before \"hold\" and the first frame");
            m_scaleGiven = true;
            char* end = nullptr;
            m_scale = std::strtod(t[1].c_str(), &end);
            // Written as a negated "in range" test so that "nan", which strtod accepts, is refused
            // too: both comparisons are false for it.
            if (end == t[1].c_str() || *end != '\0' || !(m_scale >= 0.25 && m_scale <= 16.0))
                Fail(line, "scale \"" + t[1] + "\" is not a number from 0.25 to 16");
            // Only the strip's size is scaled. m_canvasWidth and m_canvasHeight keep the described
            // size, against which "hold" is checked.
            m_strip.canvasWidth = Scaled(line, m_strip.canvasWidth);
            m_strip.canvasHeight = Scaled(line, m_strip.canvasHeight);
            return;
        }
        if (word == "hold") {
            // "hold X Y" stores the canvas point at the game's default hold
            // point; "hold X Y HX HY" at the point (HX, HY) the object's own
            // class holds it by.
            if (t.size() != 3 && t.size() != 5)
                Fail(line, "expected \"hold X Y\" or \"hold X Y HX HY\"");
            if (m_inFrame || !m_strip.frames.empty())
                Fail(line, "\"hold\" must come before the first frame");
            if (m_holdGiven)
                Fail(line, "a second hold");
            m_holdGiven = true;
            const int atX = t.size() == 5 ? NumberIn(line, t[3], 0, cMaxSide, "held x") : cHoldX;
            const int atY = t.size() == 5 ? NumberIn(line, t[4], 0, cMaxSide, "held y") : cHoldY;
            // The origin is the shift that brings the scaled hold point to the wanted place. At
            // scale 2, "hold 10 20 50 60" gives originX 50 - 20 = 30 and originY 60 - 40 = 20;
            // Encode adds these to every frame.
            m_strip.originX = atX - Scaled(line, NumberIn(line, t[1], 0, m_canvasWidth, "hold x"));
            m_strip.originY = atY - Scaled(line, NumberIn(line, t[2], 0, m_canvasHeight, "hold y"));
            return;
        }
        if (word == "group") {
            Expect(line, t, 2, 2, "group NAME");
            if (m_inFrame)
                Fail(line, "group inside a frame");
            if (t[1].size() > cMaxCommentLength)
                Fail(line, "group name longer than 15 characters");
            // No frame has been stored since the previous group began, so that group would be
            // empty. This also keeps the start indices strictly rising, as SetGroups needs.
            if (!m_starts.empty() && m_starts.back().first == m_strip.frames.size())
                Fail(line, "group \"" + m_starts.back().second + "\" has no frames");
            for (const auto& start : m_starts) {
                if (start.second == t[1])
                    Fail(line, "group \"" + t[1] + "\" given twice");
            }
            // The number of frames stored so far is the index the next frame will get.
            m_starts.emplace_back(m_strip.frames.size(), t[1]);
            return;
        }
        if (word == "frame") {
            Expect(line, t, 1, 1, "frame");
            if (m_inFrame)
                Fail(line, "frame inside a frame");
            m_inFrame = true;
            // Each frame starts fully transparent; nothing carries over from the one before.
            m_canvas = Canvas(m_strip.canvasWidth, m_strip.canvasHeight, cTransparent);
            return;
        }
        if (!m_inFrame)
            Fail(line, "\"" + word + "\" outside a frame");
        if (word == "end") {
            Expect(line, t, 1, 1, "end");
            // The strip gets the trimmed frame and m_canvases the whole picture, pushed together
            // so that an index means the same frame in both.
            m_strip.frames.push_back(TrimCanvas(m_canvas));
            m_canvases.push_back(m_canvas);
            m_inFrame = false;
        } else if (word == "fill") {
            Expect(line, t, 2, 2, "fill C");
            const uint8_t c = Color(line, t[1]);
            Paint(m_canvas, m_scale, c, [](double, double) { return true; });
        } else if (word == "rect") {
            Expect(line, t, 6, 6, "rect L T R B C");
            // Coordinates stay in the description's units; Paint does the scaling. A rect with its
            // left and right, or top and bottom, swapped paints nothing and is not an error.
            const int l = Coord(line, t[1]), tp = Coord(line, t[2]), r = Coord(line, t[3]), b = Coord(line, t[4]);
            const uint8_t c = Color(line, t[5]);
            Paint(m_canvas, m_scale, c, [&](double x, double y) { return x > l && x < r && y > tp && y < b; });
        } else if (word == "disc" || word == "ellipse") {
            const bool disc = word == "disc";
            if (disc)
                Expect(line, t, 5, 5, "disc X Y R C");
            else
                Expect(line, t, 6, 6, "ellipse X Y RX RY C");
            // The centre is a pixel corner, not a pixel centre. For "disc 5 5 2" at scale 1, pixel
            // (3, 5) gives 0.75² + 0.25² = 0.625 and is painted, while pixel (3, 3) gives 1.125
            // and is not.
            const double cx = Coord(line, t[1]), cy = Coord(line, t[2]);
            const double rx = NumberIn(line, t[3], 1, cMaxSide, "radius");
            const double ry = disc ? rx : NumberIn(line, t[4], 1, cMaxSide, "radius");
            // A disc has one radius, so its colour stands one token earlier than an ellipse's.
            const uint8_t c = Color(line, t[disc ? 4 : 5]);
            Paint(m_canvas, m_scale, c, [&](double x, double y) {
                const double dx = (x - cx) / rx, dy = (y - cy) / ry;
                return dx * dx + dy * dy <= 1.0;
            });
        } else if (word == "star") {
            Expect(line, t, 7, 8, "star X Y OUTER INNER POINTS C [DEGREES]");
            const double cx = Coord(line, t[1]), cy = Coord(line, t[2]);
            const double outer = NumberIn(line, t[3], 1, cMaxSide, "radius");
            const double inner = NumberIn(line, t[4], 0, cMaxSide, "radius");
            const int points = NumberIn(line, t[5], 2, 64, "points");
            const uint8_t c = Color(line, t[6]);
            const double turn = t.size() > 7 ? NumberIn(line, t[7], -360, 360, "degrees") : 0;
            std::vector<std::pair<double, double>> poly;
            const double pi = 3.14159265358979323846;
            // The corners alternate between the outer and inner radius at equal angles: 5 points
            // make 10 corners 36 degrees apart.
            for (int k = 0; k < 2 * points; ++k) {
                const double a = (turn + 180.0 * k / points) * pi / 180.0;
                const double radius = (k % 2 == 0) ? outer : inner;
                // Sine for x and minus cosine for y, with y growing downwards, put the first tip
                // straight up; a positive turn goes clockwise.
                poly.emplace_back(cx + radius * std::sin(a), cy - radius * std::cos(a));
            }
            Paint(m_canvas, m_scale, c, [&](double x, double y) { return InPolygon(poly, x, y); });
        } else if (word == "bmp") {
            Expect(line, t, 2, 4, "bmp FILE [X Y]");
            // The offset is given whole or not at all, a rule the range of 2 to 4 tokens cannot
            // express.
            if (t.size() == 3)
                Fail(line, "expected: bmp FILE [X Y]");
            const int ox = t.size() > 2 ? Coord(line, t[2]) : 0;
            const int oy = t.size() > 2 ? Coord(line, t[3]) : 0;
            Canvas picture;
            try {
                picture = ReadBmp8(m_baseDir / t[1]);
            } catch (const std::exception& error) {
                // Wraps the reader's error, which names the file, with the line that asked for it.
                Fail(line, error.what());
            }
            // Each canvas pixel takes the picture pixel under its centre.
            for (int cy = 0; cy < m_canvas.height; ++cy) {
                for (int cx = 0; cx < m_canvas.width; ++cx) {
                    // At scale 2, canvas pixels 0 and 1 fall at 0.25 and 0.75 and both take
                    // picture column 0. The offset is subtracted after the division because it is
                    // in unscaled units.
                    const int x = static_cast<int>(std::floor((cx + 0.5) / m_scale)) - ox;
                    const int y = static_cast<int>(std::floor((cy + 0.5) / m_scale)) - oy;
                    // Canvas pixels outside the picture keep what was drawn before. Inside it each
                    // index is copied as it stands, transparent ones included, so a picture can
                    // also erase.
                    if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
                        m_canvas.At(cx, cy) = picture.At(x, y);
                }
            }
        } else {
            Fail(line, "unknown statement \"" + word + "\"");
        }
    }

    // A length of the description in canvas pixels.
    int Scaled(int line, int value) const
    {
        // Halves round away from zero: 3 at scale 0.5 is 1.5 and becomes 2. The limit is tested
        // before the cast to int.
        const double scaled = std::round(value * m_scale);
        if (scaled > cMaxSide || scaled < -cMaxSide)
            Fail(line, "a scaled size beyond " + std::to_string(cMaxSide));
        return static_cast<int>(scaled);
    }

    // Negative values and values beyond the canvas are allowed, so shapes may hang over its edges;
    // Paint visits only real pixels.
    int Coord(int line, const std::string& token) const
    {
        return NumberIn(line, token, -cMaxSide, cMaxSide, "coordinate");
    }

    uint8_t Color(int line, const std::string& token) const
    {
        // Names are tried first, so a colour named with digits wins over the index those digits
        // spell.
        const auto named = m_colors.find(token);
        if (named != m_colors.end())
            return named->second;
        // Tells a mistyped name from a bad number: only a token that begins with a digit goes on
        // to be read as an index.
        if (token.empty() || token[0] < '0' || token[0] > '9')
            Fail(line, "unknown colour \"" + token + "\"");
        return static_cast<uint8_t>(NumberIn(line, token, 0, 255, "index"));
    }

    std::filesystem::path m_baseDir;
    Strip m_strip;
    std::map<std::string, uint8_t> m_colors;
    // Index of each group's first frame and the group's name, in rising order.
    std::vector<std::pair<size_t, std::string>> m_starts;
    bool m_inFrame = false;
    // The frame being drawn; its contents matter only while m_inFrame is set.
    Canvas m_canvas;
    std::vector<Canvas> m_canvases;
    bool m_holdGiven = false;
    bool m_scaleGiven = false;
    double m_scale = 1.0;
    int m_canvasWidth = 0;  // the canvas in the description's units
    int m_canvasHeight = 0;
};

// The bytes of a file that starts as a BMP file does (its two headers at
// least); throws std::runtime_error for anything else.
std::string ReadBmpFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 54 bytes are the 14-byte file header and the 40-byte picture header, so callers can read
    // those fields without further length checks.
    if (s.size() < 54 || s[0] != 'B' || s[1] != 'M')
        throw std::runtime_error(path.string() + " is not a BMP file");
    return s;
}

} // namespace

Strip ParseDescription(const std::string& text, const std::filesystem::path& baseDir)
{
    return Parser(baseDir).Run(text);
}

std::vector<Canvas> DrawFrames(const std::string& text, const std::filesystem::path& baseDir)
{
    return Parser(baseDir).RunCanvases(text);
}

Frame TrimCanvas(const Canvas& canvas, uint8_t transparent)
{
    Frame frame;
    // Starts as an inside-out box, so the first drawn pixel sets all four sides. Right and bottom
    // are exclusive: a single pixel at (3, 4) gives 3, 4, 4, 5.
    int left = canvas.width, top = canvas.height, right = 0, bottom = 0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (canvas.At(x, y) != transparent) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    // A drawn pixel makes right at least 1, so 0 means that the canvas is wholly transparent; the
    // frame is then returned without rows.
    if (right == 0)
        return frame;
    frame.left = left;
    frame.top = top;
    frame.right = right;
    frame.bottom = bottom;
    const size_t rowBytes = size_t(fmt::RowBytes(right - left));
    // Filling with the transparent index first also gives that value to any row bytes beyond the
    // frame's width.
    frame.rows.assign(rowBytes * size_t(bottom - top), transparent);
    // Stored rows are bottom-up.
    for (int y = bottom - 1, row = 0; y >= top; --y, ++row) {
        for (int x = left; x < right; ++x)
            frame.rows[size_t(row) * rowBytes + size_t(x - left)] = canvas.At(x, y);
    }
    return frame;
}

// Starts must be strictly rising. With starts at 0 and 3 in a strip of 5 frames, the groups are
// frames 0 to 2 and 3 to 4; a group of one frame gets both flags, and frames before the first
// start get none.
void SetGroups(Strip& strip, const std::vector<std::pair<size_t, std::string>>& starts)
{
    for (size_t g = 0; g < starts.size(); ++g) {
        const size_t first = starts[g].first;
        const size_t last = g + 1 < starts.size() ? starts[g + 1].first - 1 : strip.frames.size() - 1;
        if (first >= strip.frames.size() || last < first)
            throw std::runtime_error("group \"" + starts[g].second + "\" has no frames");
        strip.frames[first].comment = starts[g].second;
        strip.frames[first].flags |= fmt::cFlagBeginsGroup;
        strip.frames[last].flags |= fmt::cFlagEndsGroup;
    }
}

Canvas ReadBmp8(const std::filesystem::path& path)
{
    const std::string s = ReadBmpFile(path);
    const std::string name = path.string();
    plat::ByteReader header(s.data(), s.size());
    // From byte 10 the fields are read in file order, so the sequence of the reads below must not
    // change. The colour table is not looked at: pixels are kept as plain indices.
    header.Seek(10);
    const uint32_t pixelOffset = header.U32();
    const uint32_t headerSize = header.U32();
    const int32_t width = header.I32();
    const int32_t height = header.I32();
    const uint16_t planes = header.U16();
    const uint16_t bits = header.U16();
    const uint32_t compression = header.U32();
    if (headerSize < 40 || planes != 1 || bits != 8 || compression != 0)
        throw std::runtime_error(name + " is not an uncompressed 8-bit picture");
    // Keeping the height within these limits also makes the negation below free of overflow.
    if (width < 1 || width > cMaxSide || height == 0 || height < -cMaxSide || height > cMaxSide)
        throw std::runtime_error(name + " has a bad size");
    const int h = height < 0 ? -height : height;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 takes 8.
    const size_t rowBytes = (size_t(width) + 3) & ~size_t(3);
    // The offset is compared with the size first, so the subtraction cannot wrap below zero.
    if (pixelOffset > s.size() || s.size() - pixelOffset < rowBytes * size_t(h))
        throw std::runtime_error(name + " is truncated");
    Canvas canvas(width, h, cTransparent);
    for (int y = 0; y < h; ++y) {
        // A negative height means that rows are stored top-down. Otherwise the last row comes
        // first: with 3 rows, y = 0 reads stored row 2.
        const int stored = height < 0 ? y : h - 1 - y;
        const size_t at = pixelOffset + size_t(stored) * rowBytes;
        for (int x = 0; x < width; ++x)
            canvas.At(x, y) = static_cast<uint8_t>(s[at + size_t(x)]);
    }
    return canvas;
}

Files Encode(const Strip& strip)
{
    const size_t count = strip.frames.size();
    // The count is stored in a signed 16-bit field.
    if (count < 1 || count > size_t(INT16_MAX))
        throw std::runtime_error("a film strip holds 1 to 32767 frames");
    Files files;
    // Sized once and filled with zeros: the pointer h stays valid throughout, and the unused end
    // of each comment field is already zero.
    files.header.assign(size_t(fmt::cHeaderSize + fmt::cFrameSize * int32_t(count)), '\0');
    auto* h = reinterpret_cast<unsigned char*>(files.header.data());
    int maxWidth = 0, maxHeight = 0;
    for (const Frame& f : strip.frames) {
        maxWidth = std::max(maxWidth, f.right - f.left);
        maxHeight = std::max(maxHeight, f.bottom - f.top);
    }
    fmt::WriteI16(h + fmt::cTagOffset, fmt::cFormatTag);
    fmt::WriteI16(h + fmt::cCountOffset, int32_t(count));
    fmt::WriteI16(h + fmt::cMaxWidthOffset, maxWidth);
    fmt::WriteI16(h + fmt::cMaxHeightOffset, maxHeight);

    // Frames stored so far: the index of a frame and where its rows went.
    std::vector<std::pair<size_t, uint32_t>> placed;
    for (size_t i = 0; i < count; ++i) {
        const Frame& f = strip.frames[i];
        // The rows must include their padding, as TrimCanvas makes them; a strip built by other
        // means is held to the same size.
        const size_t expected = size_t(fmt::RowBytes(f.right - f.left)) * size_t(std::max(f.bottom - f.top, 0));
        if (f.right < f.left || f.bottom < f.top || f.rows.size() != expected)
            throw std::runtime_error("frame " + std::to_string(i) + " has rows that do not match its bounds");
        if (f.comment.size() > cMaxCommentLength)
            throw std::runtime_error("frame " + std::to_string(i) + ": comment longer than 15 characters");
        const auto same = [&](const std::pair<size_t, uint32_t>& p) {
            const std::vector<uint8_t>& other = strip.frames[p.first].rows;
            // Only the bytes are compared, not the bounds, since each frame's record has its own
            // bounds. Frames without rows match each other, and memcmp is not called for them
            // because their data pointer may be null.
            return other.size() == f.rows.size()
                && (f.rows.empty() || std::memcmp(other.data(), f.rows.data(), f.rows.size()) == 0);
        };
        uint32_t offset = 0;
        const auto known = std::find_if(placed.begin(), placed.end(), same);
        if (known != placed.end()) {
            offset = known->second;
        } else {
            // Keeps every offset, and the finished pixel data, within 32 bits.
            if (files.pixels.size() + f.rows.size() > UINT32_MAX)
                throw std::runtime_error("pixel file too large");
            offset = static_cast<uint32_t>(files.pixels.size());
            files.pixels.append(f.rows.begin(), f.rows.end());
            placed.emplace_back(i, offset);
        }
        unsigned char* r = h + fmt::cHeaderSize + fmt::cFrameSize * int32_t(i);
        const int x = strip.originX;
        const int y = strip.originY;
        // Summed in 64 bits so that a large origin cannot overflow before the range check. The
        // bounds enclose the trimmed pixels; the placement is the whole canvas under the same
        // shift.
        const int64_t bounds[4] = {int64_t{f.left} + x, int64_t{f.top} + y, int64_t{f.right} + x, int64_t{f.bottom} + y};
        const int64_t placement[4] = {x, y, int64_t{strip.canvasWidth} + x, int64_t{strip.canvasHeight} + y};
        for (int k = 0; k < 4; ++k) {
            if (bounds[k] < INT16_MIN || bounds[k] > INT16_MAX || placement[k] < INT16_MIN || placement[k] > INT16_MAX)
                throw std::runtime_error("frame " + std::to_string(i) + ": a coordinate does not fit 16 bits");
            fmt::WriteI16(r + fmt::cBoundsOffset + 2 * k, int32_t(bounds[k]));
            fmt::WriteI16(r + fmt::cPlacementOffset + 2 * k, int32_t(placement[k]));
        }
        std::copy(f.comment.begin(), f.comment.end(), r + fmt::cCommentOffset);
        fmt::WriteU32(r + fmt::cFlagsOffset, static_cast<uint32_t>(f.flags));
        fmt::WriteU32(r + fmt::cPixelOffsetOffset, offset);
    }
    return files;
}

std::vector<std::filesystem::path> WriteStrip(const Strip& strip, const std::filesystem::path& pixelFile)
{
    // Encoding comes before anything touches the disk, so an invalid strip leaves no new folder or
    // file behind.
    const Files files = Encode(strip);
    std::filesystem::path headerFile = pixelFile;
    headerFile.replace_extension(".flh");
    if (pixelFile.has_parent_path())
        std::filesystem::create_directories(pixelFile.parent_path());
    // The pairs hold pointers into files, which must stay alive through the loop. The header is
    // written first, and if that fails the pixel file is not touched.
    for (const auto& [path, bytes] : {std::pair{headerFile, &files.header}, std::pair{pixelFile, &files.pixels}}) {
        // Replaced atomically, so a failed run leaves no half-written file
        // under the final name.
        const plat::AtomicWriteResult written = plat::WriteFileAtomic(path.string(), *bytes);
        if (!written.Ok())
            throw std::runtime_error("cannot write " + path.string() + ": " + written.Reason());
    }
    return {headerFile, pixelFile};
}

std::vector<uint8_t> ReadBmpColorTable(const std::filesystem::path& path)
{
    const std::string s = ReadBmpFile(path);
    const std::string name = path.string();
    plat::ByteReader header(s.data(), s.size());
    header.Seek(14);
    const uint32_t headerSize = header.U32();
    header.Seek(28);
    const uint16_t bits = header.U16();
    header.Seek(46);
    const uint32_t used = header.U32();
    // A used count of 0 stands for the full 256 colours in an 8-bit BMP.
    if (headerSize < 40 || bits != 8 || (used != 0 && used != 256))
        throw std::runtime_error(name + " has no colour table of 256 entries");
    // ReadBmpFile ensures at least 54 bytes, so size - 14 cannot wrap; testing headerSize first
    // does the same for the second subtraction.
    if (headerSize > s.size() - 14 || s.size() - 14 - headerSize < cBmpColorTableSize)
        throw std::runtime_error(name + " is truncated");
    // The table follows the picture header, whose length varies, so its place comes from
    // headerSize rather than a fixed offset.
    const size_t at = 14 + size_t(headerSize);
    return std::vector<uint8_t>(s.begin() + std::ptrdiff_t(at), s.begin() + std::ptrdiff_t(at + cBmpColorTableSize));
}

std::string EncodeBmp8(const Canvas& canvas, const std::vector<uint8_t>& colorTable)
{
    if (colorTable.size() != cBmpColorTableSize)
        throw std::runtime_error("a colour table has 256 entries of 4 bytes");
    if (canvas.width < 1 || canvas.height < 1)
        throw std::runtime_error("an empty picture");
    const size_t rowBytes = (size_t(canvas.width) + 3) & ~size_t(3);
    // For a 5 by 3 picture, rows take 8 bytes and the image 24; the pixels begin at 14 + 40 + 1024
    // = 1078 and the file is 1102 bytes long.
    const size_t pixelOffset = 14 + 40 + cBmpColorTableSize;
    const size_t imageSize = rowBytes * size_t(canvas.height);
    if (pixelOffset + imageSize > UINT32_MAX)
        throw std::runtime_error("picture too large");
    std::string out;
    // Emits the low byte first, as BMP requires, whatever the byte order of the machine.
    auto u16 = [&out](uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&u16](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out += "BM";
    u32(static_cast<uint32_t>(pixelOffset + imageSize));
    u32(0);
    u32(static_cast<uint32_t>(pixelOffset));
    u32(40);
    u32(static_cast<uint32_t>(canvas.width));
    // A positive height declares the bottom-up row order that the loop at the end writes.
    u32(static_cast<uint32_t>(canvas.height));
    u16(1);
    u16(8);
    u32(0);
    u32(static_cast<uint32_t>(imageSize));
    u32(0);
    u32(0);
    // The used colour count: 0 means all 256, which ReadBmpColorTable accepts.
    u32(0);
    u32(0);
    out.append(colorTable.begin(), colorTable.end());
    // Rows bottom-up, each padded to four bytes.
    for (int y = canvas.height - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.width; ++x)
            out += static_cast<char>(canvas.At(x, y));
        out.append(rowBytes - size_t(canvas.width), '\0');
    }
    return out;
}

} // namespace filmstrip_tool
