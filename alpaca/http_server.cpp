// Serving HTTP with QtHttpServer's request parser behind a TCP listener of our own, which counts the
// connections, times them, and reads each one's bytes before the parser does.
//
// Each connection's readyRead has three slots in this order: ours before the parser's, the parser's, ours
// after it. QAbstractHttpServer connects its slot inside addPendingConnection (the listener's
// pendingConnectionAvailable signal, emitted there, is its cue), so the order is fixed by when we connect
// ours. The parser reads only up to the end of one request and leaves pipelined bytes unread for a later
// readyRead, so the slot after it notes how many bytes it left: the slot before it scans only what arrived
// since. A refused connection's bytes are read and dropped by the slot before, so the parser sees none.
#include "http_server.h"

#include <sys/socket.h>

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHttpServerRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace merovan::alpaca {

namespace {

/// How long a refused connection may go on sending after its answer before it is cut.
constexpr std::chrono::milliseconds lingerTime{2'000};
/// The socket reads no further ahead of the parser than this (the kernel holds the rest back).
constexpr qint64 readAheadBytes = 64 * 1024;

constexpr int status400BadRequest = 400;
constexpr int status411LengthRequired = 411;
constexpr int status413ContentTooLarge = 413;
constexpr int status431HeadersTooLarge = 431;
constexpr int status500InternalError = 500;
constexpr int status503Unavailable = 503;

const char* reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 411:
      return "Length Required";
    case 413:
      return "Content Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

QByteArray bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string text(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

/// The whole answer as sent; a HEAD request's without its body.
QByteArray responseBytes(const HttpAnswer& answer, bool withBody) {
  QByteArray response =
      "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
  if (!answer.contentType.empty()) response += "Content-Type: " + bytes(answer.contentType) + "\r\n";
  response += "Content-Length: " + QByteArray::number(static_cast<qsizetype>(answer.body.size())) + "\r\n";
  for (const auto& [name, value] : answer.headers) response += bytes(name) + ": " + bytes(value) + "\r\n";
  response += "\r\n";
  if (withBody) response += bytes(answer.body);
  return response;
}

struct RefusalAnswer {
  int status;
  std::string text;
};

RefusalAnswer refusalAnswer(Refusal refusal, const RequestLimits& limits) {
  switch (refusal) {
    case Refusal::headTooLarge:
      return {status431HeadersTooLarge,
              "The request line and headers exceed " + std::to_string(limits.headBytes) + " bytes."};
    case Refusal::bodyTooLarge:
      return {status413ContentTooLarge,
              "A body may have " + std::to_string(limits.bodyBytes) + " bytes at most."};
    case Refusal::bodyChunked:
      return {status411LengthRequired, "A body needs a Content-Length; no Transfer-Encoding is taken."};
    case Refusal::none:
    case Refusal::malformed:
      break;
  }
  return {status400BadRequest, "The request line or a header cannot be read."};
}

}  // namespace

/// One connection's watch: its byte scanner, its deadline, and its refusal.
class ConnectionGuard : public QObject {
  Q_OBJECT

 public:
  ConnectionGuard(QTcpSocket* socket, const HttpBounds& bounds)
      : QObject(socket), socket_(socket), bounds_(bounds), scanner_(bounds.request) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &ConnectionGuard::deadlinePassed);
    connect(socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::readBeforeParser);
    // Until its first request is complete, a new connection is a request on its way.
    arm(bounds_.requestTime);
  }

  void watchAfterParser() {
    connect(socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::noteAfterParser);
  }

  std::optional<RequestLine> takeRequestLine() { return scanner_.takeRequestLine(); }

  /// Answers with `status` and closes: our side at once after the answer, theirs when they stop sending.
  void refuse(int status, const std::string& reason) {
    refused_ = true;
    socket_->readAll();
    const HttpAnswer answer{status, "text/plain; charset=utf-8", reason + "\n", {{"Connection", "close"}}};
    socket_->write(responseBytes(answer, true));
    connect(socket_, &QTcpSocket::bytesWritten, this, &ConnectionGuard::closeOurSideWhenSent);
    arm(lingerTime);
  }

 private:
  void readBeforeParser() {
    if (refused_) {
      socket_->readAll();
      return;
    }
    const QByteArray fresh = socket_->peek(socket_->bytesAvailable()).mid(unreadAfterParser_);
    const std::size_t begun = scanner_.requestsBegun();
    const std::size_t complete = scanner_.requestsComplete();
    const Refusal refusal = scanner_.feed({fresh.constData(), static_cast<std::size_t>(fresh.size())});
    if (refusal != Refusal::none) {
      const RefusalAnswer answer = refusalAnswer(refusal, bounds_.request);
      refuse(answer.status, answer.text);
    } else if (scanner_.insideRequest() && scanner_.requestsBegun() != begun) {
      arm(bounds_.requestTime);
    } else if (!scanner_.insideRequest() && scanner_.requestsComplete() != complete) {
      arm(bounds_.idleTime);
    }
  }

  void noteAfterParser() { unreadAfterParser_ = refused_ ? 0 : socket_->bytesAvailable(); }

  void closeOurSideWhenSent() {
    if (socket_->bytesToWrite() == 0 && socket_->state() == QAbstractSocket::ConnectedState) {
      ::shutdown(static_cast<int>(socket_->socketDescriptor()), SHUT_WR);
    }
  }

  void deadlinePassed() {
    if (refused_) {
      socket_->abort();
    } else {
      socket_->disconnectFromHost();
    }
  }

  void arm(std::chrono::milliseconds time) { deadline_.start(time); }

  QTcpSocket* socket_;
  HttpBounds bounds_;
  RequestScanner scanner_;
  QTimer deadline_;
  qint64 unreadAfterParser_ = 0;
  bool refused_ = false;
};

class HttpServer::Listener : public QTcpServer {
 public:
  explicit Listener(const HttpBounds& bounds) : bounds_(bounds) {}

 protected:
  void incomingConnection(qintptr handle) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
      delete socket;
      return;
    }
    socket->setReadBufferSize(readAheadBytes);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto* guard = new ConnectionGuard(socket, bounds_);
    if (open_ >= bounds_.connections) {
      guard->refuse(status503Unavailable, "The server serves " + std::to_string(bounds_.connections) +
                                              " connections at once; try again when one has closed.");
      return;
    }
    ++open_;
    connect(socket, &QObject::destroyed, this, [this] { --open_; });
    addPendingConnection(socket);
    guard->watchAfterParser();
  }

 private:
  HttpBounds bounds_;
  int open_ = 0;
};

