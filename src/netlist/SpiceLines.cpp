// Statement lines of the SPICE reader. See SpiceLines.h.
#include "netlist/SpiceLines.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "netlist/SpiceInput.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceTokens.h"
#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "strings/Utf8Bytes.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace
{

// A line counter value at which the current-process bar is moved.
constexpr int kProgressLineStep = 10000;

// True when the current input is the netlist file of a side (not an included file).
bool gIsSideNetlistInput()
{
    const InputFileRec* input = gSpiceCurrentInput;
    if (input == nullptr || input->file == nullptr)
        return false;
    return input->file == gRunFiles[kRunFileLayout].file || input->file == gRunFiles[kRunFileSchematic].file;
}

// Cuts the text collected before a '+' line by the dialect's continuation rule. The text
// before `from` was collected before an earlier '+' line and cut then, so it holds no comment
// start; only the rest is searched, which keeps a statement of thousands of continuation lines
// linear.
void gCutBeforeContinuation(std::string& text, std::size_t from)
{
    std::size_t cut = std::string::npos;
    switch (gSpiceDialect)
    {
    case kDialectFerrox:
    case kDialectHspice:
        cut = text.find(" $", from);
        break;
    case kDialectPspice:
        cut = text.find(';', from);
        break;
    case kDialectCdl:
        cut = text.find(" $ ", from);
        break;
    default:
        break;
    }
    if (cut != std::string::npos)
        text.resize(cut);
}

// A comment line after a line end, its '*' read. In CDL, "*.GLOBAL" and "*.SCALE" push back
// ".GLOBAL" / ".SCALE" and return true: the collected text ends there. Otherwise the rest
// of the line is skipped and its line end pushed back.
bool gHandleCommentLine()
{
    if (gSpiceDialect == kDialectCdl)
    {
        const int next = gSpiceGetChar();
        if (next == '.')
        {
            std::string word;
            int c = gSpiceGetChar();
            while (gIsAsciiLetter(c))
            {
                word += static_cast<char>(c);
                c = gSpiceGetChar();
            }
            gSpiceUngetChar(c);
            for (auto it = word.rbegin(); it != word.rend(); ++it)
                gSpiceUngetChar(static_cast<unsigned char>(*it));
            if (gSpiceEqualsNoCase(word, "global") || gSpiceEqualsNoCase(word, "scale"))
            {
                gSpiceUngetChar('.');
                return true;
            }
        }
        else
            gSpiceUngetChar(next);
    }
    int c = gSpiceGetChar();
    while (c != '\n' && c != kSpiceEndOfInput)
        c = gSpiceGetChar();
    gSpiceUngetChar(c);
    return false;
}

// The letters after a leading "*." are "global" or "scale" (any case): a CDL comment line
// that is a statement.
bool gIsCdlCommentStatement(const std::string& statement)
{
    if (statement.size() < 2 || statement[0] != '*' || statement[1] != '.')
        return false;
    std::size_t end = 2;
    while (end < statement.size() && gIsAsciiLetter(static_cast<unsigned char>(statement[end])))
        ++end;
    const std::string_view word = std::string_view(statement).substr(2, end - 2);
    return gSpiceEqualsNoCase(word, "global") || gSpiceEqualsNoCase(word, "scale");
}

// True when the statement's first token (after blanks and tabs) starts with '.'.
bool gMayBeDotStatement(const std::string& statement)
{
    for (const char c : statement)
    {
        if (c != ' ' && c != '\t')
            return c == '.';
    }
    return false;
}

bool gIsSkippedStatement(const std::string& statement)
{
    if (statement.empty() || statement[0] == '*' || statement == " ")
        return true;
    return statement[0] == '$' && (gSpiceDialect == kDialectFerrox || gSpiceDialect == kDialectHspice);
}

// The dialect's comment cut inside a statement.
void gCutComment(std::string& statement)
{
    switch (gSpiceDialect)
    {
    case kDialectFerrox:
    case kDialectHspice:
    case kDialectCdl:
    {
        // NOTE: most statements hold neither byte; two scans for them are cheaper than the
        // walk.
        if (statement.find('$') == std::string::npos && statement.find('*') == std::string::npos)
            return;
        bool isInQuotes = false;
        bool wasSpace = false;
        for (std::size_t i = 0; i < statement.size(); ++i)
        {
            const char c = statement[i];
            if ((c == '$' && wasSpace) || (c == '*' && wasSpace && !isInQuotes))
            {
                statement.resize(i);
                return;
            }
            if (c == '\'')
                isInQuotes = !isInQuotes;
            wasSpace = gSpiceIsSpace(c);
        }
        return;
    }
    case kDialectPspice:
    {
        const std::size_t cut = std::min(statement.find(';'), statement.find(" $ "));
        if (cut != std::string::npos)
            statement.resize(cut);
        return;
    }
    default:
        return;
    }
}

// A CDL statement cut at its first lone '$': a '$' between white space, or ending the
// statement after white space.
void gCutCdlComment(std::string& statement)
{
    for (std::size_t i = 1; i < statement.size(); ++i)
    {
        if (statement[i] == '$' && gSpiceIsSpace(statement[i - 1]) &&
            (i + 1 == statement.size() || gSpiceIsSpace(statement[i + 1])))
        {
            statement.resize(i - 1);
            return;
        }
    }
}

// White space around '=' removed: all after it, and all before it when a non-white
// character precedes.
void gJoinAssignments(std::string& statement)
{
    // NOTE: only white space next to a '=' goes; a statement without any is left alone.
    bool hasWork = false;
    for (std::size_t at = statement.find('='); at != std::string::npos && !hasWork;
         at = statement.find('=', at + 1))
        hasWork = (at > 0 && gSpiceIsSpace(statement[at - 1])) ||
                  (at + 1 < statement.size() && gSpiceIsSpace(statement[at + 1]));
    if (!hasWork)
        return;
    std::string out;
    out.reserve(statement.size());
    for (std::size_t i = 0; i < statement.size(); ++i)
    {
        if (statement[i] != '=')
        {
            out += statement[i];
            continue;
        }
        std::size_t keep = out.size();
        while (keep > 0 && gSpiceIsSpace(out[keep - 1]))
            --keep;
        if (keep > 0)
            out.resize(keep);
        out += '=';
        while (i + 1 < statement.size() && gSpiceIsSpace(statement[i + 1]))
            ++i;
    }
    statement.swap(out);
}

// White space inside quotes and braces removed, in a statement that holds a '='.
void gSqueezeQuoted(std::string& statement)
{
    // NOTE: nothing nests without a quote or an opening brace, so such a statement stays.
    if (statement.find('=') == std::string::npos ||
        (statement.find('\'') == std::string::npos && statement.find('"') == std::string::npos &&
         statement.find('{') == std::string::npos))
        return;
    std::string out;
    out.reserve(statement.size());
    int nesting = 0;
    for (std::size_t i = 0; i < statement.size(); ++i)
    {
        const char c = statement[i];
        if (gSpiceIsSpace(c) && nesting > 0)
        {
            while (i + 1 < statement.size() && gSpiceIsSpace(statement[i + 1]))
                ++i;
            continue;
        }
        if (c == '\'' || c == '"')
            nesting = nesting == 0 ? 1 : nesting - 1;
        else if (c == '{')
            ++nesting;
        else if (c == '}')
            --nesting;
        out += c;
    }
    statement.swap(out);
}

// The text upper-cased: ASCII letters by themselves, each well-formed UTF-8 character through
// the text type's case mapping, and every other byte as it is.
// NOTE: the bytes are mapped one character at a time: decoded as a whole, a byte that is no
// UTF-8 took the bytes after it (a blank, the next name's first letter) into its character,
// and two names became one.
std::string gUpperCase(const std::string& text)
{
    std::string upper = gAsciiUpperCopy(text);
    if (gIsAsciiText(text.c_str(), text.size()))
        return upper;
    std::string out;
    out.reserve(upper.size());
    for (std::size_t i = 0; i < upper.size();)
    {
        const auto byte = static_cast<unsigned char>(upper[i]);
        const int length = byte < 0x80 ? 1 : gUtf8WellFormedLength(std::string_view(upper).substr(i));
        // NOTE: a character beyond 16 bits has no case mapping here and stays as it is.
        if (length <= 1 || length == 4)
        {
            const std::size_t count = length == 4 ? 4 : 1;
            out.append(upper, i, count);
            i += count;
            continue;
        }
        const std::string character = upper.substr(i, static_cast<std::size_t>(length));
        out += CStringU(character.c_str()).MakeUpper().GetRaw();
        i += static_cast<std::size_t>(length);
    }
    return out;
}

} // namespace

