#pragma once

#include "receivables/ContasReceber.h"

#include <QComboBox>

namespace kivo {

// A look-up combo over (code, text) items; typing finds an item.
class ListaEscolha : public QComboBox {
public:
    explicit ListaEscolha(const QString &nome, QWidget *parent = nullptr);
    void setItens(const QList<ContasReceber::Item> &itens);
    int codigo() const;  // 0 when nothing is chosen
    void setCodigo(int codigo);
};

}  // namespace kivo
