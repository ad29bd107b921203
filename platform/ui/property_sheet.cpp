/*
 * Builds and drives a property sheet dialog over a wx book control. Pages wait in a list the sheet
 * does not own, and Init (through DoModal) builds every page once, sizes one book to the largest
 * page and adds the button row for wizard or tabbed mode. Buttons, keys, close requests and queued
 * messages all funnel into PressButton. PressButton runs Move, Finish, Apply or Cancel, which ask
 * the active page's handlers before changing pages or ending the dialog. m_active is the one
 * record of the current page, and ActivatePage and RemovePage keep it in step with the book's
 * selection.
 */
#include "platform/ui/property_sheet.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "platform/ui/kit_dialog.h"

namespace ui {

namespace {

// Creates the native window before the constructor body runs, so m_units, initialised from its
// result, measures a sheet that already exists.
wxDialog* CreateFrame(wxDialog* sheet, wxWindow* parent, const wxString& caption)
{
    sheet->Create(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                  wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    return sheet;
}

// The sheet's buttons are 50 x 14 dialog units, like a template's push buttons.
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
// Dialog-unit gap around the book and the button row; BuildFrame uses only its horizontal pixel
// value, on every side.
constexpr int kMargin = 7;

} // namespace

PropertySheet::PropertySheet(wxWindow* parent, const wxString& caption)
    : m_units(CreateFrame(this, parent, caption))
{
    Bind(wxEVT_BUTTON, &PropertySheet::OnButton, this);
    Bind(wxEVT_CHAR_HOOK, &PropertySheet::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &PropertySheet::OnCloseWindow, this);
}

PropertySheet::~PropertySheet()
{
    // The page windows go with the sheet; the page objects stay with their owner.
    for (PropertyPage* page : m_pages)
        page->m_sheet = nullptr;
}

void PropertySheet::AddPage(PropertyPage* page)
{
    // Null and a page already in the list are ignored, so each page appears once and its index is
    // unique.
    if (!page || GetPageIndex(page) >= 0)
        return;
    m_pages.push_back(page);
    // Before Init the page only waits in the list; BuildFrame creates it along with the others.
    if (!m_built)
        return;
    // A page added to a built sheet takes the units the sheet has.
    page->Create(this, m_book);
    page->Place(m_units);
    m_book->AddPage(page->GetWindow(), wxString::FromUTF8(page->Template().caption));
}

void PropertySheet::RemovePage(PropertyPage* page)
{
    const int index = GetPageIndex(page);
    if (index < 0)
        return;
    m_pages.erase(m_pages.begin() + index);
    page->m_sheet = nullptr;
    // The book holds a tab only once the sheet is built and the page has a window, so both are
    // checked before removing by the same index.
    if (m_built && page->GetWindow())
        m_book->RemovePage(static_cast<size_t>(index));
    // Keeps m_active on the same page: with pages A, B, C and C active at 2, removing A leaves C
    // active at 1; removing C itself leaves no page active (-1).
    if (index < m_active)
        --m_active;
    else if (index == m_active)
        m_active = -1;
}

PropertyPage* PropertySheet::GetPage(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

void PropertySheet::Init()
{
    // Guarded so a second Init or DoModal never builds the frame twice; an empty sheet keeps
    // m_active at -1.
    if (m_built)
        return;
    m_built = true;
    BuildFrame();
    if (!m_pages.empty())
        ActivatePage(0);
}

int PropertySheet::DoModal()
{
    Init();
    return ShowModal();
}

void PropertySheet::EndDialog(int result)
{
    EndDialogWith(*this, result);
}

void PropertySheet::BuildFrame()
{
    if (m_wizard)
        m_book = new wxSimplebook(this, wxID_ANY);
    else
        m_book = new wxNotebook(this, wxID_ANY);

    // Every page's controls first, so that one set of units fits them all and the pages match.
    for (PropertyPage* page : m_pages) {
        page->Create(this, m_book);
        m_units.FitControls(page->Template().controls, page->m_controls);
    }
    wxSize pageSize;
    for (PropertyPage* page : m_pages) {
        page->Place(m_units);
        // The page area grows to the largest page in each direction, so switching pages never
        // resizes the sheet.
        pageSize.IncTo(page->GetWindow()->GetMinSize());
        m_book->AddPage(page->GetWindow(), wxString::FromUTF8(page->Template().caption));
    }
    wxSize bookSize = m_book->CalcSizeFromPage(pageSize);
    if (!m_wizard) {
        // Tabs come in one row here, not wrapped: the sheet grows until every tab shows, as far
        // as the screen allows.
        int tabs = 2 * GetCharHeight();
        for (PropertyPage* page : m_pages)
            tabs += m_book->GetTextExtent(wxString::FromUTF8(page->Template().caption)).x + 2 * GetCharHeight();
        bookSize.x = std::max(bookSize.x, std::min(tabs, wxGetDisplaySize().x * 9 / 10));
    }
    m_book->SetMinSize(bookSize);

    auto* column = new wxBoxSizer(wxVERTICAL);
    const int margin = m_units.ToPixels(kMargin, kMargin).x;
    // In wizard mode the book has no border and a separator line follows it instead.
    column->Add(m_book, 1, wxEXPAND | (m_wizard ? 0 : wxALL), margin);
    if (m_wizard)
        column->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxLEFT | wxRIGHT, margin);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    if (m_wizard) {
        AddButton(row, ID_WIZBACK, "< &Back");
        AddButton(row, ID_WIZNEXT, "&Next >");
        AddButton(row, ID_WIZFINISH, "Finish");
        AddButton(row, IDCANCEL, "Cancel");
        // Applies the current m_wizardButtons, PSWIZB_NEXT unless flags were already posted, now
        // that the buttons exist.
        ShowWizardButtons();
    } else {
        AddButton(row, IDOK, "OK");
        AddButton(row, IDCANCEL, "Cancel");
        AddButton(row, ID_APPLY_NOW, "&Apply");
        GetButton(IDOK)->SetDefault();
        // Apply stays disabled until OnPageModified finds a modified page.
        GetButton(ID_APPLY_NOW)->Disable();
    }
    column->Add(row, 0, wxEXPAND | wxALL, margin);
    SetSizerAndFit(column);
    CentreOnScreen();

    if (!m_wizard) {
        // Wizard pages change only through Move, so only the tabbed book reports tab changes made
        // by the user.
        m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &PropertySheet::OnTabChanging, this);
        m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PropertySheet::OnTabChanged, this);
    }
}

