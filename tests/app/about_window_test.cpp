// The About window: its look, loading once, hiding, unloading by a background click, and the link.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "build_settings.h"
#include "unit_fixture/driver_test.h"

/// Failure messages name a point by its coordinates; found by argument lookup, so it lives with QPoint.
static void PrintTo(const QPoint& point, std::ostream* out) {
  *out << "(" << point.x() << ", " << point.y() << ")";
}

namespace merovan::testing {
namespace {

using platform::UrlOpenOutcome;

const QColor darkRed(128, 0, 0);
const QColor white(255, 255, 255);
// The text each load writes into Label3. Tests overwrite that label and look for this string to
// tell a fresh load from a window that was only shown again.
const QString releaseText = QStringLiteral("Ostrel Merovan - Release 1.1.16");

// Drives the About window through the real main window and keeps apart three things that can
// differ: whether a window is loaded, whether it is visible, and how many window objects still
// exist.
class AboutWindowTest : public DriverTest {
 protected:
  // A failed ASSERT here leaves only this helper and not the test that called it, so tests that go
  // on to use the window check it for null themselves.
  void chooseAbout() {
    QAction* about = driver->findChild<QAction*>(QStringLiteral("About"));
    ASSERT_NE(about, nullptr);
    about->trigger();
  }
  QWidget* about() const { return driver->aboutWindow(); }
  // Gives null both when no window is loaded and when it has no such label; click() turns that
  // into a failure instead of a crash.
  QLabel* label(const char* name) const {
    return about() ? about()->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
  }
  // A null point makes QTest click the centre of the widget, which is what the label clicks use.
  // QPoint(0, 0) is a null point too, so the top left corner cannot be asked for this way.
  void click(QWidget* widget, QPoint at = QPoint()) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  }
  // An unloaded window is deleted once control is back in the event loop; the tests stand in for it.
  static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // Every About window that exists, shown or hidden.
  static int aboutWindowsAlive() {
    // Pending deletions are carried out first; otherwise a window already unloaded but not yet
    // destroyed would still be counted.
    runDeferredDeletes();
    int count = 0;
    for (const QWidget* widget : QApplication::allWidgets()) {
      if (widget->objectName() == QLatin1String("FormAbout")) ++count;
    }
    return count;
  }
  core::Flag aboutShownFlag() { return program().shared.values.aboutShown; }
};

// The point is in logical pixels while the image may hold more. At a ratio of 2, point (2, 2) is
// read from pixel (4, 4).
QColor pixelOf(const QImage& image, QPoint at) {
  const qreal ratio = image.devicePixelRatio();
  return image.pixelColor(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio));
}

