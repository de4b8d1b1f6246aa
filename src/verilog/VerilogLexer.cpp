// The tokens of the structural-Verilog parser. See VerilogLexer.h.
#include "verilog/VerilogLexer.h"

#include "strings/AsciiChars.h"

#include <array>
#include <cstdio>

namespace
{

// Cuts Verilog source text into tokens, one per call of Lex. Lex first lets SkipBlanksAndComments
// pass over whatever carries no token, including the directives in kSkippedDirectives, then picks
// the token's form from the class of its first byte, handing numbers to LexNumber and LexBased.
// These methods share m_position and m_line, which have to advance together so that tokens and
// errors carry the right line. Text that fits no form ends the work with a thrown
// TVerilogSyntaxError.
enum TCharClass : std::uint8_t
{
    kClassOther = 0,
    kClassBlank = 1,     // space, tab, CR, FF, VT
    kClassNewline = 2,   // LF (a CR is a blank, and a line end when no LF follows it)
    kClassNameStart = 4, // a-z A-Z _
    kClassNamePart = 8,  // a-z A-Z _ 0-9 $
    kClassDigit = 16,    // 0-9
};

// Letters, digits and '_' carry two bits, so they have to be tested with '&'. Blanks and the
// newline carry a single bit, which is why other code may compare those with '=='.
constexpr std::array<std::uint8_t, 256> gMakeClasses()
{
    // The braces zero the table, so every byte not set below, those from 128 up included, stays
    // kClassOther.
    std::array<std::uint8_t, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] = kClassNameStart | kClassNamePart;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] = kClassNameStart | kClassNamePart;
    classes['_'] = kClassNameStart | kClassNamePart;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] = kClassNamePart | kClassDigit;
    classes['$'] = kClassNamePart;
    for (int c : {' ', '\t', '\r', '\f', '\v'})
        classes[c] = kClassBlank;
    classes['\n'] = kClassNewline;
    return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = gMakeClasses();

inline std::uint8_t gClassOf(char c)
{
    // Where char is signed, a byte from 128 up is negative and would index before the table
    // without the cast.
    return kClasses[static_cast<unsigned char>(c)];
}

// A byte an escaped identifier may hold: printable ASCII but the blank, or any byte of a
// UTF-8 sequence.
inline bool gIsEscapedPart(char c)
{
    // The blank, control bytes and DEL (127) end the name.
    const auto byte = static_cast<unsigned char>(c);
    return (byte > 32 && byte < 127) || byte >= 128;
}

// A byte of a based number's digits: hexadecimal digits, x, z, ? and '_' (the base decides
// later which of them are valid).
inline bool gIsBasedDigit(char c)
{
    const char lower = gAsciiToLower(c);
    return (gClassOf(c) & kClassDigit) != 0 || (lower >= 'a' && lower <= 'f') || lower == 'x' ||
           lower == 'z' || c == '?' || c == '_';
}

// Directives that change nothing the parser reads. Those with operands are skipped to the
// end of their line, the others only as a word.
struct TDirective
{
    // Written without the leading '`', as SkipDirective compares it.
    std::string_view name;
    bool hasOperands;
};

constexpr std::array<TDirective, 16> kSkippedDirectives = {{
    {"timescale", true},
    {"default_nettype", true},
    {"unconnected_drive", true},
    {"default_decay_time", true},
    {"default_trireg_strength", true},
    {"begin_keywords", true},
    {"pragma", true},
    {"line", true},
    {"celldefine", false},
    {"endcelldefine", false},
    {"resetall", false},
    {"nounconnected_drive", false},
    {"delay_mode_distributed", false},
    {"delay_mode_path", false},
    {"delay_mode_unit", false},
    {"delay_mode_zero", false},
}};

} // namespace

std::string gDescribeVerilogToken(const TVerilogToken& token)
{
    if (token.kind == TVerilogTokenKind::kEnd)
        return "end of file";
    // The cut counts bytes and may split a UTF-8 sequence; that does no harm, as the loop below
    // writes such bytes one by one in hex.
    constexpr std::size_t kShown = 40;
    std::string text = token.kind == TVerilogTokenKind::kEscaped ? "\\" : "";
    text.append(token.text.substr(0, kShown));
    if (token.text.size() > kShown)
        text.append("...");
    // Bytes that are not printable ASCII are shown by their value, so that an error about a
    // binary file stays readable text.
    std::string shown = "'";
    for (char c : text)
    {
        // Without the cast a negative char would widen to an int and print as eight hex digits
        // instead of two.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127)
            shown.push_back(c);
        else
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown.append(hex);
        }
    }
    return shown + "'";
}

// Does not return, so callers go on without a check of their own. The error gets the line reached
// so far, which suits a token that stands on one line.
void TVerilogLexer::Fail(const std::string& text) const
{
    throw TVerilogSyntaxError{m_line, text};
}

