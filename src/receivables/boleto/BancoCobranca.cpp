/*
 * Picks the bank's rules from the collection type in the settings and supplies the agency and
 * account text the banks share. Callers work through the base class and own the object they
 * receive.
 */
#include "receivables/boleto/BancoCobranca.h"

#include "receivables/ErroContasReceber.h"
#include "receivables/boleto/BancoBradesco.h"
#include "receivables/boleto/BancoBrasil.h"
#include "receivables/boleto/BancoCecred.h"
#include "receivables/boleto/Cedente.h"

using namespace Qt::StringLiterals;

namespace kivo {

BancoCobranca::~BancoCobranca() = default;

// Agency 1234 with digit 5 and account 67890 with digit 1 print as "1234-5 / 67890-1"; a blank
// digit drops its hyphen too.
QString BancoCobranca::agenciaCodigo(const Cedente &c) const
{
    QString texto = c.agencia;
    if (!c.agenciaDigito.trimmed().isEmpty())
        texto += u'-' + c.agenciaDigito.trimmed();
    texto += u" / "_s + c.conta;
    if (!c.contaDigito.trimmed().isEmpty())
        texto += u'-' + c.contaDigito.trimmed();
    return texto;
}

// Surrounding blanks are ignored but case counts, so "COBBRADESCO" throws. The result is never
// null.
std::unique_ptr<BancoCobranca> BancoCobranca::cria(const QString &tipoCobranca)
{
    const QString tipo = tipoCobranca.trimmed();
    if (tipo == u"cobBancoDoBrasil")
        return std::make_unique<BancoBrasil>();
    if (tipo == u"cobBradesco")
        return std::make_unique<BancoBradesco>();
    if (tipo == u"cobBancoCECRED")
        return std::make_unique<BancoCecred>();
    throw ErroContasReceber(u"Tipo de cobrança não suportado: \"%1\"."_s.arg(tipo));
}

}  // namespace kivo
