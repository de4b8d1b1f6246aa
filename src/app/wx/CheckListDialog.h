// A modal list of documents, each with a check box: the "Save Modified Files" list before
// the application closes and the "Text Files Modified" list of files changed on disk. An
// entry is named by its document's path (its title while it has none); entries of documents
// modified in the program are shown in red. On OK a reload list (type 0) applies its action
// to every checked entry; a save list (type 1) only reports the choices, which its caller
// carries out.
#pragma once

#include "strings/CStringU.h"

#include <wx/dialog.h>

#include <functional>
#include <vector>

class wxDataViewListCtrl;
class wxDocument;

class TCheckListDialog : public wxDialog
{
public:
    enum TType : int
    {
        kReloadList = 0,
        kSaveList = 1,
    };
    using TAction = std::function<void(const CStringU& documentName)>;

    TCheckListDialog(int type, const CStringU& title, const CStringU& text, TAction action, wxWindow* parent);

    // Adds the document, checked or not.
    void AddString(wxDocument* doc, bool checked);
    int GetCount() const;
    // The entry's flags (bit 0: checked) and its text.
    int GetString(int index, CStringU& text) const;
    // Checks or unchecks an entry, as a click on its box does.
    void SetChecked(int index, bool checked);
    // Runs the list modally; on OK a reload list applies its action to the checked entries.
    // Returns the id the dialog ended with.
    int DoModal();

private:
    int m_type;
    TAction m_action;
    wxDataViewListCtrl* m_list = nullptr;
    std::vector<CStringU> m_names;
};
