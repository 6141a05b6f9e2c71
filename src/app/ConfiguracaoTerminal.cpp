/*
 * Loads and saves what the terminal settings form edits, split between two database tables and the
 * [PDV] section of an ini file. The readers return the first matching row as a map, or the layout
 * with its defaults. grava() checks the column names, writes both rows in one transaction and
 * touches the ini file only after the commit, so a database error leaves the layout unchanged; an
 * ini error, however, comes when the rows are already stored. The workstation's row is found by
 * the name given to the constructor.
 */
#include "app/ConfiguracaoTerminal.h"

#include "app/LinhaBanco.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString secaoPdv = u"PDV"_s;

// Column names come from the form's own table; anything else is refused before it reaches SQL.
void confereColunas(const QVariantMap &valores)
{
    // A column name cannot be a bound parameter and goes into the SQL text itself, hence the
    // check; values are bound in atribui().
    static const QRegularExpression nome(u"^[A-Z][A-Z0-9_]*$"_s);
    for (auto it = valores.begin(); it != valores.end(); ++it)
        if (!nome.match(it.key()).hasMatch())
            throw std::invalid_argument("ConfiguracaoTerminal: invalid column name");
}

void atribui(Query &q, const QVariantMap &valores)
{
    for (auto it = valores.begin(); it != valores.end(); ++it)
        q.setParam(it.key(), it.value());
}

}  // namespace

ConfiguracaoTerminal::ConfiguracaoTerminal(Connection &conexao, const QString &nomeTerminal, const QString &configIni)
    : m_conexao(conexao), m_nome(nomeTerminal), m_ini(configIni)
{
}

QVariantMap ConfiguracaoTerminal::terminal() const
{
    Query q(m_conexao, u"select * from VENDAS_TERMINAIS WHERE NOME =:NOME ORDER BY NOME"_s);
    q.setParam(u"NOME"_s, m_nome);
    q.open();
    return LinhaBanco::primeira(q);
}

QVariantMap ConfiguracaoTerminal::pix() const
{
    // The lowest CODIGO is the account in use; grava() updates the row this method returns.
    Query q(m_conexao, u"select first 1 * from CONFIGURA_PIX order by CODIGO"_s);
    q.open();
    return LinhaBanco::primeira(q);
}

ConfiguracaoTerminal::Layout ConfiguracaoTerminal::layout() const
{
    const IniFile ini(m_ini);
    Layout l;
    // These defaults repeat those of the Layout struct; change them in both places.
    l.painelEsquerdo = ini.readInteger(secaoPdv, u"PAINEL ESQUERDO"_s, 680);
    l.painelDireito = ini.readInteger(secaoPdv, u"PAINEL DIREITO"_s, 680);
    l.alturaItens = ini.readInteger(secaoPdv, u"ALTURA ITENS"_s, 9);
    l.tamanhoBotoes = ini.readInteger(secaoPdv, u"TAMANHO BOTOES"_s, 255);
    return l;
}

void ConfiguracaoTerminal::grava(const QVariantMap &terminal, const QVariantMap &pix, const LayoutEditado &layout) const
{
    // Both maps are checked before the first statement, so a refused name leaves nothing half
    // written.
    confereColunas(terminal);
    confereColunas(pix);
    {
        TransactionGuard transacao(m_conexao);
        // The parameter hides the method of the same name, hence this->. The row is created even
        // when the terminal map is empty.
        if (this->terminal().isEmpty()) {
            Query novo(m_conexao, u"insert into VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, VERSAO) values (:NOME, '1', 2023)"_s);
            novo.setParam(u"NOME"_s, m_nome);
            novo.exec();
        }
        // An empty map would give an UPDATE with no columns, which is not valid SQL.
        if (!terminal.isEmpty()) {
            QStringList sets;
            // Keys A and B become "A = :A, B = :B", each parameter named after its column so that
            // atribui() can bind the map directly.
            for (const QString &coluna : terminal.keys())
                sets << coluna + u" = :"_s + coluna;
            Query q(m_conexao, u"update VENDAS_TERMINAIS set %1 where NOME = :NOME_TERMINAL"_s.arg(sets.join(u", "_s)));
            atribui(q, terminal);
            // Named apart from :NOME, so a map that itself holds NOME can rename the row: :NOME
            // carries the new name, this one the name to look for.
            q.setParam(u"NOME_TERMINAL"_s, m_nome);
            q.exec();
        }
        if (!pix.isEmpty()) {
            const QVariantMap atual = this->pix();
            QStringList colunas = pix.keys();
            if (atual.isEmpty()) {
                QStringList parametros;
                for (const QString &c : colunas)
                    parametros << u":"_s + c;
                // The column and parameter lists come from the same keys in the same order. The
                // new CODIGO is the highest plus one, or 1 in an empty table.
                Query q(m_conexao, u"insert into CONFIGURA_PIX (CODIGO, %1) values ((select coalesce(max(CODIGO), 0) + 1 "
                                   "from CONFIGURA_PIX), %2)"_s.arg(colunas.join(u", "_s), parametros.join(u", "_s)));
                atribui(q, pix);
                q.exec();
            } else {
                QStringList sets;
                for (const QString &c : colunas)
                    sets << c + u" = :"_s + c;
                Query q(m_conexao, u"update CONFIGURA_PIX set %1 where CODIGO = :CODIGO_PIX"_s.arg(sets.join(u", "_s)));
                atribui(q, pix);
                // CODIGO comes from the row just read, under a parameter name that no CODIGO
                // column in the map can clash with.
                q.setParam(u"CODIGO_PIX"_s, atual.value(u"CODIGO"_s));
                q.exec();
            }
        }
        transacao.commit();
    }
    const std::pair<QString, std::optional<int>> chaves[] = {{u"PAINEL ESQUERDO"_s, layout.painelEsquerdo},
                                                             {u"PAINEL DIREITO"_s, layout.painelDireito},
                                                             {u"ALTURA ITENS"_s, layout.alturaItens},
                                                             {u"TAMANHO BOTOES"_s, layout.tamanhoBotoes}};
    IniFile ini(m_ini);
    bool mudou = false;
    // An empty optional is a key the operator left alone; it is skipped, so no default gets
    // written into the file.
    for (const auto &[chave, valor] : chaves) {
        if (!valor)
            continue;
        ini.writeString(secaoPdv, chave, QString::number(*valor));
        mudou = true;
    }
    if (mudou)
        ini.save();
}

// Removes only the workstation's row; the PIX account and the layout keys stay. The next grava()
// creates the row again.
void ConfiguracaoTerminal::exclui() const
{
    Query q(m_conexao, u"delete from VENDAS_TERMINAIS where NOME = :NOME"_s);
    q.setParam(u"NOME"_s, m_nome);
    q.exec();
}

QString ConfiguracaoTerminal::caminhoLogTef(const QString &tefLog, const QString &pastaPrograma)
{
    // Either kind of slash counts as naming a folder. "tef.log" with program folder "/opt/kivo"
    // gives "/opt/kivo/tef.log", while "logs/tef.log" comes back unchanged and still relative.
    if (tefLog.contains(u'/') || tefLog.contains(u'\\'))
        return tefLog;
    return QDir(pastaPrograma).filePath(tefLog);
}

}  // namespace kivo
