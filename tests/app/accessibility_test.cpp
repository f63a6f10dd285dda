// The window for screen readers and the keyboard: every control's name and role, the tab order, the keys.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "unit/panel_widgets.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

using Role = QAccessible::Role;

// Builds the program's window through the shared driver fixture and compares what a screen reader
// or a keyboard user meets there with literal expectations. One half reads Qt's accessibility
// tree: a recursive walk hands interfaces to a visitor together with the titles of the group boxes
// around them, and single controls are looked up by object name. The other half sends keys and
// clicks and then reads focus, values, windows and the frames on the scripted ports. Many tests
// connect the first unit before they look, because connecting changes which controls are shown,
// enabled and named.
std::string roleName(Role role) {
  const char* key = QMetaEnum::fromType<Role>().valueToKey(role);
  // `valueToKey` gives null for a value that has no enumerator; the number stands in, because a
  // std::string must not be built from a null pointer.
  return key ? key : std::to_string(static_cast<int>(role));
}

std::string text(const QAccessibleInterface* iface, QAccessible::Text kind) {
  return iface->text(kind).toStdString();
}

// One line, so that a failure shows the whole order.
std::string joined(const std::vector<std::string>& names) {
  std::string line;
  // The blank goes in front of a name only once the line holds something, so {"Text1",
  // "Command68"} becomes "Text1 Command68" with no blank at either end.
  for (const std::string& name : names) line += (line.empty() ? "" : " ") + name;
  return line;
}

std::string objectName(const QAccessibleInterface* iface) {
  // An interface for a part of a widget, such as one tab of a tab bar, can have no QObject behind
  // it. It then counts as having an empty object name.
  return iface->object() ? iface->object()->objectName().toStdString() : std::string();
}

// Calls `visit` on every interface under `iface`, with the titles of the frames around it.
void walk(QAccessibleInterface* iface, std::vector<std::string>& frames,
          const std::function<void(QAccessibleInterface*, const std::vector<std::string>&)>& visit) {
  // The visit comes before the frame's own title is added, so a group box is compared with the
  // frames outside it and never with itself.
  visit(iface, frames);
  // `qobject_cast` passes a null object through as null, so interfaces without an object are
  // walked like any widget that is not a group box.
  const bool frame = qobject_cast<QGroupBox*>(iface->object()) != nullptr;
  if (frame) frames.push_back(qobject_cast<QGroupBox*>(iface->object())->title().toStdString());
  for (int i = 0; i < iface->childCount(); ++i) walk(iface->child(i), frames, visit);
  // Takes back exactly what this call pushed. Without it the title would still be there for the
  // controls beside the frame, which are not inside it.
  if (frame) frames.pop_back();
}

void walk(QWidget* top,
          const std::function<void(QAccessibleInterface*, const std::vector<std::string>&)>& visit) {
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(top);
  // ASSERT_NE returns from this function only. The caller then goes on with nothing visited,
  // though the test is already marked as failed.
  ASSERT_NE(root, nullptr);
  std::vector<std::string> frames;
  walk(root, frames, visit);
}

// The roles a screen reader stops at to operate or to enter.
const std::set<Role> namedRoles{Role::Button,   Role::CheckBox, Role::RadioButton, Role::EditableText,
                                Role::ComboBox, Role::Slider,   Role::ScrollBar,   Role::ProgressBar,
                                Role::Grouping, Role::PageTab,  Role::MenuItem};

// The helpers return strings or null and do not assert themselves, so that the test calling them
// reports the control concerned.
class AccessibilityTest : public DriverTest {
 protected:
  /// Each control of the window without a name, or named after a frame around it.
  std::vector<std::string> namingFaults() {
    std::vector<std::string> faults;
    walk(driver.get(), [&](QAccessibleInterface* iface, const std::vector<std::string>& frames) {
      // Roles outside the set, plain text and containers among them, may go without a name.
      if (!namedRoles.contains(iface->role())) return;
      const QString name = iface->text(QAccessible::Name);
      const std::string what = roleName(iface->role()) + " '" + objectName(iface) + "'";
      // A name made of blanks only counts as missing, since a screen reader has nothing to speak
      // for it.
      if (name.trimmed().isEmpty()) faults.push_back(what + " has no name");
      // The comparison is exact: a button inside "Pointing Functions" may be called "Sync Absolute
      // [step]" but not "Pointing Functions". The frames at any depth count, not just the nearest
      // one.
      if (std::ranges::find(frames, name.toStdString()) != frames.end())
        faults.push_back(what + " is named after its frame: " + name.toStdString());
    });
    return faults;
  }

