/*
 * Converts between automation dates and wxDateTime through a linear count of wall-clock days since
 * 30 December 1899. FromWallClockDays and WallClockDays map that count to and from calendar
 * fields, and the two public conversions fold DATE's forward-running fraction before 1900 into it
 * and back.
 */
#include "ole_date.h"

#include <chrono>
#include <cmath>

namespace {
using namespace std::chrono;

constexpr double kMsPerDay = 86400000.0;
// The automation range: 1 January 100 to 31 December 9999.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958466.0;

sys_days Epoch() { return sys_days(year(1899) / December / 30); }

wxDateTime FromWallClockDays(double linear)
{
    double whole = std::floor(linear);
    // Rounding to the millisecond can reach a whole day: a fraction of 0.9999999999 gives 86400000
    // ms, which carries into the next day at midnight rather than building hour 24.
    long long ms = std::llround((linear - whole) * kMsPerDay);
    if (ms >= static_cast<long long>(kMsPerDay)) {
        whole += 1;
        ms = 0;
    }
    const year_month_day ymd(Epoch() + days(static_cast<long long>(whole)));
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(static_cast<unsigned>(ymd.day())),
                      static_cast<wxDateTime::Month>(static_cast<unsigned>(ymd.month()) - 1),
                      static_cast<int>(ymd.year()), static_cast<wxDateTime::wxDateTime_t>(ms / 3600000),
                      static_cast<wxDateTime::wxDateTime_t>(ms / 60000 % 60),
                      static_cast<wxDateTime::wxDateTime_t>(ms / 1000 % 60),
                      static_cast<wxDateTime::wxDateTime_t>(ms % 1000));
}
} // namespace

double WallClockDays(const wxDateTime& dt)
{
    const wxDateTime::Tm tm = dt.GetTm();
    const sys_days day(year(tm.year) / month(static_cast<unsigned>(tm.mon) + 1) / tm.mday);
    const double ms = ((tm.hour * 60.0 + tm.min) * 60.0 + tm.sec) * 1000.0 + tm.msec;
    return static_cast<double>((day - Epoch()).count()) + ms / kMsPerDay;
}

wxDateTime OleDateToDateTime(DATE date)
{
    if (!std::isfinite(date) || date <= kFirstDay - 1 || date >= kLastDay)
        return wxDateTime();
    if (date >= 0)
        return FromWallClockDays(date);
    // Before 1900 the whole days count backwards but the fraction still runs forward from midnight.
    const double whole = std::ceil(date);
    // Example: -1.25 (29 December 1899, 06:00) has whole -1, and -1 + 0.25 = -0.75, whose floor -1
    // is that day and whose fraction 0.25 is 06:00.
    return FromWallClockDays(whole + (whole - date));
}

DATE DateTimeToOleDate(const wxDateTime& dt)
{
    if (!dt.IsValid())
        return 0;
    const double linear = WallClockDays(dt);
    if (linear >= 0)
        return linear;
    const double whole = std::floor(linear);
    // The reverse fold: -0.75 has whole -1 and fraction 0.25, giving -1 - 0.25 = -1.25.
    return whole - (linear - whole);
}
