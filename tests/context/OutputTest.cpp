// The message dispatcher's kinds and positions, the guaranteed end of a fatal error, the
// bounded copies with their overflow warnings, and the line forms of the console services.
#include "context/Output.h"

#include "context/OutputServices.h"
#include "support/RecordingOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// A netlist reader in the middle of reading, or with no current input.
class TFakeReader : public TReaderPosition
{
public:
    // With no input the result is false and the caller's object stays untouched, so a caller must
    // not use it then.
    bool GetCurrentInput(TReaderInput& input) const override
    {
        if (!hasInput)
            return false;
        input = current;
        return true;
    }

    bool hasInput = true;
    TReaderInput current{CStringU("cur.sp"), 8};
};

// Registers a reader position for a scope.
class TReaderScope
{
public:
    // Registering returns the reader that was there before, and the destructor puts it back, so
    // scopes can be nested. The scope does not own the reader, which must outlive it.
    explicit TReaderScope(const TReaderPosition* reader) : m_previous(gSetReaderPosition(reader)) {}
    ~TReaderScope() { gSetReaderPosition(m_previous); }

private:
    const TReaderPosition* m_previous;
};

// Calls gMessage and tells whether it ended the run with the "fatal error" exception.
bool EndsRun(const std::function<void()>& call)
{
    // Only a runtime_error counts as the end of the run, and its text is checked as well. An
    // exception of another type passes through and fails the calling test.
    try
    {
        call();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "fatal error");
        return true;
    }
    return false;
}

TEST(Output, MessageKindsDispatchToWarningsAndErrors)
{
    struct Case
    {
        int kind;
        TDelivery::TWhat what; // what is delivered; kOutput here means nothing
        int errorKind;
        const char* file;
        int line;
    };
    const Case cases[] = {
        {kMsgFlattenError, TDelivery::kError, kErrorFlatten, "top.sp", 12},
        {kMsgWarning, TDelivery::kWarning, 0, "top.sp", 12},
        {kMsgParseErrorHere, TDelivery::kError, kErrorParse, "cur.sp", 7},
        {kMsgWarningHere, TDelivery::kWarning, 0, "cur.sp", 7},
        {kMsgParseError, TDelivery::kError, kErrorParse, "top.sp", 12},
        {kMsgWarningAt, TDelivery::kWarning, 0, "top.sp", 12},
        {kMsgExpressionError, TDelivery::kError, kErrorExpressionParse, "top.sp", 12},
        {kMsgError, TDelivery::kError, kErrorPlain, "top.sp", 12},
        {kMsgErrorNoFile, TDelivery::kError, kErrorPlain, "", 0},
        {9, TDelivery::kOutput, 0, "", 0},
        {-1, TDelivery::kOutput, 0, "", 0},
    };
    // The reader is declared before its scope, so it is destroyed after the scope has taken it out
    // of use.
    const TFakeReader reader;
    const TReaderScope readerScope(&reader);
    for (const Case& c : cases)
    {
        TRecordingOutputScope output;
        // The -1 marks "no value returned". An error kind throws before the assignment, so the
        // mark stays; the other kinds, unknown ones included, must overwrite it with 0.
        int result = -1;
        const bool ended =
            EndsRun([&] { result = gMessageAt(c.kind, 12, CStringU("top.sp"), CStringU("msg")); });
        EXPECT_EQ(ended, c.what == TDelivery::kError) << "kind " << c.kind;
        EXPECT_EQ(result, ended ? -1 : 0) << "kind " << c.kind;
        if (c.what == TDelivery::kOutput)
        {
            EXPECT_TRUE(output.deliveries.empty()) << "kind " << c.kind;
            continue;
        }
        ASSERT_EQ(output.deliveries.size(), 1u) << "kind " << c.kind;
        const TDelivery& d = output.deliveries[0];
        EXPECT_EQ(d.what, c.what) << "kind " << c.kind;
        EXPECT_EQ(d.kind, c.errorKind) << "kind " << c.kind;
        EXPECT_EQ(d.file.GetRaw(), c.file) << "kind " << c.kind;
        EXPECT_EQ(d.line, c.line) << "kind " << c.kind;
        EXPECT_EQ(d.text.GetRaw(), "msg") << "kind " << c.kind;
    }
}

TEST(Output, ReaderKindsWithoutAReaderNameNoPositionInsteadOfCrashing)
{
    TFakeReader idle;
    idle.hasInput = false;
    // There are two ways to have no input: no reader registered, and a reader that answers false.
    // The casts give both list elements one type, which the loop needs to deduce the list.
    for (const TReaderPosition* reader :
         {static_cast<const TReaderPosition*>(nullptr), static_cast<const TReaderPosition*>(&idle)})
    {
        const TReaderScope readerScope(reader);
        TRecordingOutputScope output;
        gMessageAt(kMsgWarningHere, 12, CStringU("top.sp"), CStringU("w"));
        EXPECT_TRUE(EndsRun([] { gMessageNoFile(kMsgParseErrorHere, CStringU("e")); }));
        ASSERT_EQ(output.deliveries.size(), 2u);
        for (const TDelivery& d : output.deliveries)
        {
            EXPECT_TRUE(d.file.IsEmpty());
            EXPECT_EQ(d.line, 0);
        }
    }
}

