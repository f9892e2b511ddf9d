#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Window tests run inside a JUCEApplication: a plain console process would get
// Xlib's default error handler, which exits on the first harmless X error.
namespace
{
int gArgc = 0;
char** gArgv = nullptr;

class WindowTestApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bramwelton window tests"; }
    const juce::String getApplicationVersion() override { return "1.02"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            std::fputs ("window tests need a display (run them under xvfb-run)\n", stderr);
            setApplicationReturnValue (1);
            quit();
            return;
        }
        ::testing::InitGoogleTest (&gArgc, gArgv);
        setApplicationReturnValue (RUN_ALL_TESTS());
        quit();
    }

    void shutdown() override {}
};
} // namespace

int main (int argc, char** argv)
{
    gArgc = argc;
    gArgv = argv;
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new WindowTestApplication(); };
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
