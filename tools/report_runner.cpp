// report-runner: the report job without windows, for benchmarks, acceptance checks and debugging.
// See tools/README.md.
#include "app/report_app.h"
#include "platform/com/class_registry.h"
#include "platform/excel/excel_server.h"
#include "platform/rdo/server.h"
#include "platform/shell/shell.h"
#include "tools/runner_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(runner::kUsage, stdout);
            return 0;
        }
        args.push_back(wxString::FromUTF8(argv[i]));
    }
    wxString error;
    const std::optional<runner::Options> options = runner::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "report-runner: %s\n%s", static_cast<const char*>(error.utf8_str()), runner::kUsage);
        return 2;
    }
    if (!options->profile.empty())
        ::setenv("PELMARINE_PROFILE", options->profile.utf8_str(), 1);

    // The report is for the caller to read, not for a desktop viewer or a visible spreadsheet.
    shell::ScopedOpenRecorder noViewer([](const std::string&) {});
    ScopedOleInit ole;
    rdo::RegisterStoreServer();
    RegisterSpreadsheetServer();

    CReportApp& app = GetReportApp();
    app.SetStoreFileTest(rdo::IsStoreOfProfile);
    if (const wxString refusal = app.ReportTargetProblem(options->output, options->html); !refusal.empty()) {
        std::fprintf(stderr, "report-runner: %s; no report is written over it\n",
                     static_cast<const char*>(refusal.utf8_str()));
        return 2;
    }
    runner::FolderListing listing;
    runner::TreeLists lists;
    CReportApp::StoreTreeProblems problems;
    if (!app.LoadStoreTree(&listing, &lists.storeNames, &lists.storeIds, &lists.entryIds, &lists.items,
                           &problems)) {
        const wxString reason = problems.logonFailure.empty() ? wxString() : ": " + problems.logonFailure;
        std::fprintf(stderr, "report-runner: the stores of the profile cannot be listed%s\n",
                     static_cast<const char*>(reason.utf8_str()));
        return 2;
    }
    for (const wxString& store : problems.leftOutStores)
        std::fprintf(stderr, "report-runner: store left out: %s\n", static_cast<const char*>(store.utf8_str()));
    runner::SelectFolders(options->folders, lists, app.m_taskInfo);
    runner::SelectPeriod(*options, app.m_taskInfo);

    runner::PrintingGrid grid(stdout);
    runner::PrintingDialog dialog(grid);
    app.SetStop(false);
    app.GenerateReport(&grid, nullptr, nullptr, &dialog, options->output, options->html);
    grid.Flush();
    std::printf("%s\n", static_cast<const char*>(dialog.Caption().utf8_str()));
    if (dialog.Caption() != "Process completed successfully")
        return 1;
    return problems.leftOutStores.empty() ? 0 : 3;
}
