// Traverse data model: the shared records, stations, legs and their owning lists.
#pragma once

#include "base/colour.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// Fixed-layout records. Their byte images are stored verbatim in traverse
// files, so their layout is packed and their sizes are checked below.
// ---------------------------------------------------------------------------
#pragma pack(push, 1)

struct TProjectInfo {
    char16_t ProjectName[512];
    char16_t Organization[512];
    char16_t Location[512];
    char16_t TraverseDescription[128];
    char16_t SurveyedDate[128];
    char16_t LoopNo[128];
    char16_t FromStation[128];
    char16_t ToStation[128];
    std::uint8_t ReservedText[4096];
    bool SignSeparator;
};

struct TUTMSettings {
    bool OnUTM;
    bool UseMeanElevation;
    double MeanElevation;
    double ScaleFactor;
    double ReservedValue;
};

// A length-prefixed byte string of at most N bytes in an (N + 1)-byte field.
template <std::size_t N> struct TShortString {
    std::uint8_t Length;
    char Chars[N];
};
using TShortString254 = TShortString<254>;

struct TDatumInfo {
    std::int32_t DatumIndex;
    std::int32_t EllipsoidIndex;
    double SemiMajorAxis;
    double InvFlattening;
    TShortString254 DatumName;
    TShortString254 EllipsoidName;
};

#pragma pack(pop)

static_assert(sizeof(TProjectInfo) == 8449, "TProjectInfo must be 8449 bytes");
static_assert(sizeof(TUTMSettings) == 26, "TUTMSettings must be 26 bytes");
static_assert(sizeof(TShortString254) == 255);
static_assert(sizeof(TDatumInfo) == 534, "TDatumInfo must be 534 bytes");
static_assert(offsetof(TProjectInfo, ReservedText) == 4352);
static_assert(offsetof(TProjectInfo, SignSeparator) == 8448);
static_assert(offsetof(TDatumInfo, DatumName) == 24);
static_assert(offsetof(TDatumInfo, EllipsoidName) == 279);

// Every byte zero, as the program creates them.
TProjectInfo MakeProjectInfo();
TUTMSettings MakeUTMSettings();
TDatumInfo MakeDatumInfo();

// A text of a fixed UTF-16 array: up to its first zero unit, or the whole array.
std::u16string FixedText(const char16_t *units, std::size_t capacity);
template <std::size_t N> std::u16string FixedText(const char16_t (&units)[N]) { return FixedText(units, N); }
// Stores a text cut to the array's capacity, the rest zero-filled (no terminator when it fills the
// array). The cut never splits a surrogate pair: a pair that would not fit whole is left out.
void SetFixedText(char16_t *units, std::size_t capacity, std::u16string_view text);
template <std::size_t N> void SetFixedText(char16_t (&units)[N], std::u16string_view text)
{
    SetFixedText(units, N, text);
}

// The text of a short string: at most N bytes, whatever its length byte says.
template <std::size_t N> std::string ShortStringText(const TShortString<N> &s)
{
    return std::string(s.Chars, s.Length < N ? s.Length : N);
}
// Stores a text cut to N bytes, the rest of the field zero-filled.
template <std::size_t N> void SetShortString(TShortString<N> &s, std::string_view text)
{
    const std::size_t n = text.size() < N ? text.size() : N;
    s.Length = static_cast<std::uint8_t>(n);
    text.copy(s.Chars, n);
    std::fill(s.Chars + n, s.Chars + N, '\0');
}

bool operator==(const TProjectInfo &a, const TProjectInfo &b);
bool operator==(const TUTMSettings &a, const TUTMSettings &b);
bool operator==(const TDatumInfo &a, const TDatumInfo &b);

using TdoubleArray = std::vector<double>;
using TLongintArray = std::vector<std::int32_t>;

struct TSummaryResult {
    std::int32_t LineCount = 0;
    double MeanLatitude = 0;
    double MeanElevation = 0;
    TdoubleArray ErrorAngles;
    TdoubleArray CorrectionAngles;
    double SumObservedDistance = 0;
    double SumGridDistance = 0;
    double ErrorNorthing = 0;
    double ErrorEasting = 0;
    double LinearClosure = 0;
    double ClosingRatio = 0;
    bool UseMeanElevation = false;
    bool OnUTM = false;
};

