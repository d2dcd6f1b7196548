// itemtable_writer: writes the item table of an add-on module (its resource
// 1003; layout in ItemTable.h).
//
//   itemtable_writer <out> [--count N] [--size-delta D] <item>...
//
// Each item is "<class name>|<display name>|<class id>|<flags>". --count
// stores N as the count in place of the number of items; --size-delta adds
// D zero bytes (D > 0) or drops -D bytes from the end (D < 0): both make
// tables the catalogue refuses, for tests. Exits with 2 on a bad argument
// and with 1 when the file cannot be written; the file is replaced
// atomically, never left half-written.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Files/AtomicWrite.h"
#include "itemtable/ItemTable.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: itemtable_writer <out> [--count N] [--size-delta D] <class|display|id|flags>...\n");
    return 2;
}

std::optional<long> Whole(const char* text)
{
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0')
        return std::nullopt;
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string outPath = argv[1];
    std::optional<int32_t> count;
    long delta = 0;
    std::vector<itemtable::Item> items;
    for (int i = 2; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--count") == 0 && hasValue) {
            const auto n = Whole(argv[++i]);
            if (!n || *n < INT32_MIN || *n > INT32_MAX)
                return Usage();
            count = static_cast<int32_t>(*n);
        } else if (std::strcmp(argv[i], "--size-delta") == 0 && hasValue) {
            const auto d = Whole(argv[++i]);
            if (!d)
                return Usage();
            delta = *d;
        } else {
            const auto item = itemtable::ParseItem(argv[i]);
            if (!item) {
                std::fprintf(stderr, "itemtable_writer: bad item \"%s\"\n", argv[i]);
                return Usage();
            }
            items.push_back(*item);
        }
    }

    const std::vector<uint8_t> table = itemtable::BuildTable(items, count, delta);
    const plat::AtomicWriteResult written = plat::WriteFileAtomic(outPath, table);
    if (!written.Ok()) {
        std::fprintf(stderr, "itemtable_writer: cannot write %s: %s\n", outPath.c_str(), written.Reason().c_str());
        return 1;
    }
    return 0;
}
