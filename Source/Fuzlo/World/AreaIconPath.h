#pragma once
// The program-relative path of an area's go-to menu icon file, as
// Area::LoadAreaIcon reads it: "\Art\Sprites\Area\Icon_<name>.bmp" with
// every character of the name that is not a letter or digit made "_".

#include <cstddef>

void AreaIconPath(const char* name, char* path, size_t size);
