// DF-e distribution: the request, the bounded unpacking of the documents, and the exchange with the
// local tax-authority server over mutual TLS (by last NSU, by NSU, by key), with the documents saved
// under names made of their validated keys and the damaged or hostile ones refused one by one.
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"
#include "ServidorSefazTeste.h"
#include "SuiteComServidor.h"

#include "dfe/conf/TArquivosConfNFe.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "nfe/transmission/Gzip.h"
#include "nfe/transmission/TDistDFeInt.h"
#include "nfe/transmission/TDistribuicaoDFe.h"
#include "nfe/transmission/TWebServices.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

const QString ns = u"http://www.portalfiscal.inf.br/nfe"_s;

// Varies only the number, so the same number gives the same key again and different numbers give
// different documents. The hostile-document test relies on this when it builds a key twice to
// replace it.
QString chaveDistribuicao(int numero)
{
    return MontarChaveAcesso(35, u"11222333000181"_s, 1, QDateTime(QDate(2025, 1, 10), QTime(9, 0)), numero, 1,
                             23456781, 55);
}

// Returns an empty string when the file cannot be opened, so a missing file fails a comparison
// with the document's text.
QString lerArquivoTDistribuicaoDFe(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
}

// Summary of an NF-e in which the key appears once, as chNFe. The key is inserted as it is, which
// lets a test put a path in its place. The name holds an escaped ampersand, so reading must turn
// it back into a plain one.
QString resNFe(const QString &ch)
{
    return u"<resNFe xmlns=\""_s + ns + u"\" versao=\"1.01\"><chNFe>"_s + ch
           + u"</chNFe><CNPJ>11222333000181</CNPJ><xNome>FORNECEDOR &amp; FILHOS LTDA</xNome><IE>111222333444</IE>"
             "<dhEmi>2025-01-10T09:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>150.75</vNF><digVal>ZGlnZXN0</digVal>"
             "<dhRecbto>2025-01-10T09:00:05-03:00</dhRecbto><nProt>135250000000101</nProt><cSitNFe>1</cSitNFe>"
             "</resNFe>"_s;
}

// Summary of a cancellation event, type 110111, sequence 1. Those two values and the key later
// form the file name.
QString resEvento(const QString &ch)
{
    return u"<resEvento xmlns=\""_s + ns + u"\" versao=\"1.01\"><cOrgao>35</cOrgao><CNPJ>11222333000181</CNPJ><chNFe>"_s
           + ch
           + u"</chNFe><dhEvento>2025-01-11T10:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
             "</nSeqEvento><xEvento>Cancelamento</xEvento><dhRecbto>2025-01-11T10:00:02-03:00</dhRecbto>"
             "<nProt>135250000000102</nProt></resEvento>"_s;
}

// A processed NF-e with only the old emission date, denied (110).
QString nfeProc(const QString &ch)
{
    // The date stands in dEmi with no time, and the status 110 in the protocol, not in a summary
    // field, so reading must take both from there.
    return u"<nfeProc xmlns=\""_s + ns + u"\" versao=\"4.00\"><NFe><infNFe Id=\"NFe"_s + ch
           + u"\" versao=\"4.00\"><ide><dEmi>2025-01-09</dEmi><tpNF>0</tpNF></ide><emit><CNPJ>11222333000181</CNPJ>"
             "<xNome>FORNECEDOR</xNome><IE>111222333444</IE></emit><total><ICMSTot><vNF>99.90</vNF></ICMSTot>"
             "</total></infNFe></NFe><protNFe versao=\"4.00\"><infProt><digVal>eA==</digVal><dhRecbto>"
             "2025-01-09T08:00:00-03:00</dhRecbto><nProt>135250000000103</nProt><cStat>110</cStat></infProt>"
             "</protNFe></nfeProc>"_s;
}

// Full correction-letter event with its answer. The key is inserted three times: in the event's
// Id, in its chNFe and in the answer's chNFe.
QString procEvento(const QString &ch)
{
    return u"<procEventoNFe xmlns=\""_s + ns + u"\" versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110110"_s
           + ch + u"01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>"_s + ch
           + u"</chNFe><dhEvento>2025-01-12T11:00:00-03:00</dhEvento><tpEvento>110110</tpEvento><nSeqEvento>1"
             "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Carta de Correcao"
             "</descEvento><xCorrecao>Corrige o endereco</xCorrecao></detEvento></infEvento></evento>"
             "<retEvento versao=\"1.00\"><infEvento Id=\"ID135250000000104\"><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
             "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo><chNFe>"_s
           + ch
           + u"</chNFe><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2025-01-12T11:00:01-03:00"
             "</dhRegEvento><nProt>135250000000104</nProt></infEvento></retEvento></procEventoNFe>"_s;
}

