// Reading a layout netlist and following an instance path to a device's box.
#include "results/LayoutLocate.h"

#include "strings/AsciiChars.h"
#include "util/FileSystem.h"

#include <cmath>

namespace
{

// Coordinates in the netlist text are multiplied by this to get layout units, and the final
// corners are divided by it again: 1.5 becomes 15000.
constexpr double kUnitsPerMicron = 10000.0;
// A placement record beyond these limits counts as unreadable, which ends the search for the
// device instead of placing its box from extreme values. The limits themselves are still accepted.
constexpr double kMaxDegrees = 2147.0;
constexpr double kMinMagnification = 1e-6;
constexpr double kMaxMagnification = 1e6;

bool gIsBlankOrTab(char ch)
{
    return ch == ' ' || ch == '\t';
}

std::string_view gTrimRight(std::string_view text)
{
    while (!text.empty() && (gIsBlankOrTab(text.back()) || text.back() == '\r' || text.back() == '\n' ||
                             text.back() == '\v' || text.back() == '\f'))
        text.remove_suffix(1);
    return text;
}

// The words of the text, separated by the given characters.
std::vector<std::string_view> gWords(std::string_view text, std::string_view separators)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size())
    {
        at = text.find_first_not_of(separators, at);
        if (at == std::string_view::npos)
            break;
        // The last word has no separator after it, so find_first_of gives npos, which min turns
        // into the end of the text.
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// The first word (blanks only separate), trimmed of trailing white space, and the rest.
std::string_view gFirstWord(std::string_view line, std::string_view* rest = nullptr)
{
    std::size_t at = 0;
    while (at < line.size() && line[at] == ' ')
        ++at;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    // The rest starts at the blank itself, or is empty at the end of the line, so it can go
    // straight into another call for the second word.
    if (rest)
        *rest = line.substr(end);
    return gTrimRight(line.substr(at, end - at));
}

// A netlist number read as the C library reads a real; none when the text has none or it is
// not finite.
std::optional<double> gReadNumber(std::string_view text)
{
    bool isNumber = false;
    const double value = gReadLeadingReal(text, &isNumber);
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A coordinate in layout units, truncated toward zero; none beyond the 32-bit range.
std::optional<std::int32_t> gToLayoutUnits(double value)
{
    const double units = std::trunc(value * kUnitsPerMicron);
    // Written as a negation so that an infinite product or a NaN fails too. The test must come
    // before the cast, because converting a value out of range to an integer is undefined.
    if (!(units >= -2147483648.0 && units <= 2147483647.0))
        return std::nullopt;
    return static_cast<std::int32_t>(units);
}

// The cell an instance line instantiates: the last word before "$" that does not begin with
// a digit and holds no "=".
void gTakeInstantiatedCell(std::string_view line, std::string& cell)
{
    const std::string_view beforeComment = line.substr(0, line.find('$'));
    // Each matching word overwrites the one before, so the last wins: "X1 3 7 INV M=2 $T=0 0 0 0
    // 1" gives X1, then INV. When no word qualifies, cell keeps its old value.
    for (std::string_view word : gWords(beforeComment, " \t"))
        if (!gIsAsciiDigit(word[0]) && word.find('=') == std::string_view::npos)
            cell = std::string(word);
}

// The device's box, in the cell's layout units as doubles: the first four words after the
// line's first "(", parentheses dropped.
std::optional<TViewerBox> gReadDeviceBox(std::string_view line)
{
    const std::size_t openAt = line.find('(');
    // NOTE: a line without a box yields nothing, where reading the missing numbers as 0
    // would zoom to the origin.
    if (openAt == std::string_view::npos)
        return std::nullopt;
    std::string inner(line.substr(openAt + 1));
    // With the parentheses gone, "1.5 2) (3 4)" reads as "1.5 2 3 4" and gives the box 15000,
    // 20000, 30000, 40000.
    std::erase_if(inner, [](char ch) { return ch == '(' || ch == ')'; });
    const std::vector<std::string_view> words = gWords(inner, " ");
    if (words.size() < 4)
        return std::nullopt;
    double values[4];
    for (std::size_t i = 0; i < 4; ++i)
    {
        const std::optional<double> value = gReadNumber(words[i]);
        // A finite number can still overflow to infinity when scaled, so the product is checked as
        // well.
        if (!value || !std::isfinite(*value * kUnitsPerMicron))
            return std::nullopt;
        values[i] = *value * kUnitsPerMicron;
    }
    return TViewerBox{values[0], values[1], values[2], values[3]};
}

// Takes a name such as "M1(X1/X2)": M1 is the device, X1 an instance in the top cell and X2 one
// inside X1's cell. It walks down the path to find the device's cell, collecting placements, then
// carries the device's box back up through them. The name must be in upper case, as the lines are,
// and hold a "(".
std::optional<TViewerMarker> gLocateHierarchical(const TLayoutLines& netlist, std::string_view name)
{
    const std::size_t openAt = name.find('(');
    const std::string_view device = name.substr(0, openAt);
    if (device.empty())
        return std::nullopt;
    std::vector<std::string_view> path;
    for (std::string_view piece : gWords(name.substr(openAt + 1), "/)"))
        if (const std::string_view trimmed = gTrimRight(piece); !trimmed.empty())
            path.push_back(trimmed);
    const std::vector<std::string>& lines = netlist.lines;
    // Empty stands for the top level, matching what gFindInstanceLine uses for lines outside any
    // .SUBCKT.
    std::string cell;
    // The placements of the path's instances, outermost first.
    std::vector<TPlacement> placements;
    for (std::string_view instance : path)
    {
        const std::int64_t i = gFindInstanceLine(lines, instance, cell);
        // A piece not found in the current cell is skipped, and the next one is looked up in the
        // same cell.
        if (i < 0)
            continue;
        if (netlist.isTooLong[static_cast<std::size_t>(i)])
            return std::nullopt;
        const std::string& line = lines[static_cast<std::size_t>(i)];
        // From here on, the next piece, or the device itself, is searched inside the cell this
        // line instantiates.
        gTakeInstantiatedCell(line, cell);
        bool hasRecord = false;
        const std::optional<TPlacement> placement = gReadPlacementRecord(line, hasRecord);
        // An instance without a record adds no placement and the walk goes on. A record that
        // cannot be read ends it, since the box would otherwise land in the wrong place.
        if (hasRecord && !placement)
            return std::nullopt;
        if (placement)
            placements.push_back(*placement);
    }
    const std::int64_t j = gFindInstanceLine(lines, device, cell);
    if (j < 0 || netlist.isTooLong[static_cast<std::size_t>(j)])
        return std::nullopt;
    const std::string& deviceLine = lines[static_cast<std::size_t>(j)];
    bool hasRecord = false;
    const std::optional<TPlacement> devicePlacement = gReadPlacementRecord(deviceLine, hasRecord);
    if (hasRecord && !devicePlacement)
        return std::nullopt;
    // NOTE: a point of the device's cell reaches the top cell through the device's own
    // placement, then the innermost instance's, out to the outermost: composing in that order
    // is what keeps rotated and mirrored instances right.
    TPlacement running = devicePlacement.value_or(TPlacement());
    // The list is outermost first, so it is walked backwards: for "M1(X1/X2)" the device's own
    // placement is composed with X2's, then with X1's.
    for (auto placement = placements.rbegin(); placement != placements.rend(); ++placement)
        if (!running.Compose(*placement))
            return std::nullopt;
    const std::optional<TViewerBox> box = gReadDeviceBox(deviceLine);
    if (!box)
        return std::nullopt;
    TPointD corner1{box->x1, box->y1};
    TPointD corner2{box->x2, box->y2};
    running.ApplyToPointD(corner1);
    running.ApplyToPointD(corner2);
    return gRectMarker(corner1.x / kUnitsPerMicron, corner1.y / kUnitsPerMicron, corner2.x / kUnitsPerMicron,
                       corner2.y / kUnitsPerMicron);
}

// Returns the marker of the first line that starts with the name and yields a location; a matching
// line without one does not stop the search. The blank at the end of the name keeps "M1" from
// matching "M10".
std::optional<TViewerMarker> gLocateFlat(const TLayoutLines& netlist, const std::string& nameWithBlank)
{
    for (std::size_t i = 0; i < netlist.lines.size(); ++i)
        if (!netlist.isTooLong[i] && netlist.lines[i].starts_with(nameWithBlank))
            if (std::optional<TViewerMarker> marker = gMarkerFromLocation(netlist.lines[i]))
                return marker;
    return std::nullopt;
}

} // namespace

// Builds logical lines by joining each "+" line to the one before it. The vectors lines and
// isTooLong grow together, so one index serves both.
TLayoutLines gSplitLayoutLines(std::string_view text)
{
    TLayoutLines netlist;
    std::size_t at = 0;
    const auto addLine = [&](std::string_view physical, bool isContinuation)
    {
        if (isContinuation && !netlist.lines.empty())
        {
            // Once a line has overflowed, its further continuations are dropped too; appending
            // them would leave a fragment that looks like a line of its own.
            if (netlist.isTooLong.back())
                return;
            std::string& line = netlist.lines.back();
            if (line.size() + 1 + physical.size() > kMaxLayoutLineBytes)
            {
                // The entry stays, emptied and flagged, so that indexes remain aligned. The size
                // test counts the joining blank as one byte.
                line.clear();
                netlist.isTooLong.back() = true;
                return;
            }
            (line += ' ') += physical;
            return;
        }
        const bool isTooLong = physical.size() > kMaxLayoutLineBytes;
        netlist.lines.emplace_back(isTooLong ? std::string_view() : physical);
        netlist.isTooLong.push_back(isTooLong);
    };
    while (at < text.size())
    {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view physical = text.substr(at, end - at);
        if (!physical.empty() && physical.back() == '\r')
            physical.remove_suffix(1);
        // A "+" on the very first line has nothing to continue, so that line is kept whole, with
        // its "+".
        const bool isContinuation = !physical.empty() && physical[0] == '+' && !netlist.lines.empty();
        addLine(isContinuation ? physical.substr(1) : physical, isContinuation);
        at = end + 1;
    }
    for (std::string& line : netlist.lines)
    {
        // Upper case is applied after joining and before the search for the mark, so the mark
        // counts in either letter case. Names looked up later must be in upper case too.
        for (char& ch : line)
            ch = gAsciiToUpper(ch);
        if (!netlist.isFromLayoutEditor && line.find("PLEXA") != std::string::npos)
            netlist.isFromLayoutEditor = true;
    }
    return netlist;
}

bool gReadLayoutNetlist(const CStringU& path, TLayoutLines& lines)
{
    std::string text;
    // On failure the caller's lines are left as they were.
    if (gReadWholeFile(path.GetRaw(), text) != TReadResult::kRead)
        return false;
    lines = gSplitLayoutLines(text);
    return true;
}

// Scans from the top, tracking which .SUBCKT definition it is in, and returns the index of the
// first line whose first word is the instance and whose enclosing cell matches. An empty cell
// means outside all definitions. Comparison is exact, so both names must already be in upper case.
// Gives -1 when nothing matches.
std::int64_t gFindInstanceLine(const std::vector<std::string>& lines, std::string_view instance,
                               std::string_view cell)
{
    std::string_view definition;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        std::string_view rest;
        const std::string_view first = gFirstWord(lines[i], &rest);
        if (first == ".SUBCKT")
        {
            // A .SUBCKT without a name leaves the current definition unchanged.
            const std::string_view next = gFirstWord(rest);
            if (!next.empty())
                definition = next;
        }
        else if (first == ".ENDS")
            definition = std::string_view();
        else if (first == instance && definition == cell)
            return static_cast<std::int64_t>(i);
    }
    return -1;
}

