/*
 * Maps between flat lesson indices and (class, item) pairs. The classes are laid end to end in
 * kClassSizes order, and the module also names lessons and classes for display. bankValueFor picks
 * the bank select value and may overwrite the caller's stored education bank.
 */
#include "lessons/LessonCatalogue.h"

namespace lessons
{
// This compile-time check fails unless the class sizes add up to kLessonCount, so a change to
// either must be matched in the other.
static_assert (
    []
    {
        int sum = 0;
        for (auto s : kClassSizes)
            sum += s;
        return sum;
    }()
    == kLessonCount);

juce::String lessonName (int lessonIndex)
{
    return juce::String::formatted ("Demo %d", lessonIndex + 1);
}

juce::String className (int classIndex)
{
    return juce::String::formatted ("Class %d", classIndex + 1);
}

int firstLessonOf (int classIndex)
{
    if (classIndex < 0 || classIndex >= kClassCount)
        return -1;
    int first = 0;
    // Class 2 starts at lesson 20; class 9 starts at 90, and its 16 items run to 105.
    for (int c = 0; c < classIndex; ++c)
        first += kClassSizes[(size_t) c];
    return first;
}

int lessonAt (int classIndex, int item)
{
    const int first = firstLessonOf (classIndex);
    if (first < 0 || item < 0 || item >= kClassSizes[(size_t) classIndex])
        return -1;
    return first + item;
}

int classOf (int lessonIndex)
{
    if (lessonIndex < 0)
        return -1;
    // first is the first lesson of class c, so lesson 95 falls in class 9 (90..105).
    for (int c = 0, first = 0; c < kClassCount; first += kClassSizes[(size_t) c], ++c)
        if (lessonIndex < first + kClassSizes[(size_t) c])
            return c;
    return -1;
}

uint8_t bankValueFor (const juce::String& modelName, uint8_t& educationBank)
{
    // The new value is also written through the reference, so the caller's stored bank keeps it.
    if (modelName.contains ("318") && modelName.contains ("KR"))
        educationBank = 100;
    return educationBank;
}
} // namespace lessons
