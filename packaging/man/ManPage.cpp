// Writes the manual page zmc64(1): the hand-written sections of the template with the
// synopsis and the options filled in from the help text of -? (gCommandLineHelp), so that
// the page and the help text cannot tell different stories.
//   zmc_manpage <template> <output> <version> <date>
// The template's lines "@SYNOPSIS@" and "@OPTIONS@" are replaced; "@VERSION@" and "@DATE@"
// anywhere are replaced by the arguments.
#include "run/CommandLine.h"
#include "strings/Translate.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{

// The text as roff shows it: a backslash as \e, every hyphen-minus as \- (an option's dash
// must stay the character a user types), and a line that would start with a control
// character guarded by \&.
std::string gRoffEscape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

std::string gTrim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string gEnglish(const char16_t* text)
{
    return gTranslateU(text).GetUtf8();
}

// The synopsis from the usage line: the program name in bold, the rest in italics.
std::string gSynopsis(const std::string& usage)
{
    const std::string prefix = "Usage: %s ";
    const std::string arguments = usage.rfind(prefix, 0) == 0 ? usage.substr(prefix.size()) : usage;
    return ".B zmc64\n.I " + gRoffEscape(arguments) + "\n";
}

// Each heading as a subsection, each option as a tagged paragraph: what stands before " : "
// is the tag (the option and its value), what follows is the paragraph.
std::string gOptions()
{
    std::ostringstream out;
    for (const TCommandLineHelpLine& line : gCommandLineHelp())
    {
        const std::string text = gEnglish(line.text);
        switch (line.kind)
        {
        case TCommandLineHelpLine::kUsage:
            break;
        case TCommandLineHelpLine::kHeading:
            out << ".SS \"" << gRoffEscape(text) << "\"\n";
            break;
        case TCommandLineHelpLine::kOption:
        {
            const std::size_t colon = text.find(" : ");
            out << ".TP\n.B " << gRoffEscape(gTrim(text.substr(0, colon))) << "\n";
            if (colon != std::string::npos)
                out << gRoffEscape(gTrim(text.substr(colon + 3))) << "\n";
            break;
        }
        default:
            std::cerr << "zmc_manpage: unknown kind of help line\n";
            std::exit(1);
        }
    }
    return out.str();
}

std::string gSynopsisLine()
{
    for (const TCommandLineHelpLine& line : gCommandLineHelp())
        if (line.kind == TCommandLineHelpLine::kUsage)
            return gSynopsis(gEnglish(line.text));
    return std::string();
}

void gReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: zmc_manpage <template> <output> <version> <date>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
    {
        std::cerr << "zmc_manpage: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream page;
    std::string line;
    while (std::getline(in, line))
    {
        if (line == "@SYNOPSIS@")
            page << gSynopsisLine();
        else if (line == "@OPTIONS@")
            page << gOptions();
        else
            page << line << "\n";
    }
    std::string text = page.str();
    gReplaceAll(text, "@VERSION@", argv[3]);
    gReplaceAll(text, "@DATE@", argv[4]);
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    out.close();
    if (!out)
    {
        std::cerr << "zmc_manpage: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
