/*
 * Turns a line-based resource script into the bytes of a resource pack. CompileScript reads the
 * script from disk and hands its text to CompileScriptText, which runs one Compiler over it. The
 * Compiler remembers between lines which block it is inside: a header such as MENU opens a block,
 * the following lines fill it, and END closes it, when menus, accelerator tables and dialogs are
 * encoded and added to the pack. Each line is split by a Fields reader that lives just for that
 * line. A fault in the script or in a file it names ends the run with a ScriptError, so the caller
 * gets a whole pack or none.
 */
#include "rescomp/Script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "Platform/Files/ResourcePack.h"
#include "Platform/Widgets/Dialog.h"

namespace rescomp {

namespace {

using plat::ResKey;

// The message reads file:line: what, as in "a.txt:12: unterminated text". Since this throws and is
// marked noreturn, the code after a failed check may rely on the checked value without an else
// branch.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& what)
{
    throw ScriptError{file + ":" + std::to_string(line) + ": " + what};
}

// The carriage return is stripped along with the blanks because Fields treats only space and tab
// as blank: in a script with CRLF line ends, a return left in place would make the last field or
// End() fail.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Gives -1 for a character that is not a hex digit, which is what stops the digit loop of the \x
// escape in Fields::Text.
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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Compares as unsigned because plain char may be signed: a byte of 0x80 or above would then be
// negative, fall below 0x20 and be refused, and with it any UTF-8 text outside ASCII.
bool IsControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// Reads a whole file that must be a regular file (a folder opens as a
// stream on Linux and fails only on reading, with an exception). Empty
// `problem` on success; otherwise it says why.
std::vector<uint8_t> ReadRegular(const std::string& path, std::string& problem)
{
    // `problem` is set on failure but not cleared on success, so callers pass it in empty. They
    // must test it rather than the returned data, since an empty file also gives an empty vector.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A path whose status cannot be found out for another reason, such as a folder that may not be
    // searched, is also reported as not existing.
    if (ec || !std::filesystem::exists(status)) {
        problem = "does not exist";
        return {};
    }
    if (std::filesystem::is_directory(status)) {
        problem = "is a folder, not a file";
        return {};
    }
    if (!std::filesystem::is_regular_file(status)) {
        problem = "is not a regular file";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot be opened";
        return {};
    }
    // The catch is needed although exceptions were not turned on for the stream: the iterators
    // read straight from the stream buffer, which can throw by itself.
    try {
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            problem = "cannot be read";
            return {};
        }
        return data;
    } catch (const std::ios_base::failure&) {
        problem = "cannot be read";
        return {};
    }
}

// Reads the blank-separated fields of one line: numbers, quoted texts with C
// escapes, words, and resource names (a number, a word or a quoted text).
class Fields {
public:
    // Text and file name are kept as references, not copies, so both strings must outlive the
    // reader. Compiler::Run meets this by making a new Fields for each line, after the line's own
    // string.
    Fields(const std::string& text, const std::string& file, int line) : m_Text(text), m_File(file), m_Line(line) {}

    [[noreturn]] void Error(const std::string& what) const { Fail(m_File, m_Line, what); }

    // Reads an optional minus sign and up to nine digits, then requires a blank or the end of the
    // text, so "12x" and a lone "-" are refused. All faults share one message, which gives the
    // allowed range.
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
        while (m_Pos < m_Text.size() && IsDigit(m_Text[m_Pos])) {
            value = value * 10 + (m_Text[m_Pos++] - '0');
            // Stops at the tenth digit, which is enough to know the number is refused below.
            // Leading zeros count as digits too, so 0000000001 is an error although its value is
            // small.
            if (++digits > 9)
                break;
        }
        if (negative)
            value = -value;
        bool ended = m_Pos == m_Text.size() || IsBlank(m_Text[m_Pos]);
        if (digits == 0 || digits > 9 || !ended || value < low || value > high)
            Error(std::string("expected ") + what + " from " + std::to_string(low) + " to " + std::to_string(high));
        return value;
    }

