#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// The 106 lessons in their ten classes, and the bank the piano plays them with.
namespace lessons
{
constexpr int kLessonCount = 106;
constexpr int kClassCount = 10;
constexpr std::array<int32_t, kClassCount> kClassSizes { 10, 10, 10, 10, 10, 10, 10, 10, 10, 16 };

juce::String lessonName (int lessonIndex); // "Demo 1" for lesson index 0
juce::String className (int classIndex); // "Class 1" for class index 0

// The lesson at item of a class, or -1 when there is none.
int lessonAt (int classIndex, int item);
// The class a lesson lies in, or -1 for an index outside the lessons.
int classOf (int lessonIndex);
int firstLessonOf (int classIndex);

// The bank select value PLAY sends: 100 for a model whose name holds both
// "318" and "KR" (which then becomes the stored education bank too), else the
// stored education bank.
uint8_t bankValueFor (const juce::String& modelName, uint8_t& educationBank);
} // namespace lessons
