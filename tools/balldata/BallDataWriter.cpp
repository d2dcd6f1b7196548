/*
 * Turns a line-based text description of an animation into one header file and one data file per
 * frame group. Parser reads the text once from top to bottom and keeps named poses, which later
 * frame lines copy and adjust; CheckAnimation then tests the whole. The two Build functions repeat
 * that test, so an Animation filled in by other code meets the same limits. They must agree on the
 * size of each frame record, because the header stores the offsets at which the records lie in the
 * group files. Problems in the input are thrown as BallDataError, with a line number when a line
 * is at fault.
 */
#include "balldata/BallDataWriter.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>

#include "Figure/BallDataFormat.h"
#include "Platform/Files/AtomicWrite.h"

namespace balldata {

namespace BDF = BallDataFile;

namespace {

constexpr int cMaxTagLength = 31;
constexpr int32_t cMaxFrames = INT16_MAX; // group ends are 16-bit

// Since this never returns, callers may rely on a condition right after testing it, as FrameLine
// does with its pose iterator.
[[noreturn]] void Fail(int line, const std::string& message)
{
    throw BallDataError("line " + std::to_string(line) + ": " + message);
}

// The tokens are views into `text`, which must outlive them. Runs of blanks give no empty tokens,
// and '\r' counts as a blank so that lines ending in CR LF read the same. A blank line gives an
// empty vector.
std::vector<std::string_view> Tokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            ++i;
        if (i > start)
            tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

int64_t Number(int line, std::string_view token)
{
    int64_t value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    // The whole token must be used up: "12x" stops at the x and is refused. from_chars takes no
    // leading plus sign, so "+5" is refused too, as is a value beyond 64 bits.
    if (ec != std::errc() || ptr != end)
        Fail(line, "not a number: \"" + std::string(token) + "\"");
    return value;
}

int64_t NumberIn(int line, std::string_view token, int64_t low, int64_t high, const char* what)
{
    const int64_t value = Number(line, token);
    if (value < low || value > high)
        Fail(line, std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to "
                + std::to_string(high));
    return value;
}

// Takes the wide value so that a result is tested before it is narrowed: 32000 moved by 1000 is
// refused as 33000, where a plain cast would wrap it to -32536.
int16_t Coordinate(int line, int64_t value)
{
    if (value < INT16_MIN || value > INT16_MAX)
        Fail(line, "coordinate " + std::to_string(value) + " does not fit 16 bits");
    return static_cast<int16_t>(value);
}

int8_t Angle(int line, std::string_view token)
{
    return static_cast<int8_t>(NumberIn(line, token, -128, 127, "angle"));
}

// The allowed characters include no dot, slash or blank, which matters for a tag because
// WriteAnimation builds file names from it. The ranges are spelled out so that the locale plays no
// part.
bool IsName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// Good for one text only: Run moves the finished animation out, and the line count and poses are
// not reset.
class Parser {
public:
    Animation Run(std::string_view text);

private:
    std::vector<int> Balls(std::string_view list);
    int Ball(std::string_view token);
    void NeedBalls();
    void PoseLine(const std::vector<std::string_view>& t);
    void FrameLine(const std::vector<std::string_view>& t);
    void Expect(const std::vector<std::string_view>& t, size_t low, size_t high);

