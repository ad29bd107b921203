// The new-task wizard as the task list dialog builds it: the seven pages in their sheet order,
// name first and search mode second, on the memory store server with the main dialog's two
// stores, and a task folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/listctrl.h>

#include "app/folder_selection.h"
#include "app/report_app.h"
#include "platform/com/class_registry.h"
#include "platform/ui/check_tree.h"
#include "res/resource.h"
#include "tasks/dlg_wizard0_page.h"
#include "tasks/dlg_wizard1_page.h"
#include "tasks/dlg_wizard2_page.h"
#include "tasks/dlg_wizard3_page.h"
#include "tasks/dlg_wizard4_page.h"
#include "tasks/dlg_wizard5_page.h"
#include "tasks/dlg_wizard6_page.h"
#include "tasks/quarvix_prop_sheet.h"
#include "tests/app/report_dlg_fixture.h"
#include "tests/support/memory_backend.h"
#include "tests/support/tree_actions.h"
#include "tests/tasks/wizard_fixture.h"

inline const char* const kNoOutlook = "Please make sure outlook is installed and configured properly";

// A folder's identifiers as the tree fill reads them.
using FolderIds = std::pair<std::string, std::string>; // store ID, entry ID

// Records a tree fill: each item's display path, so that the identifiers the loader hands out
// can be told by path without any window.
class PathRecordingSink : public ITreeSink {
public:
    TreeItemHandle InsertItem(const wxString& text, int, TreeItemHandle parent) override
    {
        const std::string above = parent ? m_paths.at(Index(parent)) : std::string();
        m_paths.push_back(above + text.utf8_string() + "\\");
        return reinterpret_cast<TreeItemHandle>(m_paths.size());
    }
    void SetCheck(TreeItemHandle, bool) override {}

    const std::string& PathOf(TreeItemHandle item) const { return m_paths.at(Index(item)); }

private:
    static size_t Index(TreeItemHandle item) { return reinterpret_cast<size_t>(item) - 1; }

    std::vector<std::string> m_paths;
};

class NewTaskWizardTest : public ::testing::Test {
protected:
    explicit NewTaskWizardTest(MemoryFaults faults = {}) : server(TwoStores(), std::move(faults))
    {
        app.m_taskInfo.m_strDataFolder = folder.task.m_strDataFolder;
    }

    void SetUp() override
    {
        BuildSheet(sheet, {&namePage, &modePage, &folderPage, &periodPage, &actionPage, &criteriaPage, &summaryPage},
                   SheetMode::Wizard);
        Pump(3);
    }

    // A name and description that pass, and Next: the folder page, its tree filled.
    void GoToFolders()
    {
        Type(namePage, IDC_TASK_NAME, "Weekly");
        Type(namePage, IDC_TASK_DESCRIPTION, "Weekly duplicates");
        Press(sheet, ui::ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActivePage(), &folderPage);
        tree = folderPage.Control<ui::CheckTree>(IDC_FOLDER_TREE);
        list = folderPage.Control<wxListCtrl>(IDC_FOLDER_LIST);
        Pump(3); // the posted list update
    }

    void GoToPeriod()
    {
        GoToFolders();
        Press(sheet, ui::ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActivePage(), &periodPage);
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(list->GetItemText(row).utf8_string());
        return rows;
    }

    // The nth item (from 0) whose display path is path.
    wxTreeItemId Item(const std::string& path, int nth = 0)
    {
        for (const auto& item : ItemsBelow(tree, tree->GetRootItem()))
            if (folderPage.Folders().GetFolderPath(item).utf8_string() == path && nth-- == 0)
                return item;
        ADD_FAILURE() << "no item " << path;
        return {};
    }

    void SelectRow(long row) { list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }
    long SelectedRow() const { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

    // The identifiers of every folder by display path, in tree order, read by a tree fill of
    // its own.
    std::map<std::string, std::vector<FolderIds>> IdsByPath()
    {
        PathRecordingSink sink;
        wxArrayString names, storeIds, entryIds;
        std::vector<TreeItemHandle> items;
        CReportApp reader;
        EXPECT_TRUE(reader.LoadStoreTree(&sink, &names, &storeIds, &entryIds, &items));
        std::map<std::string, std::vector<FolderIds>> ids;
        for (size_t k = 0; k < items.size(); ++k)
            ids[sink.PathOf(items[k])].emplace_back(storeIds[k].utf8_string(), entryIds[k].utf8_string());
        return ids;
    }

    ScopedOleInit ole;
    MemoryServer server;
    ScopedAutomationClass redemption{L"Redemption.RDOSession", server};
    TaskFolderFixture folder;
    CReportApp app;
    CDlgWizard1Page namePage{app.m_taskInfo};
    CDlgWizard0Page modePage{app.m_taskInfo};
    CDlgWizard2Page folderPage{app};
    CDlgWizard3Page periodPage{app.m_taskInfo};
    CDlgWizard4Page actionPage{app.m_taskInfo};
    CDlgWizard5Page criteriaPage{app.m_taskInfo};
    CDlgWizard6Page summaryPage{app.m_taskInfo};
    CQuarvixPropSheet sheet;
    ui::CheckTree* tree = nullptr;
    wxListCtrl* list = nullptr;
};
