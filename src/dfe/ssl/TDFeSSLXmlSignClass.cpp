#include "dfe/ssl/TDFeSSLXmlSignClass.h"

#include "dfe/ENexoDFeException.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QString TDFeSSLXmlSignClass::Assinar(const QString &, const QString &, const QString &, const QString &,
                                     const QString &, const QString &, const QString &, const QString &)
{
    throw ENexoDFeException(NomeClasse() + u".Assinar, não implementado"_s);
}

bool TDFeSSLXmlSignClass::Validar(const QString &, const QString &, QString &MsgErro)
{
    MsgErro.clear();
    throw ENexoDFeException(u"\"Validar\" não suportado em: "_s + NomeClasse());
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const QString &, QString &MsgErro, const QString &, const QString &,
                                              const QString &, const QString &, const QString &)
{
    MsgErro.clear();
    throw ENexoDFeException(u"\"ValidarAssinatura\" não suportado em: "_s + NomeClasse());
}

TSSLDgst TDFeSSLXmlSignClass::ObterDigestDoXML(const QString &xml)
{
    auto algoritmo = [&xml](const QString &namespaceAlgoritmos) {
        const QString abertura = u"<SignatureMethod Algorithm=\""_s + namespaceAlgoritmos;
        const qsizetype inicio = xml.indexOf(abertura);
        if (inicio < 0)
            return QString();
        const qsizetype de = inicio + abertura.size();
        const qsizetype ate = xml.indexOf(u'"', de);
        return ate < 0 ? QString() : xml.mid(de, ate - de).toLower();
    };
    QString nome = algoritmo(u"http://www.w3.org/2000/09/xmldsig#"_s);
    if (nome.isEmpty())
        nome = algoritmo(u"http://www.w3.org/2001/04/xmldsig-more#"_s);
    if (nome.isEmpty())
        throw ENexoDFeException(u"Não foi possivel recuperar o \"Digest Algorithm\" do XML"_s);
    if (nome == u"rsa-sha1")
        return TSSLDgst::dgstSHA1;
    if (nome == u"rsa-sha256")
        return TSSLDgst::dgstSHA256;
    if (nome == u"rsa-sha512")
        return TSSLDgst::dgstSHA512;
    throw ENexoDFeException(u"Digest Algorithm, \""_s + nome + u"\" não suportado"_s);
}

}  // namespace kivo
