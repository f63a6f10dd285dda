// The bodies of the server's answers: Alpaca's JSON with its transaction numbers, and the plain text of a
// request the server cannot understand.
#pragma once

#include <cstdint>
#include <string>

#include "device_call.h"
#include "http_exchange.h"

namespace merovan::alpaca {

/// The numbers every JSON answer carries: the client's own, echoed, and the server's.
struct TransactionNumbers {
  std::uint32_t client = 0;
  std::uint32_t server = 0;
};

/// 200 and application/json with ClientTransactionID, ServerTransactionID, ErrorNumber, ErrorMessage,
/// and Value when the answer has one.
HttpAnswer jsonAnswer(const DeviceAnswer& answer, TransactionNumbers numbers);

/// `status` and text/plain with the text and a line end.
HttpAnswer textAnswer(int status, const std::string& text);

}  // namespace merovan::alpaca