// ---------------------------------------------------------------------------
// Stations and legs. Lists alternate them: stations at even indices, legs at
// odd ones, starting and ending with a station.
// ---------------------------------------------------------------------------

// Common root so that an owning list can hold both kinds and tell them apart.
class TTraverseItem {
public:
    virtual ~TTraverseItem() = default;
};

class TInputStation : public TTraverseItem {
public:
    bool IsHorizontalControl = false;
    std::string Name;
    double HorizontalAngle = 0;
    bool HasCoordinates = false;
    double Northing = 0;
    double Easting = 0;
    double Elevation = 0;
    bool HasAngle = false;
    bool CoordinatesValid = false;
};

class TInputLink : public TTraverseItem {
public:
    std::string FromName;
    std::string ToName;
    bool HasDistance = false;
    double HorizontalDistance = 0;
    bool HasControlAzimuth = false;
    double ControlAzimuth = 0;
    bool ShowAzimuth = false;
    bool ShowDistance = false;
    bool DistanceMeasured = false;
};

class TCalcStation : public TInputStation {
public:
    double AngleCorrection = 0;
    double AdjustedAngle = 0;
    double UnadjustedNorthing = 0;
    double UnadjustedEasting = 0;
    double UnadjustedElevation = 0;
    double AdjustedNorthing = 0;
    double AdjustedEasting = 0;
    double AdjustedElevation = 0;
};

class TCalcLink : public TInputLink {
public:
    double UnadjustedAzimuth = 0;
    double AdjustedAzimuth = 0;
    double GridDistance = 0;
    double UsedDistance = 0;
    double Latitude = 0;
    double Departure = 0;
    double LatitudeCorrection = 0;
    double DepartureCorrection = 0;
    bool ShowLatDep = false;
    bool GridDistanceComputed = false;
};

// An ordered list that owns its items: deleting, clearing or destroying it destroys them.
class TTraverseList {
public:
    TTraverseList() = default;
    TTraverseList(const TTraverseList &) = delete;
    TTraverseList &operator=(const TTraverseList &) = delete;
    TTraverseList(TTraverseList &&) = default;
    TTraverseList &operator=(TTraverseList &&) = default;
    virtual ~TTraverseList() = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    TTraverseItem *Items(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }
    TTraverseItem *operator[](int index) const { return Items(index); }
    void Delete(int index);
    void Clear() { FItems.clear(); }

    // True when stations stand at even and legs at odd indices and the list ends with a station.
    bool FollowsOrderRule() const;

protected:
    int AddItem(std::unique_ptr<TTraverseItem> item);
    void InsertItem(int index, std::unique_ptr<TTraverseItem> item);

private:
    std::vector<std::unique_ptr<TTraverseItem>> FItems;
};

class TInputList : public TTraverseList {
public:
    int Add(std::unique_ptr<TInputStation> station) { return AddItem(std::move(station)); }
    int Add(std::unique_ptr<TInputLink> leg) { return AddItem(std::move(leg)); }
    void Insert(int index, std::unique_ptr<TInputStation> station) { InsertItem(index, std::move(station)); }
    void Insert(int index, std::unique_ptr<TInputLink> leg) { InsertItem(index, std::move(leg)); }
    TInputStation *Station(int index) const { return dynamic_cast<TInputStation *>(Items(index)); }
    TInputLink *Link(int index) const { return dynamic_cast<TInputLink *>(Items(index)); }
};

class TCalcList : public TTraverseList {
public:
    int Add(std::unique_ptr<TCalcStation> station) { return AddItem(std::move(station)); }
    int Add(std::unique_ptr<TCalcLink> leg) { return AddItem(std::move(leg)); }
    TCalcStation *Station(int index) const { return dynamic_cast<TCalcStation *>(Items(index)); }
    TCalcLink *Link(int index) const { return dynamic_cast<TCalcLink *>(Items(index)); }
};

// ---------------------------------------------------------------------------
// Colours (base/colour.h).
// ---------------------------------------------------------------------------

// A colour is dark when 0.299 R + 0.587 G + 0.114 B is below 128. The value must
// already be an RGB colour (callers resolve system colours first).
bool IsDarkColor(TColor colour);
