#pragma once

#include <QList>
#include <QString>

namespace kivo {

// A part of a document folder.
enum class TTagOrdenacaoPath : quint8 { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

class TOrdenacaoPathItem {
public:
    TTagOrdenacaoPath Item = TTagOrdenacaoPath::opNenhum;
    // "(nenhum)", "CNPJ", "Modelo", "Data", "Literal"; empty for opIE.
    QString DisplayName() const;
    void Assign(const TOrdenacaoPathItem &DeItem) { Item = DeItem.Item; }
};

// The order of the parts of a document folder.
class TOrdenacaoPath {
public:
    TOrdenacaoPathItem &Add();
    int Count() const { return int(m_itens.size()); }
    TOrdenacaoPathItem &Items(int indice) { return m_itens[indice]; }
    const TOrdenacaoPathItem &Items(int indice) const { return m_itens.at(indice); }
    void Clear() { m_itens.clear(); }
    void Assign(const TOrdenacaoPath &DeOrdenacao) { m_itens = DeOrdenacao.m_itens; }

private:
    QList<TOrdenacaoPathItem> m_itens;
};

}  // namespace kivo
