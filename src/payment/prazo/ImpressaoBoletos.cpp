/*
 * Prints the slips of a booked sale to a PDF and then offers to mail them. EmissaoBoletos makes
 * the file with the help of TdtmCBR; the same TdtmCBR object previews it and sends the mail. A
 * printing failure ends the run, while preview and mail failures are reported and the path is
 * still returned.
 */
#include "payment/prazo/ImpressaoBoletos.h"

#include "app/PlanoParcelas.h"
#include "app/TDados.h"
#include "platform/dialogs/DialogService.h"
#include "receivables/EmissaoBoletos.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/TdtmCBR.h"

#include <QDir>

#include <exception>

namespace kivo {

ImpressaoBoletos::ImpressaoBoletos(TDados &dados, DialogService &dialogos) : m_dados(dados), m_dialogos(dialogos) {}

bool ImpressaoBoletos::temBoletos(const PlanoParcelas &plano)
{
    for (const PlanoParcelas::Parcela &p : plano.parcelas)
        if (p.boleto)
            return true;
    return false;
}

QString ImpressaoBoletos::imprime(const PlanoParcelas &plano, QWidget *pai)
{
    TdtmCBR cobranca(m_dados);
    EmissaoBoletos emissao(m_dados, cobranca);
    QString arquivo;
    try {
        arquivo = emissao.emite(plano.idVenda, plano.opcao);
    } catch (const ErroContasReceber &e) {
        m_dialogos.showMessage(e.mensagem());
        return {};
    } catch (const std::exception &e) {
        m_dialogos.showMessage(QStringLiteral("Não foi possível imprimir o boleto: ") + QString::fromUtf8(e.what()));
        return {};
    }
    // Without a file there is nothing to show or send, so the mail question is not asked.
    if (arquivo.isEmpty())
        return {};
    // Shown, and printed from the preview; its caption says where the PDF is kept.
    if (m_preview) {
        // The PDF already exists here, so a failed preview only gets a message naming its path,
        // and the operator is still asked about the mail.
        try {
            cobranca.ImprimirBoletos(arquivo, pai);
        } catch (const std::exception &e) {
            m_dialogos.showMessage(QStringLiteral("Não foi possível imprimir o boleto: ") + QString::fromUtf8(e.what())
                                   + QStringLiteral("\r\nO PDF está em ") + QDir::toNativeSeparators(arquivo));
        }
    }
    if (m_dialogos.question(QStringLiteral("Confirmação"), QStringLiteral("Deseja enviar boleto(s) para o email do cliente?"))) {
        const auto email = m_dialogos.inputText(QStringLiteral("Email do Cliente"), QStringLiteral("Email:"),
                                                emissao.emailCliente(plano.idCliente));
        // A cancelled box gives no value and a blank address counts as a cancel; neither sends.
        if (email && !email->trimmed().isEmpty()) {
            try {
                cobranca.EnviarEmal(email->trimmed(), emissao.razaoCliente(plano.idCliente));
            } catch (const std::exception &e) {
                m_dialogos.showMessage(QString::fromUtf8(e.what()));
            }
        }
    }
    return arquivo;
}

}  // namespace kivo
