// TSetup::WriteBatchLines: the three lines of a batch file that runs a setup from a command
// prompt with the program's command-line mode. The file is written with CR LF line ends,
// as the batch format needs; its "chcp" line names the code page the file itself is
// written in, so that the command prompt reads the paths as they were written. A text of
// the setup never becomes a command of its own: a line break in the remark's path becomes a
// blank, and a command line whose entries would break out of their argument (a line break,
// a '%', a stray double quote, or a command separator outside quotes) is refused. Costs:
// building the argument vector and one pass over the joined line.
#include "setup/Setup.h"

#include "context/EngineUi.h"
#include "setup/SetupArgs.h"
#include "setup/SetupText.h"
#include "setup/SetupValidation.h"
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

// The path with every line break turned into a blank, so that the remark stays one line.
CStringU gRemarkPath(const CStringU& path)
{
    CStringU text = path;
    text.Replace(u'\r', u' ');
    text.Replace(u'\n', u' ');
    return text;
}

// True when the command prompt reads the entry as one argument and nothing else: no line
// break (which would end the command and start another), no '%' (expanded in batch files),
// no double quote but the pair that encloses the entry, and outside such a pair none of the
// characters that separate, redirect or escape commands.
bool gIsBatchSafe(const CStringW& entry)
{
    const bool isQuoted = entry.size() >= 2 && entry.front() == u'"' && entry.back() == u'"';
    const std::size_t first = isQuoted ? 1 : 0;
    const std::size_t last = isQuoted ? entry.size() - 1 : entry.size();
    for (std::size_t i = first; i < last; ++i)
    {
        const char16_t c = entry[i];
        if (c == u'\r' || c == u'\n' || c == u'%' || c == u'"')
            return false;
        if (!isQuoted && (c == u'&' || c == u'|' || c == u'<' || c == u'>' || c == u'^'))
            return false;
    }
    return true;
}

} // namespace

void TSetup::WriteBatchLines(TTextFile& file) const
{
    file.SetCrLfLineEnds(true);
    // NOTE: the path is cut, never the line end, so that the second line stays a line of
    // its own however long the path is.
    file.WriteString(gCStringULeftWithin(CStringU("REM ") + gRemarkPath(path), kRemarkLimit) + "\n");
    file.WriteString(gFormat(CStringU("chcp %u\n"), gBatchCodePage(file.GetEncoding())));

    TArgumentVector args{kStartWait};
    if (!BuildCommandArgs(args))
        return;
    CStringW line;
    for (const CStringW& arg : args)
    {
        if (!gIsBatchSafe(arg))
        {
            gShowMessage(gSetupProblemText(kSetupInvalidChar));
            return;
        }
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
