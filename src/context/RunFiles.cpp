// Opening and closing run files, each failure a fatal error that names the path.
#include "context/RunFiles.h"

#include "context/FormatReport.h"
#include "context/OutputServices.h"
#include "strings/Translate.h"

#include <stdexcept>
#include <sys/stat.h>

namespace
{

[[noreturn]] void gReportFileError(const char16_t* format, const CStringU& path)
{
    gFormatMessage(kMsgErrorNoFile, gTranslateU(format), path);
    // The dispatcher throws for kind 8; this line is never reached.
    throw std::runtime_error(kFatalErrorText);
}

bool gIsFolder(std::FILE* file)
{
    struct stat status;
    return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::FILE* gTryOpenFile(const CStringU& path, const CStringU& mode)
{
    std::FILE* file = std::fopen(path.GetRaw().c_str(), mode.GetRaw().c_str());
    if (file != nullptr && gIsFolder(file))
    {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

std::FILE* gOpenFile(const CStringU& path, const CStringU& mode)
{
    std::FILE* file = gTryOpenFile(path, mode);
    if (file == nullptr)
        gReportFileError(u"__$$Translatable$$_Can't open file %s", path);
    return file;
}

std::FILE* gReopenFile(const CStringU& path, const CStringU& mode, std::FILE* file)
{
    // NOTE: the file is tried on its own first. A failed freopen closes the stream but, in
    // the C library here, keeps its record allocated with no valid way to release it; a
    // file that cannot be opened never reaches freopen, and the stream is closed instead.
    std::FILE* probe = gTryOpenFile(path, mode);
    if (probe == nullptr)
    {
        std::fclose(file);
        gReportFileError(u"__$$Translatable$$_Can't open file %s", path);
    }
    std::fclose(probe);
    std::FILE* reopened = std::freopen(path.GetRaw().c_str(), mode.GetRaw().c_str(), file);
    if (reopened == nullptr)
        gReportFileError(u"__$$Translatable$$_Can't open file %s", path);
    return reopened;
}

void gCloseFile(RunFileRec& runFile)
{
    if (runFile.file == nullptr)
        return;
    // NOTE: fclose releases the stream even when it fails, so the stream is forgotten first;
    // the end of the run must not close it a second time.
    std::FILE* file = runFile.file;
    runFile.file = nullptr;
    if (!gCloseStream(file))
        gReportFileError(u"__$$Translatable$$_Can't close file %s", CStringU::FromRaw(runFile.path));
}

bool gCloseStream(std::FILE* file)
{
    // NOTE: a write that failed earlier (the buffer was flushed when it filled) leaves only
    // the stream's error flag; fclose then succeeds whenever the buffer happens to be empty.
    const bool hadError = std::ferror(file) != 0;
    const bool isClosed = std::fclose(file) == 0;
    return isClosed && !hadError;
}