    // Returns the characters between the quotes with the escapes resolved. An empty text "" is
    // accepted here; callers for which it has a special meaning, such as StateTable, refuse it
    // themselves.
    std::string Text()
    {
        Skip();
        if (m_Pos >= m_Text.size() || m_Text[m_Pos] != '"')
            Error("expected a quoted text");
        ++m_Pos;
        std::string out;
        while (true) {
            if (m_Pos >= m_Text.size())
                Error("unterminated text");
            char c = m_Text[m_Pos++];
            if (c == '"')
                break;
            // A raw zero or control byte is refused: the pack format forbids
            // zeros in texts, and a file name would be cut at one.
            if (IsControl(c)) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
                Error(std::string("a quoted text holds the raw control byte ") + hex +
                      " (write \\n, \\r, \\t or \\xHH instead)");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_Pos >= m_Text.size())
                Error("unterminated escape");
            char e = m_Text[m_Pos++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case '\'': out += '\''; break;
            case 'x': {
                int value = 0, digits = 0;
                // Takes one or two hex digits and leaves the rest as ordinary text: \x414 gives
                // the character 0x41 followed by the digit 4. Control characters can be written
                // this way, except zero.
                while (m_Pos < m_Text.size() && digits < 2 && HexValue(m_Text[m_Pos]) >= 0) {
                    value = value * 16 + HexValue(m_Text[m_Pos++]);
                    ++digits;
                }
                if (digits == 0)
                    Error("\\x needs hex digits");
                if (value == 0)
                    Error("a text cannot hold a zero character");
                out += static_cast<char>(value);
                break;
            }
            default:
                Error(std::string("unknown escape \\") + e);
            }
        }
        // Two fields must be separated, so "a""b" is an error and not two texts or one text with a
        // quote in it.
        if (m_Pos < m_Text.size() && !IsBlank(m_Text[m_Pos]))
            Error("expected a blank after the closing quote");
        return out;
    }

    // Returns an empty string at the end of the line, and callers rely on that: the empty word
    // matches no keyword and so ends in their unknown-word errors. Quotes have no meaning here, so
    // a word may contain them.
    std::string Word()
    {
        Skip();
        size_t start = m_Pos;
        while (m_Pos < m_Text.size() && !IsBlank(m_Text[m_Pos]))
            ++m_Pos;
        return m_Text.substr(start, m_Pos - start);
    }

    // A resource type or name: a number from 0 to 65535, a quoted text, or a
    // word that does not begin with a digit.
    ResKey Key(const char* what)
    {
        Skip();
        if (m_Pos >= m_Text.size())
            Error(std::string("expected ") + what);
        ResKey key;
        // The first character alone decides the form. A word such as 3D is therefore read as a
        // number and refused, and has to be quoted to serve as a name. The minus sign is sent the
        // same way so that -5 gets the range message instead of becoming a name.
        if (IsDigit(m_Text[m_Pos]) || m_Text[m_Pos] == '-') {
            key = ResKey::Number(static_cast<uint32_t>(Number(0, plat::kMaxResourceNumber, what)));
        } else if (m_Text[m_Pos] == '"') {
            key = ResKey::Text(Text());
        } else {
            key = ResKey::Text(Word());
        }
        // Applied to numbers and texts alike, so the pack's own rules for keys are reported at the
        // script line that broke them.
        std::string problem = plat::CheckResKey(key);
        if (!problem.empty())
            Error(problem);
        return key;
    }

    // The next word, left unread.
    std::string PeekWord()
    {
        size_t saved = m_Pos;
        std::string w = Word();
        m_Pos = saved;
        return w;
    }

    // May move past blanks but takes nothing else, so the next read sees the same field. The same
    // holds for AtEnd.
    bool PeekQuote()
    {
        Skip();
        return m_Pos < m_Text.size() && m_Text[m_Pos] == '"';
    }

    // A quoted text that a menu, dialog or string may hold.
    std::string ContentText()
    {
        std::string t = Text();
        if (t.size() > plat::kMaxContentText)
            Error("text too long (" + std::to_string(t.size()) + " characters, at most " +
                  std::to_string(plat::kMaxContentText) + ")");
        return t;
    }

    bool AtEnd()
    {
        Skip();
        return m_Pos == m_Text.size();
    }

    // Closes a statement of fixed form. Because a comment is recognised just at the start of a
    // line, a # after the last field is reported here as unexpected text.
    void End()
    {
        if (!AtEnd())
            Error("unexpected text at the end of the line");
    }

