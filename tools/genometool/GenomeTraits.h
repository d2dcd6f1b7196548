#pragma once
// The 25 figure traits read from a figure description with a given seed, as
// text: one line per trait, "NUMBER NAME VALUE", named as the looks
// chromosome's positions. The eye and eyelid colours are matched in the game
// palette, read from the bitmap the content build makes ("Art/palette.bmp").
// The description is read as one text: a base file it names is not followed.

#include <cstdint>
#include <string>

// False, with a message, when the description or the palette cannot be read.
bool DescriptionTraitsToText(const std::string& descriptionPath, uint32_t seed, const std::string& palettePath,
                             std::string& text, std::string& error);
