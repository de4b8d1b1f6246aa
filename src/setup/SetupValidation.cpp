// TSetup::CheckFiles and TSetup::Validate: the file names of a setup checked in a fixed
// order, the first failure deciding the problem code. Each name is resolved once against
// the setup folder (textually, then with the links of its existing part followed), and the
// duplicate tests compare those resolved forms exactly. Costs: one resolution per name,
// which asks the file system only for the existing folders of absolute paths.
#include "setup/SetupValidation.h"

#include "context/EngineUi.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Path.h"

#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <system_error>

namespace
{

constexpr char16_t kHeaderText[] = u"__$$Translatable$$_Invalid setup :\n\n";
constexpr char16_t kNetlistMissingText[] =
    u"__$$Translatable$$_Please provide both of the following required "
    u"files:\n\n\tLayout Netlist...\n\tSchematic Netlist...\n";
constexpr char16_t kOutputIsLayoutText[] =
    u"__$$Translatable$$_Output file name is the same as the Layout netlist name.";
constexpr char16_t kOutputIsSchematicText[] =
    u"__$$Translatable$$_Output file name is the same as the Schematic netlist name.";
constexpr char16_t kPrematchUsedText[] =
    u"__$$Translatable$$_Prematch filename is already used for something else.";
constexpr char16_t kElementDescUsedText[] =
    u"__$$Translatable$$_Element Description filename is already used for something else.";
constexpr char16_t kNodeListUsedText[] =
    u"__$$Translatable$$_Node and Element list name is already used for something else.";
constexpr char16_t kInvalidCharText[] = u"__$$Translatable$$_Invalid character found in filename.\n\n";
constexpr char16_t kAvoidCharsText[] = u"__$$Translatable$$_Please avoid using the following characters:";
// Shown untranslated: the characters themselves.
constexpr char kCharListText[] = "\n\n\t  ' # % ; / '";
constexpr char16_t kNameMissingText[] = u"__$$Translatable$$_Please provide a valid filename.";
constexpr char16_t kFlatLayoutUsedText[] =
    u"__$$Translatable$$_Flattened layout netlist file is already used for something else.";
constexpr char16_t kUnresolvableText[] = u"__$$Translatable$$_Unable to resolve path.\nPlease save vdb file.";
constexpr char16_t kFlatSchematicUsedText[] =
    u"__$$Translatable$$_Flattened schematic netlist file is already used for something else.";
constexpr char16_t kNewNameText[] = u"__$$Translatable$$_\n\nPlease enter new filename.";

// The fields of the setup pages that hold the names, by TSetupFileKind.
constexpr const char16_t* kFieldTexts[] = {
    u"__$$Translatable$$_Layout netlist (Input page)",
    u"__$$Translatable$$_Schematic netlist (Input page)",
    u"__$$Translatable$$_Prematch file (Input page)",
    u"__$$Translatable$$_Element description file (Input page)",
    u"__$$Translatable$$_Output file (Output page)",
    u"__$$Translatable$$_Node and element list (Output page)",
    u"__$$Translatable$$_Flattened layout netlist (Output page)",
    u"__$$Translatable$$_Flattened schematic netlist (Output page)",
};
static_assert(std::size(kFieldTexts) == kSetupFileKindCount);
constexpr char16_t kNoNameText[] = u"__$$Translatable$$_%s: no name";
constexpr char16_t kSameFileText[] = u"__$$Translatable$$_is the same file as %s: %s";

// Characters that break a command line or a batch file wherever they stand in a path.
bool gIsBatchBreaking(unsigned char c)
{
    return c == '#' || c == '%' || c == ';';
}

// One file name of the setup: its field, as stored and resolved.
struct TName
{
    int kind; // TSetupFileKind
    const CStringU& stored;
    std::string resolved; // canonical bytes without marker; empty for an empty name

