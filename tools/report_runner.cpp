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
    return runner::Run(app, *options, stdout, stderr);
}
