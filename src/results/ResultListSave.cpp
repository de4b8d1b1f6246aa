// Save As and the line writer of the message list. The writer goes through the buffered
// text file, which joins surrogate pairs into 4-byte UTF-8 at the file's edge and writes in
// blocks of its buffer, so the cost is one pass over the texts; block boundaries play no
// part in which lines reach the file.
#include "results/ResultListSave.h"

#include "setup/SetupValidation.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/AppText.h"
#include "ui/Prompts.h"
#include "util/Path.h"
#include "util/TextFile.h"

namespace
{

constexpr char16_t kSaveTitleText[] = u"__$$Translatable$$_Save As";
constexpr char16_t kOutputFilesText[] = u"__$$Translatable$$_ZMC Output Files";
constexpr char16_t kAllFilesText[] = u"__$$Translatable$$_All Files";
constexpr char16_t kCannotOpenText[] = u"__$$Translatable$$_Could not open this file for writing\n\n";
constexpr char16_t kCannotWriteText[] = u"__$$Translatable$$_Could not write this file completely\n\n";
constexpr char16_t kNoNameText[] = u"__$$Translatable$$_Could not resolve the fileName. Please try again";

} // namespace

CStringU gListSaveFilter()
{
    return gFormat(CStringU("%s%s%s%s"), gTranslateU(kOutputFilesText), " (*.out; *.zmc)|*.out;*.zmc|",
                   gTranslateU(kAllFilesText), " (*.*)|*.*||");
}

bool gWriteResultLines(const TResultList& list, const CStringU& path)
{
    TTextFile file;
    TFileException failure;
    if (!file.Open(path,
                   TTextFile::modeCreate | TTextFile::modeWrite | TTextFile::shareExclusive |
                       TTextFile::typeBinary,
                   &failure))
    {
        gMessageBox(gTranslateU(kCannotOpenText) + path + "\n\n" + gFileExceptionText(failure.m_cause));
        return false;
    }
    bool isWritten = file.SetEncoding(kTextUtf8);
    for (std::size_t i = 0; isWritten && i < list.GetCount(); ++i)
        isWritten = file.WriteString(list.GetText(i)) && file.WriteText("\n", 1);
    file.Close();
    // NOTE: the close writes the last block; its failure shows in the error text.
    if (!isWritten || !file.GetErrorText().IsEmpty())
    {
        gMessageBox(gTranslateU(kCannotWriteText) + path + "\n\n" + file.GetErrorText());
        return false;
    }
    return true;
}

bool TResultListSaver::SaveAs(const TResultList& list, const CStringU& proposed)
{
    // NOTE: names are compared exactly: on this system two names that differ in letter case
    // are two files, and only the file written last may be written again without asking.
    if (!proposed.IsEmpty() && proposed == m_lastSavedName)
        return gWriteResultLines(list, proposed);

    TFileDialogRequest request;
    request.title = gTranslateU(kSaveTitleText);
    request.filter = gListSaveFilter();
    request.folder = gGetFileDirectory(proposed);
    request.fileName = gGetFileName(proposed);
    CStringU chosen;
    // NOTE: the dialog itself asks before an existing file is replaced.
    if (!gFileChooser().ChooseSaveFile(request, chosen))
        return false;
    if (gHasInvalidNameChar(chosen))
    {
        gMessageBox(gInvalidNameCharText());
        return false;
    }
    if (chosen.IsEmpty())
    {
        gMessageBox(gTranslateU(kNoNameText));
        return false;
    }
    if (!gWriteResultLines(list, chosen))
        return false;
    m_lastSavedName = chosen;
    return true;
}
