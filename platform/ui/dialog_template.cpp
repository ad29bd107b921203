#include "platform/ui/dialog_template.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "platform/ui/check_tree.h"
#include "platform/ui/hyperlink_static.h"
#include "platform/ui/kit_controls.h"

namespace ui {

static_assert(IDOK == wxID_OK && IDCANCEL == wxID_CANCEL);

DialogUnits::DialogUnits(wxWindow* dialog)
{
    const wxSize base = dialog->ConvertDialogToPixels(wxSize(4, 8));
    m_sx = base.x / 4.0;
    m_sy = base.y / 8.0;
    m_lineHeight = dialog->GetCharHeight();
}

int DialogUnits::X(int dlu) const
{
    return static_cast<int>(std::lround(dlu * m_sx));
}

int DialogUnits::Y(int dlu) const
{
    return static_cast<int>(std::lround(dlu * m_sy));
}

// Edges are converted, not sizes, so controls that touch in the template still touch.
wxRect DialogUnits::ToPixels(const DluRect& r) const
{
    const int left = X(r.x);
    const int top = Y(r.y);
    return wxRect(left, top, X(r.x + r.w) - left, Y(r.y + r.h) - top);
}

wxSize DialogUnits::ToPixels(int w, int h) const
{
    return wxSize(X(w), Y(h));
}

void DialogUnits::FitControls(std::span<const ControlSpec> specs, std::span<wxWindow* const> controls)
{
    double sx = m_sx;
    double sy = m_sy;
    for (std::size_t i = 0; i < specs.size() && i < controls.size(); ++i) {
        const ControlSpec& spec = specs[i];
        wxWindow* control = controls[i];
        if (!control || Has(spec.style, Style::Hidden) || spec.rect.w <= 0 || spec.rect.h <= 0)
            continue;
        bool width = false;
        bool height = false;
        switch (spec.kind) {
        case Kind::Button:
        case Kind::DefaultButton:
        case Kind::Radio:
        case Kind::Check:
        case Kind::Link:
        case Kind::DatePicker:
            width = height = true;
            break;
        case Kind::Text:
            // A box taller than two lines wraps its text; only one-line boxes must fit it.
            width = height = spec.rect.h * m_sy < 2.0 * m_lineHeight;
            break;
        case Kind::Edit:
            height = true;
            break;
        case Kind::DropList:
            width = true;
            break;
        default:
            break;
        }
        const wxSize best = control->GetBestSize();
        if (width)
            sx = std::max(sx, static_cast<double>(best.x) / spec.rect.w);
        if (height)
            sy = std::max(sy, static_cast<double>(best.y) / spec.rect.h);
    }
    m_sx = sx;
    m_sy = sy;
}

long WxStyleFor(const ControlSpec& spec)
{
    const Style s = spec.style;
    long style = Has(s, Style::Border) ? wxBORDER_SUNKEN : 0;
    switch (spec.kind) {
    case Kind::Button:
    case Kind::DefaultButton:
        // Exact fit, so that the best size tells how much room the label needs.
        return style | wxBU_EXACTFIT;
    case Kind::Text:
        return style | wxST_NO_AUTORESIZE | (Has(s, Style::Centre) ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT);
    case Kind::Radio:
        return style | (Has(s, Style::Group) ? wxRB_GROUP : 0);
    case Kind::DatePicker:
        return style | wxDP_DROPDOWN | wxDP_SHOWCENTURY;
    case Kind::Edit:
        return style | (Has(s, Style::ReadOnly) ? wxTE_READONLY : 0) |
               (Has(s, Style::MultiLine) ? wxTE_MULTILINE | wxTE_DONTWRAP | wxVSCROLL : 0);
    case Kind::Progress:
        return style | wxGA_HORIZONTAL | wxGA_SMOOTH;
    case Kind::DropList:
        return style | wxCB_READONLY;
    case Kind::Tree:
        return style | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE;
    case Kind::ListView:
        return style | wxLC_REPORT | (Has(s, Style::SingleSel) ? wxLC_SINGLE_SEL : 0);
    case Kind::Link:
        return HyperlinkStatic::StyleFor(Has(s, Style::Centre));
    default:
        return style;
    }
}

wxWindow* CreateStandardControl(wxWindow* parent, const ControlSpec& spec)
{
    const wxString text = wxString::FromUTF8(spec.text);
    const long style = WxStyleFor(spec);
    const wxPoint pos = wxDefaultPosition;
    const wxSize size = wxDefaultSize;
    switch (spec.kind) {
    case Kind::Button:
    case Kind::DefaultButton: {
        auto* button = new wxButton(parent, spec.id, text, pos, size, style);
        if (spec.kind == Kind::DefaultButton)
            button->SetDefault();
        return button;
    }
    case Kind::Text:
        return new wxStaticText(parent, spec.id, text, pos, size, style);
    case Kind::Link:
        return new HyperlinkStatic(parent, spec.id, text, pos, size, style);
    case Kind::GroupBox:
        return new wxStaticBox(parent, spec.id, text, pos, size, style);
    case Kind::Radio:
        return new wxRadioButton(parent, spec.id, text, pos, size, style);
    case Kind::Check:
        return new wxCheckBox(parent, spec.id, text, pos, size, style);
    case Kind::DatePicker:
        return new wxDatePickerCtrl(parent, spec.id, wxDefaultDateTime, pos, size, style);
    case Kind::Edit:
        return new wxTextCtrl(parent, spec.id, text, pos, size, style);
    case Kind::Progress:
        return new wxGauge(parent, spec.id, 100, pos, size, style);
    case Kind::DropList: {
        wxArrayString items;
        for (const char* item : spec.items)
            items.Add(wxString::FromUTF8(item));
        return new wxChoice(parent, spec.id, pos, size, items, style);
    }
    case Kind::Tree:
        if (Has(spec.style, Style::CheckBoxes))
            return new CheckTree(parent, spec.id, pos, size, style);
        return new wxTreeCtrl(parent, spec.id, pos, size, style);
    case Kind::ListView:
        return new wxListCtrl(parent, spec.id, pos, size, style);
    case Kind::Picture:
        return new wxStaticBitmap(parent, spec.id, wxNullBitmap, pos, size, style);
    }
    return nullptr;
}

std::vector<wxWindow*> CreateControls(std::span<const ControlSpec> specs, const ControlFactory& create)
{
    std::vector<wxWindow*> controls;
    controls.reserve(specs.size());
    for (const ControlSpec& spec : specs) {
        wxWindow* control = create(spec);
        // A button's icon is set before the layout is fitted, so that the label gets room
        // beside it.
        if (auto* button = dynamic_cast<wxButton*>(control); button && spec.image)
            SetButtonImage(button, spec.image(wxSize(16, 16)));
        if (control && spec.tooltip)
            control->SetToolTip(wxString::FromUTF8(spec.tooltip));
        controls.push_back(control);
    }
    return controls;
}

void PlaceControls(std::span<const ControlSpec> specs, std::span<wxWindow* const> controls,
                   const DialogUnits& units)
{
    for (std::size_t i = 0; i < specs.size() && i < controls.size(); ++i) {
        const ControlSpec& spec = specs[i];
        wxWindow* control = controls[i];
        if (!control)
            continue;
        wxRect rect = units.ToPixels(spec.rect);
        if (spec.kind == Kind::DropList)
            rect.height = control->GetBestSize().y; // the template's height is the open list's
        control->SetSize(rect);
        if (spec.image)
            if (auto* picture = dynamic_cast<wxStaticBitmap*>(control))
                picture->SetBitmap(spec.image(rect.GetSize()));
        if (Has(spec.style, Style::Disabled))
            control->Disable();
        if (Has(spec.style, Style::Hidden))
            control->Hide();
    }
}

namespace {

// The radio buttons of the group that starts at firstId, in creation order.
std::vector<wxRadioButton*> RadioGroup(wxWindow* parent, int firstId)
{
    std::vector<wxRadioButton*> group;
    bool inGroup = false;
    for (wxWindow* child : parent->GetChildren()) {
        auto* radio = dynamic_cast<wxRadioButton*>(child);
        if (!inGroup) {
            inGroup = radio && child->GetId() == firstId;
            if (inGroup)
                group.push_back(radio);
            continue;
        }
        if (!radio)
            continue;
        if (radio->HasFlag(wxRB_GROUP))
            break;
        group.push_back(radio);
    }
    return group;
}

} // namespace

int GetRadioIndex(wxWindow* parent, int firstId)
{
    const auto group = RadioGroup(parent, firstId);
    for (std::size_t i = 0; i < group.size(); ++i)
        if (group[i]->GetValue())
            return static_cast<int>(i);
    return -1;
}

void SetRadioIndex(wxWindow* parent, int firstId, int index)
{
    const auto group = RadioGroup(parent, firstId);
    if (index >= 0 && static_cast<std::size_t>(index) < group.size())
        group[static_cast<std::size_t>(index)]->SetValue(true);
}

} // namespace ui
