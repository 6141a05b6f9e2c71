#pragma once

#include "nfe/ini/TPadroesIniNFe.h"

#include <QString>

namespace kivo {

class TNFe;
class SecoesIniLidas;
struct TDetCollectionItem;
struct TEnder;

// Fills a document from the NF-e INI form: section by section, header and parties, the items with
// their details and taxes, then totals, transport, billing, payment and the closing sections. The
// reading is lenient (alternative keys, "1.234,56" and "12.5" alike, dates with ".", "-" or "/"),
// and reads the same whatever the process locale.
//
// The document is expected to be new: lists are appended to, never emptied. Failures are exceptions:
// - ENexoDFeException "String INI informada não é válida." for a text that is not INI text, and
//   "Arquivo: <name> não encontrado." for a file that does not exist (LerArquivo);
// - ConversionError naming the section and the key for a date that is not a date and the few integers
//   that must be integers (ISSQN cMunFG, an addition's nAdicao, a supply's dia). The reading stops
//   there and the document keeps what was filled so far.
//
// The batch's note delegates to it:
//   bool NotaFiscal::LerArqIni(const QString &AIniString)
//   {
//       TNFeIniLeitor(TPadroesIniNFe::DasConfiguracoes(Configuracoes)).LerTexto(NFe, AIniString);
//       return GerarXML();  // builds the access key and infNFe.ID, as after any other filling
//   }
// A file is read only through LerArquivo, with a path the caller chose: a text that merely looks
// like a file name is never opened.
class TNFeIniLeitor {
public:
    explicit TNFeIniLeitor(const TPadroesIniNFe &padroes = TPadroesIniNFe());

    // The text must hold "[", "]" and "="; each "\x" followed by two hexadecimal digits becomes the
    // character of that code before the text is read.
    void LerTexto(TNFe &NFe, const QString &textoIni) const;
    // The file is read as UTF-8, or as Windows-1252 when its bytes are not UTF-8.
    void LerArquivo(TNFe &NFe, const QString &caminho) const;

private:
    void Ler(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerIdentificacao(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerReferencias(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerEmitente(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerAvulsa(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerDestinatario(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerLocais(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerAutXML(TNFe &NFe, const SecoesIniLidas &ini) const;
    static void LerEndereco(TEnder &ender, const SecoesIniLidas &ini, const QString &secao);

    void LerItens(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerProduto(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &secao) const;
    void LerDetalhes(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const;
    void LerImportacao(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const;
    void LerCombustivel(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const;
    void LerImpostos(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const;
    void LerIcms(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const;
    void LerContribuicoes(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const;
    void LerIssqn(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const;

    void LerTotais(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerTransporte(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerCobranca(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerPagamentos(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerInformacoesAdicionais(TNFe &NFe, const SecoesIniLidas &ini) const;
    void LerFechamento(TNFe &NFe, const SecoesIniLidas &ini) const;

    TPadroesIniNFe m_padroes;
};

}  // namespace kivo
