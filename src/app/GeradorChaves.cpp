#include "app/GeradorChaves.h"

#include "app/Numerador.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

#include <algorithm>
#include <limits>

namespace kivo {

namespace {

// How often one row is written again after its key clashed: every try draws above the key
// that clashed, so only a burst of other writers on the same table needs more than one.
constexpr int tentativasMaximas = 100;
constexpr qint64 maiorChave = std::numeric_limits<qint32>::max();

QString nomeGerador(const QString &tabela) { return QStringLiteral("GEN_%1_ID").arg(tabela); }

bool mesmaBase(const ConnectionSettings &a, const ConnectionSettings &b)
{
    return a.protocol == b.protocol && a.server == b.server && a.port == b.port && a.database == b.database
           && a.user == b.user;
}

qint64 maior(Connection &conexao, const QString &tabela)
{
    Query query(conexao, QStringLiteral("SELECT MAX(CODIGO) FROM %1").arg(tabela));
    return FieldValue::toInt64(query.openScalar());
}


}  // namespace

GeradorChaves::GeradorChaves(Connection &conexao) : m_conexao(conexao) {}

GeradorChaves::~GeradorChaves() = default;

Connection &GeradorChaves::consulta()
{
    if (!m_consulta || !m_consulta->isOpen() || !mesmaBase(m_consulta->settings(), m_conexao.settings())) {
        m_consulta = std::make_unique<Connection>();
        m_consulta->open(m_conexao.settings());
        m_geradores.clear();
        m_ultimas.clear();
    }
    return *m_consulta;
}

bool GeradorChaves::ehChaveOcupada(const DatabaseError &erro)
{
    const QString texto = erro.driverText() + u' ' + erro.message();
    return texto.contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive)
           || Numerador::ehConflitoDeBloqueio(texto);
}

bool GeradorChaves::temGerador(const QString &tabela)
{
    Connection &banco = consulta();
    auto it = m_geradores.constFind(tabela);
    if (it != m_geradores.constEnd())
        return *it;
    const QString nome = nomeGerador(tabela);
    auto existe = [&] {
        Query query(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N"));
        query.setParam(QStringLiteral("N"), nome);
        return FieldValue::toInt64(query.openScalar()) > 0;
    };
    bool pode = Connection::isPlainIdentifier(nome) && nome.size() <= 31;
    if (pode && !existe()) {
        try {
            Query cria(banco, QStringLiteral("CREATE SEQUENCE %1").arg(nome));
            cria.exec();
        } catch (const DatabaseError &) {
            // Another checkout may have created it a moment ago; without the right to create
            // it, keys are numbered without one.
            pode = existe();
        }
    }
    m_geradores.insert(tabela, pode);
    return pode;
}

int GeradorChaves::proxima(const QString &tabela, qint64 acimaDe)
{
    const QString nome = tabela.toUpper();
    if (!Connection::isPlainIdentifier(nome) || !m_conexao.tableColumns(nome).contains(QStringLiteral("CODIGO")))
        throw DatabaseError(QStringLiteral("Não é possível gerar a chave de %1: tabela sem a coluna CODIGO").arg(tabela));

    qint64 chave = 0;
    if (temGerador(nome)) {
        Connection &banco = consulta();
        const QString gerador = nomeGerador(nome);
        // The draw and the largest key committed, in one look.
        Query query(banco, QStringLiteral("SELECT GEN_ID(%1, 1) AS CHAVE, (SELECT MAX(CODIGO) FROM %2) AS MAIOR FROM RDB$DATABASE")
                               .arg(gerador, nome));
        query.open();
        chave = FieldValue::toInt64(query.value(QStringLiteral("CHAVE")));
        const qint64 piso = std::max(FieldValue::toInt64(query.value(QStringLiteral("MAIOR"))), acimaDe);
        // One step over everything below: the values between are this draw's, and nobody
        // else's, since the generator hands each out once.
        if (chave <= piso)
            chave = banco.nextGeneratorValue(gerador, piso - chave + 1);
    } else {
        // The connection's own transaction sees its own rows; the second one what others
        // committed.
        chave = std::max({maior(m_conexao, nome), maior(consulta(), nome), acimaDe, m_ultimas.value(nome)}) + 1;
        m_ultimas.insert(nome, chave);
    }
    if (chave > maiorChave)
        throw DatabaseError(QStringLiteral("As chaves de %1 se esgotaram").arg(tabela));
    return int(chave);
}

int GeradorChaves::insere(const QString &tabela, const std::function<void(int)> &grava)
{
    qint64 ocupada = 0;
    for (int tentativa = 1;; ++tentativa) {
        const int codigo = proxima(tabela, ocupada);
        try {
            grava(codigo);
            return codigo;
        } catch (const DatabaseError &erro) {
            // The failed statement left nothing behind (the database undoes a statement whole,
            // inside the transaction, which goes on).
            if (!ehChaveOcupada(erro) || tentativa >= tentativasMaximas)
                throw;
            ocupada = codigo;
        }
    }
}

}  // namespace kivo
