#pragma once
// Damaged copies of a code module, as a broken download or a bad disc
// leaves them: the file cut short at many lengths, and the ELF header or
// program headers overwritten with values that point outside the file or
// overflow 64-bit sums. The module tests load each copy and expect it to be
// refused before the dynamic loader sees it.

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Platform/Files/ResourcePack.h"

namespace damaged_modules {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline ElfW(Ehdr) Header(const Bytes& elf)
{
    ElfW(Ehdr) eh {};
    std::memcpy(&eh, elf.data(), sizeof eh);
    return eh;
}

inline ElfW(Phdr) ProgramHeader(const Bytes& elf, int i)
{
    ElfW(Phdr) ph {};
    std::memcpy(&ph, elf.data() + Header(elf).e_phoff + size_t(i) * sizeof ph, sizeof ph);
    return ph;
}

// The length of the ELF part: the end of the section header table, which
// the linker puts last. The module's resource pack follows it.
inline size_t ElfEnd(const Bytes& elf)
{
    const ElfW(Ehdr) eh = Header(elf);
    return size_t(eh.e_shoff) + size_t(eh.e_shnum) * eh.e_shentsize;
}

// Lengths shorter than the ELF part at which a copy is cut: inside the ELF
// header, at and inside the program header table, at the last byte of each
// segment, inside the section header table, and 32 lengths spread evenly.
inline std::vector<size_t> CutLengths(const Bytes& elf)
{
    const ElfW(Ehdr) eh = Header(elf);
    const size_t end = ElfEnd(elf);
    std::set<size_t> cuts = {0, 1, 4, 16, sizeof(ElfW(Ehdr)) - 1, sizeof(ElfW(Ehdr)), eh.e_phoff + sizeof(ElfW(Phdr)),
        eh.e_shoff, eh.e_shoff + eh.e_shentsize, end - 1};
    for (int i = 0; i < eh.e_phnum; ++i) {
        const ElfW(Phdr) ph = ProgramHeader(elf, i);
        if (ph.p_filesz > 0)
            cuts.insert(size_t(ph.p_offset + ph.p_filesz - 1));
    }
    for (size_t k = 1; k < 32; ++k)
        cuts.insert(end * k / 32);
    cuts.erase(cuts.lower_bound(end), cuts.end());
    return {cuts.begin(), cuts.end()};
}

struct Damage {
    const char* name;   // also the copy's file name
    const char* reason; // a part of the refusal's text
    Bytes bytes;
};

// Copies whose headers are damaged; everything else, the resource pack
// included, is left as it is.
inline std::vector<Damage> HeaderDamages(const Bytes& elf)
{
    const ElfW(Ehdr) eh = Header(elf);
    std::vector<Damage> out;
    auto header = [&](const char* name, const char* reason, auto change) {
        ElfW(Ehdr) h = eh;
        change(h);
        Bytes copy = elf;
        std::memcpy(copy.data(), &h, sizeof h);
        out.push_back({name, reason, std::move(copy)});
    };
    // Program header `which` (the first or last loadable segment).
    auto segment = [&](const char* name, const char* reason, bool last, auto change) {
        int index = -1;
        for (int i = 0; i < eh.e_phnum; ++i)
            if (ProgramHeader(elf, i).p_type == PT_LOAD && ProgramHeader(elf, i).p_filesz > 0 && (index < 0 || last))
                index = i;
        ElfW(Phdr) ph = ProgramHeader(elf, index);
        change(ph);
        Bytes copy = elf;
        std::memcpy(copy.data() + eh.e_phoff + size_t(index) * sizeof ph, &ph, sizeof ph);
        out.push_back({name, reason, std::move(copy)});
    };
    const uint64_t size = elf.size();

    header("Class", "another kind of machine", [](auto& h) { h.e_ident[EI_CLASS] = ELFCLASS32; });
    header("Encoding", "another kind of machine", [](auto& h) { h.e_ident[EI_DATA] = ELFDATA2MSB; });
    header("Machine", "another kind of machine", [](auto& h) { h.e_machine = EM_SPARC; });
    header("Program", "another type", [](auto& h) { h.e_type = ET_EXEC; });
    header("Signature", "no ELF signature", [](auto& h) { h.e_ident[EI_MAG1] = 'X'; });
    header("Version", "ELF version", [](auto& h) { h.e_version = 7; });
    header("TableSize", "bad program header table", [](auto& h) { h.e_phentsize = 32; });
    header("NoTable", "bad program header table", [](auto& h) { h.e_phnum = 0; });
    header("TableOutside", "program header table past", [&](auto& h) { h.e_phoff = size - 8; });
    header("TableWraps", "program header table past", [](auto& h) { h.e_phoff = UINT64_MAX - 16; });
    header("TooManyHeaders", "program header table past", [](auto& h) { h.e_phnum = 0xFFFE; });
    header("SectionsOutside", "section header table past", [&](auto& h) { h.e_shoff = size - 8; });
    header("SectionsWrap", "section header table past", [](auto& h) { h.e_shoff = UINT64_MAX - 8; });
    header("TooManySections", "section header table past", [](auto& h) { h.e_shnum = 0xFF00; });
    header("SectionSize", "bad section header table", [](auto& h) { h.e_shentsize = 40; });
    segment("SegmentWraps", "reaches past the end", false, [](auto& ph) { ph.p_offset = UINT64_MAX - 0xFFF; });
    segment("SegmentOutside", "reaches past the end", true, [&](auto& ph) { ph.p_filesz = size; });
    segment("SegmentFar", "reaches past the end", true, [&](auto& ph) { ph.p_offset = size + 0x10000; });
    segment("SegmentBloated", "larger in the file", true, [](auto& ph) { ph.p_memsz = ph.p_filesz - 1; });
    return out;
}

// Copies a built module to `to` with its resource pack changed: `edit`
// sees every entry and may rewrite its bytes or drop it (false). The copy
// keeps its code. Empty, or why the copy could not be made.
using PackEdit = std::function<bool(const plat::ResourceObject&, std::vector<uint8_t>&)>;
inline std::string CopyWithEditedPack(const std::filesystem::path& from, const std::filesystem::path& to,
    const PackEdit& edit)
{
    std::error_code copied;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, copied);
    if (copied)
        return copied.message();
    std::vector<uint8_t> bytes;
    std::string error;
    if (plat::ReadPackFromFile(to.string(), bytes, error) != plat::PackFile::Found)
        return "no pack: " + error;
    plat::ResourcePack pack;
    if (!pack.Parse(bytes, error))
        return error;
    plat::ResourcePackWriter writer;
    for (const plat::ResourceObject& entry : pack.Entries()) {
        std::vector<uint8_t> data(pack.Data(entry), pack.Data(entry) + entry.size);
        if (edit(entry, data) && !writer.Add(entry.type, entry.name, std::move(data), error))
            return error;
    }
    return plat::AttachPackToFile(to.string(), writer.Build(), error) ? std::string() : error;
}

// The pack's entry is the text resource of that type and name (case
// ignored, as the pack compares).
inline bool IsEntry(const plat::ResourceObject& entry, const char* type, const std::string& name)
{
    const auto same = [](const std::string& a, const std::string& b) {
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
    };
    return entry.type.isText && same(entry.type.text, type) && entry.name.isText && same(entry.name.text, name);
}

// A shared object that is not one of the game's modules (`foreign`, without
// "GetDLLVersion") carrying the resource pack of a real item's module
// (`item`), written to `to`: the pack with its catalogue mark lets it pass
// for a module listed from its resources. Empty when written, else why not.
inline std::string WriteForeignModuleWithPack(const std::filesystem::path& foreign,
    const std::filesystem::path& item, const std::filesystem::path& to)
{
    std::error_code copied;
    std::filesystem::remove(to, copied);
    std::filesystem::copy_file(foreign, to, copied);
    if (copied)
        return copied.message();
    std::vector<uint8_t> pack;
    std::string error;
    if (plat::ReadPackFromFile(item.string(), pack, error) != plat::PackFile::Found)
        return "no pack: " + error;
    return plat::AttachPackToFile(to.string(), pack, error) ? std::string() : error;
}

} // namespace damaged_modules