void PropertySheet::AddButton(wxSizer* row, int id, const wxString& label)
{
    auto* button = new wxButton(this, id, label);
    const wxSize size = m_units.ToPixels(kButtonWidth, kButtonHeight);
    // Never smaller than 50 x 14 dialog units, but wider or taller where the label needs it.
    button->SetMinSize(wxSize(std::max(size.x, button->GetBestSize().x), std::max(size.y, button->GetBestSize().y)));
    row->Add(button, 0, wxLEFT, m_units.ToPixels(4, 0).x);
}

wxButton* PropertySheet::GetButton(int id) const
{
    return dynamic_cast<wxButton*>(FindWindow(id));
}

bool PropertySheet::ActivatePage(int index)
{
    PropertyPage* page = GetPage(index);
    if (!page)
        return false;
    page->Initialise();
    const int previous = m_active;
    // m_active moves first so the page already counts as active during OnSetActive; a refusal
    // restores the previous index and leaves the book's selection as it was.
    m_active = index;
    if (!page->OnSetActive()) {
        m_active = previous;
        return false;
    }
    // ChangeSelection sends no page-change events, so this does not re-enter OnTabChanging or
    // OnTabChanged.
    if (m_book->GetSelection() != index)
        m_book->ChangeSelection(static_cast<size_t>(index));
    UpdateTitle();
    return true;
}

