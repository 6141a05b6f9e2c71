/*
 * Configures the scale from the terminal's record and turns a reading into quantity text.
 * LerPesoBalanca starts the read, the OnLePeso handler leaves the result in m_quantidade, and
 * LerPesoBalanca returns it; this relies on the handler running before LePeso returns.
 */
#include "sale/balanca/BalancaPDV.h"

#include "app/ConfiguracoesLoja.h"
#include "app/TDados.h"
#include "platform/money/NumberFormat.h"
#include "platform/scale/ENexoBALException.h"

namespace kivo {

namespace {

const int TimeoutLeitura = 2000;

// Whole number of the column's text, or the default when it is empty or not a number.
int inteiroOu(const Field &campo, int padrao)
{
    bool ok = false;
    const int valor = campo.asString().trimmed().toInt(&ok);
    return ok ? valor : padrao;
}

}  // namespace

BalancaPDV::BalancaPDV(TDados &dados, ConfiguracoesLoja &configuracoes)
    : m_dados(dados), m_configuracoes(configuracoes)
{
    // The handler captures this, so it is valid only while this object lives at the same address.
    NexoBAL1.OnLePeso = [this](const Decimal &peso, const QString &resposta) { NexoBAL1LePeso(peso, resposta); };
}

bool BalancaPDV::usaBalanca()
{
    return m_configuracoes.empresa().lerPeso;
}

void BalancaPDV::ConfiguraBalanca()
{
    if (!usaBalanca())
        return;
    try {
        // An active scale is deactivated before its settings change, which lets this method run
        // again after a configuration change; Ativar comes last, once every setting is in place.
        if (NexoBAL1.Ativo())
            NexoBAL1.Desativar();
        Dataset &terminal = m_dados.qryTerminal;
        NexoBAL1.setModelo(inteiroOu(terminal.field(QStringLiteral("BALANCA_MARCA")), 0));
        NexoBAL1.setHandShake(inteiroOu(terminal.field(QStringLiteral("BALANCA_HANDSHAKING")), 0));
        NexoBAL1.setParidade(inteiroOu(terminal.field(QStringLiteral("BALANCA_PARIDADE")), 0));
        NexoBAL1.setStopBits(inteiroOu(terminal.field(QStringLiteral("BALANCA_STOPBITS")), 0));
        NexoBAL1.setDataBits(inteiroOu(terminal.field(QStringLiteral("BALANCA_DATABITS")), 5));
        NexoBAL1.setBaud(inteiroOu(terminal.field(QStringLiteral("BALANCA_VELOCIDADE")), 9600));
        NexoBAL1.setPorta(terminal.field(QStringLiteral("BALANCA_PORTA")).asString());
        NexoBAL1.Ativar();
    } catch (const std::exception &e) {
        throw ENexoBALException(QStringLiteral("BALANÇA HABILITADA! VERIFIQUE A CONFIGURAÇÃO DA BALANÇA:\r\n")
                                + QString::fromUtf8(e.what()));
    }
}

std::optional<QString> BalancaPDV::LerPesoBalanca(const QString &produtoPesado)
{
    // Cleared first, so a skipped or failed read cannot return the previous product's weight.
    m_quantidade.reset();
    if (produtoPesado != QLatin1String("S") || !usaBalanca())
        return std::nullopt;
    NexoBAL1.LePeso(TimeoutLeitura);
    return m_quantidade;
}

void BalancaPDV::NexoBAL1LePeso(const Decimal &peso, const QString &)
{
    if (peso.sign() > 0) {
        m_quantidade = NumberFormat::format(u"0.0000", peso);
        return;
    }
    // A zero or negative reading is taken as a status code by its whole part, so -2.0 looks up the
    // message for -2. A code with no message leaves m_quantidade empty, and LerPesoBalanca then
    // returns nullopt instead of throwing.
    const QString mensagem = StatusPeso::mensagem(static_cast<int>(NexoBAL1.UltimoPesoLido().truncate(0).toInt64()));
    if (!mensagem.isEmpty())
        throw ENexoBALException(mensagem);
}

}  // namespace kivo
