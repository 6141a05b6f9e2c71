#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace kivo {
class Connection;
}

namespace kivo::teste {

// What the fault test of the emission finds wrong at the end, the fiscal records of the database
// held against the authority's own record (GET /_notas of the local server):
// - each paid sale has one record, 'T' with a key the authority holds authorised and not
//   cancelled, and its fiscal fields (SITUACAO 'F', FLAG_NFCE 'S', NECF the record's number);
// - every key the authority authorised is on a record: 'T' of a sale while it stands, 'C' once it
//   was cancelled there;
// - no number of the series has two live keys, at the authority or in the database, and none is
//   both authorised and inutilised;
// - every number given up (a record without sale) is cancelled or inutilised, at the authority and
//   on its record, and every number the authority inutilised is recorded 'D';
// - every moment the checkout wrote in a stored XML (dhEmi, dhSaiEnt, dhCont, dhEvento) is in the
//   offset of the shop's state, whatever the machine's zone.
class AuditoriaNFCe {
public:
    struct Violacao {
        int venda = 0;  // the sale it concerns; 0 when none is known
        QString texto;
    };
    static QList<Violacao> verificar(Connection &conexao, const QJsonObject &notas, const QList<int> &vendas);
};

}  // namespace kivo::teste
