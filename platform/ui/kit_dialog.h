// The kit dialog: a wx dialog built from a template, with the framework's hooks
// (init, OK, cancel, close) and its modal run. The platform's theme stands in for the kit's
// visual manager, so a dialog with the kit look and a plain one are the same class here.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "platform/ui/dialog_template.h"

namespace ui {

// Ends a dialog's modal run with result; outside a modal run the result is recorded and the
// dialog hidden.
void EndDialogWith(wxDialog& dialog, int result);

class KitDialog : public wxDialog {
public:
    KitDialog(wxWindow* parent, const DialogTemplate& tpl);

    // Builds the controls and runs OnInitDialog, once. DoModal calls it; a test may call it
    // to look at the dialog before (or without) showing it.
    void Init();

    // Runs the dialog modally; returns the id the dialog was ended with (IDOK, IDCANCEL, ...).
    int DoModal();

    // Ends the dialog with this result; outside a modal run the result is only recorded.
    void EndDialog(int result);

    // WM_CLOSE posted by another party: handled on the next turn of the event loop, as if the
    // close box had been pressed; dropped if the dialog is gone by then.
    void PostClose();

    // The control with this identifier as its class, or null when there is none.
    template <class T>
    T* Control(int id) const
    {
        return dynamic_cast<T*>(FindWindow(id));
    }

    const DialogUnits& Units() const { return m_units; }

protected:
    // Called once the controls exist; the place to bind members to controls and fill them.
    virtual void OnInitDialog() {}
    // The IDOK button, Enter on the default button: ends with IDOK.
    virtual void OnOK();
    // The IDCANCEL button, Esc and (through OnClose) the close box: ends with IDCANCEL.
    virtual void OnCancel();
    // WM_CLOSE: the close box or Close(). Goes to OnCancel.
    virtual void OnClose();
    // Sees every key press in the dialog first; true swallows it (Esc included).
    virtual bool PreTranslateKey(wxKeyEvent& event);
    // Makes the window for one template entry; a dialog overrides it to put its own class
    // in place of a standard control, the way a control is subclassed after creation.
    virtual wxWindow* CreateControl(const ControlDef& def);

private:
    void BuildControls();
    void OnCharHook(wxKeyEvent& event);

    const DialogTemplate& m_template;
    DialogUnits m_units;
    std::vector<wxWindow*> m_controls;
    bool m_initialised = false;
};

} // namespace ui
