/*
 * Builds zero-filled record images, reads and writes fixed UTF-16 text fields, compares records
 * byte for byte, edits the owning traverse lists and tests a colour's brightness. Records start
 * with every byte zero and text setters zero-fill unused space, so the memcmp equality sees no
 * stray bytes left from earlier text.
 */
#include "engine/datamanager.h"

#include <algorithm>
#include <cstring>

TProjectInfo MakeProjectInfo()
{
    TProjectInfo p;
    std::memset(&p, 0, sizeof p);
    return p;
}

TUTMSettings MakeUTMSettings()
{
    TUTMSettings u;
    std::memset(&u, 0, sizeof u);
    return u;
}

TDatumInfo MakeDatumInfo()
{
    TDatumInfo d;
    std::memset(&d, 0, sizeof d);
    return d;
}

std::u16string FixedText(const char16_t *units, std::size_t capacity)
{
    std::size_t n = 0;
    // Stops at the first zero unit, or at capacity when the array holds no terminator.
    while (n < capacity && units[n] != 0)
        ++n;
    return std::u16string(units, n);
}

void SetFixedText(char16_t *units, std::size_t capacity, std::u16string_view text)
{
    std::size_t n = std::min(capacity, text.size());
    // A cut between the two halves of a surrogate pair would leave half a character: the cut
    // goes before the pair instead.
    if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF && text[n] >= 0xDC00 &&
        text[n] <= 0xDFFF)
        --n;
    std::copy_n(text.data(), n, units);
    std::fill(units + n, units + capacity, char16_t(0));
}

bool operator==(const TProjectInfo &a, const TProjectInfo &b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool operator==(const TUTMSettings &a, const TUTMSettings &b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool operator==(const TDatumInfo &a, const TDatumInfo &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Erasing the unique_ptr destroys the item; the index must be within range.
void TTraverseList::Delete(int index) { FItems.erase(FItems.begin() + index); }

int TTraverseList::AddItem(std::unique_ptr<TTraverseItem> item)
{
    FItems.push_back(std::move(item));
    return Count() - 1;
}

void TTraverseList::InsertItem(int index, std::unique_ptr<TTraverseItem> item)
{
    FItems.insert(FItems.begin() + index, std::move(item));
}

bool TTraverseList::FollowsOrderRule() const
{
    // An empty list or an even count cannot start and end with a station.
    if (FItems.empty() || FItems.size() % 2 == 0)
        return false;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TTraverseItem *item = FItems[i].get();
        const bool ok = (i % 2 == 0) ? dynamic_cast<const TInputStation *>(item) != nullptr
                                     : dynamic_cast<const TInputLink *>(item) != nullptr;
        if (!ok)
            return false;
    }
    return true;
}

bool IsDarkColor(TColor colour)
{
    const double r = RedOf(colour);
    const double g = GreenOf(colour);
    const double b = BlueOf(colour);
    // Weighted sum of the three channels, with green weighing most and blue least.
    return 0.114 * b + (0.587 * g + 0.299 * r) < 128.0;
}
