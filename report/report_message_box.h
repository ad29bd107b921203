// The message boxes that report code shows. The window layer puts its own box here; until one is
// put, and in programs without windows, the text goes to standard error. Tests put a recorder.
#pragma once

#include <wx/string.h>

#include <functional>

struct ReportMessage {
    wxString text;
    wxString title; // empty: the application's own title
    bool error = false; // the error icon
    bool operator==(const ReportMessage&) const = default;
};

using ReportMessageBox = std::function<void(const ReportMessage&)>;

// Shows the box and returns when the user has closed it.
void ShowReportMessage(const ReportMessage& message);
void SetReportMessageBox(ReportMessageBox box);

class ScopedReportMessageBox {
public:
    explicit ScopedReportMessageBox(ReportMessageBox box) { SetReportMessageBox(std::move(box)); }
    ~ScopedReportMessageBox() { SetReportMessageBox({}); }
    ScopedReportMessageBox(const ScopedReportMessageBox&) = delete;
    ScopedReportMessageBox& operator=(const ScopedReportMessageBox&) = delete;
};
