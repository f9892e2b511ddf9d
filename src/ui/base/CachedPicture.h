#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A drawable of an embedded picture, decoded once for the whole program: the
// page and its three choosers share the same backgrounds.
inline std::unique_ptr<juce::Drawable> cachedPicture (const void* data, int size)
{
    auto picture = std::make_unique<juce::DrawableImage>();
    picture->setImage (juce::ImageCache::getFromMemory (data, size));
    return picture;
}
