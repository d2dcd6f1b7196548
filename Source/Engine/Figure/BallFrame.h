#pragma once
// Raw frames of a figure's animation: a ball record per ball (position and
// the ball's own three angles) after a small header, then the frame's
// dynamic ball-size changes. The byte layout is in BallDataFormat.h.

#include <cstdint>

#include "Figure/BallDataFormat.h"

// One ball of a frame. As a value it is a plain record; in a raw frame it
// lies as 10 little-endian bytes and is read and written through BallFrame.
struct XPointRot3_16 {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    int8_t pitch = 0;  // byte 6: turn in the y-z plane
    int8_t yaw = 0;    // byte 7: turn in the x-z plane
    int8_t roll = 0;   // byte 8: turn in the x-y plane
    uint8_t extra = 0; // byte 9: carried along

    bool operator==(const XPointRot3_16&) const = default;
};

// A raw frame where it lies: inside a loaded frame-group block or a scratch
// buffer. Never constructed; reached by a pointer to the frame's first byte
// (its alignment is 1, so any offset will do). The record's length depends
// on the ball count, which the frame does not store: every accessor that
// needs it is given it. Callers keep ball and pair indices in range; the
// loader has checked that every record of a loaded group lies inside its
// file.
class BallFrame {
public:
    static constexpr int cHeaderSize = BallDataFile::cFrameHeaderSize;

    static BallFrame* At(unsigned char* p) { return reinterpret_cast<BallFrame*>(p); }
    static const BallFrame* At(const unsigned char* p) { return reinterpret_cast<const BallFrame*>(p); }

    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this); }
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(this); }

    uint16_t GetFlags() const { return BallDataFile::ReadU16(Bytes() + BallDataFile::cOffFrameFlags); }
    void SetFlags(uint16_t flags) { BallDataFile::WriteU16(Bytes() + BallDataFile::cOffFrameFlags, flags); }

    // Inline: a pose reads and writes every ball of several frames.
    XPointRot3_16 GetBall(int ball) const
    {
        const unsigned char* p = BallBytes(ball);
        XPointRot3_16 record;
        record.x = BallDataFile::ReadI16(p);
        record.y = BallDataFile::ReadI16(p + 2);
        record.z = BallDataFile::ReadI16(p + 4);
        record.pitch = static_cast<int8_t>(p[6]);
        record.yaw = static_cast<int8_t>(p[7]);
        record.roll = static_cast<int8_t>(p[8]);
        record.extra = p[9];
        return record;
    }
    void SetBall(int ball, const XPointRot3_16& record);
    // Writes x, y and z only; the angles stay.
    void SetBallPosition(int ball, int16_t x, int16_t y, int16_t z)
    {
        unsigned char* p = BallBytes(ball);
        BallDataFile::WriteI16(p, x);
        BallDataFile::WriteI16(p + 2, y);
        BallDataFile::WriteI16(p + 4, z);
    }

    // The dynamic size changes after the ball records.
    int GetSizeChangeCount(int ballCount) const;
    void SetSizeChangeCount(int ballCount, int count);
    void GetSizeChange(int ballCount, int index, int& ball, int& change) const;
    void SetSizeChange(int ballCount, int index, int ball, int change);

    // The record's length in bytes, size changes included.
    int RecordSize(int ballCount) const
    {
        return static_cast<int>(BallDataFile::FrameRecordSize(ballCount, GetSizeChangeCount(ballCount)));
    }

private:
    unsigned char* BallBytes(int ball) { return Bytes() + cHeaderSize + BallDataFile::cBallRecordSize * ball; }
    const unsigned char* BallBytes(int ball) const
    {
        return Bytes() + cHeaderSize + BallDataFile::cBallRecordSize * ball;
    }

    // The in-memory raw frame record: the header and one ball record (the
    // size the format's debug texts report).
    unsigned char m_Bytes[cHeaderSize + BallDataFile::cBallRecordSize];
};

static_assert(sizeof(BallFrame) == 24 && alignof(BallFrame) == 1);

// The figure's point rotation: yaw (x-z plane), then roll (x-y plane), then
// pitch (y-z plane), then a second pitch by tilt, each by the sine and
// cosine tables of 256ths of a turn (scaled by 256, results shifted right
// by 8). An angle of 0 is skipped. Angles are folded into -128..128. The
// tables must have been filled (InitMath).
void RotateFigurePoint(int32_t& x, int32_t& y, int32_t& z, int yaw, int roll, int pitch, int tilt);

// The same with a ball's own angles: yaw byte 7, roll byte 8, pitch byte 6,
// no tilt.
void RotatePointByBall(int32_t& x, int32_t& y, int32_t& z, const XPointRot3_16& ball);
