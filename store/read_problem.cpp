/*
 * Turns a ReadProblem into a sentence and joins one folder's problems into its status line.
 * ProblemSentence picks a template by kind, adds the top-folder prefix where that kind uses it,
 * and ends with the cause. ProblemsSentence words each problem in order. It folds two known
 * adjacent pairs into a single sentence when the pair shares a cause.
 */
#include "store/read_problem.h"

namespace {

wxString Items(long n)
{
    // Gives the count with its noun: 1 gives "1 item", 3 gives "3 items".
    return wxString::Format("%ld item%s", n, n == 1 ? "" : "s");
}

} // namespace

wxString ProblemSentence(const ReadProblem& p)
{
    using Kind = ReadProblem::Kind;
    // Only StoreLeftOut and the two list kinds, ListCut and ListThroughDamage, put this prefix in
    // front.
    const wxString top = p.topFolder ? "the store's top folder: " : "";
    switch (p.kind) {
    case Kind::StoreLeftOut: return "left out: " + top + p.cause;
    case Kind::ListCut:
        // With refused 2 and cause X this gives "2 subfolders are not listed, nor what lies below:
        // X"; refused 1 gives "1 subfolder is not listed, ...".
        if (p.refused != 0)
            return top + wxString::Format("%ld subfolder%s not listed, nor what lies below: ", p.refused,
                                          p.refused == 1 ? " is" : "s are") + p.cause;
        return top + (p.folderUnread ? "its subfolders are not listed: " : "subfolders may be missing: ") + p.cause;
    case Kind::ListThroughDamage:
        return top + "subfolders were listed through a damaged part of the file that could not be checked (" + p.cause + ")";
    case Kind::StoreDamaged: return p.cause; // names the store itself
    case Kind::FolderSkipped: return "Skipped: " + p.cause;
    case Kind::ItemListUnread: return "Skipped: item list could not be read: " + p.cause;
    case Kind::ItemsNotRead: {
        wxString text;
        // Each count is worded only when nonzero. With unopened 2 and damaged 1 the text is "2
        // items could not be opened, 1 item is damaged: " followed by the cause.
        if (p.unopened != 0)
            text = Items(p.unopened) + " could not be opened";
        if (p.damaged != 0)
            text += (text.empty() ? "" : ", ") + Items(p.damaged) + (p.damaged == 1 ? " is damaged" : " are damaged");
        return text + ": " + p.cause;
    }
    case Kind::ItemsMayBeMissing: return "items may be missing: " + p.cause;
    case Kind::ItemsThroughDamage:
        return "items were read through a damaged part of the file that could not be checked (" + p.cause + ")";
    case Kind::EntriesNotListed:
        return wxString::Format("%ld of its senders and types %s not listed: ", p.refused, p.refused == 1 ? "is" : "are") +
               p.cause;
    }
    // Reached only for a kind value that no case names.
    return p.cause;
}

wxString ProblemsSentence(const ReadProblems& problems)
{
    using Kind = ReadProblem::Kind;
    wxString text;
    for (size_t i = 0; i < problems.size(); ++i) {
        const ReadProblem& p = problems[i];
        wxString sentence = ProblemSentence(p);
        // One lost part of the index often hides both lists of a folder: its cause is said once.
        if (p.kind == Kind::ItemsMayBeMissing && i + 1 < problems.size() && problems[i + 1].kind == Kind::ListCut &&
            !problems[i + 1].topFolder && problems[i + 1].cause == p.cause) {
            sentence = "items and subfolders may be missing: " + p.cause;
            ++i;
        }
        // A stand-in skipped for the reason that also hides its subfolders says it once.
        if (p.kind == Kind::FolderSkipped && i + 1 < problems.size() && problems[i + 1].kind == Kind::ListCut &&
            problems[i + 1].folderUnread && problems[i + 1].cause == p.cause) {
            sentence = "Skipped, and its subfolders are not listed: " + p.cause;
            ++i;
        }
        // "; " goes only between sentences, so two problems give "a; b" with nothing leading.
        text += (text.empty() ? "" : "; ") + sentence;
    }
    return text;
}
