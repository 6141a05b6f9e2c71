#pragma once

#include <QString>

class QWidget;

namespace kivo {

class Report;
class TDados;
struct SessaoCaixa;

// The roll receipts of a settlement ("Report\Bubina\Recibo.fr3") and of a batch
// ("Report\Bubina\ReciboLote.fr3"), as a PDF and, with a parent window, in the preview.
class ReciboRecebimento {
public:
    ReciboRecebimento(TDados &dados, SessaoCaixa &sessao);
    // Returns the PDF written.
    QString imprime(int recebimento, QWidget *preview = nullptr);
    QString imprimeLote(int lote, QWidget *preview = nullptr);

private:
    QString conclui(Report &relatorio, const QString &nome, QWidget *preview);

    TDados &m_dados;
    SessaoCaixa &m_sessao;
};

}  // namespace kivo
