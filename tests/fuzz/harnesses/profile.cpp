// Profile files ("[Section]" and "key=value" lines) read from a file as the
// game reads its settings texts, then used: every section's names looked up,
// typed values and lists read, a value changed and the file written back.

#include <string>
#include <vector>

#include "Foundation/PrivateProfile.h"
#include "FuzzHarness.h"

CUBBIT_FUZZ_HARNESS(profile)
{
    fuzz::SetUpEnvironment();
    fuzz::WriteProgramFile("fuzz.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string path = fuzz::ProgramPath("fuzz.ini");
    PrivateProfile profile(path.c_str(), true, false);
    std::vector<std::string> sections;
    profile.GetSectionNames(sections);
    size_t looked = 0;
    for (const ProfileEntry* entry : profile.Entries()) {
        if (entry->kind != ProfileEntry::eKeyValue || ++looked > 64)
            continue;
        // Stored section names keep their brackets; lookups name the inside.
        std::string section = entry->section;
        if (section.size() >= 2 && section.front() == '[' && section.back() == ']')
            section = section.substr(1, section.size() - 2);
        std::string text;
        profile.ReadOrWriteString(cProfileRead, section.c_str(), entry->key.c_str(), text, "");
        int32_t number = 0;
        profile.ReadOrWriteInt(cProfileRead, section.c_str(), entry->key.c_str(), number, 0);
        double real = 0;
        profile.ReadOrWriteDouble(cProfileRead, section.c_str(), entry->key.c_str(), real, 0);
        ProfileList list(nullptr, " ,\t", "{([", "})]");
        profile.ReadOrWriteList(cProfileRead, section.c_str(), entry->key.c_str(), list, "");
        std::string item;
        while (list.PopFront(item)) {
            std::string inner = list.StripBrackets(item);
        }
    }
    for (const std::string& name : sections)
        profile.HasSection(name.c_str());
    std::string value = "1";
    profile.ReadOrWriteString(cProfileWrite, "Fuzz", "Key", value, "");
    profile.Write();
}
