// Dates as automation carries them (DATE: days since 30 December 1899 00:00, local wall-clock
// time, the time of day as the fraction) and as the store reader holds them (wxDateTime).
#pragma once

#include "platform/com/automation.h"

#include <wx/datetime.h>

// The local date and time of an automation date; invalid for a value outside the years 100-9999
// or not a number.
wxDateTime OleDateToDateTime(DATE date);

// The automation date of a local date and time; 0 for an invalid one.
DATE DateTimeToOleDate(const wxDateTime& dt);

// Wall-clock days since 30 December 1899 00:00 on a linear scale (unlike DATE, whose fraction
// counts forward from midnight also before 1900), so that two values subtract to a span in days
// as a calendar shows it, whatever daylight saving did in between. The date must be valid.
double WallClockDays(const wxDateTime& dt);
