#include "tasks/check_box_button.h"

CCheckBoxButton::CCheckBoxButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxCheckBox(parent, id, label, pos, size, style)
{
    // Handled here and not skipped: the notification goes no further.
    Bind(wxEVT_CHECKBOX, [](wxCommandEvent&) {});
}
