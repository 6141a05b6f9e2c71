/*
 * Issues a sale as a CF-e through the SAT device and records the result, taking care that a lost
 * answer does not lead to a second document for the same sale. Emitir drives everything: it
 * reprints an accepted document, settles a session left pending, or builds, sends, saves and
 * prints a new one. The steps communicate through the driver's single CFe and Resposta objects, so
 * their order matters. A session number kept per sale in m_sessoes bridges the gap between sending
 * and the database commit, and is removed once the outcome is known.
 */
#include "fiscal/cfe/EmissaoCFe.h"

#include "app/LinhaBanco.h"
#include "dfe/validacao/ValidadorDocumento.h"
#include "dfe/validacao/Validacoes.h"
#include "fiscal/nfce/ErroEmissaoNFCe.h"
#include "fiscal/sat/LinhasConfiguracaoSAT.h"
#include "fiscal/sat/TDMSat.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/Decimal.h"
#include "sat/TNexoSAT.h"

#include <QCoreApplication>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Runs a query whose only parameter must be named :P and reads all its rows into memory.
QList<QVariantMap> linhas(Connection &conexao, const QString &sql, int parametro)
{
    Query q(conexao, sql);
    q.setParam(u"P"_s, parametro);
    q.open();
    return LinhaBanco::todas(q);
}

// No row gives an empty map, not an error, so callers cannot tell a missing record from one with
// blank columns.
QVariantMap linhaCFe(Connection &conexao, const QString &sql, int parametro)
{
    const QList<QVariantMap> todas = linhas(conexao, sql, parametro);
    return todas.isEmpty() ? QVariantMap() : todas.first();
}

Currency moedaCFe(const QVariantMap &l, const char *coluna) { return FieldValue::toCurrency(l.value(QLatin1String(coluna))); }

// The message of a code refused for an item: the code, the product and its description.
[[noreturn]] void codigoInvalido(const QString &modelo, const QString &codigo, const QVariantMap &item)
{
    // The model needs %1, %2 and %3. The multi-argument arg fills them in one pass, so a percent
    // sign in a product description is not taken for a placeholder.
    throw ErroEmissaoNFCe(modelo.arg(codigo, LinhaBanco::texto(item, "ID_PRODUTO"), LinhaBanco::texto(item, "DESCRICAO")));
}

}  // namespace

// The folder name is appended without a separator, so PastaCFe() has to end in one for "Sessoes"
// to be its subfolder. The path is fixed at construction.
EmissaoCFe::EmissaoCFe(Connection &conexao, GeradorChaves &chaves, TDMSat &dmSat, int lote, int idCaixa)
    : m_conexao(conexao), m_dmSat(dmSat), m_registro(conexao, chaves), m_sessoes(dmSat.PastaCFe() + u"Sessoes"_s),
      m_lote(lote), m_idCaixa(idCaixa)
{
}

// The settings are read from the database on each call, for this cash register and the given
// company and terminal.
void EmissaoCFe::ConfiguraSAT(int empresa, const QString &terminal)
{
    m_dmSat.ConfiguraSAT(LinhasConfiguracaoSAT::ler(m_conexao, empresa, terminal, m_idCaixa));
}

// Returns the stored XML only for a record with a CF-e number, SITUACAO 'T' and a key, which
// GravarRetornoCFe writes together. An empty result tells Emitir to go on issuing.
QString EmissaoCFe::cfeAceito(int venda)
{
    const QVariantMap registro = linhaCFe(
        m_conexao, u"SELECT SITUACAO, CHAVE, XML FROM NFCE_MASTER WHERE FK_VENDA = :P AND SAT_NUMERO_CFE IS NOT NULL"_s, venda);
    if (LinhaBanco::texto(registro, "SITUACAO") != u"T"_s || LinhaBanco::texto(registro, "CHAVE").isEmpty())
        return {};
    return LinhaBanco::texto(registro, "XML");
}

