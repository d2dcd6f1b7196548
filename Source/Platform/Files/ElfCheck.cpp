/*
 * Judges an ELF shared object by reading its bytes through a descriptor, without mapping or
 * loading it, and answers which names it exports. Both public calls open the path, take the size
 * from the open file and run Check, which goes from the ELF header to the program headers and then
 * the section table. The name look-up continues from the segments Check hands back: the dynamic
 * segment gives table addresses, ImageReader turns addresses into file offsets, and ExportReader
 * walks a hash table through it. The two readers keep references to the segments and tables, which
 * must outlive them. In the hash walk, ok set to false means a damaged table, while a plain false
 * means the name is absent.
 */
#include "Platform/Files/ElfCheck.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plat {

namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);

// The identification of the objects this process can load.
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
#elif defined(__arm__)
constexpr uint16_t kMachine = EM_ARM;
#elif defined(__riscv)
constexpr uint16_t kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr uint16_t kMachine = EM_PPC64;
#else
#error "the ELF machine of this processor is not known here"
#endif

// [offset, offset + length) lies inside a file of `size` bytes; written so
// that no sum can overflow.
bool Inside(uint64_t offset, uint64_t length, uint64_t size)
{
    // The subtraction cannot wrap because the first test has shown offset <= size. With size 100,
    // offset 90 and length 20 this compares 20 with 10 and refuses; offset 100 with length 0
    // passes.
    return offset <= size && length <= size - offset;
}

// `count` entries of `entrySize` bytes at `offset` lie inside the file.
bool TableInside(uint64_t offset, uint64_t count, uint64_t entrySize, uint64_t size)
{
    // Dividing first keeps the product below from overflowing. With size 1000 and entries of 56
    // bytes, up to 17 entries (952 bytes) get through, and Inside then takes the offset into
    // account.
    if (entrySize != 0 && count > size / entrySize)
        return false;
    return Inside(offset, count * entrySize, size);
}

