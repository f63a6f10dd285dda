// Alpaca's JSON answer and the plain-text refusal, byte for byte.
#include "answer_json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace merovan::alpaca {

// Builds complete answers from what it is given and touches no shared state: a device's answer
// becomes compact JSON under status 200 even when it carries an error number, and a refusal
// becomes plain text under the caller's status.
HttpAnswer jsonAnswer(const DeviceAnswer& answer, TransactionNumbers numbers) {
  // The cast to 64 bits keeps 4294967295 positive, which an int could not hold.
  QJsonObject body{{"ClientTransactionID", static_cast<qint64>(numbers.client)},
                   {"ServerTransactionID", static_cast<qint64>(numbers.server)},
                   {"ErrorNumber", answer.errorNumber},
                   {"ErrorMessage", QString::fromStdString(answer.errorMessage)}};
  if (answer.value) body.insert("Value", *answer.value);
  return HttpAnswer{200, "application/json",
                    QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString()};
}

HttpAnswer textAnswer(int status, const std::string& text) {
  return HttpAnswer{status, "text/plain; charset=utf-8", text + "\n"};
}

}  // namespace merovan::alpaca
