/*
 * Plays pointer animations by feeding image types from a queue to the window system. The push
 * methods append table rows to the queue, Update takes types off it at the set rate, and
 * ChangeCursorImage loads and sets the image. The resting type is where the queued words will end,
 * not what is on show now, so further sequences can be chained on before the earlier ones have
 * played. InitCursor has to run first: without a queue, pushes add nothing and Update returns at
 * once.
 */
#include "Graphics/XCursor.h"

#include <algorithm>
#include <cstdint>

#include "Foundation/CShlGlobals.h"
#include "Platform/Files/Module.h"
#include "Platform/Input/Cursor.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"

XCursor* XCursor::theirCursor = nullptr;

// Zero is a real type as well as the padding, so only the -1 tells where a row ends. Rows link up
// where the last type of one is the first of another: the first row leads from 0 to 5 and the
// second back from 5 to 0.
const int32_t kCursorSequenceTable[cCursorSequenceCount][cCursorSequenceEntries] = {
    {0, 40, 41, 42, 43, 44, 5, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {5, 60, 61, 62, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 80, 81, 82, 4, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {4, 82, 81, 80, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 204, 6, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {6, 200, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 160, 160, 161, 161, 162, 162, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 180, 181, 182, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 120, 121, 122, 123, 2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 123, 122, 121, 120, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 140, 141, 142, 143, 144, 145, 146, 145, 144, 143, 142, 141, 140, 2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 228, 227, 226, 225, 224, 223, 222, 221, 220, 2, -1, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 240, 241, 242, 243, 3, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {3, 243, 242, 241, 240, 2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {3, 260, 261, 262, 263, 262, 261, 260, 3, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 20, 21, 22, 22, 23, 23, 24, 24, 25, 25, 24, 24, 23, 22, 21, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 280, 281, 282, 283, 284, 285, 284, 283, 282, 281, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {4, 82, 300, 301, 302, 303, 302, 301, 300, 301, 302, 303, 302, 301, 300, 82, 4, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {4, 320, 321, 322, 323, 324, 325, 324, 323, 322, 321, 322, 323, 324, 325, 324, 323, 322, 321, 320, 82, 4, -1, 0, 0, 0, 0, 0, 0, 0},
    {4, 82, 340, 341, 342, 343, 344, 345, 344, 343, 342, 341, 340, 341, 342, 343, 344, 345, 344, 343, 342, 341, 340, 82, 4, -1, 0, 0, 0, 0},
    {4, 82, 360, 361, 362, 363, 364, 363, 362, 361, 360, 361, 362, 363, 364, 363, 362, 361, 360, 4, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 380, 381, 382, 383, 384, 385, 7, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 385, 384, 383, 382, 381, 380, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {8, 390, 8, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

namespace {

// The nudges are (0, 0) except for the few images whose hot spot is not
// where the pointer's point is drawn.
struct NudgeTable {
    int32_t entries[cCursorNudgeCount][2] = {};

    // Each array holds the offsets of consecutive images, beginning with the number in its name,
    // so from320[2] belongs to image 322.
    constexpr NudgeTable()
    {
        constexpr int32_t from300[4][2] = {{-10, 17}, {-10, 19}, {-10, 21}, {-10, 23}};
        constexpr int32_t from320[6][2] = {{-14, -3}, {-17, -3}, {-18, -3}, {-21, -3}, {-23, -3}, {-24, -3}};
        constexpr int32_t from340[6][2] = {{-10, 0}, {-9, -2}, {-8, -4}, {-8, -7}, {-8, -8}, {-8, -10}};
        constexpr int32_t from360[5][2] = {{-14, -2}, {-10, -3}, {-7, -4}, {-5, -5}, {-3, -5}};
        for (int i = 0; i < 4; ++i)
            Set(300 + i, from300[i]);
        for (int i = 0; i < 6; ++i)
            Set(320 + i, from320[i]);
        for (int i = 0; i < 6; ++i)
            Set(340 + i, from340[i]);
        for (int i = 0; i < 5; ++i)
            Set(360 + i, from360[i]);
    }
    constexpr void Set(int type, const int32_t (&d)[2])
    {
        entries[type][0] = d[0];
        entries[type][1] = d[1];
    }
};

constexpr NudgeTable kNudges;

} // namespace

// Binds the public name to the table inside the constexpr object; nothing is copied.
const int32_t (&kCursorNudgeTable)[cCursorNudgeCount][2] = kNudges.entries;

XCursor::~XCursor()
{
    ChangeCursorImage(cCursorArrow);
    delete m_stack;
    m_stack = nullptr;
}

ErrorType XCursor::InitCursor()
{
    delete m_stack;
    m_stack = new Stack;
    m_stack->InitStack(cCursorStackSize);
    for (int s = 0; s < cCursorSequenceCount; ++s) {
        const int32_t* row = kCursorSequenceTable[s];
        int end = 0;
        while (end < cCursorSequenceEntries && row[end] != -1)
            ++end;
        // For the row 0, 204, 6, -1 this records length 3, start 0 and end 6; Push then queues
        // entries 1 and 2, the types 204 and 6.
        m_sequenceLength[s] = end;
        m_sequenceEnds[s][0] = row[0];
        m_sequenceEnds[s][1] = end > 0 ? row[end - 1] : row[0];
    }
    m_restingType = 0;
    m_repeatCount = 0;
    return eErrNone;
}

void XCursor::CompressStack()
{
    if (m_stack == nullptr)
        return;
    // Words before the read position are done with, except the stored
    // sequence's while it still has repeats to come: Update rewinds to them.
    int readPos = m_stack->GetStackPtr();
    // With the read position at 10 and a stored start of 6, repeats to come give a cut of 6,
    // leaving the read position at 4 and the stored start at 0. Without repeats the cut is 10 and
    // the stored sequence is forgotten.
    int drop = readPos;
    if (m_storedStart >= 0 && m_repeatCount > 0 && m_storedStart < drop)
        drop = m_storedStart;
    if (drop > 0) {
        // The stack pointer marks the cut for Compress and is then put back on the same unread
        // word at its new place.
        m_stack->SetStackPtr(drop);
        m_stack->Compress();
        m_stack->SetStackPtr(readPos - drop);
    }
    if (m_storedStart >= 0) {
        m_storedStart -= drop;
        if (m_storedStart < 0)
            m_storedStart = -1;
    }
}

void XCursor::Push(CursorSequence s)
{
    if (m_stack == nullptr || s < 0 || s >= cCursorSequenceCount)
        return;
    CompressStack();
    const int32_t* row = kCursorSequenceTable[s];
    // Entry 0 is skipped because the pointer already rests in the start type. A word that finds
    // the queue full is dropped with a warning, and the loop goes on to the next one.
    for (int i = 1; i < m_sequenceLength[s]; ++i) {
        if (m_stack->GetStackSize() < cCursorStackSize && m_stack->Push(row[i]))
            continue;
        CDxSound::dsprintf("###WARNING:  Exceeding cursor push stack size");
    }
}

void XCursor::PushTransitionToNeutral(CursorType target)
{
    // Without a resting type there is no row to start from, so the queue is emptied and the target
    // shown at once.
    if (m_restingType == cCursorNone) {
        JumpCutToCursor(target, false);
        return;
    }
    if (target == m_restingType)
        return;

    // Chains of one, two and three rows are tried in that order. From 5 to 3 no shorter chain
    // exists, so the third search queues the row from 5 to 0, the row from 0 to 2 and the row from
    // 2 to 3.
    const int n = cCursorSequenceCount;
    auto start = [this](int s) { return m_sequenceEnds[s][0]; };
    auto end = [this](int s) { return m_sequenceEnds[s][1]; };
    bool found = false;
    for (int a = 0; a < n && !found; ++a) {
        if (start(a) == m_restingType && end(a) == target) {
            Push(a);
            found = true;
        }
    }
    for (int a = 0; a < n && !found; ++a) {
        if (start(a) != m_restingType)
            continue;
        for (int b = 0; b < n && !found; ++b) {
            if (start(b) == end(a) && end(b) == target) {
                Push(a);
                Push(b);
                found = true;
            }
        }
    }
    for (int a = 0; a < n && !found; ++a) {
        if (start(a) != m_restingType)
            continue;
        for (int b = 0; b < n && !found; ++b) {
            if (start(b) != end(a))
                continue;
            for (int c = 0; c < n && !found; ++c) {
                if (start(c) == end(b) && end(c) == target) {
                    Push(a);
                    Push(b);
                    Push(c);
                    found = true;
                }
            }
        }
    }
    m_restingType = target;
    // Repeats end here because a rewind to the stored sequence would also replay the words queued
    // after it.
    m_repeatCount = 0;
    // A full counter makes the next Update take a step at once instead of waiting out the rate.
    m_frameCounter = m_rate;
}

void XCursor::PushStoredAction(CursorSequence s, int repeats)
{
    if (m_stack == nullptr || s < 0 || s >= cCursorSequenceCount)
        return;
    // The sequence stored before is replaced.
    m_storedStart = -1;
    // With nothing stored, this drops every word already read and brings the read position to 0.
    // The compression inside Push then has nothing to drop, so the start recorded below stays
    // valid.
    CompressStack();
    PushTransitionToNeutral(m_sequenceEnds[s][0]);
    // Taken after the transition is queued, so that repeats replay s and not the way to it.
    m_storedStart = m_stack->GetStackSize();
    Push(s);
    // Set only now, because the transition may have cleared the count.
    m_repeatCount = repeats;
    m_restingType = m_sequenceEnds[s][1];
    m_frameCounter = m_rate;
}

void XCursor::ResetStack(ResetCursorType how)
{
    if (how == 0) {
        if (m_stack != nullptr)
            m_stack->Reset();
        m_storedStart = -1;
        m_repeatCount = 0;
        // The image on show is left alone; the missing resting type turns the next transition into
        // a jump cut.
        m_restingType = cCursorNone;
    } else {
        m_repeatCount = 0;
    }
}

void XCursor::JumpCutToCursor(CursorType type, bool forget)
{
    ResetStack(0);
    // ChangeCursorImage skips an image it has recorded as shown, so the record is cleared to force
    // it through.
    if (forget)
        m_shownImage = cCursorNone;
    m_restingType = type;
    // Recorded even while an override blocks the image change, so that Restore shows this type.
    m_currentType = type;
    ChangeCursorImage(type);
}

void XCursor::Override(CursorType type)
{
    // ChangeCursorImage refuses while the flag is set, so it is lowered for the call; this also
    // lets one override replace another. m_currentType is left alone and Update goes on advancing
    // it, so Restore shows the step the animation has reached by then.
    m_override = false;
    ChangeCursorImage(type);
    m_override = true;
}

void XCursor::Restore()
{
    m_override = false;
    ChangeCursorImage(m_currentType);
}

void XCursor::Update()
{
    if (m_stack == nullptr)
        return;
    if (!m_stack->IsStackEmpty()) {
        // At rate 3 the counter runs 1, 2, 3; the third call takes a step and sets it back to 0.
        if (++m_frameCounter >= m_rate) {
            // The cursor writes plain types only, so the word is read as it
            // is (no random-choice element).
            int pos = m_stack->GetStackPtr();
            CursorType type = m_stack->GetStackVal(pos);
            m_stack->SetStackPtr(pos + 1);
            m_currentType = type;
            ChangeCursorImage(type);
            m_frameCounter = 0;
        }
    } else {
        // Counts one finished play. With repeats = 3 the first play leaves 2 and rewinds, the
        // second leaves 1 and rewinds, the third leaves 0 and stops. The rewinding call shows
        // nothing itself; the next call reads the first word again.
        --m_repeatCount;
        if (m_repeatCount > 0 && m_storedStart >= 0)
            m_stack->SetStackPtr(m_storedStart);
    }
    if (m_repeatCount < 0)
        m_repeatCount = 0;
}

bool XCursor::IsCursorStackEmpty() const
{
    return m_stack == nullptr || m_stack->IsStackEmpty();
}

bool XCursor::SetCursorPosition(const XPoint& point)
{
    CShlGlobals* shl = g_ShlGlobals;
    if (shl == nullptr || !shl->m_appActive || shl->m_interfaceActive != 0 || shl->m_minimized) {
        CDxSound::dsprintf("&&&&& trying to move cursor w/o being topmost or non-minimzed");
        return false;
    }
    plat::Point origin;
    if (!plat::ClientToScreenPoint(shl->mHwndCurrent, origin))
        return false;
    // A confining rectangle would hold the pointer inside it, so it is lifted before the move; it
    // is not set again here.
    plat::ReleasePointerClip();
    // The sum in 64 bits, saturated: a point far outside the window stays
    // a point at the screen's far edge.
    const auto at = [](int32_t a, int32_t b) {
        const int64_t v = static_cast<int64_t>(a) + b;
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return plat::SetPointerPosition(at(origin.x, point.x), at(origin.y, point.y));
}

void XCursor::ChangeCursorImage(CursorType type)
{
    if (m_override)
        return;
    CShlGlobals* shl = g_ShlGlobals;
    if (shl == nullptr)
        return;
    // In eShlModeOther the image changes even while the program is inactive or minimised.
    if (shl->m_shlMode != eShlModeOther && (!shl->m_appActive || shl->m_minimized))
        return;
    if (type == m_shownImage || shl->m_inScreenSaver)
        return;

    plat::CursorHandle cursor = nullptr;
    switch (type) {
    case cCursorArrow: cursor = plat::LoadSystemCursor(plat::idc::Arrow); break;
    case cCursorWait: cursor = plat::LoadSystemCursor(plat::idc::Wait); break;
    case cCursorSizeWE: cursor = plat::LoadSystemCursor(plat::idc::SizeWE); break;
    case cCursorSizeNS: cursor = plat::LoadSystemCursor(plat::idc::SizeNS); break;
    case cCursorSizeNWSE: cursor = plat::LoadSystemCursor(plat::idc::SizeNWSE); break;
    case cCursorSizeNESW: cursor = plat::LoadSystemCursor(plat::idc::SizeNESW); break;
    default: {
        plat::ModuleHandle module = shl->m_hInstance != nullptr ? shl->m_hInstance : plat::ProgramModule();
        // Resource numbers are 16-bit.
        int id = static_cast<uint16_t>(cCursorResourceBase + type);
        cursor = plat::LoadModuleCursor(module, id);
        break;
    }
    }
    // A failed load leaves the pointer and m_shownImage as they were, so a later request for the
    // same type tries again.
    if (cursor == nullptr)
        return;

    plat::SetWindowClassCursor(shl->mHwndCurrent, cursor);

    const XPoint& mouse = shl->m_mouseHistory[0];
    const XRect& r = shl->m_shlRect;
    // The window class has the new cursor in any case, but the image counts as shown only if the
    // mouse lies within m_shlRect. Otherwise m_shownImage keeps its old value and the next request
    // for this type is not skipped.
    if (mouse.x >= r.left && mouse.x < r.right && mouse.y >= r.top && mouse.y < r.bottom) {
        shl->m_hCursor = cursor;
        plat::SetCurrentCursor(cursor);
        m_shownImage = type;
        if (shl->m_shlMode == eShlModeOther) {
            // Setting the pointer where it is makes the system redraw it.
            int32_t x = 0;
            int32_t y = 0;
            plat::GetPointerPosition(x, y);
            plat::SetPointerPosition(x, y);
        }
    }
}

void XCursor::OffsetPointALittle(XPoint& point) const
{
    // System cursors and cCursorNone are negative and get no nudge, nor do types from 400 up. With
    // image 320 shown, (100, 50) becomes (86, 47).
    if (m_shownImage < 0 || m_shownImage >= cCursorNudgeCount)
        return;
    point.x += kCursorNudgeTable[m_shownImage][0];
    point.y += kCursorNudgeTable[m_shownImage][1];
}
