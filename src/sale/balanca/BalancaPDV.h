#pragma once

#include "platform/money/Decimal.h"
#include "platform/scale/TNexoBAL.h"

#include <QString>

#include <optional>

namespace kivo {

class ConfiguracoesLoja;
class TDados;

// The sale screen's serial scale: configured from this terminal's row and read for weighed
// products, only where the company uses a scale (EMPRESA.LER_PESO 'S').
//
// The weight is read before the product is shown, so a scale label or the quantity*code form
// (EtiquetaBalanca) can still replace the quantity it gives.
class BalancaPDV {
public:
    BalancaPDV(TDados &dados, ConfiguracoesLoja &configuracoes);
    BalancaPDV(const BalancaPDV &) = delete;
    BalancaPDV &operator=(const BalancaPDV &) = delete;

    // The scale component; its weight-read event is NexoBAL1LePeso.
    TNexoBAL NexoBAL1;

    // Sets the scale from the terminal row (Dados.qryTerminal: BALANCA_MARCA, BALANCA_HANDSHAKING,
    // BALANCA_PARIDADE, BALANCA_STOPBITS, BALANCA_DATABITS, BALANCA_VELOCIDADE, BALANCA_PORTA,
    // with the defaults 0, 0, 0, 0, 5, 9600 for empty or non-numeric texts) and activates it.
    // Run when the screen is prepared and after every new sale. Does nothing unless the company
    // uses a scale. Any failure is raised as ENexoBALException
    // "BALANÇA HABILITADA! VERIFIQUE A CONFIGURAÇÃO DA BALANÇA:\r\n" + its message; the screen
    // goes on without a working scale.
    void ConfiguraBalanca();

    // Reads the weight of the current product when it is weighed (`produtoPesado` =
    // PRODUTO_PESADO 'S') and the company uses a scale, waiting up to 2 seconds. Returns the
    // quantity field's new text ("1,2345"), or nullopt when the scale is not read for it.
    // Throws ENexoBALException with the status message ("SOBREPESO !", "PESO NEGATIVO !",
    // "PESO INSTAVEL ! \r\nTENTE NOVA LEITURA", "TIMEOUT !\r\nCOLOQUE O PRODUTO SOBRE A BALANÇA!")
    // or the scale's own error; the item entry then stops and no line is added.
    std::optional<QString> LerPesoBalanca(const QString &produtoPesado);

    // The weight-read event: a weight above 0 becomes the quantity text with four decimals;
    // otherwise the last weight read, cut to an integer, is a status code whose message is
    // raised (other codes do nothing).
    void NexoBAL1LePeso(const Decimal &peso, const QString &resposta);

    // EMPRESA.LER_PESO is 'S'.
    bool usaBalanca();

private:
    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    std::optional<QString> m_quantidade;
};

}  // namespace kivo
