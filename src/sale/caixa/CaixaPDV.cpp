#include "sale/caixa/CaixaPDV.h"

#include "app/Numerador.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/ConversionError.h"
#include "platform/money/NumberFormat.h"
#include "sale/impressao/ColunasTexto.h"
#include "sale/impressao/ImpressoraTerminal.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/TransacaoUnica.h"

#include <QStringList>

namespace kivo {

CaixaPDV::CaixaPDV(TDados &dados) : m_dados(dados) {}

QString CaixaPDV::MensagemDe(const std::exception &erro)
{
    if (const auto *e = dynamic_cast<const ErroVenda *>(&erro))
        return e->mensagem();
    if (const auto *e = dynamic_cast<const DatabaseError *>(&erro))
        return e->message();
    if (const auto *e = dynamic_cast<const ConversionError *>(&erro))
        return e->message();
    return QString::fromUtf8(erro.what());
}

QList<CaixaPDV::Conta> CaixaPDV::ContasDisponiveis()
{
    Query query(m_dados.Conexao, QStringLiteral(
        "SELECT * FROM CONTAS WHERE (TIPO='S') AND (NOME_TERMINAL=:TERMINAL) AND ((SITUACAO IS NULL) OR (SITUACAO='F')) "
        "AND (ATIVO='S') ORDER BY DESCRICAO"));
    query.setParam(QStringLiteral("TERMINAL"), m_dados.Getcomputer());
    query.open();
    QList<Conta> contas;
    for (query.first(); !query.eof(); query.next())
        contas.append({FieldValue::toInt(query.value(QStringLiteral("CODIGO"))),
                       FieldValue::toString(query.value(QStringLiteral("DESCRICAO")))});
    return contas;
}

CaixaPDV::Empresa CaixaPDV::empresa()
{
    Query query(m_dados.Conexao, QStringLiteral(
        "SELECT CODIGO, ID_CAIXA_GERAL, ID_PLANO_ABERTURA, ID_PLANO_VENDA FROM EMPRESA WHERE CODIGO = :C"));
    query.setParam(QStringLiteral("C"), m_dados.codigoEmpresa());
    query.open();
    Empresa e;
    if (query.isEmpty())
        return e;
    e.codigo = FieldValue::toInt(query.value(QStringLiteral("CODIGO")));
    e.caixaGeral = FieldValue::toInt(query.value(QStringLiteral("ID_CAIXA_GERAL")));
    e.planoAbertura = FieldValue::toInt(query.value(QStringLiteral("ID_PLANO_ABERTURA")));
    e.planoVenda = FieldValue::toInt(query.value(QStringLiteral("ID_PLANO_VENDA")));
    return e;
}

bool CaixaPDV::planoExiste(int plano)
{
    if (plano <= 0)
        return false;
    Query query(m_dados.Conexao, QStringLiteral("SELECT COUNT(*) FROM PLANO WHERE CODIGO = :C"));
    query.setParam(QStringLiteral("C"), plano);
    return FieldValue::toInt(query.openScalar()) > 0;
}

QString CaixaPDV::CortaTexto(const QString &tabela, const QString &coluna, const QString &texto)
{
    const QString chave = tabela.toUpper() + u'.' + coluna.toUpper();
    auto it = m_tamanhos.constFind(chave);
    if (it == m_tamanhos.constEnd()) {
        Query query(m_dados.Conexao, QStringLiteral(
            "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :C"));
        query.setParam(QStringLiteral("T"), tabela.toUpper());
        query.setParam(QStringLiteral("C"), coluna.toUpper());
        it = m_tamanhos.insert(chave, FieldValue::toInt(query.openScalar()));
    }
    return *it > 0 ? texto.left(*it) : texto;
}

void CaixaPDV::InsereCaixa(const LinhaCaixa &linha)
{
    const Empresa e = empresa();
    Query insert(m_dados.Conexao, QStringLiteral(
        "INSERT INTO CAIXA (CODIGO, DT_CADASTRO, EMISSAO, HORA_EMISSAO, EMPRESA, DOC, HISTORICO, ENTRADA, SAIDA, "
        "FKPLANO, FKCONTA, TIPO_MOVIMENTO, FKVENDA, TRANSFERENCIA, FPG, ID_USUARIO, RESUMO_CAIXA) VALUES "
        "(:CODIGO, :DT_CADASTRO, :EMISSAO, :HORA, :EMPRESA, :DOC, :HISTORICO, :ENTRADA, :SAIDA, "
        ":FKPLANO, :FKCONTA, 'VA', 0, 0, :FPG, :ID_USUARIO, :RESUMO)"));
    insert.setParam(QStringLiteral("CODIGO"), m_dados.Numerador(QStringLiteral("CAIXA"), QStringLiteral("CODIGO")));
    insert.setParam(QStringLiteral("DT_CADASTRO"), QDateTime(Clock::today(), QTime(0, 0), Clock::timeZone()));
    insert.setParam(QStringLiteral("EMISSAO"), Clock::today());
    insert.setParam(QStringLiteral("HORA"), Clock::time());
    insert.setParam(QStringLiteral("EMPRESA"), e.codigo);
    insert.setParam(QStringLiteral("DOC"), CortaTexto(QStringLiteral("CAIXA"), QStringLiteral("DOC"), linha.doc));
    insert.setParam(QStringLiteral("HISTORICO"), CortaTexto(QStringLiteral("CAIXA"), QStringLiteral("HISTORICO"), linha.historico));
    insert.setParam(QStringLiteral("ENTRADA"), linha.entrada);
    insert.setParam(QStringLiteral("SAIDA"), linha.saida);
    insert.setParam(QStringLiteral("FKPLANO"), linha.plano);
    insert.setParam(QStringLiteral("FKCONTA"), e.caixaGeral);
    insert.setParam(QStringLiteral("FPG"), m_dados.buscafpg(QStringLiteral("D")));
    insert.setParam(QStringLiteral("ID_USUARIO"), m_dados.idUsuario);
    if (linha.resumoCaixa)
        insert.setParam(QStringLiteral("RESUMO"), QStringLiteral("S"));
    else
        insert.setParamNull(QStringLiteral("RESUMO"));
    insert.exec();
}

void CaixaPDV::AbrirCaixa(int conta, const QString &valorTexto)
{
    if (conta <= 0)
        throw ErroVenda(QStringLiteral("Selecione caixa!"));
    try {
        QString texto = valorTexto.trimmed();
        if (texto.isEmpty())
            texto = QStringLiteral("0");
        const Decimal valor = NumberFormat::toDecimal(texto);

        Query nome(m_dados.Conexao, QStringLiteral("SELECT DESCRICAO FROM CONTAS WHERE CODIGO = :C"));
        nome.setParam(QStringLiteral("C"), conta);
        const QString descricao = FieldValue::toString(nome.openScalar());

        // The number, the open account, its float and the cash-book row land together under the
        // numbering lock, so two terminals opening at once never take the same session.
        const int lote = m_dados.NumeradorExclusivo(
            QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("LOTE"), {}, {}, QStringLiteral("N"), [&](int numero) {
                Query abre(m_dados.Conexao, QStringLiteral(
                    "UPDATE CONTAS SET DATA_ABERTURA=:HOJE, SITUACAO='A', LOTE=:LOTE, ID_USUARIO=:ID "
                    "WHERE CODIGO=:COD AND ((SITUACAO IS NULL) OR (SITUACAO='F'))"));
                abre.setParam(QStringLiteral("HOJE"), Clock::today());
                abre.setParam(QStringLiteral("LOTE"), numero);
                abre.setParam(QStringLiteral("ID"), m_dados.idUsuario);
                abre.setParam(QStringLiteral("COD"), conta);
                if (abre.exec() == 0)
                    throw ErroVenda(QStringLiteral("CAIXA ESTÁ ABERTO POR OUTRO USUÁRIO."));

                Query movimento(m_dados.Conexao, QStringLiteral(
                    "INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, HISTORICO, DATA, HORA, ENTRADA, SAIDA, FKVENDA, "
                    "LOTE, ID_USUARIO) VALUES (:CODIGO, :CONTA, 'ABERTURA DE CAIXA ', :DATA, :HORA, :ENTRADA, 0, 0, :LOTE, :USUARIO)"));
                movimento.setParam(QStringLiteral("CODIGO"),
                                   m_dados.Numerador(QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("CODIGO")));
                movimento.setParam(QStringLiteral("CONTA"), conta);
                movimento.setParam(QStringLiteral("DATA"), Clock::today());
                movimento.setParam(QStringLiteral("HORA"), Clock::time());
                movimento.setParam(QStringLiteral("ENTRADA"), valor);
                movimento.setParam(QStringLiteral("LOTE"), numero);
                movimento.setParam(QStringLiteral("USUARIO"), m_dados.idUsuario);
                movimento.exec();

                LancaAberturaCaixa(valor, descricao);
            });
        m_dados.Lote = lote;
        m_dados.idCaixa = conta;
        m_dados.vConta = descricao;
    } catch (const std::exception &e) {
        throw ErroVenda(QStringLiteral("Erro ao abrir caixa!\r") + MensagemDe(e));
    }
}

void CaixaPDV::LancaAberturaCaixa(const Decimal &valor, const QString &descricaoConta)
{
    if (valor <= Decimal())
        return;
    const Empresa e = empresa();
    if (e.planoAbertura == 0)
        throw ErroVenda(QStringLiteral("Plano de contas não foi encontrado!"));
    TransacaoUnica transacao(m_dados.Conexao);
    LinhaCaixa linha;
    linha.doc = QStringLiteral("ABRE");
    linha.historico = QStringLiteral("ABERTURA DE CAIXA -") + descricaoConta;
    linha.saida = valor;
    linha.plano = e.planoAbertura;
    InsereCaixa(linha);
    transacao.commit();
}

Decimal CaixaPDV::SaldoDinheiro()
{
    // Only what is in the drawer: the float, supplies and withdrawals of the session, receipts
    // paid in cash, and cash sale payments less the change given back.
    Query query(m_dados.Conexao, QStringLiteral(
        "SELECT "
        " (SELECT COALESCE(SUM(COALESCE(M.ENTRADA,0) - COALESCE(M.SAIDA,0)),0) FROM CONTAS_MOVIMENTO M "
        "   WHERE M.LOTE=:LOTE AND M.ID_USUARIO=:USUARIO AND M.FKVENDA=0) "
        "+(SELECT COALESCE(SUM(R.VALOR_RECEBIDO),0) FROM CRRECEBIMENTO R "
        "   JOIN FORMA_PAGAMENTO F ON F.CODIGO=R.FK_FORMA_PGTO "
        "   WHERE R.ID_SUBCAIXA=:LOTE AND R.FKUSUARIO=:USUARIO AND F.TIPO='D') "
        "+(SELECT COALESCE(SUM(P.VALOR - COALESCE(P.TROCO,0)),0) FROM VENDAS_FPG P "
        "   JOIN FORMA_PAGAMENTO F ON F.CODIGO=P.ID_FORMA "
        "   WHERE P.VALOR>0 AND P.SITUACAO='F' AND F.TIPO='D' AND P.VENDAS_MASTER IN "
        "     (SELECT M.FKVENDA FROM CONTAS_MOVIMENTO M WHERE M.LOTE=:LOTE AND M.ID_USUARIO=:USUARIO AND M.FKVENDA>0)) "
        "FROM RDB$DATABASE"));
    query.setParam(QStringLiteral("LOTE"), m_dados.Lote);
    query.setParam(QStringLiteral("USUARIO"), m_dados.idUsuario);
    return FieldValue::toDecimal(query.openScalar());
}

int CaixaPDV::LancaMovimento(Movimento tipo, const QString &historico, const Decimal &valor, int plano)
{
    const bool sangria = tipo != Movimento::Suprimento;
    const QString texto = historico.trimmed().toUpper();
    if (texto.isEmpty())
        throw ErroVenda(QStringLiteral("Informe o HISTÓRICO!"));
    if (sangria && plano <= 0)
        throw ErroVenda(QStringLiteral("Selecione Tipo de Conta!"));
    if (valor <= Decimal())
        throw ErroVenda(QStringLiteral("Informe o VALOR!"));
    if (sangria) {
        const Decimal saldo = SaldoDinheiro();
        if (saldo < valor)
            throw ErroVenda(QStringLiteral("Saldo do caixa insuficiente!\rSaldo:") + NumberFormat::format(u"0.00", saldo));
    }
    // Checked before anything is stored, so a movement never lands without its cash-book row.
    if (!planoExiste(plano))
        throw ErroVenda(QStringLiteral("Plano de contas não foi encontrado!"));

    int codigo = 0;
    Numerador::exclusivo(m_dados.Conexao, m_dados.codigoEmpresa(), [&] {
        codigo = m_dados.Numerador(QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("CODIGO"));
        Query movimento(m_dados.Conexao, QStringLiteral(
            "INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, HISTORICO, DATA, HORA, ENTRADA, SAIDA, FKVENDA, LOTE, "
            "ID_USUARIO) VALUES (:CODIGO, :CONTA, :HISTORICO, :DATA, :HORA, :ENTRADA, :SAIDA, 0, :LOTE, :USUARIO)"));
        movimento.setParam(QStringLiteral("CODIGO"), codigo);
        movimento.setParam(QStringLiteral("CONTA"), m_dados.idCaixa);
        movimento.setParam(QStringLiteral("HISTORICO"), CortaTexto(QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("HISTORICO"), texto));
        movimento.setParam(QStringLiteral("DATA"), Clock::today());
        movimento.setParam(QStringLiteral("HORA"), Clock::time());
        movimento.setParam(QStringLiteral("ENTRADA"), sangria ? Decimal() : valor);
        movimento.setParam(QStringLiteral("SAIDA"), sangria ? valor : Decimal());
        movimento.setParam(QStringLiteral("LOTE"), m_dados.Lote);
        movimento.setParam(QStringLiteral("USUARIO"), m_dados.idUsuario);
        movimento.exec();

        LinhaCaixa linha;
        linha.doc = (sangria ? QStringLiteral("RET.") : QStringLiteral("SUP.")) + QString::number(codigo);
        linha.historico = texto;
        linha.plano = plano;
        if (tipo == Movimento::SangriaCaixaGeral)
            linha.entrada = valor;  // the money goes to the general cash
        else
            linha.saida = valor;
        InsereCaixa(linha);
    });
    return codigo;
}

void CaixaPDV::EncerraConta(int vendaAberta)
{
    TransacaoUnica transacao(m_dados.Conexao);
    if (vendaAberta > 0)
        m_dados.EstornaFinanceiro(vendaAberta);
    Query fecha(m_dados.Conexao, QStringLiteral(
        "UPDATE CONTAS SET ID_USUARIO=NULL, DATA_ABERTURA=NULL, SITUACAO='F', LOTE=0 WHERE CODIGO=:COD"));
    fecha.setParam(QStringLiteral("COD"), m_dados.idCaixa);
    fecha.exec();
    if (vendaAberta > 0) {
        Query apaga(m_dados.Conexao, QStringLiteral("delete from CONTAS_MOVIMENTO WHERE fkvenda=:COD"));
        apaga.setParam(QStringLiteral("COD"), vendaAberta);
        apaga.exec();
    }
    transacao.commit();
}

QString CaixaPDV::TextoComprovante(int movimento)
{
    Query mov(m_dados.Conexao, QStringLiteral("SELECT DATA, HISTORICO, ENTRADA, SAIDA FROM CONTAS_MOVIMENTO WHERE CODIGO=:C"));
    mov.setParam(QStringLiteral("C"), movimento);
    mov.open();
    if (mov.isEmpty())
        throw ErroVenda(QStringLiteral("Movimento de caixa não encontrado!"));
    Query emp(m_dados.Conexao, QStringLiteral(
        "SELECT FANTASIA, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, FONE FROM EMPRESA WHERE CODIGO=:C"));
    emp.setParam(QStringLiteral("C"), m_dados.codigoEmpresa());
    emp.open();
    auto e = [&](const char *campo) {
        return emp.isEmpty() ? QString() : FieldValue::toString(emp.value(QString::fromLatin1(campo)));
    };
    const int colunas = ImpressoraTerminal::ler(m_dados.Conexao, m_dados.Getcomputer()).Colunas;

    const Decimal entrada = FieldValue::toDecimal(mov.value(QStringLiteral("ENTRADA")));
    const Decimal saida = FieldValue::toDecimal(mov.value(QStringLiteral("SAIDA")));
    const QString historico = FieldValue::toString(mov.value(QStringLiteral("HISTORICO")));
    const QString palavra = entrada > Decimal() ? QStringLiteral("SUPRIMENTO") : QStringLiteral("SANGRIA");
    const QDateTime agora = Clock::now();

    QStringList l;
    l << QStringLiteral("<n>") + e("FANTASIA") + QStringLiteral("</n>");
    l << e("ENDERECO") + u',' + e("NUMERO");
    l << e("BAIRRO").trimmed() + QStringLiteral(" - ") + e("CIDADE").trimmed() + u'-' + e("UF").trimmed();
    l << QStringLiteral("Fone: ") + e("FONE").trimmed();
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("<n>") + ColunasTexto::Centraliza(palavra, colunas, u'*') + QStringLiteral("</n>");
    l << QStringLiteral("</linha_simples>");
    l << (QStringLiteral("Data....:") + FieldValue::toDate(mov.value(QStringLiteral("DATA"))).toString(QStringLiteral("dd/MM/yyyy"))).left(33);
    l << QStringLiteral("Hora....:") + agora.time().toString(QStringLiteral("hh:mm:ss"));
    l << QStringLiteral("Usuario.:") + m_dados.vUsuario;
    l << QStringLiteral("Caixa...:") + m_dados.vConta;
    l << QStringLiteral("</linha_simples>");
    for (const Decimal &valor : {entrada, saida}) {
        if (valor > Decimal()) {
            l << QStringLiteral("<n>Ref.....:") + historico.left(36) + QStringLiteral("</n>");
            l << (QStringLiteral("Valor R$:") + NumberFormat::format(u",0.00", valor)).left(36);
        }
    }
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("Declaro ter recebido o valor acima, ");
    l << QStringLiteral("<ce> Assinatura </CE>");
    l << QStringLiteral("</linha_dupla>");
    l << QStringLiteral("Relatório emitido em ") + agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    l << QStringLiteral("</corte>");
    return l.join(u'\n') + u'\n';
}

}  // namespace kivo
