#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

namespace kivo {

class TConfiguracoesNFe;
class TNFe;
class TNFeR;
class TNFeW;
class TNexoNFe;
class TNotasFiscais;
class TProtDFeCollectionItem;

// One NF-e or NFC-e of the component's batch with what the program derives from it: the generated
// and the signed XML (always UTF-8 text with its declaration), the writer's alerts, the texts of the
// last failed checks and the name of its file.
class NotaFiscal {
public:
    explicit NotaFiscal(TNotasFiscais &ANotasFiscais);
    ~NotaFiscal();
    NotaFiscal(const NotaFiscal &) = delete;
    NotaFiscal &operator=(const NotaFiscal &) = delete;

    TNFe &NFe() { return *m_nfe; }
    const TNFe &NFe() const { return *m_nfe; }

    QString NomeArq;
    QString Alertas;
    QString ErroValidacao;
    QString ErroValidacaoCompleto;
    QString ErroRegrasdeNegocios;

    QString XML() const { return m_xmlOriginal; }
    void setXML(const QString &valor) { LerXML(valor); }
    const QString &XMLOriginal() const { return m_xmlOriginal; }
    // Stores the UTF-8 form; XMLAssinado follows it when the text holds a signature, else empties.
    void setXMLOriginal(const QString &valor);
    // Signs the note first when there is no signed text yet.
    QString XMLAssinado();
    void setXMLAssinado(const QString &valor) { m_xmlAssinado = valor; }

    int cStat() const;
    QString Msg() const;
    bool Confirmada() const;
    bool Processada() const;
    bool Cancelada() const;
    // Use denied (110, 301, 302, 303): processed, with its legal record, but no sale to print.
    bool Denegada() const;
    // Processed and not denied.
    bool Autorizada() const { return Confirmada() && !Denegada(); }
    // The digits of infNFe's Id: the access key of a generated note.
    QString NumID() const;

    QString GerarXML();
    // The pipe-separated text form, generated in the same pass as the XML (which is generated again).
    QString GerarTXT();
    // Certificate check, signature, and for an NFC-e its QR code and consultation address.
    void Assinar();
    // Schema validation; raises ENexoNFeException with the failure.
    void Validar();
    bool VerificarAssinatura();
    // Business rules for the configured environment, state and emission form; the text of a failure
    // is left in ErroRegrasdeNegocios.
    bool ValidarRegrasdeNegocios();
    // Whether the access key agrees with the fields it is made of.
    bool ChaveConfereComCampos();
    bool LerXML(const QString &AXML);
    // Fills the document from the INI form and generates its XML. The argument is INI text only;
    // LerArqIniArquivo reads a file the caller names.
    bool LerArqIni(const QString &AIniString);
    bool LerArqIniArquivo(const QString &CaminhoArquivo);
    // The INI form of a generated note; raises ENexoNFeException when the note has no valid key.
    QString GerarNFeIni();

    // Takes the authority's protocol for this note. The digest must equal the signature's (Base64 is
    // compared exactly); with GerarProcessado the note's text becomes its nfeProc, built from the
    // protocol element as the authority wrote it. Raises ENexoNFeException and leaves the note as it
    // was when the protocol is for another key, its digest differs or no nfeProc can be built.
    void AplicarProtocolo(const TProtDFeCollectionItem &Protocolo, const QString &Versao, bool GerarProcessado);
    // Takes a cancellation found by the protocol query: procNFe holds the cancellation's protocol, time
    // and status, and the note's text is generated again from the document, so it carries them. The
    // digest check of AplicarProtocolo comes first and leaves the note as it was when it fails.
    void AplicarCancelamento(TTipoAmbiente tpAmb, const QString &verAplic, const QString &chNFe,
                             const QDateTime &dhRecbto, const QString &nProt, const QString &digVal, int cStat,
                             const QString &xMotivo, const QString &Versao);
    // Writes the processed note when the file settings ask: over its own file when it has one, and
    // under its standard name.
    void GravarProcessado();

    bool GravarXML(const QString &NomeArquivo = QString(), const QString &PathArquivo = QString());
    // The TXT form under the note's file name with the extension ".txt".
    bool GravarTXT(const QString &NomeArquivo = QString(), const QString &PathArquivo = QString());
    bool GravarStream(QIODevice &AStream);
    QString CalcularNomeArquivoCompleto(QString NomeArquivo = QString(), QString PathArquivo = QString());

    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                     bool EnviaPDF = true, const QStringList &sCC = {}, const QStringList &Anexos = {},
                     const QStringList &sReplyTo = {});
    void Imprimir();
    void ImprimirPDF();
    bool ImprimirPDF(QIODevice &AStream);

private:
    TNexoNFe &componente() const;
    TConfiguracoesNFe &configuracoes() const;
    QString gerar(bool comTXT);
    QString nomeArquivoXML() const;
    QString pastaArquivo() const;
    void exigirDANFE() const;
    // Base64 is compared exactly.
    void conferirDigest(const QString &digVal) const;
    // The one place the business-rule library is called from.
    bool regrasDeNegocio(bool somenteChave, QString &erro);

    TNotasFiscais &m_notas;
    std::unique_ptr<TNFe> m_nfe;
    std::unique_ptr<TNFeW> m_escritor;
    std::unique_ptr<TNFeR> m_leitor;
    QString m_xmlOriginal;
    QString m_xmlAssinado;
};

}  // namespace kivo
