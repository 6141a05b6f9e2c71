/*
 * Loads the active PIX receiving settings in one query and returns them by value, leaving the
 * fields empty when no row is active.
 */
#include "payment/pix/ConfiguraPix.h"

#include "platform/data/Query.h"

namespace kivo {

ConfiguraPix ConfiguraPix::carrega(Connection &conexao)
{
    Query q(conexao, QStringLiteral("SELECT FIRST 1 CHAVE_PIX, BENEFICIARIO, CIDADE, IDENTIFICACAO, BANCO_RECEBER "
                                    "FROM CONFIGURA_PIX WHERE SITUACAO = 'ATIVO'"));
    q.open();
    ConfiguraPix c;
    if (q.isEmpty())
        return c;
    // Surrounding blanks are trimmed here, since padding from the database would otherwise travel
    // into the code and the labels on screen.
    c.chave = q.value(QStringLiteral("CHAVE_PIX")).toString().trimmed();
    c.beneficiario = q.value(QStringLiteral("BENEFICIARIO")).toString().trimmed();
    c.cidade = q.value(QStringLiteral("CIDADE")).toString().trimmed();
    c.identificacao = q.value(QStringLiteral("IDENTIFICACAO")).toString().trimmed();
    c.banco = q.value(QStringLiteral("BANCO_RECEBER")).toString().trimmed();
    return c;
}

}  // namespace kivo