bool gSpiceReadPhysicalLine(std::string& statement, bool* endFlag)
{
    statement.clear();
    gSpiceStatementHasZeroByte = false;
    // True when the end of input came right after a line end: the last line was counted.
    bool isEndAfterLineEnd = false;
    // Where the text of the latest continuation line begins (its joining blank).
    std::size_t continuedAt = 0;
    for (;;)
    {
        // NOTE: the bytes that need no care go in as a run; the loop below sees the rest.
        gSpiceAppendLineRun(statement);
        int c = gSpiceGetChar();
        if (c == kSpiceEndOfInput)
        {
            if (statement.empty())
            {
                gSpicePopInput(endFlag, gIsSideNetlistInput());
                return true;
            }
            if (!isEndAfterLineEnd && gSpiceCurrentInput != nullptr)
                ++gSpiceCurrentInput->line;
            gSpiceUngetChar(kSpiceEndOfInput);
            return true;
        }
        isEndAfterLineEnd = false;
        if (c == '\t' || c == ' ')
        {
            if (!statement.empty())
                statement += static_cast<char>(c);
            continue;
        }
        if (c != '\n')
        {
            statement += c < 20 ? gSpiceControlByteText(static_cast<unsigned char>(c)) : static_cast<char>(c);
            continue;
        }

        // A line end: count it and look at what the next line begins with.
        InputFileRec* input = gSpiceCurrentInput;
        if (input != nullptr && ++input->line % kProgressLineStep == 0)
            gSetCurrentProgress(gSpiceInputPercent());
        c = gSpiceGetChar();
        while (c == '\n' || c == ' ' || c == '\t')
        {
            if (c == '\n' && input != nullptr)
                ++input->line;
            c = gSpiceGetChar();
        }
        if (c == kSpiceEndOfInput)
        {
            gSpiceUngetChar(c);
            isEndAfterLineEnd = true;
            continue;
        }
        if (c == '+')
        {
            gCutBeforeContinuation(statement, continuedAt);
            continuedAt = statement.size();
            statement += ' ';
            continue;
        }
        if (c == '*')
        {
            if (gHandleCommentLine())
                return true;
            continue;
        }
        if (gIsAsciiDigit(c))
        {
            const CStringU name = input != nullptr ? CStringU(input->name) : CStringU();
            gMessage(kMsgParseError, gTranslateU(kTextSyntaxError), name,
                     input != nullptr ? input->line - 1 : 0);
        }
        gSpiceUngetChar(c);
        return true;
    }
}

