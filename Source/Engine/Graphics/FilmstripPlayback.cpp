// Film strip frames and groups, and playback: the frame records read from
// the header, the group lookups, the playback queue and the step that keeps
// a sprite's rectangle in step with its frames.

#include <algorithm>
#include "Foundation/FuzloMath.h"
#include <climits>
#include <cstdint>
#include <cstring>

#include "Foundation/PathUtil.h"
#include "Graphics/Filmstrip.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"

namespace fmt = filmstrip_format;

namespace {

XRect ReadRect(const unsigned char* p)
{
    return XRect(fmt::ReadI16(p), fmt::ReadI16(p + 2), fmt::ReadI16(p + 4), fmt::ReadI16(p + 6));
}

// A frame record's comment, always terminated within the 16 bytes.
void ReadComment(const unsigned char* record, char* out)
{
    // The copy is needed because the stored name may fill all 16 bytes; its last byte is then
    // given up for the terminator.
    std::memcpy(out, record + fmt::cCommentOffset, size_t(fmt::cCommentSize));
    out[fmt::cCommentSize - 1] = '\0';
}

// Rectangles may lie anywhere in the int range; sums of two coordinates are
// taken in 64 bits, and a result is brought back into the int range.
int Midpoint(int a, int b)
{
    // The 64-bit sum keeps two large coordinates from overflowing, and the mean of two ints fits
    // an int. Division truncates toward zero, so 0 and 3 give 1 while -3 and 0 give -1.
    return static_cast<int>((int64_t(a) + b) / 2);
}

XPoint Centre(const XRect& r)
{
    return XPoint(Midpoint(r.left, r.right), Midpoint(r.top, r.bottom));
}

} // namespace

// Compares names without regard to ASCII case; other bytes must match exactly.
bool Filmstrip::SameName(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const char ca = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 'a' + 'A') : *a;
        const char cb = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 'a' + 'A') : *b;
        if (ca != cb)
            return false;
    }
    // The loop ends at the shorter name, so this is true only if both ended together: "RUN"
    // against "RUNS" compares the terminator with 'S'.
    return *a == *b;
}

// ---- frame records ----

int Filmstrip::ClampFrame(int frame) const
{
    // The inner max keeps the upper bound at 0 for an empty strip, since std::clamp needs low <=
    // high. Frame 0 may then not exist, which ReadFrame catches by size.
    return std::clamp(frame, 0, std::max(m_frameCount - 1, 0));
}

// Copies one record out while the data is locked, so the result stays usable after the unlock. The
// frame number is clamped, not rejected; on failure out is left untouched.
bool Filmstrip::ReadFrame(int frame, Frame& out) const
{
    if (m_data == nullptr)
        return false;
    const int index = ClampFrame(frame);
    const int32_t at = fmt::cHeaderSize + fmt::cFrameSize * index;
    const auto* header = static_cast<const unsigned char*>(m_data->XLock());
    if (header == nullptr)
        return false;
    // Guards against data shorter than the frame count promises: frame 2 starts at 12 + 80 = 92
    // and needs 132 bytes.
    const bool inside = at + fmt::cFrameSize <= m_data->GetSize();
    if (inside) {
        const unsigned char* record = header + at;
        out.bounds = ReadRect(record + fmt::cBoundsOffset);
        out.placement = ReadRect(record + fmt::cPlacementOffset);
        ReadComment(record, out.comment);
        out.flags = static_cast<int32_t>(fmt::ReadU32(record + fmt::cFlagsOffset));
        out.offset = fmt::ReadU32(record + fmt::cPixelOffsetOffset);
    }
    m_data->XUnlock();
    return inside;
}

// ---- lookups ----

short Filmstrip::GetCommentIndex(const char* group) const
{
    if (m_data == nullptr || group == nullptr)
        return -1;
    const auto* header = static_cast<const unsigned char*>(m_data->XLock());
    if (header == nullptr)
        return -1;
    // Only whole records that are present are searched: 100 bytes hold (100 - 12) / 40 = 2,
    // whatever m_frameCount says.
    const int count = std::min(m_frameCount, (m_data->GetSize() - fmt::cHeaderSize) / fmt::cFrameSize);
    short found = -1;
    char comment[fmt::cCommentSize];
    // The first match wins. An empty group name matches the first frame without a comment.
    for (int i = 0; i < count && found < 0; ++i) {
        ReadComment(header + fmt::cHeaderSize + fmt::cFrameSize * i, comment);
        if (SameName(comment, group))
            found = static_cast<short>(i);
    }
    m_data->XUnlock();
    return found;
}

// The buffer must hold 16 bytes. False means either a failed read or an unnamed frame, and the
// buffer is an empty string in both cases.
bool Filmstrip::GetComment(int frame, char* buffer) const
{
    Frame f;
    if (!ReadFrame(frame, f)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, f.comment, size_t(fmt::cCommentSize));
    return buffer[0] != '\0';
}

