// The session's life cycle: the queue of frames, the reply each request waits for, the read-out, the polls
// and what every reply changes.
#include "session/session.h"

#include <array>
#include <utility>

#include "codec/reply_assembly.h"
#include "codec/reply_table.h"
#include "core/number_rules.h"

namespace merovan::session {

namespace {

// Runs the dealings with one controller as a state machine that does no input or output itself:
// bytes enter through receive, time through tick, and output, changes and log lines pile up until
// the caller takes them. Both entries end in advance, which expires an overdue request, watches
// the move, queues polls and pumps the queues. Complete replies pass through handleReply into the
// stored values and fault flags, from which the standings are worked out on demand. start must
// come first, because receive and tick do nothing unless the link is open.
constexpr std::array<std::string_view, 6> settingReplyCodes{
    codec::gearRatioReply.code, codec::tempCompReply.code,    codec::slewRateReply.code,
    codec::accelRampReply.code, codec::tempSamplesReply.code, codec::descriptionReply.code};

// What each frame of the burst writes, for telling which settings a controller did not take.
constexpr std::array<std::string_view, codec::settingFrameCount> burstFrameSettings{
    "model and temperature compensation",
    "gear ratio",
    "maximum travel",
    "slew rate",
    "acceleration ramp",
    "temperature samples",
    "description"};

// A duration as a message says it: "1.5 s".
std::string seconds(Millis duration) {
  // Dividing by 1000.0 keeps the fraction; whole-number division would turn 1500 ms into 1.
  return core::formatNumber(duration.count() / 1000.0, '.') + " s";
}

// Inherits the call operator of every lambda given, so that std::visit picks the one for the
// alternative held. With no catch-all among them, a reply type without a handler does not compile.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

// Only a reference is kept, so the clock must outlive the session.
Session::Session(const core::MonotonicClock& clock) : clock_(clock) {}

void Session::start(std::string lineName) {
  lineName_ = std::move(lineName);
  link_ = Link::Open;
  const Millis now = clock_.now();
  quietUntil_ = now;
  // A full interval ahead, because the first poll is queued right here, behind the read-out.
  nextPollAt_ = now + restingPollInterval_;
  requests_.push_back(Outgoing::request(codec::hardwareRequest));
  requests_.push_back(Outgoing::request(codec::identityRequest));
  queueReadout();
  queuePolls();
  // All bits set: the first takeChanges() reports everything as changed.
  changes_ = ~0u;
  advance();
}

void Session::queueReadout() {
  readoutRunning_ = true;
  // Cleared at the start, so the flag afterwards speaks for this read-out alone.
  settingsFault_ = false;
  for (const codec::Request& request : codec::readoutRequests) {
    // The closing request is recognised by its reply code, not by its place in the list. Without
    // one so marked, endReadout() would not be called and the read-out would stay in progress.
    requests_.push_back(Outgoing::request(request, true, request.reply.code == codec::maxTravelReply.code));
  }
  changes_ |= SettingsChanged | MaxTravelChanged;
}

void Session::queuePolls() {
  requests_.push_back(Outgoing::request(codec::stepCountRequest));
  if (motion_ == Motion::Resting) requests_.push_back(Outgoing::request(codec::temperatureRequest));
}

void Session::receive(std::string_view bytes) {
  if (link_ != Link::Open) return;
  for (const char byte : bytes) {
    // Frames are handled as their last byte arrives, so one call may carry several replies or only
    // part of one; the rest stays in rxBuffer_ for the next call.
    codec::receiveReplyByte(rxBuffer_, byte, [this](codec::ByteEffect effect) { actOnAssemblyStep(effect); });
  }
  advance();
}

void Session::actOnAssemblyStep(codec::ByteEffect effect) {
  if (effect == codec::ByteEffect::FrameStarted) inFrame_ = true;
  if (effect != codec::ByteEffect::FrameEnded) return;
  // Only what follows a ':' is a reply; bytes outside a frame, and a stray '#' after a handled reply, are
  // noise on the line.
  if (inFrame_) handleReply(rxBuffer_);
  inFrame_ = false;
  // Cleared only now, because handleReply works on a view of this buffer.
  rxBuffer_.clear();
}

void Session::tick() {
  advance();
}

void Session::lineFailed(std::string_view why) {
  if (link_ != Link::Open) return;
  link_ = Link::Failed;
  commands_.clear();
  requests_.clear();
  // Dropped without being counted as unanswered: the line is at fault here, not the controller.
  inFlight_.reset();
  motion_ = Motion::Resting;
  readoutRunning_ = false;
  framesToConfirm_.clear();
  changes_ = ~0u;
  log(LogLevel::Error, "The line to the controller has failed (" + std::string(why) +
                           "). Nothing more is sent; disconnect, check the cable, then connect again.");
}

std::string Session::takeOutput() {
  return std::exchange(output_, {});
}

unsigned Session::takeChanges() {
  return std::exchange(changes_, 0u);
}

std::vector<LogLine> Session::takeLog() {
  return std::exchange(log_, {});
}

std::optional<Millis> Session::nextWake() const {
  if (link_ != Link::Open) return std::nullopt;
  std::optional<Millis> wake;
  const auto consider = [&wake](Millis at) { wake = wake ? std::min(*wake, at) : at; };
  if (inFlight_) consider(inFlight_->deadline);
  // Commands wait only for the quiet time. Requests also need the reply slot, and while that is
  // taken the deadline above is the time that counts.
  if (!commands_.empty() || (!requests_.empty() && !inFlight_)) consider(quietUntil_);
  // The same condition as in advance(). Without it, a poll time already past would be returned
  // again and again while a request is still waiting, and the caller would wake for nothing.
  if (requests_.empty() && !inFlight_) consider(nextPollAt_);
  if (motion_ != Motion::Resting) consider(lastReadingAt_ + lostTrackTime);
  return wake;
}

void Session::advance() {
  if (link_ != Link::Open) return;
  const Millis now = clock_.now();
  // Done before the pump, so that the slot this frees can be used in the same call.
  if (inFlight_ && now >= inFlight_->deadline) expireRequest();
  watchMotion();
  // No poll is added while requests are still open, so polls cannot pile up behind a slow
  // controller.
  if (now >= nextPollAt_ && requests_.empty() && !inFlight_) {
    queuePolls();
    // Counted from now rather than from the time that was due, so missed polls are not made up for
    // in a burst.
    nextPollAt_ = now + (motion_ == Motion::Resting ? restingPollInterval_ : movingPollInterval);
  }
  pump();
}

// Commands go out in order with their pauses; a request goes out only when no other waits for its reply,
// so that every reply is known to answer the request in flight.
void Session::pump() {
  const Millis now = clock_.now();
  // A frame with a pause moves quietUntil_ beyond now and so ends the loop: after one with a 1000
  // ms pause, the remaining frames wait for a later call.
  while (now >= quietUntil_) {
    // Commands go before requests, and do so even while a reply is still awaited.
    if (!commands_.empty()) {
      send(commands_.front());
      commands_.pop_front();
      continue;
    }
    if (inFlight_ || requests_.empty()) return;
    const Outgoing request = std::move(requests_.front());
    requests_.pop_front();
    send(request);
    inFlight_ =
        InFlight{request.frame, request.reply, now + replyTimeout, request.readout, request.endsReadout};
  }
}

void Session::send(const Outgoing& outgoing) {
  output_ += outgoing.frame;
  quietUntil_ = clock_.now() + outgoing.pauseAfter;
}

void Session::expireRequest() {
  // Needs a request in flight. It is moved out and the slot emptied first, so that what follows
  // sees no request waiting.
  const InFlight expired = std::move(*inFlight_);
  inFlight_.reset();
  // A controller that has never answered is the connect's to report, once, not each request's.
  if (answered_) {
    tellOnce("no answer to " + expired.frame, "The controller on " + lineName_ + " did not answer " +
                                                  expired.frame + " within " + seconds(replyTimeout) +
                                                  ". Further ones of this kind are not logged.");
  }
  // The flags mark as doubtful what the missing reply would have refreshed; the old values
  // themselves stay.
  if (expired.readout) settingsFault_ = true;
  if (expired.reply == codec::maxTravelReply.code) maxTravelFault_ = true;
  if (expired.reply == codec::temperatureReply.code) temperatureFault_ = true;
  if (expired.reply == codec::stepCountReply.code) positionFault_ = true;
  changes_ |= PositionChanged | SettingsChanged | MaxTravelChanged | TemperatureChanged;
  // An unanswered last request ends the read-out too, or a write would wait for its confirmation
  // for good. It comes after settingsFault_ is set, which endReadout() reads.
  if (expired.endsReadout) endReadout();
  // The count goes up on each miss, but answering_ lets the change to silent happen once. With a
  // limit of 3, two misses followed by a known reply start again from 0.
  if (++missedReplies_ >= missedRepliesToSilence && answering_) {
    answering_ = false;
    changes_ = ~0u;
    if (answered_)
      log(LogLevel::Warning,
          "The controller on " + lineName_ + " does not answer; its values are out of date.");
  }
}

void Session::handleReply(std::string_view rxBuffer) {
  const std::string code(rxBuffer.substr(0, 2));
  const bool known = codec::findReplyForm(rxBuffer).has_value();
  // Any reply of a known form is a sign of life, even one nobody asked for or whose fields turn
  // out to be unreadable.
  if (known) {
    if (!answering_) {
      answering_ = true;
      changes_ = ~0u;
      // Reads answered_ before it is set below, so the very first reply is not announced as
      // "again".
      if (answered_) log(LogLevel::Info, "The controller answers again.");
    }
    answered_ = true;
    missedReplies_ = 0;
  }
  std::optional<InFlight> answered;
  // Only the awaited code frees the slot; another reply is still evaluated, but the request goes
  // on waiting for its own.
  if (inFlight_ && code == inFlight_->reply) answered = std::exchange(inFlight_, std::nullopt);
  const codec::ControllerReply reply = codec::readControllerReply(rxBuffer);
  if (const auto* fault = std::get_if<codec::ReplyFault>(&reply)) {
    tellFault(*fault);
    if (code == codec::temperatureReply.code) temperatureFault_ = true;
    if (code == codec::stepCountReply.code) positionFault_ = true;
    // The maximum travel is also one of the settings, so an unreadable one puts both in doubt.
    if (code == codec::maxTravelReply.code) maxTravelFault_ = settingsFault_ = true;
    for (const std::string_view settingCode : settingReplyCodes) {
      if (code == settingCode) settingsFault_ = true;
    }
    changes_ |= PositionChanged | TemperatureChanged | MaxTravelChanged | SettingsChanged;
  } else {
    take(reply);
  }
  // Last, because endReadout() judges by the settings and fault flags this reply has just updated.
  if (answered && answered->endsReadout) endReadout();
}

void Session::take(const codec::ControllerReply& reply) {
  codec::ControllerSettings& s = settings_;
  std::visit(Overloaded{
                 [this](const codec::StepCountReply& r) { takeStepCount(r.steps); },
                 [this](const codec::TemperatureReply& r) {
                   noProbe_ = !r.celsius;
                   // Without a probe the previous temperature is kept; noProbe_ makes the standing
                   // Absent all the same.
                   if (r.celsius) temperatureC_ = r.celsius;
                   temperatureFault_ = false;
                   changes_ |= TemperatureChanged;
                 },
                 [this, &s](const codec::MaxTravelReply& r) {
                   s.maxTravelSteps = r.steps;
                   maxTravelKnown_ = true;
                   // A good reply lifts this fault at once, whereas settingsFault_ stays until the
                   // next read-out begins.
                   maxTravelFault_ = false;
                   changes_ |= MaxTravelChanged | SettingsChanged;
                 },
                 [this, &s](const codec::GearRatioReply& r) {
                   s.gearRatioHundredThousandths = r.hundredThousandths;
                   changes_ |= SettingsChanged;
                 },
                 [this, &s](const codec::TempCompReply& r) {
                   s.coefficientThousandths = r.coefficientThousandths;
                   s.compensationOn = r.compensationOn;
                   s.modelIndex = r.modelIndex;
                   changes_ |= SettingsChanged;
                 },
                 [this, &s](const codec::SlewRateReply& r) {
                   s.slewRate = r.value;
                   changes_ |= SettingsChanged;
                 },
                 [this, &s](const codec::AccelRampReply& r) {
                   s.accelRamp = r.value;
                   changes_ |= SettingsChanged;
                 },
                 [this, &s](const codec::TempSamplesReply& r) {
                   s.sampleSetting = r.setting;
                   changes_ |= SettingsChanged;
                 },
                 [this, &s](const codec::DescriptionReply& r) {
                   s.description = r.bytes;
                   changes_ |= SettingsChanged;
                 },
                 [this](const codec::VersionReply& r) {
                   (r.hardware ? hardwareVersion_ : firmwareVersion_) = r.text;
                   changes_ |= InfoChanged;
                 },
                 [this](const codec::IdentityReply& r) {
                   identity_ = r.bytes;
                   changes_ |= InfoChanged;
                 },
                 [](const codec::IgnoredReply&) {},
                 [](const codec::ReplyFault&) {},
             },
             reply);
}

// The settings the controller now holds, as the frames that would write them: a write was taken when its
// frames read back the same.
void Session::endReadout() {
  readoutRunning_ = false;
  changes_ |= SettingsChanged;
  // A read-out that follows no write has nothing to compare.
  if (framesToConfirm_.empty()) return;
  const std::array<std::string, codec::settingFrameCount> held = codec::heldSettingFrames(settings_);
  std::string kept;
  // Skipped after a fault, since settings_ may then still hold values from before the write. Both
  // lists are indexed alike, so framesToConfirm_ must hold one frame per setting in the burst's
  // order.
  for (std::size_t i = 0; i < held.size() && !settingsFault_; ++i) {
    // Differences in frames 1 and 3 give "gear ratio, slew rate".
    if (held[i] != framesToConfirm_[i])
      kept += (kept.empty() ? "" : ", ") + std::string(burstFrameSettings[i]);
  }
  framesToConfirm_.clear();
  if (settingsFault_) {
    log(LogLevel::Warning, "The settings were written, but the controller's answers could not all be read.");
  } else if (!kept.empty()) {
    // Keeps the standing Faulty now that framesToConfirm_ is empty and no longer holds it at
    // InProgress.
    settingsFault_ = true;
    log(LogLevel::Warning, "The controller did not take the " + kept + " written.");
  } else {
    log(LogLevel::Info, "The controller holds the settings written. Save them to keep them after power-off.");
  }
}

void Session::tellFault(const codec::ReplyFault& fault) {
  tellOnce(fault.kind, "Unreadable reply from the controller (" + fault.kind + "): " + fault.detail +
                           ". Further ones of this kind are not logged.");
}

void Session::tellOnce(const std::string& kind, std::string text) {
  // insert() reports true only for a kind not yet in the set, so a repeated fault is dropped, even
  // if its detail differs.
  if (toldFaults_.insert(kind).second) log(LogLevel::Warning, std::move(text));
}

void Session::log(LogLevel level, std::string text) {
  log_.push_back({level, std::move(text)});
}

bool Session::linkFaulty() const {
  // A link not yet started counts as faulty too. Once open it does not, even before the first
  // reply, because answering_ starts out true.
  return link_ != Link::Open || !answering_;
}

Standing Session::linkStanding() const {
  return linkFaulty() ? Standing::Faulty : Standing::Settled;
}

Standing Session::motionStanding() const {
  // A fault only covers the stored standing, which shows again once the fault is gone.
  return linkFaulty() || positionFault_ ? Standing::Faulty : motionStanding_;
}

Standing Session::temperatureStanding() const {
  if (linkFaulty() || temperatureFault_) return Standing::Faulty;
  // Asked before the value, because an older temperature may still be stored.
  if (noProbe_) return Standing::Absent;
  return temperatureC_ ? Standing::Settled : Standing::InProgress;
}

Standing Session::maxTravelStanding() const {
  if (linkFaulty() || maxTravelFault_) return Standing::Faulty;
  return maxTravelKnown_ ? Standing::Settled : Standing::InProgress;
}

Standing Session::settingsStanding() const {
  if (linkFaulty()) return Standing::Faulty;
  // Comes before the fault, so a reply that fails midway shows only when the read-out has ended.
  if (readoutRunning_ || !framesToConfirm_.empty()) return Standing::InProgress;
  return settingsFault_ ? Standing::Faulty : Standing::Settled;
}

}  // namespace merovan::session