  QAccessibleInterface* panelControl(const char* name) {
    const QString objectName = QString::fromLatin1(name);
    // `Frame5` is the panel itself and is taken from the unit's controls; the other names are
    // looked up in panel 0. A name not found travels on as null, for the caller's ASSERT_NE.
    QWidget* widget = objectName == "Frame5" ? controls(0).Frame5 : control(0, objectName);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  }

  /// The object name of the label beside the control that labels it for a screen reader, if any; the
  /// frame around a control labels it too.
  std::string labelOf(QAccessibleInterface* iface) {
    for (const auto& [other, relation] : iface->relations(QAccessible::Label)) {
      // A group box is also reported as a label of the controls in it. The cast lets only real
      // labels through, and the first one found is the answer.
      if (qobject_cast<QLabel*>(other->object())) return objectName(other);
    }
    // Empty is also the default of `Expected::label`, so a row that lists no label checks that
    // there is none.
    return {};
  }
};

TEST_F(AccessibilityTest, EveryControlHasANameOfItsOwnIdleAndConnected) {
  // Comparing with an empty list, not with a count, makes a failure print each faulty control by
  // role and object name.
  EXPECT_EQ(namingFaults(), std::vector<std::string>{});
  connectFully(0);
  ASSERT_TRUE(controls(0).Text16->isVisible());  // the identity reply showed the lower settings rows
  EXPECT_EQ(namingFaults(), std::vector<std::string>{});
}

// The defaults are compared like any other value: a row that leaves out the description or the
// label demands that the control has none. A control that gains a hint therefore needs its row
// changed too.
struct Expected {
  const char* object;
  const char* name;
  Role role;
  const char* description = "";
  const char* label = "";  // the label whose buddy it is
};

