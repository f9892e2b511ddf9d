#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class tempojiajianzhuanyong;

// The owner of a tempo control hears every change through this.
class tempojiajianzhuanyongcallback
{
public:
    virtual ~tempojiajianzhuanyongcallback() = default;
    virtual void tempoChanged (tempojiajianzhuanyong* control) = 0;
};

// The rhythm page's small tempo control: minus, plus, "Tempo :" and the
// value as "%d BPM". An invisible slider "tempocpt" mirrors the value, so
// the owner hears each change once at once and once more when the slider's
// asynchronous notification arrives. Message thread.
class tempojiajianzhuanyong final : public juce::Component,
                                    private juce::Button::Listener,
                                    private juce::Slider::Listener
{
public:
    explicit tempojiajianzhuanyong (tempojiajianzhuanyongcallback* owner);
    ~tempojiajianzhuanyong() override;

    // The rhythm page's range, 40..200.
    void setRange();
    // Ignored outside the range.
    void setValue (int v);
    void updateLabel (int v);

    int getValue() const noexcept { return value; }
    juce::Button& minusButton() { return minus; }
    juce::Button& plusButton() { return plus; }
    const juce::Label& valueLabel() const { return valueLbl; }

    void paint (juce::Graphics&) override;
    void resized() override;

    // Where the end caps behind the minus and plus buttons lie; a black line
    // parts each from the field between them.
    juce::Rectangle<int> capArea (bool left) const;

private:
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    int maxValue = 10, minValue = 0, value = 5;
    tempojiajianzhuanyongcallback* owner;

    juce::ImageButton minus { "new button" }, plus { "new button" };
    juce::Label valueLbl { "new label", "label text" };
    juce::Label caption { "new label", "Tempo :" };
    juce::Slider slider { "tempocpt" };
    juce::Image capLeft, capRight;
    std::unique_ptr<juce::Drawable> field;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tempojiajianzhuanyong)
};