// Reads exactly `length` bytes at `offset`.
bool ReadAt(int fd, void* buffer, size_t length, uint64_t offset)
{
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        // pread may deliver fewer bytes than asked, so the loop advances by what came. It takes
        // the offset as an argument and leaves the descriptor's own position alone, so reads can
        // come in whatever order.
        const ssize_t n = pread(fd, out, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before length bytes were read, which can happen even after a
        // range check if the file shrinks meanwhile.
        if (n <= 0)
            return false;
        out += n;
        length -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// Owns a descriptor and closes it on every way out of a scope. A negative value from a failed open
// may be held too, so that OpenRegular can report it. Copying is forbidden because two owners
// would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Each step relies on the ones before it: the signature, class and machine must match before the
// rest of the header can be read as this process's own structures. The segments are handed out
// before the section table is checked, so a caller must not use them when the result is false.
bool Check(int fd, uint64_t size, std::string& why, std::vector<Phdr>* segments = nullptr)
{
    Ehdr eh {};
    if (size < sizeof eh || !ReadAt(fd, &eh, sizeof eh, 0)) {
        why = "not a shared object (shorter than an ELF header)";
        return false;
    }
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) {
        why = "not a shared object (no ELF signature)";
        return false;
    }
    if (eh.e_ident[EI_CLASS] != kClass || eh.e_ident[EI_DATA] != kData || eh.e_machine != kMachine) {
        why = "shared object for another kind of machine";
        return false;
    }
    if (eh.e_ident[EI_VERSION] != EV_CURRENT || eh.e_version != EV_CURRENT) {
        why = "damaged shared object (unknown ELF version)";
        return false;
    }
    if (eh.e_type != ET_DYN) {
        why = "not a shared object (ELF file of another type)";
        return false;
    }

    // PN_XNUM marks a header count too large for the field, with the real one kept elsewhere. Such
    // files are refused, so e_phnum below is the true count.
    if (eh.e_phnum == 0 || eh.e_phnum == PN_XNUM || eh.e_phentsize != sizeof(Phdr)) {
        why = "damaged shared object (bad program header table)";
        return false;
    }
    if (!TableInside(eh.e_phoff, eh.e_phnum, sizeof(Phdr), size)) {
        why = "damaged or cut short (program header table past the end of the file)";
        return false;
    }
    std::vector<Phdr> headers(eh.e_phnum);
    if (!ReadAt(fd, headers.data(), headers.size() * sizeof(Phdr), eh.e_phoff)) {
        why = "cannot read the program headers";
        return false;
    }
    // Program headers of every type are tested here, not just loadable ones. The later reads of
    // the dynamic segment and of mapped addresses depend on these ranges being inside the file.
    for (size_t i = 0; i < headers.size(); ++i) {
        const Phdr& ph = headers[i];
        if (!Inside(ph.p_offset, ph.p_filesz, size)) {
            why = "damaged or cut short (program header " + std::to_string(i) + " reaches past the end of the file)";
            return false;
        }
        // The opposite case is normal: memory beyond the file part is filled with zeros, as for
        // uninitialised data.
        if (ph.p_type == PT_LOAD && ph.p_filesz > ph.p_memsz) {
            why = "damaged shared object (segment " + std::to_string(i) + " larger in the file than in memory)";
            return false;
        }
    }

    if (segments != nullptr)
        *segments = headers;

    // No section table at all is fine for the loader; one that is there
    // must be whole. With more than SHN_LORESERVE sections the count is in
    // the first section header.
    if (eh.e_shoff != 0) {
        if (eh.e_shentsize != sizeof(Shdr)) {
            why = "damaged shared object (bad section header table)";
            return false;
        }
        // A count of 0 with a table present means that the number did not fit the 16-bit field, so
        // the first header has to be read, after its own range check, before the table's size is
        // known.
        uint64_t count = eh.e_shnum;
        if (count == 0) {
            Shdr first {};
            if (!Inside(eh.e_shoff, sizeof first, size) || !ReadAt(fd, &first, sizeof first, eh.e_shoff)) {
                why = "damaged or cut short (section header table past the end of the file)";
                return false;
            }
            count = first.sh_size;
        }
        if (!TableInside(eh.e_shoff, count, sizeof(Shdr), size)) {
            why = "damaged or cut short (section header table past the end of the file)";
            return false;
        }
    }
    return true;
}

using Dyn = ElfW(Dyn);
using Sym = ElfW(Sym);

// The bytes of a shared object at addresses of its loadable segments, read
// from the file: an address range is read only when it lies whole inside the
// file part of one segment.
class ImageReader {
public:
    ImageReader(int fd, uint64_t size, const std::vector<Phdr>& segments)
        : m_fd(fd), m_Size(size), m_Segments(segments)
    {
    }

    bool Read(uint64_t address, void* out, size_t length) const
    {
        for (const Phdr& ph : m_Segments) {
            if (ph.p_type != PT_LOAD || address < ph.p_vaddr)
                continue;
            // For a segment at address 0x1000 with file offset 0x400 and 0x200 bytes in the file,
            // address 0x1100 gives into = 0x100 and is read from offset 0x500. A range reaching
            // into the zero-filled part behind p_filesz does not fit and is not found.
            const uint64_t into = address - ph.p_vaddr;
            if (into > ph.p_filesz || length > ph.p_filesz - into)
                continue;
            // The first segment that holds the whole range decides; a failed read does not go on
            // to the next one. The sum cannot overflow for segments that passed Check, since their
            // file ranges end within the file.
            return Inside(ph.p_offset + into, length, m_Size) && ReadAt(m_fd, out, length, ph.p_offset + into);
        }
        return false;
    }

    // address + count * entry, false when it does not fit in 64 bits.
    static bool At(uint64_t address, uint64_t count, uint64_t entry, uint64_t& out)
    {
        // The limit is rearranged so that neither the product nor the sum is computed before it is
        // known to fit.
        if (entry != 0 && count > (UINT64_MAX - address) / entry)
            return false;
        out = address + count * entry;
        return true;
    }

private:
    int m_fd;
    uint64_t m_Size;
    // Held by reference, so the vector must stay alive and unchanged while the reader is used.
    const std::vector<Phdr>& m_Segments;
};

// The dynamic table's entries the symbol look-up needs.
struct DynamicTables {
    // These are addresses in the object's own address space, not file offsets, and go through
    // ImageReader; stringsSize is a length in bytes. The flags below tell a missing entry from an
    // address of zero.
    uint64_t symbols = 0, strings = 0, stringsSize = 0, sysvHash = 0, gnuHash = 0;
    bool hasSymbols = false, hasStrings = false, hasSysv = false, hasGnu = false;
};

// The hash of the System V table. Whatever reaches the top four bits is folded back and cleared,
// so results stay within 28 bits. For "ab" h goes from 0x61 to 0x610 + 0x62 = 0x672.
uint32_t SysvHash(const std::string& name)
{
    uint32_t h = 0;
    for (unsigned char c : name) {
        h = (h << 4) + c;
        const uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// The hash of the GNU table, wrapping at 32 bits. For "a" it is 5381 * 33 + 97 = 177670.
// Characters are taken as unsigned, since a negative value for bytes above 127 would give another
// hash.
uint32_t GnuHash(const std::string& name)
{
    uint32_t h = 5381;
    for (unsigned char c : name)
        h = h * 33 + c;
    return h;
}

class ExportReader {
public:
    // A symbol table inside the file cannot hold more entries than the file size divided by the
    // size of one. This bound ends the chain walks even when the tables' own counts are nonsense.
    ExportReader(const ImageReader& image, const DynamicTables& tables, uint64_t fileSize)
        : m_Image(image), m_Tables(tables), m_MaxSymbols(fileSize / sizeof(Sym) + 1)
    {
    }

    // Whether the name is exported; false in `ok` when a table is damaged.
    bool Exports(const std::string& name, bool& ok) const
    {
        ok = true;
        if (!m_Tables.hasSymbols || !m_Tables.hasStrings)
            return false;
        // The GNU table alone decides when it is present; a name it does not have is not looked
        // for again in the System V table.
        if (m_Tables.hasGnu)
            return GnuLookUp(name, ok);
        if (m_Tables.hasSysv)
            return SysvLookUp(name, ok);
        return false;
    }

private:
    // Symbol `index` is a definition the loader hands out under `name`.
    bool Matches(uint64_t index, const std::string& name, bool& ok) const
    {
        Sym sym {};
        uint64_t symbolAt = 0;
        if (!ImageReader::At(m_Tables.symbols, index, sizeof(Sym), symbolAt)
            || !m_Image.Read(symbolAt, &sym, sizeof sym)) {
            ok = false;
            return false;
        }
        // Binding is the upper four bits of st_info and type the lower four, in both ELF classes,
        // so the 64-bit macros serve 32-bit objects as well. An st_info of 0x12 is binding 1
        // (global) and type 2 (function).
        const unsigned bind = ELF64_ST_BIND(sym.st_info);
        const unsigned type = ELF64_ST_TYPE(sym.st_info);
        const unsigned visibility = ELF64_ST_VISIBILITY(sym.st_other);
        if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE)
            || (type != STT_FUNC && type != STT_OBJECT && type != STT_NOTYPE && type != STT_GNU_IFUNC)
            || (visibility != STV_DEFAULT && visibility != STV_PROTECTED))
            return false;
        // The name and its terminating zero, inside the string table.
        const uint64_t length = name.size() + 1;
        // A name that would run past the string table cannot be the wanted one, so this is a
        // mismatch and not damage. With 100 bytes of strings and st_name 98, "ab" needs 3 bytes
        // but 2 are left.
        if (sym.st_name >= m_Tables.stringsSize || length > m_Tables.stringsSize - sym.st_name)
            return false;
        std::string text(length, '\0');
        uint64_t at = 0;
        if (!ImageReader::At(m_Tables.strings, sym.st_name, 1, at) || !m_Image.Read(at, text.data(), text.size())) {
            ok = false;
            return false;
        }
        // The final zero must match as well; otherwise looking for "foo" would accept a symbol
        // named "foobar".
        return text.compare(0, name.size(), name) == 0 && text.back() == '\0';
    }

    // Reads entry `index` of an array of 32-bit words at `base`. The bytes are used as they come,
    // which works because Check accepts only this machine's byte order.
    bool Word(uint64_t base, uint64_t index, uint32_t& out, bool& ok) const
    {
        uint64_t at = 0;
        if (!ImageReader::At(base, index, sizeof(uint32_t), at) || !m_Image.Read(at, &out, sizeof out)) {
            ok = false;
            return false;
        }
        return true;
    }

    bool SysvLookUp(const std::string& name, bool& ok) const
    {
        uint32_t buckets = 0, chains = 0;
        const uint64_t table = m_Tables.sysvHash;
        // The table is two counts, then the buckets, then one chain link for each symbol. With 3
        // buckets, bucket b is word 2 + b and the link of symbol i is word 5 + i. Zero buckets
        // means nothing is exported, and returning here also avoids a division by zero.
        if (!Word(table, 0, buckets, ok) || !Word(table, 1, chains, ok) || buckets == 0)
            return false;
        uint32_t index = 0;
        if (!Word(table, 2 + uint64_t(SysvHash(name) % buckets), index, ok))
            return false;
        // A chain visits each symbol at most once; a longer one loops.
        for (uint64_t steps = 0; index != STN_UNDEF; ++steps) {
            if (index >= chains || steps >= chains || steps >= m_MaxSymbols) {
                ok = false;
                return false;
            }
            if (Matches(index, name, ok))
                return true;
            // index names the symbol just tried and receives the next link. The word's position is
            // computed before the call, so overwriting it is harmless.
            if (!ok || !Word(table, 2 + uint64_t(buckets) + index, index, ok))
                return false;
        }
        return false;
    }

    bool GnuLookUp(const std::string& name, bool& ok) const
    {
        uint32_t header[4] = {};
        const uint64_t table = m_Tables.gnuHash;
        for (uint64_t i = 0; i < 4; ++i)
            if (!Word(table, i, header[i], ok))
                return false;
        // The fourth header word is read but not used: it belongs to the Bloom filter, which only
        // speeds up misses. The filter is skipped and just its size matters here, for finding the
        // buckets.
        const uint32_t buckets = header[0], first = header[1], bloomWords = header[2];
        if (buckets == 0)
            return false;
        uint64_t bucketTable = 0, chainTable = 0;
        // On a 64-bit machine with 2 filter words and 3 buckets, the buckets start at table + 32
        // and the chains at table + 44.
        if (!ImageReader::At(table + 16, bloomWords, sizeof(ElfW(Addr)), bucketTable)
            || !ImageReader::At(bucketTable, buckets, sizeof(uint32_t), chainTable)) {
            ok = false;
            return false;
        }
        const uint32_t hash = GnuHash(name);
        uint32_t index = 0;
        // Symbols below `first` are not in the hash table, so such a bucket value means an empty
        // chain. The test also keeps index - first from wrapping below.
        if (!Word(bucketTable, hash % buckets, index, ok) || index < first)
            return false;
        for (uint64_t steps = 0;; ++steps, ++index) {
            uint32_t chained = 0;
            // Consecutive symbols form a chain, so the walk simply counts up until an end mark. A
            // table without one is stopped by the symbol bound, by the last index before wrapping,
            // or by a read outside the segments.
            if (steps >= m_MaxSymbols || index == UINT32_MAX || !Word(chainTable, index - first, chained, ok)) {
                ok = false;
                return false;
            }
            // The lowest bit of a chain word marks the end of the chain and is not part of the
            // hash, so it is set on both sides: 0x1234 and 0x1235 agree. Different names can share
            // a hash, hence the full comparison in Matches.
            if ((chained | 1u) == (hash | 1u) && Matches(index, name, ok))
                return true;
            if (!ok || (chained & 1u) != 0)
                return false;
        }
    }

    const ImageReader& m_Image;
    const DynamicTables& m_Tables;
    uint64_t m_MaxSymbols;
};

// Reads the dynamic segment's entries the look-up needs.
bool ReadDynamicTables(int fd, const Phdr& dynamic, DynamicTables& tables, std::string& why)
{
    // The table ends at DT_NULL or at the end of its segment.
    const uint64_t count = dynamic.p_filesz / sizeof(Dyn);
    // The size is bounded by the file, because Check has placed this segment's file range inside
    // it. Bytes left over after the last whole entry are ignored.
    std::vector<Dyn> entries(static_cast<size_t>(count));
    if (count > 0 && !ReadAt(fd, entries.data(), entries.size() * sizeof(Dyn), dynamic.p_offset)) {
        why = "cannot read the dynamic table";
        return false;
    }
    // Entries may come in whatever order; if a tag is repeated, the later one wins.
    for (const Dyn& d : entries) {
        if (d.d_tag == DT_NULL)
            break;
        switch (d.d_tag) {
        case DT_SYMTAB: tables.symbols = d.d_un.d_ptr; tables.hasSymbols = true; break;
        case DT_STRTAB: tables.strings = d.d_un.d_ptr; tables.hasStrings = true; break;
        case DT_STRSZ: tables.stringsSize = d.d_un.d_val; break;
        case DT_HASH: tables.sysvHash = d.d_un.d_ptr; tables.hasSysv = true; break;
        case DT_GNU_HASH: tables.gnuHash = d.d_un.d_ptr; tables.hasGnu = true; break;
        // Symbols are located as index * sizeof(Sym), so a table with another entry size would be
        // read at wrong places.
        case DT_SYMENT:
            if (d.d_un.d_val != sizeof(Sym)) {
                why = "damaged shared object (symbols of another size)";
                return false;
            }
            break;
        default: break;
        }
    }
    return true;
}

// Opens a file for the checks: a regular file, never waited on.
bool OpenRegular(const FileDescriptor& file, uint64_t& size, std::string& why)
{
    // errno still holds the error of the caller's open, so nothing that may change it can be put
    // between the two.
    if (file.Get() < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(file.Get(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

} // namespace

bool CheckLoadableSharedObject(const std::string& path, std::string& why)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait here, before OpenRegular
    // could refuse it.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    uint64_t size = 0;
    return OpenRegular(file, size, why) && Check(file.Get(), size, why);
}

bool FindExportedSymbols(const std::string& path, const std::vector<std::string>& names,
    std::vector<bool>& exported, std::string& why)
{
    // Sized before anything can fail, so the caller finds one answer for each name, all false, on
    // the early returns too.
    exported.assign(names.size(), false);
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    uint64_t size = 0;
    std::vector<Phdr> segments;
    if (!OpenRegular(file, size, why) || !Check(file.Get(), size, why, &segments))
        return false;
    const Phdr* dynamic = nullptr;
    // The first dynamic segment counts; the pointer refers into `segments`, which is not changed
    // afterwards.
    for (const Phdr& ph : segments)
        if (ph.p_type == PT_DYNAMIC && dynamic == nullptr)
            dynamic = &ph;
    if (dynamic == nullptr)
        return true;
    DynamicTables tables;
    if (!ReadDynamicTables(file.Get(), *dynamic, tables, why))
        return false;
    const ImageReader image(file.Get(), size, segments);
    const ExportReader reader(image, tables, size);
    for (size_t i = 0; i < names.size(); ++i) {
        bool ok = true;
        exported[i] = reader.Exports(names[i], ok);
        if (!ok) {
            why = "damaged shared object (its dynamic symbols reach past its segments)";
            // Answers found before the damage showed are withdrawn as well, so a failed call
            // reports no exports at all.
            exported.assign(names.size(), false);
            return false;
        }
    }
    return true;
}

} // namespace plat
