#pragma once

namespace kivo {

// How a field keeps its value (the QVariant type in brackets):
// String, Memo [QString]; Integer [qlonglong]; Numeric [kivo::Decimal, at the field's scale];
// Float [double]; Date [QDate]; Time [QTime]; DateTime [QDateTime]; Blob [QByteArray];
// Boolean [bool]. NULL is an invalid QVariant.
enum class FieldType { String, Memo, Integer, Numeric, Float, Date, Time, DateTime, Blob, Boolean };

}  // namespace kivo