// Reads the five words after "$T=": x, y, a flag, degrees and magnification. "$T=10 20 0 90 1"
// gives offsets 100000 and 200000, the flag off, 90 degrees and magnification 1. An empty result
// with hasRecord false means no record; with hasRecord true it means an unreadable one, and
// gLocateHierarchical treats the two differently.
std::optional<TPlacement> gReadPlacementRecord(std::string_view line, bool& hasRecord)
{
    const std::size_t at = line.find("$T=");
    hasRecord = at != std::string_view::npos;
    if (!hasRecord)
        return std::nullopt;
    const std::vector<std::string_view> words = gWords(line.substr(at + 3), " \n");
    if (words.size() < 5)
        return std::nullopt;
    const std::optional<double> x = gReadNumber(words[0]);
    const std::optional<double> y = gReadNumber(words[1]);
    const std::optional<double> degrees = gReadNumber(words[3]);
    const std::optional<double> magnification = gReadNumber(words[4]);
    // Magnification is tested by its size, so a negative one passes while zero is refused.
    if (!x || !y || !degrees || !magnification || std::fabs(*degrees) > kMaxDegrees ||
        std::fabs(*magnification) < kMinMagnification || std::fabs(*magnification) > kMaxMagnification)
        return std::nullopt;
    const std::optional<std::int32_t> dx = gToLayoutUnits(*x);
    const std::optional<std::int32_t> dy = gToLayoutUnits(*y);
    if (!dx || !dy)
        return std::nullopt;
    // The flag is compared as text: any word other than exactly "0" turns it on.
    return TPlacement(*dx, *dy, *degrees, words[2] != "0", *magnification);
}

std::optional<TViewerMarker> gLocateInLayoutLines(const TLayoutLines& lines, const CStringU& name)
{
    if (!lines.isFromLayoutEditor)
        return std::nullopt;
    const std::string upper =
        gAsciiUpperCopy(std::string_view(name.GetUtf8(), static_cast<std::size_t>(name.GetByteLength())));
    // A "(" in the name means an instance path follows the device, which needs the walk through
    // the cells; a plain name is matched against the starts of lines.
    if (upper.find('(') != std::string::npos)
        return gLocateHierarchical(lines, upper);
    return gLocateFlat(lines, upper + " ");
}

// Reads the netlist anew on each call. The script is written only once a marker is found, so false
// can mean an unreadable file, a device not located or a failed write.
bool gLocateInLayoutNetlist(TProbe& probe, const CStringU& path, const CStringU& scriptFolder)
{
    TLayoutLines lines;
    if (!gReadLayoutNetlist(path, lines))
        return false;
    const std::optional<TViewerMarker> marker = gLocateInLayoutLines(lines, probe.name);
    return marker && gWriteViewerScript(probe, scriptFolder, *marker);
}
