// The tests' raw HTTP client: writing requests and cutting answers out of the received bytes.
#include "raw_http_client.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

namespace merovan::alpaca::test {

namespace {

// Gathers what the server sends in one buffer and cuts whole HTTP answers off its front. Socket
// callbacks fill the buffer and note the server's close while qWaitFor runs the event loop. Each
// wait is bounded by this limit, in milliseconds.
constexpr int waitMs = 10'000;

std::string lowerCase(std::string text) {
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

RawHttpClient::RawHttpClient(quint16 port) {
  QObject::connect(&socket_, &QTcpSocket::readyRead,
                   [this] { received_ += socket_.readAll().toStdString(); });
  QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { closedByServer_ = true; });
  // The callbacks are connected before this call, so neither early bytes nor an early close can be
  // missed.
  socket_.connectToHost("127.0.0.1", port);
  if (!QTest::qWaitFor([this] { return connected(); }, waitMs))
    ADD_FAILURE() << "no connection to port " << port;
}

void RawHttpClient::send(const std::string& bytes) {
  socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
  socket_.flush();
}

// Leaves the buffer untouched until head and body are both there, so a failed try can be repeated
// from the start when more bytes arrive.
std::optional<RawAnswer> RawHttpClient::takeAnswer(bool withBody) {
  const std::size_t headEnd = received_.find("\r\n\r\n");
  if (headEnd == std::string::npos) return std::nullopt;
  RawAnswer answer;
  const std::string head = received_.substr(0, headEnd);
  // Takes the three characters after the first space: "HTTP/1.1 200 OK" gives 200.
  answer.status = std::stoi(head.substr(head.find(' ') + 1, 3));
  // `at` stands on the line end before each header, hence the steps of 2; the last header has no
  // line end after it and runs to the end of `head`.
  std::size_t at = head.find("\r\n");
  while (at != std::string::npos) {
    const std::size_t next = head.find("\r\n", at + 2);
    const std::string line =
        head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    const std::size_t colon = line.find(':');
    answer.headers[lowerCase(line.substr(0, colon))] = line.substr(colon + 2);
    at = next;
  }
  // A HEAD answer may announce a length, but no body follows it, so the length counts as 0.
  const std::size_t length = withBody ? std::stoul(answer.headers["content-length"]) : 0;
  if (received_.size() < headEnd + 4 + length) return std::nullopt;
  answer.body = received_.substr(headEnd + 4, length);
  // Bytes after this answer stay in the buffer for the next call, as with pipelined requests.
  received_.erase(0, headEnd + 4 + length);
  return answer;
}

std::optional<RawAnswer> RawHttpClient::answer(bool withBody) {
  std::optional<RawAnswer> answer;
  // A close ends the wait too, so a missing answer need not cost the full limit.
  const bool settled =
      QTest::qWaitFor([&] { return (answer = takeAnswer(withBody)).has_value() || closedByServer_; }, waitMs);
  if (settled && !answer) answer = takeAnswer(withBody);
  return answer;
}

bool RawHttpClient::waitClosedByServer() {
  return QTest::qWaitFor([this] { return closedByServer_; }, waitMs);
}

std::optional<RawAnswer> exchangeOnce(quint16 port, const std::string& request) {
  RawHttpClient client(port);
  client.send(request);
  return client.answer();
}

std::string getRequest(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

std::string putRequest(const std::string& target, const std::string& body, const std::string& contentType) {
  return "PUT " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace merovan::alpaca::test
