// rescomp: the resource compiler. Reads a module's resource script (a text
// file of resource blocks) and writes what the build needs of it.
//
// Script syntax: one item per line; blank lines and lines starting with '#'
// are ignored.
//   STRINGTABLE
//   <id> "<text>"          id: decimal 0..65535; text with C escapes
//   END
//
// Modes:
//   rescomp --strings-cpp <script> <out.cpp>
//       the module's string table as a C++ table for the program module.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct ScriptError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what)
{
    std::ostringstream os;
    os << file << ":" << line << ": " << what;
    throw ScriptError{os.str()};
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Parses a quoted text with C escapes starting at s[pos] == '"'; pos ends
// after the closing quote.
std::string ParseQuoted(const std::string& s, size_t& pos, const std::string& file, int line)
{
    if (pos >= s.size() || s[pos] != '"')
        Fail(file, line, "expected a quoted text");
    ++pos;
    std::string out;
    while (true) {
        if (pos >= s.size())
            Fail(file, line, "unterminated text");
        char c = s[pos++];
        if (c == '"')
            break;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= s.size())
            Fail(file, line, "unterminated escape");
        char e = s[pos++];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case '\'': out += '\''; break;
        case 'x': {
            int value = 0, digits = 0;
            while (pos < s.size() && digits < 2 && HexValue(s[pos]) >= 0) {
                value = value * 16 + HexValue(s[pos++]);
                ++digits;
            }
            if (digits == 0)
                Fail(file, line, "\\x needs hex digits");
            if (value == 0)
                Fail(file, line, "a text cannot hold a zero character");
            out += static_cast<char>(value);
            break;
        }
        default:
            Fail(file, line, std::string("unknown escape \\") + e);
        }
    }
    return out;
}

std::map<int, std::string> ReadStrings(const std::string& file)
{
    std::ifstream in(file);
    if (!in)
        throw ScriptError{"cannot open " + file};
    std::map<int, std::string> strings;
    std::string raw;
    int line = 0;
    bool inTable = false;
    while (std::getline(in, raw)) {
        ++line;
        std::string text = Trim(raw);
        if (text.empty() || text[0] == '#')
            continue;
        if (!inTable) {
            if (text == "STRINGTABLE")
                inTable = true;
            else
                Fail(file, line, "unknown resource block '" + text + "'");
            continue;
        }
        if (text == "END") {
            inTable = false;
            continue;
        }
        size_t pos = 0;
        long id = 0;
        size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            id = id * 10 + (text[pos++] - '0');
            if (++digits > 5)
                break;
        }
        if (digits == 0 || id > 65535)
            Fail(file, line, "expected a string id from 0 to 65535");
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        std::string value = ParseQuoted(text, pos, file, line);
        if (!Trim(text.substr(pos)).empty())
            Fail(file, line, "unexpected text after the string");
        if (!strings.emplace(static_cast<int>(id), value).second)
            Fail(file, line, "string id " + std::to_string(id) + " is defined twice");
    }
    if (inTable)
        Fail(file, line, "STRINGTABLE without END");
    return strings;
}

std::string CppLiteral(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            out += esc;
        }
    }
    return out + "\"";
}

void WriteStringsCpp(const std::map<int, std::string>& strings, const std::string& out)
{
    std::ostringstream os;
    os << "// Generated by rescomp from the program's resource script. Do not edit.\n"
       << "#include \"Platform/ProgramStrings.h\"\n\n"
       << "namespace plat {\n\n"
       << "const ProgramString kProgramStrings[] = {\n";
    for (const auto& [id, text] : strings)
        os << "    {" << id << ", " << CppLiteral(text) << "},\n";
    os << "};\n\n"
       << "const size_t kProgramStringCount = " << strings.size() << ";\n\n"
       << "} // namespace plat\n";
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << os.str();
    if (!file)
        throw ScriptError{"cannot write " + out};
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 4 && std::string(argv[1]) == "--strings-cpp") {
            WriteStringsCpp(ReadStrings(argv[2]), argv[3]);
            return 0;
        }
        std::cerr << "usage: rescomp --strings-cpp <script> <out.cpp>\n";
        return 2;
    } catch (const ScriptError& e) {
        std::cerr << "rescomp: " << e.message << "\n";
        return 1;
    }
}
