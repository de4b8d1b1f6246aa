// The tokens of the structural-Verilog parser: identifiers (simple and escaped), numbers,
// strings and punctuation, with the line each starts on. Comments, attributes `(* ... *)`
// and the compiler directives that do not change the text are skipped here; any other
// directive, an unterminated comment, attribute or string, and a byte that no token can
// hold are syntax errors (TVerilogSyntaxError). One pass over the bytes, a table lookup per
// byte of a name; nothing is copied. A UTF-8 byte-order mark at the start of the text (as
// some editors write) is no part of any token and is passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A syntax error at a line; the parser turns it into its answer.
struct TVerilogSyntaxError
{
    int line;
    std::string text;
};

enum class TVerilogTokenKind : std::uint8_t
{
    kEnd,        // no token left
    kIdentifier, // a simple identifier (possibly a keyword)
    kEscaped,    // an escaped identifier: text is the name without '\'
    kDecimal,    // unsigned decimal digits (underscores allowed)
    kBased,      // a based number: base, isSigned and its digits as text
    kReal,       // a real number (only delays hold them)
    kString,     // a string literal, quotes included
    kSymbol,     // punctuation: one character, or "**", "<<", ">>", "+:", "-:"
};

struct TVerilogToken
{
    TVerilogTokenKind kind = TVerilogTokenKind::kEnd;
    std::string_view text;
    int line = 1;
    char base = 0;         // kBased: 'b', 'o', 'd' or 'h'
    bool isSigned = false; // kBased: written with 's'

    bool Is(char symbol) const
    {
        return kind == TVerilogTokenKind::kSymbol && text.size() == 1 && text[0] == symbol;
    }
    bool Is(std::string_view symbol) const { return kind == TVerilogTokenKind::kSymbol && text == symbol; }
    bool IsWord(std::string_view keyword) const
    {
        return kind == TVerilogTokenKind::kIdentifier && text == keyword;
    }
    bool IsName() const
    {
        return kind == TVerilogTokenKind::kIdentifier || kind == TVerilogTokenKind::kEscaped;
    }
};

class TVerilogLexer
{
public:
    explicit TVerilogLexer(std::string_view text) : m_text(text)
    {
        if (m_text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            m_position = kByteOrderMark.size();
    }

    // The current token, lexed on first use.
    const TVerilogToken& Peek()
    {
        if (!m_hasToken)
            Lex();
        return m_token;
    }
    // The current token; the one after it becomes current.
    TVerilogToken Take()
    {
        TVerilogToken token = Peek();
        m_hasToken = false;
        return token;
    }
    // The line the scan has reached (of the current token once it is lexed).
    int Line() const { return m_line; }
    // The escaped identifiers lexed so far.
    std::int64_t EscapedCount() const { return m_escapedCount; }

private:
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    void Lex();
    void SkipBlanksAndComments();
    void SkipDirective(std::size_t start);
    void LexNumber(std::size_t start);
    void LexBased(std::size_t start);
    [[noreturn]] void Fail(const std::string& text) const;

    std::string_view m_text;
    std::size_t m_position = 0;
    int m_line = 1;
    TVerilogToken m_token;
    bool m_hasToken = false;
    std::int64_t m_escapedCount = 0;
};

// True when the byte at i ends a line: an LF, or a CR that no LF follows (CR LF is one line
// end, and so is a CR alone).
inline bool gIsVerilogLineEnd(std::string_view text, std::size_t i)
{
    return text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
}

// A token as an error text names it: "'text'" (long texts cut), "end of file".
std::string gDescribeVerilogToken(const TVerilogToken& token);