    bool IsEmpty() const { return stored.IsEmpty(); }
    bool IsBad() const { return gHasInvalidNameChar(stored); }
};

// The canonical form of the stored path against the setup folder. For an absolute Unix path
// the links of its existing part are followed too, so that two spellings of one file (or a
// link to it) resolve to the same text; drive-letter and UNC texts of old setups and
// relative paths without a folder stay textual.
std::string gResolveName(const CStringU& folder, const CStringU& stored)
{
    if (stored.IsEmpty())
        return {};
    const CStringA resolved = gResolvePath(folder, stored).GetRaw();
    if (resolved.empty() || resolved[0] != '/')
        return resolved;
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(resolved, error);
    return error ? resolved : canonical.string();
}

TSetupFinding gFinding(unsigned code, const TName& name)
{
    TSetupFinding finding;
    finding.code = code;
    finding.field = name.kind;
    finding.name = name.stored;
    return finding;
}

// The first of the others that names the same file; null when none does. An empty name is
// never the same as anything.
const TName* gSameAs(const TName& name, std::initializer_list<const TName*> others)
{
    if (name.resolved.empty())
        return nullptr;
    for (const TName* other : others)
    {
        if (other->resolved == name.resolved)
            return other;
    }
    return nullptr;
}

// The finding of a name used twice, or none (kSetupValid).
TSetupFinding gClash(const TName& name, std::initializer_list<const TName*> others, unsigned clashCode)
{
    const TName* other = gSameAs(name, others);
    if (!other)
        return {};
    TSetupFinding finding = gFinding(clashCode, name);
    finding.otherField = other->kind;
    finding.otherName = other->stored;
    return finding;
}

// The checks of one enabled optional file: a name, good characters, no clash.
TSetupFinding gCheckEnabled(const TName& name, std::initializer_list<const TName*> others, unsigned clashCode)
{
    if (name.IsEmpty())
        return gFinding(kSetupNameMissing, name);
    if (name.IsBad())
        return gFinding(kSetupInvalidChar, name);
    return gClash(name, others, clashCode);
}

// "Output file (Output page): run.out", or "...: no name".
CStringU gFieldLine(int kind, const CStringU& name)
{
    const CStringU field = gTranslateU(kFieldTexts[kind]);
    if (name.IsEmpty())
        return gFormat(gTranslateU(kNoNameText), field);
    return field + ": " + name;
}

bool gIsKind(int kind)
{
    return kind >= 0 && kind < kSetupFileKindCount;
}

// The eight file names of a files section, each resolved against the setup's folder.
struct TSetupNames
{
    TName layout;
    TName schematic;
    TName prematch;
    TName elementDesc;
    TName output;
    TName nodeList;
    TName flatLayout;
    TName flatSchematic;
};

TSetupNames gResolveNames(const TSetupFiles& files)
{
    const CStringU folder(files.setupFolder);
    auto name = [&folder](int kind, const CStringU& stored) {
        return TName{kind, stored, gResolveName(folder, stored)};
    };
    return TSetupNames{name(kSetupFileLayout, files.layoutNetlist),
                       name(kSetupFileSchematic, files.schematicNetlist),
                       name(kSetupFilePrematch, files.prematchFile),
                       name(kSetupFileElementDesc, files.elementDescFile),
                       name(kSetupFileOutput, files.outputFile),
                       name(kSetupFileNodeList, files.nodeElementList),
                       name(kSetupFileFlatLayout, files.flatLayoutNetlist),
                       name(kSetupFileFlatSchematic, files.flatSchematicNetlist)};
}

// In a setup without a folder: the first name that is relative, which nothing resolves.
TSetupFinding gCheckResolvable(const TSetupNames& n)
{
    for (const TName* name : {&n.layout, &n.schematic, &n.prematch, &n.elementDesc, &n.output, &n.nodeList,
                              &n.flatLayout, &n.flatSchematic})
    {
        if (!name->IsEmpty() && !gIsAbsolutePath(name->stored))
            return gFinding(kSetupUnresolvable, *name);
    }
    return {};
}

// Both netlists named, in good characters.
TSetupFinding gCheckNetlists(const TSetupNames& n)
{
    for (const TName* name : {&n.layout, &n.schematic})
    {
        if (name->IsEmpty())
            return gFinding(kSetupNetlistMissing, *name);
        if (name->IsBad())
            return gFinding(kSetupInvalidChar, *name);
    }
    return {};
}

// The enabled output: named, in good characters, and (in a full check) neither netlist.
TSetupFinding gCheckOutput(const TSetupNames& n, bool full)
{
    if (n.output.IsEmpty())
        return gFinding(kSetupNameMissing, n.output);
    if (n.output.IsBad())
        return gFinding(kSetupInvalidChar, n.output);
    if (!full)
        return {};
    if (TSetupFinding clash = gClash(n.output, {&n.layout}, kSetupOutputIsLayout); clash.code != kSetupValid)
        return clash;
    return gClash(n.output, {&n.schematic}, kSetupOutputIsSchematic);
}

// The enabled optional files in their order: each named, in good characters, and none the
// same file as a file before it.
TSetupFinding gCheckOptionalFiles(const TSetupFiles& f, const TSetupNames& n)
{
    const std::pair<int, TSetupFinding> checks[] = {
        {f.prematchEnable,
         gCheckEnabled(n.prematch, {&n.layout, &n.schematic, &n.output}, kSetupPrematchUsed)},
        {f.elementDescEnable, gCheckEnabled(n.elementDesc, {&n.layout, &n.schematic, &n.output, &n.prematch},
                                            kSetupElementDescUsed)},
        {f.nodeElementListEnable,
         gCheckEnabled(n.nodeList, {&n.layout, &n.schematic, &n.output, &n.prematch, &n.elementDesc},
                       kSetupNodeListUsed)},
        {f.flatLayoutEnable,
         gCheckEnabled(n.flatLayout,
                       {&n.layout, &n.schematic, &n.prematch, &n.elementDesc, &n.output, &n.nodeList},
                       kSetupFlatLayoutUsed)},
        {f.flatSchematicEnable, gCheckEnabled(n.flatSchematic,
                                              {&n.layout, &n.schematic, &n.prematch, &n.elementDesc,
                                               &n.output, &n.nodeList, &n.flatLayout},
                                              kSetupFlatSchematicUsed)},
    };
    for (const auto& [enabled, finding] : checks)
    {
        if (enabled && finding.code != kSetupValid)
            return finding;
    }
    return {};
}

} // namespace