bool PropertySheet::SetActivePage(int index)
{
    if (!GetPage(index))
        return false;
    // An invalid index is rejected before the outgoing page is asked, and that page can still veto
    // the switch.
    if (PropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return false;
    return ActivatePage(index);
}

void PropertySheet::UpdateTitle()
{
    // A wizard shows the caption of the page it is on.
    if (m_wizard)
        SetTitle(wxString::FromUTF8(GetActivePage()->Template().caption));
}

void PropertySheet::PostWizardButtons(unsigned flags)
{
    // Pending calls die with the sheet, so a late one never reaches a destroyed window.
    CallAfter([this, flags] {
        m_wizardButtons = flags;
        ShowWizardButtons();
    });
}

void PropertySheet::ShowWizardButtons()
{
    wxButton* back = GetButton(ID_WIZBACK);
    wxButton* next = GetButton(ID_WIZNEXT);
    wxButton* finish = GetButton(ID_WIZFINISH);
    // A tabbed sheet, or one not yet built, has no wizard buttons; the flags stay in
    // m_wizardButtons for BuildFrame to show.
    if (!back || !next || !finish)
        return;
    // Finish takes the place of Next when it is offered.
    const bool offersFinish = (m_wizardButtons & PSWIZB_FINISH) != 0;
    back->Enable((m_wizardButtons & PSWIZB_BACK) != 0);
    next->Enable((m_wizardButtons & PSWIZB_NEXT) != 0);
    next->Show(!offersFinish);
    finish->Show(offersFinish);
    (offersFinish ? finish : next)->SetDefault();
    Layout();
}

int PropertySheet::IndexOfTemplate(int templateId) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)]->Template().id == templateId)
            return i;
    return -1;
}

void PropertySheet::Move(int step)
{
    PropertyPage* page = GetActivePage();
    if (!page)
        return;
    const int result = step > 0 ? page->OnWizardNext() : page->OnWizardBack();
    // kStayOnPage keeps the wizard where it is, kDefaultPage moves by step, and any other result
    // is a page template id.
    if (result == kStayOnPage)
        return;
    // Counted from the page that is active now: the handler may have activated another one.
    const int target = result == kDefaultPage ? m_active + step : IndexOfTemplate(result);
    // With m_active 1 and Next returning kDefaultPage the target is 2; a target past either end,
    // or an unknown template id giving -1, makes SetActivePage fail and the page stays.
    SetActivePage(target);
}

void PropertySheet::Finish()
{
    PropertyPage* page = GetActivePage();
    // The dialog ends with ID_WIZFINISH only when the active page accepts.
    if (page && page->OnWizardFinish())
        EndDialog(ID_WIZFINISH);
}

bool PropertySheet::Apply()
{
    PropertyPage* active = GetActivePage();
    // The active page validates first through OnKillActive; if it refuses, no page is applied.
    if (active && !active->OnKillActive())
        return false;
    // The first page that refuses ends the round; the pages after it are not asked, and the
    // refusing page comes to the front, so the user sees what to correct.
    for (int index = 0; index < GetPageCount(); ++index) {
        PropertyPage* page = m_pages[static_cast<size_t>(index)];
        if (page->IsInitialised() && !page->OnApply()) {
            if (index != m_active)
                ActivatePage(index);
            return false;
        }
    }
    // Flags are cleared only after every asked page accepted; OnPageModified then disables Apply.
    for (PropertyPage* page : m_pages)
        page->m_modified = false;
    OnPageModified();
    return true;
}

void PropertySheet::Cancel()
{
    PropertyPage* active = GetActivePage();
    // A refusal here keeps the sheet open with no page reset.
    if (active && !active->OnQueryCancel())
        return;
    for (PropertyPage* page : m_pages)
        if (page->IsInitialised())
            page->OnReset();
    EndDialog(IDCANCEL);
}

