/*
 * Checks conversion between OLE dates and wxDateTime, and COutlookStore's date filter. The filter
 * has a period mode, where an index picks a day limit on the age before the reader's reference
 * moment, and a range mode, where inclusive whole days run from start to end. Dates relative to
 * "now" are built from the store's own reference time, so results don't depend on when the test
 * runs. The tests also cover DaysBeforeNow truncation and the way later SetDateFilter calls change
 * the mode.
 */
#include "store/ole_date.h"
#include "store/outlook_store.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A date the given number of calendar days (with fraction) before the reader's reference moment.
wxDateTime DaysAgo(const COutlookStore& store, double days)
{
    // Goes through OLE days: the reference moment as a day number minus `days`. A negative `days`
    // gives a date after the reference moment, and a fraction gives hours, e.g. 1.0/24 is one hour
    // back.
    return OleDateToDateTime(WallClockDays(store.GetReferenceTime()) - days);
}

wxDateTime At(int year, wxDateTime::Month month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // wxDateTime takes day, month and year in that order, then the time; the result is local time.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute),
                      static_cast<wxDateTime::wxDateTime_t>(second));
}

wxArrayString Texts(std::initializer_list<const char*> texts)
{
    wxArrayString out;
    for (const char* t : texts)
        out.Add(t);
    return out;
}

void SetRanges(COutlookStore& store, std::initializer_list<const char*> starts, std::initializer_list<const char*> ends)
{
    const wxArrayString startDates = Texts(starts), endDates = Texts(ends);
    // Ends go third and starts fourth; `false` selects range mode, and the period index is passed
    // as 0.
    store.SetDateFilter(false, 0, &endDates, &startDates);
}

void SetPeriod(COutlookStore& store, int index)
{
    const wxArrayString none;
    // `true` selects period mode; both range lists are passed empty.
    store.SetDateFilter(true, index, &none, &none);
}

} // namespace

