// The discovery responder on a UDP socket of the event loop.
#include "discovery.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>

namespace merovan::alpaca {

namespace {

// Answers discovery questions over UDP with the HTTP port as a small JSON text. The constructor
// ties the socket's readyRead signal to answerDatagrams, and nothing arrives until bind succeeds.
// Each datagram must then match the question exactly and come from a sender that senderCanReach
// accepts, or it is dropped without a reply.
constexpr QByteArrayView discoveryQuestion = "alpacadiscovery1";

}  // namespace

bool senderCanReach(const QHostAddress& httpAddress, const QHostAddress& sender,
                    const QList<QHostAddress>& ownAddresses) {
  if (!httpAddress.isLoopback()) return true;
  if (sender.isLoopback()) return true;
  // A broadcast from this machine comes from one of its own interfaces' addresses.
  return ownAddresses.contains(sender);
}

DiscoveryResponder::DiscoveryResponder(QHostAddress httpAddress, quint16 httpPort)
    : httpAddress_(std::move(httpAddress)), httpPort_(httpPort) {
  connect(&socket_, &QUdpSocket::readyRead, this, &DiscoveryResponder::answerDatagrams);
}

std::optional<std::string> DiscoveryResponder::bind(quint16 port) {
  if (!socket_.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
    return "Cannot listen for Alpaca discovery on UDP port " + std::to_string(port) + ": " +
           socket_.errorString().toStdString();
  }
  return std::nullopt;
}

quint16 DiscoveryResponder::port() const {
  return socket_.localPort();
}

void DiscoveryResponder::answerDatagrams() {
  // Read anew on each signal, so an interface that came up after the start is known.
  const QList<QHostAddress> ownAddresses = QNetworkInterface::allAddresses();
  // One signal can stand for several datagrams, so the queue is emptied before returning; an
  // ignored datagram has already been taken off it.
  while (socket_.hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket_.receiveDatagram();
    if (datagram.data() != discoveryQuestion) continue;
    if (!senderCanReach(httpAddress_, datagram.senderAddress(), ownAddresses)) continue;
    socket_.writeDatagram("{\"AlpacaPort\":" + QByteArray::number(httpPort_) + "}", datagram.senderAddress(),
                          static_cast<quint16>(datagram.senderPort()));
  }
}

}  // namespace merovan::alpaca
