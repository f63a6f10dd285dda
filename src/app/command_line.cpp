// The window program's command line: --help and --version, answered before any display is needed.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#include "build_settings.h"

namespace merovan::app {

namespace {

constexpr int exitOk = 0;
constexpr int exitWrongArgument = 1;

// The options QGuiApplication, QApplication and the X11 platform take from the command line (Qt 6),
// with a value or without. The parser accepts them so that they reach the QApplication as before; they
// are Qt's to document, so the help does not list them.
constexpr const char* qtOptionsWithValue =
    "platform platformpluginpath platformtheme plugin qwindowgeometry geometry qwindowtitle title "
    "qwindowicon icon session display name visual style stylesheet qmljsdebugger";
constexpr const char* qtFlags = "reverse testability widgetcount nograb dograb sync";

void addQtOptions(QCommandLineParser& parser) {
  for (const QString& name : QString::fromLatin1(qtOptionsWithValue).split(u' ')) {
    QCommandLineOption option(name, QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const QString& name : QString::fromLatin1(qtFlags).split(u' ')) {
    QCommandLineOption option(name);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

void print(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
}

// The parser with the program's two options and Qt's, over one set of arguments.
class CommandLine {
 public:
  explicit CommandLine(const QStringList& arguments)
      : help_({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help.")),
        version_({QStringLiteral("v"), QStringLiteral("version")},
                 QStringLiteral("Displays version information.")) {
    parser_.setApplicationDescription(QStringLiteral("Controls up to three motorised telescope focusers."));
    // Qt's options are single-dash words ("-platform offscreen"), not clusters of letters.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOption(help_);
    parser_.addOption(version_);
    addQtOptions(parser_);
    parsed_ = parser_.parse(arguments);
  }

  bool wantsWindow() const {
    return wrongArgument().isEmpty() && !parser_.isSet(help_) && !parser_.isSet(version_);
  }

  /// Prints the answer to arguments that want no window; the exit code.
  int answer() const {
    const QString name = QCoreApplication::applicationName();
    if (const QString wrong = wrongArgument(); !wrong.isEmpty()) {
      print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(name, wrong));
      return exitWrongArgument;
    }
    print(stdout, parser_.isSet(help_) ? parser_.helpText()
                                       : name + u' ' + QCoreApplication::applicationVersion() + u'\n');
    return exitOk;
  }

 private:
  /// What is wrong with the arguments; empty when nothing is. The program takes no other arguments.
  QString wrongArgument() const {
    if (!parsed_) return parser_.errorText();
    if (!parser_.positionalArguments().isEmpty()) {
      return QStringLiteral("Unexpected argument '%1'.").arg(parser_.positionalArguments().constFirst());
    }
    return {};
  }

  QCommandLineParser parser_;
  QCommandLineOption help_;
  QCommandLineOption version_;
  bool parsed_ = false;
};

}  // namespace

std::optional<int> answerCommandLine(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const CommandLine commandLine(arguments);
  if (commandLine.wantsWindow()) return std::nullopt;
  // A core application needs no display; it gives the help its usage line with the program's path.
  QCoreApplication::setApplicationName(QString::fromUtf8(build::programName));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(build::versionText));
  const QCoreApplication core(argc, argv);
  return commandLine.answer();
}

}  // namespace merovan::app