std::int64_t gFindInvalidNameChar(const CStringU& name)
{
    // NOTE: the four characters are ASCII, and no byte of a UTF-8 sequence is ASCII, so a
    // byte scan finds the same first character as a walk over code points.
    const char* text = name.GetUtf8();
    const std::int64_t length = name.GetByteLength();
    for (std::int64_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (gIsBatchBreaking(c) || c == '/')
            return i;
    }
    return length;
}

bool gHasInvalidNameChar(const CStringU& path)
{
    const char* text = path.GetUtf8();
    for (std::int64_t i = 0; i < path.GetByteLength(); ++i)
    {
        if (gIsBatchBreaking(static_cast<unsigned char>(text[i])))
            return true;
    }
    const CStringU name = gGetFileName(path);
    return gFindInvalidNameChar(name) < name.GetByteLength();
}

CStringU gInvalidNameCharText()
{
    return gTranslateU(kInvalidCharText) + gTranslateU(kAvoidCharsText) + CStringU(kCharListText);
}

CStringU gSetupProblemText(unsigned code)
{
    CStringU text = gTranslateU(kHeaderText);
    switch (code)
    {
    case kSetupNetlistMissing:
        text += gTranslateU(kNetlistMissingText);
        break;
    case kSetupOutputIsLayout:
        text += gTranslateU(kOutputIsLayoutText);
        break;
    case kSetupOutputIsSchematic:
        text += gTranslateU(kOutputIsSchematicText);
        break;
    case kSetupPrematchUsed:
        text += gTranslateU(kPrematchUsedText) + gTranslateU(kNewNameText);
        break;
    case kSetupElementDescUsed:
        text += gTranslateU(kElementDescUsedText) + gTranslateU(kNewNameText);
        break;
    case kSetupNodeListUsed:
        text += gTranslateU(kNodeListUsedText) + gTranslateU(kNewNameText);
        break;
    case kSetupInvalidChar:
        text += gInvalidNameCharText();
        break;
    case kSetupNameMissing:
        text += gTranslateU(kNameMissingText);
        break;
    case kSetupFlatLayoutUsed:
        text += gTranslateU(kFlatLayoutUsedText) + gTranslateU(kNewNameText);
        break;
    case kSetupUnresolvable:
        text += gTranslateU(kUnresolvableText);
        break;
    case kSetupFlatSchematicUsed:
        text += gTranslateU(kFlatSchematicUsedText) + gTranslateU(kNewNameText);
        break;
    default:
        break;
    }
    return text;
}

CStringU gSetupFilePath(int kind, const TSetupFiles& files)
{
    switch (kind)
    {
    case kSetupFileLayout:
        return files.layoutNetlist;
    case kSetupFileSchematic:
        return files.schematicNetlist;
    case kSetupFilePrematch:
        return files.prematchFile;
    case kSetupFileElementDesc:
        return files.elementDescFile;
    case kSetupFileOutput:
        return files.outputFile;
    case kSetupFileNodeList:
        return files.nodeElementList;
    case kSetupFileFlatLayout:
        return files.flatLayoutNetlist;
    case kSetupFileFlatSchematic:
        return files.flatSchematicNetlist;
    default:
        return CStringU();
    }
}

TSetupFinding gCheckSetupFiles(const TSetup& setup, bool full)
{
    if (!setup.files)
    {
        TSetupFinding missing;
        missing.code = kSetupNetlistMissing;
        missing.field = kSetupFileLayout;
        return missing;
    }
    const TSetupFiles& files = *setup.files;
    const TSetupNames names = gResolveNames(files);
    TSetupFinding finding;
    if (full && CStringU(files.setupFolder).IsEmpty())
        finding = gCheckResolvable(names);
    if (full && finding.code == kSetupValid)
        finding = gCheckNetlists(names);
    if (files.outputEnable && finding.code == kSetupValid)
        finding = gCheckOutput(names, full);
    if (finding.code == kSetupValid)
        finding = gCheckOptionalFiles(files, names);
    return finding;
}

CStringU gSetupProblemText(const TSetupFinding& finding)
{
    CStringU text = gSetupProblemText(finding.code);
    if (finding.code == kSetupValid || !gIsKind(finding.field))
        return text;
    // NOTE: one blank line before the field, whether the code's text ends with a line end or not.
    if (text.GetByteLength() > 0 && text.GetUtf8()[text.GetByteLength() - 1] == '\n')
        text += "\n";
    else
        text += "\n\n";
    text += gFieldLine(finding.field, finding.name);
    if (gIsKind(finding.otherField))
        text += CStringU("\n") + gFormat(gTranslateU(kSameFileText),
                                         gTranslateU(kFieldTexts[finding.otherField]), finding.otherName);
    return text;
}

unsigned TSetup::CheckFiles(bool full) const
{
    return gCheckSetupFiles(*this, full).code;
}

bool TSetup::Validate(bool full) const
{
    const TSetupFinding finding = gCheckSetupFiles(*this, full);
    if (finding.code == kSetupValid)
        return true;
    gShowMessage(gSetupProblemText(finding));
    return false;
}