bool gSpiceReadLogicalLine(std::string& statement, bool* endFlag)
{
    for (;;)
    {
        if (*endFlag)
            return false;
        gSpiceReadPhysicalLine(statement, endFlag);
        // NOTE: after a line end the physical-line reader makes such a comment line a
        // statement; the first line of a file reaches here as it is written.
        if (gSpiceDialect == kDialectCdl && gIsCdlCommentStatement(statement))
            statement.erase(0, 1);
        if (gIsSkippedStatement(statement))
            continue;
        // NOTE: no rewrite makes a statement whose first token does not start with '.' into
        // one that does. A statement with a zero byte is read whole, so that the byte is
        // refused in the pass that reads it first, unless a comment takes it.
        if (gSpiceDotStatementsOnly && !gSpiceStatementHasZeroByte && !gMayBeDotStatement(statement))
        {
            gSpiceStatementAsWritten.clear();
            return true;
        }
        if (gSpiceDialect == kDialectCdl)
        {
            gSpiceStatementAsWritten = statement;
            // NOTE: a lone '$' starts a comment, as it does before a continuation line; the
            // rewrite would drop the '$' and keep the comment's words as tokens (a model
            // name, a parameter).
            gCutCdlComment(statement);
            gSpiceRewriteCdlLine(statement);
        }
        else
            gSpiceStatementAsWritten.clear();
        gCutComment(statement);
        // NOTE: a zero byte was read as a blank, and "R1 a n<NUL>x 1k" became a resistor of
        // model x; such a file is no netlist text, as the Verilog reader says of it too.
        if (gSpiceStatementHasZeroByte && statement.find('\0') != std::string::npos)
            gMessage(kMsgParseErrorHere, gTranslateU(kTextZeroByte), CStringU(), 0);
        // NOTE: blanks left at the end by a comment cut or a carriage return would become
        // part of an option value (a SEARCH folder); no token needs them.
        while (!statement.empty() && gSpiceIsSpace(statement.back()))
            statement.pop_back();
        if (gIsSkippedStatement(statement))
            continue;
        gJoinAssignments(statement);
        gSqueezeQuoted(statement);
        if (gSpiceDialect == kDialectCdl)
        {
            const std::size_t slash = statement.find(" / ");
            if (slash != std::string::npos)
                statement.replace(slash, 3, " ");
        }
        gSpiceConvertConnect(statement);
        return true;
    }
}

