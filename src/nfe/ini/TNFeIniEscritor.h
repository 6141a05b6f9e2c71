#pragma once

#include "nfe/ini/TPadroesIniNFe.h"

#include <QString>

namespace kivo {

class TNFe;
class SecoesIniEscritas;
struct TEnder;
struct TDetCollectionItem;

// Writes a document as the NF-e INI form: one section per group (a numbered section per element of a
// repeated group), the keys mostly under their tag names, CR LF after every line and no blank line.
// The text is what TNFeIniLeitor reads back; what does not survive the trip is listed with the
// reader's tests. The signature, the QR code and the CSRT's hash are never written.
//
// A document is written only once its XML has been generated, which builds its access key: the
// batch's note delegates to it as
//   QString NotaFiscal::GerarNFeIni()
//   {
//       if (!TNFeIniEscritor::ChaveValida(NFe))
//           throw ENexoNFeException(TNFeIniEscritor::MensagemChaveInvalida(Configuracoes.Geral().ModeloDF()));
//       return TNFeIniEscritor().Gerar(NFe);
//   }
class TNFeIniEscritor {
public:
    // infNFe.ID holds a valid access key.
    static bool ChaveValida(const TNFe &NFe);
    // "NFe Inconsistente para gerar INI. Chave Inválida." ("NFCe ..." for the NFC-e model).
    static QString MensagemChaveInvalida(TModeloDF modelo);

    // Raises ENexoDFeException with MensagemChaveInvalida of the document's own model when the key is
    // not valid, and when a list has more elements than its section numbers can name (999 items,
    // 9 presumed credits of an item, 99 fuel origins...): nothing is written then.
    QString Gerar(const TNFe &NFe) const;

private:
    void Identificacao(const TNFe &NFe, SecoesIniEscritas &ini) const;
    void Partes(const TNFe &NFe, SecoesIniEscritas &ini) const;
    static void Endereco(const TEnder &ender, SecoesIniEscritas &ini, const QString &secao);
    void Item(const TNFe &NFe, const TDetCollectionItem &det, const QString &i, SecoesIniEscritas &ini) const;
    void DetalhesProduto(const TNFe &NFe, const TDetCollectionItem &det, const QString &i, SecoesIniEscritas &ini) const;
    void Impostos(const TDetCollectionItem &det, const QString &i, SecoesIniEscritas &ini) const;
    void Totais(const TNFe &NFe, SecoesIniEscritas &ini) const;
    void Transporte(const TNFe &NFe, SecoesIniEscritas &ini) const;
    void Fechamento(const TNFe &NFe, SecoesIniEscritas &ini) const;
    static void VerificarLimites(const TNFe &NFe);
};

}  // namespace kivo
