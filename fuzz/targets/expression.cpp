// Fuzz target: the expression evaluator on one text. Names resolve through a callback that
// knows a few parameters, fails for the rest, and for "again" evaluates the same text once
// more, as a parameter whose value is an expression does.
#include "FuzzSupport.h"

#include "strings/CStringU.h"
#include "util/Expression.h"

namespace
{

// How deeply "again" nests evaluations of the text, and how many it makes in all: each
// level evaluates the whole text again, so a text naming "again" n times would otherwise
// cost n^3 evaluations and slow the fuzzing down without reaching more code.
constexpr int kMostNested = 3;
constexpr int kMostAgain = 16;

int gAgainCount = 0;

double gEvaluate(const CStringW& text, int depth)
{
    int status = 0;
    CStringW error;
    return gParseExpression(text, status, error,
                            [&text, depth](const CStringW& name, bool& failed, CStringW&)
                            {
                                const CStringU utf8(name);
                                failed = false;
                                if (utf8.CompareNoCase(CStringU("w")) == 0)
                                    return 1e-6;
                                if (utf8.CompareNoCase(CStringU("l")) == 0)
                                    return 0.18e-6;
                                if (utf8.CompareNoCase(CStringU("again")) == 0 && depth < kMostNested &&
                                    gAgainCount < kMostAgain)
                                {
                                    ++gAgainCount;
                                    return gEvaluate(text, depth + 1);
                                }
                                failed = true;
                                return 0.0;
                            });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = gFuzzText(data, size);
    const CStringU utf8(text.data(), kStrUtf8IfHigh, text.size());
    gAgainCount = 0;
    gEvaluate(utf8.ToWide(), 0);
    return 0;
}