// clang-format off
const std::vector<Expected> panelControls{
    {"Frame5", "Focuser Unit 1", Role::Border},
    {"ComboComExar", "Serial port", Role::ComboBox, "The serial port to connect to"},
    {"Command6", "Connect", Role::Button},
    {"ComboCOM", "Saved COM port", Role::ComboBox},
    {"Command67", "position", Role::Button},
    {"Text1", "Position read-out", Role::EditableText, "Millimetres"},
    {"Command68", "temperature", Role::Button},
    {"Text2", "Temperature read-out", Role::EditableText, "Degrees Celsius"},
    {"Command3", "step", Role::Button},
    {"Text4", "Step read-out", Role::EditableText, "Motor steps"},
    {"Command64", "UP", Role::Button, "Jogs the focuser up while a mouse button is held on it"},
    {"Command66", "DOWN", Role::Button, "Jogs the focuser down while a mouse button is held on it"},
    {"Frame4", "Pointing Functions", Role::Grouping},
    {"Text8", "Sync Absolute [step] value", Role::EditableText},
    {"Command4", "Sync Absolute [step]", Role::Button},
    {"Text5", "GoTo Absolute [step] value", Role::EditableText},
    {"Command1", "GoTo Absolute [step]", Role::Button, "Runs when a mouse button is released on it"},
    {"Text7", "GoTo Incremental [step] sign", Role::EditableText, "+ or -"},
    {"Text6", "GoTo Incremental [step] value", Role::EditableText},
    {"Command2", "GoTo Incremental [step]", Role::Button, "Runs when a mouse button is released on it"},
    {"Text12", "Sync Absolute [mm] value", Role::EditableText},
    {"Command11", "Sync Absolute [mm]", Role::Button},
    {"Text15", "GoTo Absolute [mm] value", Role::EditableText},
    {"Command13", "GoTo Absolute [mm]", Role::Button},
    {"Text13", "GoTo Incremental [mm] sign", Role::EditableText, "+ or -"},
    {"Text14", "GoTo Incremental [mm] value", Role::EditableText},
    {"Command12", "GoTo Incremental [mm]", Role::Button},
    {"Frame2", "Settings", Role::Grouping},
    {"Frame1", "T compensation settings", Role::Grouping},
    {"Command16", "start", Role::Button, "Starts measuring the T Coefficient"},
    {"Command17", "calculate", Role::Button, "Calculates the T Coefficient suggested"},
    {"Label5", "-.---", Role::StaticText, "T Coefficient suggested"},
    {"Check3", "Enable T Compensation", Role::CheckBox},
    {"Text3", "Type T Coefficient:", Role::EditableText, "Millimetres per degree Celsius", "Label9"},
    {"VScroll1", "Number of T Samples:", Role::ScrollBar, "", "Label16"},
    {"Text17", "Sample count", Role::EditableText},
    {"Frame3", "CUSTOM Focuser Settings", Role::Grouping},
    {"Command20", "start", Role::Button, "Starts the position calibration"},
    {"Command19", "calculate", Role::Button, "Calculates the Gear Ratio suggested"},
    {"Label7", "-.----", Role::StaticText, "Gear Ratio suggested"},
    {"Text10", "Type MAX Trip [mm]:", Role::EditableText, "", "Label10"},
    {"Text9", "Type Gear Ratio:", Role::EditableText, "Millimetres per 100 motor steps", "Label11"},
    {"Combo1", "Select Focuser model:", Role::ComboBox, "", "Label1"},
    {"Slider1", "Slew Rate:", Role::Slider, "Max at the left end, Min at the right", "Label13"},
    {"Slider2", "Acceleration Ramp:", Role::Slider, "", "Label20"},
    {"Text16", "Description:", Role::EditableText, "15 characters, the unit's tab caption", "Label15"},
    {"Image1", "Product picture", Role::Graphic},
    {"Command7", "WRITE", Role::Button, "Writes the settings when a mouse button is pressed on it"},
    {"ProgressBar1", "WRITE progress", Role::ProgressBar},
};
// clang-format on

TEST_F(AccessibilityTest, PanelControlsHaveTheirNamesRolesHintsAndLabels) {
  // The table holds for a window with no unit connected. Once connected, `Combo1` is named "Pellan
  // C" after its row and no longer "Select Focuser model:", so this loop cannot simply be repeated
  // after `connectFully`.
  for (const Expected& e : panelControls) {
    SCOPED_TRACE(e.object);
    QAccessibleInterface* iface = panelControl(e.object);
    // A missing control ends the whole test here, since the lines below would dereference null. A
    // wrong text or role only marks a failure and the loop goes on.
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(text(iface, QAccessible::Name), e.name);
    // Roles are compared by their names, so that a failure shows words such as "Slider" and
    // "ScrollBar" in place of numbers.
    EXPECT_EQ(roleName(iface->role()), roleName(e.role));
    EXPECT_EQ(text(iface, QAccessible::Description), e.description);
    EXPECT_EQ(labelOf(iface), e.label);
  }
  // An editable list's edit field is a control of its own, named like its list.
  const QComboBox* ports = controls(0).ComboComExar;
  EXPECT_EQ(text(QAccessible::queryAccessibleInterface(ports->lineEdit()), QAccessible::Name), "Serial port");
  // The other panels name themselves by their unit.
  EXPECT_EQ(text(QAccessible::queryAccessibleInterface(controls(2).Frame5), QAccessible::Name),
            "Focuser Unit 3");
}

