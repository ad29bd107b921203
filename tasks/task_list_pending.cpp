// Stand-ins for windows that are not part of this build yet: each tells the user so and does
// nothing. Delete a stand-in when its window lands (see task_list_links.h for what each must do).
#include "tasks/task_list_links.h"

#include "platform/ui/message_box.h"

namespace {
void SayNotBuilt(const wxString& what, wxWindow* parent)
{
    ui::MessageBox(what + " is not part of this build yet.", wxOK | wxICON_NONE, parent);
}
} // namespace

bool RunTaskWizard(CTaskInfo&, wxWindow* parent)
{
    SayNotBuilt("The task creation wizard", parent);
    return false;
}

bool RunTaskModifySheet(CTaskInfo&, wxWindow* parent)
{
    SayNotBuilt("The task property sheet", parent);
    return false;
}

void RunTaskReport(CTaskInfo&, const wxString&, const wxString&)
{
    SayNotBuilt("The progress dialog", nullptr);
}
