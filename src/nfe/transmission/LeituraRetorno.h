#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QDateTime>
#include <QString>

#include <exception>

namespace kivo {

class TNexoXmlNode;

// Typed reads of a child element of an answer, found by local name in any namespace; an absent
// child reads as empty, 0 or the null date.
QString TextoDoFilho(const TNexoXmlNode *no, const QString &nome);
int InteiroDoFilho(const TNexoXmlNode *no, const QString &nome);
// A date-time keeps the zone offset written after its time: the authority's answers carry their own.
QDateTime DataHoraDoFilho(const TNexoXmlNode *no, const QString &nome);
// "1" production, anything else homologation.
TTipoAmbiente AmbienteDoTexto(const QString &codigo);

// Texts the web-service clients share: a moment of an answer in their log lines ("DD/MM/YYYY
// hh:nn:ss", empty for none), a message without its XML declaration, an exception's text.
QString DataHoraDoLog(const QDateTime &momento);
QString SemDeclaracaoXml(QString texto);
QString MensagemDaExcecao(const std::exception &e);

}  // namespace kivo
