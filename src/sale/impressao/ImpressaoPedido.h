#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

class TDados;
struct SessaoCaixa;
class TDMImpressao;

// The non-fiscal order printout of a sale (`ImprimePedido`) on the roll printer of
// TDMImpressao, in the printer's tag language. A sale with an "À PRAZO" payment gets a second
// copy after the first cut: the debt acknowledgement with a signature line.
//
// The text is also saved as "pdv.txt" in the program's data folder (the last order printout),
// holding exactly what the receipt holds.
class ImpressaoPedido {
public:
    ImpressaoPedido(TDados &dados, const SessaoCaixa &sessao, TDMImpressao &impressao, int venda);

    // The lines of the printout read from the database; an entry may hold line breaks.
    // Database errors and a sale that does not exist are raised before anything is printed.
    QStringList Texto();

    // Saves the text, configures the printer and prints the logo and the text; with the
    // printer not active shows "Erro ao imprimir!". The printer's errors reach the caller.
    void ImprimePedido();

    // Where the text is saved: "pdv.txt" in the program's data folder unless set.
    QString arquivoTexto() const;
    void setArquivoTexto(const QString &arquivo) { m_arquivoTexto = arquivo; }

private:
    void salvaTexto(const QStringList &linhas) const;

    TDados &m_dados;
    const SessaoCaixa &m_sessao;
    TDMImpressao &m_impressao;
    int m_venda;
    QString m_arquivoTexto;
};

}  // namespace kivo
