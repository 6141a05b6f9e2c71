/*
 * Drives the roll printer shared by the program's receipts and reports. Settings are read from the
 * terminal's row and applied to the printer, which is then activated; logo and text go through its
 * buffer, report pages go as images. Text and reports end by telling aoImprimir the destination.
 * The newest object registers itself as the current instance and as the roll printer of
 * ReportPrinter, and withdraws both when destroyed.
 */
#include "sale/impressao/TDMImpressao.h"

#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/reports/ReportPrinter.h"
#include "platform/reports/ReportRenderer.h"
#include "sale/impressao/ImpressoraTerminal.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace kivo {

namespace {

// Not an owner: it points to the newest living module and is cleared by that module's destructor.
TDMImpressao *instanciaAtual = nullptr;

}  // namespace

TDMImpressao::TDMImpressao(TDados &dados, QObject *parent)
    : QObject(parent)
    , m_dados(dados)
{
    setObjectName(QStringLiteral("DMImpressao"));
    // Until a terminal configures it: bar code text hidden, QR code model 2 with 4-dot
    // modules and the lowest error level, no lines between receipts.
    m_posPrinter.ConfigBarras().MostrarCodigo = false;
    m_posPrinter.ConfigQRCode().Tipo = 2;
    m_posPrinter.ConfigQRCode().LarguraModulo = 4;
    m_posPrinter.ConfigQRCode().ErrorLevel = 0;
    m_posPrinter.setLinhasEntreCupons(0);
    instanciaAtual = this;
    // The callback holds this object's pointer, so the destructor has to remove it before the
    // object goes away.
    ReportPrinter::setRollPrinter([this](const std::vector<ReportPage> &paginas) { return ImprimeRelatorio(paginas); });
}

TDMImpressao::~TDMImpressao()
{
    // An older module destroyed after a newer one was created must not unregister the newer one.
    if (instanciaAtual == this) {
        instanciaAtual = nullptr;
        ReportPrinter::setRollPrinter({});
    }
}

TDMImpressao *TDMImpressao::instancia() { return instanciaAtual; }

// The name must match exactly, capitals included: "EPSON" is found, "Epson" gives ppTexto.
TNexoPosPrinterModelo TDMImpressao::ModeloImpressora(const QString &modelo)
{
    static const std::pair<const char *, TNexoPosPrinterModelo> tabela[] = {
        {"DARUMA", ppEscDaruma},   {"BEMATECH", ppEscBematech}, {"ELGIN", ppEscPosEpson},
        {"DIEBOLD", ppEscDiebold}, {"EPSON", ppEscPosEpson},    {"VOX", ppEscVox},
        {"POSSTAR", ppEscPosStar}, {"JIANG", ppEscZJiang},      {"GPRINTER", ppEscGPrinter},
        {"EPSONP2", ppEscEpsonP2},
    };
    for (const auto &[nome, valor] : tabela)
        if (modelo == QLatin1String(nome))
            return valor;
    return ppTexto;
}

// Queries the row on each call, so a changed setting takes effect at the next printing without a
// restart.
ImpressoraTerminal TDMImpressao::terminal() const
{
    return ImpressoraTerminal::ler(m_dados.Conexao, m_dados.nometerminal);
}

void TDMImpressao::ConfiguraImpressora(const QString &porta)
{
    const ImpressoraTerminal t = terminal();
    // On other terminals the printer keeps the state and settings it had.
    if (!t.impressoraRolo())
        return;
    // The settings are changed while the printer is inactive, and activation then uses the new
    // model, port and speed.
    m_posPrinter.Desativar();
    AplicaTerminal(m_posPrinter, t, m_dados.pastaPrograma(), porta);
    m_posPrinter.Ativar();
}