TEST(Output, ReportErrorEndsTheRunEvenWhenTheServicesReturn)
{
    // These services return from ReportError instead of throwing. The run must end all the same,
    // so the exception has to come from the code that called them, and the counter proves that
    // they were asked first.
    class TReturningServices : public TOutputServices
    {
    public:
        void OutputMessage(int, bool, const CStringU&) override {}
        void WarningAt(const CStringU&, int, const CStringU&) override {}
        void ReportError(const CStringU&, int, int, const CStringU&) override { ++errors; }
        int errors = 0;
    } services;
    const TOutputServicesGuard guard(&services);
    EXPECT_TRUE(EndsRun([] { gMessageNoFile(kMsgErrorNoFile, CStringU("e")); }));
    EXPECT_EQ(services.errors, 1);
}

TEST(Output, GuardInstallsServicesAndRestoresThePrevious)
{
    TRecordingOutput outer, inner;
    // These are local objects, so the last call of the test, which passes null, must take outer
    // out of use before it is destroyed. Each call returns the services it replaces.
    EXPECT_EQ(gSetOutputServices(&outer), nullptr); // the console services were in use
    {
        const TOutputServicesGuard guard(&inner);
        EXPECT_EQ(&gOutputServices(), &inner);
    }
    EXPECT_EQ(&gOutputServices(), &outer);
    EXPECT_EQ(gSetOutputServices(nullptr), &outer);
}

// ---- bounded copies ----

TEST(Output, CheckedCopiesCutWithinTheBufferAndWarnOnce)
{
    // The accented letter is character 100 and takes bytes 100 and 101. A quote of 100 characters
    // is therefore 101 bytes long, which the row with this text relies on.
    const std::string aebx = std::string(99, 'a') + "\xC3\xA9" + std::string(100, 'b'); // 201 bytes
    struct Case
    {
        const char* name;
        bool isAppend;       // gStrCopyBytesChecked, else gStrCopyChecked
        std::string initial; // the destination's bytes before the call
        bool isTerminated;   // a NUL follows the initial bytes
        const char* source;
        std::size_t size;
        std::string expected; // the destination's text after the call
        // The result is the length the whole text would have had, so a result of at least size
        // means that it was cut. Appending 6 bytes to 4 gives 10, too many for size 10. If there
        // is no NUL within size, size itself counts as the old length: 10 + 2 = 12.
        std::size_t result;
        std::string warning; // the one warning, empty for none
    };
    const Case cases[] = {
        {"copy 10 bytes, size 10", false, "", true, "0123456789", 10, "012345678", 10,
         "String overflow: first 100 chars = 012345678"},
        {"copy 10 bytes, size 11", false, "", true, "0123456789", 11, "0123456789", 10, ""},
        {"copy into size 1", false, "", true, "x", 1, "", 1, "String overflow: first 100 chars = "},
        {"copy into size 0 writes nothing", false, "zz", true, "x", 0, "zz", 1,
         "String overflow: first 100 chars = "},
        {"copy of null", false, "zz", true, nullptr, 5, "", 0, ""},
        {"copy quotes whole characters", false, "", true, aebx.c_str(), 120, aebx.substr(0, 119), 201,
         "String overflow: first 100 chars = " + aebx.substr(0, 101)},
        {"append 5 to 4 in 10", true, "abcd", true, "12345", 10, "abcd12345", 9, ""},
        {"append 6 to 4 in 10", true, "abcd", true, "123456", 10, "abcd12345", 10,
         "String overflow: first 100 bytes = abcd12345"},
        {"append to a full buffer", true, "abcdefghi", true, "x", 10, "abcdefghi", 10,
         "String overflow: first 100 bytes = abcdefghi"},
        {"append without a NUL within size", true, "abcdefghij", false, "xy", 10, "abcdefghij", 12,
         "String overflow: first 100 bytes = abcdefghij"},
        {"append of null", true, "ab", true, nullptr, 10, "ab", 2, ""},
    };
    for (const Case& c : cases)
    {
        TRecordingOutputScope output;
        std::array<char, 300> buffer;
        // The filler makes a byte written too far visible, and it also leaves the unterminated row
        // without a NUL.
        buffer.fill('#');
        std::memcpy(buffer.data(), c.initial.data(), c.initial.size());
        if (c.isTerminated)
            buffer[c.initial.size()] = '\0';
        const std::size_t result = c.isAppend ? gStrCopyBytesChecked(buffer.data(), c.source, c.size)
                                              : gStrCopyChecked(buffer.data(), c.source, c.size);
        EXPECT_EQ(result, c.result) << c.name;
        // This is the first index the call must leave alone: the end of the stated size, or the
        // end of the initial bytes if that lies further on. Appending to "abcd" in 10 gives
        // max(10, 5) = 10, and the size 0 row gives max(0, 3) = 3.
        const std::size_t written = std::max(c.size, c.initial.size() + (c.isTerminated ? 1 : 0));
        // The search needs a bound because the row without a NUL stays unterminated; reading it as
        // a plain C string would run on past the buffer.
        const std::size_t textLength = strnlen(buffer.data(), written);
        EXPECT_EQ(std::string(buffer.data(), textLength), c.expected) << c.name;
        EXPECT_EQ(buffer[written], '#') << c.name << ": wrote past the buffer";
        // Comparing the whole list also catches a second warning, or one where none is due.
        const std::vector<std::string> expectedWarnings =
            c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning};
        EXPECT_EQ(output.Texts(TDelivery::kWarning), expectedWarnings) << c.name;
    }
}

