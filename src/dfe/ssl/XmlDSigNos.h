#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <memory>

// What the two XML signers share when walking a parsed document.
namespace kivo::xmldsig {

struct LiberaDoc {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, LiberaDoc>;

// The name without its prefix ("ds:Signature" -> "Signature").
QString nomeLocal(const QString &nome);
bool ehElemento(xmlNodePtr no, const QByteArray &nome, const char *ns = nullptr);
// The first element so named (in namespace ns when given) from inicio on, its siblings and their subtrees.
xmlNodePtr encontrar(xmlNodePtr inicio, const QByteArray &nome, const char *ns = nullptr);
// Whether the declaration in the first 50 characters names UTF-8 (used also by the component and its
// web services, which write and send the texts).
bool declaraUtf8(const QString &xml);

}  // namespace kivo::xmldsig
