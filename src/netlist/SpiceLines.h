// Statement lines: turns the byte stream of the input stack into SPICE statements.
//
// The physical-line reader joins '+' continuation lines, drops '*' comment lines that stand
// between a statement and its continuations, turns control characters into blanks (a zero
// byte is refused once the comments are cut), counts lines and reports progress. The logical-line reader
// applies the dialect's comment rules, rewrites CDL device lines into the common syntax, removes blanks
// around '=' and inside quotes and braces, and turns a .CONNECT statement into a zero-volt source.
//
// Comment and continuation rules by dialect (gSpiceDialect):
//   dialect     skipped statement                 cut inside a statement           cut before a '+' line
//   0 Ferrox    empty, '*' or '$' first, " "      '$' after white space, or '*'    from the first " $"
//               (a single blank)                  after white space outside '...'
//   1 HSPICE    as 0                              as 0                             as 0
//   2 PSpice    empty, '*' first, " "             from the first ';' or " $ "      from the first ';'
//   3 CDL       as 2                              after the CDL rewrite, as 0      from the first " $ "
//   4 Verilog   as 2                              none                             none
// In CDL a comment line "*.GLOBAL ..." or "*.SCALE ..." met after a line end becomes the
// statement ".GLOBAL ..." or ".SCALE ...".
//
// A statement is a std::string that grows as needed: no statement, name or path is ever cut.
// Costs: one pass over the bytes, plus one pass per rewrite step of the statement.
#pragma once

#include "netlist/SpiceReaderState.h"
#include "strings/CStringU.h"

#include <string>

// ---- messages ----
inline constexpr const char16_t* kTextSyntaxError = u"__$$Translatable$$_Syntax Error";
inline constexpr const char16_t* kTextZeroByte =
    u"__$$Translatable$$_Unexpected byte 0x00 (NUL) in a statement: this is no netlist text";

// Set while only dot statements are executed (the statement loop of pass 0): a statement
// whose first token does not start with '.' is then returned as read, without the comment
// rules and rewrites, which no caller needs for it.
inline constexpr bool& gSpiceDotStatementsOnly = gSpiceReader.netlist.dotStatementsOnly;

// The next physical statement (possibly empty) into statement; always true. At the end of
// a file with nothing collected the file is popped (every file when it is a side's netlist
// file), which returns to the including file or sets *endFlag. Fatal parse error "Syntax
// Error" for a line that starts with a digit after a line end.
bool gSpiceReadPhysicalLine(std::string& statement, bool* endFlag);
// The next statement after the dialect's comment rules and rewrites; false once *endFlag
// is set and no statement is left. Fatal parse error "Unexpected byte 0x00 (NUL) in a
// statement: ..." for a zero byte that no comment takes. In CDL, gSpiceStatementAsWritten receives the
// statement as read, before the rewrite.
bool gSpiceReadLogicalLine(std::string& statement, bool* endFlag);
// The CDL rewrite, in place: upper-cased; the model of "$[...]" or "$.MODEL=" and the
// substrate of "$SUB=" moved in front of the fourth token (a substrate makes the device an
// X call); "$EA=" becomes "AREA="; other "$" tokens lose their '$' when they hold '=' and
// are dropped otherwise; with a model, a bare value of a C or R line becomes C= or R=.
void gSpiceRewriteCdlLine(std::string& statement);
// Replaces a .CONNECT statement by the source "VCONNECT%d a b 0"; true when it did.
bool gSpiceConvertConnect(std::string& statement);
// One node name of .CONNECT, rewritten in place into the flattener's form: path/net and
// net@path/ become net(path/).
void gSpiceConnectNodeName(CStringU& name);
