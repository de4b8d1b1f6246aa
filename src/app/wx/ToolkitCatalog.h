// The toolkit's own texts in the interface language: its search dialog, its print preview and
// printing progress, and its progress dialog. The toolkit asks its translations for them; the
// program gives it a catalog of just those texts, translated by the interface language's
// catalog (po/ carries them like the program's own).
//
// NOTE: the labels of the toolkit's standard buttons (OK, Cancel, Yes...) are left out on
// purpose: a button whose label is the toolkit's standard one, translated or not, is drawn as
// the desktop's stock button, in the desktop's language. The program labels those buttons
// itself (ui/wx/WindowTexts.h, gLabelStockButtons).
#pragma once

// Gives the toolkit the catalog of the language applied now (none for English). Windows made
// from then on show the toolkit's texts in that language; the open ones are relabelled by the
// language switch.
void gInstallToolkitCatalog();
