#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A mouse event as the window system hands it to a window: the buttons are
// recorded first (popup menus read them there), then the event goes to the
// window's peer at a point of the window.
inline void sendPointer (juce::ComponentPeer& peer, juce::Point<float> at, juce::ModifierKeys buttons, juce::int64 timeMs)
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, timeMs);
}
