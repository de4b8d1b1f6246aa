// The reader's input: the stack of open input files read as one stream of bytes, the
// buffered byte source of each file with its push-back stack, the current folder that
// relative include paths start from, the opening of included files (relative to the
// including file, then in the .OPTION SEARCH folders), the operands of .INCLUDE, .LIB and
// .HDL with their environment references, and the .INCLUDE and .LIB statements.
//
// Line ends: a carriage return right before a line feed is dropped by the byte source, so a
// file with CR LF line ends reads exactly like the same file with LF; any other carriage
// return is data (the line reader turns it into a blank). Every other byte, 0xFF included,
// is data; only the real end of a file ends it.
//
// Records: InputFileRec from gSpiceRecordPool, its name in the reader pool, its byte source
// and folder text on the heap, owned by the record until the file ends. Costs: files are
// read in blocks of kSpiceBlockSize bytes; the line reader takes the plain bytes of a line
// from the block as one run (gSpiceAppendLineRun) and the others one by one through an
// inline gSpiceGetChar, a few compares each; the push-back stack grows by doubling.
#pragma once

#include "context/RunFiles.h"
#include "context/RunState.h"
#include "netlist/SpiceRecords.h"
#include "strings/CStringU.h"

#include <cstdio>
#include <string>

// ---- messages ----
inline constexpr const char16_t* kTextCantOpenFile = u"__$$Translatable$$_Can't open file %s";
inline constexpr const char* kTextUngetOverflow = "Internal error unget queue overflow";
inline constexpr const char16_t* kTextIncludingFile = u"__$$Translatable$$_Including file";
inline constexpr const char16_t* kTextReadingLibrary =
    u"__$$Translatable$$_%sReading library file %s label: %s";
inline constexpr const char16_t* kTextLibraryLabelNotFound =
    u"__$$Translatable$$_Failed to find library label: %s";
inline constexpr const char16_t* kTextUnknownEnvironmentVariable =
    u"__$$Translatable$$_<unknown environment variable: %s>";

inline constexpr const char16_t* kTextIncludeCycle =
    u"__$$Translatable$$_Include cycle: %s is already being read";
inline constexpr const char16_t* kTextIncludeCycleSection =
    u"__$$Translatable$$_Include cycle: section %s of %s is already being read";
inline constexpr const char16_t* kTextIncludesTooDeep =
    u"__$$Translatable$$_Includes nested more than %d deep: %s";
inline constexpr const char16_t* kTextUtf16File =
    u"__$$Translatable$$_%s is UTF-16 text; netlists are read as ASCII or UTF-8";

// How deeply included files (.INCLUDE, .LIB) may nest below the netlist file. Each level
// holds a file open, so the bound keeps far from the process's limit of open files.
inline constexpr int kSpiceMaxIncludeDepth = 64;

// How many files the include statements (.INCLUDE, .INC, .LIB and .HDL) may open in one
// pass over a netlist, and how many lines of files opened before in the same pass may be
// read again. A file that includes another twice, which includes the next twice, and so on,
// is small and asks for work that doubles at every level; the bounds stop it at once with
// an error naming them, while the first reading of every file, however large, is free.
inline constexpr std::int64_t kSpiceMaxIncludedFiles = 50'000;
inline constexpr std::int64_t kSpiceMaxLinesReadAgain = 10'000'000;
inline constexpr const char16_t* kTextTooManyIncludes =
    u"__$$Translatable$$_Too many includes: more than %s files opened by .INCLUDE, .LIB and .HDL statements "
    u"in one reading of the netlist, at %s";
inline constexpr const char16_t* kTextTooMuchReadAgain =
    u"__$$Translatable$$_Too much included text read again: more than %s lines of files included before "
    u"in one reading of the netlist, at %s";

// How many environment references one include operand may expand; references that values
// bring in are expanded too, up to this bound (a value that refers to itself stops here).
inline constexpr int kSpiceMaxEnvironmentExpansions = 64;

// ---- the input stack ----
// Pushes the run file's open stream as a new input: name copied from its path, line 1, a
// new byte source (which rewinds the file), the current folder as its folder, the current
// input as its parent; it becomes current. Registers the reader's position with the
// message dispatcher.
void gSpicePushInput(const RunFileRec* runFile);
// Ends the current input file and returns the new current input. Nothing happens when
// *endFlag is already set. The ending file's byte source and folder text are released; an
// included file's stream is closed (the netlist's belongs to its run file). Its parent
// becomes current and the current folder its folder (empty without parent). With all, the
// pop repeats until no file is left. *endFlag is set when no file is left.
InputFileRec* gSpicePopInput(bool* endFlag, bool all);
// Opens an included file and makes it current: the name resolved against the current
// folder, then against each SEARCH folder in order. The current folder becomes the opened
// file's folder. section is the .LIB label to be sought in it (empty for .INCLUDE).
// Fatal parse errors at the current line: "Can't open file %s" (with the name) when none
// opens; kTextNotRegularFile for a pipe or a device; kTextIncludeCycle (or
// kTextIncludeCycleSection) when the file (with the same section) is being read already;
// kTextIncludesTooDeep beyond kSpiceMaxIncludeDepth levels; kTextUtf16File (gReaderInit);
// kTextTooManyIncludes and kTextTooMuchReadAgain (gSpiceCountIncludedFile).
void gSpiceOpenInclude(const CStringU& name, const CStringU& section = CStringU());
// Starts the count of included files and of lines read again for a new pass over a netlist.
void gSpiceStartIncludeCount();
// Counts a file an include statement is about to read (the identity of its open stream, its
// path for the message) against the bounds above, ending the run with kTextTooManyIncludes
// or kTextTooMuchReadAgain (parse errors at the current line) when it would pass them.
// Returns true when the same file was read before in this pass; its lines then count.
bool gSpiceCountIncludedFile(const TFileIdentity& identity, const CStringU& path);
// Counts lines read again, from a file for which gSpiceCountIncludedFile returned true.
void gSpiceCountLinesReadAgain(std::int64_t lines);
// Moves the current input to a place its reading passed before: the byte offset of a line's
// start (not inside a line), with the line counter that place had. Pushed-back bytes are
// dropped; lines counted against the bound start there.
void gSpiceSeekInput(std::int64_t offset, std::int32_t line);
// The byte offset of the next byte the current input gives, when it is the next byte of its
// file (nothing pushed back); false otherwise.
bool gSpiceInputOffset(std::int64_t& offset);

