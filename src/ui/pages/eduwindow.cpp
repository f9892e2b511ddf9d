/*
 * Runs the education page. A chooser in a side panel selects a lesson, and the song recorder loads
 * it, plays it and matches the player's notes, counting hits. Stopping a lesson playback shows a
 * percentage score over a cover. It shares recordClock and recordMetronomeOn with the record page
 * and asks the page container whether a song is busy and to show warnings. A one-second timer
 * counts down loadCooldown after each load. While that count is not zero, play, stop and closing
 * the chooser are refused with a warning.
 */
#include "pages/eduwindow.h"

#include "widgets/QuietSidePanel.h"
#include "EmbeddedResources.h"
#include "lessons/LessonScoring.h"
#include "base/MidiInOut.h"
#include "state/PianoState.h"
#include "state/RecordClock.h"

namespace
{
// Uses juce::ImageCache, so the repeated decodes of the same embedded data are shared.
juce::Image picture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Grey normally, the second picture while pressed or toggled on.
void setPictures (juce::ImageButton& b, const juce::Image& normal, const juce::Image& on)
{
    b.setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, on, 1.0f, {});
}

// Proportions of the page, rounded to the nearest pixel. For example, with w 1080 and x 0.0741,
// the result is 80 px.
juce::Rectangle<int> area (int w, int h, double x, double y, double width, double height)
{
    return { juce::roundToInt (x * w), juce::roundToInt (y * h), juce::roundToInt (width * w), juce::roundToInt (height * h) };
}

// True for both kinds of playback the clock can report.
bool isPlaying (int32_t state)
{
    return state == RecordClock::playback || state == RecordClock::lessonPlayback;
}

constexpr uint32_t kText = 0xFF595757, kAccent = 0xFFEF7A00, kScoreColour = 0xFFFF8660;
} // namespace

