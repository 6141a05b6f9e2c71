// Sending notes to the local tax-authority server over mutual TLS: synchronous and asynchronous
// batches, zipped, the receipt query with its retries, the merge of protocols, duplicates recovered by
// the protocol query, denials and rejections.
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"
#include "ServidorSefazTeste.h"
#include "SuiteComServidor.h"
#include "ValidacaoSchema.h"
#include "XmlsecTeste.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "nfe/model/TNFe.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNFeConsulta.h"
#include "nfe/transmission/TNFeRecibo.h"
#include "nfe/transmission/TNFeRecepcao.h"
#include "nfe/transmission/TNFeRetRecepcao.h"
#include "nfe/transmission/TNexoDFeDANFeReport.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TWebServices.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// A file that can't be opened gives the same empty string as an empty one, so a negative
// contains() check on the result also passes when the file is missing.
QString lerArquivoTNFeAutorizacao(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
}

// Walks the tokens to the end; atEnd() also turns true on an error, so the loop stops on broken
// text and hasError() then tells the two endings apart. Empty text counts as an error, so a
// missing file read as an empty string fails here too.
bool bemFormado(const QString &xml)
{
    QXmlStreamReader leitor(xml);
    while (!leitor.atEnd())
        leitor.readNext();
    return !leitor.hasError();
}

// Counts what it is asked to print.
class DanfeContador : public TNexoDFeDANFeReport {
public:
    int impressos = 0;
    void ImprimirDANFE(TNFe *) override { ++impressos; }
};

// Stands in for the fiscal integrator program: keeps the method and parameters of each command and
// answers an empty result, so the services go no further than sending.
class IntegradorAnotador : public TNexoIntegrador {
public:
    // Holds its own copy of a command as it stood when it was sent, so that a later command can't
    // change what was noted.
    struct Comando {
        QString metodo;
        QStringList parametros;
    };
    QList<Comando> comandos;

    // Notes the command before answering. The fields are joined with a bar, giving "1|x|sem
    // resposta", and the same three values stay in Respostas; the flag is ignored.
    QString Enviar(bool) override
    {
        comandos << Comando{NomeMetodo, Parametros};
        Respostas = {u"1"_s, u"x"_s, u"sem resposta"_s};
        return Respostas.join(u'|');
    }
};

// googletest builds a new fixture for each test, so the folder and the list of pauses start out
// empty every time.
class AutorizacaoTest : public SuiteComServidor {
protected:
    // A component of the test store (the client certificate's company) pointed at the server.
    std::unique_ptr<ComponenteNFe> componente(TModeloDF modelo, const QString &pasta)
    {
        auto nexo = std::make_unique<ComponenteNFe>(pasta, modelo);
        QString tabela;
        // The same service addresses go under both section names, so a component of either model
        // finds them in the same table.
        for (const char *secao : {"NFCe_SP_H", "NFe_SP_H"}) {
            tabela += u'[' + QString::fromLatin1(secao) + u"]\n"_s;
            tabela += u"NfeAutorizacao_4.00="_s + servidor->Url(u"ws/NFeAutorizacao4.asmx"_s) + u'\n';
            tabela += u"NFeRetAutorizacao_4.00="_s + servidor->Url(u"ws/NFeRetAutorizacao4.asmx"_s) + u'\n';
            tabela += u"NfeConsultaProtocolo_4.00="_s + servidor->Url(u"ws/NFeConsultaProtocolo4.asmx"_s) + u'\n';
            tabela += u"RecepcaoEvento_1.00="_s + servidor->Url(u"ws/NFeRecepcaoEvento4.asmx"_s) + u'\n';
            tabela += u"URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n"
                      "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n"_s;
        }
        // The production section carries just the two QR Code addresses and no service address, so
        // it gives a production note nowhere to be sent.
        tabela += u"[NFCe_SP_P]\nURL-QRCode=https://www.nfce.fazenda.sp.gov.br/qrcode\n"
                  "URL-ConsultaNFCe=https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n"_s;
        nexo->usarTabela(tabela);
        // The two sides of mutual TLS: the certificate that the component presents to the server,
        // and the authority file it is given for the server's own certificate.
        nexo->usarCertificado(servidor->Arquivo(u"cliente.pfx"_s), ServidorSefazTeste::Senha());
        nexo->SSL()->setArquivoCA(servidor->Arquivo(u"ca.pem"_s));
        // Pauses are noted in milliseconds, which lets the tests compare the exact sequence of
        // waits. The handler captures the fixture, so the component must not outlive it; the tests
        // keep theirs in local variables.
        nexo->OnPausar = [this](unsigned ms) { pausas << ms; };
        return nexo;
    }

