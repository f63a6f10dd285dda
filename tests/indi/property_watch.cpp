// The watching client: a thread that keeps the server's XML, and readers of its vectors and messages.
#include "property_watch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "sim_process.h"

namespace merovan::indi::testing {

namespace {

using sim::testing::generousWait;

// One pass from left to right that never rescans its own output, so "&amp;lt;" gives "&lt;" and
// not "<". An entity outside the table, such as a numeric reference, is copied as it stands.
std::string unescaped(std::string_view text) {
  static const std::pair<std::string_view, char> entities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  std::string plain;
  for (std::size_t at = 0; at < text.size();) {
    const auto entity = std::find_if(std::begin(entities), std::end(entities),
                                     [&](const auto& e) { return text.substr(at).starts_with(e.first); });
    if (entity == std::end(entities)) {
      plain += text[at++];
    } else {
      plain += entity->second;
      at += entity->first.size();
    }
  }
  return plain;
}

// The value of attribute `name` in an opening tag, quoted either way; empty when the tag has none.
std::string attributeOf(std::string_view tag, std::string_view name) {
  // The name may also turn up inside a longer one, so a hit counts only with white space before it
  // and '=' right after it. Looking for "name" thus passes over devname="a" and goes on to
  // name="b".
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const std::size_t equals = at + name.size();
    if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1])) || equals + 1 >= tag.size() ||
        tag[equals] != '=')
      continue;
    const char quote = tag[equals + 1];
    const std::size_t end = tag.find(quote, equals + 2);
    if ((quote != '"' && quote != '\'') || end == std::string_view::npos) continue;
    return unescaped(tag.substr(equals + 2, end - equals - 2));
  }
  return {};
}

// Both views point into the text that was searched, so that string must outlive the element.
struct Element {
  std::size_t at;
  std::string_view tag;   ///< the opening tag, '<' to '>'
  std::string_view body;  ///< what lies between it and the closing tag
};

// Every complete element called one of `names` in `text`, in the order they came.
std::vector<Element> elements(std::string_view text, std::initializer_list<std::string_view> names) {
  std::vector<Element> found;
  for (const std::string_view name : names) {
    const std::string open = "<" + std::string(name);
    const std::string close = "</" + std::string(name) + ">";
    // Searching for "<defNumber" also finds "<defNumberVector"; the character after the name, here
    // 'V', is what rules the longer one out.
    for (std::size_t at = text.find(open); at != std::string_view::npos; at = text.find(open, at + 1)) {
      const std::size_t after = at + open.size();
      const std::size_t tagEnd = text.find('>', at);
      // The text can end in the middle of an element that is still arriving. Such a tail is left
      // out, and a later call over the longer text will find it.
      if (after >= text.size() || tagEnd == std::string_view::npos) break;
      if (!std::isspace(static_cast<unsigned char>(text[after])) && text[after] != '>' && text[after] != '/')
        continue;
      const std::string_view tag = text.substr(at, tagEnd + 1 - at);
      if (tag.ends_with("/>")) {
        found.push_back({at, tag, {}});
        continue;
      }
      const std::size_t end = text.find(close, tagEnd);
      if (end == std::string_view::npos) break;
      found.push_back({at, tag, text.substr(tagEnd + 1, end - tagEnd - 1)});
    }
  }
  // Each name is searched through the whole text in turn, so the finds are grouped by name until
  // this sort by position restores the order of arrival.
  std::sort(found.begin(), found.end(), [](const Element& a, const Element& b) { return a.at < b.at; });
  return found;
}

// The child number called `element` in a vector's body, as a definition or an update gives it.
std::optional<Element> numberIn(std::string_view body, std::string_view element) {
  for (const Element& number : elements(body, {"defNumber", "oneNumber"})) {
    if (attributeOf(number.tag, "name") == element) return number;
  }
  return std::nullopt;
}

}  // namespace

// A failed connection leaves socket_ at -1, and then no thread starts and the destructor has
// nothing to undo. The request goes out before the reader starts.
PropertyWatch::PropertyWatch(int port, std::string device) : device_(std::move(device)) {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket_);
    socket_ = -1;
    return;
  }
  const std::string ask = "<getProperties version=\"1.7\" device=\"" + device_ + "\"/>\n";
  // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end the
  // process.
  if (::send(socket_, ask.data(), ask.size(), MSG_NOSIGNAL) < 0) return;
  reader_ = std::thread([this] { read(); });
}

PropertyWatch::~PropertyWatch() {
  if (socket_ < 0) return;
  ::shutdown(socket_, SHUT_RDWR);
  // The shutdown wakes a reader blocked in recv, so the join can finish. Closing comes last, since
  // the thread uses the descriptor until it ends.
  if (reader_.joinable()) reader_.join();
  ::close(socket_);
}

void PropertyWatch::read() {
  char bytes[4096];
  // The wait in recv happens outside the lock, so callers can read meanwhile. End of stream (0) or
  // an error (negative) ends the loop and the thread.
  for (ssize_t got; (got = ::recv(socket_, bytes, sizeof bytes, 0)) > 0;) {
    const std::lock_guard lock(mutex_);
    received_.append(bytes, static_cast<std::size_t>(got));
  }
}

// Returns a copy, so callers can parse it without the lock while the reader goes on appending.
std::string PropertyWatch::received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

// Parses everything received so far on each call, so the result is the whole history, definitions
// included, oldest first. Vectors that lack the element add no entry.
std::vector<NumberUpdate> PropertyWatch::numbers(std::string_view property, std::string_view element) const {
  const std::string text = received();
  std::vector<NumberUpdate> updates;
  for (const Element& vector : elements(text, {"defNumberVector", "setNumberVector"})) {
    if (attributeOf(vector.tag, "device") != device_ || attributeOf(vector.tag, "name") != property) continue;
    // strtod needs a terminated string, hence the copy of the body. It skips leading white space
    // and gives 0 when no number follows.
    if (const auto number = numberIn(vector.body, element))
      updates.push_back(
          {attributeOf(vector.tag, "state"), std::strtod(std::string(number->body).c_str(), nullptr)});
  }
  return updates;
}

std::string PropertyWatch::definedAttribute(std::string_view property, std::string_view element,
                                            std::string_view attribute) const {
  const std::string text = received();
  std::string value;
  for (const Element& vector : elements(text, {"defNumberVector"})) {
    if (attributeOf(vector.tag, "device") != device_ || attributeOf(vector.tag, "name") != property) continue;
    // A later definition overwrites an earlier one, so the latest that holds the element decides,
    // even if its attribute is missing and the value becomes empty.
    if (const auto number = numberIn(vector.body, element)) value = attributeOf(number->tag, attribute);
  }
  return value;
}

std::vector<std::string> PropertyWatch::messages() const {
  const std::string text = received();
  std::vector<std::string> said;
  for (const Element& message : elements(text, {"message"})) {
    if (attributeOf(message.tag, "device") == device_) said.push_back(attributeOf(message.tag, "message"));
  }
  return said;
}

// The condition is tested before the deadline, so one that already holds succeeds at once. It runs
// without the mutex held, so it may call numbers() or messages(), which lock it themselves.
bool PropertyWatch::waitUntil(const std::function<bool()>& done) const {
  const auto deadline = std::chrono::steady_clock::now() + generousWait;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace merovan::indi::testing
