// Marker commands, script text and script files of the layout viewer.
#include "results/ViewerScript.h"

#include "strings/AsciiChars.h"
#include "util/DescriptorIo.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <unistd.h>
#include <vector>

namespace
{

// The C library's "%.12g": 12 significant digits in the shorter of fixed and exponent form,
// never through the process locale.
std::string gFormatG12(double value)
{
    // Twelve significant digits with a sign, a point and an exponent take about twenty characters,
    // so 64 bytes hold any double.
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

bool gIsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

// The parameter is unsigned so that UTF-8 bytes from 0x80 up do not count as control characters;
// callers with a plain char cast it first.
bool gIsControl(unsigned char ch)
{
    return ch < 0x20 || ch == 0x7F;
}

// The integer at the start of the text, as the C library's reading of a long; none when the
// digits leave the 32-bit range.
std::optional<std::int32_t> gReadLeadingInt(std::string_view text)
{
    // Blanks and one sign are skipped, then digits are read up to the first other character. A
    // text without digits gives 0, not none.
    std::size_t at = 0;
    while (at < text.size() && gIsBlank(text[at]))
        ++at;
    bool isNegative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        isNegative = text[at++] == '-';
    std::int64_t value = 0;
    for (; at < text.size() && gIsAsciiDigit(text[at]); ++at)
    {
        value = value * 10 + (text[at] - '0');
        // The test after each digit keeps the 64-bit value from overflowing however long the
        // digits run. The magnitude 2147483648 passes here because it is valid with a minus sign;
        // without one the later comparison with the 32-bit maximum refuses it.
        if (value > std::int64_t(1) << 31)
            return std::nullopt;
    }
    value = isNegative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The text after the marker up to the next blank.
std::string_view gWordAfter(std::string_view text, std::size_t markerAt, std::size_t markerLength)
{
    // When no space follows, find gives npos and substr takes the whole rest. The result is a view
    // into the caller's text and lives only as long as that does.
    const std::string_view rest = text.substr(markerAt + markerLength);
    return rest.substr(0, rest.find(' '));
}

// Splits at spaces only, and a run of spaces yields no empty token, so "1  2 3 4" gives four. The
// tokens are views into the given text.
std::vector<std::string_view> gSplitBlanks(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < text.size())
    {
        while (at < text.size() && text[at] == ' ')
            ++at;
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ')
            ++at;
        if (at > start)
            tokens.push_back(text.substr(start, at - start));
    }
    return tokens;
}

bool gIsFiniteBox(const TViewerBox& box)
{
    return std::isfinite(box.x1) && std::isfinite(box.y1) && std::isfinite(box.x2) && std::isfinite(box.y2);
}

// The two positions are those of "$X=" and "$Y=", three characters each, and may come in either
// order. For "$X=100 $Y=200" the box is 50 150 150 250.
std::optional<TViewerMarker> gPointMarker(std::string_view upper, std::size_t xAt, std::size_t yAt)
{
    const std::optional<std::int32_t> x = gReadLeadingInt(gWordAfter(upper, xAt, 3));
    const std::optional<std::int32_t> y = gReadLeadingInt(gWordAfter(upper, yAt, 3));
    if (!x || !y)
        return std::nullopt;
    // NOTE: the cross reaches 50 units either side; its corners are taken in 64 bits and
    // written as they are, so a point at the edge of the range cannot wrap around.
    const std::int64_t x1 = std::int64_t(*x) - 50, x2 = std::int64_t(*x) + 50;
    const std::int64_t y1 = std::int64_t(*y) - 50, y2 = std::int64_t(*y) + 50;
    const auto text = [](std::int64_t v) { return std::to_string(v); };
    // The command draws the two diagonals of the box: (x1, y1) to (x2, y2), then (x2, y1) to (x1,
    // y2). With the point 100, 200 that is "qlx_dvw_edge 2 50 150 150 250 150 150 50 250". The
    // number 1 then replaces the probe's own in the context line.
    TViewerMarker marker;
    marker.command = "qlx_dvw_edge 2 " + text(x1) + " " + text(y1) + " " + text(x2) + " " + text(y2) + " " +
                     text(x2) + " " + text(y1) + " " + text(x1) + " " + text(y2) + "\n";
    marker.box = {double(x1), double(y1), double(x2), double(y2)};
    marker.number = 1;
    return marker;
}

std::optional<TViewerMarker> gRectangleMarker(std::string_view upper, std::size_t openAt)
{
    // The first ")" of the whole text counts. If it is absent or stands before the "(", the inner
    // text stays empty and the token count below refuses the marker.
    const std::size_t closeAt = upper.find(')');
    const std::string_view inner = closeAt != std::string_view::npos && closeAt > openAt
                                       ? upper.substr(openAt + 1, closeAt - openAt - 1)
                                       : std::string_view();
    const std::vector<std::string_view> tokens = gSplitBlanks(inner);
    // NOTE: a rectangle needs its four numbers; reading missing ones as 0 would zoom to the
    // origin, and the rectangle's own text could carry anything into the script.
    if (tokens.size() < 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i)
    {
        bool isNumber = false;
        // A token needs only to start with a number, so "12UM" reads as 12; the trailing letters
        // go no further, because gRectMarker writes the command from the parsed values. Infinity
        // and NaN also count as read, hence the finite test beside it.
        values[i] = gReadLeadingReal(tokens[static_cast<std::size_t>(i)], &isNumber);
        if (!isNumber || !std::isfinite(values[i]))
            return std::nullopt;
    }
    std::optional<TViewerMarker> marker = gRectMarker(values[0], values[1], values[2], values[3]);
    if (marker)
        marker->number = 0;
    return marker;
}

// Reads "name=value" words after the dollar sign and takes the values in turn as x, y, x, y. A
// second dollar sign refuses the whole text.
std::optional<TViewerMarker> gNumberListMarker(std::string_view upper, std::size_t dollarAt)
{
    const std::string_view rest = upper.substr(dollarAt + 1);
    if (rest.find('$') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> texts;
    std::vector<double> values;
    std::size_t at = 0;
    for (;;)
    {
        while (at < rest.size() && rest[at] == ' ')
            ++at;
        if (at >= rest.size())
            break;
        // Skips the name up to its "=". A word without "=" leaves the position at its end, so its
        // value is empty, gIsPlainNumber refuses it and the whole list yields no marker.
        while (at < rest.size() && rest[at] != ' ' && rest[at] != '=')
            ++at;
        if (at < rest.size() && rest[at] == '=')
            ++at;
        const std::size_t start = at;
        while (at < rest.size() && rest[at] != ' ')
            ++at;
        const std::string_view value = rest.substr(start, at - start);
        // NOTE: the values are written into the script as they stand, so each must be a
        // plain number; anything else could carry a command into the viewer.
        if (!gIsPlainNumber(value))
            return std::nullopt;
        texts.push_back(value);
        values.push_back(gReadLeadingReal(value));
    }
    const std::size_t n = values.size();
    if (n < 2)
        return std::nullopt;
    TViewerMarker marker;
    if (n == 2)
    {
        // Two values are a point, marked by a cross reaching 0.05 either side. For 1 and 2 the
        // command is "qlx_dvw_edge 2 0.95 1.95 1.05 2.05 1.05 1.95 0.95 2.05"; the twelve digits
        // of gFormatG12 hide the binary rounding of the sums.
        const double x = values[0], y = values[1];
        marker.box = {x - 0.05, y - 0.05, x + 0.05, y + 0.05};
        marker.command = "qlx_dvw_edge 2";
        for (double v : {x - 0.05, y - 0.05, x + 0.05, y + 0.05, x + 0.05, y - 0.05, x - 0.05, y + 0.05})
            marker.command += " " + gFormatG12(v);
        marker.command += "\n";
        return marker;
    }
    double xMin = values[0], xMax = values[0], yMin = values[1], yMax = values[1];
    for (std::size_t i = 0; i < n; ++i)
    {
        // Even positions hold x values and odd ones y values, so the references pick the pair of
        // limits that this value may widen.
        double& low = i % 2 == 0 ? xMin : yMin;
        double& high = i % 2 == 0 ? xMax : yMax;
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
    }
    // Here y1 is the larger y and y2 the smaller: the values 1 2 5 8 give the box 1 8 5 2. The
    // zoom in gViewerScriptBytes works with signed extents, so this order still widens outwards.
    marker.box = {xMin, yMax, xMax, yMin};
    // Four values make one edge (4 / 4), while eight make a polygon of four points (8 / 2).
    marker.command =
        n < 6 ? "qlx_dvw_edge " + std::to_string(n / 4) : "qlx_dvw_poly " + std::to_string(n / 2);
    // The values go out in their own spelling, not reformatted, so no digits are lost. The check
    // in the loop above is what allows this.
    for (std::string_view text : texts)
        (marker.command += " ") += text;
    marker.command += "\n";
    return marker;
}

// The cell name as a double-quoted word of the viewer's script language: the characters
// that would end the word or substitute into it are escaped.
std::optional<std::string> gQuotedWordText(std::string_view text)
{
    std::string quoted;
    for (char ch : text)
    {
        // A backslash cannot make a line feed or another control character harmless inside the
        // word, so the whole name is refused. Printable specials are escaped instead: A[3] becomes
        // A\[3\].
        if (gIsControl(static_cast<unsigned char>(ch)))
            return std::nullopt;
        if (ch == '\\' || ch == '"' || ch == '$' || ch == '[' || ch == ']' || ch == '{' || ch == '}')
            quoted += '\\';
        quoted += ch;
    }
    return quoted;
}

// Puts a CR before each LF. The text must come with bare LF ends, since an existing CR LF would
// get a second CR.
void gAppendCrLfLine(std::string& bytes, std::string_view line)
{
    for (char ch : line)
    {
        if (ch == '\n')
            bytes += '\r';
        bytes += ch;
    }
}

} // namespace

double gReadLeadingReal(std::string_view text, bool* isNumber)
{
    std::size_t at = 0;
    while (at < text.size() && gIsBlank(text[at]))
        ++at;
    // std::from_chars takes no leading plus, so it is skipped by hand. A plus before a minus stays
    // in place, which makes "+-5" fail instead of reading as -5.
    if (at < text.size() && text[at] == '+' && at + 1 < text.size() && text[at + 1] != '-')
        ++at;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    const bool found = error == std::errc() || error == std::errc::result_out_of_range;
    if (isNumber)
        *isNumber = found;
    // A number outside the range of a double counts as found but comes back as infinity, so
    // callers that need a usable value must test it with std::isfinite, as gRectangleMarker does.
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<double>::infinity();
    return found ? value : 0.0;
}

bool gIsPlainNumber(std::string_view text)
{
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    // After the one optional sign a digit or a point must follow. This shuts out "inf" and "nan",
    // which std::from_chars would accept, and a second sign as in "+-5".
    if (text.empty() || !(gIsAsciiDigit(text[0]) || text[0] == '.'))
        return false;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The number must reach the end of the text, so "1.5U" is refused, and so is "1E999", which is
    // out of range.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::optional<TViewerMarker> gRectMarker(double x1, double y1, double x2, double y2)
{
    TViewerMarker marker;
    marker.box = {x1, y1, x2, y2};
    if (!gIsFiniteBox(marker.box))
        return std::nullopt;
    // The corners are written in the order given, and the marker's number stays unset, so the
    // context line takes the probe's own unless the caller sets one.
    marker.command = "qlx_dvw_rect " + gFormatG12(x1) + " " + gFormatG12(y1) + " " + gFormatG12(x2) + " " +
                     gFormatG12(y2) + "\n";
    return marker;
}

std::optional<TViewerMarker> gMarkerFromLocation(std::string_view location)
{
    // The helpers work on views into this copy, which must live until they return; the marker they
    // build owns its text.
    const std::string upper = gAsciiUpperCopy(location);
    const std::size_t xAt = upper.find("$X=");
    const std::size_t yAt = upper.find("$Y=");
    std::optional<TViewerMarker> marker;
    // The point form is tried first because its text also holds a "$", which the number list would
    // claim. The form is chosen by these characters alone: when the chosen reader refuses the
    // text, no other form is tried.
    if (xAt != std::string::npos && yAt != std::string::npos)
        marker = gPointMarker(upper, xAt, yAt);
    else if (const std::size_t openAt = upper.find('('); openAt != std::string::npos)
        marker = gRectangleMarker(upper, openAt);
    else if (const std::size_t dollarAt = upper.find('$'); dollarAt != std::string::npos)
        marker = gNumberListMarker(upper, dollarAt);
    if (marker && !gIsFiniteBox(marker->box))
        return std::nullopt;
    return marker;
}

std::optional<std::string> gViewerScriptBytes(const TProbe& probe, const TViewerMarker& marker)
{
    const std::optional<std::string> cell = gQuotedWordText(
        std::string_view(probe.context.GetUtf8(), static_cast<std::size_t>(probe.context.GetByteLength())));
    if (!cell)
        return std::nullopt;
    const std::string_view layoutFile(probe.layoutFile.GetUtf8(),
                                      static_cast<std::size_t>(probe.layoutFile.GetByteLength()));
    // NOTE: inside braces nothing is substituted, but a brace or a backslash could end or
    // bend the word, so such a path is refused rather than rewritten.
    if (std::any_of(layoutFile.begin(), layoutFile.end(),
                    [](char ch) {
                        return ch == '{' || ch == '}' || ch == '\\' ||
                               gIsControl(static_cast<unsigned char>(ch));
                    }))
        return std::nullopt;
    const TViewerBox& box = marker.box;
    if (!gIsFiniteBox(box))
        return std::nullopt;
    const int number = marker.number.value_or(probe.number);
    // The number goes out as unsigned 32 bits, so -1 would appear as 4294967295.
    std::string context =
        "qlx_dvw_context \"" + *cell + "\" " + std::to_string(static_cast<std::uint32_t>(number));
    if (!layoutFile.empty())
        ((context += " -file {") += layoutFile) += "}";
    context += "\n";
    const double w = box.x2 - box.x1;
    const double h = box.y2 - box.y1;
    // The margin is a fifth of the signed extent on each side. A box from y 8 to y 2 has h = -6,
    // so the limits become 9.2 and 0.8, wider at both ends although y1 is the larger.
    const std::string zoom = "qlx_dvw_zoom " + gFormatG12(box.x1 - 0.2 * w) + " " +
                             gFormatG12(box.y1 - 0.2 * h) + " " + gFormatG12(box.x2 + 0.2 * w) + " " +
                             gFormatG12(box.y2 + 0.2 * h) + " 1\n";
    std::string bytes;
    gAppendCrLfLine(bytes, context);
    gAppendCrLfLine(bytes, marker.command);
    gAppendCrLfLine(bytes, zoom);
    return bytes;
}

bool gWriteViewerScript(TProbe& probe, const CStringU& folder, const TViewerMarker& marker)
{
    // The bytes are built before any file is created, so a refused name, path or box leaves
    // nothing in the folder.
    const std::optional<std::string> bytes = gViewerScriptBytes(probe, marker);
    if (!bytes || folder.IsEmpty())
        return false;
    std::string path = folder.GetRaw();
    if (path.back() != '/')
        path += '/';
    path += "TPrXXXXXX.tmp";
    // NOTE: mkostemps creates the file exclusively, so a name planted in the folder (a link
    // included) is never written through.
    const int fd = mkostemps(path.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool isWritten = gWriteAllBytes(fd, *bytes);
    // close stands first in the condition so that the descriptor is closed even when writing
    // failed. An error from close also counts as a failed write, and the file is removed.
    if (close(fd) != 0 || !isWritten)
    {
        unlink(path.c_str());
        return false;
    }
    // The probe is touched only from here on, after every step that can fail.
    probe.payload = CStringU(path);
    if (marker.number)
        probe.number = *marker.number;
    return true;
}

bool gWriteRectScript(TProbe& probe, const CStringU& folder, double x1, double y1, double x2, double y2)
{
    const std::optional<TViewerMarker> marker = gRectMarker(x1, y1, x2, y2);
    return marker && gWriteViewerScript(probe, folder, *marker);
}

bool gLocationToViewerCommand(TProbe& probe, const CStringU& folder, std::string_view location)
{
    const std::optional<TViewerMarker> marker = gMarkerFromLocation(location);
    return marker && gWriteViewerScript(probe, folder, *marker);
}