eduwindow::eduwindow()
{
    // The names are filled first because the label and the chooser's items below are copied from
    // them.
    for (int k = 0; k < lessons::kLessonCount; ++k)
        lessonNames[(size_t) k] = lessons::lessonName (k);

    titleLbl.setText (data.textEducationCaps, juce::dontSendNotification);
    titleLbl.setJustificationType (juce::Justification::centred);
    titleLbl.setColour (juce::Label::textColourId, juce::Colour (kText));
    addAndMakeVisible (titleLbl);

    const auto home = picture (EmbeddedResources::home_png, EmbeddedResources::home_pngSize);
    homeBtn.setImages (false, true, true, home, 1.0f, {}, home, 1.0f, juce::Colour (kText), home, 1.0f, juce::Colour (kText));
    setPictures (stopBtn, picture (EmbeddedResources::edu_stop_off_png, EmbeddedResources::edu_stop_off_pngSize),
        picture (EmbeddedResources::edu_stop_on_png, EmbeddedResources::edu_stop_on_pngSize));
    setPictures (playBtn, picture (EmbeddedResources::edu_play_off_png, EmbeddedResources::edu_play_off_pngSize),
        picture (EmbeddedResources::edu_play_on_png, EmbeddedResources::edu_play_on_pngSize));
    setPictures (leftHandBtn, picture (EmbeddedResources::hand_left_off_png, EmbeddedResources::hand_left_off_pngSize),
        picture (EmbeddedResources::hand_left_on_png, EmbeddedResources::hand_left_on_pngSize));
    setPictures (rightHandBtn, picture (EmbeddedResources::hand_right_off_png, EmbeddedResources::hand_right_off_pngSize),
        picture (EmbeddedResources::hand_right_on_png, EmbeddedResources::hand_right_on_pngSize));
    const auto lessonPicture = picture (EmbeddedResources::voicebuttonshow_png, EmbeddedResources::voicebuttonshow_pngSize);
    setPictures (lessonBtn, lessonPicture, lessonPicture);
    setPictures (metronomeBtn, picture (EmbeddedResources::metronome_off_png, EmbeddedResources::metronome_off_pngSize),
        picture (EmbeddedResources::metronome_on_png, EmbeddedResources::metronome_on_pngSize));
    lessonBtn.setButtonText ("BUTTON");
    const auto cover = picture (EmbeddedResources::score_cover_png, EmbeddedResources::score_cover_pngSize);
    scoreCoverBtn.setImages (false, true, false, cover, 1.0f, {}, cover, 1.0f, {}, cover, 1.0f, {});

    for (auto* b : { &homeBtn, &stopBtn, &playBtn, &lessonBtn, &metronomeBtn, &leftHandBtn, &rightHandBtn })
    {
        b->addListener (this);
        addAndMakeVisible (b);
    }

    lessonLbl.setJustificationType (juce::Justification::centredLeft);
    lessonLbl.setColour (juce::Label::textColourId, juce::Colour (kAccent));
    lessonLbl.setInterceptsMouseClicks (false, false); // it lies on the lesson button
    lessonLbl.setText (lessonNames[0], juce::dontSendNotification);
    addAndMakeVisible (lessonLbl);

    // The lesson chooser: ten classes, the lessons as items.
    chooser.setName (kChooserName);
    chooser.setSize (1080, 730);
    chooser.setTitle ("EDUCATION MODE");
    chooser.select (0, 0);
    chooser.educationOwner = this;
    for (int k = 0; k < lessons::kLessonCount; ++k)
        chooser.itemNames[(size_t) k] = lessonNames[(size_t) k];
    for (int c = 0; c < lessons::kClassCount; ++c)
    {
        chooser.groupNames[(size_t) c] = lessons::className (c);
        // classSizes tells the chooser how many consecutive lessons belong to each class.
        chooser.groupSizes[(size_t) c] = classSizes[(size_t) c];
    }
    chooser.groupCount = lessons::kClassCount;
    chooser.fillGroupList();

    songRecorder.setName ("eduwindowscore");
    songRecorder.setPage (this);
    songRecorder.setScore (score, score);
    // It spans the page below the button row's middle: only the score in it takes the mouse.
    songRecorder.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (songRecorder);
    // Sent to the back so the buttons lying over its area stay on top and get their clicks.
    songRecorder.toBack();

    scoreCoverBtn.addListener (this);
    // The score cover, the score and the no-piano cover start hidden and are shown only when
    // needed.
    addChildComponent (scoreCoverBtn);
    scoreLbl.setJustificationType (juce::Justification::centred);
    scoreLbl.setColour (juce::Label::textColourId, juce::Colour (kScoreColour));
    scoreLbl.setInterceptsMouseClicks (false, false);
    addChildComponent (scoreLbl);
    overlayBtn.addListener (this);
    addChildComponent (overlayBtn);

    // Its paint covers it, so what lies under it (the main menu) is never painted while it shows.
    setOpaque (true);
    background = juce::Drawable::createFromImageData (EmbeddedResources::background_jpg, (size_t) EmbeddedResources::background_jpgSize);

    setSize (1080, 730);

    // The first lesson is loaded only when the clock shows no playback under way.
    const auto state = recordClock.state.load();
    if (state != RecordClock::playback && state != RecordClock::lessonPlayback)
        loadLesson();
    // One tick per second; each tick lowers loadCooldown by one.
    startTimer (1000);
    leftHandBtn.setToggleState (true, juce::dontSendNotification);
    rightHandBtn.setToggleState (true, juce::dontSendNotification);
    metronomeBtn.setToggleState (recordMetronomeOn.load() != 0, juce::dontSendNotification);
}

// The page owns the chooser, so it is detached from the side panel before members are destroyed.
eduwindow::~eduwindow()
{
    stopThreads();
    if (chooserPanel != nullptr)
        chooserPanel->setContent (nullptr, false);
}

void eduwindow::stopThreads()
{
    stopTimer();
    songRecorder.stopThreads();
}

void eduwindow::setMidiLink (MidiInOut* l)
{
    // A null link is ignored; the previous link and the recorder's link stay in place.
    if (l == nullptr)
        return;
    link = l;
    songRecorder.setLink (l);
}

void eduwindow::setNoPianoCoverVisible (bool shown)
{
    overlayBtn.setVisible (shown);
    // Brought to the front so it covers the score cover and score label as well.
    if (shown)
        overlayBtn.toFront (false);
}

bool eduwindow::isBusy() const
{
    // The container's answer also counts the record page's pre-send or
    // replay, which the clock does not show; without a container only this
    // page's recorder can be running.
    return owner != nullptr ? owner->isBusy() : songRecorder.isBusy();
}

void eduwindow::box (const juce::String& message)
{
    if (owner != nullptr)
        owner->showWarning (message);
}

//==============================================================================
void eduwindow::loadLesson()
{
    // Starts the cooldown at kCooldownSeconds timer ticks, which blocks the next load, play or
    // stop until it runs out.
    songRecorder.songIndex = lessonIndex;
    songRecorder.loadSong();
    loadedLesson = lessonIndex;
    loadCooldown = kCooldownSeconds;
}

