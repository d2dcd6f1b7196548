// The baby-book format tool.
//   babybook write <listing> <book>   writes a ".babybook" file from a listing
//   babybook print <book>             prints a book as a listing
// The listing is BabyBookListing.h's.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "BabyBookListing.h"

namespace {

bool ReadAll(const char* path, std::string& bytes)
{
    // Binary mode keeps CR LF pairs as they are, which matters because captions use them as line
    // breaks.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int Usage()
{
    std::cerr << "usage: babybook write <listing> <book>\n       babybook print <book>\n";
    // Wrong usage ends with 2, a failed read, parse or write with 1.
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    // One array serves both commands; static storage keeps it off main's stack.
    static BabyBookPages pages;
    std::string bytes;
    if (command == "write" && argc == 4) {
        if (!ReadAll(argv[2], bytes)) {
            std::cerr << "babybook: cannot read " << argv[2] << "\n";
            return 1;
        }
        std::string error;
        const int count = ParseBabyBookListing(bytes, pages, error);
        // The listing is checked in full before the output is opened with trunc, so a bad listing
        // leaves an existing book untouched.
        if (count < 0) {
            std::cerr << "babybook: " << argv[2] << ": " << error << "\n";
            return 1;
        }
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << WriteBabyBookText(pages, count);
        // Closing flushes what is still buffered, so the one test after it catches a failed open,
        // write or flush.
        out.close();
        if (!out) {
            std::cerr << "babybook: cannot write " << argv[3] << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "print" && argc == 3) {
        if (!ReadAll(argv[2], bytes)) {
            std::cerr << "babybook: cannot read " << argv[2] << "\n";
            return 1;
        }
        const int count = ReadBabyBookText(bytes, pages);
        std::cout << BabyBookListing(pages, count);
        // A failed standard output, such as a closed pipe that was noticed, also counts as an
        // error.
        return std::cout ? 0 : 1;
    }
    return Usage();
}
