// The kit's property sheet over wx: pages added in order and shown one at a time, either as a
// wizard (Back, Next or Finish, Cancel) or with tabs (OK, Cancel, Apply), with the messages the
// pages send it and the framework's overridable handlers for closing it.
//
// The window messages of the platform become calls here: PSM_SETWIZBUTTONS is
// PostWizardButtons (queued, so the buttons change once the current handler has returned),
// PSM_SETCURSEL is SetActivePage, PSM_PRESSBUTTON is PressButton, WM_SYSCOMMAND is SysCommand
// (the window manager's close request arrives as SC_CLOSE), WM_CLOSE is SendClose or, through
// the message queue and PreTranslateMessage, PostClose.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "platform/ui/dialog_template.h"
#include "platform/ui/property_page.h"

class wxBookCtrlBase;
class wxBookCtrlEvent;
class wxButton;

namespace ui {

// PSM_SETWIZBUTTONS flags.
inline constexpr unsigned PSWIZB_BACK = 1;
inline constexpr unsigned PSWIZB_NEXT = 2;
inline constexpr unsigned PSWIZB_FINISH = 4;

// PSM_PRESSBUTTON buttons.
inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;

// The sheet's own buttons, and the result of a wizard ended with Finish.
inline constexpr int ID_APPLY_NOW = 12321;
inline constexpr int ID_WIZBACK = 12323;
inline constexpr int ID_WIZNEXT = 12324;
inline constexpr int ID_WIZFINISH = 12325;

// The help command and the close system command.
inline constexpr int ID_HELP = 57670;
inline constexpr unsigned SC_CLOSE = 0xF060;

inline constexpr unsigned WM_CLOSE = 0x0010;

// A message as the sheet takes it from its queue, before it is dispatched.
struct QueuedMessage {
    unsigned message = 0;
    wxWindow* window = nullptr; // the sheet or one of its windows
};

class PropertySheet : public wxDialog {
public:
    // No caption, no pages, tabbed until SetWizardMode.
    explicit PropertySheet(wxWindow* parent = nullptr, const wxString& caption = wxString());
    ~PropertySheet() override;

    // Pages are shown in the order they are added; the sheet does not own them.
    void AddPage(PropertyPage* page);
    // Takes a page out of the sheet; its window stays with the page.
    void RemovePage(PropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;
    int GetActiveIndex() const { return m_active; }
    PropertyPage* GetActivePage() const { return GetPage(m_active); }

    // PSH_WIZARD; before the sheet is built.
    void SetWizardMode() { m_wizard = true; }
    bool IsWizardMode() const { return m_wizard; }

    // Builds the frame and every page's controls and activates the first page, once. DoModal
    // calls it; a test may call it to look at the sheet without a modal run.
    void Init();
    // Runs the sheet modally: IDOK, IDCANCEL or ID_WIZFINISH.
    int DoModal();
    // Ends the sheet with this result; outside a modal run the result is only recorded.
    void EndDialog(int result);

    // PSM_SETCURSEL: the active page is asked to let go (OnKillActive), then the page at index
    // is activated. False when either refuses or the index is out of range.
    bool SetActivePage(int index);
    bool SetActivePage(const PropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

    // PSM_SETWIZBUTTONS, posted: PSWIZB_* flags, applied on a later turn of the event loop.
    void PostWizardButtons(unsigned flags);
    unsigned GetWizardButtons() const { return m_wizardButtons; }

    // PSM_PRESSBUTTON: as if the button had been pressed.
    void PressButton(int button);

    // WM_COMMAND with a command id: IDCANCEL goes to OnCancel, ID_HELP to OnHelp.
    void Command(int id);
    // WM_SYSCOMMAND, as the window manager's close box and Alt+F4 send it.
    void SysCommand(unsigned id);
    // WM_CLOSE sent straight to the sheet.
    void SendClose();
    // WM_CLOSE posted to the sheet or one of its windows: on a later turn of the event loop it
    // passes PreTranslateMessage and, unless swallowed there, reaches OnClose (a WM_CLOSE for
    // one of the sheet's controls is ignored after the pre-translation).
    void PostClose(wxWindow* window = nullptr);
    // WM_HELP, as F1 sends it.
    void SendHelp();

    // The button with this id (ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, IDCANCEL,
    // ID_APPLY_NOW), or null when the mode has none.
    wxButton* GetButton(int id) const;

    // A page tells its sheet that its modified state changed.
    void OnPageModified();

protected:
    // The framework's handlers, for a sheet class to override.
    // IDCANCEL (the Cancel button, Esc): presses Cancel.
    virtual void OnCancel();
    // WM_CLOSE: presses Cancel.
    virtual void OnClose();
    // WM_SYSCOMMAND: SC_CLOSE presses Cancel; other commands have nothing to do here.
    virtual void OnSysCommand(unsigned id);
    // Sees every queued message first; true swallows it.
    virtual bool PreTranslateMessage(const QueuedMessage& message);
    // ID_HELP: nothing by default.
    virtual void OnHelp() {}
    // WM_HELP: nothing by default; the result tells whether help was given.
    virtual bool OnHelpInfo() { return false; }

private:
    void BuildFrame();
    void AddButton(wxSizer* row, int id, const wxString& label);
    bool ActivatePage(int index);
    void ShowWizardButtons();
    void UpdateTitle();
    // Wizard Next (+1) or Back (-1).
    void Move(int step);
    void Finish();
    bool Apply();
    void Cancel();
    int IndexOfTemplate(int templateId) const;
    void OnButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnTabChanging(wxBookCtrlEvent& event);
    void OnTabChanged(wxBookCtrlEvent& event);

    std::vector<PropertyPage*> m_pages;
    wxBookCtrlBase* m_book = nullptr;
    DialogUnits m_units;
    int m_active = -1;
    bool m_wizard = false;
    bool m_built = false;
    unsigned m_wizardButtons = PSWIZB_NEXT;
};

} // namespace ui
