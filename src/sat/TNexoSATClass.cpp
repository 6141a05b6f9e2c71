/*
 * Holds what the device bindings share: the driver they belong to, the model text and the "not
 * implemented" answer. Inicializar and DesInicializar pass through the virtual load and free
 * methods, so a derived class that overrides those two joins the start and the stop without
 * replacing the callers. Library name, activation code and session number are read from the driver
 * at each call and not cached here.
 */
#include "sat/TNexoSATClass.h"

#include "sat/ENexoSATErro.h"
#include "sat/TNexoSAT.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNexoSATClass::TNexoSATClass(TNexoSAT *dono) : m_dono(dono), m_modeloStr(u"Não Definido"_s)
{
    // The forwarding methods below use m_dono without a test, so a null driver has to be stopped
    // here.
    if (!dono)
        throw ENexoSATErro(u"Essa Classe deve ser instanciada por TNexoSAT"_s);
}

TNexoSATClass::~TNexoSATClass() = default;

QString TNexoSATClass::GetModeloStr() const { return m_modeloStr; }

// Declared [[noreturn]], which is why the commands below have no return statement; each path
// through it must throw.
void TNexoSATClass::ErroNaoImplementado(const QString &operacao) const
{
    // Both texts go into one arg call, so a "%1" inside the model text would not be replaced
    // again. AtivarSAT on an unnamed model reads "Procedure: AtivarSAT", then "não implementada
    // para o SAT: Não Definido".
    throw ENexoSATErro(u"Procedure: %1 \r\n não implementada para o SAT: %2"_s.arg(operacao, ModeloStr())
                       + u"\r\n\r\nAjude no desenvolvimento do KIVO PDV:\r\nrelate o caso à equipe de suporte do sistema."_s);
}

QString TNexoSATClass::NomeDLL() const { return m_dono->NomeDLL(); }
QByteArray TNexoSATClass::codigoDeAtivacao() const { return m_dono->codigoDeAtivacao(); }
int TNexoSATClass::numeroSessao() const { return m_dono->numeroSessao(); }

void TNexoSATClass::LoadDLLFunctions() { ErroNaoImplementado(u"LoadDLLFunctions"_s); }
// Does nothing, so DesInicializar can be called on a binding whose load threw.
void TNexoSATClass::FreeDLLFunctions() {}
void TNexoSATClass::Inicializar() { LoadDLLFunctions(); }
void TNexoSATClass::DesInicializar() { FreeDLLFunctions(); }

QByteArray TNexoSATClass::AssociarAssinatura(const QByteArray &, const QByteArray &) { ErroNaoImplementado(u"AssociarAssinatura"_s); }
QByteArray TNexoSATClass::AtivarSAT(int, const QByteArray &, int) { ErroNaoImplementado(u"AtivarSAT"_s); }
QByteArray TNexoSATClass::AtualizarSoftwareSAT() { ErroNaoImplementado(u"AtualizarSoftwareSAT"_s); }
QByteArray TNexoSATClass::BloquearSAT() { ErroNaoImplementado(u"BloquearSAT"_s); }
QByteArray TNexoSATClass::CancelarUltimaVenda(const QByteArray &, const QByteArray &) { ErroNaoImplementado(u"CancelarUltimaVenda"_s); }
QByteArray TNexoSATClass::ComunicarCertificadoICPBRASIL(const QByteArray &) { ErroNaoImplementado(u"ComunicarCertificadoICPBRASIL"_s); }
QByteArray TNexoSATClass::ConfigurarInterfaceDeRede(const QByteArray &) { ErroNaoImplementado(u"ConfigurarInterfaceDeRede"_s); }
QByteArray TNexoSATClass::ConsultarNumeroSessao(int) { ErroNaoImplementado(u"ConsultarNumeroSessao"_s); }
QByteArray TNexoSATClass::ConsultarSAT() { ErroNaoImplementado(u"ConsultarSAT"_s); }
QByteArray TNexoSATClass::ConsultarStatusOperacional() { ErroNaoImplementado(u"ConsultarStatusOperacional"_s); }
QByteArray TNexoSATClass::DesbloquearSAT() { ErroNaoImplementado(u"DesbloquearSAT"_s); }
QByteArray TNexoSATClass::EnviarDadosVenda(const QByteArray &) { ErroNaoImplementado(u"EnviarDadosVenda"_s); }
QByteArray TNexoSATClass::ExtrairLogs() { ErroNaoImplementado(u"ExtrairLogs"_s); }
QByteArray TNexoSATClass::TesteFimAFim(const QByteArray &) { ErroNaoImplementado(u"TesteFimAFim"_s); }
QByteArray TNexoSATClass::TrocarCodigoDeAtivacao(const QByteArray &, int, const QByteArray &) { ErroNaoImplementado(u"TrocarCodigoDeAtivacao"_s); }
QByteArray TNexoSATClass::ConsultarUltimaSessaoFiscal() { ErroNaoImplementado(u"ConsultarUltimaSessaoFiscal"_s); }

}  // namespace kivo