void TDMImpressao::AplicaTerminal(TNexoPosPrinter &impressora, const ImpressoraTerminal &t,
                                  const QString &pastaPrograma, const QString &porta)
{
    impressora.setModelo(ModeloImpressora(t.Modelo));
    impressora.setPorta(ImpressoraTerminal::portaNaPasta(porta.isEmpty() ? t.Porta : porta, pastaPrograma));
    // With no speed set, the printer keeps the one it already has.
    if (t.Velocidade > 0)
        impressora.setVelocidade(t.Velocidade);
    impressora.setColunasFonteNormal(t.Colunas);
    impressora.setLinhasEntreCupons(t.LinhasEntreCupom);
    impressora.setEspacoEntreLinhas(t.EspacoEntreLinhas);
    TNexoConfigLogo &logo = impressora.ConfigLogo();
    logo.KeyCode1 = t.L1;
    logo.KeyCode2 = t.L2;
    // The terminal form stores the vertical factor in L3 and the horizontal one in L4.
    logo.FatorY = t.L3;
    logo.FatorX = t.L4;
}

// Gives an empty name when the company has no parameter row, which ImprimeLogo treats as no logo.
QString TDMImpressao::arquivoLogo() const
{
    Query query(m_dados.Conexao, QStringLiteral("SELECT LOGOMARCA FROM VENDAS_PARAMETROS WHERE EMPRESA = :EMPRESA"));
    query.setParam(QStringLiteral("EMPRESA"), m_dados.codigoEmpresa());
    query.open();
    return query.isEmpty() ? QString() : FieldValue::toString(query.value(QStringLiteral("LOGOMARCA")));
}

void TDMImpressao::ImprimeLogo()
{
    if (!terminal().impressoraRolo())
        return;
    const QString arquivo = arquivoLogo();
    // A missing file or a folder is skipped quietly, so the receipt is printed without a logo
    // instead of failing.
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return;
    // The centring tag goes into the buffer first, so it comes ahead of the image that Imprimir
    // adds.
    m_posPrinter.Buffer() << QStringLiteral("</ce>");
    m_posPrinter.Imprimir(QStringLiteral("<bmp>%1</bmp>").arg(arquivo));
}

void TDMImpressao::ImprimeTexto(const QString &texto)
{
    // "\r\n" stands first in the pattern so that it counts as one break; otherwise it would give
    // an extra empty line.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    QStringList linhas = texto.split(quebra);
    // A text that ends with a line break has no empty line after it.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    m_posPrinter.Buffer() << linhas;
    if (!m_posPrinter.CortaPapel())
        m_posPrinter.CortarPapel(true);
    // The text is already in the buffer, hence the empty string. If this throws, aoImprimir is not
    // told.
    m_posPrinter.Imprimir(QString(), false, true, true, 1);
    if (aoImprimir)
        aoImprimir(destino());
}

QString TDMImpressao::ImprimeRelatorio(const std::vector<ReportPage> &paginas)
{
    if (!configurada())
        return {};
    // The terminal was checked just above, so this configures and activates the printer; the width
    // in dots is read afterwards to match these settings.
    ConfiguraImpressora();
    const int pontos = m_posPrinter.LarguraPontos();
    for (const ReportPage &pagina : paginas) {
        // Also the divisor of the resolution below, so a page without width is skipped.
        const double largura = pagina.sizePx().width();
        if (largura <= 0)
            continue;
        // The resolution is scaled until the page fills the paper: a page 288 pixels wide on a
        // 576-dot printer is drawn at twice PixelsPerInch.
        m_posPrinter.ImprimirImagem(ReportRenderer::image(pagina, ReportPageSetup::PixelsPerInch * pontos / largura));
    }
    if (aoImprimir)
        aoImprimir(destino());
    return destino();
}

bool TDMImpressao::configurada() const { return terminal().impressoraRolo(); }

QString TDMImpressao::destino() const { return destinoDaPorta(m_posPrinter.Porta()); }

// A relative file name is completed from the current folder, as QFileInfo does; ports set by
// AplicaTerminal already carry the program's folder.
QString TDMImpressao::destinoDaPorta(const QString &portaImpressora)
{
    const QString porta = portaImpressora.trimmed();
    if (porta.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QFileInfo(porta.mid(5)).absoluteFilePath();
    return porta;
}

}  // namespace kivo
