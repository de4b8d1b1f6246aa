// Writer and reader of the cross-probe text form and the probe-file bytes.
#include "results/ProbeText.h"

#include "strings/Utf8Bytes.h"

#include <array>
#include <string_view>
#include <vector>

namespace
{

// One row of a name table. The row's index is the numeric value it stands for, both when a value
// is written and when a keyword is read, so a row moved or inserted in the middle shifts the
// meaning of those after it.
struct TNames
{
    const char* displayName; // what the name functions return
    const char* keyword;     // what travels in the text form
};

const std::array<TNames, 7> kTargets{{
    {"ProbeTargetUnknown", "targetunknown"},
    {"ProbeTargetLayout", "targetlayout"},
    {"ProbeTargetSchematic", "targetschematic"},
    {"ProbeTargetWaveform", "targetwaveform"},
    {"ProbeTargetNotify", "targetnotify"},
    {"ProbeTargetKilnor", "targetkilnor"},
    {"ProbeTargetFerro", "targetferrox"},
}};

const std::array<TNames, 20> kKinds{{
    {"ProbeUnknown", "probeunknown"},
    {"ProbeDevice", "probedevice"},
    {"ProbeNet", "probenet"},
    {"ProbeView", "probeview"},
    {"ProbeWaveform", "probewaveform"},
    {"ProbeBalloonTip", "probeballoontip"},
    {"ProbeAppVersionRun", "probeappversionrun"},
    {"ProbeLogEvent", "probelogevent"},
    {"ProbeSDL", "probesdl"},
    {"ProbeDeviceForeground", "probedeviceforeground"},
    {"ProbeNetForeground", "probenetforeground"},
    {"ProbePort", "probeport"},
    {"ProbePortForeground", "probeportforeground"},
    {"cnProbeRunTcl", "proberuntcl"},
    {"cnProbeRunSimulation", "proberunsimulation"},
    {"cnProbeSimulationStatus", "probesimulationstatus"},
    {"cnProbeOpenAggregation", "probeopenaggregation"},
    {"cnProbeWaveformDir", "probewaveformoutputdir"},
    {"ProbeLaunchTargetApp", "probelaunchtargetapp"},
    {"ProbePromptLaunchTargetApp", "probepromptlaunchtargetapp"},
}};

// Row 0 is a real kind here, not an unknown one: a link keyword that is missing or not in the
// table reads as 0 and so becomes the file link.
const std::array<TNames, 5> kLinkKinds{{
    {"FileLink", "filelink"},
    {"ViewAndHighlightDeviceLink", "viewandhighlightdevicelink"},
    {"ViewAndHighlightNetLink", "viewandhighlightnetlink"},
    {"TulvanTraceLink", "tulvanetracelink"},
    {"TclLink", "tcllink"},
}};

// Written for an empty name, because gSplitLines drops empty lines and the reader would then take
// the context for the name.
const char kEmptyName[] = "<empty name>";
const char kEmptyContext[] = "<empty context>";
const char kCase[] = "<case>";
const char kNoCase[] = "<nocase>";
const char kAllowNewProcess[] = "<allownewprocess>";
const char kDisallowNewProcess[] = "<disallownewprocess>";
const char kLinkItem[] = "linkitem";
// Three bytes long; gParseProbeFileBytes skips the mark by that fixed count, so the two must
// change together.
const char kByteOrderMark[] = "\xEF\xBB\xBF";

// Negative values are ruled out before the cast to an unsigned type. With the 7 rows of kTargets,
// 6 gives the last row, while 7 and -1 give null.
template <std::size_t N> const TNames* gFindNames(const std::array<TNames, N>& table, int value)
{
    return value >= 0 && static_cast<std::size_t>(value) < N ? &table[static_cast<std::size_t>(value)]
                                                             : nullptr;
}

template <std::size_t N> CStringU gDisplayName(const std::array<TNames, N>& table, int value)
{
    const TNames* names = gFindNames(table, value);
    return names ? CStringU(names->displayName) : CStringU();
}

// A value outside the table gives an empty string rather than null, because the callers turn the
// result into a string_view, which must not be built from a null pointer.
template <std::size_t N> const char* gKeyword(const std::array<TNames, N>& table, int value)
{
    const TNames* names = gFindNames(table, value);
    return names ? names->keyword : "";
}

// The value whose keyword is the token (byte-exact), looked for from 1 on; 0 otherwise.
template <std::size_t N> int gValueOfKeyword(const std::array<TNames, N>& table, std::string_view token)
{
    for (std::size_t i = 1; i < N; ++i)
        if (token == table[i].keyword)
            return static_cast<int>(i);
    return 0;
}

void gAppendLine(std::string& text, std::string_view line)
{
    text += line;
    text += '\n';
}

// The lines of a text: cut at every CR and LF, empty lines dropped.
std::vector<std::string_view> gSplitLines(std::string_view text)
{
    // The views point into the caller's text, which must outlive them and stay unchanged.
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t end = text.find_first_of("\r\n", at);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > at)
            lines.push_back(text.substr(at, stop - at));
        // Steps over one separator only. In "a\r\n\r\nb" the next searches stop at offsets 2, 3
        // and 4 with nothing before the separator, so no line is added until "b" at 5. After the
        // last piece this lands at or past the end, which ends the loop.
        at = stop + 1;
    }
    return lines;
}