TEST_F(AccessibilityTest, PicturesOutsideThePanelsAreNamedAndTheAboutWindowsClicksTold) {
  auto* background = driver->findChild<QLabel*>(QStringLiteral("BackgroundPicture"));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(text(QAccessible::queryAccessibleInterface(background), QAccessible::Name), "Merovan emblem");
  // The window is brought up through its action first; the checks below need `aboutWindow()` to be
  // non-null before they search its children.
  driver->findChild<QAction*>(QStringLiteral("About"))->trigger();
  ASSERT_NE(driver->aboutWindow(), nullptr);
  // The panels use the object names `Image1` and `Label1` as well, so the search has to start at
  // the About window. From the driver it could find a panel's picture instead.
  QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(
      driver->aboutWindow()->findChild<QLabel*>(QStringLiteral("Image1")));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(text(picture, QAccessible::Name), "Product picture");
  EXPECT_EQ(roleName(picture->role()), roleName(Role::Graphic));
  EXPECT_EQ(text(picture, QAccessible::Description), "Hides this window when clicked");
  QAccessibleInterface* link = QAccessible::queryAccessibleInterface(
      driver->aboutWindow()->findChild<QLabel*>(QStringLiteral("Label1")));
  ASSERT_NE(link, nullptr);
  EXPECT_FALSE(text(link, QAccessible::Name).empty());  // the address it shows
  EXPECT_EQ(text(link, QAccessible::Description), "Opens the update page when clicked");
}

// On Linux Qt names a list after the row it shows; its label still tells what it is for.
TEST_F(AccessibilityTest, AListShowingARowIsNamedByTheRowAndLabelledStill) {
  // Connecting is what gives the list a row to show. Before that its name is the text of its
  // label, as the table of panel controls expects.
  connectFully(0);
  QAccessibleInterface* models = panelControl("Combo1");
  ASSERT_NE(models, nullptr);
  EXPECT_EQ(text(models, QAccessible::Name), "Pellan C");
  EXPECT_EQ(labelOf(models), "Label1");
}

// Comparing and printing whole entries, as in `{Exit, Ctrl+Q}`, lets one check on the full list
// show missing, extra and misplaced items together.
struct MenuEntry {
  std::string name;
  std::string shortcut;
  friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
  friend std::ostream& operator<<(std::ostream& out, const MenuEntry& e) {
    return out << "{" << e.name << ", " << e.shortcut << "}";
  }
};

TEST_F(AccessibilityTest, MenuItemsInTheirOrderWithTheirShortcuts) {
  std::vector<MenuEntry> entries;
  walk(driver.get(), [&](QAccessibleInterface* iface, const std::vector<std::string>&) {
    if (iface->role() == Role::MenuItem)
      entries.push_back({text(iface, QAccessible::Name), text(iface, QAccessible::Accelerator)});
  });
  // The walk goes depth first, so a menu's title comes just before its own items: "Exit" lies in
  // "File", while "About" stands on the bar itself between "File" and "View". Moving an item to
  // another menu changes this order.
  EXPECT_EQ(entries, (std::vector<MenuEntry>{{"File", ""},
                                             {"Exit", "Ctrl+Q"},
                                             {"About", "F1"},
                                             {"View", ""},
                                             {"History of Focuser unit 1", "Ctrl+1"},
                                             {"History of Focuser unit 2", "Ctrl+2"},
                                             {"History of Focuser unit 3", "Ctrl+3"},
                                             {"Stop all focusers", "Esc"}}));
}

// The order the Tab key takes through the first panel, every control it can stop at.
const std::vector<std::string> tabOrder{
    "ComboComExar", "Command6",  "ComboCOM",  "Command67", "Text1",    "Command68", "Text2",    "Command3",
    "Text4",        "Command64", "Command66", "Text8",     "Command4", "Text5",     "Command1", "Text7",
    "Text6",        "Command2",  "Text12",    "Command11", "Text15",   "Command13", "Text13",   "Text14",
    "Command12",    "Command16", "Command17", "Check3",    "Text3",    "VScroll1",  "Text17",   "Command20",
    "Command19",    "Text10",    "Text9",     "Combo1",    "Slider1",  "Slider2",   "Text16",   "Command7"};

