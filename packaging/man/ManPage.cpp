// Writes the manual page zmc64(1): the hand-written sections of the template with the
// synopsis and the options filled in from the help text of -? (gCommandLineHelp), so that
// the page and the help text cannot tell different stories, and each option's line followed
// by its explanation from the explanations file (option-explanations.txt).
//   zmc_manpage <template> <explanations> <output> <version> <date>
// The template's lines "@SYNOPSIS@" and "@OPTIONS@" are replaced; "@VERSION@" and "@DATE@"
// anywhere are replaced by the arguments. An option of the help text that the explanations
// file does not explain stops it with status 1 before the page is written, naming the option,
// so that the build cannot make a page that leaves an option unexplained.
#include "run/CommandLine.h"
#include "strings/Translate.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// A paragraph of an explanation, or an example shown line by line as written.
struct TExplanationBlock
{
    bool isExample = false;
    std::vector<std::string> lines;
};

// The explanation of one or more options (an entry of the explanations file).
struct TExplanation
{
    std::vector<std::string> options; // the names of its header, "-1", "-m<c>"
    std::vector<TExplanationBlock> blocks;
};

// The explanations file: its entries in file order, and each option's entry by name.
struct TExplanations
{
    std::vector<TExplanation> entries;
    std::map<std::string, std::size_t> entryOfOption;
};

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

// The words of a text, split at blanks and tabs.
std::vector<std::string> gWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Reads the explanations file (its form is described at its top). Throws with the file's
// line for an entry without options, an option named by two entries and text before the
// first entry.
TExplanations gReadExplanations(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    const std::string exampleIndent = "    ";
    TExplanations explanations;
    bool isBlockOpen = false;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++lineNumber;
        const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '#')
            continue;
        if (!line.empty() && line[0] == '[')
        {
            const std::size_t close = line.find(']');
            const std::vector<std::string> names =
                gWords(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            if (close == std::string::npos || names.empty())
                throw std::runtime_error(where + "an entry names its options between brackets");
            for (const std::string& name : names)
            {
                if (!explanations.entryOfOption.emplace(name, explanations.entries.size()).second)
                    throw std::runtime_error(where + "the option " + name + " is explained twice");
            }
            explanations.entries.push_back({names, {}});
            isBlockOpen = false;
            continue;
        }
        if (gTrim(line).empty())
        {
            isBlockOpen = false;
            continue;
        }
        if (explanations.entries.empty())
            throw std::runtime_error(where + "text before the first entry");
        std::vector<TExplanationBlock>& blocks = explanations.entries.back().blocks;
        const bool isExample = line.rfind(exampleIndent, 0) == 0;
        if (!isBlockOpen || blocks.back().isExample != isExample)
            blocks.push_back({isExample, {}});
        isBlockOpen = true;
        blocks.back().lines.push_back(isExample ? line.substr(exampleIndent.size()) : gTrim(line));
    }
    return explanations;
}

// The options an option line of the help text names: the words of its tag (what stands
// before " : ", or the whole line) that start with '-', without a trailing ',' or ';'
// ("-1 <layout_cellname> -2 <schematic_cellname>" names -1 and -2).
std::vector<std::string> gHelpLineOptions(const std::string& tag)
{
    std::vector<std::string> options;
    for (std::string word : gWords(tag))
    {
        while (!word.empty() && (word.back() == ',' || word.back() == ';'))
            word.pop_back();
        if (word.size() > 1 && word[0] == '-')
            options.push_back(word);
    }
    return options;
}

// The explanation blocks of an option line, each entry once in the order the line names its
// options. Throws naming every option the explanations leave out.
std::vector<const TExplanationBlock*> gBlocksOf(const std::string& tag, const TExplanations& explanations,
                                                const std::string& explanationsPath)
{
    std::vector<const TExplanationBlock*> blocks;
    std::vector<std::size_t> entriesTaken;
    std::string missing;
    const std::vector<std::string> options = gHelpLineOptions(tag);
    if (options.empty())
        missing = " " + tag;
    for (const std::string& option : options)
    {
        const auto found = explanations.entryOfOption.find(option);
        if (found == explanations.entryOfOption.end())
        {
            missing += " " + option;
            continue;
        }
        bool isTaken = false;
        for (std::size_t taken : entriesTaken)
            isTaken = isTaken || taken == found->second;
        if (isTaken)
            continue;
        entriesTaken.push_back(found->second);
        for (const TExplanationBlock& block : explanations.entries[found->second].blocks)
            blocks.push_back(&block);
    }
    if (!missing.empty())
        throw std::runtime_error("the help text's option line \"" + tag + "\" names options that " +
                                 explanationsPath + " does not explain:" + missing);
    return blocks;
}

// One block as roff: a paragraph filled, an example line by line as written.
void gWriteBlock(std::ostream& out, const TExplanationBlock& block)
{
    if (block.isExample)
        out << ".nf\n";
    for (const std::string& line : block.lines)
        out << gRoffEscape(line) << "\n";
    if (block.isExample)
        out << ".fi\n";
}

// The synopsis from the usage line: the program name in bold, the rest in italics.
std::string gSynopsis(const std::string& usage)
{
    const std::string prefix = "Usage: %s ";
    const std::string arguments = usage.rfind(prefix, 0) == 0 ? usage.substr(prefix.size()) : usage;
    return ".B zmc64\n.I " + gRoffEscape(arguments) + "\n";
}

// Each heading as a subsection, each option as a tagged paragraph: what stands before " : "
// is the tag (the option and its value), what follows is the paragraph, and the option's
// explanation follows in paragraphs of the same indent.
std::string gOptions(const TExplanations& explanations, const std::string& explanationsPath)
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
            const std::string tag = gTrim(text.substr(0, colon));
            out << ".TP\n.B " << gRoffEscape(tag) << "\n";
            bool isBodyStarted = false;
            if (colon != std::string::npos)
            {
                out << gRoffEscape(gTrim(text.substr(colon + 3))) << "\n";
                isBodyStarted = true;
            }
            for (const TExplanationBlock* block : gBlocksOf(tag, explanations, explanationsPath))
            {
                if (isBodyStarted)
                    out << ".IP\n";
                gWriteBlock(out, *block);
                isBodyStarted = true;
            }
            break;
        }
        default:
            throw std::runtime_error("unknown kind of help line");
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

// The whole page from the template, with the options and their explanations.
std::string gMakePage(const std::string& templatePath, const std::string& explanationsPath,
                      const std::string& version, const std::string& date)
{
    std::ifstream in(templatePath);
    if (!in)
        throw std::runtime_error("cannot read " + templatePath);
    const TExplanations explanations = gReadExplanations(explanationsPath);
    std::ostringstream page;
    for (std::string line; std::getline(in, line);)
    {
        if (line == "@SYNOPSIS@")
            page << gSynopsisLine();
        else if (line == "@OPTIONS@")
            page << gOptions(explanations, explanationsPath);
        else
            page << line << "\n";
    }
    std::string text = page.str();
    gReplaceAll(text, "@VERSION@", version);
    gReplaceAll(text, "@DATE@", date);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
    {
        std::cerr << "usage: zmc_manpage <template> <explanations> <output> <version> <date>\n";
        return 2;
    }
    std::string text;
    try
    {
        text = gMakePage(argv[1], argv[2], argv[4], argv[5]);
    }
    catch (const std::exception& error)
    {
        std::cerr << "zmc_manpage: " << error.what() << "\n";
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << text;
    out.close();
    if (!out)
    {
        std::cerr << "zmc_manpage: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
