// The one table of handled replies: each reply form with its handler, in the order a buffer is tested.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "codec/reply_forms.h"

namespace merovan::codec {

template <class Handler>
struct ReplyRow {
  ReplyForm form;
  Handler handler;
};

/// One handler per reply code, named so that a table is filled by name and none is left out unseen.
template <class Handler>
struct ReplyHandlers {
  Handler position;
  Handler temperature;
  Handler stepCount;
  Handler maxTravel;
  Handler gearRatio;
  Handler tempComp;
  Handler slewRate;
  Handler accelRamp;
  Handler tempSamples;
  Handler description;
  Handler hardwareVersion;
  Handler firmwareVersion;
  Handler identity;
};

inline constexpr std::size_t replyCodeCount = 13;

template <class Handler>
using ReplyTable = std::array<ReplyRow<Handler>, replyCodeCount>;

/// The handled replies in the order in which a complete buffer is tested against them.
template <class Handler>
constexpr ReplyTable<Handler> makeReplyTable(const ReplyHandlers<Handler>& h) {
  return {{{positionReply, h.position},
           {temperatureReply, h.temperature},
           {stepCountReply, h.stepCount},
           {maxTravelReply, h.maxTravel},
           {gearRatioReply, h.gearRatio},
           {tempCompReply, h.tempComp},
           {slewRateReply, h.slewRate},
           {accelRampReply, h.accelRamp},
           {tempSamplesReply, h.tempSamples},
           {descriptionReply, h.description},
           {hardwareVersionReply, h.hardwareVersion},
           {firmwareVersionReply, h.firmwareVersion},
           {identityReply, h.identity}}};
}

/// The row whose code opens `rxBuffer`, or nullptr: the first two characters decide.
template <class Handler>
constexpr const ReplyRow<Handler>* findReplyRow(const ReplyTable<Handler>& table, std::string_view rxBuffer) {
  const std::string_view opening = rxBuffer.substr(0, 2);
  for (const ReplyRow<Handler>& row : table) {
    if (row.form.code == opening) return &row;
  }
  return nullptr;
}

/// True when every code has two characters and none appears twice. That every code has a handler is
/// checked where a table is made: its handlers are named one by one, and one left out is a compile error
/// (-Wmissing-field-initializers with -Werror).
template <class Handler>
constexpr bool hasDistinctCodes(const ReplyTable<Handler>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].form.code.size() != 2) return false;
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      if (table[i].form.code == table[j].form.code) return false;
    }
  }
  return true;
}

/// The handled reply whose code opens `rxBuffer`, for readers that need the form only.
constexpr std::optional<ReplyForm> findReplyForm(std::string_view rxBuffer) {
  constexpr auto forms =
      makeReplyTable<bool>({true, true, true, true, true, true, true, true, true, true, true, true, true});
  static_assert(hasDistinctCodes(forms));
  const ReplyRow<bool>* row = findReplyRow(forms, rxBuffer);
  if (!row) return std::nullopt;
  return row->form;
}

}  // namespace merovan::codec
