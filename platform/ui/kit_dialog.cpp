/*
 * Builds a wx dialog from a template in a fixed order. The frame is created during construction so
 * its font fixes the dialog units. Init then makes the controls, fits the units to them, places
 * them and sizes the client area before OnInitDialog runs. The OK and Cancel buttons, the close
 * box and Esc all reach EndDialog through the virtual hooks. EndDialog either ends a modal run or
 * records the result and hides the dialog.
 */
#include "platform/ui/kit_dialog.h"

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
    // Repeat calls, such as a test's Init followed by DoModal, do nothing.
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

void EndDialogWith(wxDialog& dialog, int result)
{
    if (dialog.IsModal()) {
        dialog.EndModal(result);
        return;
    }
    dialog.SetReturnCode(result);
    dialog.Hide();
}

void KitDialog::EndDialog(int result)
{
    EndDialogWith(*this, result);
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

wxWindow* KitDialog::CreateControl(const ControlDef& def)
{
    return CreateStandardControl(this, def);
}

void KitDialog::BuildControls()
{
    const auto defs = m_template.controls;
    m_controls = CreateControls(defs, [this](const ControlDef& def) { return CreateControl(def); });
    // Fitting needs the natural sizes of the created windows, so it comes between creation and
    // placement.
    m_units.FitControls(defs, m_controls);
    PlaceControls(defs, m_controls, m_units);
    SetClientSize(m_units.ToPixels(m_template.width, m_template.height));
    CentreOnScreen();
}

void KitDialog::OnCharHook(wxKeyEvent& event)
{
    if (PreTranslateKey(event))
        return;
    // Only a bare Esc cancels; Esc with a modifier is skipped onward like any other key.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        OnCancel();
        return;
    }
    event.Skip();
}

} // namespace ui
