// The matching-results file. Lines are written with fputs, or with fprintf on a fixed
// format whose only conversions are the names, so no name or path is ever read as a
// format. Line ends are "\n": the file is a text file with LF line ends.
#include "run/MatchingResults.h"

#include "context/EngineUi.h"
#include "context/RunState.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/SystemInfo.h"

#include <cstdio>

namespace
{

// Writes the node and element classes as text blocks into a stream that the run file table already
// holds open. Each block runs through the node part and then the element part, and both hand their
// lists to one template, which walks the class list and writes a class either as a pair or side by
// side lists, depending on whether it is perfect. Pass 1 has to come first, because only it writes
// the header. The header's time comes from a replaceable clock shared by the whole process.
const char16_t kTextHeader[] = u"__$$Translatable$$_File is written by ZMC v%s on %s.\n";
const char16_t kTextFirstRound[] =
    u"__$$Translatable$$_Node and elements after first round of iterations.\n\n";
const char16_t kTextSecondRound[] =
    u"__$$Translatable$$_Node and elements after trial matching and second round of iterations.\n\n";
const char16_t kTextPerfectNodes[] = u"__$$Translatable$$_Perfectly matched nodes\n";
const char16_t kTextOtherNodes[] = u"__$$Translatable$$_Other nodes\n";
const char16_t kTextPerfectElements[] = u"__$$Translatable$$_Perfectly matched elements\n";
const char16_t kTextOtherElements[] = u"__$$Translatable$$_Other elements\n";
const char16_t kTextFile[] = u"__$$Translatable$$_File:";
const char16_t kTextWriting[] = u"__$$Translatable$$_Writing...";
const char16_t kTextDone[] = u"__$$Translatable$$_Done";

const char* const kFilesFormat = " %-24s  <==>  %-30s\n";
// The widths are minimums: a name longer than 30 characters is written whole and pushes the arrow
// to the right.
const char* const kPairFormat = "%-30s  <==>  %-30s\n";
const char* const kLayoutMemberFormat = "%-30s\n";
const char* const kSchematicMemberFormat = "\t%-30s\n";
const char* const kEqualsRule = "=======================\n";
const char* const kHyphenRule = "-----------------------\n";
const char* const kBlockEnd =
    "==============================================================================\n\n";

// Classes written between two run-continue checks.
constexpr std::size_t kClassesPerCheck = 4096;

// The most characters of the header's time text.
constexpr std::size_t kTimeTextSize = 128;

std::time_t gCalendarTime()
{
    return std::time(nullptr);
}

// Never null, since the setter puts gCalendarTime in place of a null; the header therefore calls
// it unchecked.
TMatchingResultsClock gListingClock = gCalendarTime;

void gPut(std::FILE* file, const char* text)
{
    std::fputs(text, file);
}

void gPut(std::FILE* file, const CStringU& text)
{
    std::fputs(text.GetUtf8(), file);
}

void gPutTranslated(std::FILE* file, const char16_t* text)
{
    gPut(file, gTranslateU(text));
}

// Passing null for %s is undefined behaviour, so a missing name is written as an empty string.
const char* gNameOrEmpty(const char* name)
{
    return name ? name : "";
}

template <class TMember> const char* gMemberName(const TMember* member)
{
    return member ? gNameOrEmpty(member->name) : "";
}

bool gIsSchematic(const ElementRec* e)
{
    return gElementSide(e) == kSideSchematic;
}

bool gIsSchematic(const NodeRec* n)
{
    return gNodeSide(n) == kSideSchematic;
}

template <class TMember> void gWritePair(std::FILE* file, const TMember* first)
{
    // Only the first member's side is tested, so the second is taken to be of the other side, and
    // members after it are not written. With a single member, the other column stays blank.
    const TMember* second = first->next;
    // NOTE: a perfectly matched class holds one member of each side; its layout member is
    // written first whatever the member order.
    if (gIsSchematic(first))
        std::fprintf(file, kPairFormat, gMemberName(second), gMemberName(first));
    else
        std::fprintf(file, kPairFormat, gMemberName(first), gMemberName(second));
}

// Two walks over the same members keep each side together whatever the list order: S1, L1, S2, L2
// comes out as L1, L2, then S1, S2. A member without a name still gets its line, of blanks.
template <class TMember> void gWriteMembers(std::FILE* file, const TMember* first)
{
    for (const TMember* m = first; m != nullptr; m = m->next)
    {
        if (!gIsSchematic(m))
            std::fprintf(file, kLayoutMemberFormat, gNameOrEmpty(m->name));
    }
    for (const TMember* m = first; m != nullptr; m = m->next)
    {
        if (gIsSchematic(m))
            std::fprintf(file, kSchematicMemberFormat, gNameOrEmpty(m->name));
    }
}

template <class TMember> void gWriteClasses(int kind, bool others, std::FILE* file)
{
    const ClassListRec* list = gClassList(kind);
    std::size_t walked = 0;
    for (const ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
    {
        // Counted before the tests below, so classes that write nothing also advance towards the
        // check, which comes at class 4096, 8192 and so on.
        if (++walked % kClassesPerCheck == 0)
            gRunContinueCheck();
        // The cast is unchecked: TMember has to be the record type of the kind's members, which
        // gWriteMatchedPairs sees to.
        const TMember* first = static_cast<const TMember*>(cls->members);
        if (first == nullptr)
            continue;
        // Equal values skip the class: a perfect one when others is true, an imperfect one when it
        // is false. The two calls of a part thus share out the classes without overlap.
        if (gIsClassPerfect(cls) != others)
        {
            if (others)
                gWriteMembers(file, first);
            else
                gWritePair(file, first);
        }
    }
}

void gWriteFilesLine(std::FILE* file)
{
    gPutTranslated(file, kTextFile);
    std::fprintf(file, kFilesFormat, gRunFiles[kRunFileLayout].path.c_str(),
                 gRunFiles[kRunFileSchematic].path.c_str());
}

void gWriteHeader(std::FILE* file)
{
    const std::time_t now = gListingClock();
    std::tm local{};
    // Starts empty, so that the header is still written, without a time, when the conversion to
    // local time fails.
    char timeText[kTimeTextSize] = "";
    if (localtime_r(&now, &local) != nullptr)
        gFormatListingTime(local, timeText, sizeof timeText);
    const CStringW version = gVersionText.empty() ? gGetVersionString() : gVersionText;
    gPut(file, gFormat(gTranslateU(kTextHeader), version, timeText));
}

void gWriteNodePart(std::FILE* file)
{
    gPutTranslated(file, kTextPerfectNodes);
    gPut(file, kEqualsRule);
    gPut(file, "\n");
    gWriteFilesLine(file);
    gPut(file, kEqualsRule);
    gWriteMatchedPairs(kNodeClasses, false, file);
    gPut(file, kHyphenRule);
    gPut(file, "\n");
    gPutTranslated(file, kTextOtherNodes);
    gPut(file, kEqualsRule);
    gPut(file, "\n");
    gPut(file, kHyphenRule);
    gWriteMatchedPairs(kNodeClasses, true, file);
    gPut(file, "\n");
    gPut(file, kHyphenRule);
    // Two line ends set the element part apart; that part ends with one, as the closing rule of
    // the block follows it directly.
    gPut(file, "\n\n");
}

void gWriteElementPart(std::FILE* file)
{
    gPutTranslated(file, kTextPerfectElements);
    gPut(file, kEqualsRule);
    gPut(file, "\n");
    gWriteFilesLine(file);
    gPut(file, kEqualsRule);
    gWriteMatchedPairs(kElementClasses, false, file);
    gPut(file, kHyphenRule);
    gPut(file, "\n");
    gPutTranslated(file, kTextOtherElements);
    gPut(file, kEqualsRule);
    gPut(file, "\n");
    gPut(file, kHyphenRule);
    gWriteMatchedPairs(kElementClasses, true, file);
    gPut(file, "\n");
    gPut(file, kHyphenRule);
    gPut(file, "\n");
}

} // namespace

void gWriteMatchingResults(int pass)
{
    // Without a stream the call ends before the status field is touched, so that stays as it was
    // too.
    std::FILE* file = gRunFiles[kRunFileMatchingResults].file;
    if (file == nullptr)
        return;
    if (pass == 1)
    {
        gSetVerificationField(kTextWriting, kFieldMatchingResultsStatus);
        gWriteHeader(file);
        gPutTranslated(file, kTextFirstRound);
    }
    else
        gPutTranslated(file, kTextSecondRound);

    gWriteNodePart(file);
    gWriteElementPart(file);
    gPut(file, kBlockEnd);
    // Moves the finished block out of the stdio buffer, so it does not depend on a later write or
    // on closing the stream.
    std::fflush(file);

    if (pass != 1)
        gSetVerificationField(kTextDone, kFieldMatchingResultsStatus);
}

void gWriteMatchedPairs(int kind, bool others, std::FILE* file)
{
    if (file == nullptr)
        return;
    if (kind == kElementClasses)
        gWriteClasses<ElementRec>(kind, others, file);
    else
        gWriteClasses<NodeRec>(kind, others, file);
}

TMatchingResultsClock gSetMatchingResultsClock(TMatchingResultsClock clock)
{
    // The returned clock can be handed back to this function to restore it.
    const TMatchingResultsClock previous = gListingClock;
    gListingClock = clock ? clock : gCalendarTime;
    return previous;
}

void gFormatListingTime(const std::tm& time, char* buffer, std::size_t size)
{
    // With no room even for the terminator, nothing may be written to the buffer.
    if (size == 0)
        return;
    // tm_mon counts from 0 and tm_year from 1900: tm_mon 2, tm_mday 5 and tm_year 124 give
    // 03/05/24. The usual text has 17 characters and needs a size of at least 18; a text cut short
    // is dropped whole.
    const int written =
        std::snprintf(buffer, size, "%02d/%02d/%02d %02d:%02d:%02d", time.tm_mon + 1, time.tm_mday,
                      (time.tm_year + 1900) % 100, time.tm_hour, time.tm_min, time.tm_sec);
    // Formatting that fails leaves the time text empty.
    if (written < 0 || static_cast<std::size_t>(written) >= size)
        buffer[0] = '\0';
}
