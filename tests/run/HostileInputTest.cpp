// Bad input as a user meets it, through the program itself: each ends with a clear message
// and, when the run cannot go on, exit status 2, never a crash or a hang.
#include "run/RunTestSupport.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

bool gContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A call of an undefined subcircuit whose name held ';' or an invalid UTF-8 byte used to
// end in "Internal error looking up 'Xfoo;1'": its definition was written as a statement
// and parsed again, where ';' ends the statement.
TEST(HostileInput, CallOfAnUndefinedNameWithASemicolonOrAnInvalidByteIsADevice)
{
    TTempWorkFolder folder;
    gWriteWholeFile("n.sp", "* t\nR1 a b 1\nX1 a b foo;1\nX2 a b bar\xff\nX3 a b 'q r'\n.end\n");
    const TProgramRun result = gRunProgram("n.sp n.sp");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(gContains(result.output, "Internal error")) << result.output;
    EXPECT_TRUE(gContains(result.output, "\nCircuits are equal.\n")) << result.output;
}

} // namespace
