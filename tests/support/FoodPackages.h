#pragma once
// The built food packages installed into a sandbox program folder as the
// game has them: each module copied from the program folder the content
// build fills, and for the bottles the figure files they load.

#include <filesystem>
#include <initializer_list>
#include <string>

namespace foodpackages {

inline void Install(const std::filesystem::path& program,
    std::initializer_list<const char*> names = {"Crunchbin", "Biskpot", "Lactobot"})
{
    namespace fs = std::filesystem;
    const fs::path built(CUBBIT_STARTER_CONTENT_DIR);
    fs::create_directories(program / "Resource" / "Voda");
    for (const char* name : names) {
        const std::string file = std::string(name) + ".toy";
        fs::copy_file(built / "Resource" / "Voda" / file, program / "Resource" / "Voda" / file,
            fs::copy_options::overwrite_existing);
        const std::string figure = std::string(name) == "Lactobot" ? "Milk"
            : std::string(name) == "Medicine Bottle"                 ? "MedicineBottle"
                                                                     : "";
        if (!figure.empty()) {
            fs::create_directories(program / "FzlFiles" / figure);
            fs::copy(built / "FzlFiles" / figure, program / "FzlFiles" / figure,
                fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
}

} // namespace foodpackages
