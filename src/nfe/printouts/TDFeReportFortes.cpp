/*
 * Carries a printout's settings over to the report engine and fits logos and texts to their
 * controls. The methods are static and keep nothing between calls, so each can be used alone, on a
 * report or control the caller owns.
 */
#include "nfe/printouts/TDFeReportFortes.h"

#include "dfe/TNexoDFeReport.h"
#include "nfe/printouts/TextoImpressao.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportFonts.h"
#include "platform/reports/ReportImage.h"
#include "platform/reports/ReportTextControl.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kivo {

PrintOptions TDFeReportFortes::AjustarReport(const TNexoDFeReport &printout)
{
    PrintOptions opcoes;
    opcoes.printerName = printout.Impressora.trimmed();
    opcoes.copies = qMax(printout.NumCopias(), 1);
    opcoes.duplexOff = true;
    opcoes.showDialog = printout.MostraSetup && !printout.MostraPreview;
    return opcoes;
}

void TDFeReportFortes::AjustarMargem(Report &report, const TNexoDFeReport &printout)
{
    report.setMargins(printout.MargemSuperior, printout.MargemInferior, printout.MargemEsquerda,
                      printout.MargemDireita);
}

QString TDFeReportFortes::AjustarFiltroPDF(TNexoDFeReport &printout, const QString &arquivo)
{
    QString nome = arquivo.trimmed();
    if (nome.isEmpty())
        throw std::runtime_error("Erro ao gerar PDF. Arquivo não informado");
    // Only a name without a slash gets the folder, and the two are joined as they stand, so
    // PathPDF has to end in a slash.
    if (!nome.contains(u'/'))
        nome = printout.PathPDF() + nome;
    const QString pasta = QFileInfo(nome).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(
            (u"Erro ao gerar PDF. Diretório: "_s + pasta + u" não pode ser criado"_s).toStdString());
    return nome;
}

bool TDFeReportFortes::CarregarLogo(ReportImage &imagem, const QString &logo)
{
    return imagem.loadFromFileOrData(logo);
}

void TDFeReportFortes::DiminuirFonteSeNecessario(ReportTextControl &controle, int minimo)
{
    controle.shrinkFontToFit(qMax(minimo, 1));
}

QString TDFeReportFortes::EspacejarTextoGrafico(const QString &texto, double larguraPx, const QFont &fonte)
{
    // The narrowest spread is the fallback when even that one is too wide. The loop then keeps the
    // last spread below the width: if n = 40 still fits and n = 41 reaches larguraPx, the one for
    // 40 is returned. The limit of 1000 ends the loop for text that never gets wide enough.
    QString melhor = TextoImpressao::Espalhar(texto, 1);
    for (int n = 1; n <= 1000; ++n) {
        const QString espalhado = TextoImpressao::Espalhar(texto, n);
        if (ReportFonts::textWidth(fonte, espalhado) >= larguraPx)
            break;
        melhor = espalhado;
    }
    return melhor;
}

void TDFeReportFortes::AjustarLogo(ReportImage &imagem, const TExpandeLogoMarcaConfig &config)
{
    imagem.setScaled(config.Dimensionar);
    imagem.setStretch(config.Esticar);
    // One positive value applies all four, zeros included; with none set, the control keeps its
    // own geometry.
    if (config.Altura > 0 || config.Esquerda > 0 || config.Topo > 0 || config.Largura > 0)
        imagem.setGeometry(config.Esquerda, config.Topo, config.Largura, config.Altura);
}

}  // namespace kivo
