// rescomp: the resource compiler. Reads a module's resource script (a text
// file of resource blocks) and writes what the build needs of it.
//
// Script syntax: one item per line; blank lines and lines starting with '#'
// are ignored. Numbers are decimal; texts are quoted with C escapes.
//   STRINGTABLE
//   <id> "<text>"                       id 0..65535
//   END
//   DIALOG <id> "<title>" <width> <height> "<font>" <points>
//   <KIND> <id> "<text>" <x> <y> <width> <height>
//   END
// Dialog geometry is in dialog units. KIND is PUSHBUTTON, DEFPUSHBUTTON,
// CHECKBOX or LTEXT.
//
// Modes:
//   rescomp --program-cpp <script> <out.cpp>
//       the module's string table and dialog templates as C++ tables for
//       the program module.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

struct Control {
    int kind;
    int id;
    std::string text;
    int x, y, width, height;
};

struct Dialog {
    int id;
    std::string title;
    int width, height;
    std::string font;
    int points;
    std::vector<Control> controls;
};

struct Script {
    std::map<int, std::string> strings;
    std::map<int, Dialog> dialogs;
};

// Reads blank-separated fields: numbers and quoted texts.
class Fields {
public:
    Fields(const std::string& text, const std::string& file, int line) : m_Text(text), m_File(file), m_Line(line) {}

    long Number(long low, long high, const char* what)
    {
        Skip();
        bool negative = false;
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '-') {
            negative = true;
            ++m_Pos;
        }
        long value = 0;
        size_t digits = 0;
        while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9') {
            value = value * 10 + (m_Text[m_Pos++] - '0');
            if (++digits > 9)
                break;
        }
        if (negative)
            value = -value;
        if (digits == 0 || digits > 9 || value < low || value > high)
            Fail(m_File, m_Line, std::string("expected ") + what + " from " + std::to_string(low) + " to " + std::to_string(high));
        return value;
    }

    std::string Text()
    {
        Skip();
        return ParseQuoted(m_Text, m_Pos, m_File, m_Line);
    }

    std::string Word()
    {
        Skip();
        size_t start = m_Pos;
        while (m_Pos < m_Text.size() && m_Text[m_Pos] != ' ' && m_Text[m_Pos] != '\t')
            ++m_Pos;
        return m_Text.substr(start, m_Pos - start);
    }

    void End()
    {
        Skip();
        if (m_Pos != m_Text.size())
            Fail(m_File, m_Line, "unexpected text at the end of the line");
    }

private:
    void Skip()
    {
        while (m_Pos < m_Text.size() && (m_Text[m_Pos] == ' ' || m_Text[m_Pos] == '\t'))
            ++m_Pos;
    }

    const std::string& m_Text;
    const std::string& m_File;
    int m_Line;
    size_t m_Pos = 0;
};

int ControlKind(const std::string& word)
{
    if (word == "PUSHBUTTON")
        return 0;
    if (word == "DEFPUSHBUTTON")
        return 1;
    if (word == "CHECKBOX")
        return 2;
    if (word == "LTEXT")
        return 3;
    return -1;
}