    Animation m_Animation;
    // std::less<> allows lookups with a string_view, without making a string first.
    std::map<std::string, std::vector<BallRecord>, std::less<>> m_Poses;
    // Null outside a pose block; Run uses it to decide how a line is read.
    std::vector<BallRecord>* m_Pose = nullptr; // the pose being defined
    int m_Line = 0;
};

// The counts include the keyword itself, so a statement with one value expects 2. `t` must not be
// empty, which Run ensures by skipping blank lines.
void Parser::Expect(const std::vector<std::string_view>& t, size_t low, size_t high)
{
    if (t.size() < low || t.size() > high)
        Fail(m_Line, "wrong number of values for \"" + std::string(t[0]) + "\"");
}

void Parser::NeedBalls()
{
    // Zero can only mean "not given yet", since the statement accepts no count below 1.
    if (m_Animation.ballCount == 0)
        Fail(m_Line, "\"balls\" must come first");
}

// The result lies in 0 to ballCount - 1, so callers index poses and sizes with it directly.
int Parser::Ball(std::string_view token)
{
    NeedBalls();
    return static_cast<int>(NumberIn(m_Line, token, 0, m_Animation.ballCount - 1, "ball"));
}

// Expands a list such as "0,3-5" to 0, 3, 4, 5, in the order written. Repeats are kept, so "move
// 2,2 5 0 0" shifts ball 2 by 10.
std::vector<int> Parser::Balls(std::string_view list)
{
    NeedBalls();
    std::vector<int> balls;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        // The search starts at the second character so that a leading minus stays with its number:
        // "-1" reaches Ball whole and is refused as out of range, not split into a range with an
        // empty start.
        const size_t dash = item.find('-', 1);
        if (dash == std::string_view::npos) {
            balls.push_back(Ball(item));
            continue;
        }
        const int from = Ball(item.substr(0, dash));
        const int to = Ball(item.substr(dash + 1));
        if (to < from)
            Fail(m_Line, "ball range \"" + std::string(item) + "\" runs backwards");
        for (int b = from; b <= to; ++b)
            balls.push_back(b);
    }
    if (balls.empty())
        Fail(m_Line, "empty ball list");
    return balls;
}

// Changes the open pose in place, so m_Pose must be set. Lines take effect in order, each working
// on what the earlier ones or the "from" pose left. The first word selects an operation; anything
// else there is read as a ball list.
void Parser::PoseLine(const std::vector<std::string_view>& t)
{
    std::vector<BallRecord>& pose = *m_Pose;
    if (t[0] == "move") {
        Expect(t, 5, 5);
        const int64_t d[3] = {Number(m_Line, t[2]), Number(m_Line, t[3]), Number(m_Line, t[4])};
        for (int b : Balls(t[1])) {
            pose[b].x = Coordinate(m_Line, pose[b].x + d[0]);
            pose[b].y = Coordinate(m_Line, pose[b].y + d[1]);
            pose[b].z = Coordinate(m_Line, pose[b].z + d[2]);
        }
        return;
    }
    if (t[0] == "rotate") {
        Expect(t, 4, 4);
        // Pointers to members let one loop serve all three planes.
        int16_t BallRecord::*first = nullptr;
        int16_t BallRecord::*second = nullptr;
        if (t[1] == "xy") {
            first = &BallRecord::x;
            second = &BallRecord::y;
        } else if (t[1] == "yz") {
            first = &BallRecord::y;
            second = &BallRecord::z;
        } else if (t[1] == "xz") {
            first = &BallRecord::x;
            second = &BallRecord::z;
        } else {
            Fail(m_Line, "the plane of a rotation is xy, yz or xz");
        }
        // Turns are about the origin and leave the angles alone. With (3, 5) in the plane, one
        // quarter gives (-5, 3), two give (-3, -5) and three give (5, -3); 0 changes nothing.
        const int64_t quarters = NumberIn(m_Line, t[2], 0, 3, "quarter turns");
        for (int b : Balls(t[3]))
            for (int64_t q = 0; q < quarters; ++q) {
                // (a, b) becomes (-b, a): the first axis turns into the second.
                const int16_t a = pose[b].*first;
                // The negation is done in 64 bits because -32768 has no 16-bit opposite;
                // Coordinate refuses the resulting 32768.
                pose[b].*first = Coordinate(m_Line, -int64_t{pose[b].*second});
                pose[b].*second = a;
            }
        return;
    }
    if (t[0] == "turn") {
        Expect(t, 5, 5);
        // Angles are set outright, not added to the old ones as "move" does with coordinates.
        for (int b : Balls(t[1])) {
            pose[b].pitch = Angle(m_Line, t[2]);
            pose[b].yaw = Angle(m_Line, t[3]);
            pose[b].roll = Angle(m_Line, t[4]);
        }
        return;
    }
    const std::vector<int> balls = Balls(t[0]);
    if (t.size() >= 2 && t[1] == "at") {
        Expect(t, 6, 6);
        // A copy, because the reference ball may be in the list itself. With ball 1 at x 5, "1,2
        // at 1 10 0 0" puts both at 15; read afresh each time, ball 2 would land at 25.
        const BallRecord base = pose[Ball(t[2])];
        const int64_t d[3] = {Number(m_Line, t[3]), Number(m_Line, t[4]), Number(m_Line, t[5])};
        for (int b : balls) {
            pose[b].x = Coordinate(m_Line, base.x + d[0]);
            pose[b].y = Coordinate(m_Line, base.y + d[1]);
            pose[b].z = Coordinate(m_Line, base.z + d[2]);
        }
        return;
    }
    // The list counts as a token: 4 means coordinates only, which keeps the angles the balls
    // already have, and 7 sets the angles as well.
    if (t.size() != 4 && t.size() != 7)
        Fail(m_Line, "a ball line takes x y z and optionally pitch yaw roll");
    for (int b : balls) {
        pose[b].x = Coordinate(m_Line, Number(m_Line, t[1]));
        pose[b].y = Coordinate(m_Line, Number(m_Line, t[2]));
        pose[b].z = Coordinate(m_Line, Number(m_Line, t[3]));
        if (t.size() == 7) {
            pose[b].pitch = Angle(m_Line, t[4]);
            pose[b].yaw = Angle(m_Line, t[5]);
            pose[b].roll = Angle(m_Line, t[6]);
        }
    }
}

void Parser::FrameLine(const std::vector<std::string_view>& t)
{
    if (m_Animation.groups.empty())
        Fail(m_Line, "a frame needs a group");
    if (t.size() < 2)
        Fail(m_Line, "a frame names its pose");
    auto pose = m_Poses.find(t[1]);
    if (pose == m_Poses.end())
        Fail(m_Line, "no pose \"" + std::string(t[1]) + "\"");
    Frame frame;
    // The frame gets its own copy, so the moves below change neither the named pose nor other
    // frames using it.
    frame.balls = pose->second;
    size_t i = 2;
    while (i < t.size()) {
        // Options may come in any order and may repeat: the last "flags" wins, while moves add up.
        // Each test also checks that the option's values are all there, so a trailing "grow 3"
        // falls through and is reported as unexpected.
        if (t[i] == "flags" && i + 1 < t.size()) {
            frame.flags = static_cast<uint16_t>(NumberIn(m_Line, t[i + 1], 0, UINT16_MAX, "flags"));
            i += 2;
        } else if (t[i] == "move" && i + 4 < t.size()) {
            const int64_t d[3] = {Number(m_Line, t[i + 2]), Number(m_Line, t[i + 3]), Number(m_Line, t[i + 4])};
            for (int b : Balls(t[i + 1])) {
                frame.balls[b].x = Coordinate(m_Line, frame.balls[b].x + d[0]);
                frame.balls[b].y = Coordinate(m_Line, frame.balls[b].y + d[1]);
                frame.balls[b].z = Coordinate(m_Line, frame.balls[b].z + d[2]);
            }
            i += 5;
        } else if (t[i] == "grow" && i + 2 < t.size()) {
            const int ball = Ball(t[i + 1]);
            const auto change = static_cast<int16_t>(NumberIn(m_Line, t[i + 2], INT16_MIN, INT16_MAX, "size change"));
            // Kept as a list of pairs, so growing the same ball twice stores two entries, not
            // their sum.
            frame.sizeChanges.emplace_back(static_cast<int16_t>(ball), change);
            i += 3;
        } else {
            Fail(m_Line, "unexpected \"" + std::string(t[i]) + "\" in a frame");
        }
    }
    // CheckAnimation has the same limit; testing it here as well lets the message name the line.
    if (frame.sizeChanges.size() > static_cast<size_t>(BDF::cMaxSizeChanges))
        Fail(m_Line, "more than 200 size changes");
    m_Animation.groups.back().frames.push_back(std::move(frame));
}

Animation Parser::Run(std::string_view text)
{
    while (!text.empty()) {
        // Blank and comment lines count too, so that messages match the text's own numbering.
        ++m_Line;
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> t = Tokens(line);
        if (t.empty())
            continue;

        // Until "end", every line belongs to the pose, even one that looks like a top-level
        // statement: "frame walk" inside a pose is taken as a ball line and fails with "frame" not
        // being a number.
        if (m_Pose != nullptr) {
            if (t[0] == "end") {
                Expect(t, 1, 1);
                m_Pose = nullptr;
            } else {
                PoseLine(t);
            }
            continue;
        }
        if (t[0] == "tag") {
            Expect(t, 2, 2);
            if (!IsName(t[1]) || t[1].size() > cMaxTagLength)
                Fail(m_Line, "a tag is 1 to 31 letters, digits, '_' or '-'");
            m_Animation.tag = t[1];
        } else if (t[0] == "balls") {
            Expect(t, 2, 2);
            // Sizes and poses are dimensioned from the first count, so it may not change
            // afterwards.
            if (m_Animation.ballCount != 0)
                Fail(m_Line, "\"balls\" given twice");
            m_Animation.ballCount = static_cast<int>(NumberIn(m_Line, t[1], 1, BDF::cMaxBalls, "ball count"));
            m_Animation.ballSizes.assign(static_cast<size_t>(m_Animation.ballCount), 0);
        } else if (t[0] == "first") {
            Expect(t, 2, 2);
            m_Animation.firstFrame = static_cast<int32_t>(NumberIn(m_Line, t[1], INT32_MIN, INT32_MAX, "first frame"));
        } else if (t[0] == "stand") {
            Expect(t, 2, 2);
            // Only the general range is tested here, as the number of frames is not known until
            // the text ends; CheckAnimation compares the two.
            m_Animation.standFrame = static_cast<int32_t>(NumberIn(m_Line, t[1], 0, cMaxFrames - 1, "stand frame"));
        } else if (t[0] == "size") {
            Expect(t, 3, 3);
            const auto size = static_cast<int16_t>(NumberIn(m_Line, t[2], INT16_MIN, INT16_MAX, "size"));
            for (int b : Balls(t[1]))
                m_Animation.ballSizes[static_cast<size_t>(b)] = size;
        } else if (t[0] == "pose") {
            NeedBalls();
            if (t.size() != 2 && !(t.size() == 4 && t[2] == "from"))
                Fail(m_Line, "pose NAME [from BASE]");
            if (!IsName(t[1]))
                Fail(m_Line, "bad pose name");
            if (m_Poses.count(t[1]) != 0)
                Fail(m_Line, "pose \"" + std::string(t[1]) + "\" given twice");
            std::vector<BallRecord> records(static_cast<size_t>(m_Animation.ballCount));
            if (t.size() == 4) {
                // The new pose is not in the map yet, so a pose naming itself as its base is
                // refused like an unknown one.
                auto base = m_Poses.find(t[3]);
                if (base == m_Poses.end())
                    Fail(m_Line, "no pose \"" + std::string(t[3]) + "\"");
                // Copies the base, which is closed by now and cannot change again.
                records = base->second;
            }
            // Later insertions into a std::map do not move its elements, so the pointer holds
            // until "end" clears it.
            m_Pose = &(m_Poses[std::string(t[1])] = std::move(records));
        } else if (t[0] == "group") {
            Expect(t, 1, 2);
            // The name is optional and goes into none of the files; groups are told apart by their
            // position.
            m_Animation.groups.push_back(Group{t.size() == 2 ? std::string(t[1]) : std::string(), {}});
        } else if (t[0] == "frame") {
            FrameLine(t);
        } else {
            Fail(m_Line, "unknown statement \"" + std::string(t[0]) + "\"");
        }
    }
    if (m_Pose != nullptr)
        Fail(m_Line, "pose without \"end\"");
    // Catches what no single line shows, such as a missing tag or no frames at all; these messages
    // carry no line number.
    CheckAnimation(m_Animation);
    // A member is not moved from by a plain return, so without std::move every frame would be
    // copied.
    return std::move(m_Animation);
}

} // namespace

