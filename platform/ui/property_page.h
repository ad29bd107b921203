// The kit's property page: one page of a property sheet, built from a dialog template.
//
// As with the framework's pages, the page object and its window are apart: the object is made
// by whoever builds the sheet and may outlive it, the window is made by the sheet when it is
// built and destroyed with it. The sheet runs the hooks below: OnInitDialog once, on the page's
// first activation, then OnSetActive on every activation, and the wizard, apply and cancel hooks
// when their buttons are pressed.
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/ui/dialog_template.h"

namespace ui {

class PropertySheet;

// Results of OnWizardNext and OnWizardBack besides a template id (the page built from that
// template comes next).
inline constexpr int kDefaultPage = 0; // the next (or previous) page of the sheet
inline constexpr int kStayOnPage = -1; // refused: the page stays

class PropertyPage : public wxEvtHandler {
    wxDECLARE_ABSTRACT_CLASS(PropertyPage);

public:
    explicit PropertyPage(const DialogTemplate& tpl);
    // Leaves its sheet and destroys the page's window if the sheet has not done so yet.
    ~PropertyPage() override;
    PropertyPage(const PropertyPage&) = delete;
    PropertyPage& operator=(const PropertyPage&) = delete;

    const DialogTemplate& Template() const { return m_template; }
    // The page's window; null before the sheet is built and after it is gone.
    wxWindow* GetWindow() const { return m_window; }
    PropertySheet* GetParentSheet() const { return m_sheet; }
    // True once OnInitDialog has run.
    bool IsInitialised() const { return m_initialised; }

    // The control with this identifier as its class, or null when there is none.
    template <class T>
    T* Control(int id) const
    {
        return m_window ? dynamic_cast<T*>(m_window->FindWindow(id)) : nullptr;
    }

    // Posts PSM_SETWIZBUTTONS with these PSWIZB_* flags to the sheet.
    void PostWizardButtons(unsigned flags);

    // CPropertyPage::SetModified: a changed page enables a tabbed sheet's Apply button.
    void SetModified(bool changed = true);
    bool IsModified() const { return m_modified; }

    // The hooks, with the framework's defaults.
    // Once, when the page is first activated; the place to bind handlers and fill controls.
    virtual void OnInitDialog() {}
    // Every activation; false keeps the page that was active.
    virtual bool OnSetActive() { return true; }
    // Before another page is activated and before Apply or OK; false keeps this page.
    virtual bool OnKillActive() { return true; }
    // Wizard Next and Back: kDefaultPage, kStayOnPage or the template id of the page to show.
    virtual int OnWizardNext() { return kDefaultPage; }
    virtual int OnWizardBack() { return kDefaultPage; }
    // Wizard Finish: true ends the wizard.
    virtual bool OnWizardFinish() { return true; }
    // OK or Apply of a tabbed sheet, on every page that has been initialised: false refuses,
    // and the sheet stays open with this page active.
    virtual bool OnApply() { return true; }
    // Cancel: false keeps the sheet open. OnReset then runs on every initialised page.
    virtual bool OnQueryCancel() { return true; }
    virtual void OnReset() {}

protected:
    // Makes the window for one template entry; a page overrides it to put its own class in
    // place of a standard control.
    virtual wxWindow* CreateControl(wxWindow* parent, const ControlDef& def);

private:
    friend class PropertySheet;
    // Makes the page's window on parent with its controls, unplaced.
    void Create(PropertySheet* sheet, wxWindow* parent);
    void Place(const DialogUnits& units);
    void Initialise();

    const DialogTemplate& m_template;
    PropertySheet* m_sheet = nullptr;
    wxWeakRef<wxWindow> m_window;
    std::vector<wxWindow*> m_controls;
    bool m_initialised = false;
    bool m_modified = false;
};

} // namespace ui
