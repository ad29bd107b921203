/*
 * A page object holds its template and, once its sheet builds it, a panel carrying the template's
 * controls. Create makes the controls unplaced, Place positions them with the units the sheet
 * passes in, and Initialise runs OnInitDialog at most once.
 */
#include "platform/ui/property_page.h"

#include <wx/panel.h>

#include "platform/ui/property_sheet.h"

wxIMPLEMENT_ABSTRACT_CLASS(ui::PropertyPage, wxEvtHandler);

namespace ui {

PropertyPage::PropertyPage(const DialogTemplate& tpl) : m_template(tpl) {}

PropertyPage::~PropertyPage()
{
    if (m_sheet)
        m_sheet->RemovePage(this);
    // m_window is a weak reference, so it is null here if the sheet has already destroyed the
    // panel.
    if (m_window)
        m_window->Destroy();
}

void PropertyPage::PostWizardButtons(unsigned flags)
{
    if (m_sheet)
        m_sheet->PostWizardButtons(flags);
}

void PropertyPage::SetModified(bool changed)
{
    // The flag is stored before the sheet is told, so OnPageModified sees the new value.
    m_modified = changed;
    if (m_sheet)
        m_sheet->OnPageModified();
}

wxWindow* PropertyPage::CreateControl(wxWindow* parent, const ControlDef& def)
{
    return CreateStandardControl(parent, def);
}

void PropertyPage::Create(PropertySheet* sheet, wxWindow* parent)
{
    m_sheet = sheet;
    auto* panel = new wxPanel(parent, wxID_ANY);
    m_window = panel;
    m_controls = CreateControls(m_template.controls,
                                [this, panel](const ControlDef& def) { return CreateControl(panel, def); });
}

void PropertyPage::Place(const DialogUnits& units)
{
    PlaceControls(m_template.controls, m_controls, units);
    // The template's client size becomes the panel's minimum size.
    m_window->SetMinSize(units.ToPixels(m_template.width, m_template.height));
}

void PropertyPage::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    OnInitDialog();
}

} // namespace ui