// ---- console services ----

TEST(Output, ConsoleServicesWriteTheRunLogForms)
{
    struct Case
    {
        const char* name;
        std::function<void()> calls;
        std::string expected;
        bool endsRun;
    };
    // The expected texts fix the spacing exactly. Continuation lines are indented by nine blanks,
    // the width of "Warning: ", for errors too. A one-line error with a file has two blanks after
    // the position and no empty line after it, while the other error forms end with an empty line.
    const Case cases[] = {
        {"warning of two lines", [] { gWarning(CStringU("first\nsecond")); },
         "Warning: first\n         second\n", false},
        {"warning at a position", [] { gWarningAt(CStringU("top.sp"), 12, CStringU("w")); },
         "Warning: top.sp(12) w\n", false},
        {"final line feed writes no line", [] { gWarning(CStringU("w\n")); }, "Warning: w\n", false},
        {"empty warning writes nothing", [] { gWarning(CStringU()); }, "", false},
        {"one-line error with a file",
         [] { gReportError(CStringU("top.sp"), 12, kErrorParse, CStringU("bad")); },
         "Parse Error: top.sp(12)  bad\n", true},
        {"two-line error with a file",
         [] { gReportError(CStringU("top.sp"), 12, kErrorParse, CStringU("bad\nworse")); },
         "Parse Error: top.sp(12) bad\n         worse\n\n", true},
        {"error without a file", [] { gReportError(CStringU(), 0, kErrorPlain, CStringU("bad")); },
         "Error: bad\n\n", true},
        {"numbered error kind", [] { gReportError(CStringU(), 0, 7, CStringU("bad")); }, "Error 7: bad\n\n",
         true},
        {"flatten and expression kinds",
         []
         {
             // The first error ends in an exception, which is caught here so that the second can
             // be reported into the same text. The second one's exception goes on to EndsRun.
             try
             {
                 gReportError(CStringU(), 0, kErrorFlatten, CStringU("a"));
             }
             catch (const std::runtime_error&)
             {
             }
             gReportError(CStringU(), 0, kErrorExpressionParse, CStringU("b"));
         },
         "Flatten Error: a\n\nExpression Parse Error: b\n\n", true},
        {"pieces wait for their flush",
         []
         {
             gOutputMessage(kMaskRunLog, false, CStringU("a"));
             gOutputMessage(kMaskRunLog, false, CStringU("b"));
             // An empty flushed piece still ends the waiting line, giving "ab". An empty warning,
             // by contrast, writes nothing at all.
             gOutputMessage(kMaskRunLog, true, CStringU());
         },
         "ab\n", false},
        {"a category flush drops a pending run-log piece",
         []
         {
             gOutputMessage(kMaskRunLog, false, CStringU("lost"));
             gOutputMessage(0x104, true, CStringU("category"));
             gOutputMessage(kMaskRunLog, true, CStringU("kept"));
         },
         "kept\n", false},
        {"UTF-8 lines without their marker", [] { gOutputMessage(kMaskRunLog, true, CStringU("a\xC3\xA9")); },
         "a\xC3\xA9\n", false},
    };
    for (const Case& c : cases)
    {
        // The order of these three matters: on leaving the row the guard first takes the console
        // services out of use, then they are destroyed, and the stream they write to goes last.
        std::ostringstream out;
        TConsoleOutputServices console(out);
        const TOutputServicesGuard guard(&console);
        EXPECT_EQ(EndsRun(c.calls), c.endsRun) << c.name;
        EXPECT_EQ(out.str(), c.expected) << c.name;
    }
}

} // namespace
