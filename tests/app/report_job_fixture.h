// Recording stand-ins for the progress dialog's grid, progress bar, status line and the dialog
// itself, as the report job sees them, and a fixture that runs the job into them.
#pragma once

#include "app/report_app.h"
#include "platform/com/class_registry.h"
#include "platform/shell/shell.h"
#include "platform/ui/app_message_box.h"
#include "platform/ui/worker_sinks.h"
#include "tests/report/report_test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RecordedCell {
    std::string text;
    std::optional<std::int32_t> value;
    std::optional<RgbColour> colour;
};

class RecordingGrid : public IGridSink {
public:
    struct Row {
        std::vector<RecordedCell> cells;
        std::vector<std::string> statuses; // every text the status cell was given, in order
    };

    int GetColumnCount() const override { return report_grid::ColumnCount; }
    GridRowHandle AddRow(int columnCount) override
    {
        rows.push_back(Row{std::vector<RecordedCell>(static_cast<size_t>(columnCount)), {}});
        return static_cast<GridRowHandle>(rows.size() - 1);
    }
    void SetItemText(GridRowHandle row, int column, const wxString& text) override
    {
        Cell(row, column).text = text.utf8_string();
        if (column == report_grid::Status)
            rows.at(static_cast<size_t>(row)).statuses.push_back(text.utf8_string());
    }
    void SetItemValue(GridRowHandle row, int column, std::int32_t value) override { Cell(row, column).value = value; }
    void SetItemTextColour(GridRowHandle row, int column, RgbColour colour) override
    {
        Cell(row, column).colour = colour;
    }

    const std::string& Text(size_t row, int column) const { return rows.at(row).cells.at(static_cast<size_t>(column)).text; }
    // Every cell's text, in column order.
    std::vector<std::string> Texts(size_t row) const
    {
        std::vector<std::string> texts;
        for (const RecordedCell& cell : rows.at(row).cells)
            texts.push_back(cell.text);
        return texts;
    }
    const std::string& Status(size_t row) const { return Text(row, report_grid::Status); }
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const Row& row : rows)
            names.push_back(row.cells.at(report_grid::FolderName).text);
        return names;
    }

    std::vector<Row> rows;

private:
    RecordedCell& Cell(GridRowHandle row, int column)
    {
        return rows.at(static_cast<size_t>(row)).cells.at(static_cast<size_t>(column));
    }
};

class RecordingDialog : public IReportDialogSink {
public:
    void PostReportDone() override { events.push_back("report done"); }
    void SetCaption(const wxString& caption) override { events.push_back("caption " + caption.utf8_string()); }
    void EnableClose(bool enable) override { events.push_back(enable ? "close on" : "close off"); }
    void EnableStop(bool enable) override { events.push_back(enable ? "stop on" : "stop off"); }
    void ReportNotOpened(const wxString& path) override { events.push_back("not opened " + path.utf8_string()); }

    std::string LastCaption() const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->rfind("caption ", 0) == 0)
                return it->substr(8);
        return {};
    }

    std::vector<std::string> events;
};

// Hands every position to onPosition, so a test can act in the middle of a walk.
class RecordingProgress : public IProgressSink {
public:
    void SetPosition(int percent) override
    {
        positions.push_back(percent);
        if (onPosition)
            onPosition(percent);
    }
    std::vector<int> positions;
    std::function<void(int)> onPosition;
};

class RecordingStatus : public IStatusSink {
public:
    void SetText(const wxString& text) override { texts.push_back(text.utf8_string()); }
    std::vector<std::string> texts;
};

// The application's message boxes while it lives.
struct MessageBoxRecorder {
    MessageBoxRecorder()
    {
        ui::SetAppMessageBox([this](const wxString& text, const wxString& caption, long style) {
            shown.push_back(text.utf8_string());
            captions.push_back(caption.utf8_string());
            styles.push_back(style);
            return wxID_OK;
        });
    }
    ~MessageBoxRecorder() { ui::SetAppMessageBox({}); }
    std::vector<std::string> shown;
    std::vector<std::string> captions;
    std::vector<long> styles;
};

// The dialog's events when the folder loop has ended and the job ends with caption.
inline std::vector<std::string> JobEndEvents(const std::string& caption)
{
    return {"report done", "caption Generating report...", "close off", "stop off",
            "caption " + caption, "close on", "stop on"};
}

// One run of the job on the test's thread (which initialises OLE for itself, as the worker does),
// into recording sinks, with the report in a folder of its own and the desktop's opener recorded.
class ReportJobTest : public ::testing::Test {
protected:
    void Select(const std::string& path, const std::string& storeId, const std::string& entryId = {})
    {
        app.m_taskInfo.m_arrFolderPaths.Add(wxString::FromUTF8(path));
        app.m_taskInfo.m_arrStoreIds.Add(wxString::FromUTF8(storeId));
        app.m_taskInfo.m_arrEntryIds.Add(wxString::FromUTF8(entryId));
    }

    void Run(bool html = true) { app.GenerateReport(&grid, &progress, &status, &dialog, reportPath, html); }

    // The UTF-16LE report as 8-bit text (its texts in these tests are ASCII).
    std::string ReportText() const
    {
        const std::string bytes = ReadBytes(reportPath);
        std::string text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += bytes[i];
        return text;
    }
    // The report's summary table: the folders that were counted.
    std::string SummaryText() const
    {
        const std::string text = ReportText();
        return text.substr(0, text.find("</TABLE BORDER=1>"));
    }
    // The list of folders not read in full below the summary, "" when the report has none.
    std::string NotReadText() const
    {
        const std::string text = ReportText();
        const size_t start = text.find("<H3>Folders not read in full</H3>");
        return start == std::string::npos ? std::string() : text.substr(start, text.find("</TABLE BORDER=1>", start) - start);
    }

    ScopedOleInit ole;
    CReportApp app;
    RecordingGrid grid;
    RecordingProgress progress;
    RecordingStatus status;
    RecordingDialog dialog;
    TempDir dir;
    std::string reportPath = dir.File("report.html");
    std::vector<std::string> opened;
    shell::ScopedOpenRecorder openRecorder{[this](const std::string& target) { opened.push_back(target); }};
};
