/*
 * Assembles script text into the binary script file and lists such a file as text again. The text
 * becomes tokens, includes are put in their place, and a first pass records the declarations while
 * action bodies stay as tokens. A second pass resolves names and compiles the bodies to words, so
 * an action may refer to one declared further down. An import runs the same steps on another file
 * and hands over its declarations. One message list is shared by all these steps, and the bytes
 * are written only while it is empty.
 */
#include "scpasm/ScriptAssembler.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "Foundation/XApex.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/ByteStream.h"
#include "Script/ScriptNames.h"

namespace scpasm {

namespace {

// Limits the nesting of imports and, counted separately, of includes, so a file that names itself
// ends in an error instead of endless recursion.
constexpr int cMaxImportDepth = 8;
// A main file's actions are numbered below this; unused numbers below the
// highest become empty slots.
constexpr int32_t cMainActionNumberLimit = 10000;
// Words from cVerbWordBase upward stand for verbs, so a frame number that high would be read back
// as a verb.
constexpr int32_t cMaxFrameWord = cVerbWordBase - 1;

// ---- tokens ----

struct Token {
    // Keywords and verbs have no type of their own: they arrive as Name and are told apart by
    // their text.
    enum Type { Name, Number, String, LParen, RParen, Comma, End };
    Type type = End;
    std::string text;
    // Tokenize stores a value that fits in 32 bits, or 0 after reporting one that does not, so the
    // later casts to int32_t lose nothing.
    int64_t number = 0;
    // Tokenize counts from 1. Zero marks a token that was made up, such as the end token in
    // CompileValue.
    int line = 0;
    // Which text the token came from (the assembled file is 0, included
    // texts follow).
    int file = 0;
};

// Collects messages in the caller's vector, which must outlive this object. An importing assembler
// and the ones it starts share one instance, so an error in an imported file also fails the text
// that imports it.
class Diagnostics {
public:
    explicit Diagnostics(std::vector<std::string>& out) : m_Out(out) {}
    void Error(const std::string& file, int line, const std::string& message)
    {
        m_Out.push_back(file + ":" + std::to_string(line) + ": " + message);
    }
    bool Any() const { return !m_Out.empty(); }

private:
    std::vector<std::string>& m_Out;
};

// The cast matters because isalpha and isalnum are undefined for negative values, which a plain
// char can hold for bytes above 127.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reports a fault and scans on, so one run can show several. The list ends with an End token even
// for empty text, and Peek and Next depend on that. Tokens keep file index 0 here; ExpandIncludes
// sets it for included texts.
std::vector<Token> Tokenize(std::string_view text, const std::string& file, Diagnostics& diag)
{
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (IsNameStart(c)) {
            const size_t start = i;
            while (i < text.size() && IsNameChar(text[i]))
                ++i;
            tokens.push_back({Token::Name, std::string(text.substr(start, i - start)), 0, line});
        } else if (IsDigit(c) || (c == '-' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
            // A minus sign belongs to the number whenever a digit follows, whatever stands before
            // it: "5-3" gives the two tokens 5 and -3.
            const size_t start = i;
            if (c == '-')
                ++i;
            int64_t value = 0;
            bool tooLarge = false;
            while (i < text.size() && IsDigit(text[i])) {
                // Stops growing the value past 2^40, far below the 64-bit limit, so no run of
                // digits can overflow it. The remaining digits are still consumed, which keeps
                // them in the message and out of the next token.
                if (value > (int64_t{1} << 40))
                    tooLarge = true;
                else
                    value = value * 10 + (text[i] - '0');
                ++i;
            }
            const std::string spelled(text.substr(start, i - start));
            if (i < text.size() && IsNameChar(text[i])) {
                diag.Error(file, line, "bad number '" + spelled + text[i] + "...'");
                // Skips the rest of the word, so "12ab" gives one message and not a stray name
                // "ab" as well.
                while (i < text.size() && IsNameChar(text[i]))
                    ++i;
                continue;
            }
            if (c == '-')
                value = -value;
            if (tooLarge || value < INT32_MIN || value > INT32_MAX) {
                diag.Error(file, line, "number " + spelled + " does not fit in 32 bits");
                // A zero token still goes into the list, so the parser finds a number where it
                // expects one and does not report a second fault.
                value = 0;
            }
            tokens.push_back({Token::Number, spelled, value, line});
        } else if (c == '"') {
            const size_t start = ++i;
            // There are no escapes, and a string may not run over a line end. The newline is left
            // unread for the main loop, which counts it.
            while (i < text.size() && text[i] != '"' && text[i] != '\n')
                ++i;
            if (i >= text.size() || text[i] != '"') {
                diag.Error(file, line, "unterminated string");
                continue;
            }
            tokens.push_back({Token::String, std::string(text.substr(start, i - start)), 0, line});
            ++i;
        } else if (c == '(' || c == ')' || c == ',') {
            tokens.push_back({c == '(' ? Token::LParen : c == ')' ? Token::RParen : Token::Comma,
                std::string(1, c), 0, line});
            ++i;
        } else {
            diag.Error(file, line, std::string("unexpected character '") + c + "'");
            ++i;
        }
    }
    tokens.push_back({Token::End, "end of file", 0, line});
    return tokens;
}

// ---- declarations ----

struct ActionDecl {
    std::string name;
    int32_t number = 0;
    int line = 0;
    int file = 0;
    // Kept as tokens until the second pass, because the positions they name may be declared after
    // the action, and so that a message can point at their line.
    Token from;
    Token to;
    bool hasFrom = false;
    bool hasTo = false;
    bool transition = false;
    bool neutral = false;
    std::optional<Token> glue;
    // ParseAction sets the mode and the count together, so Run may read the count whenever the
    // mode is present.
    std::optional<Token> dialogMode;
    std::optional<Token> dialogCount;
    // Each variant's body tokens.
    std::vector<std::vector<Token>> variants;
};

// What one text declares, also what an importing text takes over.
struct Declarations {
    // Constants, positions and actions share one set of names: Declare refuses a name that is in
    // any of the three maps.
    std::map<std::string, int32_t> constants;
    std::map<std::string, int32_t> positions;
    std::map<std::string, int32_t> actions;
    // Guards against two names for one number, and lets an action give a position by number
    // provided that number was declared.
    std::set<int32_t> positionNumbers;
    // Run fills this after the number checks; on import it already holds the numbers of the
    // imported file.
    std::set<int32_t> actionNumbers;
    // Empty until the text, or the one it imports, sets it; the default position is used then.
    std::optional<int32_t> freePos;
    std::optional<int32_t> keepPos;
    // Built-in actions once the text is loaded (a main file's count, or a
    // second file's merged count).
    int32_t builtInActionCount = 0;
    bool imported = false;
};

// Assembles one text. Run is meant to be called once for each object, since declarations, actions
// and file names pile up in the members. An import creates a second Assembler one level deeper
// that reports to the same Diagnostics.
class Assembler {
public:
    Assembler(const std::string& file, Diagnostics& diag, int depth) : m_File(file), m_Diag(diag), m_Depth(depth) {}

