#pragma once
// The check a code module passes before the dynamic loader opens it.
//
// The loader maps each segment of a shared object straight from the file.
// A segment that runs past the end of a file cut short (a broken download,
// a full disc) is mapped all the same, and the first touch of a page beyond
// the end kills the process with SIGBUS, before any error can be returned.
// So a module is opened only when it is an ELF shared object for this
// machine and every part of the file that the loader maps or reads lies
// inside the file.

#include <string>
#include <vector>

namespace plat {

// Checks the ELF file at `path`: identification (magic, class, data
// encoding and version) and machine of this process, type ET_DYN, program
// headers of this machine's size, and the program header table, each
// program header's file range (offset + file size) and the section header
// table all inside the file. A loadable segment's file size must not
// exceed its memory size. False, with the reason in `why`, otherwise.
// All range arithmetic is done in 64 bits without overflow.
bool CheckLoadableSharedObject(const std::string& path, std::string& why);

// Which of `names` the shared object at `path` exports, read from the file
// as the dynamic loader's symbol look-up finds them, without loading it
// (none of its code runs): through the symbol hash table (GNU or System V)
// of its dynamic segment, a defined global or weak function or object of
// default or protected visibility. `exported[i]` answers for `names[i]`;
// an object without a dynamic segment or hash table exports nothing. False,
// with the reason in `why`, when the file fails the check above or its
// dynamic table, hash table, symbols or names are not whole inside its
// loadable segments. Every read is bounded by the file and every walk by
// the number of symbols the file can hold.
bool FindExportedSymbols(const std::string& path, const std::vector<std::string>& names,
    std::vector<bool>& exported, std::string& why);

} // namespace plat
