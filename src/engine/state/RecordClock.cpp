/*
 * Defines the record clock, its click flags and the metronome switch, which starts at 1.
 */
#include "state/RecordClock.h"

RecordClock recordClock;
RecordClickFlags recordClickFlags;
std::atomic<int32_t> recordMetronomeOn { 1 };
