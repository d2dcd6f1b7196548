// rescomp: the resource compiler. Compiles a module's resource script into a
// resource pack (format in Source/Platform/Files/ResourcePack.h) and stores packs
// at the end of module files.
//
// Modes:
//   rescomp --pack <script> <out.pack> [--depfile <file>] [--default-catalogue]
//       compiles the script into a pack file. --default-catalogue adds the
//       mark of an add-on whose "GetLoadInfo" lists its items with the
//       program's default reader (RCDATA "LOADINFO", the word 1): the
//       catalogue then reads them from the pack without running the module.
//   rescomp --attach <pack> <module file>
//       appends the pack and its trailer to a module file (a shared object
//       or an executable); a pack already there is replaced, never stacked.
//   rescomp --data-module <script> <out> [--depfile <file>]
//       compiles the script into a data-only module: the pack and its
//       trailer, nothing else.
// --depfile writes the files the script read, for the build's dependencies.
//
// Script syntax: one statement per line; blank lines and lines starting with
// '#' are ignored. Numbers are decimal. Texts are quoted, with the escapes
// \n \r \t \\ \" \' \xHH (never a zero character). A <name> is a number
// from 0 to 65535, a word that does not begin with a digit, or a quoted text
// (1 to 255 characters); texts are matched without regard to case when the
// program looks resources up. File names are quoted, relative to the
// script's folder ("/" or "\" between folders), and may not climb out of it
// with "..".
//
//   STRINGTABLE                         string resources; ids 0..65535
//   <id> "<text>"
//   END
//
//   MENU <name>
//   POPUP "<text>" [GRAYED]             a submenu, closed by its own END
//   MENUITEM "<text>" <command id> [GRAYED] [CHECKED]
//   MENUITEM SEPARATOR
//   END
//
//   ACCELERATORS <name>
//   "<c>" <command id> [CONTROL] [SHIFT] [ALT]    a character key
//   <vk> <command id> [CONTROL] [SHIFT] [ALT]     a virtual-key number 1..255
//   END
//
//   DIALOG <name> "<title>" <width> <height> "<font>" <points>
//   <KIND> <id> "<text>" <x> <y> <width> <height>
//   END
//       Geometry in dialog units; a control id may be -1. KIND is one of
//         PUSHBUTTON, DEFPUSHBUTTON   push buttons (the default one)
//         CHECKBOX                    a check box that ticks itself
//         LTEXT, CTEXT                static text, left-aligned or centred
//         GROUPBOX                    a labelled frame around other controls
//         EDITTEXT                    a one-line edit box
//         SCROLLBAR                   a horizontal scroll bar
//         GRAYFRAME                   a grey rectangle pictures are painted in
//         LISTBOX                     a list of lines to choose from
//
//   BITMAP <name> "<file>"              the file as a bitmap resource
//   ICON <name> "<file>"                the file as an icon resource
//   CURSOR <name> "<file>"              the file as a cursor resource
//   RESOURCE <type> <name> "<file>"     the file under any type: a word such
//                                       as BMP, FLH, WAV or TXT, or a number
//
//   STBL <number> "<name>" ...          a state-name table (type "STBL"; the
//   STBL <number> FILE "<list>"         format in Characters/StateMachine.h):
//                                       the names given inline, or one a line
//                                       of a list file (blank lines and lines
//                                       starting with '#' are skipped). The
//                                       first name is state 0's; names are
//                                       never empty.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/ResourcePack.h"
#include "rescomp/Script.h"

namespace {

struct ToolError {
    std::string message;
};

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ToolError{"cannot open " + path};
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw ToolError{"cannot read " + path};
    return data;
}

// Replaces the file atomically, so a failed run never leaves a partial
// output behind.
void WriteAll(const std::string& path, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b = {})
{
    std::vector<uint8_t> bytes = a;
    bytes.insert(bytes.end(), b.begin(), b.end());
    const plat::AtomicWriteResult written = plat::WriteFileAtomic(path, bytes);
    if (!written.Ok())
        throw ToolError{"cannot write " + path + ": " + written.Reason()};
}

std::string DepEscape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

void WriteDepfile(const std::string& depfile, const std::string& output, const std::vector<std::string>& inputs)
{
    std::string text = DepEscape(output) + ":";
    for (const std::string& in : inputs)
        text += " \\\n  " + DepEscape(in);
    text += "\n";
    WriteAll(depfile, std::vector<uint8_t>(text.begin(), text.end()));
}

// The pack again with the default catalogue's mark added.
std::vector<uint8_t> WithCatalogueMark(const std::vector<uint8_t>& bytes)
{
    plat::ResourcePack pack;
    std::string error;
    if (!pack.Parse(bytes, error))
        throw ToolError{error};
    plat::ResourcePackWriter writer;
    for (const plat::ResourceObject& entry : pack.Entries()) {
        const uint8_t* data = pack.Data(entry);
        if (!writer.Add(entry.type, entry.name, std::vector<uint8_t>(data, data + entry.size), error))
            throw ToolError{error};
    }
    if (!writer.Add(plat::ResKey::Number(10), plat::ResKey::Text("LOADINFO"), {1, 0, 0, 0}, error))
        throw ToolError{"the script already holds RCDATA LOADINFO: " + error};
    return writer.Build();
}

int Usage()
{
    std::cerr << "usage: rescomp --pack <script> <out.pack> [--depfile <file>] [--default-catalogue]\n"
                 "       rescomp --data-module <script> <out> [--depfile <file>]\n"
                 "       rescomp --attach <pack> <module file>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "--attach") {
            std::vector<uint8_t> bytes = ReadAll(args[1]);
            plat::ResourcePack pack;
            std::string error;
            if (!pack.Parse(bytes, error))
                throw ToolError{args[1] + ": " + error};
            if (!plat::AttachPackToFile(args[2], bytes, error))
                throw ToolError{error};
            return 0;
        }
        const bool markCatalogue = args.size() >= 4 && args.back() == "--default-catalogue" && args[0] == "--pack";
        if (markCatalogue)
            args.pop_back();
        if ((args.size() == 3 || (args.size() == 5 && args[3] == "--depfile")) &&
            (args[0] == "--pack" || args[0] == "--data-module")) {
            std::vector<std::string> inputs;
            std::vector<uint8_t> pack = rescomp::CompileScript(args[1], &inputs);
            if (markCatalogue)
                pack = WithCatalogueMark(pack);
            if (args[0] == "--pack")
                WriteAll(args[2], pack);
            else
                WriteAll(args[2], pack, plat::MakePackTrailer(0, static_cast<uint32_t>(pack.size())));
            if (args.size() == 5)
                WriteDepfile(args[4], args[2], inputs);
            return 0;
        }
        return Usage();
    } catch (const rescomp::ScriptError& e) {
        std::cerr << "rescomp: " << e.message << "\n";
    } catch (const ToolError& e) {
        std::cerr << "rescomp: " << e.message << "\n";
    } catch (const std::exception& e) {
        std::cerr << "rescomp: " << e.what() << "\n";
    }
    return 1;
}
