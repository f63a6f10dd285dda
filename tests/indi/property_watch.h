// A client of the INDI server that keeps everything the server sends about one device, so that a test can
// look at every update of a property in the order it came and at the driver's messages.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace merovan::indi::testing {

/// One definition or update of a number property as a client saw it: its state and one element's value.
struct NumberUpdate {
  std::string state;
  double value = 0;
};

class PropertyWatch {
 public:
  /// Connects to the server on `port` of this machine and asks for every property of `device`.
  PropertyWatch(int port, std::string device);
  ~PropertyWatch();
  PropertyWatch(const PropertyWatch&) = delete;
  PropertyWatch& operator=(const PropertyWatch&) = delete;

  /// Each definition and update of `property` so far that carries `element`, in order.
  std::vector<NumberUpdate> numbers(std::string_view property, std::string_view element) const;
  /// An attribute of `element` ("step", "min", "max") as the last definition of `property` gave it.
  std::string definedAttribute(std::string_view property, std::string_view element,
                               std::string_view attribute) const;
  /// The device's messages so far, in order, as a client shows them ("[ERROR] ...").
  std::vector<std::string> messages() const;
  /// Waits until `done` holds or the generous wait has passed; whether it held.
  bool waitUntil(const std::function<bool()>& done) const;

 private:
  void read();
  std::string received() const;

  std::string device_;
  int socket_ = -1;
  mutable std::mutex mutex_;
  std::string received_;
  std::thread reader_;
};

}  // namespace merovan::indi::testing
