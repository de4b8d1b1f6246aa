// TSetup::WriteBatchLines: the three lines of a batch file that runs a setup from a command
// prompt with the program's command-line mode. The file is written with CR LF line ends,
// as the batch format needs; its "chcp" line names the code page the file itself is
// written in, so that the command prompt reads the paths as they were written. Costs:
// building the argument vector and one pass over the joined line.
#include "setup/Setup.h"

#include "context/EngineUi.h"
#include "setup/SetupArgs.h"
#include "setup/SetupText.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/TextFile.h"

namespace
{

constexpr char16_t kTooLongText[] = u"__$$Translatable$$_The string generated is to long for %s to "
                                    u"handle.\n\nPlease try to move some of the files "
                                    u"to local\ndirectories to make the path names shorter.";
// The program name of the message above.
constexpr char kShortProgramName[] = "ZMC";
// The first entry of the command line: start the program and wait for it.
constexpr char16_t kStartWait[] = u"start /w";
// The longest first line, without its line end.
constexpr std::uint64_t kRemarkLimit = kBatchLineLimit - 2;

} // namespace

void TSetup::WriteBatchLines(TTextFile& file) const
{
    file.SetCrLfLineEnds(true);
    // NOTE: the path is cut, never the line end, so that the second line stays a line of
    // its own however long the path is.
    file.WriteString(gCStringULeftWithin(CStringU("REM ") + path, kRemarkLimit) + "\n");
    file.WriteString(gFormat(CStringU("chcp %u\n"), gBatchCodePage(file.GetEncoding())));

    TArgumentVector args{kStartWait};
    if (!BuildCommandArgs(args))
        return;
    CStringW line;
    for (const CStringW& arg : args)
    {
        if (line.size() + arg.size() + 1 >= kBatchLineLimit)
        {
            gShowMessage(gFormat(gTranslateU(kTooLongText), kShortProgramName));
            return;
        }
        line += arg;
        line += u' ';
    }
    line += u'\n';
    file.WriteString(CStringU(line));
}