Script ReadScript(const std::string& file)
{
    std::ifstream in(file);
    if (!in)
        throw ScriptError{"cannot open " + file};
    Script script;
    enum { None, Strings, InDialog } block = None;
    Dialog* dialog = nullptr;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        std::string text = Trim(raw);
        if (text.empty() || text[0] == '#')
            continue;
        Fields fields(text, file, line);
        if (block == None) {
            std::string word = fields.Word();
            if (word == "STRINGTABLE") {
                fields.End();
                block = Strings;
            } else if (word == "DIALOG") {
                Dialog d;
                d.id = static_cast<int>(fields.Number(0, 65535, "a dialog id"));
                d.title = fields.Text();
                d.width = static_cast<int>(fields.Number(1, 4096, "a width"));
                d.height = static_cast<int>(fields.Number(1, 4096, "a height"));
                d.font = fields.Text();
                d.points = static_cast<int>(fields.Number(1, 72, "a font size"));
                fields.End();
                auto [it, fresh] = script.dialogs.emplace(d.id, d);
                if (!fresh)
                    Fail(file, line, "dialog " + std::to_string(d.id) + " is defined twice");
                dialog = &it->second;
                block = InDialog;
            } else {
                Fail(file, line, "unknown resource block '" + word + "'");
            }
            continue;
        }
        if (text == "END") {
            block = None;
            continue;
        }
        if (block == Strings) {
            int id = static_cast<int>(fields.Number(0, 65535, "a string id"));
            std::string value = fields.Text();
            fields.End();
            if (!script.strings.emplace(id, value).second)
                Fail(file, line, "string id " + std::to_string(id) + " is defined twice");
            continue;
        }
        Control c;
        std::string kind = fields.Word();
        c.kind = ControlKind(kind);
        if (c.kind < 0)
            Fail(file, line, "unknown control kind '" + kind + "'");
        c.id = static_cast<int>(fields.Number(-1, 65535, "a control id"));
        c.text = fields.Text();
        c.x = static_cast<int>(fields.Number(0, 4096, "x"));
        c.y = static_cast<int>(fields.Number(0, 4096, "y"));
        c.width = static_cast<int>(fields.Number(0, 4096, "a width"));
        c.height = static_cast<int>(fields.Number(0, 4096, "a height"));
        fields.End();
        dialog->controls.push_back(c);
    }
    if (block != None)
        Fail(file, line, "resource block without END");
    return script;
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

void WriteProgramCpp(const Script& script, const std::string& out)
{
    std::ostringstream os;
    os << "// Generated by rescomp from the program's resource script. Do not edit.\n"
       << "#include \"Platform/Dialog.h\"\n"
       << "#include \"Platform/ProgramStrings.h\"\n\n"
       << "namespace plat {\n\n"
       << "const ProgramString kProgramStrings[] = {\n";
    for (const auto& [id, text] : script.strings)
        os << "    {" << id << ", " << CppLiteral(text) << "},\n";
    if (script.strings.empty())
        os << "    {-1, \"\"},\n";
    os << "};\n\n"
       << "const size_t kProgramStringCount = " << script.strings.size() << ";\n\n";
    for (const auto& [id, d] : script.dialogs) {
        os << "static const DialogControlDef s_Dialog" << id << "Controls[] = {\n";
        for (const Control& c : d.controls)
            os << "    {" << c.kind << ", " << c.id << ", " << CppLiteral(c.text) << ", " << c.x << ", " << c.y
               << ", " << c.width << ", " << c.height << "},\n";
        if (d.controls.empty())
            os << "    {3, -1, \"\", 0, 0, 0, 0},\n";
        os << "};\n\n";
    }
    os << "const DialogDef kProgramDialogs[] = {\n";
    for (const auto& [id, d] : script.dialogs)
        os << "    {" << id << ", " << CppLiteral(d.title) << ", " << d.width << ", " << d.height << ", "
           << CppLiteral(d.font) << ", " << d.points << ", s_Dialog" << id << "Controls, " << d.controls.size()
           << "},\n";
    if (script.dialogs.empty())
        os << "    {-1, \"\", 0, 0, \"\", 0, nullptr, 0},\n";
    os << "};\n\n"
       << "const size_t kProgramDialogCount = " << script.dialogs.size() << ";\n\n"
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
        if (argc == 4 && std::string(argv[1]) == "--program-cpp") {
            WriteProgramCpp(ReadScript(argv[2]), argv[3]);
            return 0;
        }
        std::cerr << "usage: rescomp --program-cpp <script> <out.cpp>\n";
        return 2;
    } catch (const ScriptError& e) {
        std::cerr << "rescomp: " << e.message << "\n";
        return 1;
    }
}
