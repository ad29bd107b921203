/*
 * Tests the template-built dialog base class, the message-box wrappers and posted messages.
 * HookDialog counts the OK and Cancel hooks and can refuse OK or swallow Esc, so each close path
 * is judged by the hooks it reaches and the return code it leaves. Controls exist only after Init.
 * Modal runs are driven by CallAfter callbacks that act once DoModal's loop is running, and
 * wxTEST_DIALOG expectations answer the message boxes.
 */
#include "platform/ui/kit_dialog.h"

#include <gtest/gtest.h>

#include <wx/button.h>

#include "platform/ui/app_message_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"

namespace {

using ui::ControlDef;
using ui::Kind;

// Two buttons placed by their template rectangles; OK is the default one.
constexpr ControlDef kControls[] = {
    {ui::IDOK, Kind::DefaultButton, "OK", {10, 30, 50, 14}},
    {ui::IDCANCEL, Kind::Button, "Cancel", {70, 30, 50, 14}},
};
// Template id 1 with caption "Hooks" and a 130 by 50 size, which Units().ToPixels turns into the
// client size checked in the first test.
constexpr ui::DialogTemplate kTemplate{1, "Hooks", 130, 50, kControls};

// Counts the framework hooks; can swallow Esc or refuse OK like a real dialog would.
class HookDialog : public ui::KitDialog {
public:
    HookDialog() : KitDialog(nullptr, kTemplate) {}

    int inits = 0;
    int oks = 0;
    int cancels = 0;
    bool swallowEscape = false;
    bool refuseOk = false;

protected:
    void OnInitDialog() override { ++inits; }
    void OnOK() override
    {
        ++oks;
        if (!refuseOk)
            KitDialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancels;
        KitDialog::OnCancel();
    }
    // A true result keeps the Esc from reaching OnCancel, as the swallowed-Esc case expects: no
    // cancel and a return code of 0.
    bool PreTranslateKey(wxKeyEvent& event) override
    {
        return swallowEscape && event.GetKeyCode() == WXK_ESCAPE;
    }
};

// Delivers Esc as a char-hook event straight to the dialog's own handlers, without a real key
// press.
void SendEscape(wxWindow* dialog)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(dialog);
    dialog->ProcessWindowEvent(key);
}

TEST(KitDialog, InitRunsOnceAndBuildsTheTemplate)
{
    HookDialog dlg;
    EXPECT_EQ(dlg.FindWindow(ui::IDOK), nullptr) << "controls exist only after Init";
    dlg.Init();
    // The second Init must not call OnInitDialog again; the count below expects 1.
    dlg.Init();
    EXPECT_EQ(dlg.inits, 1);
    ASSERT_NE(dlg.Control<wxButton>(ui::IDOK), nullptr);
    EXPECT_EQ(dlg.Control<wxButton>(ui::IDCANCEL)->GetLabel(), "Cancel");
    EXPECT_EQ(dlg.GetTitle(), "Hooks");
    EXPECT_EQ(dlg.GetClientSize(), dlg.Units().ToPixels(130, 50));
}

