#pragma once

#include "receivables/boleto/BancoCobranca.h"
#include "receivables/boleto/Cedente.h"
#include "receivables/boleto/TituloBoleto.h"

#include <QList>
#include <QString>

#include <memory>

class QWidget;

namespace kivo {

class Report;
class ReportRows;

// The bank-slip machinery of the collection module: the bank and payee it was configured with,
// the titles of the slips about to be printed, their barcodes and typeable lines, and the PDF
// of a single slip or a booklet through the report engine.
class CobrancaBancaria {
public:
    enum class Layout { Unico, Carne };

    // Refuses a name that is not one of the supported collection types.
    void setTipoCobranca(const QString &tipo);
    QString tipoCobranca() const { return m_tipo; }
    const BancoCobranca &banco() const;
    bool configurada() const { return m_banco != nullptr; }

    Cedente cedente;
    int layoutRemessa = 240;       // CNAB 240 or 400
    int tamanhoMaximoNossoNumero = 7;
    QString diretorioRetorno;
    QString diretorioRemessa;
    QString nomeArquivoRemessa;
    QString pastaLogos;
    QList<TituloBoleto> titulos;

    QString codigoBarras(const TituloBoleto &titulo) const;
    QString linhaDigitavel(const TituloBoleto &titulo) const;

    // One row per title with every text the slip prints (dataset "BOLETO" of the templates).
    std::shared_ptr<ReportRows> dados() const;
    // The slips through "Arquivo Boleto\Report\BoletoFR.fr3" or "...\BoletoCarne.fr3".
    void gerarPdf(const QString &arquivo, Layout layout) const;
    // The same slips in the report's preview, from which they are printed; `titulo` is its caption.
    void previsualizar(Layout layout, QWidget *pai, const QString &titulo) const;

private:
    void montar(Report &relatorio, Layout layout) const;

    QString m_tipo;
    std::unique_ptr<BancoCobranca> m_banco;
};

}  // namespace kivo