// Stops at the first byte that can begin a token, or at the end of the text. Each branch moves
// m_position forward or throws, so the loop ends.
void TVerilogLexer::SkipBlanksAndComments()
{
    const std::size_t size = m_text.size();
    while (m_position < size)
    {
        const char c = m_text[m_position];
        const std::uint8_t cls = gClassOf(c);
        if (cls == kClassBlank)
        {
            // Adds one for a CR that stands alone. In a CR LF pair the LF is counted by the next
            // branch, so the pair makes one line.
            m_line += gIsVerilogLineEnd(m_text, m_position);
            ++m_position;
            continue;
        }
        if (cls == kClassNewline)
        {
            ++m_line;
            ++m_position;
            continue;
        }
        if (c == '/' && m_position + 1 < size && m_text[m_position + 1] == '/')
        {
            // Stops before the line end, not after it, so that the next round counts the line.
            const std::size_t end = m_text.find_first_of("\r\n", m_position + 2);
            m_position = end == std::string_view::npos ? size : end;
            continue;
        }
        const bool isComment = c == '/' && m_position + 1 < size && m_text[m_position + 1] == '*';
        // "(*)" is left alone, because in "@(*)" it is an event control and not the start of an
        // attribute.
        const bool isAttribute = c == '(' && m_position + 2 < size && m_text[m_position + 1] == '*' &&
                                 m_text[m_position + 2] != ')';
        if (isComment || isAttribute)
        {
            // m_line moves on while the body is counted; an unterminated comment is reported where
            // it opens, not at the end of the text.
            const int startLine = m_line;
            const std::string_view close = isComment ? "*/" : "*)";
            const std::size_t end = m_text.find(close, m_position + 2);
            const std::size_t stop = end == std::string_view::npos ? size : end;
            for (std::size_t i = m_position; i < stop; ++i)
                m_line += gIsVerilogLineEnd(m_text, i);
            if (end == std::string_view::npos)
                throw TVerilogSyntaxError{startLine,
                                          isComment ? "unterminated comment" : "unterminated attribute"};
            m_position = end + 2;
            continue;
        }
        if (c == '`')
        {
            SkipDirective(m_position);
            continue;
        }
        return;
    }
}

void TVerilogLexer::SkipDirective(std::size_t start)
{
    std::size_t end = start + 1;
    while (end < m_text.size() && (gClassOf(m_text[end]) & kClassNamePart) != 0)
        ++end;
    const std::string_view name = m_text.substr(start + 1, end - start - 1);
    for (const TDirective& directive : kSkippedDirectives)
    {
        if (directive.name != name)
            continue;
        // A directive without operands gives up just its word: what follows on the same line is
        // still read as tokens.
        m_position = end;
        if (directive.hasOperands)
        {
            const std::size_t lineEnd = m_text.find_first_of("\r\n", end);
            m_position = lineEnd == std::string_view::npos ? m_text.size() : lineEnd;
        }
        return;
    }
    if (name.empty())
        Fail("a compiler directive name must follow '`'");
    constexpr std::size_t kShown = 40;
    Fail("compiler directive `" + std::string(name.substr(0, kShown)) +
         " is not supported (macros and conditional compilation are not read)");
}

// Expects a digit at start. "1.5e-3" becomes one kReal token, while "4'b1010" gives kDecimal "4"
// here and leaves "'b1010" to LexBased as a token of its own. Underscores stay in the text.
void TVerilogLexer::LexNumber(std::size_t start)
{
    std::size_t end = start;
    const std::size_t size = m_text.size();
    while (end < size && ((gClassOf(m_text[end]) & kClassDigit) != 0 || m_text[end] == '_'))
        ++end;
    bool isReal = false;
    // A '.' without a digit after it is not taken and becomes a symbol of its own.
    if (end + 1 < size && m_text[end] == '.' && (gClassOf(m_text[end + 1]) & kClassDigit) != 0)
    {
        isReal = true;
        for (++end; end < size && ((gClassOf(m_text[end]) & kClassDigit) != 0 || m_text[end] == '_');)
            ++end;
    }
    if (end < size && (m_text[end] == 'e' || m_text[end] == 'E'))
    {
        // A separate cursor tries the exponent, and end moves once a digit is found. "12e" thus
        // gives the number "12" and then the identifier "e".
        std::size_t exponent = end + 1;
        if (exponent < size && (m_text[exponent] == '+' || m_text[exponent] == '-'))
            ++exponent;
        if (exponent < size && (gClassOf(m_text[exponent]) & kClassDigit) != 0)
        {
            isReal = true;
            for (end = exponent;
                 end < size && ((gClassOf(m_text[end]) & kClassDigit) != 0 || m_text[end] == '_');)
                ++end;
        }
    }
    m_token.kind = isReal ? TVerilogTokenKind::kReal : TVerilogTokenKind::kDecimal;
    m_token.text = m_text.substr(start, end - start);
    m_position = end;
}