TEST(KitDialog, ButtonsEscapeAndCloseReachTheirHooks)
{
    struct Case {
        const char* what;
        void (*act)(HookDialog&);
        int oks, cancels, result;
    };
    // Each case acts on a fresh, initialised dialog and lists the expected OK count, Cancel count
    // and return code. A refused OK or a swallowed Esc leaves the return code at 0.
    const Case cases[] = {
        {"OK button", [](HookDialog& d) { PressButton(d.FindWindow(ui::IDOK)); }, 1, 0, ui::IDOK},
        {"Cancel button", [](HookDialog& d) { PressButton(d.FindWindow(ui::IDCANCEL)); }, 0, 1, ui::IDCANCEL},
        {"Esc", [](HookDialog& d) { SendEscape(&d); }, 0, 1, ui::IDCANCEL},
        {"close box", [](HookDialog& d) { d.Close(); }, 0, 1, ui::IDCANCEL},
        {"Esc swallowed", [](HookDialog& d) { d.swallowEscape = true; SendEscape(&d); }, 0, 0, 0},
        {"OK refused", [](HookDialog& d) { d.refuseOk = true; PressButton(d.FindWindow(ui::IDOK)); }, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HookDialog dlg;
        dlg.Init();
        c.act(dlg);
        EXPECT_EQ(dlg.oks, c.oks);
        EXPECT_EQ(dlg.cancels, c.cancels);
        EXPECT_EQ(dlg.GetReturnCode(), c.result);
    }
}

TEST(KitDialog, ModalRunEndsWithTheClickedButton)
{
    HookDialog dlg;
    // The callback runs only once DoModal's event loop is going, so the click lands on the shown
    // OK button and ends the modal run.
    dlg.CallAfter([&dlg] {
        wxWindow* ok = dlg.FindWindow(ui::IDOK);
        ClickAt(ok, wxPoint(ok->GetClientSize().x / 2, ok->GetClientSize().y / 2));
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(dlg.oks, 1);
}

TEST(KitDialog, PostedCloseEndsAModalRunAsCancel)
{
    HookDialog dlg;
    dlg.CallAfter([&dlg] { dlg.PostClose(); });
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(dlg.cancels, 1);
}

TEST(KitDialog, PostedCloseDiesWithTheDialog)
{
    {
        HookDialog dlg;
        dlg.Init();
        dlg.PostClose();
    }
    Pump(3); // a close left pending for the destroyed dialog would crash here
    SUCCEED();
}

TEST(MessageBox, TitledWithTheApplicationNameAndAnsweredByTheTestHook)
{
    int answer = 0;
    // The expectation checks the box's text and answers No, and that answer comes back through
    // MessageBox.
    wxTEST_DIALOG(answer = ui::MessageBox("Really?", wxYES_NO), ExpectMessage("Really?", wxID_NO));
    EXPECT_EQ(answer, wxID_NO);
}

TEST(MessageBox, IconFollowsTheButtonsUnlessGiven)
{
    class ExpectIcon : public wxExpectModalBase<wxMessageDialog, ExpectIcon> {
    public:
        explicit ExpectIcon(long icon) : m_icon(icon) {}

    protected:
        int OnInvoked(wxMessageDialog* box) const override
        {
            EXPECT_EQ(box->GetMessageDialogStyle() & wxICON_MASK, m_icon);
            return wxID_OK;
        }

    private:
        long m_icon;
    };
    // With only a message the box gets the exclamation icon, Yes/No buttons bring the question
    // icon, and an icon given in the style wins.
    wxTEST_DIALOG(ui::MessageBox("a"), ExpectIcon(wxICON_EXCLAMATION));
    wxTEST_DIALOG(ui::MessageBox("b", wxYES_NO), ExpectIcon(wxICON_QUESTION));
    wxTEST_DIALOG(ui::MessageBox("c", wxYES_NO | wxICON_INFORMATION), ExpectIcon(wxICON_INFORMATION));
}

TEST(MessageBox, CodeWithoutWindowsReachesItThroughTheInstalledHook)
{
    class ExpectCaption : public wxExpectModalBase<wxMessageDialog, ExpectCaption> {
    public:
        explicit ExpectCaption(const wxString& caption) : m_caption(caption) {}

    protected:
        int OnInvoked(wxMessageDialog* box) const override
        {
            EXPECT_EQ(box->GetTitle(), m_caption);
            return wxID_YES;
        }

    private:
        wxString m_caption;
    };
    int answer = 0;
    wxTEST_DIALOG(answer = ui::AppMessageBox("Excel failed", wxOK, "Failed"), ExpectCaption("Failed"));
    // Without a caption the box is titled with the application name, and the Yes returned by the
    // expectation comes back as the answer.
    wxTEST_DIALOG(answer = ui::AppMessageBox("Continue?", wxYES_NO), ExpectCaption("Pelmarine"));
    EXPECT_EQ(answer, wxID_YES);
}

TEST(Messages, PostedMessageArrivesOnALaterTurnOnce)
{
    wxEvtHandler target;
    int seen = 0;
    target.Bind(ui::WM_UPDATE_SELECTION, [&seen](wxCommandEvent&) { ++seen; });
    ui::PostMessage(&target, ui::WM_UPDATE_SELECTION);
    ui::PostMessage(&target, ui::WM_REPORT_DONE); // another message: not this handler's
    EXPECT_EQ(seen, 0) << "posting must not call the handler at once";
    Pump(2);
    EXPECT_EQ(seen, 1);
}

} // namespace