// Every control the Tab key can stop at, from the first of the panel on, up to the first outside it.
TEST_F(AccessibilityTest, TheFocusChainRunsThroughThePanelInReadingOrder) {
  QWidget* panel = controls(0).Frame5;
  std::vector<std::string> visited;
  // The focus chain is a ring. Stopping at the window itself keeps the loop finite even if no
  // control outside the panel ever breaks it.
  for (QWidget* widget = controls(0).ComboComExar; widget != driver.get();
       widget = widget->nextInFocusChain()) {
    // A widget with a focus proxy hands the focus on, as the edit field of an editable list does
    // to its list, so counting it would list one stop twice. Visibility is not asked: the hidden
    // `ComboCOM` belongs to this order, though the Tab key passes over it.
    if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy()) continue;
    // This comes after the test for tab stops, so widgets outside the panel that cannot take the
    // Tab key do not end the walk.
    if (!panel->isAncestorOf(widget)) break;
    visited.push_back(widget->objectName().toStdString());
  }
  EXPECT_EQ(joined(visited), joined(tabOrder));
}

TEST_F(AccessibilityTest, TheTabKeyReachesEveryControlOfAConnectedPanelAndComesBack) {
  connectFully(0);
  const unit::UnitControls& c = controls(0);
  // Choosing the last row is needed for the full order: Tab skips disabled controls, and `Text9`
  // must be enabled to be reached.
  c.Combo1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(c.Combo1, Qt::Key_End);  // "Custom", which enables the custom focuser settings
  ASSERT_EQ(c.Combo1->currentText(), "Custom");
  ASSERT_TRUE(c.Text9->isEnabled());

  std::vector<std::string> expected = tabOrder;
  std::erase(expected, "ComboCOM");  // hidden
  // After the panel's last control come the tab strip and then the first control again. That makes
  // 40 names less one hidden plus two, so 41.
  expected.insert(expected.end(), {"TabStrip1", "ComboComExar"});

  c.ComboComExar->setFocus(Qt::TabFocusReason);
  std::vector<std::string> reached{"ComboComExar"};
  // The length bounds the loop: the start counts as the first name and 40 key presses follow. A
  // control that keeps the focus shows up as a repeated name, not as an endless loop.
  while (reached.size() < expected.size()) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The key goes to whichever widget has the focus now, since sending it to the window would not
    // exercise the control's own handling of Tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(joined(reached), joined(expected));
  // Leaving an entry box can have its value checked, so passing through boxes nobody changed must
  // not bring up a message.
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

// The sample-count selector takes the focus from the Tab key only: a click on it leaves a box being edited
// as it was, unchecked, and its arrows work from the keyboard.
TEST_F(AccessibilityTest, TheSampleCountSelectorTakesTheFocusFromTheTabKeyNotFromAClick) {
  connectFully(0);
  const unit::UnitControls& c = controls(0);
  QTest::mouseClick(c.Text3, Qt::LeftButton);
  ASSERT_TRUE(c.Text3->hasFocus());
  // Set while the box has the focus and never left until the Tab below, so the value stays
  // unchecked in between.
  c.Text3->setText(QStringLiteral("5"));  // out of range once the box is left
  const int setting = c.VScroll1->value();
  // A point two pixels below the top edge, halfway across, lies on the upper arrow. That arrow
  // counts up by one, so the setting read above must be below its maximum.
  QTest::mouseClick(c.VScroll1, Qt::LeftButton, {}, QPoint(c.VScroll1->width() / 2, 2));  // upper arrow
  EXPECT_EQ(c.VScroll1->value(), setting + 1);
  EXPECT_TRUE(c.Text3->hasFocus());
  EXPECT_EQ(c.Text3->text(), "5");
  // This has to be asked before the Tab key is pressed, because the Tab leaves the box and exposes
  // its 5 to the range check.
  EXPECT_TRUE(platform.messageBoxes().shown().empty());

  QTest::keyClick(c.Text3, Qt::Key_Tab);
  EXPECT_TRUE(c.VScroll1->hasFocus());
  QTest::keyClick(c.VScroll1, Qt::Key_Down);
  // One step down from `setting + 1` is the value read before the click, which shows that the
  // arrow keys and the mouse arrows count in steps of the same size.
  EXPECT_EQ(c.VScroll1->value(), setting);
}

// Esc stops once per open unit, from the window and from the menu, and only closes a menu left open.
TEST_F(AccessibilityTest, TheStopKeyAndItsMenuItemStopEachOpenUnitOnce) {
  connectFully(0);
  const std::vector<std::string> stopped{":F3STOP0#"};
  // The key is sent to an entry box on purpose: the shortcut has to work while the user is typing,
  // not only when the window itself has the focus.
  QTest::keyClick(controls(0).Text8, Qt::Key_Escape);
  // The whole list is compared, so a second stop frame or any other frame beside it fails as well.
  EXPECT_EQ(frameTexts(0), stopped);
  // Unit 1 was never connected, and a stop meant for open units must not reach its port.
  EXPECT_TRUE(port(1).writes().empty());
  // From here on the record starts empty; the checks in the loop and the single frame expected at
  // the end both count from this point.
  port(0).clearWrites();

  QMenuBar* menus = driver->menuBar();
  for (const char* name : {"File", "View"}) {
    SCOPED_TRACE(name);
    QMenu* menu = driver->findChild<QMenu*>(QString::fromLatin1(name));
    ASSERT_NE(menu, nullptr);
    // A menu's title is an action drawn by the bar, not a widget, so the click is aimed at the
    // middle of the action's rectangle.
    QTest::mouseClick(menus, Qt::LeftButton, {}, menus->actionGeometry(menu->menuAction()).center());
    // Showing and hiding a menu may need events to be processed; `qWaitFor` runs them until the
    // condition holds or its time is up.
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    EXPECT_TRUE(port(0).writes().empty());
    QTest::keyClick(menus, Qt::Key_Escape);  // the menu bar lets go of the keyboard
  }

  QMenu* view = driver->findChild<QMenu*>(QStringLiteral("View"));
  QAction* stop = driver->findChild<QAction*>(QStringLiteral("StopAllFocusers"));
  ASSERT_NE(stop, nullptr);
  QTest::mouseClick(menus, Qt::LeftButton, {}, menus->actionGeometry(view->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
  QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(stop).center());
  // One frame, not two: the Esc presses that closed the menus sent nothing, and the record was not
  // cleared again in between.
  EXPECT_EQ(frameTexts(0), stopped);
}

TEST_F(AccessibilityTest, TheMenuShortcutsChooseTheirItems) {
  QTest::keyClick(driver.get(), Qt::Key_2, Qt::ControlModifier);
  // The digit in the shortcut counts from 1, so Ctrl+2 must open the history of index 1 and leave
  // index 0 without a window.
  EXPECT_EQ(driver->historyWindow(0), nullptr);
  ASSERT_NE(driver->historyWindow(1), nullptr);
  EXPECT_TRUE(driver->historyWindow(1)->isVisible());
  // The window just opened can take the activation with it, and a window's shortcuts answer only
  // while it is active. Without the wait the next key could be lost.
  driver->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(driver.get()));

  QTest::keyClick(driver.get(), Qt::Key_F1);
  ASSERT_NE(driver->aboutWindow(), nullptr);
  EXPECT_TRUE(driver->aboutWindow()->isVisible());
  driver->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(driver.get()));

  QTest::keyClick(driver.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(driver->isVisible());
  EXPECT_FALSE(driver->historyWindow(1)->isVisible());
  // Leaving by the shortcut writes the port file as the menu item does: three lines of "0", each
  // ended by a carriage return and a line feed.
  EXPECT_EQ(platform.programFiles().readFile("Merovan.ini"), std::optional<std::string>("0\r\n0\r\n0\r\n"));
}

// A blank description blanks its tab's caption; the tab still has a name to speak, and a description
// typed or read back again names it as before.
TEST_F(AccessibilityTest, ATabWithABlankCaptionIsNamedAfterItsUnit) {
  connectFully(0);
  // The strip's first child is its first tab. The interface is fetched once and kept, so the later
  // checks also show that its name follows the caption and was not fixed when it was fetched.
  QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(program().shared.tabStrip)->child(0);
  ASSERT_NE(tab, nullptr);
  unit::PanelTextBox* description = controls(0).Text16;

  // Selecting everything makes the blanks replace the old description; otherwise they would be
  // added to it and the caption would not be blank.
  description->selectAll();
  QTest::keyClicks(description, "   ");
  EXPECT_EQ(program().shared.tabStrip->tabText(0), "   ");
  // The fallback is written with a small "unit", unlike the "Focuser Unit 1" on the panel's frame.
  EXPECT_EQ(text(tab, QAccessible::Name), "Focuser unit 1");
  QTest::keyClicks(description, "North");
  // Typed behind the three blanks still in the box. As soon as there is something to speak the
  // caption is used as it is, leading blanks included.
  EXPECT_EQ(text(tab, QAccessible::Name), "   North");

  reply(0, ":FM               #");
  EXPECT_EQ(text(tab, QAccessible::Name), "Focuser unit 1");
  reply(0, ":FMGuide scope    #");
  // The description read back fills 15 characters, here 11 of text and 4 blanks, and the name
  // keeps the padding.
  EXPECT_EQ(text(tab, QAccessible::Name), "Guide scope    ");
}

// The menu bar from the keyboard alone: Alt enters it at "File", the arrow keys move along it and open a
// menu, Return chooses, and Esc goes back out a step at a time without stopping anything on the way.
TEST_F(AccessibilityTest, AltTakesTheKeyboardIntoTheMenuBar) {
  connectFully(0);
  port(0).clearWrites();
  QMenuBar* menus = driver->menuBar();
  QMenu* file = driver->findChild<QMenu*>(QStringLiteral("File"));
  QMenu* view = driver->findChild<QMenu*>(QStringLiteral("View"));
  QAction* about = driver->findChild<QAction*>(QStringLiteral("About"));
  ASSERT_TRUE(file && view && about);
  // The bar must give the focus back to the control that had it, so the test starts from a known
  // one.
  controls(0).Text8->setFocus();
  const QRect fileItem = menus->actionGeometry(file->menuAction());
  // Taken before Alt is pressed, as the picture to compare with: the same rectangle must look
  // different once the keyboard stands on "File".
  const QImage unmarked = menus->grab(fileItem).toImage();

  QTest::keyClick(controls(0).Text8, Qt::Key_Alt);
  EXPECT_TRUE(menus->hasFocus());
  EXPECT_EQ(menus->activeAction(), file->menuAction());
  EXPECT_NE(menus->grab(fileItem).toImage(), unmarked) << "the keyboard's place is not marked";
  // Two steps to the right: from "File" over "About", which has no menu, to "View".
  QTest::keyClick(menus, Qt::Key_Right);
  QTest::keyClick(menus, Qt::Key_Right);
  EXPECT_EQ(menus->activeAction(), view->menuAction());
  QTest::keyClick(menus, Qt::Key_Down);
  ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
  QTest::keyClick(view, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
  // The first Esc closes the menu only. The bar still holds the keyboard with "View" marked, and
  // it takes a second Esc to leave it.
  EXPECT_EQ(menus->activeAction(), view->menuAction());
  QTest::keyClick(menus, Qt::Key_Escape);
  EXPECT_EQ(menus->activeAction(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), controls(0).Text8);
  // Esc was pressed twice and is also the shortcut for stopping, so an empty record shows that the
  // menus kept both presses to themselves.
  EXPECT_TRUE(port(0).writes().empty());

  QTest::keyClick(controls(0).Text8, Qt::Key_Alt);
  QTest::keyClick(menus, Qt::Key_Right);
  // A second Alt starts at "File" again, not at "View" where the last visit ended, so a single
  // step reaches "About".
  EXPECT_EQ(menus->activeAction(), about);
  QTest::keyClick(menus, Qt::Key_Return);
  ASSERT_NE(driver->aboutWindow(), nullptr);
  EXPECT_TRUE(driver->aboutWindow()->isVisible());
  EXPECT_TRUE(port(0).writes().empty());
}

}  // namespace
}  // namespace merovan::testing
