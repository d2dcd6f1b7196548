#pragma once
// The house-objects demo's adoption segments: the adoption centre stands on
// the wall; the hand opens its door and holds it open, lets go (the door
// shuts), then locks it; a name tag is pressed and the breed popup's first
// choice is fed to the world, as the shell would, filling the tag; the
// centre is then taken away. The breed is the fixture breed module "Kitten"
// (built with the tests): found in the program folder, or copied in for
// the run and taken out when the centre leaves; without it the tag stays
// empty.

// Segment names, in order.
constexpr const char* cAdoptionDoorSegment = "adoption door";
constexpr const char* cAdoptionTagSegment = "adoption tag";
constexpr const char* cAdoptionAwaySegment = "adoption away";

// AddAdoptionSegments (HouseObjectsDemoScene.h) adds the three.
