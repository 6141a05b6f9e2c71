/*
 * Names the parts of a document folder and builds their ordered list, where a new part starts as
 * opNenhum until the caller sets it.
 */
#include "dfe/conf/TOrdenacaoPath.h"

using namespace Qt::StringLiterals;

namespace kivo {

QString TOrdenacaoPathItem::DisplayName() const
{
    switch (Item) {
    case TTagOrdenacaoPath::opNenhum: return u"(nenhum)"_s;
    case TTagOrdenacaoPath::opCNPJ: return u"CNPJ"_s;
    case TTagOrdenacaoPath::opModelo: return u"Modelo"_s;
    case TTagOrdenacaoPath::opData: return u"Data"_s;
    case TTagOrdenacaoPath::opLiteral: return u"Literal"_s;
    default: return {};
    }
}

TOrdenacaoPathItem &TOrdenacaoPath::Add()
{
    // The returned reference points into the list, so a later Add or Clear can invalidate it.
    m_itens.append(TOrdenacaoPathItem());
    return m_itens.last();
}

}  // namespace kivo
