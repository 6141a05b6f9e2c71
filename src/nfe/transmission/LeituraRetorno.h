#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QDateTime>
#include <QString>

namespace kivo {

class TNexoXmlNode;

// Typed reads of a child element of an answer, found by local name in any namespace; an absent
// child reads as empty, 0 or the null date.
QString TextoDoFilho(const TNexoXmlNode *no, const QString &nome);
int InteiroDoFilho(const TNexoXmlNode *no, const QString &nome);
QDateTime DataHoraDoFilho(const TNexoXmlNode *no, const QString &nome);
// "1" production, anything else homologation.
TTipoAmbiente AmbienteDoTexto(const QString &codigo);

}  // namespace kivo
