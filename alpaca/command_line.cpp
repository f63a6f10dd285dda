// merovan-alpaca's command line: where it listens, its configuration file and the ports given for a run.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <QCommandLineParser>
#include <QHostAddress>

#include "build_settings.h"
#include "server_config.h"

namespace merovan::alpaca {

namespace {

// Turns the argument list into either the options for a run or an exit with its status and texts;
// nothing here prints or ends the program. QCommandLineParser splits the arguments, then
// readCommandLine deals with help and version, refuses repeated single options and checks the
// values in turn, returning at the first fault. portNumber and devicePort turn text into values,
// and wrong wraps a fault's message in the exit. An option that is not given leaves its default in
// ServerOptions untouched.
constexpr const char* programName = "merovan-alpaca";

// Written out rather than made by QCommandLineParser, whose layout follows the longest option and the
// terminal, so that the manual page and the help say the same.
constexpr const char* helpText =
    "Usage: merovan-alpaca [options]\n"
    "Serves up to three focuser controllers to ASCOM Alpaca clients over HTTP.\n"
    "\n"
    "Options:\n"
    "  -h, --help                Displays this help.\n"
    "  -v, --version             Displays version information.\n"
    "  --listen ADDRESS          The IP address to serve on (default 127.0.0.1: this\n"
    "                            machine only; 0.0.0.0 serves every network).\n"
    "  --http-port N             The HTTP port (default 11111).\n"
    "  --discovery-port N        The UDP port of Alpaca discovery (default 32227; 0\n"
    "                            switches discovery off).\n"
    "  --config FILE             The configuration file (default\n"
    "                            ~/.config/merovan/alpaca.conf).\n"
    "  --device N=PORT           Gives device N (0 to 2) the serial port PORT, or none,\n"
    "                            and saves it in the configuration; repeatable.\n";

CommandLineExit wrong(const QString& text) {
  // The message goes to err and out stays empty, so a fault is not mixed into regular output.
  return {exitBadArguments, "",
          std::string(programName) + ": " + text.toStdString() + "\nTry '" + programName +
              " --help' for more information.\n"};
}

std::optional<std::uint16_t> portNumber(const QString& text, bool zeroAllowed) {
  bool digitsOnly = !text.isEmpty();
  // Comparing with '0' and '9' refuses a sign or a space, which toInt would accept.
  for (const QChar character : text) digitsOnly = digitsOnly && character >= u'0' && character <= u'9';
  // Five digits make at most 99999, so toInt cannot overflow; 65536 gets past this line and is
  // refused by the range test.
  if (!digitsOnly || text.size() > 5) return std::nullopt;
  const int number = text.toInt();
  if (number > 65535 || (number == 0 && !zeroAllowed)) return std::nullopt;
  return static_cast<std::uint16_t>(number);
}

std::variant<DevicePort, QString> devicePort(const QString& text) {
  // The first '=' splits the text: 0=/dev/ttyUSB0 gives "0" and "/dev/ttyUSB0", and a later '='
  // stays in the path. Without one the index is -1 and both parts hold the whole text, which the
  // check below refuses before using them.
  const qsizetype equals = text.indexOf(u'=');
  const QString numberText = text.left(equals);
  const QString port = text.mid(equals + 1);
  if (equals < 0) return QStringLiteral("'%1' is not N=PORT (for example 0=/dev/ttyUSB0)").arg(text);
  const std::optional<int> number = servedDeviceNumber(numberText.toStdString());
  if (!number) return QStringLiteral("'%1' is not a device number (0 to 2)").arg(numberText);
  // This comes before the test for '/', which would refuse the word; an empty path stands for no
  // port.
  if (port == u"none") return DevicePort{*number, ""};
  if (!port.startsWith(u'/'))
    return QStringLiteral("'%1' is not the absolute path of a port (for example /dev/ttyUSB0), nor none")
        .arg(port);
  return DevicePort{*number, port.toStdString()};
}

}  // namespace

CommandLineOutcome readCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption help(QStringList{"h", "help"}), version(QStringList{"v", "version"});
  const QCommandLineOption listen("listen", {}, "ADDRESS"), httpPort("http-port", {}, "N"),
      discoveryPort("discovery-port", {}, "N"), config("config", {}, "FILE"), device("device", {}, "N=PORT");
  parser.addOptions({help, version, listen, httpPort, discoveryPort, config, device});
  // parse() hands a fault back to the caller, where process() would print it and end the program
  // itself.
  if (!parser.parse(arguments)) return wrong(parser.errorText());
  if (!parser.positionalArguments().isEmpty())
    return wrong(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
  // Help and version are answered after the syntax checks but before the values are read: --help
  // with --http-port 0 still shows the help, while --help beside an unknown option is refused.
  if (parser.isSet(help)) return CommandLineExit{0, helpText, ""};
  if (parser.isSet(version))
    return CommandLineExit{0, std::string(programName) + " " + build::versionText + "\n", ""};

  ServerOptions options;
  // value() returns the last one given, so without this a repeated option would silently replace
  // the earlier one. --device is not in the list because it may be repeated.
  for (const QCommandLineOption& single : {listen, httpPort, discoveryPort, config})
    if (parser.values(single).size() > 1)
      return wrong(QStringLiteral("--%1 is given more than once.").arg(single.names().first()));
  if (parser.isSet(listen)) {
    const QString address = parser.value(listen);
    // QHostAddress parses address literals and looks up no names, so a host name is refused here.
    if (QHostAddress(address).isNull())
      return wrong(QStringLiteral("--listen '%1' is not an IP address (for example 127.0.0.1 or 0.0.0.0).")
                       .arg(address));
    options.listenAddress = address.toStdString();
  }
  if (parser.isSet(httpPort)) {
    const std::optional<std::uint16_t> port = portNumber(parser.value(httpPort), false);
    if (!port)
      return wrong(
          QStringLiteral("--http-port '%1' is not a port (1 to 65535).").arg(parser.value(httpPort)));
    options.httpPort = *port;
  }
  if (parser.isSet(discoveryPort)) {
    const std::optional<std::uint16_t> port = portNumber(parser.value(discoveryPort), true);
    if (!port)
      return wrong(QStringLiteral("--discovery-port '%1' is not a port (1 to 65535, or 0 for none).")
                       .arg(parser.value(discoveryPort)));
    options.discoveryPort = *port;
  }
  if (parser.isSet(config)) {
    // Written as --config= the option counts as set but has an empty value.
    if (parser.value(config).isEmpty()) return wrong(QStringLiteral("--config needs a file name."));
    options.configFile = parser.value(config).toStdString();
  }
  for (const QString& text : parser.values(device)) {
    const std::variant<DevicePort, QString> port = devicePort(text);
    if (const QString* fault = std::get_if<QString>(&port))
      return wrong(QStringLiteral("--device ") + *fault + u'.');
    const DevicePort& given = std::get<DevicePort>(port);
    // Device numbers are compared, not paths: 0=none after 0=/dev/ttyUSB0 is refused, while two
    // devices naming the same port pass here.
    for (const DevicePort& earlier : options.devicePorts)
      if (earlier.number == given.number)
        return wrong(QStringLiteral("--device gives device %1 more than once.").arg(given.number));
    options.devicePorts.push_back(given);
  }
  return options;
}

}  // namespace merovan::alpaca
