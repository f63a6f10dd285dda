// Which request gets which reply: every request frame a controller answers, paired with the reply form it
// answers with, and the orders in which the read-out and the polls send them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "codec/frames.h"
#include "codec/reply_forms.h"

namespace merovan::codec {

struct Request {
  std::string_view frame;
  ReplyForm reply;
};

inline constexpr Request positionRequest{askPositionFrame, positionReply};
inline constexpr Request temperatureRequest{askTemperatureFrame, temperatureReply};
inline constexpr Request stepCountRequest{askStepCountFrame, stepCountReply};
inline constexpr Request maxTravelRequest{askMaxTravelFrame, maxTravelReply};
inline constexpr Request gearRatioRequest{askGearRatioFrame, gearRatioReply};
inline constexpr Request tempCompRequest{askTempCompFrame, tempCompReply};
inline constexpr Request slewRateRequest{askSlewRateFrame, slewRateReply};
inline constexpr Request accelRampRequest{askAccelRampFrame, accelRampReply};
inline constexpr Request tempSamplesRequest{askTempSamplesFrame, tempSamplesReply};
inline constexpr Request descriptionRequest{askDescriptionFrame, descriptionReply};
inline constexpr Request firmwareRequest{askFirmwareFrame, firmwareVersionReply};
inline constexpr Request hardwareRequest{askHardwareFrame, hardwareVersionReply};
inline constexpr Request identityRequest{askIdentityFrame, identityReply};

/// Every request that gets a reply.
inline constexpr std::array<Request, 13> answeredRequests{
    positionRequest, temperatureRequest, stepCountRequest, maxTravelRequest,   gearRatioRequest,
    tempCompRequest, slewRateRequest,    accelRampRequest, tempSamplesRequest, descriptionRequest,
    firmwareRequest, hardwareRequest,    identityRequest};

/// The settings read-out, in the order sent; its last reply, the maximum travel, completes a connect.
inline constexpr std::array<Request, 8> readoutRequests{
    accelRampRequest, firmwareRequest, descriptionRequest, tempSamplesRequest,
    slewRateRequest,  tempCompRequest, gearRatioRequest,   maxTravelRequest};

/// The reply form that answers `frame`, when it is a request that gets one.
constexpr std::optional<ReplyForm> replyToRequest(std::string_view frame) {
  for (const Request& request : answeredRequests) {
    if (request.frame == frame) return request.reply;
  }
  return std::nullopt;
}

/// The request a controller takes a frame of `code` and `payload` for: the one of exactly that frame, or
/// else the first of that code, so that a request word the controller does not know is answered as the
/// code's plain request (":F8" with a word other than the maximum travel's asks for the step count).
constexpr std::optional<Request> requestForCommand(char code, std::string_view payload) {
  const auto hasCode = [code](const Request& request) { return commandCodeOf(request.frame) == code; };
  for (const Request& request : answeredRequests) {
    if (hasCode(request) && commandWordOf(request.frame) == payload) return request;
  }
  for (const Request& request : answeredRequests) {
    if (hasCode(request)) return request;
  }
  return std::nullopt;
}

}  // namespace merovan::codec
