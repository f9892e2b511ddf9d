// The whole program with a simulated piano behind fake MIDI ports, so that it
// can be run, clicked and photographed on a machine without a piano.
#include "app/Application.h"
#include "support/PerformingPorts.h"
#include "support/PianoPorts.h"

#include <cstdlib>

namespace
{
juce::JUCEApplicationBase* create()
{
    // BRAMWELTON_PLAYER=1: someone plays the simulated piano, for the record page.
    if (std::getenv ("BRAMWELTON_PLAYER") != nullptr)
        return new NewProjectApplication ([] { return std::make_unique<PerformingPorts>(); });
    return new NewProjectApplication ([] { return std::make_unique<PianoPorts>(); });
}
} // namespace

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &create;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
