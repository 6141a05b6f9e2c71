/*
 * Runs one press of the emission key for a paid sale and reduces its ending to one bool. Emitir
 * passes checks that can stop it before a record is written, then splits by TIPO_APLICATIVO: the
 * CF-e road, a record without a note, or the NFC-e road. The last two first ask the record's
 * state, so a settled sale goes no further. Pending sends, recovery and the new note share one
 * component, whose note list must be emptied before a new note is filled. Exceptions from the
 * steps inside the try end as a message and false.
 */
#include "fiscal/nfce/EmissaoNFCe.h"

#include "app/LinhaBanco.h"
#include "fiscal/cfe/EmissaoCFe.h"
#include "fiscal/nfce/ErroEmissaoNFCe.h"
#include "fiscal/nfce/MontagemNFCe.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kivo {

// Members are built in the order the class declares them, so m_registro already exists when
// m_transmissao receives it; keep those two declarations in that order.
EmissaoNFCe::EmissaoNFCe(Connection &conexao, GeradorChaves &chaves, TNexoNFe &nexo, DialogService &dialogos, int lote)
    : m_conexao(conexao), m_nexo(nexo), m_dialogos(dialogos), m_registro(conexao, chaves),
      m_transmissao(conexao, chaves, nexo, m_registro, dialogos, lote)
{
}

QString EmissaoNFCe::DesfechoJaRegistrado(CicloNFCe::Estado estado)
{
    switch (estado) {
    case CicloNFCe::Estado::Autorizada:
    case CicloNFCe::Estado::ContingenciaEnviada:
        return u"A NFC-e desta venda já foi autorizada."_s;
    // Not yet authorised, but the offline note is already issued under its own key, so a second
    // note for the sale must be stopped here too.
    case CicloNFCe::Estado::ContingenciaPendente:
        return u"NFC-e já emitida em contingência: será enviada na próxima emissão."_s;
    case CicloNFCe::Estado::Cancelada:
        return u"A NFC-e desta venda foi cancelada."_s;
    case CicloNFCe::Estado::Denegada:
        return u"A NFC-e desta venda foi denegada."_s;
    case CicloNFCe::Estado::Rejeitada:
        return u"A NFC-e desta venda foi rejeitada e está registrada como tal."_s;
    case CicloNFCe::Estado::NaRetaguarda:
        return u"A NFC-e desta venda aguarda a retaguarda."_s;
    // Inexistente, NaoEnviada, Enviada and Abandonada end here; the empty text is what lets Emitir
    // go on.
    default:
        return {};
    }
}

int EmissaoNFCe::ContarItensSemEstoqueFiscal(int venda)
{
    // The comparison is strict: stock 2 against quantity 3 counts, 3 against 3 does not. A null
    // QTD_FISCAL, or an item whose product row is missing, compares as unknown in SQL and is not
    // counted.
    Query falta(m_conexao, u"SELECT COUNT(*) FROM VENDAS_DETALHE VD LEFT JOIN PRODUTO PRO ON PRO.CODIGO = "
                           "VD.ID_PRODUTO WHERE VD.FKVENDA = :CODIGO AND PRO.QTD_FISCAL < VD.QTD"_s);
    falta.setParam(u"CODIGO"_s, venda);
    return FieldValue::toInt(falta.openScalar());
}