    // The issuer has to be the company of the client certificate, so the demo notes get its number
    // in place of their own.
    static void daLoja(TNFe &nfe) { nfe.Emit.CNPJCPF = u"11.222.333/0001-81"_s; }

    // Adds a demo note to the component's batch and returns a reference into that batch, so fetch
    // a new one after NotasFiscais().Clear(). The number is part of the access key: two calls with
    // the same number stand for the same note, and another number gives another key.
    NotaFiscal &nfce(TNexoNFe &nexo, int numero = 123)
    {
        NotaFiscal &nota = nexo.NotasFiscais().Add();
        NFCeDemo(nota.NFe());
        daLoja(nota.NFe());
        nota.NFe().Ide.nNF = numero;
        return nota;
    }

    // The component under test writes its files here, and QTemporaryDir removes the folder along
    // with the fixture.
    QTemporaryDir pasta;
    QList<unsigned> pausas;
};

// Follows one note from sending to its processed document: first the state in memory, then the
// file on disk, the schema and signature checks, and last what the server noted about the request.
TEST_F(AutorizacaoTest, SynchronousNFCeBecomesItsProcessedDocument)
{
    auto nexo = componente(TModeloDF::moNFCe, pasta.path());
    NotaFiscal &nota = nfce(*nexo);
    // The arguments are the batch number, whether to print, whether to send synchronously and
    // whether to zip.
    ASSERT_TRUE(nexo->Enviar(u"1"_s, false, true, false)) << nexo->log.join(u'\n').toStdString();

    TNFeRecepcao &envio = nexo->WebServices().Enviar();
    EXPECT_EQ(envio.cStat, 100);
    EXPECT_EQ(envio.Protocolo.size(), 15);
    EXPECT_TRUE(nota.Autorizada());
    EXPECT_EQ(nota.NFe().procNFe.nProt, envio.Protocolo);
    // The digest in the protocol must equal the one in the note's signature; this ties the
    // authorisation to this exact content and not just to its key.
    EXPECT_EQ(nota.NFe().procNFe.digVal, nota.NFe().signature.DigestValue);
    EXPECT_EQ(nexo->Status(), TStatusNexoNFe::stIdle);

    const QString processado = nota.XMLOriginal();
    EXPECT_TRUE(processado.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc"_s));
    // The copy on disk must match the text in memory after the protocol is merged, not the note as
    // it was before sending.
    EXPECT_EQ(lerArquivoTNFeAutorizacao(nota.NomeArq), processado);
    EXPECT_TRUE(nota.NomeArq.endsWith(u'/' + nota.NumID() + u"-nfe.xml"_s));
    // The validator returns the schema errors as text, so an empty string means that the document
    // is valid.
    EXPECT_EQ(ValidarComLibxml2(processado, PastaSchemasNFe() + u"/procNFe_v4.00.xsd"_s), QString());
    QString saida;
    // Wrapping the note in nfeProc must leave the signed part intact; a change to its content or
    // namespaces would break the signature. The tool's output is kept for the failure message.
    EXPECT_TRUE(xmlsecVerifica(processado, pasta.path(), saida)) << saida.toStdString();

    const QJsonObject pedido = servidor->Pedidos().first().toObject();
    EXPECT_EQ(pedido[u"servico"_s].toString(), u"NFeAutorizacao4"_s);
    EXPECT_EQ(pedido[u"assinatura"_s].toString(), u"ok"_s);
    EXPECT_EQ(pedido[u"schema"_s].toString(), u"ok"_s);
    EXPECT_FALSE(pedido[u"zip"_s].toBool());
    // The names of the saved request and answer start with the batch number given to Enviar.
    EXPECT_TRUE(QFile::exists(pasta.filePath(u"1-env-lot.xml"_s)));
    EXPECT_TRUE(QFile::exists(pasta.filePath(u"1-pro-lot.xml"_s)));

    // The next batch of the same number in the same second keeps its own files.
    NotaFiscal &segunda = nfce(*nexo, 124);
    nexo->NotasFiscais().Clear();
    Q_UNUSED(segunda)
    NotaFiscal &outra = nfce(*nexo, 124);
    ASSERT_TRUE(nexo->Enviar(u"1"_s, false, true, false));
    EXPECT_TRUE(outra.Autorizada());
    // Since 1-env-lot.xml is taken, the second sending of batch 1 goes to 1-2-env-lot.xml.
    EXPECT_TRUE(lerArquivoTNFeAutorizacao(pasta.filePath(u"1-2-env-lot.xml"_s)).contains(outra.NumID()));
    // The first file must not have been overwritten. A missing file would pass this check as well,
    // but its existence was verified after the first sending.
    EXPECT_FALSE(lerArquivoTNFeAutorizacao(pasta.filePath(u"1-env-lot.xml"_s)).contains(outra.NumID()));
}

// Sends two notes in one zipped batch, gets a receipt, and queries that receipt until the batch is
// processed; both protocols must then reach their own notes.
TEST_F(AutorizacaoTest, AsynchronousZippedBatchWaitsForItsReceipt)
{
    auto nexo = componente(TModeloDF::moNFe, pasta.path());
    // Two attempts here mean two further queries after the first one, so up to three in all.
    nexo->Configuracoes().WebServices().setTentativas(2);
    nexo->Configuracoes().WebServices().setIntervaloTentativas(200);
    nexo->Configuracoes().WebServices().AguardarConsultaRet = 500;
    for (int numero : {7, 8}) {
        NotaFiscal &nota = nexo->NotasFiscais().Add();
        NFeDemo(nota.NFe());
        daLoja(nota.NFe());
        // The environment of the note must match the component's, or Enviar refuses the batch
        // before sending, as BatchesThatCannotBeSent checks.
        nota.NFe().Ide.tpAmb = TTipoAmbiente::taHomologacao;
        nota.NFe().Ide.nNF = numero;
    }
    // The script supplies the first two receipt answers, both "still processing"; once it is used
    // up, the server answers by itself, so the third query finds the batch processed.
    servidor->Roteiro(u"NFeRetAutorizacao4"_s, u"[{\"cStat\": 105}, {\"cStat\": 105}]"_s);
    ASSERT_TRUE(nexo->Enviar(u"42"_s, false, false, true)) << nexo->log.join(u'\n').toStdString();

    // The sending service keeps the status of the batch's receipt, 103, while the final result is
    // read from Retorno() further down.
    EXPECT_EQ(nexo->WebServices().Enviar().cStat, 103);
    // The first pause is AguardarConsultaRet, before the first query; the other two come between
    // queries. They are 1000 and not 200, so an interval this short is not used as given.
    EXPECT_EQ(pausas, (QList<unsigned>{500, 1000, 1000}));
    const QJsonArray pedidos = servidor->Pedidos();
    // One batch plus three receipt queries. This is an ASSERT because the lines below index into
    // the list.
    ASSERT_EQ(pedidos.size(), 4);
    EXPECT_TRUE(pedidos[0].toObject()[u"zip"_s].toBool());
    EXPECT_TRUE(pedidos[0].toObject()[u"acao"_s].toString().endsWith(u"/nfeAutorizacaoLoteZIP"_s));
    EXPECT_EQ(pedidos[0].toObject()[u"schema"_s].toString(), u"ok"_s);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(pedidos[i].toObject()[u"servico"_s].toString(), u"NFeRetAutorizacao4"_s);
    for (int i = 0; i < 2; ++i) {
        const NotaFiscal &nota = nexo->NotasFiscais()[i];
        EXPECT_TRUE(nota.Autorizada()) << i;
        EXPECT_TRUE(nota.XMLOriginal().contains(u"<nfeProc"_s));
        EXPECT_EQ(ValidarComLibxml2(nota.XMLOriginal(), PastaSchemasNFe() + u"/procNFe_v4.00.xsd"_s), QString());
    }
    EXPECT_EQ(nexo->WebServices().Retorno().cStat, 100);
    EXPECT_EQ(nexo->Status(), TStatusNexoNFe::stIdle);
}

TEST_F(AutorizacaoTest, ReceiptStillInProcessingAfterTheAttemptsIsAFailure)
{
    auto nexo = componente(TModeloDF::moNFe, pasta.path());
    nexo->Configuracoes().WebServices().setTentativas(1);
    NotaFiscal &nota = nexo->NotasFiscais().Add();
    NFeDemo(nota.NFe());
    daLoja(nota.NFe());
    nota.NFe().Ide.tpAmb = TTipoAmbiente::taHomologacao;
    // Three answers are scripted although the sending uses up two: with one attempt configured
    // there is a first query and one retry. The third is left for the separate receipt query
    // below.
    servidor->Roteiro(u"NFeRetAutorizacao4"_s, u"[{\"cStat\": 105}, {\"cStat\": 105}, {\"cStat\": 105}]"_s);
    // mensagemDe returns the text of the failure raised by the call, or "(sem falha)" when there
    // is none.
    EXPECT_EQ(mensagemDe([&] { nexo->Enviar(u"5"_s, false, false, false); }), u"Lote em processamento"_s);
    EXPECT_EQ(servidor->Pedidos().size(), 3);  // the batch and two receipt queries
    // The wait before the first query is noted even when it is zero.
    EXPECT_EQ(pausas, (QList<unsigned>{0, 1000}));
    EXPECT_FALSE(nota.XMLOriginal().contains(u"<nfeProc"_s));

    // The receipt asked for on its own: one exchange per call, no pause, and the note left as it is.
    TNFeRecibo &recibo = nexo->WebServices().Recibo();
    // The receipt number has to be handed over from the sending service, which kept it although
    // the sending as a whole failed.
    recibo.Recibo = nexo->WebServices().Enviar().Recibo;
    EXPECT_FALSE(recibo.Executar());  // the third answer of the script
    EXPECT_EQ(recibo.cStat, 105);
    // The script is now used up, so the server gives its own answer: 104, batch processed.
    // Executar is true for 104 and false for 105.
    EXPECT_TRUE(recibo.Executar());
    EXPECT_EQ(recibo.cStat, 104);
    EXPECT_EQ(servidor->Pedidos().size(), 5);
    EXPECT_EQ(pausas.size(), 2);
    ASSERT_EQ(recibo.NFeRetorno().ProtDFe.size(), 1);
    EXPECT_EQ(recibo.NFeRetorno().ProtDFe.first().cStat, 100);
    EXPECT_EQ(recibo.NFeRetorno().ProtDFe.first().chDFe, nota.NumID());
    // The protocol has arrived, yet the receipt query by itself does not merge it into the note;
    // the text and the protocol number stay as they were.
    EXPECT_FALSE(nota.XMLOriginal().contains(u"<nfeProc"_s));
    EXPECT_TRUE(nota.NFe().procNFe.nProt.isEmpty());
    EXPECT_EQ(nexo->Status(), TStatusNexoNFe::stIdle);
}

// The authority keeps a note it authorised: sent again, it is a duplicate, and the protocol query
// finds it and completes the note.
TEST_F(AutorizacaoTest, DuplicateIsRecoveredByTheProtocolQuery)
{
    // The first component has its own folder, so nothing it saved can help the second one; what
    // they share is the server and the notes it remembers.
    QTemporaryDir outraPasta;
    auto primeiro = componente(TModeloDF::moNFCe, outraPasta.path());
    nfce(*primeiro);
    ASSERT_TRUE(primeiro->Enviar(u"1"_s, false, true, false));
    const QString protocolo = primeiro->WebServices().Enviar().Protocolo;

    auto nexo = componente(TModeloDF::moNFCe, pasta.path());
    // Same default number as the first component's note, hence the same key and the duplicate.
    NotaFiscal &nota = nfce(*nexo);
    // The authority names the protocol of the earlier authorisation in the reason.
    const QString mensagem = mensagemDe([&] { nexo->Enviar(u"2"_s, false, true, false); });
    EXPECT_TRUE(mensagem.startsWith(u"Rejeicao: Duplicidade de NF-e [nProt:"_s + protocolo + u"][dhAut:"_s))
        << mensagem.toStdString();
    EXPECT_EQ(nexo->WebServices().Enviar().cStat, 204);
    EXPECT_FALSE(nota.XMLOriginal().contains(u"<nfeProc"_s));

    // Called without a key, the query covers the notes of the batch and merges the protocol found
    // into them; this turns the rejected note into a processed document.
    ASSERT_TRUE(nexo->Consultar());
    EXPECT_EQ(nexo->WebServices().Consulta().cStat, 100);
    EXPECT_EQ(nexo->WebServices().Consulta().Protocolo, protocolo);
    EXPECT_TRUE(nota.Autorizada());
    EXPECT_EQ(nota.NFe().procNFe.nProt, protocolo);
    EXPECT_TRUE(nota.XMLOriginal().contains(u"<nfeProc"_s));
    EXPECT_EQ(lerArquivoTNFeAutorizacao(nota.CalcularNomeArquivoCompleto()), nota.XMLOriginal());
    EXPECT_EQ(servidor->Pedidos().last().toObject()[u"schema"_s].toString(), u"ok"_s);
}

// Runs one note through a table of scripted answers and checks that message, status, printing, the
// text in memory and the file on disk agree in each case.
TEST_F(AutorizacaoTest, AnswersThatAreNoAuthorisation)
{
    const QString motivoEspecial = u"Autorizado o uso da NF-e & <conferir>"_s;
    struct Caso {
        const char *nome;
        QString roteiro;
        QString mensagem;  // empty: Enviar answers True
        // This is the status sent by the authority, not the verdict of the component. In the
        // digest and foreign key cases it stays 100, because the answer claims an authorisation
        // that the component then refuses.
        int cStat;
        bool processado;  // the note's text becomes its nfeProc
    };
    // A denial fails the sending but is still merged, since it comes with a protocol for the note.
    // The foreign key has the same issuer as the note but carries number 1, while the note sent is
    // 123, so it matches nothing in the batch.
    const Caso casos[] = {
        {"denied", u"[{\"cStat\": 110, \"xMotivo\": \"Uso Denegado\"}]"_s, u"Uso Denegado"_s, 110, true},
        {"duplicate with another digest", u"[{\"cStat\": 539, \"xMotivo\": \"Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso\"}]"_s,
         u"Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso"_s, 539, false},
        {"batch refused", u"[{\"cStatLote\": 225, \"xMotivo\": \"Rejeicao: Falha no Schema XML do lote de NFe\"}]"_s,
         u"Rejeicao: Falha no Schema XML do lote de NFe"_s, 225, false},
        {"digest of another document", u"[{\"digVal\": \"AAAAAAAAAAAAAAAAAAAAAAAAAAA=\"}]"_s,
         u"\r\nDigestValue do documento %1 não confere."_s, 100, false},
        {"protocol of another key", u"[{\"chNFe\": \"35250111222333000181650010000000011000000010\"}]"_s,
         u"\r\nO protocolo recebido é da chave 35250111222333000181650010000000011000000010, que não está no "
         "lote enviado."_s, 100, false},
        {"text with & and <", u"[{\"cStat\": 100, \"xMotivo\": \""_s + motivoEspecial + u"\"}]"_s, QString(), 100, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Every case sends the same note, so the server is cleared first, and the script must be
        // set after that.
        servidor->Limpar();
        servidor->Roteiro(u"NFeAutorizacao4"_s, caso.roteiro);
        QTemporaryDir destino;
        auto nexo = componente(TModeloDF::moNFCe, destino.path());
        DanfeContador danfe;
        nexo->setDANFE(&danfe);
        NotaFiscal &nota = nfce(*nexo);
        // Printing is requested in every case, so a count of zero shows that a failure stopped it.
        const QString mensagem = mensagemDe([&] { nexo->Enviar(u"1"_s, true, true, false); });
        if (caso.mensagem.isEmpty()) {
            EXPECT_EQ(mensagem, u"(sem falha)"_s);
            EXPECT_EQ(danfe.impressos, 1);
        } else {
            // The key is not known until the note has been generated, so the table holds %1 in its
            // place. Messages without the marker are compared as they are, because QString::arg
            // warns when there is nothing to replace.
            EXPECT_EQ(mensagem, caso.mensagem.contains(u"%1"_s) ? caso.mensagem.arg(nota.NumID()) : caso.mensagem);
            EXPECT_EQ(danfe.impressos, 0);
        }
        EXPECT_EQ(nexo->WebServices().Enviar().cStat, caso.cStat);
        EXPECT_EQ(nota.XMLOriginal().contains(u"<nfeProc"_s), caso.processado);
        const QString arquivo = lerArquivoTNFeAutorizacao(nota.CalcularNomeArquivoCompleto());
        EXPECT_EQ(arquivo.contains(u"<nfeProc"_s), caso.processado);
        // Also proves that the file exists, as an empty text is not well formed: a note that was
        // refused still has its own XML on disk.
        EXPECT_TRUE(bemFormado(arquivo));
        if (caso.processado) {
            EXPECT_EQ(ValidarComLibxml2(arquivo, PastaSchemasNFe() + u"/procNFe_v4.00.xsd"_s), QString());
            // A processed document is not necessarily an authorised one: status 110 must set
            // Denegada and leave Autorizada false.
            EXPECT_EQ(nota.Denegada(), caso.cStat == 110);
            EXPECT_EQ(nota.Autorizada(), caso.cStat == 100);
        } else {
            // An answer that was not merged must leave no trace in the note, neither a protocol
            // number nor a confirmed state.
            EXPECT_TRUE(nota.NFe().procNFe.nProt.isEmpty());
            EXPECT_FALSE(nota.Confirmada());
        }
        // The reason must come back with its plain & and <, while the file checked above holds
        // them escaped; escaping twice or not at all would show up in one of the two.
        if (caso.mensagem.isEmpty())
            EXPECT_EQ(nota.Msg(), motivoEspecial);
    }
}

// Each refusal here is decided by the component alone, before any exchange with the server.
TEST_F(AutorizacaoTest, BatchesThatCannotBeSent)
{
    auto nexo = componente(TModeloDF::moNFCe, pasta.path());
    nfce(*nexo, 1);
    nfce(*nexo, 2);
    // Sent asynchronously, a batch of this model is limited to one note, so two are already too
    // many.
    EXPECT_EQ(mensagemDe([&] { nexo->Enviar(u"1"_s, false, false, false); }),
              u"ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2"_s);

    nexo->NotasFiscais().Clear();
    NotaFiscal &producao = nfce(*nexo);
    producao.NFe().Ide.tpAmb = TTipoAmbiente::taProducao;
    EXPECT_EQ(mensagemDe([&] { nexo->Enviar(u"1"_s, false, true, false); }),
              u"Ambiente do XML (tpAmb) é diferente do configurado no Componente (Configuracoes.WebServices.Ambiente)"_s);

    nexo->NotasFiscais().Clear();
    EXPECT_EQ(mensagemDe([&] { nexo->Enviar(u"1"_s, false, true, false); }), u"ERRO: Nenhuma NF-e adicionada ao Lote"_s);
    // Blank notes are enough, because the count is checked before their content; 51 is the first
    // number above the limit of 50.
    for (int i = 0; i < 51; ++i)
        nexo->NotasFiscais().Add();
    EXPECT_EQ(mensagemDe([&] { nexo->Enviar(u"1"_s, false, true, false); }),
              u"ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"_s);

    // Taken by the log handler, the refusal is still no success.
    nexo->tomarErros = true;
    // With tomarErros the failure no longer reaches the caller as an exception, so the return
    // value is what tells it that nothing was sent.
    EXPECT_FALSE(nexo->Enviar(u"1"_s, false, true, false));
    EXPECT_EQ(servidor->Pedidos().size(), 0);
}

// Through the integrator each service names its method (H for homologation); the authorisation and a
// cancellation carry the note's version, key, moment and total.
TEST_F(AutorizacaoTest, ServicesThroughTheIntegrator)
{
    auto nexo = componente(TModeloDF::moNFCe, pasta.path());
    IntegradorAnotador integrador;
    nexo->setIntegrador(&integrador);
    // The empty answers make the services fail after sending; with the errors taken by the
    // handler, the test can go on to the next command.
    nexo->tomarErros = true;
    NotaFiscal &nota = nfce(*nexo);
    nota.NFe().Ide.dEmi = QDateTime(QDate(2024, 5, 10), QTime(8, 1, 2));
    // The key contains the year and month of issue, so the note is generated again after the date
    // is set and before NumID is read.
    nota.GerarXML();
    const QString chave = nota.NumID();
    const QString valor = nota.NFe().Total.ICMSTot.vNF.toDecimal().toString(2);
    // A zero total would make the later check on ValorNFCe prove little.
    ASSERT_NE(valor, u"0.00"_s);

    nexo->Enviar(u"1"_s, false, true, false);
    nexo->Consultar(chave);
    nexo->NotasFiscais().Clear();
    // Querying by key emptied the batch. The same number and moment rebuild the note under the
    // same key, so the cancellation can take its moment and total from it.
    nfce(*nexo).NFe().Ide.dEmi = QDateTime(QDate(2024, 5, 10), QTime(8, 1, 2));
    nexo->NotasFiscais()[0].GerarXML();
    TInfEvento &cancelamento = nexo->EventoNFe().Evento.New().InfEvento;
    cancelamento.tpEvento = TTpEvento::teCancelamento;
    cancelamento.chNFe = chave;
    cancelamento.dhEvento = QDateTime(QDate(2024, 5, 10), QTime(9, 0, 0));
    cancelamento.detEvento.nProt = u"135240000012345"_s;
    cancelamento.detEvento.xJust = u"Venda desfeita a pedido do cliente"_s;
    nexo->EnviarEvento(3);

    // One command for each of the three calls, in the order of the calls; the indexes below rely
    // on this.
    ASSERT_EQ(integrador.comandos.size(), 3) << nexo->log.join(u'\n').toStdString();
    EXPECT_EQ(integrador.comandos[0].metodo, u"HNfeAutorizacaoLote12"_s);
    EXPECT_EQ(integrador.comandos[1].metodo, u"HNfeConsulta2Soap12"_s);
    EXPECT_EQ(integrador.comandos[2].metodo, u"HRecepcaoEvento"_s);
    // The moment is written as year to second without separators: 10 May 2024, 08:01:02 becomes
    // 20240510080102.
    const QStringList daNota = {u"versaoDados=4.00"_s, u"NumeroNFCe="_s + chave,
                                u"DataHoraNFCeGerado=20240510080102"_s, u"ValorNFCe="_s + valor};
    for (const QString &parametro : daNota) {
        EXPECT_TRUE(integrador.comandos[0].parametros.contains(parametro)) << parametro.toStdString();
        EXPECT_TRUE(integrador.comandos[2].parametros.contains(parametro)) << parametro.toStdString();
    }
    EXPECT_TRUE(integrador.comandos[1].parametros.contains(u"versaoDados=4.00"_s));
    // The query sends its data version but none of the note's own parameters, even though it asks
    // about a key.
    EXPECT_FALSE(integrador.comandos[1].parametros.join(u'\n').contains(u"NumeroNFCe"_s));
}

TEST_F(AutorizacaoTest, QueryOfAKey)
{
    auto nexo = componente(TModeloDF::moNFCe, pasta.path());
    NotaFiscal &nota = nfce(*nexo);
    nota.GerarXML();
    const QString chave = nota.NumID();
    TNFeConsulta &consulta = nexo->WebServices().Consulta();
    // One digit short of the 44 of a key: the setter itself refuses it and quotes the text it was
    // given.
    EXPECT_EQ(mensagemDe([&] { consulta.setNFeChave(chave.left(43)); }), u"Chave \""_s + chave.left(43) + u"\" inválida."_s);
    QString espacada;
    // Splits the key into 11 groups of four, each followed by a space, as it is printed for
    // reading; the setter must reduce the 55 characters to the 44 digits.
    for (int i = 0; i < 44; i += 4)
        espacada += chave.mid(i, 4) + u' ';
    consulta.setNFeChave(espacada);
    EXPECT_EQ(consulta.NFeChave(), chave);

    // With a key the batch is emptied; an unknown note is no failure of Consultar.
    EXPECT_TRUE(nexo->Consultar(chave));
    EXPECT_TRUE(nexo->NotasFiscais().isEmpty());
    EXPECT_EQ(consulta.cStat, 217);
    EXPECT_EQ(consulta.Msg(), u"Rejeicao: NF-e nao consta na base de dados da SEFAZ"_s);
    // The key goes out without the spaces, and tpAmb 2 is the homologation environment.
    EXPECT_TRUE(servidor->Pedidos().last().toObject()[u"corpo"_s].toString().contains(
        u"<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
        "<xServ>CONSULTAR</xServ><chNFe>"_s + chave + u"</chNFe></consSitNFe>"_s));
    EXPECT_EQ(servidor->Pedidos().last().toObject()[u"schema"_s].toString(), u"ok"_s);

    // The query by key left the batch empty, so without a key there is nothing to ask about, and
    // this time it is a failure.
    EXPECT_EQ(mensagemDe([&] { nexo->Consultar(); }), u"ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"_s);
}

}  // namespace
