#pragma once

#include "dfe/ssl/TDadosCertificado.h"

#include <QDialog>
#include <QList>

class QTreeWidget;

namespace kivo {

// The certificates of the store listed for the operator to choose one: arrows move, Enter chooses,
// Esc gives up.
class TFormSelecionarCertificado : public QDialog {
public:
    explicit TFormSelecionarCertificado(const QList<TDadosCertificado> &certificados, QWidget *parent = nullptr);

    // The index of the line chosen, -1 when none.
    int Escolhido() const;
    // Shows the list modally: the index chosen, or -1.
    static int Escolher(const QList<TDadosCertificado> &certificados, QWidget *parent = nullptr);

private:
    QTreeWidget *m_lista;
};

}  // namespace kivo
