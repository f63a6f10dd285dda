// Alpaca discovery: the UDP responder that tells a client which port the HTTP server listens on.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>
#include <optional>
#include <string>

namespace merovan::alpaca {

inline constexpr quint16 defaultDiscoveryPort = 32227;

/// Whether a client at `sender` can reach an HTTP server listening on `httpAddress`: a server on a
/// loopback address is reached only from this machine (`ownAddresses` are its interfaces' addresses),
/// one on any other address from everywhere.
bool senderCanReach(const QHostAddress& httpAddress, const QHostAddress& sender,
                    const QList<QHostAddress>& ownAddresses);

/// Answers each datagram of exactly "alpacadiscovery1" with {"AlpacaPort":N} to its sender, where the
/// sender can reach the HTTP server; ignores every other datagram.
class DiscoveryResponder : public QObject {
 public:
  DiscoveryResponder(QHostAddress httpAddress, quint16 httpPort);

  /// Binds to `port` on every IPv4 address, shared with other Alpaca servers on this machine. nullopt on
  /// success, else why not, naming the port.
  std::optional<std::string> bind(quint16 port = defaultDiscoveryPort);
  /// The port bound; 0 before bind() succeeded.
  quint16 port() const;

 private:
  void answerDatagrams();

  QHostAddress httpAddress_;
  quint16 httpPort_;
  QUdpSocket socket_;
};

}  // namespace merovan::alpaca