// Counts from the given frame through the next one flagged as a group end. If frame 5 ends a
// group, frame 3 gives 3 and frame 4 gives 2, so starting inside a group yields just the
// remainder.
int Filmstrip::GetCommentCount(int frame) const
{
    if (m_data == nullptr || frame < 0)
        return 0;
    const int first = ClampFrame(frame);
    const auto* header = static_cast<const unsigned char*>(m_data->XLock());
    if (header == nullptr)
        return 0;
    const int count = std::min(m_frameCount, (m_data->GetSize() - fmt::cHeaderSize) / fmt::cFrameSize);
    // Stays 1 when no end flag follows, so the frame then counts as a group of its own.
    int n = 1;
    for (int i = first; i < count; ++i) {
        const unsigned char* record = header + fmt::cHeaderSize + fmt::cFrameSize * i;
        if (fmt::ReadU32(record + fmt::cFlagsOffset) & uint32_t(fmt::cFlagEndsGroup)) {
            n = i - first + 1;
            break;
        }
    }
    m_data->XUnlock();
    return n;
}

XRect Filmstrip::GetBounds(int frame) const
{
    Frame f;
    return ReadFrame(frame, f) ? f.bounds : XRect();
}

XRect Filmstrip::GetPlacementBounds(int frame) const
{
    Frame f;
    return ReadFrame(frame, f) ? f.placement : XRect();
}

int32_t Filmstrip::GetFlags(int frame) const
{
    Frame f;
    return ReadFrame(frame, f) ? f.flags : 0;
}

// The two maxima come from the header and may belong to different frames, so no single frame need
// have this size.
XRect Filmstrip::GetMaxBounds() const
{
    if (m_data == nullptr)
        return XRect();
    const auto* header = static_cast<const unsigned char*>(m_data->XLock());
    if (header == nullptr)
        return XRect();
    const XRect r(0, 0, fmt::ReadI16(header + fmt::cMaxWidthOffset), fmt::ReadI16(header + fmt::cMaxHeightOffset));
    m_data->XUnlock();
    return r;
}

int Filmstrip::GetRowBytes(int frame) const
{
    const XRect b = GetBounds(frame);
    return fmt::RowBytes(b.right - b.left);
}

// Shifts r by the distance between the two frames' top-left corners on the canvas, then gives it
// the new frame's size. From (10, 20, 30, 40) to (12, 18, 40, 50), an r of (110, 120, 130, 140)
// becomes (112, 118, 140, 150).
XRect& Filmstrip::MoveFrameRect(XRect& r, int to, int from) const
{
    const XRect a = GetBounds(from);
    const XRect b = GetBounds(to);
    r.Offset(XPoint(b.left - a.left, b.top - a.top));
    r.right = r.left + (b.right - b.left);
    r.bottom = r.top + (b.bottom - b.top);
    return r;
}

// Fits the frame into r, keeping its proportions and centring it along the axis that has room to
// spare. A negative frame means the current one.
XRect Filmstrip::GetScaledRect(const XRect& r, int frame) const
{
    const XRect b = GetBounds(frame < 0 ? m_curIndex : frame);
    const int64_t fw = b.right - b.left;
    const int64_t fh = b.bottom - b.top;
    const int64_t rw = int64_t(r.right) - r.left;
    const int64_t rh = int64_t(r.bottom) - r.top;
    // A frame without pixels fits as an empty rectangle at the centre.
    if (fw <= 0 || fh <= 0) {
        const XPoint c = Centre(r);
        return XRect(c.x, c.y, c.x, c.y);
    }
    XRect out = r;
    // Compares the proportions by cross-multiplying, which avoids fractions. A 50 by 50 frame in
    // (0, 0, 200, 100) has 5000 <= 10000, so the height is kept, the width becomes 100 and the
    // result spans 50 to 150.
    if (rh * fw <= rw * fh) {
        const int64_t width = (rh * fw) / fh;
        const int64_t left = Midpoint(r.left, r.right) - width / 2;
        out.left = ClampToInt(left);
        out.right = ClampToInt(left + width);
    } else {
        const int64_t height = (rw * fh) / fw;
        const int64_t top = Midpoint(r.top, r.bottom) - height / 2;
        out.top = ClampToInt(top);
        out.bottom = ClampToInt(top + height);
    }
    return out;
}

XPoint Filmstrip::get_current_frame_offset_point(const EFilmStripOffsetType& corner, const char* group) const
{
    // An unknown group gives -1, which GetBounds clamps, so the offset is then measured from frame
    // 0.
    const XRect a = GetBounds(GetCommentIndex(group));
    const XRect b = GetBounds(m_curIndex);
    switch (corner) {
    case eFilmStripOffset_TopLeft:
        return XPoint(b.left - a.left, b.top - a.top);
    case eFilmStripOffset_TopRight:
        return XPoint(b.right - a.right, b.top - a.top);
    case eFilmStripOffset_BottomLeft:
        return XPoint(b.left - a.left, b.bottom - a.bottom);
    default:
        return XPoint(b.right - a.right, b.bottom - a.bottom);
    }
}