TEST(OleDate, ConvertsBothWays)
{
    const struct {
        double ole;
        wxDateTime local;
    } cases[] = {
        {0.0, At(1899, wxDateTime::Dec, 30)},
        {1.5, At(1899, wxDateTime::Dec, 31, 12)},
        {-1.25, At(1899, wxDateTime::Dec, 29, 6)},
        {45292.75, At(2024, wxDateTime::Jan, 1, 18)},
        {45351.0 + 1.0 / 86400, At(2024, wxDateTime::Feb, 29, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ole);
        const wxDateTime converted = OleDateToDateTime(c.ole);
        ASSERT_TRUE(converted.IsValid());
        EXPECT_EQ(converted.Format("%Y-%m-%d %H:%M:%S"), c.local.Format("%Y-%m-%d %H:%M:%S"));
        // 1e-8 of a day is under a millisecond.
        EXPECT_NEAR(DateTimeToOleDate(c.local), c.ole, 1e-8);
    }
    // -657434 and 2958465.5 are the first and last moments accepted; a day beyond either end, NaN
    // and huge values all give an invalid date.
    EXPECT_EQ(OleDateToDateTime(-657434.0).Format("%Y-%m-%d %H:%M"), "0100-01-01 00:00");
    EXPECT_EQ(OleDateToDateTime(2958465.5).Format("%Y-%m-%d %H:%M"), "9999-12-31 12:00");
    EXPECT_FALSE(OleDateToDateTime(-657435.0).IsValid());
    EXPECT_FALSE(OleDateToDateTime(2958466.0).IsValid());
    EXPECT_FALSE(OleDateToDateTime(std::nan("")).IsValid());
    EXPECT_FALSE(OleDateToDateTime(1e12).IsValid());
    // An invalid wxDateTime converts to day 0.
    EXPECT_EQ(DateTimeToOleDate(wxDateTime()), 0.0);
}

TEST(DateFilter, PeriodZeroTakesEveryItem)
{
    COutlookStore store;
    SetPeriod(store, 0);
    // Period 0 has no limit: very old, future and invalid dates all pass.
    EXPECT_TRUE(store.IsDateInFilter(DaysAgo(store, 5000)));
    EXPECT_TRUE(store.IsDateInFilter(DaysAgo(store, -3)));
    EXPECT_TRUE(store.IsDateInFilter(wxDateTime()));
}

TEST(DateFilter, PeriodsCountAgesFromZeroToTheirLimit)
{
    // The day limit for each period index from 1 to 10.
    const int limits[] = {7, 14, 21, 30, 90, 180, 270, 365, 730, 1095};
    for (int index = 1; index <= 10; ++index) {
        SCOPED_TRACE(index);
        COutlookStore store;
        SetPeriod(store, index);
        const int limit = limits[index - 1];
        EXPECT_TRUE(store.IsDateInFilter(store.GetReferenceTime()));
        EXPECT_TRUE(store.IsDateInFilter(DaysAgo(store, 1.0 / 24))) << "an hour old";
        // Age is counted in whole days, so for index 1 an age of 7 days and 23 hours still counts
        // as 7 and passes, while 8 days and one minute fails.
        EXPECT_TRUE(store.IsDateInFilter(DaysAgo(store, limit + 23.0 / 24))) << "age still within the limit";
        EXPECT_FALSE(store.IsDateInFilter(DaysAgo(store, limit + 1 + 1.0 / 1440))) << "a day past the limit";
        // A date one minute after the reference moment fails in every limited period, unlike
        // period 0.
        EXPECT_FALSE(store.IsDateInFilter(DaysAgo(store, -1.0 / 1440))) << "after the reference moment";
        EXPECT_FALSE(store.IsDateInFilter(wxDateTime())) << "invalid date";
    }
}

TEST(DateFilter, PeriodIndexOutOfRangeTakesNothing)
{
    // Indexes past the table and negative ones reject even dates a few hours old.
    for (int index : {11, 12, -1}) {
        SCOPED_TRACE(index);
        COutlookStore store;
        SetPeriod(store, index);
        EXPECT_FALSE(store.IsDateInFilter(DaysAgo(store, 2)));
        EXPECT_FALSE(store.IsDateInFilter(DaysAgo(store, 0.5)));
    }
}

TEST(DateFilter, DaysBeforeNowTruncatesAndIsZeroForLaterOrInvalidDates)
{
    COutlookStore store;
    // 2 days 23 hours truncates to 2; ages under a day, future dates and invalid dates all give 0.
    EXPECT_EQ(store.DaysBeforeNow(DaysAgo(store, 2 + 23.0 / 24)), 2);
    EXPECT_EQ(store.DaysBeforeNow(DaysAgo(store, 0.5)), 0);
    EXPECT_EQ(store.DaysBeforeNow(DaysAgo(store, -4)), 0);
    EXPECT_EQ(store.DaysBeforeNow(store.GetReferenceTime()), 0);
    EXPECT_EQ(store.DaysBeforeNow(wxDateTime()), 0);
}

TEST(DateFilter, RangeTakesWholeDaysFromStartToEnd)
{
    COutlookStore store;
    // Each range covers whole days, so the end day holds up to 23:59:59 on 31 Jan and the next
    // midnight is outside.
    SetRanges(store, {"2024-01-01"}, {"2024-01-31"});
    const struct {
        wxDateTime date;
        bool in;
    } cases[] = {
        {At(2023, wxDateTime::Dec, 31, 23, 59, 59), false},
        {At(2024, wxDateTime::Jan, 1), true},
        {At(2024, wxDateTime::Jan, 15, 12), true},
        {At(2024, wxDateTime::Jan, 31), true},
        {At(2024, wxDateTime::Jan, 31, 10), true},
        {At(2024, wxDateTime::Jan, 31, 23, 59, 59), true},
        {At(2024, wxDateTime::Feb, 1), false},
        {wxDateTime(), false},
    };
    for (const auto& c : cases) {
        // An invalid date cannot be formatted as ISO, so it is traced as "invalid".
        SCOPED_TRACE(c.date.IsValid() ? c.date.FormatISOCombined() : "invalid");
        EXPECT_EQ(store.IsDateInFilter(c.date), c.in);
    }
}

TEST(DateFilter, OneDayRangeHoldsThatWholeDay)
{
    COutlookStore store;
    SetRanges(store, {"2024-03-10"}, {"2024-03-10"});
    EXPECT_TRUE(store.IsDateInFilter(At(2024, wxDateTime::Mar, 10)));
    EXPECT_TRUE(store.IsDateInFilter(At(2024, wxDateTime::Mar, 10, 10)));
    EXPECT_FALSE(store.IsDateInFilter(At(2024, wxDateTime::Mar, 9, 23, 59, 59)));
    EXPECT_FALSE(store.IsDateInFilter(At(2024, wxDateTime::Mar, 11)));
}

TEST(DateFilter, AnyOfSeveralRangesTakesTheItem)
{
    COutlookStore store;
    // The second and third ranges overlap; a date passes if any range holds it, and 20 Jun 18:00
    // falls inside the third range's last day.
    SetRanges(store, {"2024-01-01", "2024-06-01", "2024-06-10"}, {"2024-01-05", "2024-06-15", "2024-06-20"});
    EXPECT_TRUE(store.IsDateInFilter(At(2024, wxDateTime::Jan, 3)));
    EXPECT_TRUE(store.IsDateInFilter(At(2024, wxDateTime::Jun, 12)));
    EXPECT_TRUE(store.IsDateInFilter(At(2024, wxDateTime::Jun, 20, 18)));
    EXPECT_FALSE(store.IsDateInFilter(At(2024, wxDateTime::Mar, 1)));
}

TEST(DateFilter, NoRangesTakesEveryItem)
{
    COutlookStore store;
    // Range mode with no ranges accepts everything, invalid dates included.
    SetRanges(store, {}, {});
    EXPECT_TRUE(store.IsDateInFilter(At(1990, wxDateTime::May, 5)));
    EXPECT_TRUE(store.IsDateInFilter(wxDateTime()));
}

TEST(DateFilter, EndDatesComeThirdAndStartDatesFourth)
{
    COutlookStore store;
    const wxArrayString ends = Texts({"2024-02-10"}), starts = Texts({"2024-02-01"});
    // Built by hand to show the order of the arguments; swapping the two arrays would give a range
    // that ends before it starts.
    store.SetDateFilter(false, 0, &ends, &starts);
    EXPECT_TRUE(store.IsDateInFilter(At(2024, wxDateTime::Feb, 5)));
    EXPECT_FALSE(store.IsDateInFilter(At(2024, wxDateTime::Feb, 11)));
}

TEST(DateFilter, RepeatedCallsKeepTheOutcomeAndLaterCallsReplaceTheMode)
{
    COutlookStore once, twice;
    SetRanges(once, {"2024-01-01"}, {"2024-01-31"});
    SetRanges(twice, {"2024-01-01"}, {"2024-01-31"});
    // Setting the same ranges again leaves every outcome as it was after one call.
    SetRanges(twice, {"2024-01-01"}, {"2024-01-31"});
    for (const wxDateTime& d : {At(2023, wxDateTime::Dec, 31, 12), At(2024, wxDateTime::Jan, 10),
                                At(2024, wxDateTime::Jan, 31, 22), At(2024, wxDateTime::Feb, 2)})
        EXPECT_EQ(once.IsDateInFilter(d), twice.IsDateInFilter(d)) << d.FormatISOCombined();

    // A period set after ranges wins; ranges set after it add to those held.
    SetPeriod(twice, 1);
    // Period 1 (7 days) replaces the range mode, so 10 Jan no longer passes although its range is
    // still held.
    EXPECT_FALSE(twice.IsDateInFilter(At(2024, wxDateTime::Jan, 10)));
    EXPECT_TRUE(twice.IsDateInFilter(DaysAgo(twice, 3)));
    SetRanges(twice, {"2024-03-01"}, {"2024-03-01"});
    // Setting only 1 Mar brings 10 Jan back, so ranges from earlier calls are kept alongside the
    // new one.
    EXPECT_TRUE(twice.IsDateInFilter(At(2024, wxDateTime::Jan, 10)));
    EXPECT_TRUE(twice.IsDateInFilter(At(2024, wxDateTime::Mar, 1, 8)));
}

TEST(DateFilter, UnreadableDateTextBecomesTheZeroDate)
{
    COutlookStore store;
    // Neither text parses, so both ends become OLE day 0 and the range is the single day 30 Dec
    // 1899.
    SetRanges(store, {"not a date"}, {"2024-13-45"});
    EXPECT_FALSE(store.IsDateInFilter(At(2024, wxDateTime::Jan, 10)));
    EXPECT_TRUE(store.IsDateInFilter(At(1899, wxDateTime::Dec, 30, 12)));
}