    bool Run(std::string_view text, AssembleResult& result);
    const Declarations& Decls() const { return m_Decls; }

private:
    // Parsing (first pass: declarations and action bodies as tokens).
    void Parse();
    void ParseAction();
    void Import(const Token& pathToken);
    std::vector<Token> ExpandIncludes(std::vector<Token> tokens, int depth);
    // Stays on the last token, which is End, so a directive cut off by the end of the text keeps
    // receiving End instead of reading past the list. The references stay valid because m_Tokens
    // does not change once parsing starts.
    const Token& Next() { return m_Tokens[m_Pos < m_Tokens.size() - 1 ? m_Pos++ : m_Pos]; }
    const Token& Peek() const { return m_Tokens[m_Pos]; }
    bool IsKeyword(const Token& t, const char* word) const { return t.type == Token::Name && t.text == word; }
    void Error(const Token& t, const std::string& message) { m_Diag.Error(FileName(t.file), t.line, message); }
    void Error(const ActionDecl& a, const std::string& message) { m_Diag.Error(FileName(a.file), a.line, message); }
    const std::string& FileName(int file) const
    {
        // Index 0 and any index outside the list mean the assembled file itself; the list stays
        // empty until the first include.
        return file > 0 && static_cast<size_t>(file) < m_Files.size() ? m_Files[static_cast<size_t>(file)] : m_File;
    }
    bool Declare(const Token& name);
    std::optional<int32_t> ConstantValue(const Token& t);

    // Resolution (second pass).
    void CheckActionNumbers();
    std::optional<int32_t> Position(const Token& t);
    std::optional<int32_t> Value(const Token& t, char letter);
    std::optional<int32_t> Int16Value(const Token& t, const char* what);
    void CompileVariant(const ActionDecl& action, const std::vector<Token>& body, std::vector<int32_t>& words);
    bool CompileValue(const std::vector<Token>& body, size_t& i, char letter, std::vector<int32_t>& words);

