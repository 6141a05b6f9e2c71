#pragma once

#include <QString>

struct _xmlAttr;

namespace kivo {

class TNexoXmlNode;

// An attribute of an element.
class TNexoXmlAttribute {
public:
    TNexoXmlAttribute(TNexoXmlNode *no, _xmlAttr *atributo);

    // The qualified name. Setting another name replaces the attribute by one of the new name with the
    // same value; an empty name raises ENexoXmlException "O nome do atributo não pode ser vazio.".
    QString Name() const;
    void setName(const QString &AName);
    // The value, decoded from UTF-8; setting replaces it.
    QString Content() const;
    void setContent(const QString &AContent);

    TNexoXmlNode *Node() const { return m_no; }
    _xmlAttr *xmlAttr() const { return m_atributo; }

private:
    friend class TNexoXmlNode;
    TNexoXmlNode *m_no;
    _xmlAttr *m_atributo;
};

}  // namespace kivo
