// Reads a written workbook back with openpyxl (dump_xlsx.py), so tests check the file itself.
#pragma once

#include <map>
#include <string>
#include <vector>

struct DumpCell {
    std::string type; // "s" text, "n" number
    std::string value;
    std::string format;
    bool bold = false;
    std::string size;
    std::string font;
    std::string colour; // ARGB, or "-" for the automatic colour
};

struct DumpLink {
    std::string location;
    std::string tooltip;
    std::string display;
    std::string target;
};

struct DumpSheet {
    std::string name;
    bool active = false;
    std::map<std::string, DumpCell> cells; // by coordinate, "B5"
    std::vector<std::string> merges;       // "A1:AD2", sorted
    std::map<std::string, DumpLink> links;
};

struct WorkbookDump {
    std::vector<DumpSheet> sheets;
    const DumpSheet* Find(const std::string& name) const;
    std::vector<std::string> SheetNames() const;
};

// Ends a test as skipped, with the reason, where openpyxl cannot be run.
#define PEL_SKIP_WITHOUT_OPENPYXL()                                                                                    \
    do {                                                                                                               \
        const std::string pelWhy = OpenpyxlMissing();                                                                  \
        if (!pelWhy.empty()) {                                                                                         \
            GTEST_SKIP() << pelWhy;                                                                                    \
        }                                                                                                              \
    } while (0)

// Empty when openpyxl can be run, else why not (tests then skip).
std::string OpenpyxlMissing();
// False, with openpyxl's complaint in error, when the file does not load.
bool DumpXlsx(const std::string& path, WorkbookDump& out, std::string& error);
