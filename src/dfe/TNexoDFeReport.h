#pragma once

#include "platform/money/Decimal.h"

#include <QObject>
#include <QString>

namespace kivo {

enum class TDetFormato : quint8 { tdetInteger, tdetMascara };

// Decimal places (or masks) of quantities, unit prices and rates on printouts.
class TCasasDecimais {
public:
    TDetFormato Formato = TDetFormato::tdetInteger;
    // Kept within 0..4, 0..10 and 0..4.
    int qCom() const { return m_qCom; }
    void setqCom(int valor) { m_qCom = qBound(0, valor, 4); }
    int vUnCom() const { return m_vUnCom; }
    void setvUnCom(int valor) { m_vUnCom = qBound(0, valor, 10); }
    int Aliquota() const { return m_aliquota; }
    void setAliquota(int valor) { m_aliquota = qBound(0, valor, 4); }
    // Masks in the pattern language of NumberFormat (",0.00").
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");
    QString MaskAliquota = QStringLiteral(",0.00");

private:
    int m_qCom = 2;
    int m_vUnCom = 2;
    int m_aliquota = 2;
};

// Placement of the issuer's logo when it is stretched over the heading.
class TExpandeLogoMarcaConfig {
public:
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    int Largura = 0;
    bool Dimensionar = false;
    bool Esticar = true;
};

// The base of every fiscal printout (DANFE, DANFCe, CF-e receipts): printer and copies, preview and
// status switches, the PDF folder and name, margins, logo and credit texts, and the formats of
// quantities, unit prices and rates. Numbers are written the Brazilian way (',' decimal separator,
// '.' between thousands) whatever the machine's locale.
class TNexoDFeReport : public QObject {
public:
    explicit TNexoDFeReport(QObject *AOwner = nullptr);

    QString Impressora;  // empty: the default printer
    // A name with a folder moves the folder to PathPDF; a name without extension gets ".pdf"; an
    // empty name is ignored.
    QString NomeDocumento() const { return m_nomeDocumento; }
    void setNomeDocumento(const QString &valor);
    // A negative count is ignored.
    int NumCopias() const { return m_numCopias; }
    void setNumCopias(int valor);
    bool MostraPreview = true;
    bool MostraSetup = false;
    bool MostraStatus = true;
    // Read: the folder with a trailing "/" (the data folder + "pdf/" when none is set), through
    // AjustarPathPDF with UsaSeparadorPathPDF. Set: a full file name also sets NomeDocumento.
    QString PathPDF();
    void setPathPDF(const QString &valor);
    QString ArquivoPDF() const { return m_arquivoPDF; }
    bool UsaSeparadorPathPDF = false;
    QString Logo;
    QString Sistema = QStringLiteral("Emitido por KIVO PDV");
    QString Usuario;
    QString Site;
    QString Email;
    double MargemInferior = 8.0;  // mm
    double MargemSuperior = 8.0;
    double MargemEsquerda = 6.0;
    double MargemDireita = 5.1;
    bool ExpandeLogoMarca = false;
    TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
    TCasasDecimais CasasDecimais;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;

    // A whole (or negative) quantity is written plainly unless dForcarDecimais; otherwise with the
    // quantity mask or places.
    virtual QString FormatarQuantidade(const Decimal &dValor, bool dForcarDecimais = true);
    virtual QString FormatarValorUnitario(const Decimal &dValor);
    virtual QString FormatarAliquota(const Decimal &dValor);

    // Every occurrence of ATrecho wrapped in ATag and its closing form ("<n>" ... "</n>").
    static QString EnvolverTextoComTag(const QString &AText, const QString &ATrecho, const QString &ATag);

protected:
    // The PDF folder rule of a layout; the base keeps the folder.
    virtual QString AjustarPathPDF(const QString &APath) { return APath; }
    void setArquivoPDF(const QString &valor) { m_arquivoPDF = valor; }

    bool FormularioContinuo = false;
    int IndiceImpressaoIndividual = -1;

private:
    static QString mascaraDeCasas(int casas);

    QString m_nomeDocumento;
    int m_numCopias = 1;
    QString m_pathPDF;
    QString m_arquivoPDF;
};

}  // namespace kivo