// Describes a document by its plain XML, leaving the server to pack it. docZip below instead hands
// over the Base64 content itself, which is how a test supplies damaged data.
QJsonObject documento(qint64 nsu, const QString &schema, const QString &xml)
{
    return QJsonObject{{u"NSU"_s, nsu}, {u"schema"_s, schema}, {u"xml"_s, xml}};
}

QJsonObject docZip(qint64 nsu, const QString &schema, const QByteArray &base64)
{
    return QJsonObject{{u"NSU"_s, nsu}, {u"schema"_s, schema}, {u"docZip"_s, QString::fromLatin1(base64)}};
}

QString json(const QJsonArray &lista) { return QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact)); }

// A zip archive holding one entry, stored or deflated (the raw deflate of a gzip stream).
QByteArray zip(const QByteArray &dados, bool deflate)
{
    const QByteArray gz = CompactarGzip(dados);
    // A gzip stream from CompactarGzip is treated as a 10-byte header, the raw deflate data and an
    // 8-byte trailer, so dropping 18 bytes in all leaves what a zip entry stores.
    const QByteArray corpo = deflate ? gz.mid(10, gz.size() - 18) : dados;
    // Writes a number in little-endian order, lowest byte first, as the zip format requires:
    // le(20, 2) gives the bytes 20 and 0.
    const auto le = [](quint32 valor, int bytes) {
        QByteArray r;
        for (int i = 0; i < bytes; ++i)
            r.append(char((valor >> (8 * i)) & 0xFF));
        return r;
    };
    // Local file header in its fixed field order: signature, version, flags, method (8 deflated, 0
    // stored), time and date, CRC, packed size, full size, name length, extra length, then the
    // name and the data. The name length of 5 must match a.xml. The CRC stays zero and no central
    // directory follows, so a reader has to work from this header alone.
    return QByteArray("PK\x03\x04", 4) + le(20, 2) + le(0, 2) + le(deflate ? 8 : 0, 2) + le(0, 4) + le(0, 4)
           + le(quint32(corpo.size()), 4) + le(quint32(dados.size()), 4) + le(5, 2) + le(0, 2) + "a.xml" + corpo;
}

