/*
 * Converts per-group item counts into places in one flat item list and back, and fits the piano's
 * voice catalogue and the lesson classes into that shape. No function keeps state: each one sums
 * the sizes array again on every call. Counts and sizes are clamped to the table capacities before
 * use, so every start and end lies within 0..itemCapacity.
 */
#include "settings/ChooserLogic.h"

namespace chooser
{
int usableGroupCount (int groupCount) noexcept
{
    return juce::jlimit (0, groupSizeCapacity, groupCount);
}

int usableSize (int size) noexcept
{
    return juce::jlimit (0, itemCapacity, size);
}

int groupStart (const GroupSizes& sizes, int groupCount, int g) noexcept
{
    // A negative g skips the loop and gives 0. With sizes {3, 5, 2}, g = 2 sums 3 + 5 = 8.
    const int last = juce::jmin (g, usableGroupCount (groupCount));
    int start = 0;
    for (int i = 0; i < last; ++i)
        start = juce::jmin (itemCapacity, start + usableSize (sizes[(size_t) i]));
    return start;
}

int groupEnd (const GroupSizes& sizes, int groupCount, int g) noexcept
{
    if (g < 0)
        return 0;
    return groupStart (sizes, groupCount, g + 1);
}

int shownItemCount (const GroupSizes& sizes, int groupCount, int g) noexcept
{
    if (!juce::isPositiveAndBelow (g, usableGroupCount (groupCount)))
        return 0;
    return groupEnd (sizes, groupCount, g) - groupStart (sizes, groupCount, g);
}

std::optional<Position> locate (const GroupSizes& sizes, int groupCount, int flatIndex) noexcept
{
    if (flatIndex < 0)
        return std::nullopt;
    const int n = usableGroupCount (groupCount);
    // The first group whose end passes the index holds it, and empty groups are skipped because
    // their end equals their start. With sizes {3, 5}, index 4 misses group 0 (end 3) and lands in
    // group 1 at item 4 - 3 = 1.
    for (int g = 0; g < n; ++g)
        if (groupEnd (sizes, n, g) > flatIndex)
            return Position { g, flatIndex - groupStart (sizes, n, g) };
    return std::nullopt;
}

std::optional<int> flatIndex (const GroupSizes& sizes, int groupCount, Position p) noexcept
{
    // A group outside the count shows 0 items, so this one check rejects both a bad group and a
    // bad item.
    if (!juce::isPositiveAndBelow (p.item, shownItemCount (sizes, groupCount, p.group)))
        return std::nullopt;
    return groupStart (sizes, groupCount, p.group) + p.item;
}

CatalogueShape catalogueShape (const PianoCatalogue& catalogue) noexcept
{
    CatalogueShape shape;
    shape.groupCount = juce::jlimit (1, catalogueGroupCapacity, (int) catalogue.voiceGroupCount);
    const int named = (int) juce::jmin (catalogue.voiceNames.size(), (size_t) itemCapacity);
    shape.itemCount = juce::jlimit (0, named, (int) catalogue.voiceCount);
    return shape;
}

GroupSizes catalogueGroupSizes (const PianoCatalogue& catalogue) noexcept
{
    const auto shape = catalogueShape (catalogue);
    GroupSizes sizes {};
    int start = 0;
    for (int g = 0; g < shape.groupCount; ++g)
    {
        // Each group is cut to the voices still left. With 10 items and sizes {6, 6} the result is
        // {6, 4}, and groups past the shape's count stay 0.
        sizes[(size_t) g] = juce::jmin ((int) catalogue.voiceGroupSizes[(size_t) g], shape.itemCount - start);
        start += sizes[(size_t) g];
    }
    return sizes;
}

GroupSizes lessonClassSizes() noexcept
{
    GroupSizes sizes {};
    for (int c = 0; c < lessonClassCount; ++c)
        sizes[(size_t) c] = c == lessonClassCount - 1 ? 16 : 10;
    return sizes;
}

std::optional<ParameterId> voiceIdForChooser (const juce::String& chooserName)
{
    if (chooserName == "mainvoicechose")
        return pid::voiceMain;
    if (chooserName == "splitoicechose")
        return pid::voiceSplit;
    if (chooserName == "layervoicechose")
        return pid::voiceLayer;
    return std::nullopt;
}
} // namespace chooser
