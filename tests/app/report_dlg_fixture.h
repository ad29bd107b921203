// The main report dialog with a recorder in place of the progress dialog, over the memory store
// server (two stores, one of them with two sibling folders of the same name) or over any server
// a test puts under the store server's name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

#include "app/fixed_header_list_ctrl.h"
#include "app/folder_selection.h"
#include "app/report_app.h"
#include "app/report_dlg.h"
#include "platform/com/class_registry.h"
#include "platform/ui/check_tree.h"
#include "res/resource.h"
#include "tests/support/gui_actions.h"
#include "tests/support/memory_backend.h"
#include "tests/support/store_builder.h"
#include "tests/support/tree_actions.h"

// Mailbox: Inbox (Projects (2024)), Sent Items, Calendar, Contacts.
// Archive: Old, Old (a sibling of the same name), Notes.
inline std::vector<model::StoreModel> TwoStores()
{
    auto mailbox = model::Store("Mailbox")
                       .Add(model::Folder("Inbox").Sub(model::Folder("Projects").Sub(model::Folder("2024"))))
                       .Add(model::Folder("Sent Items"))
                       .Add(model::Folder("Calendar", "IPF.Appointment"))
                       .Add(model::Folder("Contacts", "IPF.Contact"));
    auto archive = model::Store("Archive")
                       .Add(model::Folder("Old"))
                       .Add(model::Folder("Old"))
                       .Add(model::Folder("Notes", "IPF.StickyNote"));
    return {mailbox, archive};
}

// Every folder of TwoStores in tree order.
inline const std::vector<std::string> kAllFolders = {
    "Mailbox\\Inbox\\",      "Mailbox\\Inbox\\Projects\\", "Mailbox\\Inbox\\Projects\\2024\\",
    "Mailbox\\Sent Items\\", "Mailbox\\Calendar\\",        "Mailbox\\Contacts\\",
    "Archive\\Old\\",        "Archive\\Old\\",             "Archive\\Notes\\",
};

// A string array as UTF-8 strings, for comparing with a list of expected texts.
template <class List>
std::vector<std::string> Strings(const List& texts)
{
    std::vector<std::string> strings;
    for (const wxString& text : texts)
        strings.push_back(text.utf8_string());
    return strings;
}

inline const wxString kProductPage = "https://pelmarine.test/product";

class ReportDlgHarness : public ::testing::Test {
protected:
    struct Launch {
        std::string path;
        bool isHtml = false;
    };

    // Builds the dialog as its modal run would, and lets the posted list update run.
    void Open()
    {
        auto launcher = [this](wxWindow* parent, const wxString& path, bool isHtml) {
            EXPECT_EQ(parent, dlg.get()) << "the main dialog owns the progress dialog";
            launches.push_back({path.utf8_string(), isHtml});
        };
        dlg = std::make_unique<CReportDlg>(nullptr, app, launcher, kProductPage);
        dlg->Init();
        tree = dlg->Control<ui::CheckTree>(IDC_FOLDER_TREE);
        selected = dlg->Control<CFixedHeaderListCtrl>(IDC_SELECTED_LIST);
        dates = dlg->Control<CFixedHeaderListCtrl>(IDC_DATE_LIST);
        Pump(3);
    }

    // Shown, with every store expanded, for clicks and keys.
    void ShowExpanded()
    {
        tree->ExpandAll();
        ShowAndPump(dlg.get());
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (long row = 0; row < selected->GetItemCount(); ++row)
            rows.push_back(selected->GetItemText(row).utf8_string());
        return rows;
    }

    std::vector<wxTreeItemId> ItemsBelow(const wxTreeItemId& parent) const { return ::ItemsBelow(tree, parent); }

    // The nth item (from 0) whose display path is path; a store's path is its name and a backslash.
    wxTreeItemId Item(const std::string& path, int nth = 0) const
    {
        for (const auto& item : ItemsBelow(tree->GetRootItem()))
            if (dlg->Folders().GetFolderPath(item).utf8_string() == path && nth-- == 0)
                return item;
        ADD_FAILURE() << "no item " << path;
        return {};
    }

    void Press(int id) { PressButton(dlg->FindWindow(id)); }

    ScopedOleInit ole; // as start-up does for the tree loader's session
    CReportApp app;
    std::unique_ptr<CReportDlg> dlg;
    ui::CheckTree* tree = nullptr;
    CFixedHeaderListCtrl* selected = nullptr;
    CFixedHeaderListCtrl* dates = nullptr;
    std::vector<Launch> launches;
};

class ReportDlgTest : public ReportDlgHarness {
protected:
    explicit ReportDlgTest(MemoryFaults faults = {}) : server(TwoStores(), std::move(faults)) {}

    void SetUp() override { Open(); }

    MemoryServer server;
    ScopedAutomationClass redemption{L"Redemption.RDOSession", server};
};