    std::string m_File;
    // Texts read through `include`, by token file index (0 is m_File).
    std::vector<std::string> m_Files;
    Diagnostics& m_Diag;
    int m_Depth;
    std::vector<Token> m_Tokens;
    size_t m_Pos = 0;
    // A text without a kind line is a main file, and a main file may not import.
    FileKind m_Kind = FileKind::Main;
    bool m_KindGiven = false;
    Declarations m_Decls;
    std::vector<ActionDecl> m_Actions;
    // Names this text has defined itself. They separate the first replacement of an imported
    // action, which is allowed, from a second definition in the same text, which is not.
    std::set<std::string> m_OwnActionNames;
    // Tells replaced actions from new ones in CheckActionNumbers, because m_Decls.actions mixes
    // both after parsing.
    std::set<std::string> m_ImportedActionNames;
    // Where this text set the free and keep positions.
    std::optional<Token> m_FreeToken;
    std::optional<Token> m_KeepToken;
};

// These words steer the parser wherever they appear: a constant named "end" would close the action
// body that uses it.
bool IsReservedWord(const std::string& name)
{
    static const std::set<std::string> words = {"kind", "import", "include", "const", "position", "free", "keep", "action",
        "from", "to", "transition", "glue", "neutral", "dialog", "variant", "end"};
    return words.count(name) != 0;
}

// Tests a name and reports what is wrong, but does not store it; the caller adds it to the right
// map. Verbs are refused because a body would compile such a name as the verb.
bool Assembler::Declare(const Token& name)
{
    if (name.type != Token::Name) {
        Error(name, "a name was expected, not '" + name.text + "'");
        return false;
    }
    if (IsReservedWord(name.text) || FindVerbByName(name.text) >= 0) {
        Error(name, "'" + name.text + "' is a reserved word or a verb");
        return false;
    }
    if (m_Decls.constants.count(name.text) || m_Decls.positions.count(name.text) || m_Decls.actions.count(name.text)) {
        Error(name, "'" + name.text + "' is declared twice");
        return false;
    }
    return true;
}

// Looks only at constants known so far. While parsing, "const B A" therefore needs A declared
// above it; in the second pass the order no longer matters.
std::optional<int32_t> Assembler::ConstantValue(const Token& t)
{
    if (t.type == Token::Number)
        return static_cast<int32_t>(t.number);
    if (t.type == Token::Name) {
        const auto it = m_Decls.constants.find(t.text);
        if (it != m_Decls.constants.end())
            return it->second;
        Error(t, "unknown name '" + t.text + "'");
        return std::nullopt;
    }
    Error(t, "a number was expected, not '" + t.text + "'");
    return std::nullopt;
}

// Runs a complete assembly of the named file, drops its bytes and takes over its declarations. The
// kind must have been read by then, since it decides whether importing is allowed.
void Assembler::Import(const Token& pathToken)
{
    if (m_Kind == FileKind::Main) {
        Error(pathToken, "only second and downloaded files import (give their kind first)");
        return;
    }
    if (m_Depth >= cMaxImportDepth) {
        Error(pathToken, "imports nest too deep");
        return;
    }
    // The declarations are replaced as a whole further down, so names declared before the import
    // would be lost.
    if (m_Decls.imported || !m_Decls.constants.empty() || !m_Decls.positions.empty() || !m_Actions.empty()) {
        Error(pathToken, "import must come first and only once");
        return;
    }
    // Relative to the folder of the assembled file, even when the import stands in an included
    // text; an include goes by the folder of the text that names it.
    const std::filesystem::path path = std::filesystem::path(m_File).parent_path() / pathToken.text;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Error(pathToken, "cannot read imported file '" + path.string() + "'");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    Assembler imported(path.string(), m_Diag, m_Depth + 1);
    AssembleResult ignored;
    // The message list is shared, so this is also false when an error was reported before the
    // import. Nothing is taken over then, and names from the imported file count as unknown in the
    // rest of the text.
    if (!imported.Run(text.str(), ignored))
        return;
    // Brings along the action numbers and the built-in action count, which CheckActionNumbers uses
    // to tell replacing from appending.
    m_Decls = imported.Decls();
    m_Decls.imported = true;
    for (const auto& [name, number] : m_Decls.actions)
        m_ImportedActionNames.insert(name);
}

// `include "FILE"` reads FILE (relative to the folder of the text that names
// it) in its place, as if its text stood there.
std::vector<Token> Assembler::ExpandIncludes(std::vector<Token> tokens, int depth)
{
    std::vector<Token> out;
    out.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (!IsKeyword(t, "include")) {
            out.push_back(t);
            continue;
        }
        if (i + 1 >= tokens.size() || tokens[i + 1].type != Token::String) {
            Error(t, "include takes a quoted file name");
            continue;
        }
        const Token& pathToken = tokens[++i];
        // Counts nesting only: any number of includes may stand side by side at one level.
        if (depth >= cMaxImportDepth) {
            Error(pathToken, "includes nest too deep");
            continue;
        }
        const std::filesystem::path path = std::filesystem::path(FileName(t.file)).parent_path() / pathToken.text;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Error(pathToken, "cannot read included file '" + path.string() + "'");
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        // The assembled file takes slot 0, so the first included text gets index 1 and FileName
        // can treat 0 as the file itself.
        if (m_Files.empty())
            m_Files.push_back(m_File);
        const int index = static_cast<int>(m_Files.size());
        m_Files.push_back(path.string());
        std::vector<Token> included = Tokenize(text.str(), path.string(), m_Diag);
        // Left in, this End token would stop Parse where the included text ends and drop
        // everything after it.
        included.pop_back(); // its end of file
        // Must happen before the recursive call, which finds the folder for nested includes
        // through the file index of their tokens.
        for (Token& token : included)
            token.file = index;
        for (Token& token : ExpandIncludes(std::move(included), depth + 1))
            out.push_back(std::move(token));
    }
    return out;
}

// First pass. Each turn of the loop takes at least one token, so it ends even on faulty text. An
// unexpected token is reported and skipped, and parsing resumes at the next one.
void Assembler::Parse()
{
    while (Peek().type != Token::End) {
        const Token& t = Next();
        if (IsKeyword(t, "kind")) {
            const Token& k = Next();
            // Actions parsed earlier were read under the default kind, hence the order. The new
            // kind is still taken after the message.
            if (m_KindGiven || !m_Actions.empty())
                Error(t, "kind must come first and only once");
            m_KindGiven = true;
            if (IsKeyword(k, "main"))
                m_Kind = FileKind::Main;
            else if (IsKeyword(k, "second"))
                m_Kind = FileKind::Second;
            else if (IsKeyword(k, "downloaded"))
                m_Kind = FileKind::Downloaded;
            else
                Error(k, "unknown kind '" + k.text + "' (main, second or downloaded)");
        } else if (IsKeyword(t, "import")) {
            const Token& p = Next();
            if (p.type != Token::String)
                Error(p, "import takes a quoted file name");
            else
                Import(p);
        } else if (IsKeyword(t, "const")) {
            const Token& name = Next();
            const Token& value = Next();
            // Both calls are made before either result is tested, so a bad name and a bad value
            // are reported together.
            const bool ok = Declare(name);
            const std::optional<int32_t> v = ConstantValue(value);
            if (ok && v)
                m_Decls.constants[name.text] = *v;
        } else if (IsKeyword(t, "position")) {
            const Token& name = Next();
            const Token& value = Next();
            const bool ok = Declare(name);
            const std::optional<int32_t> v = ConstantValue(value);
            if (!ok || !v)
                continue;
            const bool builtIn = *v >= 0 && *v < cMaxNeutralPositions;
            // The first comparison keeps the difference from being negative, and subtracting
            // avoids the overflow that adding the two limits could cause.
            const bool downloaded = *v >= cFirstDownloadedPosition && *v - cFirstDownloadedPosition < cMaxDownloadedPositions;
            if (!builtIn && !downloaded)
                Error(value, "position " + std::to_string(*v) + " is out of range (0.."
                        + std::to_string(cMaxNeutralPositions - 1) + ", or from "
                        + std::to_string(cFirstDownloadedPosition) + ")");
            else if (!m_Decls.positionNumbers.insert(*v).second)
                Error(value, "position " + std::to_string(*v) + " is declared twice");
            else
                m_Decls.positions[name.text] = *v;
        } else if (IsKeyword(t, "free") || IsKeyword(t, "keep")) {
            const Token& value = Next();
            // Resolved at once, so a constant used here must be declared above. A repeated line
            // replaces the earlier value. Whether the number collides with a neutral position is
            // tested in Run, when all positions are known.
            const std::optional<int32_t> v = ConstantValue(value);
            if (v) {
                (t.text == "free" ? m_Decls.freePos : m_Decls.keepPos) = *v;
                (t.text == "free" ? m_FreeToken : m_KeepToken) = value;
            }
        } else if (IsKeyword(t, "action")) {
            ParseAction();
        } else {
            Error(t, "unexpected '" + t.text + "' (a directive or an action was expected)");
        }
    }
}

// Reads one action from its name to its end and leaves the body tokens unresolved. A faulty action
// is still added to the list, so the later checks can report more about it; the recorded message
// keeps the file from being written.
void Assembler::ParseAction()
{
    ActionDecl action;
    const Token& name = Next();
    action.line = name.line;
    action.file = name.file;
    const Token& number = Next();
    action.name = name.text;
    if (number.type != Token::Number) {
        Error(number, "action " + name.text + " needs a number");
    } else {
        action.number = static_cast<int32_t>(number.number);
        if (action.number < 0)
            Error(number, "action numbers are not negative");
    }
    // An imported action is replaced under its own name and number.
    const auto imported = m_Decls.actions.find(name.text);
    // If the imported file has walk as 12, "action walk 12" replaces it and "action walk 13" is an
    // error. A second walk in this text is found in m_OwnActionNames and goes to Declare, which
    // reports it as declared twice.
    if (m_Decls.imported && imported != m_Decls.actions.end() && !m_OwnActionNames.count(name.text)) {
        if (number.type == Token::Number && imported->second != action.number)
            Error(number, "action " + name.text + " is number " + std::to_string(imported->second)
                    + " in the imported file");
    } else if (Declare(name) && number.type == Token::Number) {
        m_Decls.actions[name.text] = action.number;
    }
    // Added after the test above, which must not yet see the action being read.
    m_OwnActionNames.insert(name.text);

    // Options up to the first variant.
    while (Peek().type != Token::End && !IsKeyword(Peek(), "variant") && !IsKeyword(Peek(), "end")) {
        const Token& option = Next();
        if (IsKeyword(option, "from")) {
            action.from = Next();
            action.hasFrom = true;
        } else if (IsKeyword(option, "to")) {
            action.to = Next();
            action.hasTo = true;
        } else if (IsKeyword(option, "transition")) {
            action.transition = true;
        } else if (IsKeyword(option, "neutral")) {
            action.neutral = true;
        } else if (IsKeyword(option, "glue")) {
            action.glue = Next();
        } else if (IsKeyword(option, "dialog")) {
            // Takes two tokens, the mode and then the element count; both are resolved in the
            // second pass.
            action.dialogMode = Next();
            action.dialogCount = Next();
        } else {
            Error(option, "unknown action option '" + option.text + "'");
        }
    }
    while (IsKeyword(Peek(), "variant")) {
        Next();
        std::vector<Token> body;
        // Also stops at "action", so a forgotten end does not swallow the next action into this
        // body.
        while (Peek().type != Token::End && !IsKeyword(Peek(), "variant") && !IsKeyword(Peek(), "end")
            && !IsKeyword(Peek(), "action"))
            body.push_back(Next());
        action.variants.push_back(std::move(body));
    }
    if (!IsKeyword(Peek(), "end")) {
        // The token that stopped the body is left in place, so Parse can go on with it, for
        // instance with the next action.
        Error(action, "action " + action.name + " is not closed with 'end'");
    } else {
        Next();
    }
    if (!action.hasFrom || !action.hasTo)
        Error(action, "action " + action.name + " needs 'from' and 'to' positions");
    if (action.variants.empty())
        Error(action, "action " + action.name + " has no variant");
    // Both options end up in the glueBall field of the record, so only one of them can be kept.
    if (action.neutral && action.glue)
        Error(action, "action " + action.name + " is a neutral pose and cannot name a glue ball");
    m_Actions.push_back(std::move(action));
}

// Must run before Run adds this text's own numbers to actionNumbers, which at this point holds
// just the imported ones.
void Assembler::CheckActionNumbers()
{
    std::set<int32_t> seen;
    for (const ActionDecl& a : m_Actions) {
        // Negative numbers were already reported while parsing.
        if (a.number < 0)
            continue;
        if (!seen.insert(a.number).second)
            Error(a, "action number " + std::to_string(a.number) + " is used twice");
    }
    // The count taken over from the import, or 0 without one.
    const int32_t base = m_Decls.builtInActionCount;
    if (m_Kind == FileKind::Main) {
        for (const ActionDecl& a : m_Actions)
            if (a.number >= cMainActionNumberLimit)
                Error(a, "action " + a.name + ": the actions of a main file are numbered below "
                        + std::to_string(cMainActionNumberLimit));
        return;
    }
    // A second file's new action numbered below the built-in count fills an
    // empty slot of its main file; it may not take a used number.
    if (m_Kind == FileKind::Second && m_Decls.imported)
        for (const ActionDecl& a : m_Actions)
            if (!m_ImportedActionNames.count(a.name) && a.number >= 0 && a.number < base
                && m_Decls.actionNumbers.count(a.number))
                Error(a, "action " + a.name + ": number " + std::to_string(a.number) + " is used in the imported file");
    // Second and downloaded files: a number below the built-in count
    // replaces that action; the others append, in order from the next
    // number (a second file) or from 100000 (a downloaded file).
    int32_t nextAppended = m_Kind == FileKind::Second ? base : cFirstDownloadedAction;
    for (const ActionDecl& a : m_Actions) {
        if (a.number < 0)
            continue;
        // Passes over what cannot be judged as appended. With an import that is each number below
        // the base. Without one it is each number of a second file, and in a downloaded file those
        // below the first downloaded action.
        if (m_Decls.imported ? a.number < base : (m_Kind == FileKind::Second || a.number < cFirstDownloadedAction))
            continue;
        if (a.number != nextAppended)
            Error(a, "action " + a.name + " appends and must be numbered " + std::to_string(nextAppended));
        // Continues from the number given, not the one expected, so a single gap gives a single
        // message.
        nextAppended = a.number + 1;
    }
}

// Resolves a from or to token. The words free and keep stand for their current or default numbers.
// A plain number is accepted only if some position declares it or it equals one of those two,
// which catches mistyped numbers.
std::optional<int32_t> Assembler::Position(const Token& t)
{
    if (IsKeyword(t, "free"))
        return m_Decls.freePos.value_or(cDefaultFreePosition);
    if (IsKeyword(t, "keep"))
        return m_Decls.keepPos.value_or(cDefaultKeepPosition);
    if (t.type == Token::Name) {
        const auto it = m_Decls.positions.find(t.text);
        if (it != m_Decls.positions.end())
            return it->second;
        Error(t, "unknown position '" + t.text + "'");
        return std::nullopt;
    }
    if (t.type == Token::Number) {
        const auto v = static_cast<int32_t>(t.number);
        if (m_Decls.positionNumbers.count(v) || v == m_Decls.freePos.value_or(cDefaultFreePosition)
            || v == m_Decls.keepPos.value_or(cDefaultKeepPosition))
            return v;
        Error(t, "position " + t.text + " is not declared");
        return std::nullopt;
    }
    Error(t, "a position was expected, not '" + t.text + "'");
    return std::nullopt;
}

// For the record fields that are stored in 16 bits. An empty result means that a message has
// already been given, here or in ConstantValue.
std::optional<int32_t> Assembler::Int16Value(const Token& t, const char* what)
{
    const std::optional<int32_t> v = ConstantValue(t);
    if (v && (*v < INT16_MIN || *v > INT16_MAX)) {
        Error(t, std::string(what) + " " + std::to_string(*v) + " does not fit in 16 bits");
        return std::nullopt;
    }
    return v;
}

// A value for an argument of the given letter (or 's' for a frame): a
// number, a constant, or a name from the letter's table.
std::optional<int32_t> Assembler::Value(const Token& t, char letter)
{
    std::optional<int32_t> v;
    if (t.type == Token::Name) {
        // The letter's own table is searched before the constants, so a constant with the same
        // spelling as a cue is hidden in a cue argument. Frames and other letters without a table
        // go straight to the constants.
        int symbolic = -1;
        switch (letter) {
        case 'c': symbolic = FindCueByName(t.text); break;
        case 'o': symbolic = FindSpriteTokenByName(t.text); break;
        case 'l': symbolic = FindCallbackByName(t.text); break;
        case 'f': symbolic = FindFudgerByName(t.text); break;
        case 'a': {
            const auto it = m_Decls.actions.find(t.text);
            if (it != m_Decls.actions.end())
                symbolic = it->second;
            break;
        }
        default: break;
        }
        // Table names skip the range tests below, which are there for plain numbers and constants.
        if (symbolic >= 0)
            return symbolic;
        const auto it = m_Decls.constants.find(t.text);
        if (it == m_Decls.constants.end()) {
            Error(t, "unknown name '" + t.text + "'");
            return std::nullopt;
        }
        v = it->second;
    } else if (t.type == Token::Number) {
        v = static_cast<int32_t>(t.number);
    } else {
        Error(t, "a value was expected, not '" + t.text + "'");
        return std::nullopt;
    }
    // Letters without a case here, such as o and l, accept any 32-bit value.
    switch (letter) {
    case 's':
        if (*v < 0 || *v > cMaxFrameWord) {
            Error(t, "frame " + std::to_string(*v) + " is out of range");
            return std::nullopt;
        }
        break;
    case 'c':
        if (*v < 0 || *v > 31) {
            Error(t, "cue code " + std::to_string(*v) + " is out of range (0..31)");
            return std::nullopt;
        }
        break;
    case 'f':
        if (*v < 0 || *v >= cFudgerTypeCount) {
            Error(t, "fudger type " + std::to_string(*v) + " is out of range");
            return std::nullopt;
        }
        break;
    case 'a':
        // Without its main text a second or downloaded file cannot tell the
        // numbers of the actions it does not declare.
        if (!m_Decls.actionNumbers.count(*v) && (m_Kind == FileKind::Main || m_Decls.imported)) {
            Error(t, "action " + std::to_string(*v) + " is not declared");
            return std::nullopt;
        }
        break;
    default: break;
    }
    return v;
}

// Appends one word for a plain value or three for a random element, and moves i past what it read.
// On false a message has been recorded and the caller gives up the variant.
bool Assembler::CompileValue(const std::vector<Token>& body, size_t& i, char letter, std::vector<int32_t>& words)
{
    // Stands in for each token past the end of the body, so the look-ahead below needs no bounds
    // tests of its own.
    static const Token endToken{Token::End, "end of variant", 0, 0};
    const auto at = [&](size_t k) -> const Token& { return k < body.size() ? body[k] : endToken; };
    const Token& t = at(i);
    if (t.type == Token::Name && t.text == theVerbInfo[static_cast<int>(ScriptVerb::rand2)].name) {
        // rand2(low, high): one random element.
        if (at(i + 1).type != Token::LParen || at(i + 3).type != Token::Comma || at(i + 5).type != Token::RParen) {
            Error(t.line != 0 ? t : at(i + 1), "a random element is written rand2(low, high)");
            i += 1;
            return false;
        }
        const std::optional<int32_t> low = Value(at(i + 2), letter);
        const std::optional<int32_t> high = Value(at(i + 4), letter);
        i += 6;
        // Tested after both lookups, so faults in low and in high are reported together.
        if (!low || !high)
            return false;
        words.push_back(VerbWord(ScriptVerb::rand2));
        words.push_back(*low);
        words.push_back(*high);
        return true;
    }
    if (t.type == Token::End) {
        // Reached when the body stops right after a comma; the message then points at that last
        // token.
        Error(body.empty() ? Token{} : body.back(), "a value is missing");
        return false;
    }
    ++i;
    const std::optional<int32_t> v = Value(t, letter);
    if (!v)
        return false;
    words.push_back(*v);
    return true;
}

// Writes a variant as its length, startPos, the elements and endPos. The body "10 11" becomes five
// words: 5, startPos, 10, 11, endPos. After an error it returns early and leaves the length at 0,
// which does no harm because an image with errors is not written.
void Assembler::CompileVariant(const ActionDecl& action, const std::vector<Token>& body, std::vector<int32_t>& words)
{
    words.push_back(0); // the length, set below
    const size_t start = words.size() - 1;
    words.push_back(VerbWord(ScriptVerb::startPos));
    size_t i = 0;
    while (i < body.size()) {
        const Token& t = body[i];
        const int verb = t.type == Token::Name ? FindVerbByName(t.text) : -1;
        // rand2 is in the verb table but acts as a value, so outside an argument list it gives a
        // random frame, and so does not go through the verb code below.
        if (verb < 0 || verb == static_cast<int>(ScriptVerb::rand2)) {
            if (!CompileValue(body, i, 's', words))
                return;
            continue;
        }
        ++i;
        if (verb == static_cast<int>(ScriptVerb::startPos) || verb == static_cast<int>(ScriptVerb::endPos)) {
            Error(t, "'" + t.text + "' is written by the assembler around each variant");
            return;
        }
        const VerbInfo& info = theVerbInfo[verb];
        words.push_back(cVerbWordBase + verb);
        const bool open = i < body.size() && body[i].type == Token::LParen;
        // The brackets may be left out only for a verb without arguments; for such a verb an empty
        // pair is accepted too.
        if (!open) {
            if (info.argCount != 0) {
                Error(t, std::string(info.name) + " takes " + std::to_string(info.argCount) + " argument(s)");
                return;
            }
            continue;
        }
        ++i;
        int given = 0;
        while (i < body.size() && body[i].type != Token::RParen) {
            if (given > 0) {
                if (body[i].type != Token::Comma) {
                    Error(body[i], "',' or ')' expected after an argument of " + std::string(info.name));
                    return;
                }
                ++i;
            }
            // Surplus arguments are compiled under a neutral letter instead of reading past the
            // verb's letters, so the message below can give their full count.
            const char letter = given < info.argCount && info.argLetters[given] != '\0' ? info.argLetters[given] : '#';
            if (!CompileValue(body, i, letter, words))
                return;
            // Counts arguments, not words: rand2(1, 5) is one argument although it adds three
            // words.
            ++given;
        }
        if (i >= body.size()) {
            Error(t, "')' missing after the arguments of " + std::string(info.name));
            return;
        }
        ++i;
        if (given != info.argCount) {
            Error(t, std::string(info.name) + " takes " + std::to_string(info.argCount) + " argument(s), not "
                    + std::to_string(given));
            return;
        }
    }
    words.push_back(VerbWord(ScriptVerb::endPos));
    // The length counts its own word, so adding it to the position of one variant leads to the
    // next.
    words[start] = static_cast<int32_t>(words.size() - start);
    (void)action;
}

// Runs all steps for one text and fills the result. The lists of names are filled even on failure,
// the bytes and the image only when no message was recorded. The imported file goes through here
// too, but only its declarations are used.
bool Assembler::Run(std::string_view text, AssembleResult& result)
{
    m_Tokens = ExpandIncludes(Tokenize(text, m_File, m_Diag), 0);
    Parse();
    CheckActionNumbers();
    // Done after CheckActionNumbers, where these numbers would look as if the imported file used
    // them, and before the bodies are compiled, where Value looks action numbers up.
    for (const ActionDecl& a : m_Actions)
        m_Decls.actionNumbers.insert(a.number);

    ScriptFileImage image;
    // The header counts reach the highest position of each range; numbers
    // left unused below it are positions no action starts or ends in.
    int32_t builtIn = 0;
    int32_t downloaded = 0;
    // Positions 0, 1 and 4 give a count of 5, so 2 and 3 fall inside the range as well. Positions
    // taken over from an import count too.
    for (const int32_t p : m_Decls.positionNumbers)
        if (p < cFirstDownloadedPosition)
            builtIn = std::max(builtIn, p + 1);
        else
            downloaded = std::max(downloaded, p - cFirstDownloadedPosition + 1);
    image.header.neutralPosCount = builtIn;
    image.header.freePos = m_Decls.freePos.value_or(cDefaultFreePosition);
    image.header.keepPos = m_Decls.keepPos.value_or(cDefaultKeepPosition);
    image.header.downloadedPosCount = downloaded;
    // The free and keep positions lie outside both ranges, the unused
    // numbers included, so the engine never takes them for neutral ones.
    const auto checkOutside = [&](const char* what, int32_t value, const std::optional<Token>& token) {
        if ((value >= 0 && value < builtIn)
            || (value >= cFirstDownloadedPosition && value - cFirstDownloadedPosition < downloaded)) {
            Token at;
            at.line = 1;
            Error(token.value_or(at), std::string("the ") + what + " position " + std::to_string(value)
                    + " must not be a neutral position number");
        }
    };
    checkOutside("free", image.header.freePos, m_FreeToken);
    checkOutside("keep", image.header.keepPos, m_KeepToken);

    // Records in slot order for a main file, in file order otherwise.
    std::vector<const ActionDecl*> order;
    for (const ActionDecl& a : m_Actions)
        order.push_back(&a);
    if (m_Kind == FileKind::Main)
        std::stable_sort(order.begin(), order.end(),
            [](const ActionDecl* x, const ActionDecl* y) { return x->number < y->number; });
    int32_t nextSlot = 0;
    for (const ActionDecl* a : order) {
        // A main file's unused numbers are empty slots: no variants, no
        // words, never a transition or a neutral pose.
        for (; m_Kind == FileKind::Main && nextSlot < a->number; ++nextSlot) {
            ScriptActionRecord empty;
            empty.actionNumber = nextSlot;
            empty.glueBall = -1;
            empty.wordOffset = static_cast<int32_t>(image.words.size());
            image.records.push_back(empty);
        }
        nextSlot = a->number + 1;
        ScriptActionRecord record;
        record.actionNumber = a->number;
        record.variantCount = static_cast<int32_t>(a->variants.size());
        if (a->hasFrom)
            record.startPos = Position(a->from).value_or(0);
        if (a->hasTo)
            record.endPos = Position(a->to).value_or(0);
        record.transitionFlag = a->transition ? 1 : 0;
        if (a->transition && record.startPos == record.endPos)
            Error(*a, "transition " + a->name + " starts and ends in the same position");
        // Without either option the field is -1, the same as writing "glue -1".
        record.glueBall = a->neutral ? cNeutralPoseGlueBall : -1;
        if (a->glue)
            record.glueBall = static_cast<int16_t>(Int16Value(*a->glue, "glue ball").value_or(-1));
        if (a->dialogMode) {
            const std::optional<int32_t> mode = Int16Value(*a->dialogMode, "dialog mode");
            if (mode && (*mode < 0 || *mode > 3))
                Error(*a->dialogMode, "dialog mode " + std::to_string(*mode) + " is out of range (0..3)");
            record.dialogMode = static_cast<int16_t>(mode.value_or(0));
            record.dialogElementCount = static_cast<int16_t>(Int16Value(*a->dialogCount, "dialog element count").value_or(0));
        }
        // Taken before the variants are compiled, so it is the index of the first variant's length
        // word. The other variants follow without gaps.
        record.wordOffset = static_cast<int32_t>(image.words.size());
        for (const std::vector<Token>& body : a->variants)
            CompileVariant(*a, body, image.words);
        image.records.push_back(record);
    }

    if (m_Kind == FileKind::Main)
        m_Decls.builtInActionCount = static_cast<int32_t>(image.records.size());
    else if (m_Kind == FileKind::Second)
        for (const ActionDecl& a : m_Actions)
            m_Decls.builtInActionCount = std::max(m_Decls.builtInActionCount, a.number + 1);

    result.kind = m_Kind;
    for (const auto& [name, value] : m_Decls.positions)
        result.positions.emplace_back(name, value);
    for (const auto& [name, value] : m_Decls.actions)
        result.actions.emplace_back(name, value);
    for (const auto& [name, value] : m_Decls.constants)
        result.constants.emplace_back(name, value);
    const bool ok = !m_Diag.Any();
    if (ok) {
        // The bytes are made before the image is moved into the result, since the move may leave
        // its vectors empty.
        result.bytes = WriteScriptBytes(image);
        result.image = std::move(image);
    }
    result.ok = ok;
    return ok;
}

// ---- listing ----

std::string ValueText(char letter, int32_t value)
{
    // A null result means the letter has no name for this value, which is then listed as a number.
    if (const char* name = ArgumentValueName(letter, value))
        return name;
    return std::to_string(value);
}

// One element from the words: a random element as rand2(low, high).
std::string ElementText(std::span<const int32_t> words, size_t& i, char letter)
{
    // The length test keeps a rand2 word with fewer than two words after it from reading past the
    // span; it is listed as a single value instead. i moves by three words or by one.
    if (words[i] == VerbWord(ScriptVerb::rand2) && i + 2 < words.size()) {
        const std::string text = "rand2(" + ValueText(letter, words[i + 1]) + ", " + ValueText(letter, words[i + 2]) + ")";
        i += 3;
        return text;
    }
    return ValueText(letter, words[i++]);
}

// The reverse of CompileVariant, given the elements without their length, startPos and endPos.
// Eight elements go on a line, and a verb with its arguments counts as one.
void ListVariant(std::span<const int32_t> body, std::ostringstream& out)
{
    size_t i = 0;
    int onLine = 0;
    while (i < body.size()) {
        std::string item;
        const int verb = VerbIndexOfWord(body[i]);
        if (verb >= 0 && verb != static_cast<int>(ScriptVerb::rand2)) {
            ++i;
            const VerbInfo& info = theVerbInfo[verb];
            item = info.name;
            if (info.argCount > 0) {
                item += "(";
                // Stops at the end of the body too, so a verb that is cut short lists the
                // arguments that are there.
                for (int a = 0; a < info.argCount && i < body.size(); ++a) {
                    if (a > 0)
                        item += ", ";
                    item += ElementText(body, i, info.argLetters[a] != '\0' ? info.argLetters[a] : '#');
                }
                item += ")";
            }
        } else {
            item = ElementText(body, i, 's');
        }
        out << (onLine == 0 ? "    " : " ") << item;
        if (++onLine == 8) {
            out << "\n";
            onLine = 0;
        }
    }
    if (onLine != 0)
        out << "\n";
}

} // namespace

