// Texts cross the serial line and the trace file as bytes of the 8-bit code page (Latin-1).
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace merovan::unit {

inline QString fromLineBytes(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string toLineBytes(const QString& text) {
  return text.toLatin1().toStdString();
}

}  // namespace merovan::unit