// Closes every included file still open and releases every input's byte source and folder
// (the end of a run, or a fatal error, may leave some); the stack is empty afterwards.
void gSpiceCloseAllInputs();
// Sets the current folder (any length).
void gSpiceSetCurrentFolder(const CStringU& folder);

// ---- the byte source ----
// The next byte (0-255) of the current input, or kSpiceEndOfInput at its end or when no
// input is open. Inline for the common byte (no push-back, in the block, not a CR).
int gSpiceGetCharSlow();
inline int gSpiceGetChar()
{
    if (InputFileRec* input = gSpiceCurrentInput; input != nullptr)
    {
        BufferedReaderRec* reader = input->reader;
        if (reader != nullptr && reader->ungetCount == 0 && reader->position < reader->count)
        {
            const int byte = reader->block[reader->position];
            if (byte != '\r')
            {
                ++reader->position;
                return byte;
            }
        }
    }
    return gSpiceGetCharSlow();
}
// Pushes a byte or kSpiceEndOfInput back onto the current input's byte source. A byte that
// is the one just read from the block only moves the read position back.
void gSpiceUngetChar(int value);
// What a control byte below 20 other than a line end or a tab becomes in a statement: a
// blank; but a zero byte stays itself and is noted in gSpiceStatementHasZeroByte, so that
// the logical-line reader refuses it unless a comment takes it.
char gSpiceControlByteText(unsigned char byte);
// Appends to statement, straight from the current input's block, the bytes of the current
// line up to its end, a CR or the block's end, as the physical-line reader takes them: a
// blank or tab while statement is empty is skipped, a control byte other than tab becomes
// what gSpiceControlByteText makes of it, every other byte stays. Nothing happens while
// bytes are pushed back.
void gSpiceAppendLineRun(std::string& statement);
// The bytes of the current input's block not read yet, as they stand in the file (CRs and
// all); empty while bytes are pushed back or no input is open. Valid until the next read.
std::string_view gSpiceUnreadBlock();
// Makes a byte source for an open stream: measures its size (64-bit), rewinds it and reads
// the first block; a stream just opened may be given with its size, which is then taken as
// it is. A file of UTF-16 text (a byte order mark, or a zero byte among the first two) is the
// fatal parse error kTextUtf16File with name, at the current line; a UTF-8 byte order mark
// is skipped.
void gReaderInit(BufferedReaderRec* reader, std::FILE* file, const char* name, std::int64_t size = -1);
// Reads the next block; position and push-back count become 0.
void gReaderRefill(BufferedReaderRec* reader, std::FILE* file);
// Pushes a value back, doubling the stack when full; fatal parse error "Internal error unget
// queue overflow" when it cannot grow.
void gReaderPushBack(BufferedReaderRec* reader, int value);
// Releases a heap byte source and sets the current-process bar to 0.
void gFreeBufferedReader(BufferedReaderRec* reader);
// The current input's read position as a percent of its size (0 for an empty file).
int gSpiceInputPercent();

// ---- operands and statements ----
// Splits the operands of .INCLUDE, .LIB or .HDL: the name (quoted with ' or " to hold
// blanks; environment references ${NAME}, $NAME, %NAME% replaced), then the next two tokens (blank
// and tab). second and third may be null.
void gSpiceParseIncludeOperands(const std::string& statement, CStringU& name, CStringU* second,
                                CStringU* third);
// Replaces the environment references of an include operand (${NAME} up to the '}', $NAME
// up to the next '/' or '\', %NAME% up to the next '%').
std::string gSpiceExpandOperandReferences(const std::string& operand);
// .INCLUDE and .INC: opens the file; its statements follow in place of the statement. In
// pass 0 writes "Including file" with its path.
void gSpiceExecuteInclude(const std::string& statement, int pass);
// .LIB file label: opens the library file and reads on to the statement ".LIB label" of its
// section, whose statements then follow up to .ENDL. When the file ends without the label,
// warns in pass 0 and executes the statement that follows the .LIB statement, which the
// search has read. Returns the stop request of that statement (true after .END).
bool gSpiceExecuteLib(const std::string& statement, int pass, bool* endFlag);
