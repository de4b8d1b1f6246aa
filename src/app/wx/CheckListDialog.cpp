// The check list of documents.
#include "app/wx/CheckListDialog.h"

#include "app/wx/ZmcDocument.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

// A list store that draws the rows of modified documents in red.
class TMarkedListStore : public wxDataViewListStore
{
public:
    bool GetAttrByRow(unsigned row, unsigned column, wxDataViewItemAttr& attr) const override
    {
        // Returning false leaves the row in its default look. The size check covers a row that has
        // no mark yet, so it counts as unmodified.
        if (column != 1 || row >= marked.size() || !marked[row])
            return false;
        attr.SetColour(wxColour(190, 20, 20));
        return true;
    }

    // Runs parallel to the rows and to m_names: index i means the same document in all three, so
    // entries must be added together and in the same order.
    std::vector<bool> marked; // per row: the document is modified in the program
};

// The values are column positions and must match the order in which the constructor appends the
// columns.
enum TColumn : unsigned
{
    kColumnCheck = 0,
    kColumnName = 1,
};

} // namespace

TCheckListDialog::TCheckListDialog(int type, const CStringU& title, const CStringU& text, TAction action,
                                   wxWindow* parent)
    : wxDialog(parent, wxID_ANY, gToWx(title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "CheckList"),
      m_type(type), m_action(std::move(action))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(this, wxID_ANY, gToWx(text));
    label->Wrap(FromDIP(460));
    sizer->Add(label, 0, wxALL, FromDIP(10));
    m_list = new wxDataViewListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(480, 200)),
                                    wxDV_SINGLE | wxDV_NO_HEADER | wxDV_ROW_LINES);
    auto* store = new TMarkedListStore;
    // Replaces the control's own store, and must come before the columns are appended, because
    // appending a column also registers it in the current store.
    m_list->AssociateModel(store);
    // The control holds its own reference now; giving up the creator's one lets the store die with
    // the control.
    store->DecRef();
    m_list->AppendToggleColumn(wxString(), wxDATAVIEW_CELL_ACTIVATABLE, FromDIP(30));
    m_list->AppendTextColumn(wxString(), wxDATAVIEW_CELL_INERT, FromDIP(440));
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(10));
    SetSizerAndFit(sizer);
    CentreOnParent();
}

void TCheckListDialog::AddString(wxDocument* doc, bool checked)
{
    auto* zmcDoc = dynamic_cast<TZmcDocument*>(doc);
    const CStringU name = zmcDoc ? zmcDoc->Key() : gFromWx(doc->GetFilename());
    m_names.push_back(name);
    // The mark goes in before the row is appended, so the row can be drawn red at once. It is a
    // snapshot: a later change of the document's modified state does not reach the list.
    static_cast<TMarkedListStore*>(m_list->GetStore())->marked.push_back(doc->IsModified());
    wxVector<wxVariant> row;
    row.push_back(wxVariant(checked));
    row.push_back(wxVariant(gToWx(name)));
    m_list->AppendItem(row);
}

int TCheckListDialog::GetCount() const
{
    return static_cast<int>(m_names.size());
}

int TCheckListDialog::GetString(int index, CStringU& text) const
{
    // A bad index leaves text untouched and returns 0, the same value as an unchecked entry.
    if (index < 0 || index >= GetCount())
        return 0;
    text = m_names[index];
    return m_list->GetToggleValue(static_cast<unsigned>(index), kColumnCheck) ? 1 : 0;
}

void TCheckListDialog::SetChecked(int index, bool checked)
{
    if (index >= 0 && index < GetCount())
        m_list->SetToggleValue(checked, static_cast<unsigned>(index), kColumnCheck);
}

int TCheckListDialog::DoModal()
{
    const int result = gRunModal(*this);
    // Cancel, a save list or an empty action skips the loop. With entries A checked, B unchecked
    // and C checked, the action runs for A, then C, after the modal loop has ended.
    if (result == wxID_OK && m_type == kReloadList && m_action)
        for (int i = 0; i < GetCount(); ++i)
        {
            CStringU name;
            if (GetString(i, name) & 1)
                m_action(name);
        }
    return result;
}
