// The flattener's parameter evaluation.
//
// NOTE: this build evaluates numbers and expressions over numbers only; a name in a
// parameter text is an unknown symbolic reference. Names resolve through the subcircuit
// scope chain once the reader's parameter lookup is linked here.
#include "netlist/Flatten.h"

#include "context/Output.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Expression.h"

namespace
{

const char16_t kTextUnknownSymbol[] = u"__$$Translatable$$_Unknown symbolic reference %s";
const char16_t kTextExpressionFailed[] =
    u"__$$Translatable$$_%s while resolving expr: %s%s\n\t\tCalled from line %d, expression: %s";

} // namespace

double gFlattenEvaluate(const char* text, const char* file, int line, const std::string& device, bool& failed)
{
    failed = true;
    if (text == nullptr || *text == '\0')
        return 0;
    int status = 0;
    CStringW error;
    const double value = gParseExpression(CStringU(text).ToWide(), status, error,
                                          [](const CStringW& name, bool& nameFailed, CStringW& nameError)
                                          {
                                              nameFailed = true;
                                              nameError = gFormatWide(gTranslateU(kTextUnknownSymbol), name);
                                              return 0.0;
                                          });
    if (status != 0)
    {
        const CStringU devicePart = device.empty() ? CStringU() : gFormat(" Device: %s", device);
        gMessageAt(kMsgExpressionError, line, CStringU(file),
                   gFormat(gTranslateU(kTextExpressionFailed), error, text, devicePart, line, text));
    }
    failed = false;
    return value;
}
