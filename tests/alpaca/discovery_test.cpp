// Alpaca discovery on a test port: the one question answered with the HTTP port, everything else
// ignored, and who is answered when the HTTP server listens on loopback only.
#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include "discovery.h"

namespace merovan::alpaca {
namespace {

// Puts questions to a real DiscoveryResponder over loopback UDP, and checks the rule on who is
// answered separately, through senderCanReach. The fixture binds to port 0, so the system picks
// free ports and the tests ask port() for the responder's. In the first test asker_ sends the
// right question and stranger_ only wrong ones, so anything that reaches stranger_ is an answer
// that should not have been sent.
class DiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // bind returns an error text on failure and nullopt on success; a failed assertion here keeps
    // the test body from running.
    ASSERT_EQ(responder_.bind(0), std::nullopt);
    ASSERT_TRUE(asker_.bind(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(stranger_.bind(QHostAddress::LocalHost, 0));
  }

  void ask(QUdpSocket& socket, const QByteArray& question) {
    socket.writeDatagram(question, QHostAddress::LocalHost, responder_.port());
  }

  DiscoveryResponder responder_{QHostAddress::Any, 11111};
  QUdpSocket asker_;
  QUdpSocket stranger_;
};

TEST_F(DiscoveryTest, AnswersTheQuestionWithTheHttpPortAndIgnoresEverythingElse) {
  // Near misses show that the match is exact: another last digit, an added line break, a missing
  // digit, capitals or an empty datagram each leave the question unanswered.
  for (const QByteArray& other :
       {QByteArray("alpacadiscovery2"), QByteArray("alpacadiscovery1\n"), QByteArray("alpacadiscovery"),
        QByteArray("ALPACADISCOVERY1"), QByteArray()}) {
    ask(stranger_, other);
  }
  ask(asker_, "alpacadiscovery1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return asker_.hasPendingDatagrams(); }, 10'000));
  const QNetworkDatagram answer = asker_.receiveDatagram();
  EXPECT_EQ(answer.data(), QByteArray(R"({"AlpacaPort":11111})"));
  EXPECT_EQ(answer.senderPort(), responder_.port());
  // The stranger's datagrams came first, so any answer to them would be waiting by now.
  EXPECT_FALSE(stranger_.hasPendingDatagrams());

  ask(asker_, "alpacadiscovery1");
  EXPECT_TRUE(QTest::qWaitFor([&] { return asker_.hasPendingDatagrams(); }, 10'000))
      << "every question is answered";
}

struct ReachCase {
  const char* name;
  QHostAddress http;
  QHostAddress sender;
  bool answered;
};

void PrintTo(const ReachCase& c, std::ostream* out) {
  *out << c.name;
}

class ReachTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ReachTest, AnswersOnlyClientsThatCanReachTheHttpServer) {
  const QList<QHostAddress> own{QHostAddress("127.0.0.1"), QHostAddress("192.168.1.5")};
  EXPECT_EQ(senderCanReach(GetParam().http, GetParam().sender, own), GetParam().answered);
}

INSTANTIATE_TEST_SUITE_P(
    Senders, ReachTest,
    ::testing::Values(
        ReachCase{"any address, a neighbour", QHostAddress::Any, QHostAddress("192.168.1.9"), true},
        ReachCase{"one interface, a neighbour", QHostAddress("192.168.1.5"), QHostAddress("192.168.1.9"),
                  true},
        ReachCase{"loopback, this machine's loopback", QHostAddress::LocalHost, QHostAddress("127.0.0.1"),
                  true},
        ReachCase{"loopback, this machine's broadcast", QHostAddress::LocalHost, QHostAddress("192.168.1.5"),
                  true},
        ReachCase{"loopback, a neighbour", QHostAddress::LocalHost, QHostAddress("192.168.1.9"), false},
        ReachCase{"IPv6 loopback, a neighbour", QHostAddress::LocalHostIPv6, QHostAddress("192.168.1.9"),
                  false}));

TEST(DiscoveryLoopback, AServerOnLoopbackOnlyStillAnswersThisMachine) {
  // A neighbour cannot be played on loopback; the table above holds that rule.
  DiscoveryResponder responder(QHostAddress::LocalHost, 4242);
  ASSERT_EQ(responder.bind(0), std::nullopt);
  QUdpSocket asker;
  ASSERT_TRUE(asker.bind(QHostAddress::LocalHost, 0));
  asker.writeDatagram("alpacadiscovery1", QHostAddress::LocalHost, responder.port());
  ASSERT_TRUE(QTest::qWaitFor([&] { return asker.hasPendingDatagrams(); }, 10'000));
  // 4242 differs from the fixture's 11111, which shows that the port in the answer is the one
  // given to the constructor.
  EXPECT_EQ(asker.receiveDatagram().data(), QByteArray(R"({"AlpacaPort":4242})"));
}

TEST(DiscoveryBind, NamesThePortItCannotHave) {
  QUdpSocket holder;
  ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));  // without sharing: no one else may bind it
  DiscoveryResponder responder(QHostAddress::Any, 1);
  const std::optional<std::string> error = responder.bind(holder.localPort());
  ASSERT_TRUE(error);
  // Searching backwards from position 0 can match only at the very start, so the error must begin
  // with this text but may go on after it.
  EXPECT_EQ(
      error->rfind("Cannot listen for Alpaca discovery on UDP port " + std::to_string(holder.localPort()), 0),
      0u)
      << *error;
}

}  // namespace
}  // namespace merovan::alpaca