// The order of the calls is the file layout: signature, four header numbers, record count,
// records, word count, words and the signature again. A record takes 32 bytes: four 32-bit fields,
// six 16-bit ones and the offset, which counts words and not bytes. The image is written as it is,
// without checks.
std::vector<uint8_t> WriteScriptBytes(const ScriptFileImage& image)
{
    std::vector<uint8_t> bytes;
    plat::ByteWriter w(bytes);
    w.Bytes(cScriptSignature, cScriptSignatureSize);
    w.I32(image.header.neutralPosCount);
    w.I32(image.header.freePos);
    w.I32(image.header.keepPos);
    w.I32(image.header.downloadedPosCount);
    w.I32(static_cast<int32_t>(image.records.size()));
    for (const ScriptActionRecord& r : image.records) {
        w.I32(r.actionNumber);
        w.I32(r.variantCount);
        w.I32(r.startPos);
        w.I32(r.endPos);
        w.I16(r.glueBall);
        w.I16(r.unused);
        w.I16(r.transitionFlag);
        w.I16(r.dialogMode);
        w.I16(r.dialogElementCount);
        w.I16(r.wordsSource);
        w.I32(r.wordOffset);
    }
    w.I32(static_cast<int32_t>(image.words.size()));
    for (const int32_t word : image.words)
        w.I32(word);
    w.Bytes(cScriptSignature, cScriptSignatureSize);
    return bytes;
}

