/*
 * Tests the About page: its fixed texts, its layout at two page sizes, what its back button does
 * with and without an owner, and that its background picture is drawn at its own scale from the
 * top.
 */
#include "app/Settingwindow.h"

#include "AppTestSupport.h"
#include "FakePageOwner.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST (AboutPage, VersionLineAndPrivacyStatement)
{
    const Settingwindow page;

    EXPECT_EQ (page.getTitleLabel().getText(), "About");
    EXPECT_EQ (page.getVersionLabel().getText(), "App Version: 1.02");

    const auto privacy = page.getPrivacyLabel().getText();
    const auto firstLine = privacy.upToFirstOccurrenceOf ("\n", false, false);
    const auto secondLine = privacy.fromFirstOccurrenceOf ("\n", false, false);
    const juce::String sentence ("No personal or confidential data is collected or stored when this application is installed, used or uninstalled.");

    // The first line is the sentence padded with exactly 22 trailing spaces before the line break,
    // and the second line is the address followed by one space.
    EXPECT_EQ (firstLine, sentence + juce::String::repeatedString (" ", 22)) << "exactly 22 spaces before the break";
    EXPECT_EQ (secondLine, Settingwindow::privacyAddress + " ");
    EXPECT_TRUE (Settingwindow::privacyAddress.startsWith ("https://example.org/"));
    EXPECT_EQ (page.getPrivacyLabel().getJustificationType(), juce::Justification::centred);
}

TEST (AboutPage, LayoutFollowsThePageSize)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> title, back, version, privacy;
    };
    // Every value in the second case is double the first, so each bound must scale with the page
    // rather than be fixed in pixels.
    const Case cases[] = {
        { 1080, 730, { 0, 24, 1080, 40 }, { 24, 24, 40, 40 }, { 108, 184, 864, 24 }, { 108, 256, 864, 352 } },
        { 2160, 1460, { 0, 48, 2160, 80 }, { 48, 48, 80, 80 }, { 216, 368, 1728, 48 }, { 216, 512, 1728, 704 } },
    };

    Settingwindow page;
    for (const auto& c : cases)
    {
        page.setSize (c.width, c.height);
        EXPECT_EQ (page.getTitleLabel().getBounds(), c.title);
        EXPECT_EQ (const_cast<Settingwindow&> (page).getBackButton().getBounds(), c.back);
        EXPECT_EQ (page.getVersionLabel().getBounds(), c.version);
        EXPECT_EQ (page.getPrivacyLabel().getBounds(), c.privacy);
        EXPECT_FLOAT_EQ (page.getTitleLabel().getFont().getHeight(), (float) c.title.getHeight()) << "the title fills its label";
    }
}

TEST (AboutPage, BackButtonHidesThePageAndShowsTheMainMenu)
{
    FakePageOwner container;
    Settingwindow page;
    page.owner = &container;
    page.setVisible (true);

    page.getBackButton().triggerClick();
    // The owner is told asynchronously, so the test pumps messages until menuHidden records a
    // call, and it must record exactly one call, with false.
    ASSERT_TRUE (apptest::pumpUntil ([&] { return !container.menuHidden.empty(); }));

    EXPECT_FALSE (page.isVisible());
    EXPECT_EQ (container.menuHidden, std::vector<bool> { false });
}

TEST (AboutPage, BackButtonWithoutAContainerOnlyHides)
{
    Settingwindow page;
    page.setVisible (true);

    page.getBackButton().triggerClick();
    // With no owner the click still hides the page; pumping messages until it is hidden is all the
    // check needs.
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! page.isVisible(); }));
}

// The picture keeps its 1080:800 shape on the 730 px page: what shows at the
// page's foot is the picture's own row there, not a squeezed lower row.
TEST (AboutPage, BackgroundKeepsItsProportionsAndRunsOffTheFoot)
{
    // Set before the page is built, so any text the page paints uses the embedded face.
    apptest::ScopedEmbeddedFace face;
    Settingwindow page;
    const auto shot = page.createComponentSnapshot (page.getLocalBounds(), true);
    const auto picture = juce::ImageFileFormat::loadFrom (EmbeddedResources::about_background_jpg,
                                                          (size_t) EmbeddedResources::about_background_jpgSize);
    ASSERT_TRUE (picture.isValid());

    // The points lie near the foot, at the right and near the top; each page pixel must match the
    // picture's pixel at the same coordinates within 6 per channel, which holds only if the
    // picture is drawn at its own scale from the top-left.
    for (const auto [x, y] : { std::pair { 20, 728 }, std::pair { 1060, 700 }, std::pair { 540, 79 } })
    {
        EXPECT_TRUE (apptest::isNear (shot.getPixelAt (x, y), picture.getPixelAt (x, y), 6))
            << "at " << x << "," << y << ": page " << shot.getPixelAt (x, y).toDisplayString (false)
            << ", picture " << picture.getPixelAt (x, y).toDisplayString (false);
    }
}
} // namespace