// The first character of UTF-8 text as one 16-bit unit, as the string layer decodes it (a
// character beyond 16 bits gives the low 16 bits of its code point); 0 for empty text and
// for text that does not start with a well-formed character: an overlong form, a surrogate
// or a broken sequence stands for no character, and must not read as the one its bits
// spell.
std::uint16_t gFirstCharacter(std::string_view text)
{
    if (gUtf8WellFormedLength(text) <= 0)
        return 0;
    return gUtf8Decode(text.data(), 0, nullptr);
}

} // namespace

CStringU gProbeTargetName(int target)
{
    return gDisplayName(kTargets, target);
}

CStringU gProbeKindName(int kind)
{
    return gDisplayName(kKinds, kind);
}

CStringU gProbeLinkKindName(int kind)
{
    return gDisplayName(kLinkKinds, kind);
}

CStringU gProbeToText(const TProbe& probe)
{
    std::string text;
    gAppendLine(text, probe.name.IsEmpty() ? kEmptyName : probe.name.GetUtf8());
    gAppendLine(text, probe.context.IsEmpty() ? kEmptyContext : probe.context.GetUtf8());
    gAppendLine(text, probe.isCaseSensitive ? kCase : kNoCase);
    gAppendLine(text, probe.allowsNewProcess ? kAllowNewProcess : kDisallowNewProcess);
    gAppendLine(text, gKeyword(kTargets, probe.target));
    gAppendLine(text, gKeyword(kKinds, probe.kind));
    gAppendLine(text, probe.payload.GetUtf8());
    for (const auto& [id, item] : probe.linkItems)
    {
        gAppendLine(text, kLinkItem);
        // NOTE: the id travels as one byte, its low eight bits; only ids 1-127 other than
        // the line ends read back as written.
        text += static_cast<char>(id & 0xFF);
        text += '\n';
        gAppendLine(text, gKeyword(kLinkKinds, item.kind));
        gAppendLine(text, item.text1.GetUtf8());
        gAppendLine(text, item.text2.GetUtf8());
    }
    CStringU result;
    result.SetUtf8(text.c_str(), text.size());
    return result;
}

void gParseProbe(const CStringU& text, TProbe& probe)
{
    // The lines are views into text, and the fields of probe are assigned while they are still
    // being read, so text must not be a field of the same probe.
    const std::vector<std::string_view> lines =
        gSplitLines(std::string_view(text.GetUtf8(), static_cast<std::size_t>(text.GetByteLength())));
    std::size_t next = 0;
    // Past the last line this hands out empty views without advancing, so in a text cut short the
    // missing strings become empty and the missing keywords read as 0.
    const auto take = [&]() { return next < lines.size() ? lines[next++] : std::string_view(); };
    const auto toText = [](std::string_view bytes)
    {
        CStringU value;
        if (!bytes.empty())
            value.SetUtf8(bytes.data(), bytes.size());
        return value;
    };
    probe.name = toText(take());
    const std::string_view context = take();
    probe.context = context == kEmptyContext ? CStringU() : toText(context);
    // Only an exact match switches case sensitivity on; anything else, a missing line included,
    // switches it off. The new-process flag, by contrast, keeps the caller's value when its line
    // is missing.
    probe.isCaseSensitive = take() == kCase;
    if (take() == kDisallowNewProcess)
        probe.allowsNewProcess = false;
    probe.target = static_cast<ProbeTarget>(gValueOfKeyword(kTargets, take()));
    probe.kind = static_cast<ProbeKind>(gValueOfKeyword(kKinds, take()));
    probe.payload = toText(take());
    // Each item takes the marker and the four lines after it. Reading stops at the first line that
    // is not the marker where one is due, and whatever follows is ignored.
    while (next < lines.size() && lines[next] == kLinkItem)
    {
        ++next;
        // Id 300 was written as byte 44, a comma, and comes back as 44. The four reads are
        // separate statements because the order in which function arguments are evaluated is not
        // fixed, while the take() calls must follow the line order.
        const std::uint16_t id = gFirstCharacter(take());
        const auto kind = static_cast<ProbeLinkKind>(gValueOfKeyword(kLinkKinds, take()));
        const CStringU text1 = toText(take());
        const CStringU text2 = toText(take());
        probe.AddLinkItem(id, kind, text1, text2);
    }
}

std::string gProbeFileBytes(const TProbe& probe)
{
    const CStringU text = gProbeToText(probe);
    std::string bytes = kByteOrderMark;
    for (const char* at = text.GetUtf8(); at != text.GetUtf8End(); ++at)
    {
        if (*at == '\n')
            bytes += '\r';
        bytes += *at;
    }
    return bytes;
}

bool gParseProbeFileBytes(const std::string& bytes, TProbe& probe)
{
    CStringU text;
    if (bytes.starts_with(kByteOrderMark))
        text.SetUtf8(bytes.c_str() + 3, bytes.size() - 3);
    else
        text.SetFromAnsi(bytes.c_str(), 1252, bytes.size());
    // Tested before parsing, because gParseProbe would overwrite the request even for an empty
    // text, clearing its strings and setting target and kind to 0.
    if (text.IsEmpty())
        return false;
    gParseProbe(text, probe);
    return true;
}
