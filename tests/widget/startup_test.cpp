// Start-up: the number boxes on point and comma systems, the versioned caption and the trace file.
#include <array>
#include <string>

#include "unit/panel_widgets.h"
#include "unit_fixture/driver_fixture.h"

namespace merovan::testing {
namespace {

// Starts the driver under different platform settings and checks the state it comes up in: number
// box texts, shared values, caption, trace file, ports and timers. The separator and the trace
// request are set before startDriver(), because the results under test are produced during
// start-up. Nothing is clicked or sent afterwards, so whatever the tests read is the work of
// start-up itself.
struct NumberBoxCase {
  char systemSeparator;
  // One text per unit, because the units differ on a comma system: unit 0 starts with "0,000",
  // units 1 and 2 with "0.000".
  std::array<const char*, 3> coefficient;  // Text3 of units 0, 1, 2
  const char* millimetres;                 // Text12, Text14, Text15
  // Keeps the point on both systems, unlike the millimetre boxes, which turn from "000.00" to
  // "000,00".
  const char* gearRatio;                   // Text9
  friend void PrintTo(const NumberBoxCase& c, std::ostream* out) {
    *out << "a '" << c.systemSeparator << "' system";
  }
};

class NumberBoxTest : public DriverFixture, public ::testing::WithParamInterface<NumberBoxCase> {};

TEST_P(NumberBoxTest, StartingTextsFollowTheSystemSeparator) {
  const NumberBoxCase& expected = GetParam();
  platform.setDecimalSeparator(expected.systemSeparator);
  startDriver();

  EXPECT_EQ(program().shared.values.decimalSeparator, expected.systemSeparator);
  // The separator is held twice, as a character and as a flag, and the two must agree.
  EXPECT_EQ(core::isSet(program().shared.values.decimalComma), expected.systemSeparator == ',');
  for (core::UnitIndex unit : core::allUnits) {
    SCOPED_TRACE(::testing::Message() << "unit " << unit);
    const unit::UnitControls& c = controls(unit);
    EXPECT_EQ(c.Text3->text().toStdString(), expected.coefficient[static_cast<std::size_t>(unit)]);
    EXPECT_EQ(c.Text12->text().toStdString(), expected.millimetres);
    EXPECT_EQ(c.Text14->text().toStdString(), expected.millimetres);
    EXPECT_EQ(c.Text15->text().toStdString(), expected.millimetres);
    EXPECT_EQ(c.Text9->text().toStdString(), expected.gearRatio);
  }
}

INSTANTIATE_TEST_SUITE_P(
    PointAndCommaSystems, NumberBoxTest,
    ::testing::Values(NumberBoxCase{'.', {"0.000", "0.000", "0.000"}, "000.00", "0.00000"},
                      NumberBoxCase{',', {"0,000", "0.000", "0.000"}, "000,00", "0.00000"}));

class StartupTest : public DriverFixture {};

TEST_F(StartupTest, CaptionCarriesTheBuildsVersionAndNoTraceIsWritten) {
  startDriver();
  // The file version of this build, written out: a wrong version in the build shows here.
  EXPECT_EQ(driver->windowTitle().toStdString(), "Ostrel Merovan - 1.1.16");
  EXPECT_FALSE(core::isSet(program().shared.values.traceEnabled));
  EXPECT_FALSE(platform.programFiles().traceIsOpen());
  // No value at all is expected, not an empty text: without a trace request the file must not come
  // into being.
  EXPECT_EQ(platform.programFiles().readFile("LogFile.ini"), std::nullopt);
}

TEST_F(StartupTest, StartsWithEveryUnitIdle) {
  startDriver();
  for (core::UnitIndex unit : core::allUnits) {
    SCOPED_TRACE(::testing::Message() << "unit " << unit);
    EXPECT_FALSE(platform.serialPort(unit).isOpen());
    // Being closed is not enough: the unit must not have selected a port either, even if its list
    // already shows one.
    EXPECT_TRUE(platform.serialPort(unit).selections().empty());
    const unit::Unit& resources = program().unit(unit);
    // Compares addresses: the unit has to work on the platform's own port object, the one the
    // tests observe.
    EXPECT_EQ(resources.port, &platform.serialPort(unit));
    for (const auto* timer :
         {resources.readoutTimer.get(), resources.pollTimer.get(), resources.connectTimeout.get()}) {
      // An ASSERT, so that a missing timer ends the test before the next line dereferences it.
      ASSERT_NE(timer, nullptr);
      EXPECT_FALSE(timer->isActive());
    }
    // The time limit is already set at start-up, although the timer is not yet running.
    EXPECT_EQ(resources.connectTimeout->interval(), std::chrono::milliseconds(5000));
  }
}

struct TraceCase {
  char systemSeparator;
  // The whole content of the file, so a line left over from the earlier run would break the
  // comparison.
  const char* traceFile;
  friend void PrintTo(const TraceCase& c, std::ostream* out) {
    *out << "a '" << c.systemSeparator << "' system";
  }
};

class TracingStartupTest : public DriverFixture, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(TracingStartupTest, TraceFileStartsEmptiedWithTheFormatLine) {
  platform.setTraceRequested(true);
  platform.setDecimalSeparator(GetParam().systemSeparator);
  // A trace left by an earlier run is emptied.
  ASSERT_TRUE(platform.programFiles().writeWholeFile("LogFile.ini", "\"an earlier run\"\r\n"));
  startDriver();

  EXPECT_TRUE(core::isSet(program().shared.values.traceEnabled));
  EXPECT_EQ(driver->windowTitle().toStdString(), "Ostrel Merovan - 1.1.16 - Debugger");
  EXPECT_TRUE(platform.programFiles().traceIsOpen());
  EXPECT_EQ(platform.programFiles().readFile("LogFile.ini"), std::string(GetParam().traceFile));
}

INSTANTIATE_TEST_SUITE_P(PointAndCommaSystems, TracingStartupTest,
                         ::testing::Values(TraceCase{'.', "\"Format '.'\"\r\n"},
                                           TraceCase{',', "\"Format ','\"\r\n"}));

}  // namespace
}  // namespace merovan::testing
