/*
 * Decodes the piano's catalogue messages. read() rejects unknown subcommands and messages shorter
 * than their minimumSize, then stores names, counts and group sizes in pianoCatalogue and the
 * curve and effect counts in pianoParameters, returning a PageCall when a page must rebuild a
 * list. Voice and style names pass through a NumberedList: after a count message they wait in a
 * map by index until finish() builds the numbered placeholders and lays them over those. With no
 * count pending, they go straight into the existing list. The reverb and chorus lists restart from
 * "Off" on 0E 0B and grow by one name per message.
 */
#include "link/CatalogueReader.h"

#include "state/VelocityCurveBanks.h"
#include "state/PianoState.h"

#include <algorithm>

namespace
{
// A name field: at most `length` bytes from `from`, ending early at a zero
// byte, an F7 or the end of the frame.
std::string readName (const uint8_t* d, size_t size, size_t from, int length)
{
    std::string name;
    // The length comes from the message's length byte at index 2; a length of 0 gives an empty
    // name.
    for (size_t i = from; i < size && (int) (i - from) < length; ++i)
    {
        if (d[i] == 0x00 || d[i] == 0xF7)
            break;
        name += (char) d[i];
    }
    return name;
}

template <typename List>
void setIfInside (List& list, int index, std::string value)
{
    // An index outside the list is dropped; the list never grows here.
    if (index >= 0 && (size_t) index < list.size())
        list[(size_t) index] = std::move (value);
}

void storeGroupSizes (std::array<uint8_t, 16>& sizes, const uint8_t* d, size_t size, int n)
{
    // sizes follow the count at byte 3; only what the frame carries is read
    for (int i = 0; i < n && i < (int) sizes.size() && (size_t) (3 + i) < size; ++i)
        sizes[(size_t) i] = d[3 + i];
}

void appendName (std::vector<std::string>& list, std::string name)
{
    // Names past the cap are dropped, so the list holds at most 128 entries.
    if (list.size() < CatalogueReader::maxEffectNames)
        list.push_back (std::move (name));
}

// The bytes each subcommand needs (command and subcommand included).
size_t minimumSize (uint8_t sub)
{
    // Each size covers the highest byte the subcommand reads as a number. For example, 0E 03 reads
    // its count from bytes 3 and 4, so it needs 5.
    switch (sub)
    {
        case 0x0E:                       return 3;
        case 0x01: case 0x02:
        case 0x06: case 0x70:            return 3;
        case 0x0A: case 0x0B:            return 4;
        case 0x07: case 0x0C: case 0x0D:
        case 0x71:                       return 4;
        case 0x03: case 0x04:
        case 0x05: case 0x08:            return 5;
        default:                         return 0; // no such message
    }
}
} // namespace

void CatalogueReader::NumberedList::resize (int newCount)
{
    // Names received for an earlier count are discarded; names arriving from now on wait in the
    // map.
    pending = true;
    count = newCount;
    names.clear();
}

void CatalogueReader::NumberedList::set (std::vector<std::string>& list, int index, std::string name)
{
    if (! pending)
    {
        setIfInside (list, index, std::move (name));
        return;
    }
    // Indices outside the new count are dropped; a repeated index keeps the later name.
    if (index >= 0 && index < count)
        names[index] = std::move (name);
}

void CatalogueReader::NumberedList::make (std::vector<std::string>& list, const char* stem)
{
    if (! pending)
        return;
    list.clear();
    list.reserve ((size_t) std::max (count, 0));
    // Placeholders are numbered from 1: count 3 with stem "Voice  " gives "Voice  1" to "Voice
    // 3".
    for (int i = 1; i <= count; ++i)
        list.push_back (stem + std::to_string (i));
    for (auto& [index, name] : names)
        list[(size_t) index] = std::move (name);
    pending = false;
    names.clear();
}

void CatalogueReader::finish()
{
    // Two blanks: the piano's own placeholder text, kept as it is.
    voices.make (pianoCatalogue.voiceNames, "Voice  ");
    styles.make (pianoCatalogue.styleNames, "Style  ");
}