void EmissaoCFe::Emitir(int venda, const QString &terminal, const std::optional<ConsumidorNFCe> &consumidor)
{
    TNexoSAT &sat = m_dmSat.NexoSAT();
    // One CF-e per sale: an accepted one is only printed again.
    if (const QString xml = cfeAceito(venda); !xml.isEmpty()) {
        // imprimeExtrato passes no document, so the stored one has to be in the driver's CFe
        // before it is called.
        sat.CFe.SetXMLString(xml);
        imprimeExtrato();
        return;
    }
    // The record must exist before the pending session is examined, since cfeDoRegistro compares
    // the device's answer with its items.
    const int registro = m_registro.GravarNFCe(venda, terminal);
    QCoreApplication::processEvents();

    sat.DesInicializar();
    sat.Inicializar();
    // Asked before anything is sent: if an earlier attempt was issued but its answer was lost,
    // sending again would create a second CF-e for the sale.
    if (RecuperarSessao(venda, registro)) {
        imprimeExtrato();
        return;
    }
    sat.ConsultarSAT();
    if (sat.Resposta.codigoDeRetorno() != 8000)
        throw ErroEmissaoNFCe(sat.ConsultarSAT());

    MontarCFe(venda, terminal, consumidor);
    EnviarCFe(venda);
    // Only 6000 goes on to be saved. A code such as 6010 removes the session, while 0 or 6100
    // keeps it for RecuperarSessao on the next attempt.
    const int codigo = sat.Resposta.codigoDeRetorno();
    if (codigo != 6000) {
        // Only a refusal settles the session; any other answer leaves it to be asked again.
        if (codigo > 6000 && codigo < 6100)
            m_sessoes.remover(venda);
        throw ErroEmissaoNFCe(u"%1 - %2"_s.arg(sat.Resposta.codigoDeErro()).arg(sat.Resposta.mensagemRetorno()));
    }
    // Saving comes before the session is removed. If the save throws, the number is still there
    // and the next Emitir can recover the issued CF-e from the device.
    GravarRetornoCFe(venda, registro);
    m_sessoes.remover(venda);
    // Printed after the commit, so a printing failure does not undo the sale; calling Emitir again
    // takes the reprint path at the top.
    imprimeExtrato();
}

void EmissaoCFe::imprimeExtrato()
{
    m_dmSat.NexoSAT().ImprimirExtrato();
    // The callback is optional and runs after the receipt has been printed.
    if (aoImprimir)
        aoImprimir(m_dmSat.DestinoImpressao());
}

// Has three outcomes: true when the earlier CF-e was found and is now saved, false when the sale
// may be sent, and an exception when the device could not tell. The session is kept only when an
// exception leaves the question open.
bool EmissaoCFe::RecuperarSessao(int venda, int registro)
{
    const std::optional<int> sessao = m_sessoes.ler(venda);
    if (!sessao)
        return false;
    TNexoSAT &sat = m_dmSat.NexoSAT();
    QString falha;
    try {
        // The exception is held back rather than passed on, so that a failed call and an
        // inconclusive code end in the same message below.
        sat.ConsultarNumeroSessao(*sessao);
    } catch (const std::exception &e) {
        falha = QString::fromUtf8(e.what());
    }
    const int codigo = sat.Resposta.codigoDeRetorno();
    // The query's own failures (activation code, device not active, busy, unknown) say nothing
    // of the session.
    static const QList<int> semResposta{0, 11001, 11002, 11098, 11099};
    // Throwing here leaves the session in place, so the next attempt asks the device again instead
    // of sending the sale twice.
    if (!falha.isEmpty() || semResposta.contains(codigo)) {
        if (falha.isEmpty())
            falha = u"%1 - %2"_s.arg(codigo).arg(sat.Resposta.mensagemRetorno());
        throw ErroEmissaoNFCe(u"O CF-e desta venda foi enviado ao SAT na sessão %1 e a resposta não foi registrada; o "
                              "SAT não informou o resultado dessa sessão:\r\n%2\r\n\r\nVerifique o SAT e tente novamente."_s
                                  .arg(*sessao)
                                  .arg(falha));
    }
    // The code alone is not enough: session numbers are drawn at random, so the one kept may have
    // been used for another sale.
    if (codigo == 6000 && cfeDoRegistro(registro)) {
        GravarRetornoCFe(venda, registro);
        m_sessoes.remover(venda);
        return true;
    }
    // The session does not exist, was refused, or issued another sale: this one was not issued.
    m_sessoes.remover(venda);
    return false;
}

