// Text a controller sends (description, versions, identity code) shown as it is: no markup, no shortcuts.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "unit/panel_widgets.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

class ControllerTextTest : public DriverTest {
 protected:
  /// Connects unit 0 to a controller whose read-out replies have each `from` replaced by its `to`.
  void connectWithReplies(const std::vector<std::pair<std::string, std::string>>& replacements) {
    std::string replies = completeReadoutReplies();
    for (const auto& [from, to] : replacements) {
      const std::size_t at = replies.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      replies.replace(at, from.size(), to);
    }
    clickConnect(0);
    reply(0, replies);
    ASSERT_EQ(controls(0).Command6->text(), "Disconnect");
  }

  /// What a screen reader is given for a widget: Qt turns markup into the text it would show.
  static std::string spokenName(QAccessibleInterface* iface) {
    return iface->text(QAccessible::Name).toStdString();
  }
  std::string spokenTabName(int tab) {
    return spokenName(QAccessible::queryAccessibleInterface(program().shared.tabStrip)->child(tab));
  }
};

struct DescriptionCase {
  const char* name;
  std::string description;  // the reply's 15 characters
};

void PrintTo(const DescriptionCase& c, std::ostream* out) {
  *out << c.name;
}

class DescriptionTextTest : public ControllerTextTest,
                            public ::testing::WithParamInterface<DescriptionCase> {};

// The tab strip reads "&" as a shortcut mark and a message box reads "<h1>" as a heading; neither may.
TEST_P(DescriptionTextTest, TheTabAndTheSaveQuestionOnDisconnectShowTheDescriptionAsItIs) {
  const std::string& description = GetParam().description;
  connectWithReplies({{":FMGuide scope    #", ":FM" + description + "#"}});
  EXPECT_EQ(controls(0).Text16->text().toStdString(), description);
  EXPECT_EQ(spokenTabName(0), description);

  unit(0).record.paramsModified = core::Flag::True;
  clickConnectButton(0);
  ASSERT_EQ(platform.messageBoxes().shown().size(), 1u);
  EXPECT_EQ(platform.messageBoxes().shown().front().text,
            "Do you want to save the modified parameters into your " + description + " ?");
  EXPECT_EQ(controls(0).Command6->text(), "Connect");
}

INSTANTIATE_TEST_SUITE_P(Descriptions, DescriptionTextTest,
                         ::testing::Values(DescriptionCase{"Markup", "<h1>INJECT</h1>"},
                                           DescriptionCase{"Ampersands", "R&D & Co. &&   "},
                                           DescriptionCase{"Entity", "<b>&amp;</b>   "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTextTest, AnAmpersandInTheDescriptionMakesNoShortcutForItsTab) {
  connectWithReplies({{":FMGuide scope    #", ":FMScope &Zed     #"}});
  QTabBar* tabs = program().shared.tabStrip;
  tabs->setCurrentIndex(1);
  driver->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(driver.get()));

  QTest::keyClick(driver.get(), Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(tabs->currentIndex(), 1);
}

// The version and identity labels: markup in the replies is shown, and spoken, character for character.
TEST_F(ControllerTextTest, VersionAndIdentityLabelsShowMarkupAsText) {
  struct LabelCase {
    const char* name;
    QLabel* unit::UnitControls::*label;
    std::string shown;
  };
  connectWithReplies({{":FV1012405#", ":FV<b>2405#"},
                      {":FIID0123456789#", ":FI<h1>INJECT  #"},
                      {":FN2072311#", ":FN<i>2311#"}});
  const LabelCase cases[] = {
      {"Label4", &unit::UnitControls::Label4, "HW Version: <b> Date: 24.05"},
      {"Label19", &unit::UnitControls::Label19, "FW Version: <i> Date: 23.11"},
      {"Label12", &unit::UnitControls::Label12, "ID CODE: <h1>INJECT  "},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    QLabel* label = controls(0).*c.label;
    EXPECT_EQ(label->text().toStdString(), c.shown);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(spokenName(QAccessible::queryAccessibleInterface(label)), c.shown);
  }
}

}  // namespace
}  // namespace merovan::testing
