// A bare JUCE window: the idle cost that every JUCE window has here, to set
// the program's own idle cost against.
#include <juce_gui_basics/juce_gui_basics.h>
struct App : juce::JUCEApplication {
  const juce::String getApplicationName() override { return "bare"; }
  const juce::String getApplicationVersion() override { return "1"; }
  void initialise (const juce::String&) override {
    w = std::make_unique<juce::DocumentWindow>("bare", juce::Colours::grey, juce::DocumentWindow::allButtons);
    w->setSize(1080, 800); w->setVisible(true);
  }
  void shutdown() override { w.reset(); }
  std::unique_ptr<juce::DocumentWindow> w;
};
START_JUCE_APPLICATION (App)
