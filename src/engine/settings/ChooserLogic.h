#pragma once

#include "state/PianoState.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// The arithmetic of the two-level chooser, apart from any component: where a
// group starts, which group and item a flat index falls in, how much of the
// piano's catalogue the chooser can hold.
namespace chooser
{
constexpr int groupNameCapacity = 50;
constexpr int groupSizeCapacity = 30;
constexpr int itemCapacity = 2000;
constexpr int catalogueGroupCapacity = 16; // entries of PianoCatalogue::voiceGroupSizes

using GroupSizes = std::array<int, groupSizeCapacity>;

// Group counts and sizes written by an owner are trusted no further than the
// tables reach: counts are kept within the tables, negative sizes count as 0.
int usableGroupCount (int groupCount) noexcept;
int usableSize (int size) noexcept;

// Sum of the sizes of the groups before g (0 for g <= 0), at most itemCapacity.
int groupStart (const GroupSizes& sizes, int groupCount, int g) noexcept;
// Sum of the sizes of groups 0..g (0 for a negative g), at most itemCapacity.
int groupEnd (const GroupSizes& sizes, int groupCount, int g) noexcept;
// Items group g can show: its size, cut where the item table ends.
int shownItemCount (const GroupSizes& sizes, int groupCount, int g) noexcept;

struct Position
{
    int group = 0, item = 0;
    bool operator== (const Position& o) const noexcept { return group == o.group && item == o.item; }
};

// The group and item of a flat index; none for an index outside every group.
std::optional<Position> locate (const GroupSizes& sizes, int groupCount, int flatIndex) noexcept;
// The flat index of (group, item); none when either is outside.
std::optional<int> flatIndex (const GroupSizes& sizes, int groupCount, Position p) noexcept;

// What of the piano's voice catalogue a chooser shows: at most 16 groups (the
// catalogue keeps 16 sizes), items no more than the reported count, the names
// that exist and the chooser's table.
struct CatalogueShape
{
    int groupCount = 1; // 1 for a catalogue of one group or none
    int itemCount = 0;
};
CatalogueShape catalogueShape (const PianoCatalogue& catalogue) noexcept;
// The catalogue's group sizes for the groups of its shape, each cut where the
// voices of the shape end: a group never offers a voice the piano does not have.
GroupSizes catalogueGroupSizes (const PianoCatalogue& catalogue) noexcept;

// The lessons: ten classes, nine of ten lessons and a last of sixteen.
constexpr int lessonClassCount = 10;
constexpr int lessonCount = 106;
GroupSizes lessonClassSizes() noexcept;

// Which voice a voice chooser sets, by its component name; none for any other name.
std::optional<ParameterId> voiceIdForChooser (const juce::String& chooserName);
} // namespace chooser
