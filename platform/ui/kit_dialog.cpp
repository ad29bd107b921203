#include "platform/ui/kit_dialog.h"

#include <wx/button.h>
#include <wx/statbmp.h>

#include "platform/ui/kit_controls.h"

namespace ui {

namespace {

long FrameStyle(DialogStyle style)
{
    const auto bits = static_cast<std::uint32_t>(style);
    long frame = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
    if (bits & static_cast<std::uint32_t>(DialogStyle::Sizing))
        frame |= wxRESIZE_BORDER;
    if (bits & static_cast<std::uint32_t>(DialogStyle::MinimizeBox))
        frame |= wxMINIMIZE_BOX;
    return frame;
}

// The window is needed for the font before the units can be known.
wxDialog* CreateFrame(wxDialog* dialog, wxWindow* parent, const DialogTemplate& tpl)
{
    dialog->Create(parent, wxID_ANY, wxString::FromUTF8(tpl.caption), wxDefaultPosition, wxDefaultSize,
                   FrameStyle(tpl.style));
    return dialog;
}

} // namespace

KitDialog::KitDialog(wxWindow* parent, const DialogTemplate& tpl)
    : m_template(tpl), m_units(CreateFrame(this, parent, tpl))
{
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDOK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, IDCANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
    Bind(wxEVT_CHAR_HOOK, &KitDialog::OnCharHook, this);
}

void KitDialog::Init()
{
    if (m_initialised)
        return;
    m_initialised = true;
    BuildControls();
    OnInitDialog();
}

int KitDialog::DoModal()
{
    Init();
    return ShowModal();
}

void KitDialog::EndDialog(int result)
{
    if (IsModal()) {
        EndModal(result);
        return;
    }
    SetReturnCode(result);
    Hide();
}

void KitDialog::PostClose()
{
    // Pending calls die with the dialog, so a late one never reaches a destroyed window.
    CallAfter([this] { Close(); });
}

void KitDialog::OnOK()
{
    EndDialog(IDOK);
}

void KitDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void KitDialog::OnClose()
{
    OnCancel();
}

bool KitDialog::PreTranslateKey(wxKeyEvent&)
{
    return false;
}

wxWindow* KitDialog::CreateControl(const ControlSpec& spec)
{
    return CreateStandardControl(this, spec);
}

void KitDialog::BuildControls()
{
    const auto specs = m_template.controls;
    m_controls.clear();
    for (const ControlSpec& spec : specs) {
        wxWindow* control = CreateControl(spec);
        // A button's icon is set before the layout is fitted, so that the label gets room
        // beside it.
        if (auto* button = wxDynamicCast(control, wxButton); button && spec.image)
            SetButtonImage(button, spec.image(wxSize(16, 16)));
        if (control && spec.tooltip)
            control->SetToolTip(wxString::FromUTF8(spec.tooltip));
        m_controls.push_back(control);
    }

    m_units.FitControls(specs, m_controls);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const ControlSpec& spec = specs[i];
        wxWindow* control = m_controls[i];
        if (!control)
            continue;
        wxRect rect = m_units.ToPixels(spec.rect);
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
    SetClientSize(m_units.ToPixels(m_template.width, m_template.height));
    CentreOnScreen();
}

void KitDialog::OnCharHook(wxKeyEvent& event)
{
    if (PreTranslateKey(event))
        return;
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        OnCancel();
        return;
    }
    event.Skip();
}

} // namespace ui
