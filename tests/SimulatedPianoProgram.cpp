// The whole program with a simulated piano behind fake MIDI ports, so that it
// can be run, clicked and photographed on a machine without a piano.
#include "app/Application.h"
#include "support/PerformingPorts.h"
#include "support/PianoPorts.h"
#include "support/ScoreDemo.h"

#include <cstdlib>

namespace
{
int gArgc = 0;
char** gArgv = nullptr;
PianoPorts* simulatedPorts = nullptr;

juce::JUCEApplicationBase* create()
{
    // BRAMWELTON_PLAYER=1: someone plays the simulated piano, for the record page.
    if (std::getenv ("BRAMWELTON_PLAYER") != nullptr)
        return new NewProjectApplication ([] { return std::make_unique<PerformingPorts>(); });
    // A demonstration of the score when asked for; the program itself reads no options.
    ScoreDemo::startFromCommandLine (gArgc, gArgv, [] { return simulatedPorts; });
    return new NewProjectApplication ([] {
        auto ports = std::make_unique<PianoPorts>();
        // BRAMWELTON_PIANO_CURVES=N (1..7): a model with N touch curves, the
        // last one selected, for pictures of the curve list.
        if (const char* curves = std::getenv ("BRAMWELTON_PIANO_CURVES"))
        {
            const int n = juce::jlimit (1, 7, std::atoi (curves));
            ports->piano.catalogue.curveCount = n;
            ports->piano.catalogue.selectedCurve = n - 1; // counted from 0
        }
        simulatedPorts = ports.get();
        return ports;
    });
}
} // namespace

int main (int argc, char* argv[])
{
    gArgc = argc;
    gArgv = argv;
    juce::JUCEApplicationBase::createInstance = &create;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