TEST_F(AboutWindowTest, IsNotLoadedAtStartAndComesUpAsABorderlessModelessDarkRedToolWindow) {
  EXPECT_EQ(about(), nullptr);
  EXPECT_EQ(aboutShownFlag(), core::Flag::False);
  EXPECT_EQ(aboutWindowsAlive(), 0);

  chooseAbout();
  ASSERT_NE(about(), nullptr);
  EXPECT_EQ(aboutShownFlag(), core::Flag::True);
  EXPECT_EQ(about()->objectName(), "FormAbout");
  EXPECT_TRUE(about()->isVisible());
  EXPECT_TRUE(about()->isWindow());
  EXPECT_EQ(about()->windowType(), Qt::Tool);  // no taskbar entry
  EXPECT_TRUE(about()->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(about()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(about()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(about()->windowIcon().isNull());
  // Modeless: the main window takes input while it is up.
  EXPECT_EQ(about()->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(driver->isEnabled());

  // 4680 by 3360 twips at 96 dpi.
  ASSERT_EQ(about()->logicalDpiX(), 96);
  ASSERT_EQ(about()->logicalDpiY(), 96);
  // A twip is 1/1440 inch, so at 96 dpi one pixel is 15 twips: 4680 / 15 = 312 and 3360 / 15 =
  // 224. The checks above stop the test at another resolution, where these numbers would not hold.
  EXPECT_EQ(about()->size(), QSize(312, 224));
  const QImage painted = about()->grab().toImage();
  // Points near the edges and right of the picture, clear of every label, so each shows the bare
  // background.
  for (QPoint background : {QPoint(2, 2), QPoint(300, 10), QPoint(250, 100), QPoint(300, 215)}) {
    EXPECT_EQ(pixelOf(painted, background), darkRed) << background.x() << ", " << background.y();
  }
}

struct LabelCase {
  const char* name;
  QRect place;  // in pixels at 96 dpi
};

TEST_F(AboutWindowTest, LabelsShowTheirTextsInWhiteWhereTheLayoutPutsThem) {
  chooseAbout();
  ASSERT_NE(about(), nullptr);
  // 240, 2160, 3135 x 255; 240, 2400, 3855 x 255; 240, 2760, 2655 x 255 twips.
  const std::vector<LabelCase> labels{{"Label2", QRect(16, 144, 209, 17)},
                                      {"Label1", QRect(16, 160, 257, 17)},
                                      {"Label3", QRect(16, 184, 177, 17)}};
  // The places follow from the twips at 15 to a pixel; for Label2 that is 240 / 15 = 16, 2160 / 15
  // = 144, 3135 / 15 = 209 and 255 / 15 = 17.
  for (const LabelCase& expected : labels) {
    SCOPED_TRACE(expected.name);
    QLabel* shown = label(expected.name);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->geometry(), expected.place);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->palette().color(QPalette::Active, QPalette::WindowText), white);
    // Qt keeps separate colours for active and inactive windows, so both are checked; otherwise
    // the text could change colour when the window loses the focus.
    EXPECT_EQ(shown->palette().color(QPalette::Inactive, QPalette::WindowText), white);
    // White glyphs on dark red blend to pixels at least as red as the background; dark text would not.
    const QImage painted = shown->grab().toImage();
    int lightest = 0;
    int leastRed = 255;
    for (int y = 0; y < painted.height(); ++y) {
      for (int x = 0; x < painted.width(); ++x) {
        const QColor pixel = painted.pixelColor(x, y);
        // A pixel counts as light only by its weakest channel: white gives 255, while dark red
        // (128, 0, 0) gives 0 and even bright red would give 0. The largest such value over the
        // label tells whether anything white was drawn.
        lightest = std::max(lightest, std::min({pixel.red(), pixel.green(), pixel.blue()}));
        leastRed = std::min(leastRed, pixel.red());
      }
    }
    // 220 and not 255, because smoothed thin glyphs may not contain a single fully white pixel.
    EXPECT_GE(lightest, 220) << "no white text painted";
    // The background has a red value of 128 and blending it with white only raises that. Black
    // text would pull the least value down towards 0.
    EXPECT_GE(leastRed, 128) << "something darker than the background painted";
  }
  EXPECT_EQ(label("Label2")->text(), "Please visit this site for upgrade on line:");
  EXPECT_EQ(label("Label3")->text(), releaseText);
  // The link shows the address of the update page without its scheme.
  const QString address = QString::fromUtf8(build::updatePageAddress);
  EXPECT_TRUE(address.startsWith(QLatin1String("https://")) || address.startsWith(QLatin1String("http://")))
      << address.toStdString();
  const QString link = label("Label1")->text();
  EXPECT_TRUE(link.endsWith(QLatin1String("/updates/merovan.htm"))) << link.toStdString();
  EXPECT_FALSE(link.contains(QLatin1String("://"))) << link.toStdString();
  // The link contains no "://" itself, so this match means it is everything that follows the
  // scheme, not just the tail of the address.
  EXPECT_TRUE(address.endsWith(QStringLiteral("://") + link)) << link.toStdString();
  EXPECT_EQ(label("Label1")->cursor().shape(), Qt::UpArrowCursor);

  // 240, 360, 2520 x 1620 twips, the panel's picture stretched into a single-line box.
  QLabel* picture = label("Image1");
  ASSERT_NE(picture, nullptr);
  // At 15 twips to a pixel: 240 / 15 = 16, 360 / 15 = 24, 2520 / 15 = 168 and 1620 / 15 = 108.
  EXPECT_EQ(picture->geometry(), QRect(16, 24, 168, 108));
  EXPECT_FALSE(picture->pixmap().isNull());
  EXPECT_EQ(picture->frameShape(), QFrame::Box);
}

TEST_F(AboutWindowTest, ChoosingAboutAgainBringsTheLoadedWindowBackWithoutLoadingItAgain) {
  chooseAbout();
  // A QPointer turns null when its widget is destroyed. A plain pointer could not show that, and a
  // new window might even be given the same address.
  QPointer<QWidget> first = about();
  ASSERT_NE(first, nullptr);
  // A load step run again would write the release text back.
  label("Label3")->setText(QStringLiteral("kept from the first load"));

  chooseAbout();
  ASSERT_EQ(about(), first.data());
  // Counting also runs the pending deletions, so the null check after it would catch a window that
  // had been marked for deletion and was still there a moment ago.
  EXPECT_EQ(aboutWindowsAlive(), 1);
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(label("Label3")->text(), "kept from the first load");

  // Hidden by the picture, it stays loaded and comes back as it was.
  click(label("Image1"));
  ASSERT_EQ(about(), first.data());
  // The flag stays True while the window is hidden: it follows whether the window is loaded, not
  // whether it can be seen.
  EXPECT_EQ(aboutShownFlag(), core::Flag::True);
  EXPECT_EQ(aboutWindowsAlive(), 1);
  ASSERT_FALSE(first.isNull());
  EXPECT_FALSE(first->isVisible());

  chooseAbout();
  ASSERT_EQ(about(), first.data());
  EXPECT_EQ(aboutWindowsAlive(), 1);
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(label("Label3")->text(), "kept from the first load");
  EXPECT_TRUE(platform.urlOpener().openedUrls().empty());
}

class BackgroundClickTest : public AboutWindowTest, public ::testing::WithParamInterface<QPoint> {};

TEST_P(BackgroundClickTest, UnloadsTheWindowAndAboutThenLoadsANewOne) {
  chooseAbout();
  QPointer<QWidget> first = about();
  ASSERT_NE(first, nullptr);
  label("Label3")->setText(QStringLiteral("from the first load"));

  // The click goes to the window itself at the given point, not to one of its labels. This is the
  // click that unloads, where one on the picture only hides.
  click(first, GetParam());
  EXPECT_EQ(about(), nullptr);
  EXPECT_EQ(aboutShownFlag(), core::Flag::False);
  EXPECT_EQ(aboutWindowsAlive(), 0);
  // Checked after the count, which carries out the deferred deletion; before that the object could
  // still exist although about() already gives null.
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(platform.urlOpener().openedUrls().empty());
  EXPECT_TRUE(platform.messageBoxes().shown().empty());

  chooseAbout();
  ASSERT_NE(about(), nullptr);
  EXPECT_TRUE(about()->isVisible());
  EXPECT_EQ(aboutShownFlag(), core::Flag::True);
  // The changed text is gone, so the load step ran again for a new window.
  EXPECT_EQ(label("Label3")->text(), releaseText);
  EXPECT_EQ(aboutWindowsAlive(), 1);
}

// Corners and gaps of the window away from the picture and the labels.
INSTANTIATE_TEST_SUITE_P(Points, BackgroundClickTest,
                         ::testing::Values(QPoint(3, 3), QPoint(300, 10), QPoint(200, 60), QPoint(290, 165),
                                           QPoint(5, 215)),
                         [](const auto& info) {
                           // Makes names such as At300x10. GoogleTest allows only letters, digits
                           // and underscores in them, so the coordinates cannot be written with a
                           // comma or brackets.
                           return "At" + std::to_string(info.param.x()) + "x" +
                                  std::to_string(info.param.y());
                         });

TEST_F(AboutWindowTest, ClicksOnTheTextLabelsDoNothing) {
  chooseAbout();
  QPointer<QWidget> window = about();
  ASSERT_NE(window, nullptr);
  // Label1 is left out because it is the link, which does react to a click. These two must neither
  // hide nor unload the window, so a click on them must not count as one on the background.
  for (const char* name : {"Label2", "Label3"}) {
    SCOPED_TRACE(name);
    click(label(name));
    EXPECT_EQ(about(), window.data());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(aboutShownFlag(), core::Flag::True);
  }
  EXPECT_EQ(aboutWindowsAlive(), 1);
  EXPECT_TRUE(platform.urlOpener().openedUrls().empty());
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

// Pairs what the URL opener reports with whether the user is to be told, so the expected silence
// of the other outcomes is checked as well.
struct LinkCase {
  const char* name;
  UrlOpenOutcome outcome;
  bool toldNoBrowser;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name;
}

class LinkClickTest : public AboutWindowTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkClickTest, OpensTheUpdatePageAndTellsOnlyOfAMissingBrowser) {
  platform.urlOpener().setOutcome(GetParam().outcome);
  chooseAbout();
  QPointer<QWidget> window = about();
  ASSERT_NE(window, nullptr);
  // Runs at the moment a message box is shown, so it checks the order: the About window must still
  // be up behind the message, not only after it. In cases without a box it does not run.
  platform.messageBoxes().setOnShow([&](const ShownBox&) {
    EXPECT_TRUE(window && window->isVisible()) << "the About window went before the message";
  });

  click(label("Label1"));
  // Exactly one address is opened, and it is the full one with its scheme, although the label
  // shows it without.
  EXPECT_EQ(platform.urlOpener().openedUrls(), std::vector<std::string>{build::updatePageAddress});
  // Stays empty unless the browser is missing, so the comparison below also fails on an unexpected
  // box.
  std::vector<ShownBox> expectedBoxes;
  if (GetParam().toldNoBrowser) {
    expectedBoxes.push_back({"It doesn't appear that you have a web browser installed on your system.",
                             "Merovan", platform::BoxIcon::Exclamation, platform::BoxButtons::Ok, 0ms});
  }
  EXPECT_EQ(platform.messageBoxes().shown(), expectedBoxes);
  EXPECT_EQ(about(), window.data());
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(aboutShownFlag(), core::Flag::True);
}

// A plain failure to open is passed over in silence, just like success; only a missing browser
// brings up the message.
INSTANTIATE_TEST_SUITE_P(Outcomes, LinkClickTest,
                         ::testing::Values(LinkCase{"Opened", UrlOpenOutcome::Opened, false},
                                           LinkCase{"NoBrowser", UrlOpenOutcome::NoBrowser, true},
                                           LinkCase{"Failed", UrlOpenOutcome::Failed, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutWindowTest, AWindowHiddenByThePictureIsStillUnloadedWhenTheMainWindowCloses) {
  chooseAbout();
  QPointer<QWidget> window = about();
  ASSERT_NE(window, nullptr);
  click(label("Image1"));
  ASSERT_FALSE(window.isNull());
  // Makes sure the window is loaded but hidden before the main window closes. Cleaning up only
  // visible windows would miss this state.
  ASSERT_FALSE(window->isVisible());

  // close() is true only if the main window accepted it. The hidden About window must neither hold
  // that up nor outlive it: pointer, flag and object are all checked to be gone.
  EXPECT_TRUE(driver->close());
  EXPECT_FALSE(driver->isVisible());
  EXPECT_EQ(about(), nullptr);
  EXPECT_EQ(aboutShownFlag(), core::Flag::False);
  EXPECT_EQ(aboutWindowsAlive(), 0);
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

}  // namespace
}  // namespace merovan::testing
