#pragma once

#include "dfe/xml/TNexoXmlWriterOptions.h"
#include "dfe/xml/TTipoConteudoNo.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace kivo {

class TNexoXmlDocument;
class TNexoXmlNode;
class TSignature;

// The base of the writers that build a fiscal message as a document tree. It owns the document (no
// XML declaration, no indentation, empty elements written with start and end tag), the options and
// the alert list. Alerts never stop a writer: a layout problem becomes one line of ListaDeAlertas
// and the element is written all the same.
//
// Values of CriarElementoCampo: as for TGerador (text, integers, kivo::Decimal or kivo::Currency,
// QDate/QDateTime/QTime, bool).
class TNexoXmlWriter {
public:
    TNexoXmlWriter();
    virtual ~TNexoXmlWriter();
    TNexoXmlWriter(const TNexoXmlWriter &) = delete;
    TNexoXmlWriter &operator=(const TNexoXmlWriter &) = delete;

    TNexoXmlDocument &Document() const { return *m_documento; }
    QStringList ListaDeAlertas;
    // Put with ":" in front of the name of every element the writer creates.
    QString PrefixoPadrao;
    // The options, made by CriarOpcoes on first use.
    TNexoXmlWriterOptions &Opcoes();

    // A new, unattached element of Document.
    virtual std::unique_ptr<TNexoXmlNode> CriarElemento(const QString &AName, const QString &ANamespace = QString(),
                                                        const QString &APrefix = QString());
    // One field element, unattached, or none (Ocorrencia below 0, an optional empty value, or
    // SomenteValidar). Ocorrencia 1: required, written empty when there is no value.
    virtual std::unique_ptr<TNexoXmlNode> CriarElementoCampo(TTipoConteudoNo Tipo, const QString &ID,
                                                             const QString &TAG, int Min, int Max, int Ocorrencia,
                                                             const QVariant &Valor,
                                                             const QString &Descricao = QString(),
                                                             bool ParseTexto = true,
                                                             const QString &Atributo = QString());
    virtual bool GerarXml() = 0;
    virtual QString ObterNomeArquivo() const { return {}; }

    // One alert line from FormatoAlerta; %TAGNIVEL% stays as written (this writer keeps no group path).
    void RegistrarAlerta(const QString &ID, const QString &TAG, const QString &Msg, const QString &Descricao);
    // A CNPJ element (none or more than 11 digits) or a CPF element (1 to 11 digits), with alerts for a
    // number that fails its check or has a length other than 0, 11 or 14.
    std::unique_ptr<TNexoXmlNode> CriarNoCNPJCPF(const QString &IDCNPJ, const QString &IDCPF, const QString &Numero,
                                                 bool Obrigatorio, bool Preencher);
    // The XML-Signature element (C14N 1.0, RSA-SHA1, enveloped, SHA-1) holding the signature's values.
    std::unique_ptr<TNexoXmlNode> CriarNoAssinatura(const TSignature &ASignature);

protected:
    virtual std::unique_ptr<TNexoXmlWriterOptions> CriarOpcoes() = 0;

private:
    std::unique_ptr<TNexoXmlDocument> m_documento;
    std::unique_ptr<TNexoXmlWriterOptions> m_opcoes;
};

}  // namespace kivo
