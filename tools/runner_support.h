// The pieces of the headless report runner: its options, the store tree kept as folder display
// paths, and sinks that print the progress grid's rows and the final caption instead of showing
// them.
#pragma once

#include "app/task_info.h"
#include "platform/ui/worker_sinks.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

class CReportApp;

namespace runner {

struct Options {
    wxString profile;          // empty: the store server's own choice ($PELMARINE_PROFILE, ...)
    wxArrayString folders;     // display paths; empty: every folder of the profile
    bool usePredefined = true;
    int period = 0;
    wxArrayString startDates;  // "%Y-%m-%d", parallel to endDates
    wxArrayString endDates;
    wxString output;
    bool html = true;
};

extern const char kUsage[];

// The options of a command line (without the program name); nullopt with error set when they
// cannot be used.
std::optional<Options> ParseOptions(const std::vector<wxString>& args, wxString& error);

// The store tree as the tree loader fills it: each item's name and parent, from which its display
// path is built when asked (the store's name and each folder level down to the item, each
// followed by a backslash). Paths are not kept: below a deep chain of long names each would be
// tens of thousands of characters.
class FolderListing : public ITreeSink {
public:
    TreeItemHandle InsertItem(const wxString& text, int image, TreeItemHandle parent) override;
    void SetCheck(TreeItemHandle, bool) override {}

    static wxString DisplayPath(TreeItemHandle item);

private:
    struct Node {
        wxString name;
        const Node* parent;
        size_t pathLength; // of its display path
    };
    std::deque<Node> m_nodes; // stable addresses: a node's address is its handle
};

// The tree loader's lists, in step: one store ID, entry ID and item per folder item.
struct TreeLists {
    wxArrayString storeNames;
    wxArrayString storeIds;
    wxArrayString entryIds;
    std::vector<TreeItemHandle> items;
};

// Writes the report's folders (the lists' items are handles of a FolderListing) into the settings record as the main dialog would: every listed
// folder when folders is empty, else the given paths (a missing final backslash is added). A
// path the tree does not hold keeps an empty entry ID, and the store ID of its store when the
// tree lists a store of that name, so the job looks it up by path.
void SelectFolders(const wxArrayString& folders, const TreeLists& lists, CTaskInfo& settings);
void SelectPeriod(const Options& options, CTaskInfo& settings);

// text with each control character (C0 and DEL) shown as its Unicode control picture ("\t" as
// U+2409): a cell stays one cell of one line, and a NUL does not end it.
wxString VisibleControls(const wxString& text);

// The report: lists the stores through the session registered as the store server, runs the
// job on options' folders and period, prints the rows and the caption on out and every store,
// folder or item that could not be read on err. Returns the exit status (tools/README.md).
int Run(CReportApp& app, const Options& options, std::FILE* out, std::FILE* err);

// A grid that prints each row, its cells separated by tabs, once the job has moved past it. Only
// the row not yet printed is kept; a printed row no longer changes.
class PrintingGrid : public IGridSink {
public:
    explicit PrintingGrid(std::FILE* out) : m_out(out) {}
    int GetColumnCount() const override;
    GridRowHandle AddRow(int columnCount) override;
    void SetItemText(GridRowHandle row, int column, const wxString& text) override;
    void SetItemValue(GridRowHandle row, int column, std::int32_t value) override;
    void SetItemTextColour(GridRowHandle, int, RgbColour) override {}
    // Prints the last row if it has not been printed.
    void Flush();

private:
    std::FILE* m_out;
    std::vector<wxString> m_row; // the last row's cells, until it is printed
    size_t m_rows = 0;           // rows added
    bool m_unprinted = false;
};

// A progress dialog that remembers the caption and ends the grid's printing with the loop.
class PrintingDialog : public IReportDialogSink {
public:
    explicit PrintingDialog(PrintingGrid& grid) : m_grid(grid) {}
    void PostReportDone() override { m_grid.Flush(); }
    void SetCaption(const wxString& caption) override { m_caption = caption; }
    void EnableClose(bool) override {}
    void EnableStop(bool) override {}
    // The runner opens nothing; kept for the interface.
    void ReportNotOpened(const wxString&) override {}
    const wxString& Caption() const { return m_caption; }

private:
    PrintingGrid& m_grid;
    wxString m_caption;
};

} // namespace runner
