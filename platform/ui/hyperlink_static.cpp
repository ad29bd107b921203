#include "platform/ui/hyperlink_static.h"

namespace ui {

wxDEFINE_EVENT(EVT_LINK_CLICKED, wxCommandEvent);

const wxColour HyperlinkStatic::kNormal(0, 0, 255);
const wxColour HyperlinkStatic::kHover(255, 0, 0);
const wxColour HyperlinkStatic::kVisited(128, 0, 128);

HyperlinkStatic::HyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                                 const wxSize& size, long style)
    // The address is never used; wx wants one of label and address to be non-empty.
    : wxGenericHyperlinkCtrl(parent, id, text, text.empty() ? wxString(" ") : text, pos, size, style)
{
    SetNormalColour(kNormal);
    SetHoverColour(kHover);
    SetVisitedColour(kVisited);
    // Handled here, so wx never launches a browser for an unhandled link event.
    Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) {
        if (GetLabel().empty() || m_plain)
            return;
        wxCommandEvent click(EVT_LINK_CLICKED, GetId());
        click.SetEventObject(this);
        ProcessWindowEvent(click);
    });
    // Ahead of the link's own handlers, which turn the pointer into a hand and the text red.
    for (const auto& type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_ENTER_WINDOW}) {
        Bind(type, [this](wxMouseEvent& event) {
            if (!m_plain)
                event.Skip();
        });
    }
}

void HyperlinkStatic::ShowAsPlainText()
{
    m_plain = true;
    const wxColour text = GetParent()->GetForegroundColour();
    SetNormalColour(text);
    SetHoverColour(text);
    SetVisitedColour(text);
    SetForegroundColour(text);
    wxFont font = GetFont();
    font.SetUnderlined(false);
    SetFont(font);
    SetCursor(wxNullCursor);
    Refresh();
}

void HyperlinkStatic::SetLabel(const wxString& label)
{
    wxGenericHyperlinkCtrl::SetLabel(label);
    InvalidateBestSize();
    Refresh();
}

long HyperlinkStatic::StyleFor(bool centred)
{
    return wxBORDER_NONE | (centred ? wxHL_ALIGN_CENTRE : wxHL_ALIGN_LEFT);
}

wxColour HyperlinkStatic::CurrentColour() const
{
    return GetForegroundColour();
}

} // namespace ui
