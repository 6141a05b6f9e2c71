/*
 * Lays out the cancellation page and fills it just before printing. Desenhar creates the bands
 * once, leaving the variable fields empty under fixed names, and registers a beforePrint callback
 * that reapplies margins and fonts and calls PreencherInutilizacao. That method writes each value
 * by the same name, so a field renamed in one place must be renamed in the other. The range data
 * comes from the authority's answer, the emitter from the optional note.
 */
#include "nfe/printouts/TfrmNFeDAInutRLRetrato.h"

#include "nfe/model/TNFe.h"
#include "nfe/printouts/TNexoNFeDANFeRL.h"
#include "nfe/printouts/TextoImpressao.h"
#include "nfe/printouts/TfrlDANFeRL.h"
#include "nfe/transmission/TinutNFe.h"
#include "platform/Clock.h"

using namespace Qt::StringLiterals;

namespace kivo {

void TfrmNFeDAInutRLRetrato::valor(const QString &nome, const QString &texto) { m_desenho.valor(nome, texto); }

void TfrmNFeDAInutRLRetrato::Desenhar()
{
    DesenhoRL &d = m_desenho;
    TfrlDANFeRL::AjustarMargem(m_report, *fpDANFe);
    // Read after the margins are set, since the columns below are derived from this width.
    const double L = m_report.contentWidth();
    const int h = 28;
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignTop;

    auto &tit = m_report.addBand(ReportBandKind::Title, u"rlb_01_Titulo"_s, 70);
    d.moldura(tit, 0, 0, L, 66);
    d.rotulo(tit, {}, 0, 6, L, 20, u"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"_s, 14, true, centro, 40);
    d.rotulo(tit, {}, 0, 30, L, 12, u"Não possui valor fiscal, simples representação do fato indicado abaixo."_s, 9,
             false, centro, 40);
    d.rotulo(tit, {}, 0, 46, L, 12, u"CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."_s, 9, false, centro, 40);

    // the emitter block stays out of the page, as the layout was designed; it is filled all the same
    auto &bEmit = m_report.addBand(ReportBandKind::Title, u"rlb_02_Emitente"_s, 12 + 3 * h + 4);
    bEmit.setVisible(false);
    d.rotulo(bEmit, {}, 0, 0, L, 12, u"EMITENTE"_s, 7, true);
    d.campo(bEmit, u"rllRazaoEmitente"_s, 0, 12, L - 180, h, u"NOME / RAZÃO SOCIAL"_s, QString());
    d.campo(bEmit, u"rllCNPJEmitente"_s, L - 180, 12, 180, h, u"CNPJ"_s, QString());
    d.campo(bEmit, u"rllEnderecoEmitente"_s, 0, 12 + h, L - 330, h, u"ENDEREÇO"_s, QString());
    d.campo(bEmit, u"rllBairroEmitente"_s, L - 330, 12 + h, 180, h, u"BAIRRO"_s, QString());
    d.campo(bEmit, u"rllCEPEmitente"_s, L - 150, 12 + h, 150, h, u"CEP"_s, QString());
    d.campo(bEmit, u"rllMunEmitente"_s, 0, 12 + 2 * h, L - 330, h, u"MUNICÍPIO"_s, QString());
    d.campo(bEmit, u"rllFoneEmitente"_s, L - 330, 12 + 2 * h, 180, h, u"FONE / FAX"_s, QString());
    d.campo(bEmit, u"rllInscEstEmitente"_s, L - 150, 12 + 2 * h, 150, h, u"INSCRIÇÃO ESTADUAL"_s, QString());

    auto &inut = m_report.addBand(ReportBandKind::Title, u"rlb_03_Inutilizacao"_s, 12 + 3 * h + 70);
    d.rotulo(inut, {}, 0, 0, L, 12, u"INUTILIZAÇÃO DE NUMERAÇÃO"_s, 7, true);
    // A quarter of the width is the column unit: with L = 720, w4 is 180, the environment field
    // runs from 180 to 540 and the year takes the last 180.
    const double w4 = L / 4;
    d.campo(inut, u"rllOrgao"_s, 0, 12, w4, h, u"ORGÃO"_s, QString());
    d.campo(inut, u"rllTipoAmbiente"_s, w4, 12, 2 * w4, h, u"AMBIENTE"_s, QString());
    d.campo(inut, u"rllAno"_s, 3 * w4, 12, w4, h, u"ANO"_s, QString());
    d.campo(inut, u"rllModelo"_s, 0, 12 + h, w4, h, u"MODELO"_s, QString());
    d.campo(inut, u"rllSerie"_s, w4, 12 + h, w4, h, u"SÉRIE"_s, QString());
    d.campo(inut, u"rllNumeracao"_s, 2 * w4, 12 + h, 2 * w4, h, u"NÚMERAÇÃO INUTILIZADA"_s, QString());
    d.campo(inut, u"rllStatus"_s, 0, 12 + 2 * h, 2 * w4, h, u"STATUS"_s, QString());
    d.campo(inut, u"rllProtocolo"_s, 2 * w4, 12 + 2 * h, 2 * w4, h, u"Nº PROTOCOLO"_s, QString());
    // The frame starts below three rows of 28, at 12 + 84 = 96, and ends at 160 in a band 166
    // high; the memo, from 108 to 158, stays inside it.
    d.moldura(inut, 0, 12 + 3 * h, L, 64);
    d.rotulo(inut, {}, 2, 13 + 3 * h, L - 4, 10, u"JUSTIFICATIVA"_s, 5.5);
    d.memo(inut, u"rlmJustificativa"_s, 4, 24 + 3 * h, L - 8, 50, QString(), 8, TagRL::Dado);

    auto &rod = m_report.addBand(ReportBandKind::PageFooter, u"rlb_07_Rodape"_s, 16);
    d.linhaH(rod, 0, 1, L);
    d.rotulo(rod, u"rllDataHoraImpressao"_s, 0, 3, L / 2, 10, QString(), 6);
    d.rotulo(rod, u"rllSistema"_s, L / 2, 3, L / 2, 10, QString(), 6, false, Qt::AlignRight);

    // Runs when the report is printed, after Desenhar has returned, so it reads the component's
    // settings as they are then. It captures this: the form must stay alive until the printing or
    // export ends.
    m_report.beforePrint = [this](Report &) {
        TfrlDANFeRL::AjustarMargem(m_report, *fpDANFe);
        DesenhoRL::AplicarFontes(m_report, fpDANFe->Fonte);
        PreencherInutilizacao();
    };
}

void TfrmNFeDAInutRLRetrato::PreencherInutilizacao()
{
    m_report.setTitle(u"Inutilização"_s);
    // Without a note the emitter fields keep the empty text they were created with.
    if (fpNFe) {
        const TEmit &e = fpNFe->Emit;
        valor(u"rllRazaoEmitente"_s, e.xNome);
        valor(u"rllCNPJEmitente"_s, e.CNPJCPF.isEmpty() ? QString() : TextoImpressao::FormatarCNPJCPF(e.CNPJCPF));
        QString end = e.EnderEmit.xLgr + u", "_s + e.EnderEmit.nro;
        if (!e.EnderEmit.xCpl.trimmed().isEmpty())
            end += u' ' + e.EnderEmit.xCpl;
        valor(u"rllEnderecoEmitente"_s, end);
        valor(u"rllBairroEmitente"_s, e.EnderEmit.xBairro);
        valor(u"rllCEPEmitente"_s, TextoImpressao::FormatarCEP(e.EnderEmit.CEP));
        valor(u"rllMunEmitente"_s, e.EnderEmit.xMun);
        valor(u"rllFoneEmitente"_s, TextoImpressao::FormatarFone(e.EnderEmit.fone));
        valor(u"rllInscEstEmitente"_s, e.IE);
    }
    const TRetInutNFe &r = fpInutNFe->RetInutNFe();
    valor(u"rllOrgao"_s, QString::number(r.cUF));
    // Anything other than taHomologacao is printed as production.
    valor(u"rllTipoAmbiente"_s,
          r.tpAmb == TTipoAmbiente::taHomologacao ? u"HOMOLOGAÇÃO - SEM VALOR FISCAL"_s : u"PRODUÇÃO"_s);
    valor(u"rllAno"_s, QString::number(r.ano));
    valor(u"rllModelo"_s, QString::number(r.Modelo));
    valor(u"rllSerie"_s, QString::number(r.Serie));
    // First and last number of the range: 10 and 15 print as "10 a 15".
    valor(u"rllNumeracao"_s, QString::number(r.nNFIni) + u" a "_s + QString::number(r.nNFFin));
    valor(u"rllStatus"_s, QString::number(r.cStat) + u" - "_s + r.xMotivo);
    // An answer without a valid receipt time shows just the protocol number.
    valor(u"rllProtocolo"_s, r.nProt + u' ' + (r.dhRecbto.isValid() ? r.dhRecbto.toString(u"dd/MM/yyyy hh:mm:ss"_s)
                                                                      : QString()));
    // The justification comes from the cancellation object itself, not from the answer r.
    valor(u"rlmJustificativa"_s, fpInutNFe->xJust);
    valor(u"rllDataHoraImpressao"_s,
          u"DATA E HORA DA IMPRESSÃO: "_s + Clock::now().toString(u"dd/MM/yyyy hh:mm:ss"_s));
    QString sistema = fpDANFe->Sistema.trimmed();
    // Sistema "Loja" and Usuario "Caixa 1" give "Loja - Caixa 1"; with only one of them set, it
    // stands alone without the dash.
    if (!fpDANFe->Usuario.trimmed().isEmpty())
        sistema = sistema.isEmpty() ? fpDANFe->Usuario : sistema + u" - "_s + fpDANFe->Usuario;
    if (sistema.isEmpty())
        sistema = u"Desenvolvido por Projeto Nexo - "_s + SiteDesenvolvedor;
    valor(u"rllSistema"_s, sistema);
}

}  // namespace kivo
