/*
 * Writes the frame common to the validator requests and leaves a gap in it for the derived class.
 * GerarXml fixes the order: identifier, component, method, constructor block with the key, then
 * whatever GerarParametros adds. The text and the alerts build up in Gerador, which both classes
 * share.
 */
#include "dfe/ws/vfpe/TVFPeRequisicaoW.h"

using namespace Qt::StringLiterals;

namespace kivo {

TVFPeRequisicaoW::TVFPeRequisicaoW(const QString &metodo, int identificador, const QString &chaveAcessoValidador)
    : m_metodo(metodo), m_identificador(identificador), m_chaveAcessoValidador(chaveAcessoValidador)
{
    Gerador.Opcoes.IdentarXML = false;
}

void TVFPeRequisicaoW::Parametro(const QString &nome, TTipoCampo tipo, const QVariant &valor)
{
    Gerador.wGrupo(u"Parametro"_s);
    Gerador.wCampo(TTipoCampo::tcStr, QString(), u"Nome"_s, 1, 99, 1, nome);
    Gerador.wCampo(tipo, QString(), u"Valor"_s, 1, 99, 1, valor);
    Gerador.wGrupo(u"/Parametro"_s);
}

bool TVFPeRequisicaoW::GerarXml()
{
    // Emptied first, so a second call gives one request rather than two in a row, and the result
    // counts only this run's alerts.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.wGrupo(u"Integrador"_s);
    Gerador.wGrupo(u"Identificador"_s);
    Gerador.wCampo(TTipoCampo::tcInt, QString(), u"Valor"_s, 1, 99, 1, m_identificador);
    Gerador.wGrupo(u"/Identificador"_s);
    Gerador.wGrupo(u"Componente Nome=\"VFP-e\""_s);
    // The attribute belongs to the opening tag only; the matching close further down is plain
    // "/Metodo".
    Gerador.wGrupo(u"Metodo Nome=\""_s + m_metodo + u'"');
    Gerador.wGrupo(u"Construtor"_s);
    Gerador.wGrupo(u"Parametros"_s);
    Parametro(u"chaveAcessoValidador"_s, TTipoCampo::tcStr, m_chaveAcessoValidador);
    Gerador.wGrupo(u"/Parametros"_s);
    Gerador.wGrupo(u"/Construtor"_s);
    Gerador.wGrupo(u"Parametros"_s);
    GerarParametros();
    Gerador.wGrupo(u"/Parametros"_s);
    Gerador.wGrupo(u"/Metodo"_s);
    Gerador.wGrupo(u"/Componente"_s);
    Gerador.wGrupo(u"/Integrador"_s);
    return Gerador.ListaDeAlertas.isEmpty();
}

}  // namespace kivo