int32_t Animation::FrameCount() const
{
    int64_t count = 0;
    for (const Group& group : groups)
        count += static_cast<int64_t>(group.frames.size());
    // Capped, not wrapped, so that CheckAnimation sees a huge count as too large.
    return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
}

Animation ParseAnimation(std::string_view text)
{
    return Parser().Run(text);
}

// Throws at the first rule broken. The builders' narrowing casts and raw writes depend on these
// limits.
void CheckAnimation(const Animation& animation)
{
    auto fail = [](const std::string& message) { throw BallDataError(message); };
    if (animation.tag.empty() || animation.tag.size() > cMaxTagLength)
        fail("the animation needs a tag of 1 to 31 characters");
    if (animation.ballCount < 1 || animation.ballCount > BDF::cMaxBalls)
        fail("the ball count must be 1 to 200");
    if (animation.ballSizes.size() != static_cast<size_t>(animation.ballCount))
        fail("one size per ball");
    if (animation.groups.empty() || animation.groups.size() >= static_cast<size_t>(BDF::cGroupLimit))
        fail("1 to 499 frame groups");
    const int32_t frames = animation.FrameCount();
    if (frames < 1 || frames > cMaxFrames)
        fail("1 to 32767 frames");
    // Tests the number of the last frame, in 64 bits: a first frame of 2147483647 passes with one
    // frame and fails with two.
    if (static_cast<int64_t>(animation.firstFrame) + frames - 1 > INT32_MAX)
        fail("frame numbers pass the 32-bit range");
    // A negative value passes here and means no stand frame is chosen; BuildHeader stores it as
    // -1.
    if (animation.standFrame >= frames)
        fail("the stand frame lies past the last frame");
    for (const Group& group : animation.groups) {
        // Adds up the exact file size, since both the size field and the frame offsets are 32-bit.
        int64_t bytes = BDF::cGroupHeaderSize;
        for (const Frame& frame : group.frames) {
            if (frame.balls.size() != static_cast<size_t>(animation.ballCount))
                fail("every frame has one record per ball");
            if (frame.sizeChanges.size() > static_cast<size_t>(BDF::cMaxSizeChanges))
                fail("at most 200 size changes per frame");
            for (const auto& change : frame.sizeChanges)
                if (change.first < 0 || change.first >= animation.ballCount)
                    fail("a size change names no ball of the frame");
            bytes += BDF::FrameRecordSize(animation.ballCount, static_cast<int64_t>(frame.sizeChanges.size()));
        }
        if (bytes > INT32_MAX)
            fail("a group file passes 2 GB");
    }
}

