// The four kinds of document of the window application (setup, SPICE netlist, plain text,
// log file), their description strings, and the two rules that pick a kind for a file:
// the matching rule by which a dropped, handed-over or recent file is placed (each kind
// states a confidence, the highest wins, the first kind on a tie), and the application's
// own extension rule used by File Open and the recent-file list.
//
// Extensions are compared after lower-casing: the text after the last '.' of the file name.
// Nothing here touches the file system or the toolkit.
#pragma once

#include "strings/CStringU.h"

#include <array>

// The document kinds, in the order their templates are registered.
enum TDocKind : int
{
    kDocSetup = 0,
    kDocSpice = 1,
    kDocText = 2,
    kDocLog = 3,
    kDocKindCount = 4,
};

// True for the kinds shown in a text editor (SPICE netlists, plain texts, logs).
bool gIsEditorKind(int kind);

// The seven fields of a kind's description string, in their order in the string.
enum TDocStringIndex : int
{
    kDocStringWindowTitle = 0,
    kDocStringDocName = 1,
    kDocStringFileNewName = 2,
    kDocStringFilterName = 3,
    kDocStringFilterExt = 4,
    kDocStringRegFileTypeId = 5,
    kDocStringRegFileTypeName = 6,
    kDocStringCount = 7,
};

// How sure a kind is that a file belongs to it.
enum TMatchConfidence : int
{
    kMatchNo = 0,
    kMatchMaybeForeign = 1,
    kMatchMaybeNative = 2,
    kMatchYesForeign = 3,
    kMatchYesNative = 4,
    kMatchAlreadyOpen = 5,
};

// The resource number that names each kind's menu, icon and strings (129, 214, 130, 215).
int gDocResourceId(TDocKind kind);

// The kind's description string as stored: fields separated by '\n'.
const char* gDocStringText(TDocKind kind);
// One field of the kind's description string; empty when the string has no such field.
CStringU gDocString(TDocKind kind, TDocStringIndex index);
// The same for the log kind's filter extension: a '*' follows every ';' of the field.
CStringU gDocStringForDisplay(TDocKind kind, TDocStringIndex index);

// The lower-cased extension of the file name of a path (empty when it has none).
CStringU gLowerExtension(const CStringU& path);
// vdb, vdo.
bool gIsSetupExtension(const CStringU& lowerExtension);
// The SPICE extensions of the matching rule: spc, sp, cir, md, ckt, cdl, sps, spv.
bool gIsTemplateSpiceExtension(const CStringU& lowerExtension);
// The shorter list of the application's own rule: sp, spc, cir, cdl.
bool gIsOpenRuleSpiceExtension(const CStringU& lowerExtension);

// The confidence of one kind for a path; isOpenInKind says that a document of this kind
// already shows that file (which wins over everything). An empty path is a new document.
int gMatchDocType(TDocKind kind, const CStringU& path, bool isOpenInKind);
// The kind the matching rule places a file in; openKind is the kind that already shows the
// file, or -1.
TDocKind gChooseKindByMatching(const CStringU& path, int openKind = -1);
// The kind File Open and the recent-file list use: setup for vdb and vdo, SPICE for sp, spc,
// cir and cdl, log for out, plain text for everything else.
TDocKind gChooseKindForOpen(const CStringU& path);

// The filter of the File Open dialog: verification databases, SPICE, netlist, output,
// prematch, element description, element list, text, batch and all files, in this order,
// in the interface language of the moment.
CStringU gOpenFileFilter();

// The entry of the New File dialog for a kind: the setup kind's new-file name, every other
// kind's file type name ("ZMC Setup", "SPICE Netlist", "Text", "Log File").
CStringU gNewFileEntryName(TDocKind kind);

// The title of the n-th new document of a kind (n from 1): the kind's document name followed
// by the number ("Setup1"), or "Untitled" for kinds without a document name.
CStringU gNewDocumentTitle(TDocKind kind, int n);
