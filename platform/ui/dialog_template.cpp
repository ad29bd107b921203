/*
 * Turns tables of ControlDef into wx controls laid out in dialog units. CreateControls builds one
 * window per definition through a factory such as CreateStandardControl, DialogUnits converts
 * template units to pixels, FitControls can enlarge that scale so labels fit, and PlaceControls
 * then sizes, disables and hides each control. Definitions and controls are matched by index, so
 * the vector from CreateControls must be passed on in the same order. Radio groups are found among
 * the parent's children from the first button's id up to the next wxRB_GROUP.
 */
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
#include "platform/ui/date_picker.h"
#include "platform/ui/hyperlink_static.h"
#include "platform/ui/kit_controls.h"

namespace ui {

// Template ids for OK and Cancel are passed straight to wx as window ids, so the two sets must
// agree.
static_assert(IDOK == wxID_OK && IDCANCEL == wxID_CANCEL);

DialogUnits::DialogUnits(wxWindow* dialog)
{
    // One 4x8 dialog-unit box gives the scale per unit; if it converts to 6x13 pixels, m_sx is 1.5
    // and m_sy 1.625.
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
    // With m_sx 1.5, a control at x 3 and width 3 starts at lround(4.5) = 5 and ends at lround(9)
    // = 9, so 4 pixels wide, and a neighbour at x 6 starts at 9, touching it.
    return wxRect(left, top, X(r.x + r.w) - left, Y(r.y + r.h) - top);
}

wxSize DialogUnits::ToPixels(int w, int h) const
{
    return wxSize(X(w), Y(h));
}

// Only raises the scale, to the largest ratio of best size to template size over the measured
// controls, so every control grows in proportion; a 50-unit button whose label needs 90 pixels
// lifts sx to 1.8 if it was lower. It must run before PlaceControls to take effect.
void DialogUnits::FitControls(std::span<const ControlDef> defs, std::span<wxWindow* const> controls)
{
    double sx = m_sx;
    double sy = m_sy;
    for (std::size_t i = 0; i < defs.size() && i < controls.size(); ++i) {
        const ControlDef& def = defs[i];
        wxWindow* control = controls[i];
        // Hidden controls are not measured, and a zero or negative size would divide by zero.
        if (!control || Has(def.style, Style::Hidden) || def.rect.w <= 0 || def.rect.h <= 0)
            continue;
        bool width = false;
        bool height = false;
        switch (def.kind) {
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
            width = height = def.rect.h * m_sy < 2.0 * m_lineHeight;
            break;
        // An edit box only needs its height; a drop list only its width.
        case Kind::Edit:
            height = true;
            break;
        case Kind::DropList:
            width = true;
            break;
        default:
            break;
        }
        // The best size already includes any icon and text set by CreateControls.
        const wxSize best = control->GetBestSize();
        if (width)
            sx = std::max(sx, static_cast<double>(best.x) / def.rect.w);
        if (height)
            sy = std::max(sy, static_cast<double>(best.y) / def.rect.h);
    }
    m_sx = sx;
    m_sy = sy;
}

long WxStyleFor(const ControlDef& def)
{
    const Style s = def.style;
    // Border becomes a sunken border on every kind except Link, whose style comes wholly from
    // HyperlinkStatic::StyleFor.
    long style = Has(s, Style::Border) ? wxBORDER_SUNKEN : 0;
    switch (def.kind) {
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

wxWindow* CreateStandardControl(wxWindow* parent, const ControlDef& def)
{
    const wxString text = wxString::FromUTF8(def.text);
    const long style = WxStyleFor(def);
    const wxPoint pos = wxDefaultPosition;
    const wxSize size = wxDefaultSize;
    switch (def.kind) {
    case Kind::Button:
    case Kind::DefaultButton: {
        auto* button = new wxButton(parent, def.id, text, pos, size, style);
        if (def.kind == Kind::DefaultButton)
            button->SetDefault();
        return button;
    }
    case Kind::Text:
        return new wxStaticText(parent, def.id, text, pos, size, style);
    case Kind::Link:
        return new HyperlinkStatic(parent, def.id, text, pos, size, style);
    case Kind::GroupBox:
        return new wxStaticBox(parent, def.id, text, pos, size, style);
    case Kind::Radio:
        return new wxRadioButton(parent, def.id, text, pos, size, style);
    case Kind::Check:
        return new wxCheckBox(parent, def.id, text, pos, size, style);
    case Kind::DatePicker:
        return new DatePicker(parent, def.id, pos, size, style);
    case Kind::Edit:
        return new wxTextCtrl(parent, def.id, text, pos, size, style);
    case Kind::Progress:
        // The gauge's range is 0 to 100.
        return new wxGauge(parent, def.id, 100, pos, size, style);
    case Kind::DropList: {
        wxArrayString items;
        for (const char* item : def.items)
            items.Add(wxString::FromUTF8(item));
        return new wxChoice(parent, def.id, pos, size, items, style);
    }
    case Kind::Tree:
        // CheckTree adds wxTR_HIDE_ROOT itself and keeps the other tree flags.
        if (Has(def.style, Style::CheckBoxes))
            return new CheckTree(parent, def.id, pos, size, style);
        return new wxTreeCtrl(parent, def.id, pos, size, style);
    case Kind::ListView:
        return new wxListCtrl(parent, def.id, pos, size, style);
    case Kind::Picture:
        return new wxStaticBitmap(parent, def.id, wxNullBitmap, pos, size, style);
    }
    // A kind not handled above gives null.
    return nullptr;
}

std::vector<wxWindow*> CreateControls(std::span<const ControlDef> defs, const ControlFactory& create)
{
    std::vector<wxWindow*> controls;
    controls.reserve(defs.size());
    for (const ControlDef& def : defs) {
        // A null from the factory stays in the vector, so indices keep matching defs.
        wxWindow* control = create(def);
        // A button's icon is set before the layout is fitted, so that the label gets room
        // beside it.
        if (auto* button = dynamic_cast<wxButton*>(control); button && def.image)
            SetButtonImage(button, def.image(wxSize(16, 16)));
        if (control && def.tooltip)
            control->SetToolTip(wxString::FromUTF8(def.tooltip));
        controls.push_back(control);
    }
    return controls;
}

void PlaceControls(std::span<const ControlDef> defs, std::span<wxWindow* const> controls,
                   const DialogUnits& units)
{
    for (std::size_t i = 0; i < defs.size() && i < controls.size(); ++i) {
        const ControlDef& def = defs[i];
        wxWindow* control = controls[i];
        if (!control)
            continue;
        wxRect rect = units.ToPixels(def.rect);
        if (def.kind == Kind::DropList)
            rect.height = control->GetBestSize().y; // the template's height is the open list's
        control->SetSize(rect);
        if (def.image)
            if (auto* picture = dynamic_cast<wxStaticBitmap*>(control))
                picture->SetBitmap(def.image(rect.GetSize()));
        if (Has(def.style, Style::Disabled))
            control->Disable();
        if (Has(def.style, Style::Hidden))
            control->Hide();
    }
}

namespace {

// The radio buttons of the group that starts at firstId, in creation order.
std::vector<wxRadioButton*> RadioGroup(wxWindow* parent, int firstId)
{
    // Starts at the first radio whose id is firstId, skips children that are not radios and stops
    // before the next radio with wxRB_GROUP; an id not found gives an empty group.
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
    // -1 when no button of the group is set, or the group was not found.
    return -1;
}

void SetRadioIndex(wxWindow* parent, int firstId, int index)
{
    const auto group = RadioGroup(parent, firstId);
    // An index outside the group is ignored; setting one grouped radio clears the others.
    if (index >= 0 && static_cast<std::size_t>(index) < group.size())
        group[static_cast<std::size_t>(index)]->SetValue(true);
}

} // namespace ui
