/*
 * Defines the single program-wide instance of the velocity curve banks.
 */
#include "curves/VelocityCurveBanks.h"

VelocityCurveBanks velocityCurveBanks;