// Compares the number of items and their product codes, position by position. This works because
// preencherItens adds the items in the same ITEM order and copies ID_PRODUTO into cProd.
bool EmissaoCFe::cfeDoRegistro(int registro)
{
    const TCFe &cfe = m_dmSat.NexoSAT().CFe;
    const QList<QVariantMap> itens =
        linhas(m_conexao, u"SELECT ID_PRODUTO FROM NFCE_DETALHE WHERE FKVENDA = :P ORDER BY ITEM"_s, registro);
    if (itens.size() != cfe.Det.size())
        return false;
    for (qsizetype i = 0; i < itens.size(); ++i)
        if (LinhaBanco::texto(itens.at(i), "ID_PRODUTO") != cfe.Det.at(i).Prod.cProd)
            return false;
    return true;
}

// Fills the driver's CFe from the fiscal record and the sale, and returns the record's number.
// Nothing is sent here.
int EmissaoCFe::MontarCFe(int venda, const QString &terminal, const std::optional<ConsumidorNFCe> &consumidor)
{
    const int registro = m_registro.GravarNFCe(venda, terminal);
    TNexoSAT &sat = m_dmSat.NexoSAT();
    // Has to come before the fill steps, which add items and payments to the document the driver
    // holds.
    sat.InicializaCFe();
    sat.CFe.ide.numeroCaixa = m_idCaixa;
    preencherDestinatario(venda, registro, consumidor);
    preencherItens(registro);
    preencherPagamentos(venda, registro);
    return registro;
}

void EmissaoCFe::preencherDestinatario(int venda, int registro, const std::optional<ConsumidorNFCe> &consumidor)
{
    cfe::TDest &dest = m_dmSat.NexoSAT().CFe.Dest;
    // A consumer given by the caller takes precedence over the database, even if its fields are
    // blank.
    if (consumidor) {
        dest.CNPJCPF = SemMascara(consumidor->CNPJ_CPF);
        dest.xNome = consumidor->RAZAO;
        return;
    }
    const QVariantMap vendaRow = linhaCFe(
        m_conexao,
        u"SELECT V.ID_CLIENTE, V.CPF_NOTA, P.CLIENTE_PADRAO FROM VENDAS_MASTER V LEFT JOIN VENDAS_PARAMETROS P ON "
        "P.EMPRESA = V.FKEMPRESA WHERE V.CODIGO = :P"_s,
        venda);
    // The company's default customer stands for an unidentified buyer: only the document typed on
    // the sale is used, with a generic name.
    if (LinhaBanco::inteiro(vendaRow, "ID_CLIENTE") == LinhaBanco::inteiro(vendaRow, "CLIENTE_PADRAO")) {
        const QString documento = SemMascara(LinhaBanco::texto(vendaRow, "CPF_NOTA"));
        // Anything shorter than 9 characters once unmasked is left out, so "12345678" is dropped
        // and an 11-digit number is kept.
        if (documento.size() >= 9)
            dest.CNPJCPF = documento;
        dest.xNome = u"CONSUMIDOR FINAL"_s;
        return;
    }
    // For a registered customer the document number comes from the fiscal record and the name from
    // PESSOA.
    const QVariantMap nota = linhaCFe(m_conexao, u"SELECT ID_CLIENTE, CPF_NOTA FROM NFCE_MASTER WHERE CODIGO = :P"_s, registro);
    const QVariantMap pessoa =
        linhaCFe(m_conexao, u"SELECT RAZAO FROM PESSOA WHERE CODIGO = :P"_s, LinhaBanco::inteiro(nota, "ID_CLIENTE"));
    dest.CNPJCPF = SemMascara(LinhaBanco::texto(nota, "CPF_NOTA"));
    dest.xNome = LinhaBanco::texto(pessoa, "RAZAO");
}

