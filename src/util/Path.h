// Path names as text: canonical form, environment references, absolute and relative
// paths, and the name, folder and extension of a path. Every file and folder name of the
// system is a CStringU handled by these functions; none of them touches the file system.
// The only outside inputs are the process environment (for ${NAME}, $NAME and %NAME%).
//
// The path model on Linux:
// - '\' and '/' are both separators on input; canonical paths use '/' throughout, and no
//   function here ever turns a '/' into a '\'.
// - A path that begins with a separator is absolute (a Unix path). So are drive texts
//   ("X:" followed by a separator) and UNC texts (two leading separators) that old setup
//   files hold; those are kept as text (a drive letter is never mapped to a folder), and are
//   split and made relative by the same rules as any other path.
// - An explicit path is one the user wrote as a Unix path: it begins with "/", "./" or
//   "../", possibly inside matching quotes.
//
// Canonical form (gCleanPath): separators '/'; no empty and no "." segments; no ".."
// segments except leading ones of a relative path; no trailing separator except right after
// a root ("/", "C:/"); environment references expanded.
//
// Costs: every function is linear in the length of its texts, except that each
// environment value is tested once for being absolute, which canonicalises it as well.
#pragma once

#include "strings/CStringU.h"

// The core library's question "are paths Unix paths?". On Linux the answer is fixed at
// true: every path function takes its Unix-path branch (canonical '/', a leading '/' is
// absolute), and the branch for native Windows paths is not built. It is not a switch;
// answering false would change nothing here. Other "Wine" questions of the system (such as
// the display test) are separate and answer "not Wine".
bool gIsWine();

// ---- canonical form and environment references ----

// The canonical form of a path (see above), environment references expanded after the
// segment rules: an inserted value is taken as it stands, and a ".." right after a
// reference removes the reference before it is expanded.
CStringU gCleanPath(const CStringU& path);

// Replaces references to environment variables in one left-to-right pass: "${NAME}" (up to
// the next '}'), "$NAME" (the longest run of ASCII letters, digits and '_') and "%NAME%" (up
// to the next '%'). A reference to an unset variable, an empty name and an unclosed "${" or
// '%' stay as written. A value that is an absolute path replaces everything from the start
// of the text through its reference; any other value replaces the reference alone. Inserted
// values are never expanded again. Values that refer to variables themselves are followed
// only to a fixed depth when testing whether they are absolute, so a variable whose value
// refers to itself (directly or through others) ends the test instead of recursing.
CStringW gExpandEnvironmentVariables(const CStringW& text);

// True when the canonical form begins with a separator, or with "X:" and a separator.
// The empty path is not absolute.
bool gIsAbsolutePath(const CStringU& path);

// True when the text (after the marker) begins with "/", "./" or "../", or is such a text
// inside one or more pairs of matching double quotes or apostrophes. ".\" and "..\" do not
// count.
bool gIsExplicitPath(const CStringU& path);

// ---- absolute and relative paths ----

// The path resolved against the base folder, canonical. An absolute path (or any path with
// an empty base) is only canonicalised; an empty path gives the canonical base.
CStringU gMakeAbsolutePath(const CStringU& base, const CStringU& path);
// The same result as gMakeAbsolutePath.
CStringU gResolvePath(const CStringU& base, const CStringU& path);

// The absolute path written relative to the base folder ("../" for each level of the base
// left over) when the two share more than their root; otherwise the path as given. Neither
// text is canonicalised first. Characters compare exactly; only when the base is a drive or
// UNC text are ASCII letters compared without case, as the file systems those texts name
// do. The result uses '/' throughout.
CStringU gMakeRelativePath(const CStringU& base, const CStringU& path);

// ---- name, folder and extension ----
// A name boundary is '\', '/' or ':'; so "C:file.txt" has the folder "C:" and the name
// "file.txt". Results keep or regain the UTF-8 marker as substrings do.

// The text after the last name boundary; the whole text when there is none.
CStringU gGetFileName(const CStringU& path);
// The folder part: the empty text when there is no name boundary; up to and including a
// ':' boundary ("C:file" gives "C:") or a root separator ("C:\file" gives "C:\", "/file"
// gives "/"); otherwise the text before the last separator.
CStringU gGetFileDirectory(const CStringU& path);
// The text after the last '.', unless a name boundary follows it; else the empty text.
CStringU gGetFileExtension(const CStringU& path);
// The path with the text after its last '.' replaced by the extension, or with "." and the
// extension appended when it has no '.' in its name. An empty extension leaves the dot.
CStringU gSetFileExtension(const CStringU& path, const CStringU& extension);
// The path unchanged when its extension equals the given one ignoring case; otherwise the
// path with "." and the extension appended (an other extension is kept).
CStringU gEnsureFileExtension(const CStringU& path, const CStringU& extension);
// The file name without its last extension and dot.
CStringU gGetFileTitle(const CStringU& path);
// An empty path.
CStringU gGetEmptyPath();

// The path without its last extension, canonical.
CStringU gRemoveFileExtension(const CStringU& path);
// False for an empty text or one without '.'; otherwise true when no name boundary follows
// the last '.' ("file." has one).
bool gHasFileExtension(const CStringU& path);
// True for '\' and '/'.
bool gIsPathSeparator(char16_t ch);

// The path shortened for display to at most maxLength characters: the volume part (the
// root and first folder of an explicit path, or "X:" / the UNC server and the first
// folder), "..." joined with the path's own separator, and as many trailing folders as fit
// before the file name. When not even that fits, the file name alone; when the file name
// does not fit either, the file name when keepName is set, else the empty text.
CStringU gAbbreviatePath(const CStringU& path, int maxLength, bool keepName);