void eduwindow::returnToLoadedLesson()
{
    // The label and the chooser name what PLAY plays.
    lessonIndex = loadedLesson;
    lessonLbl.setText (lessonNames[(size_t) loadedLesson], juce::dontSendNotification);
    // The owner is cleared only for this call and then restored, so later picks still reach
    // lessonChosen.
    const auto saved = chooser.educationOwner;
    chooser.educationOwner = nullptr; // moving the lists back is no pick
    chooser.selectAbsoluteIndex (loadedLesson);
    chooser.educationOwner = saved;
}

// Only notes the pick. The lesson is loaded when the chooser closes.
void eduwindow::lessonChosen (int index)
{
    if (index < 0 || index >= lessons::kLessonCount)
        return;
    lessonIndex = index;
    lessonLbl.setText (lessonNames[(size_t) index], juce::dontSendNotification);
}

// Ignores other choosers' names. During the cooldown it warns and goes back to the loaded lesson;
// during playback it goes back silently; otherwise it loads the picked lesson.
void eduwindow::chooserClosed (const juce::String& chooserName)
{
    if (chooserName != kChooserName)
        return;
    if (chooserPanel != nullptr)
        chooserPanel->showOrHide (false);

    if (loadCooldown != 0)
    {
        box (data.textPleaseSlowDown);
        returnToLoadedLesson();
        return;
    }
    const auto state = recordClock.state.load();
    if (isPlaying (state))
    {
        returnToLoadedLesson();
        return;
    }
    loadLesson();
}

//==============================================================================
void eduwindow::buttonClicked (juce::Button* b)
{
    const auto state = recordClock.state.load();

    if (b == &playBtn)
    {
        if (loadCooldown != 0)
        {
            box (data.textPleaseSlowDown);
            return;
        }
        // Without a container or link, the lesson plays with no bank message sent.
        if (owner != nullptr && link != nullptr)
        {
            const auto bank = lessons::bankValueFor (juce::String (pianoCatalogue.modelName), pianoCatalogue.educationBank);
            link->sendRaw (0xB0, 0x00, bank); // bank select MSB on channel 1; dropped while no piano is connected
        }
        // Hits and the clock's event index restart at zero, so the score counts this run only.
        hits = 0;
        recordClock.nextEventIndex = 0;
        songRecorder.startPlayback();
    }
    else if (b == &stopBtn)
    {
        if (loadCooldown != 0)
        {
            box (data.textPleaseSlowDown);
            return;
        }
        // The score is shown only for a lesson playback, and is computed before the recorder is
        // told to stop.
        if (state == RecordClock::lessonPlayback)
            showScore();
        songRecorder.stopIfFinished();
        if (owner != nullptr && link != nullptr)
            link->allSoundOff();
    }
    else if (b == &leftHandBtn || b == &rightHandBtn)
    {
        // Bit 0 is the left hand and bit 1 the right. For example, 3 with a left click becomes 2:
        // only the right hand still sounds.
        handSelection ^= (uint8_t) (b == &leftHandBtn ? 1 : 2);
        leftHandBtn.setToggleState ((handSelection & 1) != 0, juce::dontSendNotification);
        rightHandBtn.setToggleState ((handSelection & 2) != 0, juce::dontSendNotification);
        songRecorder.setSoundingHands (handSelection);
    }
    else if (b == &metronomeBtn)
    {
        // Flips the switch shared with the record page.
        recordMetronomeOn = recordMetronomeOn.load() == 0 ? 1 : 0;
        metronomeBtn.setToggleState (recordMetronomeOn.load() != 0, juce::dontSendNotification);
    }
    else if (b == &homeBtn)
    {
        // Leaving is refused while a song is busy.
        if (isBusy())
        {
            box (data.textSongInProgress);
            return;
        }
        if (owner != nullptr)
        {
            setVisible (false);
            owner->setMainMenuHidden (false);
        }
    }
    else if (b == &lessonBtn)
    {
        if (isBusy())
        {
            box (data.textSongPlaybackInProgress);
            return;
        }
        // Opening the chooser is refused while busy, so no new lesson is picked during playback.
        if (chooserPanel != nullptr)
            chooserPanel->showOrHide (true);
    }
    else if (b == &scoreCoverBtn)
    {
        scoreCoverBtn.setVisible (false);
        scoreLbl.setVisible (false);
    }
    else if (b == &overlayBtn)
    {
        box (data.textPleaseConnect);
    }
}

void eduwindow::timerCallback()
{
    // Stops at zero and never goes negative.
    if (loadCooldown > 0)
        --loadCooldown;
}

