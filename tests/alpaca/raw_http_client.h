// A raw HTTP/1.1 client for the tests: a real TCP connection on loopback, bytes sent exactly as written,
// and answers read back whole; every wait runs the event loop, so a server in the same process answers.
#pragma once

#include <QTcpSocket>
#include <map>
#include <optional>
#include <string>

namespace merovan::alpaca::test {

struct RawAnswer {
  int status = 0;
  std::map<std::string, std::string> headers;  ///< names in lower case
  std::string body;

  /// The value of header `name` (lower case), empty when there is none.
  std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

class RawHttpClient {
 public:
  /// Connects to 127.0.0.1:port and waits until connected.
  explicit RawHttpClient(quint16 port);

  bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
  void send(const std::string& bytes);
  /// The next whole answer on the connection (`withBody` false: an answer to HEAD, which has none);
  /// nullopt if none came before the connection closed or ten seconds passed.
  std::optional<RawAnswer> answer(bool withBody = true);
  /// Waits up to ten seconds for the server to close the connection; true if it did.
  bool waitClosedByServer();
  void close() { socket_.abort(); }

 private:
  std::optional<RawAnswer> takeAnswer(bool withBody);

  std::string received_;
  bool closedByServer_ = false;
  QTcpSocket socket_;  // last, so that it goes first: closing it tells the members above
};

/// Sends one request on a new connection and returns its answer.
std::optional<RawAnswer> exchangeOnce(quint16 port, const std::string& request);

/// A GET or a PUT as a client sends it, with Host and, for a body, its type and length.
std::string getRequest(const std::string& target);
std::string putRequest(const std::string& target, const std::string& body,
                       const std::string& contentType = "application/x-www-form-urlencoded");

}  // namespace merovan::alpaca::test