CatalogueReader::PageCall CatalogueReader::read (const uint8_t* d, size_t size)
{
    if (size < 2)
        return PageCall::none;
    const uint8_t sub = d[1];
    const size_t needed = minimumSize (sub);
    if (needed == 0 || size < needed)
        return PageCall::none;

    auto& cat = pianoCatalogue;
    auto& block = pianoParameters;
    const auto at = [d, size] (size_t i) -> int { return i < size ? d[i] : 0; };

    switch (sub)
    {
        case 0x01: cat.modelName = readName (d, size, 3, at (2)); break;
        case 0x02: cat.secondName = readName (d, size, 3, at (2)); break;

        case 0x03:
            // Two 7-bit bytes, high first: 01 05 gives 133.
            cat.voiceCount = at (3) * 128 + at (4);
            voices.resize (cat.voiceCount);
            break;

        case 0x04:
        {
            const int index = at (3) * 128 + at (4);
            voices.set (cat.voiceNames, index, readName (d, size, 5, at (2)));
            // Either index arriving sets both fixed names, so for this model they replace whatever
            // the piano sends for slots 4 and 7.
            if (cat.modelName.find ("Lumivelle 500") != std::string::npos && (index == 4 || index == 7))
            {
                voices.set (cat.voiceNames, 4, "Clavinet");
                voices.set (cat.voiceNames, 7, "Vibraphone");
            }
            break;
        }

        case 0x05:
            cat.styleCount = at (3) * 128 + at (4);
            // A count of 0 leaves the style list as it is.
            if (cat.styleCount != 0)
                styles.resize (cat.styleCount);
            break;

        case 0x06:
        case 0x70:
        {
            const int n = at (2);
            const bool style = sub == 0x06;
            (style ? cat.styleGroupCount : cat.voiceGroupCount) = (uint8_t) n;
            if (n >= 2)
            {
                (style ? cat.styleGroupNames : cat.voiceGroupNames).assign ((size_t) n, "Group");
                storeGroupSizes (style ? cat.styleGroupSizes : cat.voiceGroupSizes, d, size, n);
            }
            break;
        }

        case 0x07: setIfInside (cat.styleGroupNames, at (3), readName (d, size, 4, at (2))); break;
        case 0x08: styles.set (cat.styleNames, at (3) * 127 + at (4), readName (d, size, 5, at (2))); break;

        case 0x71:
            if (cat.voiceGroupCount >= 2)
                setIfInside (cat.voiceGroupNames, at (3), readName (d, size, 4, at (2)));
            break;

        case 0x0A:
            // Kept as the piano said: its user curve comes after all of its
            // own, though the preset table keeps only five of them.
            block.curveCount = VelocityCurveBanks::listedCurveCount (at (2));
            block.selectedCurve = VelocityCurveBanks::boundedSelection (at (3), block.curveCount);
            return PageCall::curveList;

        case 0x0B:
            block.reverbTypeCount = at (2);
            block.chorusTypeCount = at (3);
            // Emptied first, so that a catalogue sent twice gives the same lists.
            cat.reverbTypeNames = { "Off" };
            cat.chorusTypeNames = { "Off" };
            break;

        case 0x0C: appendName (cat.reverbTypeNames, readName (d, size, 4, at (2))); break;

        case 0x0D:
        {
            const auto before = cat.chorusTypeNames.size();
            appendName (cat.chorusTypeNames, readName (d, size, 4, at (2)));
            // Fires once, when the list, "Off" included, reaches the chorus count. With a count of
            // 4, that is after the third name. A name dropped at the cap does not fire it again.
            if (cat.chorusTypeNames.size() != before && (int) cat.chorusTypeNames.size() == block.chorusTypeCount)
                return PageCall::effectLists;
            break;
        }

        case 0x0E: cat.voicePageFeature = (uint8_t) at (2); break;

        default: break;
    }
    return PageCall::none;
}