void PropertySheet::PressButton(int button)
{
    switch (button) {
    case PSBTN_BACK:
        Move(-1);
        break;
    case PSBTN_NEXT:
        Move(+1);
        break;
    case PSBTN_FINISH:
        Finish();
        break;
    case PSBTN_OK:
        // OK ends the dialog only if Apply succeeded; Apply Now leaves it open either way.
        if (Apply())
            EndDialog(IDOK);
        break;
    case PSBTN_APPLYNOW:
        Apply();
        break;
    case PSBTN_CANCEL:
        Cancel();
        break;
    default:
        break;
    }
}

void PropertySheet::OnPageModified()
{
    if (wxButton* apply = GetButton(ID_APPLY_NOW))
        apply->Enable(std::any_of(m_pages.begin(), m_pages.end(), [](const PropertyPage* p) { return p->IsModified(); }));
}

void PropertySheet::Command(int id)
{
    if (id == IDCANCEL)
        OnCancel();
    else if (id == ID_HELP)
        OnHelp();
}

void PropertySheet::SysCommand(unsigned id)
{
    OnSysCommand(id);
}

void PropertySheet::SendClose()
{
    OnClose();
}

void PropertySheet::PostClose(wxWindow* window)
{
    CallAfter([this, window] {
        // A null window addresses the message to the sheet itself.
        const QueuedMessage message{WM_CLOSE, window ? window : this};
        if (PreTranslateMessage(message))
            return;
        if (message.window == this)
            OnClose();
    });
}

void PropertySheet::SendHelp()
{
    OnHelpInfo();
}

void PropertySheet::OnCancel()
{
    // The Cancel button, Esc, WM_CLOSE and SC_CLOSE all end here, so the active page's
    // OnQueryCancel is asked each time.
    PressButton(PSBTN_CANCEL);
}

void PropertySheet::OnClose()
{
    PressButton(PSBTN_CANCEL);
}

void PropertySheet::OnSysCommand(unsigned id)
{
    if (id == SC_CLOSE)
        PressButton(PSBTN_CANCEL);
}

bool PropertySheet::PreTranslateMessage(const QueuedMessage&)
{
    return false;
}

void PropertySheet::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_WIZBACK:
        PressButton(PSBTN_BACK);
        break;
    case ID_WIZNEXT:
        PressButton(PSBTN_NEXT);
        break;
    case ID_WIZFINISH:
        PressButton(PSBTN_FINISH);
        break;
    case IDOK:
        PressButton(PSBTN_OK);
        break;
    case ID_APPLY_NOW:
        PressButton(PSBTN_APPLYNOW);
        break;
    case IDCANCEL:
        // Routed through Command so an overriding OnCancel sees the button, as it does Esc.
        Command(IDCANCEL);
        break;
    default:
        event.Skip(); // a page's own button
        break;
    }
}

void PropertySheet::OnCharHook(wxKeyEvent& event)
{
    // Only Esc and F1 without modifiers are taken; every other key goes on to the focused control.
    if (!event.HasAnyModifiers() && event.GetKeyCode() == WXK_ESCAPE) {
        Command(IDCANCEL);
        return;
    }
    if (!event.HasAnyModifiers() && event.GetKeyCode() == WXK_F1) {
        SendHelp();
        return;
    }
    event.Skip();
}

void PropertySheet::OnCloseWindow(wxCloseEvent& event)
{
    // A close that can be vetoed is not skipped, so the window stays and the Cancel path alone
    // decides, through EndDialog, whether it ends.
    if (!event.CanVeto()) {
        event.Skip(); // the sheet must go
        return;
    }
    // The close box and Alt+F4 reach the window as the system's close command.
    SysCommand(SC_CLOSE);
}

void PropertySheet::OnTabChanging(wxBookCtrlEvent& event)
{
    // Vetoing keeps the book on the current tab when that page refuses to let go.
    if (PropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        event.Veto();
}

void PropertySheet::OnTabChanged(wxBookCtrlEvent& event)
{
    const int previous = m_active;
    // A page refusing activation sends the book back to the previous tab; with no previous page
    // the book keeps the new one.
    if (!ActivatePage(event.GetSelection()) && previous >= 0)
        m_book->ChangeSelection(static_cast<size_t>(previous));
}

} // namespace ui
