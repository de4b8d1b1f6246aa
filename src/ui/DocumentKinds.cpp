// The document kinds' strings and the rules that choose a kind for a file.
#include "ui/DocumentKinds.h"

#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Path.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace
{

// Maps a file path to one of the four document kinds and supplies each kind's names and filter
// texts, all taken from constant tables. Two separate rules choose the kind: gChooseKindByMatching
// asks gMatchDocType for a confidence from each kind and takes the highest, while
// gChooseKindForOpen tests the extension against a shorter list. Both start from the lower-cased
// extension, and the same path can end in different kinds. The string functions cut fields by
// position out of one description string per kind.
struct TDocKindInfo
{
    int resourceId;   // names the kind's menu, icon and strings
    const char* text; // the description string, fields separated by '\n'
};

// Indexed directly by TDocKind with no range check, so the rows must stay in enum order. Empty
// fields keep their '\n', because a field is found only by counting separators.
const TDocKindInfo kDocKinds[kDocKindCount] = {
    {129, "ZMC\nSetup\nZMC Setup\nZMC Setup (*.vdb)\n.vdb\nZMC.Document\nZMC Setup"},
    {214, "\n\nSPICE Netlist\nSPICE file (*.spc)|(*.sp)\n\nSPICE.Document\nSPICE Netlist"},
    {130, "\n\nText\n\n\nText\nText"},
    {215, "\n\nLog File\nLog file (*.log)\n\nLog.Document\nLog File"},
};

const char16_t* const kTextUntitled = u"__$$Translatable$$_Untitled";

bool gIsOneOf(const CStringU& extension, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* item) { return extension.EqualsA(item); });
}

// The entries of the File Open filter: a translated description and its patterns.
struct TFilterEntry
{
    const char16_t* description;
    const char* pattern;
};

// Each pattern text begins with the bracketed part that finishes the visible description; the
// first '|' ends it and the real patterns follow. The last entry closes the whole filter with a
// double '|', so new entries belong before it.
const TFilterEntry kOpenFilterEntries[] = {
    {u"__$$Translatable$$_Verification Database Files", "(*.vdb)|*.vdb|"},
    {u"__$$Translatable$$_Spice Files", "(*.sp*,*.cir;*.cdl)|*.sp*;*.cir;*.cdl|"},
    {u"__$$Translatable$$_Netlist Files", "(*.net)|*.net|"},
    {u"__$$Translatable$$_Output Files", "(*.out)|*.out|"},
    {u"__$$Translatable$$_Prematch Files", "(*.pre)|*.pre|"},
    {u"__$$Translatable$$_Element Description Files", "(*.elm)|*.elm|"},
    {u"__$$Translatable$$_Element List", "(*.lst)|*.lst|"},
    {u"__$$Translatable$$_Text Files", "(*.txt)|*.txt|"},
    {u"__$$Translatable$$_Batch Files", "(*.bat)|*.bat|"},
    {u"__$$Translatable$$_All Files", "(*.*)|*.*||"},
};

} // namespace

int gDocResourceId(TDocKind kind)
{
    return kDocKinds[kind].resourceId;
}

const char* gDocStringText(TDocKind kind)
{
    return kDocKinds[kind].text;
}

CStringU gDocString(TDocKind kind, TDocStringIndex index)
{
    // Each pass drops one leading field. For the SPICE kind and index 2, two empty fields go and
    // "SPICE Netlist" is left in front.
    std::string_view text = kDocKinds[kind].text;
    for (int field = 0; field < index; ++field)
    {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return CStringU();
        text.remove_prefix(end + 1);
    }
    // The last field has no '\n' after it; find then gives npos and substr takes the rest.
    return CStringU(std::string(text.substr(0, text.find('\n'))));
}

CStringU gDocStringForDisplay(TDocKind kind, TDocStringIndex index)
{
    CStringU field = gDocString(kind, index);
    if (kind == kDocLog && index == kDocStringFilterExt)
        field.Replace(CStringU(";"), CStringU(";*"));
    return field;
}

CStringU gLowerExtension(const CStringU& path)
{
    return gGetFileExtension(path).MakeLower();
}