// Expects the "'" at start. For "'sHF_f" it sets isSigned, the base 'h' in lower case and the text
// "F_f"; a size before the "'" has already been delivered as its own token.
void TVerilogLexer::LexBased(std::size_t start)
{
    const std::size_t size = m_text.size();
    std::size_t at = start + 1;
    bool isSigned = false;
    if (at < size && gAsciiToLower(m_text[at]) == 's')
    {
        isSigned = true;
        ++at;
    }
    // At the end of the text the '\0' matches no base and so leads to the same error.
    char base = at < size ? gAsciiToLower(m_text[at]) : '\0';
    if (base != 'b' && base != 'o' && base != 'd' && base != 'h')
        Fail("a based number needs a base b, o, d or h after the \"'\"");
    ++at;
    // Blanks may stand between base and digits, but an LF may not: it stops this loop and the
    // digits count as lacking.
    while (at < size && gClassOf(m_text[at]) == kClassBlank)
        ++at;
    const std::size_t digits = at;
    while (at < size && gIsBasedDigit(m_text[at]))
        ++at;
    if (at == digits)
        Fail("a based number needs digits after its base");
    m_token.kind = TVerilogTokenKind::kBased;
    m_token.text = m_text.substr(digits, at - digits);
    m_token.base = base;
    m_token.isSigned = isSigned;
    m_position = at;
}

void TVerilogLexer::Lex()
{
    SkipBlanksAndComments();
    m_hasToken = true;
    // The token is reset before the end test, so at the end of the text the caller gets a default
    // token with just its line set. The line is read after the skipping, which makes it the line
    // of the token's first byte.
    m_token = TVerilogToken{};
    m_token.line = m_line;
    const std::size_t size = m_text.size();
    if (m_position >= size)
        return;
    const std::size_t start = m_position;
    const char c = m_text[start];
    const std::uint8_t cls = gClassOf(c);
    if ((cls & kClassNameStart) != 0)
    {
        std::size_t end = start + 1;
        while (end < size && (gClassOf(m_text[end]) & kClassNamePart) != 0)
            ++end;
        m_token.kind = TVerilogTokenKind::kIdentifier;
        m_token.text = m_text.substr(start, end - start);
        m_position = end;
        return;
    }
    if ((cls & kClassDigit) != 0)
        return LexNumber(start);
    // The text leaves out the backslash, and gDescribeVerilogToken puts it back for messages.
    // "\a+b " gives "a+b"; the blank that ends it is skipped by the next call.
    if (c == '\\')
    {
        std::size_t end = start + 1;
        while (end < size && gIsEscapedPart(m_text[end]))
            ++end;
        if (end == start + 1)
            Fail("an escaped identifier needs a name after '\\'");
        m_token.kind = TVerilogTokenKind::kEscaped;
        m_token.text = m_text.substr(start + 1, end - start - 1);
        ++m_escapedCount;
        m_position = end;
        return;
    }
    if (c == '\'')
        return LexBased(start);
    if (c == '"')
    {
        std::size_t end = start + 1;
        const auto isLineBreak = [](char c) { return c == '\n' || c == '\r'; };
        // A backslash takes the next byte with it, so the inner quote of "a\"b" does not end the
        // string. Before a line break it steps by one, so the loop still stops there and the
        // string is reported as unterminated.
        while (end < size && m_text[end] != '"' && !isLineBreak(m_text[end]))
            end += m_text[end] == '\\' && end + 1 < size && !isLineBreak(m_text[end + 1]) ? 2 : 1;
        if (end >= size || m_text[end] != '"')
            Fail("unterminated string");
        m_token.kind = TVerilogTokenKind::kString;
        // Both quotes and the escapes stay in the text undecoded.
        m_token.text = m_text.substr(start, end + 1 - start);
        m_position = end + 1;
        return;
    }
    const auto byte = static_cast<unsigned char>(c);
    // Blanks and line ends were skipped above, so what is left here is a control byte, DEL or a
    // byte from 128 up outside an escaped identifier, a string or a comment.
    if (byte < 32 || byte >= 127)
    {
        char text[64];
        std::snprintf(text, sizeof text, "unexpected byte 0x%02X (not Verilog text)", byte);
        Fail(text);
    }
    // Any other printable byte is a symbol of length one, even where Verilog has a longer
    // operator: "<=" arrives as "<" and "=", and "<<<" as "<<" and "<".
    std::size_t length = 1;
    if (start + 1 < size)
    {
        const char d = m_text[start + 1];
        if ((c == '*' && d == '*') || (c == '<' && d == '<') || (c == '>' && d == '>') ||
            (c == '+' && d == ':') || (c == '-' && d == ':'))
            length = 2;
    }
    m_token.kind = TVerilogTokenKind::kSymbol;
    m_token.text = m_text.substr(start, length);
    m_position = start + length;
}
