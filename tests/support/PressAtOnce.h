#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A press on a page that is not on the desktop, taken before this returns:
// the button gets the mouse down and up at its centre that the window system
// would hand it, and clicks only if it is enabled and visible. triggerClick()
// only posts the click; the turn of the message loop that delivers it also
// runs the program's timers, which may first change what the press is meant
// to meet.
inline void pressAtOnce (juce::Button& b)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto centre = b.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (source, centre, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &b, &b, now, centre, now, 1, false);
    juce::Component& c = b; // a Button's own handlers are protected
    c.mouseDown (event);
    c.mouseUp (event);
}
