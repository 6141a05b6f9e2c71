#pragma once

#include <QDate>
#include <QLineEdit>

namespace kivo {

// A date field that may be empty: "__/__/____" until a date is typed (day, month, four-digit
// year). A date not complete or not in the calendar reads as none.
class CampoDataVazia : public QLineEdit {
public:
    explicit CampoDataVazia(const QString &nome, QWidget *parent = nullptr);
    QDate date() const;
    void setDate(const QDate &data);
};

}  // namespace kivo