// True does not mean that a note was authorised: a sale settled earlier and one with no fiscal
// application chosen answer true as well.
bool EmissaoNFCe::Emitir(int venda, const QString &terminal, const VendaPagaNFCe &paga)
{
    Query term(m_conexao, u"SELECT EH_CAIXA, IMPRIME, SERIE, TIPOIMPRESSORA, USAGAVETA FROM VENDAS_TERMINAIS "
                          "WHERE NOME = :N"_s);
    term.setParam(u"N"_s, terminal);
    term.open();
    const QVariantMap terminalRow = LinhaBanco::primeira(term);
    if (!LinhaBanco::sim(terminalRow, "EH_CAIXA"))
        return false;
    // The LEFT JOIN keeps the sale's row when its company has no VENDAS_PARAMETROS row; the
    // parameter columns are then null.
    Query par(m_conexao, u"SELECT P.VERSAODF, P.TIPO_APLICATIVO, E.EXIBE_ESTOQUE_FISCAL, V.FKEMPRESA FROM VENDAS_MASTER V "
                         "JOIN EMPRESA E ON E.CODIGO = V.FKEMPRESA LEFT JOIN VENDAS_PARAMETROS P ON P.EMPRESA = "
                         "V.FKEMPRESA WHERE V.CODIGO = :V"_s);
    par.setParam(u"V"_s, venda);
    par.open();
    const QVariantMap parametros = LinhaBanco::primeira(par);
    if (LinhaBanco::inteiro(parametros, "VERSAODF") < 3) {
        m_dialogos.showMessage(u"Informe a Versão do NFCE "_s);
        return false;
    }
    const QString aplicativo = LinhaBanco::texto(parametros, "TIPO_APLICATIVO");
    const bool cfe = aplicativo == u"S" || aplicativo == u"M";
    // Stopping here also guarantees that m_cfe is set wherever cfe is tested below.
    if (cfe && !m_cfe) {
        m_dialogos.showMessage(u"Emissão de CF-e (SAT/MF-e) não disponível nesta versão."_s);
        return false;
    }
    try {
        if (aplicativo == u"N" && configurar)
            configurar(LinhaBanco::texto(terminalRow, "TIPOIMPRESSORA"));
        else if (cfe)
            m_cfe->ConfiguraSAT(LinhaBanco::inteiro(parametros, "FKEMPRESA"), terminal);
        QCoreApplication::processEvents();
        if (LinhaBanco::sim(parametros, "EXIBE_ESTOQUE_FISCAL")) {
            if (ContarItensSemEstoqueFiscal(venda) > 0) {
                // A substitution the form reports as written is taken at its word. Otherwise the
                // items are counted again, since stock may have changed while the form was open.
                const bool mudou = mostrarEstoqueFiscal && mostrarEstoqueFiscal(venda);
                if (!mudou && ContarItensSemEstoqueFiscal(venda) > 0) {
                    m_dialogos.showMessage(u"Existem produtos sem estoque fiscal!"_s);
                    return false;
                }
            }
        }
        if (cfe) {
            // The CF-e road reports failure only by throwing: a normal return counts as an
            // outcome, a throw reaches the catches below and answers false.
            m_cfe->Emitir(venda, terminal, paga.consumidor);
            return true;
        }
        CicloNFCe &ciclo = m_transmissao.ciclo();
        const int existente = ciclo.registroDaVenda(venda);
        const CicloNFCe::Estado estado = existente ? ciclo.estado(existente) : CicloNFCe::Estado::Inexistente;
        if (const QString fim = DesfechoJaRegistrado(estado); !fim.isEmpty()) {
            // A note that reached its outcome is never issued again for the same sale.
            m_dialogos.showMessage(fim);
            return true;
        }
        if (aplicativo != u"N") {
            // No fiscal application chosen: the record is written, and no note is issued.
            if (estado != CicloNFCe::Estado::Enviada)
                m_registro.GravarNFCe(venda, terminal);
            return true;
        }
        // A record whose note was signed keeps its rows as they were signed.
        const int registro = estado == CicloNFCe::Estado::Enviada ? existente : m_registro.GravarNFCe(venda, terminal);
        const bool pergunta = LinhaBanco::texto(terminalRow, "IMPRIME") == u"S";
        // An empty function is set on purpose when the terminal has no drawer: m_transmissao
        // outlives this call and would otherwise keep the opener of an earlier one.
        m_transmissao.setGaveta(LinhaBanco::sim(terminalRow, "USAGAVETA") ? abrirGaveta : std::function<void()>());
        // Offline notes of this series go out before a new one, while the authority answers.
        try {
            const int empresa = LinhaBanco::inteiro(parametros, "FKEMPRESA");
            const QString serie = LinhaBanco::texto(terminalRow, "SERIE");
            m_transmissao.EnviarPendentes(empresa, serie);
            m_transmissao.ResolverAbandonados(empresa, serie);
        } catch (const std::exception &) {
            // Trouble with older notes must not hold up this sale, so the error is dropped and
            // whatever was left loaded is removed. A throw from EnviarPendentes also skips
            // ResolverAbandonados until another emission.
            m_nexo.NotasFiscais().Clear();
        }
        TransmissaoNFCe::Resultado resultado;
        // Asked before anything new is signed. If an earlier press stored the key and lost the
        // answer, the result found here is used and no second note is built.
        if (const auto recuperado = m_transmissao.RecuperarEnvio(venda, registro, pergunta)) {
            resultado = *recuperado;
        } else {
            m_nexo.NotasFiscais().Clear();
            MontagemNFCe(m_conexao).MontarNFCe(m_nexo, registro, paga);
            QCoreApplication::processEvents();
            resultado = m_transmissao.TransmitirNFCe(venda, registro, pergunta);
        }
        // Both false cases leave the form open: after Recusada the operator can correct and retry,
        // after Indefinida the next press goes through RecuperarEnvio again.
        return resultado != TransmissaoNFCe::Resultado::Recusada && resultado != TransmissaoNFCe::Resultado::Indefinida;
    } catch (const ErroEmissaoNFCe &e) {
        // This catch must stay ahead of the general one, because ErroEmissaoNFCe derives from
        // std::runtime_error and would be taken there.
        m_dialogos.showMessage(e.mensagem());
    } catch (const std::exception &e) {
        m_dialogos.showMessage(QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace kivo
