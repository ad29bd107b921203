// Driving the task creation wizard in window tests: a settings record whose task folder is a
// scratch folder of the test, typing into a page, and pressing the sheet's buttons the way a
// user can (only when they are shown and enabled).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/task_info.h"
#include "platform/ui/property_sheet.h"
#include "tests/report/report_test_files.h"
#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"

// A scratch data folder with an empty task folder, and a record that points at it.
class TaskFolderFixture {
public:
    TaskFolderFixture()
    {
        std::filesystem::create_directory(root / "TaskInfo");
        task.m_strDataFolder = wxString::FromUTF8(root.string());
    }

    // A saved task carrying this name.
    void SaveTask(const wxString& name, const wxString& description = "saved")
    {
        CTaskInfo saved;
        saved.m_strDataFolder = task.m_strDataFolder;
        saved.SetNameAndDescription(name, description);
        ASSERT_TRUE(saved.SaveTaskFile(saved.GetTaskFolder()));
    }

    TempDir scratch;
    const std::filesystem::path root = scratch.File(""); // ends with "/"
    CTaskInfo task;
};

enum class SheetMode { Wizard, Tabs };

// Adds the pages in order, builds the sheet and shows it (not modally).
inline void BuildSheet(ui::PropertySheet& sheet, std::initializer_list<ui::PropertyPage*> pages, SheetMode mode)
{
    for (ui::PropertyPage* page : pages)
        sheet.AddPage(page);
    if (mode == SheetMode::Wizard)
        sheet.SetWizardMode();
    sheet.Init();
    sheet.Show();
}

// A message box that must not show: stands where a code block is run under wxTEST_DIALOG to
// prove that it asks nothing.
class NoMessage : public wxExpectModalBase<wxMessageDialog, NoMessage> {
protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        ADD_FAILURE() << "unexpected message box \"" << box->GetMessage() << "\"";
        return wxID_OK;
    }
};
#define EXPECT_NO_MESSAGE(code) wxTEST_DIALOG(code, NoMessage().Optional())

// Presses a button of the sheet as the user does, once the posted button states have arrived:
// it must be there, shown and enabled.
inline void Press(ui::PropertySheet& sheet, int id)
{
    Pump(2);
    wxButton* button = sheet.GetButton(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    ASSERT_TRUE(button->IsShown()) << button->GetLabel() << " is not shown";
    ASSERT_TRUE(button->IsEnabled()) << button->GetLabel() << " is not enabled";
    PressButton(button);
}

// The wizard's buttons once the posted button states have arrived: "Back", "Next", "Finish"
// for each one that is shown and enabled.
inline std::string OfferedButtons(ui::PropertySheet& sheet)
{
    Pump(2);
    std::string offered;
    const std::pair<int, const char*> buttons[] = {
        {ui::ID_WIZBACK, "Back"}, {ui::ID_WIZNEXT, "Next"}, {ui::ID_WIZFINISH, "Finish"}};
    for (const auto& [id, name] : buttons) {
        wxButton* button = sheet.GetButton(id);
        if (button && button->IsShown() && button->IsEnabled())
            offered += offered.empty() ? name : std::string(" ") + name;
    }
    return offered;
}

// Sets an edit's text as typing does (with its change notification).
inline void Type(ui::PropertyPage& page, int id, const wxString& text)
{
    auto* edit = page.Control<wxTextCtrl>(id);
    ASSERT_NE(edit, nullptr) << "no edit " << id;
    edit->SetValue(text);
}

// Checks a radio button or a check box as a click does, notification included.
inline void Click(ui::PropertyPage& page, int id)
{
    wxWindow* control = page.GetWindow()->FindWindow(id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    ASSERT_TRUE(control->IsEnabled()) << "control " << id << " is disabled";
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->ProcessWindowEvent(event);
    } else if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(box->GetValue());
        box->ProcessWindowEvent(event);
    } else {
        PressButton(control);
    }
}
