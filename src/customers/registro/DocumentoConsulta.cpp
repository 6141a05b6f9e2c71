/*
 * Turns a typed CNPJ or postal code into the bare characters a look-up puts into its address, and
 * throws ErroConsulta of type Documento when the number is refused, before a request is built.
 */
#include "customers/registro/DocumentoConsulta.h"

#include "customers/registro/ErroConsulta.h"
#include "dfe/validacao/ValidadorDocumento.h"
#include "dfe/validacao/Validacoes.h"

using namespace Qt::StringLiterals;

namespace kivo {

QString DocumentoConsulta::cnpjParaConsulta(const QString &cnpj)
{
    const QString motivo = ValidadorDocumento::validarCNPJ(cnpj.trimmed());
    if (!motivo.isEmpty())
        throw ErroConsulta(ErroConsulta::Tipo::Documento, motivo);
    return SomenteNumerosELetras(cnpj);
}

QString DocumentoConsulta::cepParaConsulta(const QString &cep)
{
    QString digitos;
    // Kept as text so leading zeros survive: 01310-100 gives 01310100, while seven digits throw.
    if (!ValidadorDocumento::extrairDigitos(cep.trimmed(), digitos) || digitos.size() != 8)
        throw ErroConsulta(ErroConsulta::Tipo::Documento, u"CEP INVÁLIDO!"_s);
    return digitos;
}

QString DocumentoConsulta::semPontuacao(const QString &texto) { return SemMascara(texto); }

}  // namespace kivo
