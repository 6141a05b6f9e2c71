#pragma once

#include "dfe/ws/TIntegradorResposta.h"

#include <QString>

namespace kivo {

// An answer of the payment validator: the whole answer file's text, read by the answer's reader.
class TVFPeResposta {
public:
    virtual ~TVFPeResposta() = default;

    TIntegradorResposta IntegradorResposta;

    virtual void Clear() { IntegradorResposta.Clear(); }
    const QString &XML() const { return m_xml; }
    // Keeps the answer text and reads it.
    void setXML(const QString &xml)
    {
        m_xml = xml;
        Ler(xml);
    }

protected:
    virtual void Ler(const QString &xml) = 0;

private:
    QString m_xml;
};

}  // namespace kivo