void EmissaoCFe::preencherItens(int registro)
{
    TNexoSAT &sat = m_dmSat.NexoSAT();
    TCFe &cfe = sat.CFe;
    // Decides which ICMS code each item needs: CSOSN under the Simples Nacional regime, CST
    // otherwise.
    const bool simples = sat.Config().emit_cRegTrib == TRegTrib::RTSimplesNacional;
    const QList<QVariantMap> itens = linhas(
        m_conexao,
        u"SELECT D.*, P.DESCRICAO FROM NFCE_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
        "WHERE D.FKVENDA = :P ORDER BY D.ITEM"_s,
        registro);
    Currency descontoItens;
    for (const QVariantMap &item : itens) {
        cfe::TDetCollectionItem &det = cfe.NovoItem();
        // Read after NovoItem has added the entry, so numbering starts at 1.
        det.nItem = int(cfe.Det.size());
        cfe::TProd &prod = det.Prod;
        prod.cProd = LinhaBanco::texto(item, "ID_PRODUTO");
        prod.cEAN = SomenteNumeros(LinhaBanco::texto(item, "COD_BARRA"));
        // Only digits are kept, so a product with no barcode, or with plain words in that column,
        // skips the check instead of stopping the sale.
        if (!prod.cEAN.isEmpty()) {
            if (const QString erro = ValidadorDocumento::validarGTIN(prod.cEAN); !erro.isEmpty())
                throw ErroEmissaoNFCe(u"GTIN inválido: "_s + erro);
        }
        prod.xProd = LinhaBanco::texto(item, "DESCRICAO");
        prod.NCM = LinhaBanco::texto(item, "NCM");
        prod.CFOP = LinhaBanco::texto(item, "CFOP");
        prod.uCom = LinhaBanco::texto(item, "UNIDADE");
        // Asks for item totals to be truncated, not rounded: 1.239 counts as 1.23.
        prod.indRegra = TindRegra::irTruncamento;
        prod.qCom = FieldValue::toDouble(item.value(u"QTD"_s));
        prod.vUnCom = FieldValue::toDouble(item.value(u"PRECO"_s));
        prod.vDesc = moedaCFe(item, "VDESCONTO");
        prod.vOutro = moedaCFe(item, "OUTROS");
        descontoItens += prod.vDesc;

        cfe::TImposto &imposto = det.Imposto;
        const QString cst = LinhaBanco::texto(item, "CST");
        bool ok = false;
        // CST joins two codes: in "060" the first character, "0", is the origin and the remaining
        // "60" is the tax situation. The origin is taken from here even when the item uses CSOSN.
        imposto.ICMS.orig = TextoParaOrigemMercadoria(ok, cst.left(1));
        if (!ok)
            codigoInvalido(u"Código de origem \"%1\" inválido para o item \"%2 - %3\""_s, cst.left(1), item);
        const QString csosn = LinhaBanco::texto(item, "CSOSN");
        if (!simples) {
            imposto.ICMS.CST = TextoParaCSTIcms(ok, cst.mid(1, 2));
            if (!ok)
                codigoInvalido(u"Código do CST \"%1\" inválido para o item \"%2 - %3\""_s, cst.mid(1, 2), item);
            // Passed on as stored, unlike the PIS and COFINS rates below, which are divided by
            // 100.
            imposto.ICMS.pICMS = moedaCFe(item, "ALIQ_ICMS");
        } else {
            imposto.ICMS.CSOSN = TextoParaCSOSNIcms(ok, csosn);
            if (!ok)
                codigoInvalido(u"Código do VSOSN \"%1\" inválido para o item \"%2 - %3\""_s, csosn, item);
        }
        // Here both codes are fixed at 49 and the item's CST_PIS and CST_COFINS are not read, so
        // an invalid value in them raises no error.
        const bool semPisCofins = csosn == u"500"_s || simples;
        if (semPisCofins) {
            imposto.PIS.CST = TCstPis::pis49;
            imposto.COFINS.CST = TCstCofins::cof49;
        } else {
            const QString cstPis = LinhaBanco::texto(item, "CST_PIS");
            imposto.PIS.CST = TextoParaCstPis(ok, cstPis);
            if (!ok)
                codigoInvalido(u"Código do CST do PIS \"%1\" inválido para o item \"%2 - %3\""_s, cstPis, item);
            const QString cstCofins = LinhaBanco::texto(item, "CST_COFINS");
            imposto.COFINS.CST = TextoParaCstCofins(ok, cstCofins);
            if (!ok)
                codigoInvalido(u"Código do CST do COFINS \"%1\" inválido para o item \"%2 - %3\""_s, cstCofins, item);
        }
        // The rates are stored in percent; the CF-e takes them as fractions.
        const auto fracao = [&item](const char *coluna) {
            // Four places are enough for a rate with two decimals: 1.65 becomes 0.0165 and 7.60
            // becomes 0.0760.
            return Currency::fromDecimal(FieldValue::toDecimal(item.value(QLatin1String(coluna))).divide(Decimal(100), 4));
        };
        // Without a positive rate, both the base and the rate are left as they were in the new
        // item.
        if (moedaCFe(item, "ALIQ_PIS_ICMS") > Currency()) {
            imposto.PIS.vBC = moedaCFe(item, "BASE_PIS_ICMS");
            imposto.PIS.pPIS = fracao("ALIQ_PIS_ICMS");
        }
        if (moedaCFe(item, "ALIQ_COFINS_ICMS") > Currency()) {
            imposto.COFINS.vBC = moedaCFe(item, "BASE_COFINS_ICMS");
            imposto.COFINS.pCOFINS = fracao("ALIQ_COFINS_ICMS");
        }
        // The federal share is TRIB_FED for national goods and TRIB_IMP for imported ones.
        imposto.vItem12741 = moedaCFe(item, "TRIB_FED") + moedaCFe(item, "TRIB_IMP") + moedaCFe(item, "TRIB_EST")
                             + moedaCFe(item, "TRIB_MUN");
    }

    const QVariantMap nota = linhaCFe(m_conexao, u"SELECT * FROM NFCE_MASTER WHERE CODIGO = :P"_s, registro);
    // The record's discount is the sum of the items' shares of the sale's discount, which the
    // items already carry: only what they do not carry goes on the subtotal.
    const Currency desconto = moedaCFe(nota, "DESCONTO") - descontoItens;
    // With a record discount of 10.00 and 9.98 carried by the items, 0.02 goes here. If the items
    // carry more than the record, the difference is negative and zero is used.
    cfe.Total.DescAcrEntr.vDescSubtot = desconto > Currency() ? desconto : Currency();
    cfe.Total.vCFeLei12741 = moedaCFe(nota, "TRIB_FED") + moedaCFe(nota, "TRIB_IMP") + moedaCFe(nota, "TRIB_EST")
                             + moedaCFe(nota, "TRIB_MUN");
}

