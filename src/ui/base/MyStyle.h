#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drawing decisions of the look and feel that tests check without a
// component: which fill a button gets and how many value dots a rotary
// slider shows.
namespace mystyle
{
namespace palette
{
constexpr juce::uint32 accent = 0xFFEF7A00;
constexpr juce::uint32 accentAtRest = 0x5FEF7A00; // named buttons at rest
constexpr juce::uint32 accentIcon = 0x66EF7A00; // question and information icons
constexpr juce::uint32 accentDots = 0xB2EF7A00; // rotary dots at rest
constexpr juce::uint32 menuFrame = 0x99EF7A00;
constexpr juce::uint32 textGrey = 0xFF595757;
constexpr juce::uint32 scrollBarGround = 0x1F595757;
constexpr juce::uint32 panelGrey = 0xFFEFEFEF;
constexpr juce::uint32 white = 0xFFFFFFFF;
constexpr juce::uint32 invisible = 0x00000000;
} // namespace palette

struct ButtonState
{
    juce::String name;
    bool mouseOverOrDragging = false, enabled = true, toggledOn = false;
    bool drawnDown = false, drawnHighlighted = false;
};
// Buttons named "mode1", "mode3" or "zhijiao" are lit while hovered or on and
// translucent otherwise; every other button is the accent, contrasting when
// pressed or highlighted.
juce::Colour buttonFill (const ButtonState& state);

struct ValueDots
{
    int full = 0; // dots drawn at the full alpha
    float fraction = 0.0f; // alpha of one more dot, 0 for none
};
// Sixteen dots mark the whole travel; the last one fades in.
ValueDots rotaryValueDots (double position) noexcept;
// Alpha of a full dot: 1 hovered or disabled, 0.7 at rest.
float dotAlpha (bool hovered, bool enabled) noexcept;
} // namespace mystyle

// The program's look: one embedded typeface for every text, its palette, and
// its own drawing of buttons, sliders, combo boxes, scroll bars, menus,
// message boxes and progress bars. Several drawing operations write colours
// into the look and feel itself as they run, so every component drawn with the
// same instance sees them. Message thread.
class MyStyle final : public juce::LookAndFeel_V4
{
public:
    MyStyle();
    ~MyStyle() override;

    static juce::Typeface::Ptr programTypeface();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted,
        bool shouldDrawButtonAsDown) override;

    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename, juce::Image* icon,
        const juce::String& fileSizeDescription, const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
        int itemIndex, juce::DirectoryContentsDisplayComponent&) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
        const juce::String& button2, const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons,
        juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override { return 40; }
    juce::Font getAlertWindowTitleFont() override { return { 18.0f, juce::Font::bold }; }
    juce::Font getAlertWindowMessageFont() override { return { 20.0f }; }
    juce::Font getAlertWindowFont() override { return { 14.0f }; }

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH,
        juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos,
        juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle,
        float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    void drawProgressBar (
        juce::Graphics&, juce::ProgressBar&, int width, int height, double progress, const juce::String& textToShow) override;
    bool isProgressBarOpaque (juce::ProgressBar&) override { return false; }

private:
    void drawCircularProgressBar (juce::Graphics&, juce::ProgressBar&, const juce::String&);
    void drawLinearProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress, const juce::String&);

    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyStyle)
};
