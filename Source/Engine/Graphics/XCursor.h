#pragma once
// The animated mouse pointer of the main window.
//
// The pointer shows a system cursor (types -100..-95) or the program
// module's cursor resource 1000 + type. Short animations are cursor
// sequences from a fixed table: each starts in one resting type, shows a run
// of types one per step and ends in a resting type. Pushed sequences queue
// their types on a script-word stack used as a queue; Update takes one type
// every `rate` frames. The cursor can find a chain of up to three sequences
// from the current resting type to a requested one, replay one stored
// sequence a number of times, override the image for a while, move the
// pointer, and nudge a point by the hot-spot offset of the image shown.
//
// One cursor, XCursor::theirCursor, made at start-up by the world module.
// Main thread only.

#include <cstdint>

#include "Foundation/XApex.h"
#include "Foundation/XTRect.h"

class Stack;

// A cursor type: -100..-95 system cursors, -1 none, other values images.
using CursorType = int;
// An index into the sequence table (0..cCursorSequenceCount - 1).
using CursorSequence = int;
// ResetStack's argument: 0 empties the queue, anything else only stops
// further repeats of the stored sequence.
using ResetCursorType = int;

constexpr CursorType cCursorArrow = -100;
constexpr CursorType cCursorWait = -99;
constexpr CursorType cCursorSizeWE = -98;
constexpr CursorType cCursorSizeNS = -97;
constexpr CursorType cCursorSizeNWSE = -96;
constexpr CursorType cCursorSizeNESW = -95;
constexpr CursorType cCursorNone = -1;

constexpr int cCursorSequenceCount = 24;
constexpr int cCursorSequenceEntries = 30;
// Room of the queue, in words.
constexpr int cCursorStackSize = 4096;
// Types 0..cCursorNudgeCount - 1 have a hot-spot nudge.
constexpr int cCursorNudgeCount = 400;
// Cursor resource number of type 0.
constexpr int cCursorResourceBase = 1000;

// The sequence table: each row is the start type, the types shown, the end
// type, then -1, padded with zeros.
extern const int32_t kCursorSequenceTable[cCursorSequenceCount][cCursorSequenceEntries];
// The hot-spot nudge of each image type: (dx, dy).
extern const int32_t (&kCursorNudgeTable)[cCursorNudgeCount][2];

class XCursor {
public:
    static XCursor* theirCursor;

    XCursor() = default;
    // Shows the arrow again, then frees the queue.
    virtual ~XCursor();

    // Copies would share and free one queue.
    XCursor(const XCursor&) = delete;
    XCursor& operator=(const XCursor&) = delete;

    // Makes the queue and records where each sequence starts and ends.
    // Resting type 0, no repeats. Always eErrNone.
    ErrorType InitCursor();

    // Queues sequence s: its shown types and its end type.
    void Push(CursorSequence s);
    // Queues the shortest chain (up to three sequences, the first found in
    // table order) from the resting type to `target`, which becomes the
    // resting type even when no chain exists.
    void PushTransitionToNeutral(CursorType target);
    // Gets to the start of s, then queues s to play `repeats` times in all
    // (at least once).
    void PushStoredAction(CursorSequence s, int repeats);
    // 0: empties the queue and forgets the resting type and the stored
    // sequence; other values: no further repeats.
    void ResetStack(ResetCursorType how);
    // Drops the queue and shows `type` now; with `forget` the image is set
    // even when the window shows it already.
    void JumpCutToCursor(CursorType type, bool forget);
    // Shows `type` and ignores image changes until Restore.
    void Override(CursorType type);
    // Ends an override and shows the current type.
    void Restore();
    // One frame: a step every `rate` frames while types wait, else the
    // stored sequence's next repeat.
    void Update();
    void SetRate(int framesPerStep) { m_rate = framesPerStep; }
    bool IsCursorStackEmpty() const;
    // Moves the pointer to a point of the main window's client area; false
    // when the program may not move it (not active, a modal dialog open,
    // minimised), the window is missing or the display refuses the move.
    bool SetCursorPosition(const XPoint& point);
    // Sets the main window's pointer image to `type` (see the .cpp for the
    // conditions).
    void ChangeCursorImage(CursorType type);
    // Adds the hot-spot nudge of the image shown to the point.
    void OffsetPointALittle(XPoint& point) const;

    // ---- state ----
    bool IsOverridden() const { return m_override; }
    CursorType GetCurrentType() const { return m_currentType; }
    CursorType GetShownImage() const { return m_shownImage; }
    CursorType GetRestingType() const { return m_restingType; }
    int GetRepeatCount() const { return m_repeatCount; }
    int GetStoredStart() const { return m_storedStart; }
    int GetRate() const { return m_rate; }
    int GetFrameCounter() const { return m_frameCounter; }
    int GetSequenceLength(CursorSequence s) const { return m_sequenceLength[s]; }
    CursorType GetSequenceStart(CursorSequence s) const { return m_sequenceEnds[s][0]; }
    CursorType GetSequenceEnd(CursorSequence s) const { return m_sequenceEnds[s][1]; }
    Stack* GetStack() const { return m_stack; }

private:
    // Moves the unread words to the front, keeping the stored sequence's
    // words while it has repeats to come and its start in step.
    void CompressStack();

    bool m_override = false;
    int32_t m_sequenceLength[cCursorSequenceCount] = {};
    int32_t m_sequenceEnds[cCursorSequenceCount][2] = {};
    CursorType m_currentType = cCursorNone;
    CursorType m_shownImage = cCursorNone;
    Stack* m_stack = nullptr;
    CursorType m_restingType = 0;
    int32_t m_repeatCount = 0;
    int32_t m_storedStart = -1;
    int32_t m_rate = 1;
    int32_t m_frameCounter = 0;
};
