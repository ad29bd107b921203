// wx's modal-dialog test hooks reporting to GoogleTest, and an expectation for the
// application's message box that checks its text and caption.
#pragma once

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

class GTestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/testing.h>

class GTestModalHook : public wxTestingModalHook {
public:
    GTestModalHook(const char* file = nullptr, int line = 0, const char* func = nullptr)
        : wxTestingModalHook(file, line, func)
    {
    }

protected:
    void ReportFailure(const wxString& failure) override { ADD_FAILURE() << failure; }
};

// Reports every modal dialog that no wxTEST_DIALOG of the moment expects and answers it with
// Cancel, so that a test never waits for a window that nobody will close. Keep one alive for the
// whole test, made before any wxTEST_DIALOG.
class UnexpectedDialogGuard : public GTestModalHook {
protected:
    int Enter(wxDialog* dlg) override
    {
        const int answer = GTestModalHook::Enter(dlg);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
};

// The message box with exactly this text, titled "Pelmarine", answered with `answer`.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    explicit ExpectMessage(const wxString& text, int answer = wxID_OK) : m_text(text), m_answer(answer) {}

    // True once a message box came to this expectation: what a test waits for when the box is
    // shown later, from the event loop.
    bool Shown() const { return m_shown; }

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        m_shown = true;
        EXPECT_EQ(box->GetMessage(), m_text);
        EXPECT_EQ(box->GetTitle(), "Pelmarine");
        return m_answer;
    }
    wxString GetDefaultDescription() const override { return "message box \"" + m_text + "\""; }

private:
    wxString m_text;
    int m_answer;
    mutable bool m_shown = false;
};

// A dialog of class T, answered with id (IDOK, IDCANCEL, ...) without being shown.
template <class T>
class ExpectAnswer : public wxExpectModalBase<T, ExpectAnswer<T>> {
public:
    explicit ExpectAnswer(int id) : m_id(id) {}

protected:
    int OnInvoked(T*) const override { return m_id; }

private:
    int m_id;
};
