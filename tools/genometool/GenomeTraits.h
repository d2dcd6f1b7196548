#pragma once
// The 25 figure traits read from a figure description with a given seed, as
// text (one line per trait, named as the looks chromosome's positions).

#include <cstdint>
#include <string>

// False, with a message, when the traits cannot be read.
bool DescriptionTraitsToText(const std::string& descriptionPath, uint32_t seed, std::string& text,
                             std::string& error);
