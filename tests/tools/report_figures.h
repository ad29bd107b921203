// The figures of a report's summary table: those a store model gives and those an HTML report
// written by the report job shows, per folder display path, for tests that compare the two.
#pragma once

#include "tests/support/store_model.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace report_figures {

// The summary figures of one folder, as texts in the order of the report's columns after the
// folder name: items, size, item types, read, unread, attachments, embedded, shortcuts and
// attachment size.
using Figures = std::vector<std::string>;
enum Column { kItems, kSize, kTypes, kRead, kUnread, kAttachments, kEmbedded, kShortcuts, kAttachmentSize };

// What a report over every item (the period "All Time") shows for the folder.
Figures Expected(const model::FolderModel& folder);
// Every folder below `folder` by display path (`path` is the folder's own, "Store\" for the root).
void ExpectedFolders(const model::FolderModel& folder, const std::string& path, std::map<std::string, Figures>& out);

// The summary table of an HTML report: per folder display path, the cells after the name.
std::map<std::string, Figures> HtmlSummary(const std::string& reportPath);

// A folder the report names as not read in full, with its reason.
struct NotRead {
    std::string folder;
    std::string reason;
    bool operator==(const NotRead&) const = default;
};
// The list of folders not read in full below an HTML report's summary; nullopt when the report
// has no such list.
std::optional<std::vector<NotRead>> HtmlNotRead(const std::string& reportPath);
// The HTML report's whole text, as UTF-8.
std::string HtmlReportText(const std::string& reportPath);

} // namespace report_figures
