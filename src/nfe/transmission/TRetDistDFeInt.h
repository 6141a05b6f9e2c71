#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/DocumentosDistribuicao.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kivo {

class TNexoXmlNode;

// The distribution answer (retDistDFeInt) and its documents, each unpacked from Base64 and gzip
// (zlib and zip also taken) up to LimiteDocumento bytes and read into its summary. A document that
// cannot be read keeps its error and the others are read all the same.
class TRetDistDFeInt {
public:
    explicit TRetDistDFeInt(const QString &AtpDFe = QStringLiteral("NFe"));

    // A document that unpacks beyond this is refused: the authority's largest documents stay far below.
    static constexpr qsizetype LimiteDocumento = 8 * 1024 * 1024;

    QString versao;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime dhResp;
    QString ultNSU;
    QString maxNSU;
    QList<TdocZipCollectionItem> docZip;
    QString XML;

    // False when the text holds no retDistDFeInt or is not well-formed.
    bool LerXml(const QString &AXML);
    bool LerXMLFromFile(const QString &CaminhoArquivo);

private:
    void lerDocumento(TdocZipCollectionItem &item, const TNexoXmlNode &docZip);

    QString m_tpDFe;
};

}  // namespace kivo
