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
    return offset <= size && length <= size - offset;
}

// `count` entries of `entrySize` bytes at `offset` lie inside the file.
bool TableInside(uint64_t offset, uint64_t count, uint64_t entrySize, uint64_t size)
{
    if (entrySize != 0 && count > size / entrySize)
        return false;
    return Inside(offset, count * entrySize, size);
}

// Reads exactly `length` bytes at `offset`.
bool ReadAt(int fd, void* buffer, size_t length, uint64_t offset)
{
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        const ssize_t n = pread(fd, out, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        length -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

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

bool Check(int fd, uint64_t size, std::string& why)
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
    for (size_t i = 0; i < headers.size(); ++i) {
        const Phdr& ph = headers[i];
        if (!Inside(ph.p_offset, ph.p_filesz, size)) {
            why = "damaged or cut short (program header " + std::to_string(i) + " reaches past the end of the file)";
            return false;
        }
        if (ph.p_type == PT_LOAD && ph.p_filesz > ph.p_memsz) {
            why = "damaged shared object (segment " + std::to_string(i) + " larger in the file than in memory)";
            return false;
        }
    }

    // No section table at all is fine for the loader; one that is there
    // must be whole. With more than SHN_LORESERVE sections the count is in
    // the first section header.
    if (eh.e_shoff != 0) {
        if (eh.e_shentsize != sizeof(Shdr)) {
            why = "damaged shared object (bad section header table)";
            return false;
        }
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

} // namespace

bool CheckLoadableSharedObject(const std::string& path, std::string& why)
{
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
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
    return Check(file.Get(), static_cast<uint64_t>(st.st_size), why);
}

} // namespace plat