void gSpiceRewriteCdlLine(std::string& statement)
{
    const std::string upper = gUpperCase(statement);
    std::vector<std::string_view> tokens = gSpiceSplit(upper, kSpiceBlankTabDelimiters);
    if (tokens.empty())
        return;

    constexpr std::size_t kFirstOperand = 3; // the rules apply from the fourth token on
    std::vector<bool> isRemoved(tokens.size(), false);
    std::string model;
    bool hasModel = false;
    std::string substrate;
    bool hasSubstrate = false;
    for (std::size_t i = kFirstOperand; i < tokens.size(); ++i)
    {
        const std::string_view token = tokens[i];
        if (token.starts_with("$["))
        {
            std::string_view rest = token.substr(2);
            while (!rest.empty() && rest.back() == ']')
                rest.remove_suffix(1);
            model = rest;
            hasModel = true;
            isRemoved[i] = true;
        }
        else if (token.starts_with("$.MODEL="))
        {
            model = token.substr(8);
            hasModel = true;
            isRemoved[i] = true;
        }
    }
    for (std::size_t i = kFirstOperand; i < tokens.size(); ++i)
    {
        if (!isRemoved[i] && tokens[i].starts_with("$SUB="))
        {
            substrate = tokens[i].substr(5);
            hasSubstrate = true;
            isRemoved[i] = true;
            break;
        }
    }

    const char letter = tokens[0][0];
    std::string out;
    out.reserve(upper.size() + 16);
    if (hasSubstrate)
        out += 'X';
    out += tokens[0];
    for (std::size_t i = 1; i < tokens.size(); ++i)
    {
        if (i == kFirstOperand)
        {
            if (hasSubstrate)
                out.append(" ").append(substrate);
            if (hasModel)
                out.append(" ").append(model);
        }
        if (isRemoved[i])
            continue;
        const std::string_view token = tokens[i];
        std::string rewritten(token);
        if (i >= kFirstOperand)
        {
            if (token.starts_with("$EA="))
                rewritten = "AREA=" + std::string(token.substr(4));
            else if (token.starts_with("$"))
            {
                if (token.find('=') == std::string_view::npos)
                    continue;
                rewritten = token.substr(1);
            }
            else if (hasModel && token.find('=') == std::string_view::npos && !gIsAsciiLetter(token[0]) &&
                     static_cast<unsigned char>(token[0]) < 0x80)
            {
                if (letter == 'C')
                    rewritten = "C=" + rewritten;
                else if (letter == 'R')
                    rewritten = "R=" + rewritten;
            }
        }
        out.append(" ").append(rewritten);
    }
    statement.swap(out);
}

bool gSpiceConvertConnect(std::string& statement)
{
    if (statement.empty() || statement[0] != '.' || !gSpiceStartsWithNoCase(statement, ".CONNECT"))
        return false;
    const int number = gSpiceConnectCount++;
    TSpiceTokenizer tokenizer(statement);
    tokenizer.NextString(kSpiceBlankTabDelimiters);
    CStringU first(gUpperCase(tokenizer.NextString(kSpiceBlankTabDelimiters)).c_str());
    CStringU second(gUpperCase(tokenizer.NextString(kSpiceBlankTabDelimiters)).c_str());
    gSpiceConnectNodeName(first);
    gSpiceConnectNodeName(second);
    statement = gFormat("VCONNECT%d %s %s 0", number, first, second).GetRaw();
    return true;
}

void gSpiceConnectNodeName(CStringU& name)
{
    std::string text = name.GetRaw();
    const bool hasAt = text.find('@') != std::string::npos;
    const std::size_t lastSlash = text.rfind('/');
    if (hasAt && lastSlash != std::string::npos)
    {
        std::replace(text.begin(), text.end(), '@', '(');
        text += ')';
    }
    else if (hasAt || text.find('(') != std::string::npos || lastSlash == std::string::npos)
        return;
    else
        text = text.substr(lastSlash + 1) + "(" + text.substr(0, lastSlash + 1) + ")";
    name = CStringU(text.c_str());
}
