// Cost of the receive path as the window runs it: each byte of a poll reply through assembly, dispatch
// and the handler that updates the panel, on the test platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include "app/driver.h"
#include "support/test_platform.h"
#include "unit/panel_widgets.h"

namespace {

using namespace merovan;

void pollRepliesThroughTheWindow(benchmark::State& state) {
  testing::TestPlatform platform;
  app::Driver driver(platform);
  driver.program().unit(0).controls.ComboComExar->setEditText(QStringLiteral("Bench (COM5)"));
  driver.program().unit(0).controls.Command6->click();
  const std::string replies = ":F601234#:F5+2150#:F80012345#";
  for (auto _ : state) platform.serialPort(0).receive(replies);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * replies.size()));
}
BENCHMARK(pollRepliesThroughTheWindow);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