// ---- playback ----

void Filmstrip::PushGroup(int frame, bool backwards)
{
    if (m_stack == nullptr || m_data == nullptr || frame < 0)
        return;
    const int first = ClampFrame(frame);
    m_stack->Compress();
    const int n = GetCommentCount(first);
    // Room for the whole group is tested before the first push, so a group is queued complete or
    // not at all.
    if (m_stack->GetStackSize() + n > m_stack->GetAllocatedCount()) {
        CDxSound::dsprintf("###WARNING:  film strip group of %d frames does not fit its queue", n);
        return;
    }
    // For first = 3 and n = 3 this pushes 3, 4, 5, or 5, 4, 3 when backwards.
    for (int k = 0; k < n; ++k)
        m_stack->Push(backwards ? first + n - 1 - k : first + k);
    if (m_curIndex == -1)
        m_curIndex = static_cast<short>(backwards ? first + n - 1 : first);
}

void Filmstrip::PushGroup(const char* group, bool backwards)
{
    const short frame = GetCommentIndex(group);
    if (frame >= 0)
        PushGroup(frame, backwards);
}

// Takes the number unchecked, as Update clamps it on popping. Unlike PushGroup, it leaves
// m_curIndex alone.
void Filmstrip::PushFrame(int frame)
{
    if (m_stack == nullptr)
        return;
    m_stack->Compress();
    if (!m_stack->Push(frame))
        CDxSound::dsprintf("###WARNING:  film strip queue full");
}

void Filmstrip::PushFrame(const char* group)
{
    const short frame = GetCommentIndex(group);
    if (frame >= 0)
        PushFrame(frame);
}

// Drops whatever is queued and switches frames at once, without moving any rectangle or changing
// the current group name.
void Filmstrip::JumpCut(int frame)
{
    if (m_stack != nullptr)
        m_stack->Reset();
    // -1 is let through and means no current frame, the state in which PushGroup picks one.
    m_curIndex = static_cast<short>(std::clamp(frame, -1, std::max(m_frameCount - 1, 0)));
}

void Filmstrip::JumpCut(const char* group)
{
    const short frame = GetCommentIndex(group);
    if (frame >= 0)
        JumpCut(frame);
}

// Empties the queue but keeps the current frame. Passing false makes the next Update centre its
// frame on the caller's rectangle.
void Filmstrip::Reset(bool positioned)
{
    if (m_stack != nullptr)
        m_stack->Reset();
    m_positioned = positioned;
}

// Also true without a queue, which is what lets Update use m_stack after this test.
bool Filmstrip::GetDone() const
{
    return m_stack == nullptr || m_stack->IsStackEmpty();
}

bool Filmstrip::Update(XRect& r)
{
    if (m_repeatRate > 0) {
        // A rate of 2 plays on one call and waits on the next two, so each frame lasts rate + 1
        // calls. Waiting calls return true and leave r alone.
        if (m_repeatCounter-- > 0)
            return true;
        m_repeatCounter = m_repeatRate;
    }
    if (GetDone()) {
        // Frames queued after the strip has run out continue from the current frame's position
        // instead of being centred again.
        m_positioned = true;
        return false;
    }
    const int frame = ClampFrame(m_stack->Pop());

    if (m_positioned) {
        // Must run before m_curIndex changes, since it still names the frame that r was showing.
        MoveFrameRect(r, frame, m_curIndex);
    } else {
        // With no earlier position to follow, the frame keeps its own size and takes r's centre.
        XRect b = GetBounds(frame);
        const XPoint from = Centre(b);
        const XPoint to = Centre(r);
        b.Offset(XPoint(to.x - from.x, to.y - from.y));
        r = b;
    }
    m_curIndex = static_cast<short>(frame);
    m_positioned = true;

    char comment[fmt::cCommentSize];
    // Unnamed frames leave m_currentGroup as it is, so a group's name lasts beyond its first
    // frame.
    if (GetComment(frame, comment))
        SafeStringCopy(m_currentGroup, comment, sizeof m_currentGroup);
    return true;
}

// The caller's buffer must have room for the whole stored name, as the copy has no limit.
char* Filmstrip::GetCurrentGroup(char* buffer) const
{
    std::strcpy(buffer, m_currentGroup);
    return buffer;
}

// Null clears the name. The returned pointer is to the member itself, so its text changes when
// Update reaches a named frame.
const char* Filmstrip::SetCurrentGroup(const char* group)
{
    SafeStringCopy(m_currentGroup, group != nullptr ? group : "", sizeof m_currentGroup);
    return m_currentGroup;
}
