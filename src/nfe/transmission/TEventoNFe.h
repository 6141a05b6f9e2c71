#pragma once

#include "dfe/xml/TNexoXmlWriter.h"
#include "nfe/model/TNFeLista.h"
#include "nfe/transmission/TInfEvento.h"

#include <QString>

namespace kivo {

class TNexoXmlNode;

using TInfEventoCollection = TNFeLista<TInfEventoCollectionItem>;

// A batch of NF-e events and its request (envEvento). Writing never refuses content: layout problems
// become alerts in ListaDeAlertas and the element is written all the same.
class TEventoNFe : public TNexoXmlWriter {
public:
    TEventoNFe();
    ~TEventoNFe() override;

    qint64 idLote = 0;
    TInfEventoCollection Evento;
    // The layout version written in every versao attribute and in verEvento.
    QString Versao = QStringLiteral("1.00");
    QString XmlEnvio;

    // Writes the batch into the document and XmlEnvio; always true.
    bool GerarXml() override;
    // Replaces the events by those of an INI text; with CCe every event is a correction letter. Raises
    // ENexoDFeException for a text that is not INI text and ConversionError for a date that is not
    // one (the events read before it stay). Always true otherwise.
    bool LerFromIni(const QString &AIniString, bool CCe = false);
    // The same from an INI file the caller names.
    bool LerFromIniArquivo(const QString &caminho, bool CCe = false);
    // Appends the event of an event file (a request, a signed evento or a processed event) with the
    // authority's first answer when the file holds one. The event is appended even when the text cannot
    // be read; the result says whether it was.
    bool LerXML(const QString &caminho);
    bool LerXMLFromString(const QString &xml);
    // The file name of the batch for an event type; raises ENexoNFeException for types without one.
    QString ObterNomeArquivo(TTpEvento tipoEvento) const;

protected:
    std::unique_ptr<TNexoXmlWriterOptions> CriarOpcoes() override;

private:
    std::unique_ptr<TNexoXmlNode> gerarInfEvento(TInfEvento &evento);
    void gerarDetEvento(TNexoXmlNode &infEvento, const TInfEvento &evento);
    // 14 digits as CNPJ, anything else as CPF, each with its check-digit alert.
    void cnpjOuCpf(TNexoXmlNode &pai, const QString &idCNPJ, const QString &idCPF, const QString &documento);
    void gerarDestinatarioEPEC(TNexoXmlNode &detEvento, const TInfEvento &evento);
    std::unique_ptr<TNexoXmlNode> gerarDetPag(const TDetPagEvento &pagamento);
    void campo(TNexoXmlNode &pai, TTipoConteudoNo tipo, const QString &ID, const QString &tag, int min, int max,
               int ocorrencia, const QVariant &valor, const QString &descricao = QString());
};

}  // namespace kivo