std::string BuildHeader(const Animation& animation)
{
    CheckAnimation(animation);
    const int32_t frames = animation.FrameCount();
    // The fixed part is followed by one 4-byte offset per frame, so 10 frames add 40 bytes. Zero
    // filling covers the ball and group slots left unused.
    std::string bytes(static_cast<size_t>(BDF::cHeaderSize) + 4 * static_cast<size_t>(frames), '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    BDF::WriteI16(p + BDF::cOffHeaderSize, BDF::cHeaderSize);
    BDF::WriteI16(p + BDF::cOffFrameHeaderSize, BDF::cFrameHeaderSize);
    BDF::WriteI16(p + BDF::cOffVersion, BDF::cVersion);
    BDF::WriteI16(p + BDF::cOffBallCount, static_cast<int16_t>(animation.ballCount));
    BDF::WriteI32(p + BDF::cOffFirstFrame, animation.firstFrame);
    BDF::WriteI32(p + BDF::cOffFrameCount, frames);
    BDF::WriteI32(p + BDF::cOffStandFrame, animation.standFrame < 0 ? -1 : animation.standFrame);
    for (int b = 0; b < animation.ballCount; ++b)
        BDF::WriteI16(p + BDF::cOffBallSizes + 2 * b, animation.ballSizes[static_cast<size_t>(b)]);
    BDF::WriteI16(p + BDF::cOffGroupCount, static_cast<int16_t>(animation.groups.size()));
    // Both run on across the groups: `end` is the number of frames so far and `frame` the next
    // slot in the offset table. Groups of 3 and 5 frames store the ends 3 and 8.
    int32_t end = 0;
    int32_t frame = 0;
    for (size_t g = 0; g < animation.groups.size(); ++g) {
        // Starts over for each group, because offsets count from the start of that group's own
        // file.
        uint32_t offset = BDF::cGroupHeaderSize;
        for (const Frame& record : animation.groups[g].frames) {
            // Stored before this frame's size is added, so it points at the record's start.
            BDF::WriteU32(p + BDF::cOffFrameOffsets + 4 * frame++, offset);
            offset += static_cast<uint32_t>(
                BDF::FrameRecordSize(animation.ballCount, static_cast<int64_t>(record.sizeChanges.size())));
        }
        end += static_cast<int32_t>(animation.groups[g].frames.size());
        BDF::WriteI16(p + BDF::cOffGroupEnds + 2 * static_cast<int>(g), static_cast<int16_t>(end));
    }
    return bytes;
}

// The position in the result is the group's index in the header, so the order must be kept.
std::vector<std::string> BuildGroupFiles(const Animation& animation)
{
    CheckAnimation(animation);
    std::vector<std::string> files;
    for (const Group& group : animation.groups) {
        std::string bytes(static_cast<size_t>(BDF::cGroupHeaderSize), '\0');
        for (const Frame& frame : group.frames) {
            // The writes below go through a raw pointer with no bounds check, so this size has to
            // cover the flags, the balls, the change count and the changes.
            std::string record(static_cast<size_t>(BDF::FrameRecordSize(animation.ballCount,
                                   static_cast<int64_t>(frame.sizeChanges.size()))),
                '\0');
            auto* r = reinterpret_cast<unsigned char*>(record.data());
            BDF::WriteU16(r + BDF::cOffFrameFlags, frame.flags);
            unsigned char* ball = r + BDF::cOffFrameBalls;
            for (const BallRecord& b : frame.balls) {
                BDF::WriteI16(ball, b.x);
                BDF::WriteI16(ball + 2, b.y);
                BDF::WriteI16(ball + 4, b.z);
                ball[6] = static_cast<unsigned char>(b.pitch);
                ball[7] = static_cast<unsigned char>(b.yaw);
                ball[8] = static_cast<unsigned char>(b.roll);
                ball[9] = b.extra;
                ball += BDF::cBallRecordSize;
            }
            // `ball` now points just past the last ball record, where the count belongs; it is
            // written even when it is 0.
            BDF::WriteI16(ball, static_cast<int16_t>(frame.sizeChanges.size()));
            ball += 2;
            for (const auto& [index, change] : frame.sizeChanges) {
                BDF::WriteI16(ball, index);
                BDF::WriteI16(ball + 2, change);
                ball += 4;
            }
            bytes += record;
        }
        // Taken only now because appending records may move the buffer, and because the total size
        // is not known earlier.
        auto* p = reinterpret_cast<unsigned char*>(bytes.data());
        BDF::WriteI32(p + BDF::cOffFileSize, static_cast<int32_t>(bytes.size()));
        BDF::WriteI16(p + BDF::cOffGroupVersion, BDF::cVersion);
        std::copy(BDF::cSignature, BDF::cSignature + BDF::cSignatureSize, bytes.begin() + BDF::cOffSignature);
        files.push_back(std::move(bytes));
    }
    return files;
}

std::vector<std::filesystem::path> WriteAnimation(const Animation& animation, const std::filesystem::path& folder)
{
    // Everything is built before the disk is touched, so an animation that fails the checks writes
    // nothing.
    const std::string header = BuildHeader(animation);
    const std::vector<std::string> groups = BuildGroupFiles(animation);
    std::vector<std::filesystem::path> written;
    auto write = [&](const std::filesystem::path& path, const std::string& bytes) {
        const plat::AtomicWriteResult result = plat::WriteFileAtomic(path.string(), bytes);
        // A failure stops the run and leaves the files already written in place.
        if (!result.Ok())
            throw BallDataError("cannot write " + path.string() + ": " + result.Reason());
        written.push_back(path);
    };
    // Makes missing parent folders too and accepts an existing folder; its own failures are thrown
    // as filesystem_error, not BallDataError.
    std::filesystem::create_directories(folder);
    write(folder / (animation.tag + ".bhd"), header);
    // Numbering starts at 0: the tag "walk" with two groups gives walk.bhd, walk0.bdt and
    // walk1.bdt.
    for (size_t g = 0; g < groups.size(); ++g)
        write(folder / (animation.tag + std::to_string(g) + ".bdt"), groups[g]);
    return written;
}

} // namespace balldata