// Lists the payments so that they cover the total of the fiscal record, with cash given as the
// amount handed over.
void EmissaoCFe::preencherPagamentos(int venda, int registro)
{
    cfe::TMPCollection &pagto = m_dmSat.NexoSAT().CFe.Pagto;
    const QVariantMap nota = linhaCFe(m_conexao, u"SELECT TOTAL FROM NFCE_MASTER WHERE CODIGO = :P"_s, registro);
    const QVariantMap vendaRow = linhaCFe(m_conexao, u"SELECT TOTAL, DINHEIRO, TROCO FROM VENDAS_MASTER WHERE CODIGO = :P"_s, venda);
    // When the record and the sale have different totals, the sale's payment rows would not match
    // the document, so one cash payment for the record's total replaces them.
    if (moedaCFe(nota, "TOTAL") != moedaCFe(vendaRow, "TOTAL")) {
        pagto.New() = {TCodigoMP::mpDinheiro, moedaCFe(nota, "TOTAL"), 0, QString()};
        return;
    }
    // The left join keeps rows whose payment method is not found; their type matches no letter
    // below and they go as mpOutros.
    const QList<QVariantMap> pagamentos = linhas(
        m_conexao,
        u"SELECT FPG.VALOR, UPPER(FP.TIPO) AS TIPO FROM VENDAS_FPG FPG LEFT JOIN FORMA_PAGAMENTO FP ON "
        "FP.CODIGO = FPG.ID_FORMA WHERE FPG.VENDAS_MASTER = :P AND FPG.VALOR > 0 ORDER BY FPG.CODIGO"_s,
        venda);
    // The cash rows hold what was booked; the device takes what was handed over and works the
    // change out itself. That is the sale's DINHEIRO when filled in, else the booked cash plus the
    // sale's change (the payment screen leaves DINHEIRO at 0).
    Currency dinheiroRegistrado;
    for (const QVariantMap &p : pagamentos)
        if (LinhaBanco::texto(p, "TIPO") == u"D"_s)
            dinheiroRegistrado += moedaCFe(p, "VALOR");
    // With 37.50 booked in cash, DINHEIRO at 0 and TROCO 12.50, the cash handed over is 50.00 and
    // the excess 12.50.
    const Currency dinheiroEntregue = moedaCFe(vendaRow, "DINHEIRO") > Currency()
                                          ? moedaCFe(vendaRow, "DINHEIRO")
                                          : dinheiroRegistrado + moedaCFe(vendaRow, "TROCO");
    // Never negative: if DINHEIRO is below the booked cash, the rows go out as booked.
    Currency alemDoRegistrado = dinheiroEntregue > dinheiroRegistrado ? dinheiroEntregue - dinheiroRegistrado : Currency();
    for (const QVariantMap &p : pagamentos) {
        const QString tipo = LinhaBanco::texto(p, "TIPO");
        Currency valor = moedaCFe(p, "VALOR");
        // A method of no code of its own (PIX among them) goes as "other": left out, the payments
        // would fall short of the total and the device refuse the sale.
        TCodigoMP codigo = TCodigoMP::mpOutros;
        if (tipo == u"D"_s) {
            codigo = TCodigoMP::mpDinheiro;
            valor += alemDoRegistrado;
            // Cleared so that only the first cash row takes the excess: rows of 20.00 and 17.50
            // with 12.50 of excess go out as 32.50 and 17.50.
            alemDoRegistrado = Currency();
        } else if (tipo == u"Q"_s) {
            codigo = TCodigoMP::mpCheque;
        } else if (tipo == u"C"_s) {
            codigo = TCodigoMP::mpCartaodeCredito;
        } else if (tipo == u"E"_s) {
            codigo = TCodigoMP::mpCartaodeDebito;
        } else if (tipo == u"F"_s || tipo == u"N"_s || tipo == u"X"_s) {
            codigo = TCodigoMP::mpCreditoLoja;
        }
        pagto.New() = {codigo, valor, 0, QString()};
    }
}

