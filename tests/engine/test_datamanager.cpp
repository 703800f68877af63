/*
 * Checks the data manager's records and lists: new records come out as all-zero bytes and compare
 * equal, fixed-width UTF-16 text fields fill or cut at their capacity without touching the next
 * field or splitting a surrogate pair, and short strings keep at most 254 bytes. The list tests
 * count live items through a derived station that moves a shared counter, and check that stations
 * and legs alternate by index. The last test checks that IsDarkColor splits at luma 128.
 */
#include "engine/datamanager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads every byte of the object, padding included, since sizeof counts padding, so one stray byte
// anywhere fails the check.
template <typename T> bool AllZero(const T &rec)
{
    const auto *p = reinterpret_cast<const unsigned char *>(&rec);
    for (std::size_t i = 0; i < sizeof rec; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// Counts live items so that a list's destruction can be checked.
int gLiveStations = 0;
// Construction adds one and destruction removes one, so gLiveStations equals the number of live
// items; the override keyword requires TInputStation's destructor to be virtual, which lets the
// list delete these through base pointers.
struct CountedStation : TInputStation {
    CountedStation() { ++gLiveStations; }
    ~CountedStation() override { --gLiveStations; }
};

} // namespace

TEST(Records, NewRecordsAreAllZeroAndCompareEqual)
{
    EXPECT_TRUE(AllZero(MakeProjectInfo()));
    EXPECT_TRUE(AllZero(MakeUTMSettings()));
    EXPECT_TRUE(AllZero(MakeDatumInfo()));
    EXPECT_TRUE(MakeProjectInfo() == MakeProjectInfo());
}

TEST(Records, FixedTextFillsCapacityWithoutTerminatorAndCutsLonger)
{
    TProjectInfo p = MakeProjectInfo();
    // 512 units of a single-unit character: the test reads the whole string back, and
    // Organization[0] staying zero shows that no unit spilled past ProjectName.
    const std::u16string full(512, u'\u0E01'); // Thai letter ko kai
    SetFixedText(p.ProjectName, full);
    EXPECT_EQ(p.Organization[0], 0) << "the next field must stay untouched";
    EXPECT_EQ(FixedText(p.ProjectName), full);

    // 200 units into LoopNo come back as 128, and FromStation, the next field, keeps its leading
    // zero.
    SetFixedText(p.LoopNo, std::u16string(200, u'x'));
    EXPECT_EQ(FixedText(p.LoopNo), std::u16string(128, u'x'));
    EXPECT_EQ(p.FromStation[0], 0);

    SetFixedText(p.ToStation, u"BM-1");
    EXPECT_EQ(FixedText(p.ToStation), u"BM-1");
    // A shorter text is followed by zeros, checked at the unit right after it and at the field's
    // last unit, index 127.
    EXPECT_EQ(p.ToStation[4], 0);
    EXPECT_EQ(p.ToStation[127], 0);
}

TEST(Records, FixedTextNeverSplitsASurrogatePair)
{
    const std::u16string pair = u"\U0001D400"; // one character, two units
    struct Case {
        std::u16string text;
        std::u16string stored;
    };
    const Case cases[] = {
        // the pair would straddle the end: left out, the field ends with a zero
        {std::u16string(127, u'a') + pair, std::u16string(127, u'a')},
        // the pair fits exactly: kept, no terminator
        {std::u16string(126, u'a') + pair + u"b", std::u16string(126, u'a') + pair},
        // a lone high surrogate at the end of a short text is stored as it is
        {u"ab\xD835", u"ab\xD835"},
    };
    // Each case starts from a fresh record, so a unit left by an earlier case cannot pass for a
    // terminator.
    for (const Case &c : cases) {
        TProjectInfo p = MakeProjectInfo();
        SetFixedText(p.LoopNo, c.text);
        EXPECT_EQ(FixedText(p.LoopNo), c.stored);
        EXPECT_EQ(p.FromStation[0], 0);
    }
}

TEST(Records, ShortStringKeepsAtMost254Bytes)
{
    TDatumInfo d = MakeDatumInfo();
    SetShortString(d.DatumName, std::string(300, 'a'));
    EXPECT_EQ(d.DatumName.Length, 254);
    EXPECT_EQ(ShortStringText(d.DatumName).size(), 254u);
    SetShortString(d.EllipsoidName, "Everest 1830");
    EXPECT_EQ(ShortStringText(d.EllipsoidName), "Everest 1830");
}

TEST(Lists, DestroyingAListDestroysEveryItemOnce)
{
    {
        TInputList list;
        for (int i = 0; i < 3; ++i)
            list.Add(std::unique_ptr<TInputStation>(new CountedStation));
        EXPECT_EQ(gLiveStations, 3);
        list.Delete(1);
        EXPECT_EQ(gLiveStations, 2);
    }
    EXPECT_EQ(gLiveStations, 0);
}

TEST(Lists, NewCalcLinkIsZeroAndClear)
{
    TCalcLink leg;
    EXPECT_FALSE(leg.ShowLatDep);
    EXPECT_FALSE(leg.GridDistanceComputed);
    EXPECT_FALSE(leg.HasControlAzimuth);
    for (double v :
         {leg.UnadjustedAzimuth, leg.AdjustedAzimuth, leg.GridDistance, leg.UsedDistance, leg.Latitude, leg.Departure,
          leg.LatitudeCorrection, leg.DepartureCorrection, leg.HorizontalDistance, leg.ControlAzimuth})
        EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(leg.FromName.empty());
}

TEST(Lists, ThreeStationsAlternateWithLegsAndFollowTheOrderRule)
{
    TCalcList list;
    // Add returns the new index: stations land at even 2i and legs at odd 2i-1, so i = 2 gives leg
    // 3 and station 4, and Link(2) is null because index 2 holds a station.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            EXPECT_EQ(list.Add(std::make_unique<TCalcLink>()), 2 * i - 1);
        }
        EXPECT_EQ(list.Add(std::make_unique<TCalcStation>()), 2 * i);
    }
    ASSERT_EQ(list.Count(), 5);
    EXPECT_NE(list.Link(1), nullptr);
    EXPECT_NE(list.Link(3), nullptr);
    EXPECT_EQ(list.Link(2), nullptr);
    EXPECT_NE(list.Station(4), nullptr);
    EXPECT_TRUE(list.FollowsOrderRule());

    // Three stations in a row break the alternation; inserting a leg at index 1 still fails with
    // four items, and an empty list fails too.
    TInputList bad;
    bad.Add(std::make_unique<TInputStation>());
    bad.Add(std::make_unique<TInputStation>());
    bad.Add(std::make_unique<TInputStation>());
    EXPECT_FALSE(bad.FollowsOrderRule());
    bad.Insert(1, std::make_unique<TInputLink>());
    EXPECT_FALSE(bad.FollowsOrderRule()) << "four items cannot end with a station";
    TInputList empty;
    EXPECT_FALSE(empty.FollowsOrderRule());
}

TEST(Colours, IsDarkColorUsesLumaBelow128)
{
    // Colours are laid out 0x00BBGGRR, so 0xFF0000 is blue; the luma numbers fit the weights
    // 0.299, 0.587 and 0.114 times 255 (blue: 0.114 x 255 = 29.07), so the grey 0x7F7F7F at 127 is
    // dark and 0x818181 at 129 is not.
    EXPECT_TRUE(IsDarkColor(0xFF0000));  // pure blue (0x00BBGGRR): 29.07
    EXPECT_FALSE(IsDarkColor(0x00FF00)); // pure green: 149.685
    EXPECT_TRUE(IsDarkColor(0x000000));
    EXPECT_FALSE(IsDarkColor(0xFFFFFF));
    EXPECT_TRUE(IsDarkColor(0x0000FF)); // pure red: 76.245
    EXPECT_FALSE(IsDarkColor(0x818181));
    EXPECT_TRUE(IsDarkColor(0x7F7F7F));
}
