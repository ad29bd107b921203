// Static text drawn as a hyperlink: blue, red while the pointer is over it, purple once
// clicked, with the hand cursor. It never opens anything itself; a click only notifies the
// parent with EVT_LINK_CLICKED carrying the control's id.
#pragma once

#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>

namespace ui {

wxDECLARE_EVENT(EVT_LINK_CLICKED, wxCommandEvent);

class HyperlinkStatic : public wxGenericHyperlinkCtrl {
public:
    HyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                    const wxSize& size, long style);

    static long StyleFor(bool centred);

    static const wxColour kNormal;  // RGB(0, 0, 255)
    static const wxColour kHover;   // RGB(255, 0, 0)
    static const wxColour kVisited; // RGB(128, 0, 128)

    // The clickable area follows the text; an empty link has none.
    void SetLabel(const wxString& label) override;

    // The colour the text is drawn in now.
    wxColour CurrentColour() const;

    // For a link that leads nowhere: drawn as ordinary text (the parent's text colour, not
    // underlined), with the ordinary pointer, and a click notifies nobody.
    void ShowAsPlainText();
    bool IsPlainText() const { return m_plain; }

private:
    bool m_plain = false;
};

} // namespace ui
