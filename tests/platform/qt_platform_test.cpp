// The Qt platform bundle, the decimal separator of a locale and the URL opener.
#include "platform/qt/qt_platform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "platform/qt/qt_url_opener.h"

namespace merovan::platform::qt {
namespace {

using namespace std::chrono_literals;

// Checks the Qt platform bundle, the choice of decimal separator and the opening of web addresses.
// The bundle tests compare object identities and run a timer against a message box. The address
// tests register a receiver as the desktop's handler for https, so that no browser starts and the
// address handed over can be compared.
constexpr int eventBoundMs = 5000;

struct LocaleCase {
  QLocale::Language language;
  QLocale::Territory territory;
  char separator;
  friend void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << QLocale(c.language, c.territory).name().toStdString();
  }
};

class DecimalSeparatorTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DecimalSeparatorTest, IsTheLocalesCommaOrElseAPoint) {
  EXPECT_EQ(decimalSeparatorOf(QLocale(GetParam().language, GetParam().territory)), GetParam().separator);
}

INSTANTIATE_TEST_SUITE_P(Locales, DecimalSeparatorTest,
                         ::testing::Values(LocaleCase{QLocale::German, QLocale::Germany, ','},
                                           LocaleCase{QLocale::French, QLocale::France, ','},
                                           LocaleCase{QLocale::English, QLocale::UnitedStates, '.'},
                                           LocaleCase{QLocale::C, QLocale::AnyTerritory, '.'},
                                           // Its own separator is neither; the number rules know only two.
                                           LocaleCase{QLocale::Arabic, QLocale::Egypt, '.'}));

TEST(QtPlatformTest, EachUnitHasItsOwnPortForTheWholeRun) {
  const std::unique_ptr<Platform> platform = makeQtPlatform();
  // Addresses are compared: three units must give three distinct objects, and asking for unit 1
  // twice must give the same one.
  EXPECT_NE(&platform->serialPort(0), &platform->serialPort(1));
  EXPECT_NE(&platform->serialPort(1), &platform->serialPort(2));
  EXPECT_NE(&platform->serialPort(0), &platform->serialPort(2));
  EXPECT_EQ(&platform->serialPort(1), &platform->serialPort(1));
  EXPECT_FALSE(platform->serialPort(0).isOpen());
  EXPECT_FALSE(platform->createTimer()->isActive());
}

// The test hands no gate to either object, so the bundle itself has to give both the same one. The
// tick falls due after 10 ms and the box is accepted after about 200 ms; were the gates separate,
// the tick would come first.
TEST(QtPlatformTest, TimersAndBoxesShareOneGate) {
  const std::unique_ptr<Platform> platform = makeQtPlatform();
  const std::unique_ptr<Timer> timer = platform->createTimer();
  std::vector<std::string> events;
  timer->setInterval(10ms);
  timer->setTickHandler([&] {
    events.push_back("tick");
    timer->stop();
  });
  QTimer answer;
  answer.setInterval(200);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    // Without a modal box there is nothing to accept; the timer repeats, so the next shot tries
    // again.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  answer.start();
  timer->start();
  platform->messageBoxes().show("Please select another Virtual COM Port", "Merovan", BoxIcon::Exclamation,
                                BoxButtons::Ok);
  events.push_back("box closed");
  EXPECT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, eventBoundMs));
  EXPECT_EQ(events, (std::vector<std::string>{"box closed", "tick"}));
}

// The desktop service calls the handler by the slot's name, which needs the meta-object code
// included at the end.
class UrlReceiver : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

TEST(QtUrlOpenerTest, AValidAddressGoesToTheDesktopAsItIs) {
  UrlReceiver browser;
  QDesktopServices::setUrlHandler("https", &browser, "open");
  EXPECT_EQ(QtUrlOpener().open("https://www.example.invalid/updates/merovan.htm"), UrlOpenOutcome::Opened);
  // Unregistered before an assertion can leave the test, since the registration must not outlive
  // the receiver on the stack.
  QDesktopServices::unsetUrlHandler("https");
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened.front(), QUrl("https://www.example.invalid/updates/merovan.htm"));
}

TEST(QtUrlOpenerTest, AnAddressThatIsNoUrlIsRefused) {
  UrlReceiver browser;
  QDesktopServices::setUrlHandler("https", &browser, "open");
  // The second text has no scheme and the third a space in its host. Only the third names https,
  // so it alone could reach the receiver.
  for (const char* text : {"", "updates/merovan.htm", "https://exa mple.invalid/"}) {
    EXPECT_EQ(QtUrlOpener().open(text), UrlOpenOutcome::Failed) << text;
  }
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_TRUE(browser.opened.empty());
}

}  // namespace
}  // namespace merovan::platform::qt

#include "qt_platform_test.moc"