void eduwindow::matchPlayedNote (int key, int32_t msClock, int32_t nextEventIndex)
{
    // Each note the recorder accepts as matching the lesson adds one hit.
    if (songRecorder.matchLessonNote (key, msClock, nextEventIndex))
        ++hits;
}

void eduwindow::showScore()
{
    // Example: if percentScore yields 75, the label shows "75" on the cover.
    const int score = lessonscoring::percentScore (hits, songRecorder.lessonEventCount());
    scoreLbl.setText (juce::String::formatted ("%d", score), juce::dontSendNotification);
    scoreCoverBtn.setVisible (true);
    scoreCoverBtn.toFront (false);
    scoreLbl.setVisible (true);
    scoreLbl.toFront (false);
    // Keeps the no-piano cover above the score when it is showing.
    if (overlayBtn.isVisible())
        overlayBtn.toFront (false);
}

//==============================================================================
void eduwindow::visibilityChanged()
{
    // The record page shares the switch; show what it is now.
    metronomeBtn.setToggleState (recordMetronomeOn.load() != 0, juce::dontSendNotification);
}

void eduwindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    // Drawn 1.0959 times the page height, so the image's bottom is cut off. At 730 px high it is
    // 800 px tall.
    if (background != nullptr)
        background->drawWithin (
            g, { 0.0f, 0.0f, (float) getWidth(), 1.0959f * (float) getHeight() }, juce::RectanglePlacement::stretchToFit, 1.0f);
}

void eduwindow::rebuildChooserPanel()
{
    // The chooser is detached before the old panel is removed, then carried by a new panel as wide
    // as the page. The panel is reopened if it was showing.
    const bool wasShowing = chooserPanel != nullptr && chooserPanel->isPanelShowing();
    if (chooserPanel != nullptr)
    {
        chooserPanel->setContent (nullptr, false);
        removeChildComponent (chooserPanel.get());
    }
    // The page keeps the chooser; the panel only carries it.
    chooserPanel = std::make_unique<QuietSidePanel> ("name", juce::jmax (1, getWidth()));
    chooserPanel->setName ("sliderwindow");
    chooserPanel->setTitleBarHeight (0);
    chooserPanel->setShadowWidth (0);
    chooserPanel->setContent (&chooser, false);
    addChildComponent (*chooserPanel);
    if (wasShowing)
        chooserPanel->showOrHide (true);
}

void eduwindow::resized()
{
    const int w = getWidth(), h = getHeight();
    titleLbl.setBounds (area (w, h, 0, 0.0329, 1, 0.0548));
    titleLbl.setFont (juce::Font ((float) titleLbl.getHeight()).withTypefaceStyle ("Regular"));
    homeBtn.setBounds (area (w, h, 0.0222, 0.0329, 0.037, 0.0548));
    stopBtn.setBounds (area (w, h, 0.0741, 0.2082, 0.0824, 0.0726));
    playBtn.setBounds (area (w, h, 0.1778, 0.2082, 0.0824, 0.0726));
    lessonBtn.setBounds (area (w, h, 0.2815, 0.2082, 0.1778, 0.0726));
    lessonLbl.setBounds (area (w, h, 0.2815, 0.2082, 0.1556, 0.0726));
    lessonLbl.setFont (juce::Font ((float) juce::roundToInt (0.0279 * h)).withTypefaceStyle ("Regular"));
    metronomeBtn.setBounds (area (w, h, 0.8472, 0.1123, 0.0435, 0.0644));
    leftHandBtn.setBounds (area (w, h, 0.862, 0.2082, 0.0287, 0.0562));
    rightHandBtn.setBounds (area (w, h, 0.9185, 0.2082, 0.0287, 0.0562));
    // Centred for 1080 x 730: at that size it sits at (0, 176) and reaches below the page's bottom
    // edge.
    songRecorder.setBounds (w / 2 - 540, h / 2 - 189, w, h);
    scoreCoverBtn.setBounds (0, 0, w, h);
    scoreLbl.setBounds (area (w, h, 0.35, 0.2493, 0.3, 0.4));
    // 250 px at a height of 730, scaled in proportion to the page height.
    scoreLbl.setFont (juce::Font (250.0f * (float) h / 730.0f).withTypefaceStyle ("Regular"));
    // Covers everything below the title strip, so the home button stays reachable.
    overlayBtn.setBounds (area (w, h, 0, 0.0959, 1, 0.9041));

    rebuildChooserPanel();
}