// The file name need not exist on disk. It appears in the messages, and its folder is where
// includes and imports are looked up. Messages go straight into the result's own error list.
AssembleResult AssembleText(std::string_view text, const std::string& fileName)
{
    AssembleResult result;
    Diagnostics diag(result.errors);
    Assembler assembler(fileName, diag, 0);
    assembler.Run(text, result);
    return result;
}

AssembleResult AssembleFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        AssembleResult result;
        result.errors.push_back(path + ":0: cannot read the file");
        return result;
    }
    std::stringstream text;
    text << in.rdbuf();
    return AssembleText(text.str(), path);
}

// The caller has to give the kind, as the file layout has no field for it; second and downloaded
// files are read in the same way. On failure the error is set and the text is left alone.
bool ListScript(std::span<const uint8_t> bytes, FileKind kind, std::string& text, std::string& error)
{
    ScriptFileImage image;
    try {
        image = ReadScriptFile(bytes, "script", kind == FileKind::Main ? ScriptFileKind::Main : ScriptFileKind::Numbered);
    } catch (ErrorType code) {
        error = code == eErrIncompatibleVersion ? "not a script file of this format (wrong signature line)"
                                                : "the script file is damaged (error " + std::to_string(code) + ")";
        XApex::ClearError();
        return false;
    }
    std::ostringstream out;
    out << "kind " << (kind == FileKind::Main ? "main" : kind == FileKind::Second ? "second" : "downloaded") << "\n";
    // The positions the actions start or end in, and the highest of each
    // range, which keeps the header's counts; the numbers between are gaps.
    std::set<int32_t> positions;
    const auto inRange = [&](int32_t p) {
        return (p >= 0 && p < image.header.neutralPosCount)
            || (p >= cFirstDownloadedPosition && p - cFirstDownloadedPosition < image.header.downloadedPosCount);
    };
    for (const ScriptActionRecord& r : image.records)
        for (const int32_t p : {r.startPos, r.endPos})
            if (r.variantCount > 0 && inRange(p))
                positions.insert(p);
    // With a count of 5 and actions that use only 0 and 1, the list is p0, p1 and p4. Assembling
    // those declarations gives 5 again, which p0 and p1 alone would not.
    if (image.header.neutralPosCount > 0)
        positions.insert(image.header.neutralPosCount - 1);
    if (image.header.downloadedPosCount > 0)
        positions.insert(cFirstDownloadedPosition + image.header.downloadedPosCount - 1);
    for (const int32_t p : positions)
        if (p < cFirstDownloadedPosition)
            out << "position p" << p << " " << p << "\n";
        else
            out << "position d" << p - cFirstDownloadedPosition << " " << p << "\n";
    out << "free " << image.header.freePos << "\nkeep " << image.header.keepPos << "\n";
    for (const ScriptActionRecord& r : image.records) {
        // Empty slots come back from the gaps in the numbers.
        if (kind == FileKind::Main && r.variantCount == 0)
            continue;
        // Actions are named after their numbers, since the file holds no names, and their
        // positions are given as plain numbers.
        out << "\naction a" << r.actionNumber << " " << r.actionNumber << " from " << r.startPos << " to " << r.endPos;
        if (r.transitionFlag != 0)
            out << " transition";
        if (r.glueBall == cNeutralPoseGlueBall)
            out << " neutral";
        else
            out << " glue " << r.glueBall;
        // Left out when both fields are 0, which is what the assembler stores for an action
        // without the option.
        if (r.dialogMode != 0 || r.dialogElementCount != 0)
            out << " dialog " << r.dialogMode << " " << r.dialogElementCount;
        out << "\n";
        size_t pos = static_cast<size_t>(r.wordOffset);
        for (int32_t v = 0; v < r.variantCount; ++v) {
            // Expects at least 3, one word each for the length, startPos and endPos, because the
            // element count below is an unsigned subtraction. A length of 5 leaves the two
            // elements at pos + 2 and pos + 3.
            const auto length = static_cast<size_t>(image.words[pos]);
            out << "  variant\n";
            // Between the variant's startPos and its closing endPos.
            ListVariant(std::span<const int32_t>(image.words).subspan(pos + 2, length - 3), out);
            pos += length;
        }
        out << "end\n";
    }
    text = out.str();
    return true;
}

// On success the caller's error list is untouched. On failure the messages are added to what it
// already holds, and the output file is removed, so a result from an earlier run does not stay
// behind and pass for the current one.
bool AssembleToFile(const std::string& inputPath, const std::string& outputPath, std::vector<std::string>& errors)
{
    AssembleResult result = AssembleFile(inputPath);
    if (result.ok) {
        const plat::AtomicWriteResult written = plat::WriteFileAtomic(outputPath, result.bytes);
        if (written.Ok())
            return true;
        result.errors.push_back(outputPath + ": cannot be written: " + written.Reason());
    }
    errors.insert(errors.end(), result.errors.begin(), result.errors.end());
    // The removal may fail, for example because there is no such file. That is ignored, since the
    // real cause is already in the list.
    std::error_code ignored;
    std::filesystem::remove(outputPath, ignored);
    return false;
}

} // namespace scpasm
