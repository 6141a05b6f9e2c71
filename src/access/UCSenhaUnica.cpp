/*
 * Makes, stores and redeems one-time passwords. gera() draws a password without touching the
 * database. grava() creates the table if needed, then swaps the user's row for a new one holding
 * the password's hash and the time it was made. consome() reads that row back, checks its age and
 * then the hash, and deletes it once it is spent or too old. Storing and checking both pass the
 * password through NormalizaSenha, and the two must stay alike or a correct password would no
 * longer match its hash.
 */
#include "access/UCSenhaUnica.h"

#include "access/TUCDataConnector.h"
#include "access/TUserControl.h"
#include "access/UCPasswordHash.h"
#include "access/UCPasswordRules.h"
#include "access/UCTransacao.h"
#include "platform/Clock.h"

#include <openssl/rand.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString kFormato = u"yyyyMMddHHmmss"_s;

}  // namespace

QString UCSenhaUnica::gera()
{
    // 32 letters and digits without the look-alikes (0/O, 1/I): 5 unbiased bits each.
    static const char kAlfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // One random byte becomes one character: 200 % 32 = 8 picks 'J'. Since 256 is a multiple of
    // 32, each letter is equally likely; an alphabet of another length would break that.
    unsigned char bytes[Tamanho];
    if (RAND_bytes(bytes, Tamanho) != 1)
        throw std::runtime_error("random source unavailable");
    QString senha;
    for (unsigned char b : bytes)
        senha += QLatin1Char(kAlfabeto[b % 32]);
    return senha;
}

void UCSenhaUnica::criaTabela()
{
    TUCDataConnector *c = m_uc.DataConnector;
    if (c == nullptr || c->UCFindTable(Tabela))
        return;
    const auto &s = m_uc.UserSettings;
    // The 14 characters of DATA are exactly the length of a kFormato timestamp.
    c->UCExecSQL(u"CREATE TABLE %1 (IDUSER %2, SENHA %3(250), DATA %3(14))"_s.arg(Tabela, s.Type_Int, s.Type_VarChar));
}

void UCSenhaUnica::grava(int idUsuario, const QString &senha)
{
    criaTabela();
    TUCDataConnector &c = *m_uc.DataConnector;
    // The delete and the insert share one transaction, so a failed insert gives the user the
    // previous one-time password back.
    UCTransacao transacao(c);
    c.UCExecSQL(u"DELETE FROM %1 WHERE IDUSER = :ID"_s.arg(Tabela), {{u"ID"_s, idUsuario}});
    c.UCExecSQL(u"INSERT INTO %1 (IDUSER, SENHA, DATA) VALUES (:ID, :SENHA, :DATA)"_s.arg(Tabela),
                {{u"ID"_s, idUsuario},
                 {u"SENHA"_s, UCPasswordHash::gera(m_uc.NormalizaSenha(senha), m_uc.IteracoesSenha)},
                 {u"DATA"_s, Clock::now().toString(kFormato)}});
    transacao.confirma();
}

bool UCSenhaUnica::consome(int idUsuario, const QString &senha)
{
    TUCDataConnector *c = m_uc.DataConnector;
    if (c == nullptr || senha.isEmpty() || !c->UCFindTable(Tabela))
        return false;
    const UCDataset d = c->UCGetSQLDataset(u"SELECT SENHA, DATA FROM %1 WHERE IDUSER = :ID"_s.arg(Tabela),
                                           {{u"ID"_s, idUsuario}});
    if (d.isEmpty())
        return false;
    const QDateTime feita = QDateTime::fromString(d.texto(0, u"DATA"_s), kFormato);
    // A date that cannot be read counts as expired. At exactly 24 hours the password is still
    // valid; one second later it is not.
    const bool vencida = !feita.isValid() || feita.addSecs(qint64(ValidadeHoras) * 3600) < Clock::now();
    const bool confere = !vencida && UCPasswordHash::confere(m_uc.NormalizaSenha(senha), d.texto(0, u"SENHA"_s));
    // A wrong guess leaves the row in place, so the right password can still be typed afterwards;
    // an expired row is removed whatever was typed.
    if (vencida || confere)
        c->UCExecSQL(u"DELETE FROM %1 WHERE IDUSER = :ID"_s.arg(Tabela), {{u"ID"_s, idUsuario}});
    return confere;
}

}  // namespace kivo
