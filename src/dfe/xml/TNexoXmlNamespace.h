#pragma once

#include <QString>

struct _xmlNs;

namespace kivo {

class TNexoXmlNode;

// A namespace declaration (xmlns or xmlns:prefix) made on an element.
class TNexoXmlNamespace {
public:
    TNexoXmlNamespace(TNexoXmlNode *no, _xmlNs *ns);

    // Empty for the default namespace.
    QString Prefixo() const;
    // The namespace name.
    QString Content() const;
    // Each setter declares a new namespace in the old one's place on the same element, with the other
    // value unchanged; what was in the old namespace moves to the new one. A prefix already declared
    // on the element raises ENexoXmlException "Erro ao adicionar namespace"; an empty namespace name
    // "Erro Namespace não pode ser vazio ou nulo".
    void setPrefixo(const QString &APrefixo);
    void setContent(const QString &AContent);

    _xmlNs *xmlNs() const { return m_ns; }

private:
    void substituir(const QString &href, const QString &prefixo);

    TNexoXmlNode *m_no;
    _xmlNs *m_ns;
};

}  // namespace kivo
