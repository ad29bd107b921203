// The real sample stores of ../shared/samples, for tests of the file backend against files that
// our own writer did not make. Tests skip when the folder is absent (a user's fresh clone).
#pragma once

#include "platform/rdo/pff_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline std::string SamplePath(const std::string& name) { return std::string(PEL_SAMPLES_DIR) + "/" + name; }

inline rdo::ProfileEntry SampleEntry(const std::string& name, int codePage = 1252)
{
    rdo::ProfileEntry entry;
    entry.path = wxString::FromUTF8(SamplePath(name));
    entry.codePage = codePage;
    return entry;
}

#define PEL_SKIP_WITHOUT_SAMPLES()                                                                       \
    do {                                                                                                 \
        if (!std::filesystem::is_directory(PEL_SAMPLES_DIR))                                             \
            GTEST_SKIP() << "sample stores not found at " PEL_SAMPLES_DIR " (see its README)";           \
    } while (0)
