// Where a hidden window left the program's other windows uncovered, kept for the next blocking wait.
#include "platform/qt/uncovered_area.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWidget>

#include <string>

namespace merovan::platform::qt {
namespace {

constexpr int exposeBoundMs = 5000;

/// The region's rectangles as text, so that a failure reads as places and sizes.
std::string describe(const QRegion& region) {
  std::string text;
  for (const QRect& r : region) {
    text += std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
            std::to_string(r.height()) + "; ";
  }
  return text;
}

void showAt(QWidget& window, const QRect& place) {
  window.setGeometry(place);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, exposeBoundMs));
}

TEST(UncoveredAreaTest, KeepsWhereEachHiddenWindowWasUntilTaken) {
  UncoveredArea uncovered;
  QWidget main;
  showAt(main, QRect(100, 100, 400, 300));
  QWidget box;
  showAt(box, QRect(150, 150, 120, 80));
  QWidget menu(nullptr, Qt::Popup);
  showAt(menu, QRect(300, 120, 50, 200));
  auto* label = new QLabel(QStringLiteral("Ready"), &main);
  label->show();
  label->hide();
  EXPECT_EQ(describe(uncovered.take()), "")
      << "windows shown and a control hidden inside one uncover nothing";

  // The box with the frame the window system drew around it (2 pixels on the offscreen platform); the
  // menu has none.
  ASSERT_EQ(box.frameGeometry(), QRect(148, 148, 124, 84));
  box.hide();
  menu.hide();
  EXPECT_EQ(describe(uncovered.take()), describe(QRegion(148, 148, 124, 84) + QRegion(300, 120, 50, 200)));
  EXPECT_EQ(describe(uncovered.take()), "") << "an area is shown again once";
}

}  // namespace
}  // namespace merovan::platform::qt
