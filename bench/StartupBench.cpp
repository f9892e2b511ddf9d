// Time from process start to the first painted frame of the main window.
// Run under a display (xvfb-run).
#include "app/Application.h"
#include "support/FakeMidiPorts.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
// Seconds since boot at which this process started, from /proc.
double processStartSeconds()
{
    // Field 22 of /proc/self/stat is the start time in clock ticks since boot; parsing starts
    // after the last ')' because the command name in field 2 may hold spaces, so the first token
    // read is field 3.
    std::ifstream stat ("/proc/self/stat");
    std::string line;
    std::getline (stat, line);
    std::istringstream fields (line.substr (line.rfind (')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            return std::stod (field) / (double) sysconf (_SC_CLK_TCK);
    // Reached when the line has fewer than 22 fields.
    return 0.0;
}

// CLOCK_BOOTTIME shares the since-boot base of the /proc start time, so the two can be subtracted.
double uptimeSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_BOOTTIME, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

// Sits on top of the content and notes when it is first painted.
struct FirstPaint final : juce::Component
{
    // Ignores mouse clicks so the overlay does not block the window beneath it.
    FirstPaint() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override
    {
        // Keeps only the first paint; later repaints leave the time unchanged.
        if (paintedAt == 0.0)
            paintedAt = uptimeSeconds();
    }
    double paintedAt = 0.0;
};

class StartupBench final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "startup bench"; }
    const juce::String getApplicationVersion() override { return "1.02"; }

    void initialise (const juce::String&) override
    {
        // Without a display nothing can paint, so the program exits with code 1 at once.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            std::puts ("needs a display");
            setApplicationReturnValue (1);
            quit();
            return;
        }
        // Times only the window's constructor, separately from the time to first paint.
        const double constructStart = uptimeSeconds();
        window = std::make_unique<NewProjectApplication::MainWindow> ("Bramwelton 1.02", std::make_unique<FakeMidiPorts>());
        constructed = uptimeSeconds() - constructStart;
        auto& content = window->content();
        // Added last, brought to front and given the content's full bounds, so it paints whenever
        // the content first paints.
        content.addAndMakeVisible (probe);
        probe.setBounds (content.getLocalBounds());
        probe.toFront (false);
        poll();
    }

    // Rechecks every millisecond through the message loop until the probe has painted, then prints
    // both times and quits.
    void poll()
    {
        if (probe.paintedAt == 0.0)
        {
            juce::Timer::callAfterDelay (1, [this] { poll(); });
            return;
        }
        std::printf ("process start to first painted frame: %.1f ms (window and pages built in %.1f ms)\n",
                     (probe.paintedAt - processStartSeconds()) * 1000.0, constructed * 1000.0);
        quit();
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<NewProjectApplication::MainWindow> window;
    FirstPaint probe;
    double constructed = 0.0;
};
} // namespace

START_JUCE_APPLICATION (StartupBench)