void EmissaoCFe::EnviarCFe(int venda)
{
    TNexoSAT &sat = m_dmSat.NexoSAT();
    // The upper bound is exclusive, so the numbers run from 1 to 999998.
    const int sessao = int(QRandomGenerator::system()->bounded(1, 999999));
    // Stored before sending, so that an interruption at any point afterwards leaves a number to
    // ask the device about.
    m_sessoes.gravar(venda, sessao);
    // The sending takes the number kept; a command the driver runs after it (its session check)
    // draws its own.
    struct NumeroDoEnvio {
        TNexoSAT &sat;
        // Copies the current callback as the struct is built, before it is replaced below; sat
        // must stay declared first, because this initializer reads it.
        std::function<void(int &)> anterior = sat.OnGetNumeroSessao;
        // Restores the callback on every exit, exceptions included. The temporary one refers to
        // the local variable usado and must not outlive this call.
        ~NumeroDoEnvio() { sat.OnGetNumeroSessao = anterior; }
    } numeroDoEnvio{sat};
    bool usado = false;
    // The first request receives the stored number and later ones go to the earlier callback. If
    // there was none, numero is left untouched.
    sat.OnGetNumeroSessao = [&usado, sessao, anterior = numeroDoEnvio.anterior](int &numero) {
        if (!usado) {
            usado = true;
            numero = sessao;
        } else if (anterior) {
            anterior(numero);
        }
    };
    try {
        sat.EnviarDadosVenda();
    } catch (const std::exception &e) {
        // The session is deliberately left in place: an error during sending does not show whether
        // the device issued the CF-e.
        throw ErroEmissaoNFCe(u"Ocorreu o seguinte erro ao tentar enviar o CF-e:\r\n"_s + QString::fromUtf8(e.what())
                              + u"\r\n\r\n"_s
                              + u"%1 - %2"_s.arg(sat.Resposta.codigoDeErro()).arg(sat.Resposta.mensagemRetorno()));
    }
}

