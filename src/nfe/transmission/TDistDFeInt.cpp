/*
 * Writes the distDFeInt request through its own TGerador, which holds both the resulting text and
 * the alerts. The caller fills the public fields, calls GerarXML and then reads
 * Gerador.ArquivoFormatoXML. One of three query groups is chosen by which fields are filled, and
 * each NSU passes through LerNSU before it is written.
 */
#include "nfe/transmission/TDistDFeInt.h"

#include "dfe/validacao/ChaveAcesso.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "platform/Clock.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

TDistDFeInt::TDistDFeInt(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg,
                         const QString &AtagconsChDFe, const QString &AtagchDFe, bool AGerarcUFAutor)
    : m_versao(AVersao), m_nameSpace(ANameSpace), m_tagGrupoMsg(AtagGrupoMsg), m_tagconsChDFe(AtagconsChDFe),
      m_tagchDFe(AtagchDFe), m_gerarcUFAutor(AGerarcUFAutor)
{
}

// nsu is set to 0 before the checks, so a false result also leaves 0 there; callers must test the
// result and not the number.
bool TDistDFeInt::LerNSU(const QString &texto, qint64 &nsu)
{
    static const QRegularExpression forma(u"^[0-9]{1,15}$"_s);
    const QString limpo = texto.trimmed();
    nsu = 0;
    if (limpo.isEmpty())
        return true;
    if (!forma.match(limpo).hasMatch())
        return false;
    // Fifteen digits are at most 999999999999999, well within 64 bits, so the conversion cannot
    // overflow.
    nsu = limpo.toLongLong();
    return true;
}

bool TDistDFeInt::GerarXML()
{
    // Normalises to 15 digits: "123" becomes 000000000000123, and an empty text becomes fifteen
    // zeros.
    const auto nsu15 = [](const QString &texto) {
        qint64 valor = 0;
        if (!LerNSU(texto, valor))
            throw ENexoNFeException(u"NSU inválido: "_s + texto.trimmed());
        return QString::number(valor).rightJustified(15, u'0');
    };
    // Text and alerts of an earlier call are dropped, so the object can generate again.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    if (!m_tagGrupoMsg.isEmpty())
        Gerador.wGrupo(m_tagGrupoMsg);
    Gerador.wGrupo(u"distDFeInt "_s + m_nameSpace + u" versao=\""_s + m_versao + u'"');
    Gerador.wCampo(TTipoCampo::tcStr, u"A03"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteParaTexto(tpAmb),
                   u"Identificação do Ambiente"_s);
    if (m_gerarcUFAutor)
        Gerador.wCampo(TTipoCampo::tcInt, u"A04"_s, u"cUFAutor"_s, 2, 2, 0, cUFAutor, u"Sigla da UF"_s);
    Gerador.wCampoCNPJCPF(u"A05"_s, u"A06"_s, CNPJCPF, true, true);
    // NSU wins over Chave, and ultNSU is used only when both are blank.
    if (!NSU.trimmed().isEmpty()) {
        Gerador.wGrupo(u"consNSU"_s);
        Gerador.wCampo(TTipoCampo::tcStr, u"A10"_s, u"NSU"_s, 1, 15, 1, nsu15(NSU), u"NSU específico"_s);
        Gerador.wGrupo(u"/consNSU"_s);
    } else if (!Chave.trimmed().isEmpty()) {
        Gerador.wGrupo(m_tagconsChDFe);
        Gerador.wCampo(TTipoCampo::tcStr, u"A12"_s, m_tagchDFe, 44, 44, 1, Chave.trimmed(), u"Chave do DFe"_s);
        // A key that fails the check is still written; it only adds an alert, which makes the
        // result false.
        if (!ChaveAcessoValidaAux(Chave.trimmed()))
            Gerador.wAlerta(u"A12"_s, m_tagchDFe, u"Chave do DFe"_s, u"Chave do DFe inválida"_s);
        Gerador.wGrupo(u'/' + m_tagconsChDFe);
    } else {
        Gerador.wGrupo(u"distNSU"_s);
        Gerador.wCampo(TTipoCampo::tcStr, u"A08"_s, u"ultNSU"_s, 1, 15, 1, nsu15(ultNSU),
                       u"Último NSU recebido pela Empresa"_s);
        Gerador.wGrupo(u"/distNSU"_s);
    }
    Gerador.wGrupo(u"/distDFeInt"_s);
    if (!m_tagGrupoMsg.isEmpty())
        Gerador.wGrupo(u'/' + m_tagGrupoMsg);
    return Gerador.ListaDeAlertas.isEmpty();
}

QString TDistDFeInt::ObterNomeArquivo() const
{
    return Clock::now().toString(u"yyyyMMddHHmmss"_s) + u"-con-dist-dfe.xml"_s;
}

}  // namespace kivo
