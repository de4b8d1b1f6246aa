// Banners and headings of the run log.
#include "run/RunBanners.h"

#include "context/Output.h"
#include "strings/Format.h"
#include "strings/Translate.h"

namespace
{

const char16_t kTextReportOfElements[] = u"__$$Translatable$$_Report of elements:";
const char16_t kTextReportOfNodes[] = u"__$$Translatable$$_Report of nodes:";
// Each star line is as long as its English heading, 19 for "Report of elements:" and 16 for
// "Report of nodes:"; a translated heading may differ in length.
const char* const kElementHeadingStars = "*******************";
const char* const kNodeHeadingStars = "****************";

} // namespace

// The title is translated here, so callers pass the marked source text, such as kTitleFinalResult,
// not a translated string.
void gLogRunBanner(const char* format, const char16_t* title, int mask)
{
    gOutputMessage(mask, true, gFormat(format, gTranslateU(title)));
}

void gLogFramedBanner(const char* format, const char16_t* title, int mask)
{
    gOutputMessage(mask, true, CStringU());
    gLogRunBanner(format, title, mask);
    gOutputMessage(mask, true, CStringU());
}

void gLogElementReportHeading(int mask)
{
    gOutputMessage(mask, true, CStringU());
    gOutputMessage(mask, true, gTranslateU(kTextReportOfElements));
    gOutputMessage(mask, true, CStringU(kElementHeadingStars));
}

// Unlike gLogFramedBanner, this writes no empty line at the end, so the caller's next line follows
// the stars directly.
void gLogNodeReportHeading(int mask)
{
    gOutputMessage(mask, true, CStringU());
    gOutputMessage(mask, true, gTranslateU(kTextReportOfNodes));
    gOutputMessage(mask, true, CStringU(kNodeHeadingStars));
}
