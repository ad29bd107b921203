// The kit-drawn check box of the comparison-criteria page. It takes its own click notification,
// so its parent never hears of a click; the parent reads the check state when it needs it.
#pragma once

#include <wx/checkbox.h>

class CCheckBoxButton : public wxCheckBox {
public:
    CCheckBoxButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = 0);
};