private:
    void Skip()
    {
        while (m_Pos < m_Text.size() && IsBlank(m_Text[m_Pos]))
            ++m_Pos;
    }

    const std::string& m_Text;
    const std::string& m_File;
    int m_Line;
    size_t m_Pos = 0;
};

// The control keywords and the kinds of the window system's dialogs
// (plat::ControlKind).
int ControlKind(const std::string& word)
{
    // Keywords are matched exactly, in capitals. The result is an int so that -1 can stand for an
    // unknown word, which DialogLine turns into an error.
    static const struct {
        const char* word;
        plat::ControlKind kind;
    } kinds[] = {
        {"PUSHBUTTON", plat::ControlKind::PushButton},
        {"DEFPUSHBUTTON", plat::ControlKind::DefPushButton},
        {"CHECKBOX", plat::ControlKind::CheckBox},
        {"LTEXT", plat::ControlKind::Static},
        {"CTEXT", plat::ControlKind::CenteredStatic},
        {"GROUPBOX", plat::ControlKind::GroupBox},
        {"EDITTEXT", plat::ControlKind::EditBox},
        {"TEXTVIEW", plat::ControlKind::TextView},
        {"SCROLLBAR", plat::ControlKind::HScrollBar},
        {"GRAYFRAME", plat::ControlKind::Frame},
        {"LISTBOX", plat::ControlKind::ListBox},
    };
    for (const auto& k : kinds)
        if (word == k.word)
            return static_cast<int>(k.kind);
    return -1;
}

// Holds the state of one compilation: line number, open block, the template being filled and the
// pack so far. Nothing resets the line number, the string ids or the pack, so an object is meant
// for one Run; CompileScriptText makes a new one per call.
class Compiler {
public:
    Compiler(const std::string& name, const std::string& folder, std::vector<std::string>* inputs)
        : m_File(name), m_Folder(folder), m_Inputs(inputs)
    {
    }

    std::vector<uint8_t> Run(const std::string& text)
    {
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            // Counted before blank lines and comments are skipped, so that messages give the line
            // number an editor shows.
            ++m_Line;
            std::string line = Trim(raw);
            if (line.empty() || line[0] == '#')
                continue;
            Fields fields(line, m_File, m_Line);
            // The block is chosen by the state earlier lines left behind. A header or END changes
            // m_Block while its own line is handled, and the change takes effect from the next
            // line on.
            switch (m_Block) {
            case Block::None: TopLevel(fields); break;
            case Block::Strings: StringLine(fields); break;
            case Block::Menu: MenuLine(fields); break;
            case Block::Accelerators: AcceleratorLine(fields); break;
            case Block::Dialog: DialogLine(fields); break;
            }
        }
        // Reports the line of the header, since the end of the script would not tell which block
        // was left open.
        if (m_Block != Block::None)
            Fail(m_File, m_BlockLine, m_BlockName + " block has no END");
        return m_Pack.Build();
    }

