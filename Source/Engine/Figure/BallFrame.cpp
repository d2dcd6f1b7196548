/*
 * Reads and writes the fields of a raw frame in place, and turns points by table sines and
 * cosines. Whatever follows the ball records is located by the ball count the caller passes, so
 * one frame must always be used with the same count. The size-change count and its pairs are
 * written separately, and a writer must set both.
 */
#include "Figure/BallFrame.h"

#include "Foundation/FuzloMath.h"

using namespace BallDataFile;

void BallFrame::SetBall(int ball, const XPointRot3_16& record)
{
    unsigned char* p = BallBytes(ball);
    WriteI16(p, record.x);
    WriteI16(p + 2, record.y);
    WriteI16(p + 4, record.z);
    p[6] = static_cast<unsigned char>(record.pitch);
    p[7] = static_cast<unsigned char>(record.yaw);
    p[8] = static_cast<unsigned char>(record.roll);
    p[9] = record.extra;
}

int BallFrame::GetSizeChangeCount(int ballCount) const
{
    // The count sits where one more ball record would start: with 67 balls, at byte 14 + 670 =
    // 684.
    return ReadI16(BallBytes(ballCount));
}

void BallFrame::SetSizeChangeCount(int ballCount, int count)
{
    WriteI16(BallBytes(ballCount), static_cast<int16_t>(count));
}

void BallFrame::GetSizeChange(int ballCount, int index, int& ball, int& change) const
{
    const unsigned char* p = BallBytes(ballCount) + 2 + 4 * index;
    ball = ReadI16(p);
    change = ReadI16(p + 2);
}

void BallFrame::SetSizeChange(int ballCount, int index, int ball, int change)
{
    unsigned char* p = BallBytes(ballCount) + 2 + 4 * index;
    WriteI16(p, static_cast<int16_t>(ball));
    WriteI16(p + 2, static_cast<int16_t>(change));
}

namespace {

// One plane rotation: a' = (S * b + C * a) >> 8, b' = (C * b - S * a) >> 8.
// 64-bit products, so no coordinate can overflow the arithmetic.
void RotatePlane(int32_t& a, int32_t& b, int angle)
{
    if (angle == 0)
        return;
    // Folded angles of -128 to 128 become table indices 0 to 256.
    const int index = NormalizeAngleFunc(angle) + 128;
    const int64_t s = theSinTable[index];
    const int64_t c = theCosTable[index];
    // Both results need the old values, so they are saved before a is overwritten.
    const int64_t a0 = a;
    const int64_t b0 = b;
    a = static_cast<int32_t>((s * b0 + c * a0) >> 8);
    b = static_cast<int32_t>((c * b0 - s * a0) >> 8);
}

} // namespace

void RotateFigurePoint(int32_t& x, int32_t& y, int32_t& z, int yaw, int roll, int pitch, int tilt)
{
    // Each turn works on the previous one's result, so changing the order changes where the point
    // ends up.
    RotatePlane(x, z, yaw);
    RotatePlane(x, y, roll);
    RotatePlane(y, z, pitch);
    RotatePlane(y, z, tilt);
}

void RotatePointByBall(int32_t& x, int32_t& y, int32_t& z, const XPointRot3_16& ball)
{
    RotateFigurePoint(x, y, z, ball.yaw, ball.roll, ball.pitch, 0);
}