// Saves the issued document and updates the sale in one transaction, so neither is stored without
// the other.
void EmissaoCFe::GravarRetornoCFe(int venda, int registro)
{
    const TCFe &cfe = m_dmSat.NexoSAT().CFe;
    // Taken once, so that the date and the time saved below come from the same value.
    const QDateTime emissao = cfe.ide.dhEmi();
    m_conexao.startTransaction();
    try {
        Query q(m_conexao, u"UPDATE NFCE_MASTER SET PROTOCOLO = '', XML = :XML, CHAVE = :CHAVE, SAT_NUMERO_CFE = :NUMERO, "
                           "SAT_NUMERO_SERIE = :SERIE, FLAG = 'N', ABERTO = 'N', SITUACAO = 'T', DATA_EMISSAO = :DATA, "
                           "DATA_SAIDA = :DATA, HORA_EMISSAO = :HORA, HORA_SAIDA = :HORA, FK_VENDA = :VENDA "
                           "WHERE CODIGO = :CODIGO"_s);
        // This is the text cfeAceito later returns for reprinting.
        q.setParam(u"XML"_s, cfe.XMLOriginal());
        // The ID carries letters in front of the access key; only the digits are stored.
        q.setParam(u"CHAVE"_s, SomenteNumeros(cfe.infCFe.ID));
        q.setParam(u"NUMERO"_s, cfe.ide.nCFe);
        q.setParam(u"SERIE"_s, QString::number(cfe.ide.nserieSAT));
        q.setParam(u"DATA"_s, emissao.date());
        q.setParam(u"HORA"_s, emissao.time());
        q.setParam(u"VENDA"_s, venda);
        q.setParam(u"CODIGO"_s, registro);
        q.exec();
        m_registro.AtualizarVendaFiscal(venda, u"S"_s, m_lote);
        m_registro.LimparPagamentosZerados(venda);
        m_conexao.commit();
    } catch (...) {
        // The exception is passed on after the rollback, which keeps the callers from removing the
        // session.
        m_conexao.rollback();
        throw;
    }
}

}  // namespace kivo