class HttpServer::Parser : public QAbstractHttpServer {
 public:
  explicit Parser(HttpHandler handler) : handler_(std::move(handler)) {}

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    answer(request, socket);
    return true;
  }

  // QAbstractHttpServer calls this only for a request handleRequest() declined, which ours never does.
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
    answer(request, socket);
  }

 private:
  void answer(const QHttpServerRequest& request, QTcpSocket* socket) {
    auto* guard = socket->findChild<ConnectionGuard*>(QString(), Qt::FindDirectChildrenOnly);
    std::optional<RequestLine> line = guard ? guard->takeRequestLine() : std::nullopt;
    // The scanner and the parser read the same bytes, so they find the same requests in the same order; a
    // request the scanner did not see whole would be answered for the wrong path, so it is not answered.
    if (!line || !sameTarget(*line, request)) {
      if (guard) guard->refuse(status500InternalError, "The request could not be read.");
      return;
    }
    const std::size_t question = line->target.find('?');
    const HttpRequest plain{line->method,
                            line->target.substr(0, question),
                            question == std::string::npos ? std::string() : line->target.substr(question + 1),
                            text(request.value("Content-Type")),
                            text(request.body()),
                            text(request.value("Host")),
                            text(request.value("Origin"))};
    socket->write(responseBytes(handler_(plain), plain.method != "HEAD"));
    if (request.value("Connection").toLower().contains("close")) socket->disconnectFromHost();
  }

  static bool sameTarget(const RequestLine& line, const QHttpServerRequest& request) {
    const QUrl url = QUrl::fromEncoded(bytes(line.target));
    return url.path() == request.url().path() && url.query() == request.url().query();
  }

  HttpHandler handler_;
};

HttpServer::HttpServer(HttpHandler handler, HttpBounds bounds)
    : parser_(std::make_unique<Parser>(std::move(handler))), bounds_(bounds) {}

HttpServer::~HttpServer() = default;

std::optional<std::string> HttpServer::listen(const QHostAddress& address, quint16 port) {
  auto listener = std::make_unique<Listener>(bounds_);
  if (!listener->listen(address, port)) {
    return "Cannot listen for HTTP on " + address.toString().toStdString() + " port " + std::to_string(port) +
           ": " + listener->errorString().toStdString();
  }
  listener_ = listener.release();
  parser_->bind(listener_);
  return std::nullopt;
}

quint16 HttpServer::port() const {
  return listener_ ? listener_->serverPort() : 0;
}

}  // namespace merovan::alpaca

#include "http_server.moc"
