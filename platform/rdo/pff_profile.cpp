#include "platform/rdo/pff_profile.h"

#include "platform/rdo/backend.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <climits>

namespace rdo {

namespace {
wxString Environment(const char* name)
{
    wxString value;
    if (!wxGetEnv(name, &value))
        return wxString();
    return value;
}

ProfileEntry ParseLine(const wxString& line)
{
    ProfileEntry entry;
    entry.path = line.BeforeFirst('\t');
    if (!line.Contains('\t'))
        return entry;
    const wxString option = line.AfterFirst('\t');
    long codePage = 0;
    if (!option.StartsWith("codepage=") || !option.Mid(9).ToLong(&codePage) || codePage <= 0 || codePage > INT_MAX)
        entry.problem = "profile line for '" + entry.path + "' has an option other than codepage=N: '" + option + "'";
    else
        entry.codePage = static_cast<int>(codePage);
    return entry;
}
} // namespace

wxString ProfileFilePath()
{
    wxString path = Environment("PELMARINE_PROFILE");
    if (!path.empty())
        return path;
    wxString config = Environment("XDG_CONFIG_HOME");
    if (config.empty())
        config = wxFileName::GetHomeDir() + "/.config";
    return config + "/pelmarine/profile";
}

std::vector<ProfileEntry> ParseProfile(const wxString& text)
{
    std::vector<ProfileEntry> entries;
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        if (line.EndsWith("\r"))
            line.RemoveLast();
        if (line.Strip(wxString::both).empty() || line.StartsWith("#"))
            continue;
        entries.push_back(ParseLine(line));
    }
    return entries;
}

std::vector<ProfileEntry> ReadProfile(const wxString& path)
{
    wxLogNull quiet; // the failure is ours to report, not a log window's
    wxString text;
    wxFFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path, "rb") || !file.ReadAll(&text, wxConvUTF8))
        throw BackendError(("cannot read the profile '" + path + "'").utf8_string());
    return ParseProfile(text);
}

} // namespace rdo