private:
    enum class Block { None, Strings, Menu, Accelerators, Dialog };

    // Called once the header has been parsed in full, while m_Line is still the header's line.
    // That line is kept for faults found at END or at the end of the script.
    void Open(Block block, const std::string& name)
    {
        m_Block = block;
        m_BlockName = name;
        m_BlockLine = m_Line;
    }

    // Turns a refusal by the pack writer into a script error. The line is a parameter because a
    // block's resource is added at END but reported at its header.
    void Add(ResKey type, ResKey name, std::vector<uint8_t> data, int line)
    {
        std::string error;
        if (!m_Pack.Add(std::move(type), std::move(name), std::move(data), error))
            Fail(m_File, line, error);
    }

    void TopLevel(Fields& f)
    {
        std::string word = f.Word();
        if (word == "STRINGTABLE") {
            f.End();
            Open(Block::Strings, word);
        } else if (word == "MENU") {
            m_Key = f.Key("a menu name or number");
            f.End();
            // Starts from an empty template so that nothing of an earlier menu carries over. The
            // stack then holds one pointer, to the top-level item list, which makes that list the
            // current one.
            m_Menu = plat::MenuTemplate{};
            m_MenuStack.assign(1, &m_Menu.items);
            Open(Block::Menu, word);
        } else if (word == "ACCELERATORS") {
            m_Key = f.Key("an accelerator table name or number");
            f.End();
            m_Accelerators.clear();
            Open(Block::Accelerators, word);
        } else if (word == "DIALOG") {
            m_Key = f.Key("a dialog name or number");
            m_Dialog = plat::DialogTemplate{};
            m_Dialog.title = f.ContentText();
            m_Dialog.width = static_cast<int32_t>(f.Number(1, 4096, "a width"));
            m_Dialog.height = static_cast<int32_t>(f.Number(1, 4096, "a height"));
            m_Dialog.font = f.ContentText();
            m_Dialog.points = static_cast<int32_t>(f.Number(1, 72, "a font size"));
            f.End();
            Open(Block::Dialog, word);
        } else if (word == "BITMAP" || word == "ICON" || word == "CURSOR") {
            int type = word == "BITMAP" ? plat::rt::Bitmap : word == "ICON" ? plat::rt::Icon : plat::rt::Cursor;
            ResKey name = f.Key("a resource name or number");
            std::string file = f.Text();
            f.End();
            Add(ResKey::Number(static_cast<uint32_t>(type)), std::move(name), ReadFile(file), m_Line);
        } else if (word == "RESOURCE") {
            ResKey type = f.Key("a resource type (a name such as BMP, or a number)");
            ResKey name = f.Key("a resource name or number");
            std::string file = f.Text();
            f.End();
            Add(std::move(type), std::move(name), ReadFile(file), m_Line);
        } else if (word == "STBL") {
            StateTable(f);
        } else if (word == "END") {
            f.Error("END without a block");
        } else {
            f.Error("unknown resource statement '" + word + "'");
        }
    }

    // STBL <number> "<name>" ... or STBL <number> FILE "<list>": a state-name
    // table (names each ended by a zero byte, the table by an empty name).
    void StateTable(Fields& f)
    {
        // Goes through Number and not Key, so a state table cannot have a text name.
        ResKey name = ResKey::Number(static_cast<uint32_t>(f.Number(0, 65535, "a table number")));
        std::vector<std::string> names;
        // Inline names are quoted, so the bare word FILE cannot be confused with a state called
        // "FILE", which PeekWord returns with its quotes.
        if (f.PeekWord() == "FILE") {
            f.Word();
            const std::string file = f.Text();
            f.End();
            const std::vector<uint8_t> list = ReadFile(file);
            std::istringstream lines(std::string(list.begin(), list.end()));
            std::string line;
            int number = 0;
            while (std::getline(lines, line)) {
                ++number;
                line = Trim(line);
                if (line.empty() || line[0] == '#')
                    continue;
                // Trimming has removed tabs at the ends, so this catches those inside a name, and
                // above all a zero byte, which would split the name in two. The message names the
                // list file and its own line, not the script's.
                for (char c : line)
                    if (IsControl(c))
                        Fail(file, number, "a state name holds a control character");
                names.push_back(line);
            }
        } else {
            while (!f.AtEnd()) {
                std::string one = f.Text();
                if (one.empty())
                    f.Error("a state name is empty (an empty name ends the table)");
                names.push_back(std::move(one));
            }
        }
        if (names.empty())
            f.Error("STBL needs at least one name");
        // For the names "idle" and "walk" this builds 4 + 1 + 4 + 1 bytes and then the final zero,
        // 11 in all. A reader finds the end by the empty name, which is why empty names are
        // refused or skipped above.
        std::vector<uint8_t> data;
        for (const std::string& one : names) {
            data.insert(data.end(), one.begin(), one.end());
            data.push_back(0);
        }
        data.push_back(0);
        Add(ResKey::Text("STBL"), std::move(name), std::move(data), m_Line);
    }

    void StringLine(Fields& f)
    {
        if (f.PeekWord() == "END") {
            f.Word();
            f.End();
            m_Block = Block::None;
            return;
        }
        auto id = static_cast<uint32_t>(f.Number(0, 65535, "a string id"));
        std::string value = f.Text();
        f.End();
        // The set is not cleared when a new STRINGTABLE opens, so an id must be unique over the
        // whole script. Each string becomes a resource of its own, numbered by its id.
        if (!m_StringIds.insert(id).second)
            f.Error("string id " + std::to_string(id) + " is defined twice");
        Add(ResKey::Number(plat::rt::String), ResKey::Number(id), std::vector<uint8_t>(value.begin(), value.end()),
            m_Line);
    }

    // Handles one line of a menu at any depth. Items go into the list on top of m_MenuStack: POPUP
    // pushes the new popup's list, END pops one, and the menu is encoded when the END that matches
    // the MENU header empties the stack.
    void MenuLine(Fields& f)
    {
        std::string word = f.Word();
        if (word == "END") {
            f.End();
            m_MenuStack.pop_back();
            if (m_MenuStack.empty()) {
                std::vector<uint8_t> data;
                std::string error;
                if (!plat::EncodeMenu(m_Menu, data, error))
                    Fail(m_File, m_BlockLine, error);
                Add(ResKey::Number(plat::rt::Menu), m_Key, std::move(data), m_BlockLine);
                m_Block = Block::None;
            }
            return;
        }
        plat::MenuItemTemplate item;
        if (word == "POPUP") {
            item.kind = plat::MenuItemTemplate::Popup;
            item.text = f.ContentText();
            item.flags = MenuFlags(f, false);
            // The top-level list counts as a level: the stack has size 1 before the first popup,
            // so it never grows beyond kMaxMenuDepth entries.
            if (static_cast<int>(m_MenuStack.size()) >= plat::kMaxMenuDepth)
                f.Error("menu popups nest deeper than " + std::to_string(plat::kMaxMenuDepth));
            if (m_MenuStack.back()->size() >= 0xFFFF)
                f.Error("too many items in one menu");
            auto* list = m_MenuStack.back();
            list->push_back(std::move(item));
            // The pointer must be taken after the push, as the item was moved into the list and
            // the push may have reallocated it. It stays valid while the popup is open, because
            // until its END new items go into the popup and not into the outer list.
            m_MenuStack.push_back(&list->back().items);
            return;
        }
        if (word != "MENUITEM")
            f.Error("expected POPUP, MENUITEM or END in a menu, not '" + word + "'");
        if (f.PeekWord() == "SEPARATOR") {
            f.Word();
            f.End();
            item.kind = plat::MenuItemTemplate::Separator;
        } else {
            item.kind = plat::MenuItemTemplate::Command;
            item.text = f.ContentText();
            item.id = static_cast<int32_t>(f.Number(0, 65535, "a command id"));
            item.flags = MenuFlags(f, true);
        }
        if (m_MenuStack.back()->size() >= 0xFFFF)
            f.Error("too many items in one menu");
        m_MenuStack.back()->push_back(std::move(item));
    }

    // Parses the rest of a menu line as flags.
    uint16_t MenuFlags(Fields& f, bool allowChecked)
    {
        // CHECKED is refused on popups, for which allowChecked is false. Options may come in any
        // order but not twice.
        uint16_t flags = 0;
        while (!f.AtEnd()) {
            std::string w = f.Word();
            uint16_t bit = 0;
            if (w == "GRAYED")
                bit = plat::menuflag::Grayed;
            else if (w == "CHECKED" && allowChecked)
                bit = plat::menuflag::Checked;
            else
                f.Error("unknown menu option '" + w + "'");
            if (flags & bit)
                f.Error("menu option '" + w + "' given twice");
            flags |= bit;
        }
        return flags;
    }

    void AcceleratorLine(Fields& f)
    {
        if (f.PeekWord() == "END") {
            f.Word();
            f.End();
            std::vector<uint8_t> data;
            std::string error;
            if (!plat::EncodeAccelerators(m_Accelerators, data, error))
                Fail(m_File, m_BlockLine, error);
            Add(ResKey::Number(plat::rt::Accelerator), m_Key, std::move(data), m_BlockLine);
            m_Block = Block::None;
            return;
        }
        plat::AcceleratorTemplate a;
        if (m_Accelerators.size() >= 0xFFFF)
            f.Error("too many accelerators in one table");
        if (f.PeekQuote()) {
            std::string key = f.Text();
            // The size is in bytes, so a character that takes several bytes in UTF-8 is refused.
            // An escape such as "\x1B" counts as one.
            if (key.size() != 1)
                f.Error("an accelerator key is one quoted character or a virtual-key number");
            // Without the cast, a byte such as 0xE9 could be negative as a char and become 0xFFE9
            // in a 16-bit key. The quoted form leaves the VirtualKey flag unset: "A" and 65 give
            // the same key value but differ in that flag.
            a.key = static_cast<unsigned char>(key[0]);
        } else {
            a.key = static_cast<uint16_t>(f.Number(1, 255, "a virtual-key number"));
            a.flags |= plat::accelflag::VirtualKey;
        }
        a.command = static_cast<int32_t>(f.Number(0, 65535, "a command id"));
        while (!f.AtEnd()) {
            std::string w = f.Word();
            uint16_t bit = w == "CONTROL" ? plat::accelflag::Control
                           : w == "SHIFT" ? plat::accelflag::Shift
                           : w == "ALT"   ? plat::accelflag::Alt
                                          : 0;
            if (bit == 0)
                f.Error("unknown accelerator modifier '" + w + "' (CONTROL, SHIFT or ALT)");
            if (a.flags & bit)
                f.Error("accelerator modifier '" + w + "' given twice");
            a.flags |= bit;
        }
        m_Accelerators.push_back(a);
    }

    // A control line reads, for example, LTEXT -1 "Name:" 10 12 60 8: kind, id, text, x, y, width,
    // height. The text is required for every kind, so a control without one is written with "". An
    // id may be -1, unlike command ids, which start at 0.
    void DialogLine(Fields& f)
    {
        std::string kind = f.Word();
        if (kind == "END") {
            f.End();
            std::vector<uint8_t> data;
            std::string error;
            if (!plat::EncodeDialog(m_Dialog, data, error))
                Fail(m_File, m_BlockLine, error);
            Add(ResKey::Number(plat::rt::Dialog), m_Key, std::move(data), m_BlockLine);
            m_Block = Block::None;
            return;
        }
        plat::DialogControlTemplate c;
        c.kind = ControlKind(kind);
        if (c.kind < 0)
            f.Error("unknown control kind '" + kind + "'");
        c.id = static_cast<int32_t>(f.Number(-1, 65535, "a control id"));
        if (m_Dialog.controls.size() >= 0xFFFF)
            f.Error("too many controls in one dialog");
        c.text = f.ContentText();
        c.x = static_cast<int32_t>(f.Number(0, 4096, "x"));
        c.y = static_cast<int32_t>(f.Number(0, 4096, "y"));
        c.width = static_cast<int32_t>(f.Number(0, 4096, "a width"));
        c.height = static_cast<int32_t>(f.Number(0, 4096, "a height"));
        f.End();
        m_Dialog.controls.push_back(std::move(c));
    }

    // Reads a file named by the script, relative to the script's folder.
    // Names that are absolute or climb out of the folder are refused.
    std::vector<uint8_t> ReadFile(const std::string& name)
    {
        if (name.empty())
            Fail(m_File, m_Line, "empty file name");
        std::string relative = name;
        // Backslashes become slashes first, so that the checks below see the parts of a name
        // written either way and the path also opens on systems where a backslash is an ordinary
        // character.
        for (char& c : relative)
            if (c == '\\')
                c = '/';
        bool drive = relative.size() >= 2 && relative[1] == ':';
        if (relative[0] == '/' || drive)
            Fail(m_File, m_Line, "file name '" + name + "' must be relative to the script's folder");
        std::istringstream parts(relative);
        std::string part;
        // Compares whole parts of the name: "a..b.bmp" is accepted, while "art/../x.bmp" is
        // refused even though it would lead back into the folder.
        while (std::getline(parts, part, '/'))
            if (part == "..")
                Fail(m_File, m_Line, "file name '" + name + "' climbs out of the script's folder");
        // An empty folder means the name is used as it stands, relative to the current directory.
        std::string path = m_Folder.empty() ? relative : m_Folder + "/" + relative;
        std::string problem;
        std::vector<uint8_t> data = ReadRegular(path, problem);
        if (!problem.empty())
            Fail(m_File, m_Line, "cannot read file '" + name + "': it " + problem);
        // Recorded after a successful read, with the folder in front. A file named by two
        // statements is read twice and listed twice.
        if (m_Inputs != nullptr)
            m_Inputs->push_back(path);
        return data;
    }

    std::string m_File;
    std::string m_Folder;
    // May be null when the caller does not want the list. It belongs to the caller and must
    // outlive the run.
    std::vector<std::string>* m_Inputs;
    int m_Line = 0;
    Block m_Block = Block::None;
    std::string m_BlockName;
    int m_BlockLine = 0;
    plat::ResourcePackWriter m_Pack;
    // Set by a MENU, ACCELERATORS or DIALOG header and used at the block's END. One member serves
    // all three because blocks of different kinds cannot nest.
    ResKey m_Key;
    plat::MenuTemplate m_Menu;
    // Lists of the menus now open, outermost first, pointing into m_Menu. Replacing or copying
    // m_Menu while a menu block is open would leave them pointing at the wrong items.
    std::vector<std::vector<plat::MenuItemTemplate>*> m_MenuStack;
    std::vector<plat::AcceleratorTemplate> m_Accelerators;
    plat::DialogTemplate m_Dialog;
    std::set<uint32_t> m_StringIds;
};

} // namespace

std::vector<uint8_t> CompileScriptText(const std::string& text, const std::string& name, const std::string& folder,
                                       std::vector<std::string>* inputs)
{
    // The script text itself has no path on disk here, so `inputs` receives just the files it
    // names; `name` serves for messages alone.
    return Compiler(name, folder, inputs).Run(text);
}

std::vector<uint8_t> CompileScript(const std::string& scriptPath, std::vector<std::string>* inputs)
{
    std::string problem;
    const std::vector<uint8_t> bytes = ReadRegular(scriptPath, problem);
    if (!problem.empty())
        throw ScriptError{"cannot read " + scriptPath + ": it " + problem};
    const std::string text(bytes.begin(), bytes.end());
    // The script comes first in the list, before the files it names. As the caller's vector is
    // filled directly, it also holds the paths read so far when a later line throws.
    if (inputs != nullptr)
        inputs->push_back(scriptPath);
    // For a script given without a folder, such as "game.txt", this is empty, and files are then
    // looked up from the current directory, which is where the script was found.
    std::string folder = std::filesystem::path(scriptPath).parent_path().string();
    return CompileScriptText(text, scriptPath, folder, inputs);
}

} // namespace rescomp