bool gIsSetupExtension(const CStringU& lowerExtension)
{
    return gIsOneOf(lowerExtension, {"vdb", "vdo"});
}

bool gIsTemplateSpiceExtension(const CStringU& lowerExtension)
{
    return gIsOneOf(lowerExtension, {"spc", "sp", "cir", "md", "ckt", "cdl", "sps", "spv"});
}

bool gIsOpenRuleSpiceExtension(const CStringU& lowerExtension)
{
    return gIsOneOf(lowerExtension, {"sp", "spc", "cir", "cdl"});
}

int gMatchDocType(TDocKind kind, const CStringU& path, bool isOpenInKind)
{
    // Tested before the extension, so a kind already showing the file scores 5 and beats even a
    // native match of 4.
    if (isOpenInKind)
        return kMatchAlreadyOpen;
    const CStringU extension = gLowerExtension(path);
    switch (kind)
    {
    case kDocSetup:
        return !path.IsEmpty() && gIsSetupExtension(extension) ? kMatchYesNative : kMatchMaybeForeign;
    case kDocSpice:
        return !path.IsEmpty() && gIsTemplateSpiceExtension(extension) ? kMatchYesNative : kMatchMaybeForeign;
    case kDocText:
        if (path.IsEmpty())
            return kMatchMaybeForeign;
        // A setup or SPICE file scores 3 here, below the 4 its own kind gives it; other extensions
        // score 2.
        return gIsSetupExtension(extension) || gIsTemplateSpiceExtension(extension) ? kMatchYesForeign
                                                                                    : kMatchMaybeNative;
    case kDocLog:
        // NOTE: the log kind has no case for a new document: it claims every file firmly
        // enough that the text kind never wins one by matching.
        return extension.EqualsA("log") ? kMatchYesNative : kMatchYesForeign;
    default:
        return kMatchNo;
    }
}

TDocKind gChooseKindByMatching(const CStringU& path, int openKind)
{
    TDocKind best = kDocSetup;
    // Below kMatchNo, so the first kind asked always replaces it.
    int bestConfidence = -1;
    for (int k = 0; k < kDocKindCount; ++k)
    {
        const auto kind = static_cast<TDocKind>(k);
        const int confidence = gMatchDocType(kind, path, k == openKind);
        // Strictly greater, so the earlier kind keeps a tie. For "a.sp" the scores are 1, 4, 3, 3
        // and SPICE wins; for "a.txt" they are 1, 1, 2, 3 and the log kind wins.
        if (confidence > bestConfidence)
        {
            best = kind;
            bestConfidence = confidence;
        }
    }
    return best;
}

TDocKind gChooseKindForOpen(const CStringU& path)
{
    const CStringU extension = gLowerExtension(path);
    if (gIsSetupExtension(extension))
        return kDocSetup;
    // The shorter list matters here: a .ckt file falls through to plain text, although the
    // matching rule places it in SPICE.
    if (gIsOpenRuleSpiceExtension(extension))
        return kDocSpice;
    if (extension.EqualsA("out"))
        return kDocLog;
    return kDocText;
}

CStringU gOpenFileFilter()
{
    CStringU text;
    for (const TFilterEntry& entry : kOpenFilterEntries)
    {
        // Translated on each call rather than stored, so a change of interface language shows the
        // next time the filter is built.
        text += gTranslateU(entry.description);
        text += CStringU(" ");
        text += CStringU(entry.pattern);
    }
    return text;
}

CStringU gNewFileEntryName(TDocKind kind)
{
    return gDocString(kind, kind == kDocSetup ? kDocStringFileNewName : kDocStringRegFileTypeName);
}

CStringU gNewDocumentTitle(TDocKind kind, int n)
{
    const CStringU name = gDocString(kind, kDocStringDocName);
    // Only the setup row has a document name; the other kinds get the untitled text, and n is not
    // used for them.
    if (name.IsEmpty())
        return gTranslateU(kTextUntitled);
    return gFormat(CStringU("%s%d"), name, n);
}

bool gIsEditorKind(int kind)
{
    return kind == kDocSpice || kind == kDocText || kind == kDocLog;
}
