#pragma once

// Every global the program shares between its parts is declared in this
// folder and defined in SharedState.cpp, and nowhere else.
#include "state/CurveTable.h"
#include "state/PianoState.h"
#include "state/RecordClock.h"
#include "state/RhythmFlags.h"
#include "state/SamplerSoundIndex.h"
#include "state/VelocityCurveBanks.h"

// Puts every shared global back to its start value. For tests and tools,
// which run many programs' worth of work in one process. Message thread,
// with no thread of the program running.
void resetSharedState();
