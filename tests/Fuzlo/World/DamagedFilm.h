#pragma once
// Damaged copies of a film strip written into a sandbox, as a broken
// download or a bad disc leaves them: the header cut short or overwritten,
// the pixels cut short. The objects that load their art film must come up
// without a picture and with the error state clear.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace damaged_film {

struct Damage {
    const char* name;
    bool header;       // the ".flh" file, else the ".flm" pixels
    size_t keep;       // bytes kept (the cut); npos: length kept, overwritten
    char fill;         // the byte overwriting the whole file
};

inline const std::vector<Damage>& Damages()
{
    static const std::vector<Damage> damages = {
        {"header cut to 7 bytes", true, 7, 0},
        {"header empty", true, 0, 0},
        {"header overwritten", true, std::string::npos, '\xFF'},
        {"pixels cut to 3 bytes", false, 3, 0},
        {"pixels empty", false, 0, 0},
    };
    return damages;
}

// Applies `d` to the film strip whose pixel file is `flm`.
inline void Apply(const std::filesystem::path& flm, const Damage& d)
{
    std::filesystem::path target = flm;
    if (d.header)
        target.replace_extension(".flh");
    if (d.keep == std::string::npos) {
        const auto size = std::filesystem::file_size(target);
        std::ofstream(target, std::ios::binary | std::ios::trunc) << std::string(size, d.fill);
    } else {
        std::filesystem::resize_file(target, std::min<uintmax_t>(d.keep, std::filesystem::file_size(target)));
    }
}

} // namespace damaged_film
