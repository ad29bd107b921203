// The spreadsheet server: answers the automation calls the Excel report engine makes, by name,
// and writes its workbooks as .xlsx files.
#pragma once

#include "platform/com/automation.h"

// A new Application object holding one reference.
IDispatch* CreateSpreadsheetApplication();

// Puts the server in the class registry under "Excel.Application" (and under no versioned name).
void RegisterSpreadsheetServer();