// Runs each combination of NSU, key and last NSU through the generator and compares the full XML.
// Only one search group may appear: the NSU comes before the key, and the last NSU is used when
// both are empty.
TEST(DistribuicaoTextoTest, RequestGroups)
{
    struct Caso {
        const char *nome;
        int cUFAutor;
        QString ultNSU, NSU, chave;
        QString esperado;
    };
    const QString k = chaveDistribuicao(123);
    const QString inicio = u"<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
                           "<tpAmb>2</tpAmb>"_s;
    // The first case fills all three fields, and just consNSU comes out. Numbers are padded to 15
    // digits, so 123 becomes 000000000000123 and an empty last NSU becomes fifteen zeros. A state
    // of 0 leaves out cUFAutor.
    const Caso casos[] = {
        {"NSU wins over the key", 35, u"5"_s, u"123"_s, k,
         inicio + u"<cUFAutor>35</cUFAutor><CNPJ>11222333000181</CNPJ><consNSU><NSU>000000000000123</NSU></consNSU>"_s},
        {"key only", 35, QString(), QString(), k,
         inicio + u"<cUFAutor>35</cUFAutor><CNPJ>11222333000181</CNPJ><consChNFe><chNFe>"_s + k
             + u"</chNFe></consChNFe>"_s},
        {"nothing: from zero, no state", 0, QString(), QString(), QString(),
         inicio + u"<CNPJ>11222333000181</CNPJ><distNSU><ultNSU>000000000000000</ultNSU></distNSU>"_s},
        {"an NSU beyond 32 bits", 0, u"999999999999999"_s, QString(), QString(),
         inicio + u"<CNPJ>11222333000181</CNPJ><distNSU><ultNSU>999999999999999</ultNSU></distNSU>"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The arguments after the version supply the namespace attribute, the wrapping element,
        // and the names of the key's group and tag, all visible in the expected text.
        TDistDFeInt pedido(u"1.01"_s, u"xmlns=\""_s + ns + u'"', u"nfeDadosMsg"_s, u"consChNFe"_s, u"chNFe"_s, true);
        pedido.cUFAutor = caso.cUFAutor;
        pedido.CNPJCPF = u"11222333000181"_s;
        pedido.ultNSU = caso.ultNSU;
        pedido.NSU = caso.NSU;
        pedido.Chave = caso.chave;
        EXPECT_TRUE(pedido.GerarXML()) << pedido.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_EQ(pedido.Gerador.ArquivoFormatoXML.toStdString(),
                  (caso.esperado + u"</distDFeInt></nfeDadosMsg>"_s).toStdString());
    }

    // An NSU that is no number of up to 15 digits would restart the download from zero: refused.
    for (const QString &nsu : {u"12a"_s, u"-1"_s, u"1000000000000000"_s}) {
        TDistDFeInt pedido(u"1.01"_s, QString(), QString(), u"consChNFe"_s, u"chNFe"_s, true);
        pedido.ultNSU = nsu;
        EXPECT_EQ(mensagemDe([&] { pedido.GerarXML(); }).toStdString(), ("NSU inválido: " + nsu).toStdString());
    }
}

// Feeds the same text as gzip, deflated zip and stored zip, then tightens the limit and damages
// the data. The limit applies to the unpacked size, whatever the form.
TEST(DescompactacaoTest, FormsTakenAndSizeBounded)
{
    // Eight characters repeated 100 times make 800 bytes, so the limit of size minus one is the
    // 799 quoted in the error.
    const QByteArray texto = QByteArray("<resNFe>").repeated(100);
    QByteArray zlib = CompactarGzip(texto);
    EXPECT_EQ(DescompactarLimitado(CompactarGzip(texto), 1 << 20), texto);
    EXPECT_EQ(DescompactarLimitado(zip(texto, true), 1 << 20), texto);
    EXPECT_EQ(DescompactarLimitado(zip(texto, false), 1 << 20), texto);

    // Exactly at the limit is taken; one byte more is refused, stored or deflated.
    EXPECT_EQ(DescompactarLimitado(CompactarGzip(texto), texto.size()), texto);
    for (const QByteArray &dados : {CompactarGzip(texto), zip(texto, true), zip(texto, false)})
        EXPECT_EQ(mensagemDe([&] { DescompactarLimitado(dados, texto.size() - 1); }).toStdString(),
                  "Documento compactado excede o limite de 799 bytes");

    // Twenty bytes hold the gzip header and only the start of the deflate data, so the stream
    // begins correctly but never ends. It must be refused, not returned in part.
    const QByteArray truncado = CompactarGzip(texto).left(20);
    for (const QByteArray &dados : {QByteArray("texto simples"), truncado, QByteArray()})
        EXPECT_EQ(mensagemDe([&] { DescompactarLimitado(dados, 1 << 20); }).toStdString(), "Dados compactados inválidos");
}

TEST(DistribuicaoLeituraTest, AnswerWithoutDocumentsAndAnExportEndorsement)
{
    // Status 137 with no lote is a valid answer with an empty list. Reading reports failure only
    // for a root element of another name.
    TRetDistDFeInt vazio;
    ASSERT_TRUE(vazio.LerXml(u"<retDistDFeInt xmlns=\""_s + ns + u"\" versao=\"1.01\"><tpAmb>2</tpAmb><cStat>137</cStat>"
                             "<xMotivo>Nenhum documento localizado</xMotivo><ultNSU>000000000000010</ultNSU>"
                             "<maxNSU>000000000000010</maxNSU></retDistDFeInt>"_s));
    EXPECT_EQ(vazio.cStat, 137);
    EXPECT_TRUE(vazio.docZip.isEmpty());
    EXPECT_FALSE(vazio.LerXml(u"<outraResposta/>"_s));

    const QString k = chaveDistribuicao(31);
    // A template for one item: the first arg fills both %1 places with the item number, the second
    // fills %2 with the quantity. Thus arg(1).arg(10) gives item 1 with quantity 10.
    const QString item = u"<itensAverbados><dhEmbarque>2025-01-05T10:00:00-03:00</dhEmbarque><dhAverbacao>"
                         "2025-01-06T10:00:00-03:00</dhAverbacao><nDue>25BR0000000001</nDue><nItem>%1</nItem>"
                         "<nItemDue>%1</nItemDue><qItem>%2</qItem><motAlteracao>1</motAlteracao></itensAverbados>"_s;
    const QString averbacao = u"<procEventoNFe xmlns=\""_s + ns + u"\" versao=\"1.00\"><evento><infEvento Id=\"ID790700"_s
                              + k + u"01\"><tpEvento>790700</tpEvento><chNFe>"_s + k
                              + u"</chNFe><detEvento versao=\"1.00\"><descEvento>Averbacao para Exportacao</descEvento>"_s
                              + item.arg(1).arg(10) + item.arg(2).arg(20)
                              + u"</detEvento></infEvento></evento><retEventoNFe><infEvento><cStat>135</cStat>"
                                "</infEvento></retEventoNFe></procEventoNFe>"_s;
    TRetDistDFeInt ret;
    // Packs the event the way the service does, gzip then Base64, so this covers the path from the
    // answer's text to the fields of the event without a server.
    ASSERT_TRUE(ret.LerXml(u"<retDistDFeInt versao=\"1.01\"><cStat>138</cStat><loteDistDFeInt><docZip NSU=\"000000000000011\" "
                           "schema=\"procEventoNFe_v1.00.xsd\">"_s
                           + QString::fromLatin1(CompactarGzip(averbacao.toUtf8()).toBase64())
                           + u"</docZip></loteDistDFeInt></retDistDFeInt>"_s));
    ASSERT_EQ(ret.docZip.size(), 1);
    const TprocEvento &evento = ret.docZip[0].procEvento;
    EXPECT_EQ(evento.tpEvento, TTpEvento::teAverbacaoExportacao);
    // The repeated itensAverbados elements must become separate entries in document order, each
    // with its own number and quantity.
    ASSERT_EQ(evento.detEvento.itensAverbados.size(), 2);
    EXPECT_EQ(evento.detEvento.itensAverbados[0].qItem, 10);
    EXPECT_EQ(evento.detEvento.itensAverbados[1].nItem, 2);
    EXPECT_EQ(evento.detEvento.itensAverbados[1].nDue.toStdString(), "25BR0000000001");
    EXPECT_EQ(evento.RetinfEvento.cStat, 135);
}

// ---- against the local tax-authority server ----------------------------------------------------

class DistribuicaoSefazTest : public SuiteComServidor {
protected:
    // Prepares the component as the tests below need it: distribution requests routed to the local
    // server, mutual TLS with that server's files, and events saved to disk.
    void SetUp() override
    {
        SuiteComServidor::SetUp();
        if (IsSkipped())
            return;
        // Works in a subfolder of the temporary one. A file written outside it but still under the
        // temporary folder can then be noticed, and a test can delete the subfolder without
        // touching its parent.
        nexo = std::make_unique<ComponenteNFe>(pasta.path() + u"/kivo"_s, TModeloDF::moNFe);
        nexo->usarTabela(u"[NFe_AN_H]\nNFeDistribuicaoDFe_1.01="_s + servidor->Url(u"ws/NFeDistribuicaoDFe.asmx"_s)
                         + u'\n');
        nexo->usarCertificado(servidor->Arquivo(u"cliente.pfx"_s), ServidorSefazTeste::Senha());
        nexo->SSL()->setArquivoCA(servidor->Arquivo(u"ca.pem"_s));
        nexo->Configuracoes().Arquivos().SalvarEvento = true;
    }

    TDistribuicaoDFe &dist() { return nexo->WebServices().DistribuicaoDFe(); }

    // Outlives the component, which is declared after it and therefore destroyed first.
    QTemporaryDir pasta;
    std::unique_ptr<ComponenteNFe> nexo;
};

// Takes one document of each kind through download, reading and saving, then repeats the query
// from the last NSU, and once more with event saving off.
TEST_F(DistribuicaoSefazTest, ByLastNSUEveryKindIsReadAndSaved)
{
    const QString k1 = chaveDistribuicao(1), k2 = chaveDistribuicao(2), k3 = chaveDistribuicao(3), k4 = chaveDistribuicao(4);
    servidor->Documentos(json({documento(1, u"resNFe_v1.01.xsd"_s, resNFe(k1)),
                               documento(2, u"resEvento_v1.01.xsd"_s, resEvento(k2)),
                               documento(3, u"procNFe_v4.00.xsd"_s, nfeProc(k3)),
                               documento(4, u"procEventoNFe_v1.00.xsd"_s, procEvento(k4))}));
    // The CNPJ is given with punctuation here and as plain digits in the later calls; both forms
    // must work.
    ASSERT_TRUE(nexo->DistribuicaoDFePorUltNSU(35, u"11.222.333/0001-81"_s, u"0"_s)) << nexo->log.join(u'\n').toStdString();

    const QJsonObject pedido = servidor->Pedidos().last().toObject();
    // The server's own verdict on the request it received, in addition to the text checks that
    // follow.
    EXPECT_EQ(pedido[u"schema"_s].toString().toStdString(), "ok");
    EXPECT_TRUE(pedido[u"corpo"_s].toString().contains(u"<nfeDistDFeInteresse xmlns=\"http://www.portalfiscal.inf.br/"
                                                       "nfe/wsdl/NFeDistribuicaoDFe\"><nfeDadosMsg><distDFeInt"_s));
    // Unlike the CSC service, this one sends no SOAP header.
    EXPECT_FALSE(pedido[u"corpo"_s].toString().contains(u"Header"_s));

    // Refers to the service's own answer, so the checks on it come before the next query brings a
    // new one.
    const TRetDistDFeInt &ret = dist().retDistDFeInt();
    EXPECT_EQ(ret.cStat, 138);
    EXPECT_EQ(ret.ultNSU.toStdString(), "000000000000004");
    EXPECT_EQ(ret.maxNSU.toStdString(), "000000000000004");
    ASSERT_EQ(ret.docZip.size(), 4);
    // Names follow the kind of document: the key and a suffix for a note, and for an event its
    // type, key and two-digit sequence. Event 110111 with sequence 1 on k2 becomes 110111, k2,
    // 01-resEventoNFe.xml.
    const QStringList nomes{k1 + u"-resNFe.xml"_s, u"110111"_s + k2 + u"01-resEventoNFe.xml"_s, k3 + u"-nfe.xml"_s,
                            u"110110"_s + k4 + u"01-procEventoNFe.xml"_s};
    ASSERT_EQ(dist().ListaArqs.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TdocZipCollectionItem &item = ret.docZip[i];
        EXPECT_TRUE(item.Erro.isEmpty()) << item.Erro.toStdString();
        EXPECT_EQ(QFileInfo(dist().ListaArqs[i]).fileName().toStdString(), nomes[i].toStdString());
        EXPECT_EQ(item.NomeArq, dist().ListaArqs[i]);
        EXPECT_TRUE(item.NomeArq.startsWith(pasta.path() + u"/kivo/"_s)) << item.NomeArq.toStdString();
        // The file must match the XML kept in memory. The samples have no XML declaration, so the
        // one checked next is added while reading.
        EXPECT_EQ(lerArquivoTDistribuicaoDFe(item.NomeArq), item.XML);
        EXPECT_TRUE(item.XML.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><"_s));
    }
    EXPECT_EQ(ret.docZip[0].schema, TSchemaDFe::schresNFe);
    EXPECT_EQ(ret.docZip[0].resDFe.xNome.toStdString(), "FORNECEDOR & FILHOS LTDA");
    // The raw value counts ten-thousandths: 150.75 times 10000 is 1507500, and 99.90 further down
    // is 999000.
    EXPECT_EQ(ret.docZip[0].resDFe.vNF, Currency::fromRaw(1507500));
    EXPECT_EQ(ret.docZip[0].resDFe.tpNF, TTipoNFe::tnSaida);
    EXPECT_EQ(ret.docZip[1].resEvento.tpEvento, TTpEvento::teCancelamento);
    EXPECT_EQ(ret.docZip[2].resDFe.chDFe, k3);
    // Comes from dEmi, as this sample has no dhEmi; the status 110 likewise becomes the denied
    // situation.
    EXPECT_EQ(ret.docZip[2].resDFe.dhEmi.date(), QDate(2025, 1, 9));
    EXPECT_EQ(ret.docZip[2].resDFe.cSitDFe, TSituacaoDFe::snDenegado);
    EXPECT_EQ(ret.docZip[2].resDFe.vNF, Currency::fromRaw(999000));
    EXPECT_EQ(ret.docZip[3].procEvento.tpEvento, TTpEvento::teCCe);
    EXPECT_EQ(ret.docZip[3].procEvento.detEvento.xCorrecao.toStdString(), "Corrige o endereco");
    EXPECT_EQ(ret.docZip[3].procEvento.RetinfEvento.cStat, 135);

    // From the last NSU received: nothing more, no files listed.
    ASSERT_TRUE(nexo->DistribuicaoDFePorUltNSU(35, u"11222333000181"_s, ret.ultNSU));
    EXPECT_EQ(dist().retDistDFeInt().cStat, 137);
    EXPECT_TRUE(dist().retDistDFeInt().docZip.isEmpty());
    EXPECT_TRUE(dist().ListaArqs.isEmpty());

    // Without event saving, events are listed but not written.
    QDir(pasta.path() + u"/kivo"_s).removeRecursively();
    nexo->Configuracoes().Arquivos().SalvarEvento = false;
    // Starting after NSU 1 leaves documents 2, 3 and 4. Of these only the middle one is a note, so
    // it alone is written although all three names are listed.
    ASSERT_TRUE(nexo->DistribuicaoDFePorUltNSU(35, u"11222333000181"_s, u"1"_s));
    ASSERT_EQ(dist().ListaArqs.size(), 3);
    EXPECT_FALSE(QFileInfo::exists(dist().ListaArqs[0]));
    EXPECT_TRUE(QFileInfo::exists(dist().ListaArqs[1]));
    EXPECT_FALSE(QFileInfo::exists(dist().ListaArqs[2]));
}

// Checks the two direct searches, by a single NSU and by key, with numbers that would be cut short
// in a 32-bit integer.
TEST_F(DistribuicaoSefazTest, ByNSUBeyond32BitsAndByKey)
{
    const QString k1 = chaveDistribuicao(11), k2 = chaveDistribuicao(12);
    // 3000000000 is above the signed 32-bit maximum of 2147483647, and 999999999999999 is the
    // largest number that fits in 15 digits.
    servidor->Documentos(json({documento(3000000000LL, u"resNFe_v1.01.xsd"_s, resNFe(k1)),
                               documento(999999999999999LL, u"procNFe_v4.00.xsd"_s, nfeProc(k2))}));
    ASSERT_TRUE(nexo->DistribuicaoDFePorNSU(35, u"11222333000181"_s, u"3000000000"_s))
        << nexo->log.join(u'\n').toStdString();
    EXPECT_TRUE(servidor->Pedidos().last().toObject()[u"corpo"_s].toString().contains(
        u"<consNSU><NSU>000003000000000</NSU></consNSU>"_s));
    ASSERT_EQ(dist().retDistDFeInt().docZip.size(), 1);
    EXPECT_EQ(dist().retDistDFeInt().docZip[0].NSU.toStdString(), "000003000000000");
    // The highest NSU on the server is reported although only the document asked for was returned.
    EXPECT_EQ(dist().retDistDFeInt().maxNSU.toStdString(), "999999999999999");

    ASSERT_TRUE(nexo->DistribuicaoDFePorChaveNFe(35, u"11222333000181"_s, k2));
    EXPECT_TRUE(servidor->Pedidos().last().toObject()[u"corpo"_s].toString().contains(
        u"<consChNFe><chNFe>"_s + k2 + u"</chNFe></consChNFe>"_s));
    ASSERT_EQ(dist().ListaArqs.size(), 1);
    EXPECT_EQ(QFileInfo(dist().ListaArqs[0]).fileName(), k2 + u"-nfe.xml"_s);
    EXPECT_TRUE(QFileInfo::exists(dist().ListaArqs[0]));

    // A refusal of the authority is raised with its text.
    servidor->Roteiro(u"NFeDistribuicaoDFe"_s, u"[{\"cStat\": 656, \"xMotivo\": \"Rejeicao: Consumo Indevido\"}]"_s);
    EXPECT_EQ(mensagemDe([&] { nexo->DistribuicaoDFePorUltNSU(35, u"11222333000181"_s, u"0"_s); }).toStdString(),
              "Rejeicao: Consumo Indevido");
}

// Puts eight bad documents before a good one in a single answer. The query as a whole must
// succeed: each bad one keeps its own error and gets no file, and reading goes on to the next.
TEST_F(DistribuicaoSefazTest, HostileAndDamagedDocumentsAreRefusedOneByOne)
{
    const QString bom = chaveDistribuicao(21);
    // Far beyond the limit once inflated, a few kilobytes on the wire.
    const QByteArray bomba = CompactarGzip(QByteArray(16 * 1024 * 1024, ' ')).toBase64();
    // Replaces the key by a relative path. If it were used unchecked in the file name, the
    // document would land outside the download folder, at the /tmp path tested below.
    const QString fuga = resNFe(chaveDistribuicao(22)).replace(chaveDistribuicao(22), u"../../../../../../tmp/kivo-fuga"_s);
    // Everything but the NSU is valid here; NSUTexto supplies a text that is no number, so the
    // refusal can come only from that.
    QJsonObject nsuRuim = documento(8, u"resNFe_v1.01.xsd"_s, resNFe(chaveDistribuicao(23)));
    nsuRuim[u"NSUTexto"_s] = u"../8"_s;
    servidor->Documentos(json({
        docZip(1, u"resNFe_v1.01.xsd"_s, bomba),
        documento(2, u"resNFe_v1.01.xsd"_s, fuga),
        docZip(3, u"resNFe_v1.01.xsd"_s, "@@@@"),
        docZip(4, u"resNFe_v1.01.xsd"_s, QByteArray("<resNFe/>").toBase64()),
        documento(5, u"resXYZ_v1.00.xsd"_s, resNFe(chaveDistribuicao(24))),
        documento(6, u"resNFe_v1.01.xsd"_s, u"<outroDocumento/>"_s),
        documento(7, u"resCTe_v1.00.xsd"_s, resNFe(chaveDistribuicao(25)).replace(u"resNFe"_s, u"resCTe"_s)),
        nsuRuim,
        documento(9, u"resNFe_v1.01.xsd"_s, resNFe(bom)),
    }));
    ASSERT_TRUE(nexo->DistribuicaoDFePorUltNSU(35, u"11222333000181"_s, u"0"_s)) << nexo->log.join(u'\n').toStdString();
    const QList<TdocZipCollectionItem> &docs = dist().retDistDFeInt().docZip;
    ASSERT_EQ(docs.size(), 9);
    // In the order of documents 1 to 8; each entry is only a part of the message, compared without
    // regard to case.
    const char *erros[] = {"Documento compactado excede o limite", "Chave do DFe inválida", "não está em Base64",
                           "Dados compactados inválidos", "não é um valor TSchemaDFe válido", "conteúdo desconhecido", "conteúdo desconhecido",
                           "NSU inválido"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(docs[i].Erro.contains(QString::fromUtf8(erros[i]), Qt::CaseInsensitive)) << docs[i].Erro.toStdString();
        EXPECT_TRUE(docs[i].NomeArq.isEmpty());
    }
    // The good document after them is read and saved; nothing left the download folder.
    EXPECT_TRUE(docs[8].Erro.isEmpty()) << docs[8].Erro.toStdString();
    // One entry in the list proves that refused documents leave no empty or partial names behind.
    ASSERT_EQ(dist().ListaArqs, QStringList{docs[8].NomeArq});
    EXPECT_EQ(QFileInfo(docs[8].NomeArq).fileName(), bom + u"-resNFe.xml"_s);
    EXPECT_FALSE(QFileInfo::exists(u"/tmp/kivo-fuga-resNFe.xml"_s));
    // Searches the whole temporary folder, not just the download subfolder, so a file written
    // beside it would show up as well.
    QStringList salvos;
    for (QDirIterator it(pasta.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        salvos << it.next();
    EXPECT_EQ(salvos.filter(u"resNFe"_s), QStringList{docs[8].NomeArq});
    // The refusal is also logged, with the NSU padded to 15 digits, so the document can be
    // identified.
    EXPECT_TRUE(nexo->log.join(u'\n').contains(u"NSU 000000000000001: Documento compactado excede o limite"_s));
}

}  // namespace
