#pragma once

#include "dfe/texto/TLeitor.h"
#include "dfe/texto/TTipoCampo.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kivo {

class TNFe;
class Currency;
class Decimal;

// Reads the XML text of one NF-e or NFC-e (a bare NFe or an nfeProc) back into a document, by
// searching the text through TLeitor. It fills fields and validates only the Id and versao of
// infNFe; lists are emptied just before they are read, and groups absent from the text keep what
// the document held.
class TNFeR {
public:
    explicit TNFeR(TNFe &AOwner);
    TNFeR(const TNFeR &) = delete;
    TNFeR &operator=(const TNFeR &) = delete;

    TLeitor Leitor;
    TNFe *NFe;

    // Reads Leitor.Arquivo into NFe; true at the end. Raises ENexoDFeException on a missing Id or
    // versao, a malformed date, or an item left open; Leitor.Arquivo is kept as given.
    bool LerXml();

private:
    QString Texto(const QString &tag);
    QString Bruto(const QString &tag);
    int Inteiro(const QString &tag);
    Currency Moeda(const QString &tag);
    Decimal Numero(const QString &tag);
    QDate Data(const QString &tag);
    QDateTime DataHora(const QString &tag);
    bool Presente(int nivel, const QString &tag, int item = 1);

    void LerIde();
    void LerEmitDest();
    void LerItens();
    void LerItem(const QString &itemTexto);
    void LerProd(int indice);
    void LerImposto(int indice);
    void LerTotalTransp();
    void LerPagamentos();
    void LerFechamento();
    void LerProtocolo();

    double m_versao = 0;
    QChar m_aspas = u'"';
};

}  // namespace kivo
