// merovan-alpaca: the focuser controllers as ASCOM Alpaca devices over HTTP, with discovery and the setup
// pages, on one event loop with their serial lines.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QHostAddress>
#include <QSysInfo>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "command_line.h"
#include "discovery.h"
#include "focuser_device.h"
#include "http_server.h"
#include "port_choices.h"
#include "router.h"
#include "server_config.h"
#include "setup_pages.h"
#include "stop_signals.h"

namespace {

using namespace merovan::alpaca;
namespace fs = std::filesystem;

constexpr int exitCannotStart = 1;

// Messages go to stderr, which leaves stdout to the text a command-line exit prints.
void tell(const std::string& text) {
  std::fputs(("merovan-alpaca: " + text + "\n").c_str(), stderr);
}

/// The setup pages' view of a running focuser.
class FocuserSetupDevice final : public ConfigurableDevice {
 public:
  // Holds only a reference, so the focuser must outlive this view.
  explicit FocuserSetupDevice(FocuserDevice& device) : device_(device) {}
  std::string name() const override { return device_.name(); }
  const std::string& portPath() const override { return device_.portPath(); }
  bool setPortPath(std::string path) override { return device_.setPortPath(std::move(path)); }
  bool isConnected() const override { return device_.isConnected(); }

 private:
  FocuserDevice& device_;
};

// nullopt when no file was named and there is no default path either; main() then refuses to
// start.
std::optional<fs::path> configPath(const ServerOptions& options) {
  if (options.configFile) return fs::path(*options.configFile);
  return defaultConfigPath();
}

// The file's devices with the ports given on the command line; a first start serves device 0 without a
// port, for the setup page to give it one. The file is written when any of that changed it, so that the
// UniqueIDs made now are the ones of every later start.
ServerConfig configForRun(const fs::path& path, const ServerOptions& options) {
  ConfigReading reading = readServerConfig(path);
  for (const std::string& warning : reading.warnings) tell(path.string() + ": " + warning);
  ServerConfig& config = reading.config;
  // The text is taken before the steps below touch the configuration, so one comparison at the end
  // catches a change made by any of them.
  const std::string before = serverConfigText(config);
  for (const DevicePort& given : options.devicePorts) configureDevice(config, given.number, given.portPath);
  // Comes after the command line's ports, so device 0 is added only when neither the file nor the
  // command line gave a device to serve.
  if (!servesAnyDevice(config)) configureDevice(config, 0, "");
  // Must follow the steps that add devices, or a device added in this run would go without a
  // UniqueID, and precede the comparison, or a new UniqueID would not be saved.
  giveMissingIdentities(config);
  // A failed write is only reported: the run goes on with the configuration in memory.
  if (serverConfigText(config) != before && !writeServerConfig(path, config))
    tell("cannot write " + path.string() + ": the ports and UniqueIDs of this run are not kept for the next");
  return config;
}

std::string serverAddress(const QHostAddress& address, quint16 port) {
  const std::string host = address.toString().toStdString();
  return (address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + host + "]" : host) + ":" +
         std::to_string(port);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("merovan-alpaca"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(merovan::build::versionText));
  const CommandLineOutcome outcome = readCommandLine(QCoreApplication::arguments());
  if (const auto* exit = std::get_if<CommandLineExit>(&outcome)) {
    std::fputs(exit->out.c_str(), stdout);
    std::fputs(exit->err.c_str(), stderr);
    return exit->status;
  }
  const ServerOptions& options = std::get<ServerOptions>(outcome);
  const std::optional<fs::path> path = configPath(options);
  if (!path) {
    tell("no configuration file: HOME is not an absolute path; give one with --config FILE");
    return exitCannotStart;
  }
  // Done before the configuration is read, so a failure here leaves the file untouched.
  if (!quitOnStopSignals(application)) {
    tell("cannot catch SIGINT and SIGTERM");
    return exitCannotStart;
  }
  ServerConfig config = configForRun(*path, options);

  // The objects from here on refer to one another by pointer or reference, and locals are
  // destroyed in reverse order: the focusers must be declared before the views, pages, router and
  // server that reach them.
  std::vector<std::unique_ptr<FocuserDevice>> focusers;
  std::vector<std::unique_ptr<FocuserSetupDevice>> setupDevices;
  std::vector<ConfiguredDevice> served;
  // The pages share main()'s own config and path rather than copies, so both must outlive them.
  SetupServices setup{
      .config = &config,
      .configFileName = path->string(),
      .saveConfig = [&path](const ServerConfig& saved) { return writeServerConfig(*path, saved); },
      .portChoices = currentPortChoices};
  // A device keeps its configured number even when slots before it are empty: with devices 0 and 2
  // configured, the second focuser is served as number 2 though it sits at index 1 of the vector.
  for (int number = 0; number < deviceCount; ++number) {
    if (!config.devices[number]) continue;
    // The vector owns each focuser through a pointer, so this reference and the addresses handed
    // out below stay valid when the vector grows.
    FocuserDevice& focuser = *focusers.emplace_back(std::make_unique<FocuserDevice>(number));
    focuser.setPortPath(config.devices[number]->portPath);
    setup.devices[number] = setupDevices.emplace_back(std::make_unique<FocuserSetupDevice>(focuser)).get();
    served.push_back({number, focuser.name(), config.devices[number]->uniqueId, &focuser});
  }
  SetupPages pages(std::move(setup));
  // served is moved from here on; the start message therefore counts focusers instead.
  Router router(std::move(served), ServerDescription{QSysInfo::machineHostName().toStdString()},
                [&pages](const HttpRequest& request) { return pages.answer(request); });

  const QHostAddress address(QString::fromStdString(options.listenAddress));
  HttpServer http([&router](const HttpRequest& request) { return router.answer(request); });
  if (const std::optional<std::string> failure = http.listen(address, options.httpPort)) {
    tell(*failure);
    return exitCannotStart;
  }
  std::optional<DiscoveryResponder> discovery;
  // Port 0 means no discovery here, whereas for HTTP it means a free port. The responder is made
  // only after listen() succeeded, because http.port() is 0 until then.
  if (options.discoveryPort != 0) {
    if (const std::optional<std::string> failure =
            discovery.emplace(address, http.port()).bind(options.discoveryPort)) {
      tell(*failure);
      return exitCannotStart;
    }
  }
  // Uses the port actually listened on, which differs from the option when that was 0.
  const std::string site = "http://" + serverAddress(address, http.port());
  tell("serving " + std::to_string(focusers.size()) + " focuser(s) on " + site + " (setup page " + site +
       "/setup), " +
       (discovery ? "discovery on UDP port " + std::to_string(options.discoveryPort) : "without discovery") +
       ", configuration " + path->string());
  return QCoreApplication::exec();
}
