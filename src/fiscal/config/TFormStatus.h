#pragma once

#include <QWidget>

class QLabel;

namespace kivo {

// The small window that says what the fiscal component is doing while a request blocks.
class TFormStatus : public QWidget {
public:
    explicit TFormStatus(QWidget *parent = nullptr);

    QString texto() const;
    void setTexto(const QString &texto);

private:
    QLabel *m_painel;
};

}  // namespace kivo
