// The toolkit's own texts in the interface language: the labels of its standard buttons (OK,
// Cancel, Yes, No...), its search dialog, its print preview and its progress dialog. The
// toolkit asks its translations for them; the program gives it the catalog of the interface
// language for that, so that the catalogs in po/ carry those texts too.
#pragma once

// Gives the toolkit the catalog of the language applied now (none for English). Windows made
// from then on show the toolkit's texts in that language; the open ones are relabelled by the
// language switch.
void gInstallToolkitCatalog();
