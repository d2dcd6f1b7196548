#pragma once
// The ball animation data writer: reads a text description of a figure's
// poses and frame groups and builds its ".bhd" header and ".bdt" group
// files (layout in Figure/BallDataFormat.h).
//
// The text, one statement per line; '#' starts a comment:
//
//   tag NAME                file names: NAME.bhd, NAME0.bdt, NAME1.bdt, ...
//   balls N                 balls per frame, 1 to 200 (before any ball list)
//   first N                 frame number of the first frame (default 0)
//   stand N                 stand frame, counted from the first (default none)
//   size BALLS S            size (diameter) of the listed balls (default 0)
//
//   pose NAME [from BASE]   a pose: every ball's position and angles, all 0
//     BALLS x y z [pitch yaw roll]     or those of an earlier pose BASE
//     BALLS at BALL dx dy dz           each ball at BALL's position + d
//     move BALLS dx dy dz              shifts the balls
//     turn BALLS pitch yaw roll        sets the balls' angles
//     rotate PLANE N BALLS             N quarter turns (0 to 3) about the
//                                      origin in the plane xy, yz or xz;
//                                      a quarter turn takes (a, b) to (-b, a)
//   end
//
//   group [NAME]            starts a frame group; the frames that follow
//                           belong to it
//   frame POSE [flags N] [move BALLS dx dy dz]... [grow BALL change]...
//                           one frame: the pose, its flags word, shifts of
//                           some balls, and dynamic size changes
//
// BALLS is a list of balls and ranges: "0-6,10,30-31". Angles are in 256ths
// of a turn (-128 to 127); coordinates, sizes and size changes are 16-bit.
// Every value is range-checked; an error names its line.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace balldata {

class BallDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BallRecord {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    int8_t pitch = 0; // file byte 6
    int8_t yaw = 0;   // file byte 7
    int8_t roll = 0;  // file byte 8
    uint8_t extra = 0;

    bool operator==(const BallRecord&) const = default;
};

struct Frame {
    uint16_t flags = 0;
    std::vector<BallRecord> balls;
    std::vector<std::pair<int16_t, int16_t>> sizeChanges; // ball, change
};

struct Group {
    std::string name;
    std::vector<Frame> frames;
};

struct Animation {
    std::string tag;
    int ballCount = 0;
    int32_t firstFrame = 0;
    int32_t standFrame = -1; // from the first frame; -1 none
    std::vector<int16_t> ballSizes;
    std::vector<Group> groups;

    int32_t FrameCount() const;
};

// Parses the text. Throws BallDataError ("line N: ...") on any fault.
Animation ParseAnimation(std::string_view text);

// Checks what the files need (counts and ranges); throws BallDataError.
void CheckAnimation(const Animation& animation);

// The bytes of the header and of each group file.
std::string BuildHeader(const Animation& animation);
std::vector<std::string> BuildGroupFiles(const Animation& animation);

// Writes tag.bhd and tagN.bdt into the folder; returns the paths written.
std::vector<std::filesystem::path> WriteAnimation(const Animation& animation,
    const std::filesystem::path& folder);

} // namespace balldata
