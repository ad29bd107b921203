// The date filter: a predefined period (an item's age in whole days against a limit) or one or
// more explicit date ranges.
#include "outlook_store.h"
#include "store/ole_date.h"

#include <cmath>

namespace {
// Day limits of the periods 1-10; period 0 takes every item.
constexpr int kPeriodDays[] = {7, 14, 21, 30, 90, 180, 270, 365, 730, 1095};
constexpr unsigned kLastPeriod = 10;

// 00:00 of the day a "%Y-%m-%d" text names; a text that is no such date gives the zero date
// (30 December 1899 00:00), as the dialogs never write one.
wxDateTime DayFromText(const wxString& text)
{
    wxDateTime day;
    wxString::const_iterator end;
    if (!day.ParseFormat(text, "%Y-%m-%d", &end) || end != text.end())
        return OleDateToDateTime(0);
    return day.ResetTime();
}
} // namespace

void COutlookStore::SetDateFilter(bool usePredefined, int periodIndex, const wxArrayString* endDates,
                                  const wxArrayString* startDates)
{
    m_bUsePredefinedPeriod = usePredefined;
    m_nPeriodIndex = periodIndex;
    for (size_t i = 0; i < endDates->size() && i < startDates->size(); ++i) {
        m_lstStartDates.push_back(DayFromText((*startDates)[i]));
        // An end date takes in its whole day: the range ends where the next day begins.
        m_lstEndDates.push_back(DayFromText((*endDates)[i]).Add(wxDateSpan::Day()));
    }
}

bool COutlookStore::TakesEveryItem() const
{
    return m_bUsePredefinedPeriod ? m_nPeriodIndex == 0 : m_lstStartDates.empty();
}

bool COutlookStore::IsDateInFilter(wxDateTime itemDate) const
{
    if (TakesEveryItem())
        return true;
    if (!itemDate.IsValid())
        return false;
    if (m_bUsePredefinedPeriod) {
        if (static_cast<unsigned>(m_nPeriodIndex) > kLastPeriod)
            return false;
        // Ages count from 0 (less than a day old) up to the limit; a date after the reference
        // moment has no age and falls in no period.
        if (WallClockDays(itemDate) > WallClockDays(m_dtNow))
            return false;
        return DaysBeforeNow(itemDate) <= kPeriodDays[m_nPeriodIndex - 1];
    }
    for (size_t i = 0; i < m_lstStartDates.size(); ++i)
        if (itemDate >= m_lstStartDates[i] && itemDate < m_lstEndDates[i])
            return true;
    return false;
}

int COutlookStore::DaysBeforeNow(wxDateTime date) const
{
    if (!date.IsValid())
        return 0;
    const double span = WallClockDays(m_dtNow) - WallClockDays(date);
    return span > 0 ? static_cast<int>(std::trunc(span)) : 0;
}
