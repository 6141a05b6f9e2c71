/*
 * Owns the service clients and runs the two operations that need more than one call on them. Envia
 * chains the batch send with the fetch of its receipt, and Inutiliza checks its arguments before
 * filling and running its client. Failures go to the owner's GerarException, which may return when
 * a log handler takes the text, so code after it still has to stop.
 */
#include "nfe/transmission/TWebServices.h"

#include "dfe/validacao/Validacoes.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/TAdministrarCSCNFCe.h"
#include "nfe/transmission/TDistribuicaoDFe.h"
#include "nfe/transmission/TNFeConsulta.h"
#include "nfe/transmission/TNFeConsultaCadastro.h"
#include "nfe/transmission/TNFeInutilizacao.h"
#include "nfe/transmission/TNFeEnvEvento.h"
#include "nfe/transmission/TNFeEnvioWebService.h"
#include "nfe/transmission/TNFeRecepcao.h"
#include "nfe/transmission/TNFeRecibo.h"
#include "nfe/transmission/TNFeRetRecepcao.h"
#include "nfe/transmission/TNFeStatusServico.h"
#include "nfe/transmission/TNexoNFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

// The owner's NotasFiscais and EventoNFe are called here, so they must be ready before this object
// is built.
TWebServices::TWebServices(TNexoNFe *AOwner)
    : m_nexoNFe(AOwner), m_statusServico(std::make_unique<TNFeStatusServico>(AOwner)),
      m_enviar(std::make_unique<TNFeRecepcao>(AOwner, AOwner->NotasFiscais())),
      m_retorno(std::make_unique<TNFeRetRecepcao>(AOwner, AOwner->NotasFiscais())),
      m_recibo(std::make_unique<TNFeRecibo>(AOwner, AOwner->NotasFiscais())),
      m_consulta(std::make_unique<TNFeConsulta>(AOwner, AOwner->NotasFiscais())),
      m_envEvento(std::make_unique<TNFeEnvEvento>(AOwner, AOwner->EventoNFe())),
      m_envioWebService(std::make_unique<TNFeEnvioWebService>(AOwner)),
      m_inutilizacao(std::make_unique<TNFeInutilizacao>(AOwner)),
      m_consultaCadastro(std::make_unique<TNFeConsultaCadastro>(AOwner)),
      m_distribuicaoDFe(std::make_unique<TDistribuicaoDFe>(AOwner)),
      m_administrarCSCNFCe(std::make_unique<TAdministrarCSCNFCe>(AOwner))
{
}

// Defined here, where the client types are complete, as unique_ptr needs for deleting them.
TWebServices::~TWebServices() = default;

bool TWebServices::Envia(const QString &ALote, bool ASincrono, bool AZipado)
{
    // Both clients are cleared, so a receipt or status from the previous batch cannot steer this
    // one.
    m_enviar->Clear();
    m_retorno->Clear();
    m_enviar->Lote = ALote;
    m_enviar->Sincrono = ASincrono;
    m_enviar->Zipado = AZipado;
    if (!m_enviar->Executar()) {
        m_nexoNFe->GerarException(m_enviar->Msg());
        return false;
    }
    // A synchronous send ends here unless the authority queued the batch: status 103 with a
    // receipt goes on to the fetch, while 104 without one returns true. An asynchronous send goes
    // on to the fetch.
    if (m_enviar->Sincrono && !(!m_enviar->Recibo.isEmpty() && m_enviar->cStat == 103))
        return true;
    m_retorno->Recibo = m_enviar->Recibo;
    if (!m_retorno->Executar()) {
        m_nexoNFe->GerarException(m_retorno->Msg());
        return false;
    }
    return true;
}

bool TWebServices::Envia(qint64 ALote, bool ASincrono, bool AZipado)
{
    return Envia(QString::number(ALote), ASincrono, AZipado);
}

void TWebServices::Inutiliza(const QString &CNPJ, const QString &AJustificativa, int Ano, int Modelo, int Serie,
                             int NumeroInicial, int NumeroFinal)
{
    const QString digitos = SomenteNumeros(CNPJ);
    // The length picks the check: 14 digits are tested as a CNPJ, 11 as a CPF.
    const bool valido = digitos.size() > 11 ? CNPJValido(digitos) : CPFValido(digitos);
    if (!valido)
        throw ENexoNFeException(u"CNPJ: "_s + digitos + u", inválido."_s);
    // What the authority would refuse anyway is refused before anything is signed or sent.
    if (Serie < 0 || Serie > 999)
        throw ENexoNFeException(u"Série inválida: "_s + QString::number(Serie));
    // Two-digit and full years are accepted: 24 and 2024 pass, 100 and 1999 do not.
    if (!((Ano >= 0 && Ano <= 99) || (Ano >= 2000 && Ano <= 2099)))
        throw ENexoNFeException(u"Ano inválido: "_s + QString::number(Ano));
    // Equal ends are allowed and void a single number; the upper bound is nine digits.
    if (NumeroInicial < 1 || NumeroFinal > 999999999 || NumeroFinal < NumeroInicial)
        throw ENexoNFeException(u"Faixa de numeração inválida: %1 a %2"_s.arg(NumeroInicial).arg(NumeroFinal));
    TNFeInutilizacao &inutilizacao = *m_inutilizacao;
    inutilizacao.CNPJ = digitos;
    inutilizacao.Modelo = Modelo;
    inutilizacao.Serie = Serie;
    inutilizacao.Ano = Ano;
    inutilizacao.NumeroInicial = NumeroInicial;
    inutilizacao.NumeroFinal = NumeroFinal;
    inutilizacao.setJustificativa(AJustificativa);
    // A refused justification the log handler took: nothing is sent.
    if (inutilizacao.Justificativa() != AJustificativa.trimmed())
        return;
    // Nothing is returned, so when the handler takes the text, the outcome is read from
    // Inutilizacao().
    if (!inutilizacao.Executar())
        m_nexoNFe->GerarException(inutilizacao.Msg());
}

}  // namespace kivo
