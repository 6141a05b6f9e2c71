// The batch of notes: generation, signing with the QR code, schema validation against the national
// schema pack, signature checks, saving and loading back.
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"
#include "FixturesNFe.h"
#include "XmlsecTeste.h"

#include "dfe/ssl/TDFeSSL.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TinutNFe.h"
#include "platform/text/Windows1252.h"
#include "platform/Clock.h"

#include <QBuffer>
#include <functional>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Takes demo notes through a ComponenteNFe that works in a temporary folder: a note is added to
// the batch and filled in, its XML is generated or signed, and the outcome is compared with the
// text the note keeps, with files on disk or with a note read back. The model under NFe() is the
// source and the stored XML its result: GerarXML and Assinar write the text from the model, while
// the signature check reads the text. References to notes belong to the batch and end with Clear,
// so texts and keys needed later are copied out first. Refusals are compared by message, through
// mensagemDe.
QString lerArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    // A file that cannot be opened gives a null text, so a comparison with non-empty XML fails as
    // an ordinary expectation.
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
}

class NotasFiscaisTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the certificate is set again here and
    // settings changed by one test do not reach the next.
    void SetUp() override { nexo.usarA1(); }

    // Adds a filled note to the shared batch without generating or signing it, so it has no key
    // yet. The reference points into the batch: it must stay good while further notes are added,
    // as several tests hold two at once, and must not be used after Clear.
    NotaFiscal &nfceDemo()
    {
        NotaFiscal &nota = nexo.NotasFiscais().Add();
        NFCeDemo(nota.NFe());
        return nota;
    }

    // Has to stay declared before nexo: members are built in order of declaration, and nexo takes
    // its path from here. Destruction runs the other way, so the component goes before its folder
    // is removed.
    QTemporaryDir pasta;
    ComponenteNFe nexo{pasta.path()};
};

// Each signer signs the demo company's NFC-e and NF-e; the signature holds after the QR group is
// added, for the program and for xmlsec1, the schema pack accepts the note, and the file saved loads
// back to the same texts.
TEST_F(NotasFiscaisTest, DemoNotesSignedByEachSignerPassSchemaVerifyAndReloadAlike)
{
    struct Caso {
        const char *nome;
        TSSLXmlSignLib assinador;
        TModeloDF modelo;
    };
    // Both signers meet both models because the NFC-e text is extended with the QR group and the
    // NF-e text is not; a signer that handled one layout could still fail on the other.
    const Caso casos[] = {
        {"NFC-e, libxml2", TSSLXmlSignLib::xsLibXml2, TModeloDF::moNFCe},
        {"NFC-e, xmlsec", TSSLXmlSignLib::xsMsXml, TModeloDF::moNFCe},
        {"NF-e, libxml2", TSSLXmlSignLib::xsLibXml2, TModeloDF::moNFe},
        {"NF-e, xmlsec", TSSLXmlSignLib::xsMsXml, TModeloDF::moNFe},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A folder and component per case keep files and signer settings of one combination out of
        // the next.
        QTemporaryDir destino;
        ComponenteNFe componente{destino.path(), caso.modelo};
        componente.usarA1(caso.assinador);
        NotaFiscal &nota = componente.NotasFiscais().Add();
        if (caso.modelo == TModeloDF::moNFCe)
            NFCeDemo(nota.NFe());
        else
            NFeDemo(nota.NFe());

        componente.NotasFiscais().Assinar();
        // A schema failure throws. The assertion ends the test there, and the streamed text is
        // read after the throw, when the note already holds the full error list.
        ASSERT_NO_THROW(componente.NotasFiscais().Validar()) << nota.ErroValidacaoCompleto.toStdString();
        const QString assinado = nota.XMLAssinado();
        // Signing also replaces the original text, so the two accessors must agree; saving and
        // reloading below rely on there being one text.
        EXPECT_EQ(assinado, nota.XMLOriginal());
        EXPECT_TRUE(assinado.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe"_s)) << assinado.left(80).toStdString();
        const bool nfce = caso.modelo == TModeloDF::moNFCe;
        // The QR group lies after infNFe, before the signature.
        const qsizetype fimInf = assinado.indexOf(u"</infNFe>"_s);
        // indexOf gives -1 when the group is absent, so the next check demands the group for an
        // NFC-e and its absence for an NF-e.
        const qsizetype supl = assinado.indexOf(u"<infNFeSupl><qrCode>"_s);
        EXPECT_EQ(supl >= 0, nfce);
        if (nfce) {
            EXPECT_GT(supl, fimInf);
            // An absent signature would give -1 here and fail the check as well.
            EXPECT_LT(supl, assinado.indexOf(u"<Signature"_s));
            EXPECT_TRUE(assinado.contains(u"<urlChave>"_s));
            // After the key come the QR version 2, environment 2 and the CSC id written as 1,
            // without leading zeros. This is the online form, which carries no date, total or
            // digest; the hash that follows is checked in the QR code tests.
            EXPECT_TRUE(nota.NFe().infNFeSupl.qrCode.contains(u"?p="_s + nota.NumID() + u"|2|2|1|"_s));
        }
        EXPECT_TRUE(nota.VerificarAssinatura()) << nota.ErroValidacao.toStdString();
        QString saida;
        // An outside tool checks the same text because a mistake shared by the program's signer
        // and its own verifier would go unnoticed between them.
        EXPECT_TRUE(xmlsecVerifica(assinado, destino.path(), saida)) << saida.toStdString();

        // Called without a name, so the note works out folder and file name itself and keeps the
        // result in NomeArq, which the reload below uses.
        ASSERT_TRUE(nota.GravarXML());
        EXPECT_EQ(nota.NomeArq, nota.CalcularNomeArquivoCompleto());
        EXPECT_TRUE(nota.NomeArq.endsWith(u'/' + nota.NumID() + u"-nfe.xml"_s));
        EXPECT_EQ(lerArquivo(nota.NomeArq).toUtf8(), assinado.toUtf8());

        // This is the batch that holds nota, not a second one: Clear below ends nota, and nothing
        // may read it from then on.
        TNotasFiscais &lidas = componente.NotasFiscais();
        // Text and name are copied before Clear because they are the expected values after the
        // reload.
        const QString original = nota.XMLOriginal();
        const QString nome = nota.NomeArq;
        lidas.Clear();
        ASSERT_TRUE(lidas.LoadFromFile(nome));
        ASSERT_EQ(lidas.Count(), 1);
        EXPECT_EQ(lidas[0].XMLOriginal(), original);
        EXPECT_EQ(lidas[0].XMLAssinado(), original);  // read signed: nothing is signed again
        EXPECT_EQ(lidas[0].NomeArq, nome);
        // The signature values must reach the model too, not just the text: the writer puts the
        // signature back from them when the text is generated again.
        EXPECT_EQ(lidas[0].NFe().signature.DigestValue.isEmpty(), false);
        // An NFC-e's stored text is the writer's own (written again with its QR group): read back and
        // written again, it is the same text.
        if (nfce)
            EXPECT_EQ(lidas[0].GerarXML(), original);
    }
}

TEST_F(NotasFiscaisTest, SchemaFailureListsTheErrors)
{
    NotaFiscal &nota = nfceDemo();
    nota.NFe().Det.Items(0).Prod.NCM = u"123"_s;  // the layout wants 8 digits (or 2 for services)
    // Signing does not check the schema, so the bad NCM gets as far as Validar, where the failure
    // is wanted.
    nota.Assinar();
    const QString mensagem = mensagemDe([&] { nexo.NotasFiscais().Validar(); });
    // The 123 in this heading is the number of the demo note, as 200 and 321 are in the later
    // tests; that the NCM set above has the same digits is a coincidence.
    EXPECT_TRUE(mensagem.startsWith(u"Falha na validação dos dados da nota: 123\r\n"_s)) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(u"NCM"_s)) << mensagem.toStdString();
    EXPECT_EQ(nota.ErroValidacaoCompleto, mensagem);

    // With this setting off, the exception carries the short ErroValidacao instead of the full
    // list kept in ErroValidacaoCompleto.
    nexo.Configuracoes().Geral().ExibirErroSchema = false;
    EXPECT_EQ(mensagemDe([&] { nota.Validar(); }), nota.ErroValidacao);
}

TEST(NotasFiscaisRecusa, NothingIsSignedForAnotherCompanyOrWithoutTheSecurityCode)
{
    // Swaps in a certificate issued to a CNPJ other than the demo company's, which is the issuer
    // on the note.
    const auto outraEmpresa = [](ComponenteNFe &c) {
        const ArquivoCertificado outro = certificado(Certificado::Cnpj);
        c.usarCertificado(outro.arquivo, outro.senha);
    };
    // The preparation runs on a component that is otherwise ready to sign, so the expected message
    // can come from nothing but the one thing it changed.
    struct Caso {
        const char *nome;
        std::function<void(ComponenteNFe &)> preparar;
        QString mensagem;
    };
    // The messages are compared whole, so a change of wording has to be made here too. In the last
    // case the id is "0", which counts as not given, just like an empty one.
    const Caso casos[] = {
        {"certificate of another company", outraEmpresa,
         u"O CNPJ do Documento é diferente do CNPJ do Certificado Digital"_s},
        {"another company, with a handler that signs instead",
         [&](ComponenteNFe &c) {
             outraEmpresa(c);
             // The empty handler takes the place of the signer and leaves the text alone. The
             // refusal must still come, which shows that the company check does not depend on
             // which code does the signing. The cast throws if the component's SSL object is of
             // another class.
             dynamic_cast<TDFeSSL &>(*c.SSL()).AntesDeAssinar = [](QString &, const QString &, const QString &,
                                                                     const QString &, const QString &,
                                                                     const QString &) {};
         },
         u"O CNPJ do Documento é diferente do CNPJ do Certificado Digital"_s},
        {"no CSC", [](ComponenteNFe &c) { c.Configuracoes().Geral().setCSC(QString()); },
         u"CSC não informado (Configuracoes.Geral.CSC): a NFC-e não pode ser assinada sem o QR Code."_s},
        {"no CSC id", [](ComponenteNFe &c) { c.Configuracoes().Geral().setIdCSC(u"0"_s); },
         u"Identificador do CSC não informado (Configuracoes.Geral.IdCSC): a NFC-e não pode ser assinada sem o QR "
         "Code."_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir destino;
        ComponenteNFe componente{destino.path()};
        componente.usarA1();
        // Has to follow usarA1, since two of the preparations replace the certificate that call
        // has just set.
        caso.preparar(componente);
        NotaFiscal &nota = componente.NotasFiscais().Add();
        NFCeDemo(nota.NFe());
        EXPECT_EQ(mensagemDe([&] { componente.NotasFiscais().Assinar(); }), caso.mensagem);
        // A refusal must leave no half-done state: no signature values in the model, no signature
        // in the text, and below, nothing written to the component's folder.
        EXPECT_TRUE(nota.NFe().signature.DigestValue.isEmpty());
        EXPECT_FALSE(nota.XMLOriginal().contains(u"<Signature"_s));
        EXPECT_TRUE(QDir(destino.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST_F(NotasFiscaisTest, SignedTextFollowsTheOriginalText)
{
    NotaFiscal &nota = nfceDemo();
    nota.GerarXML();
    EXPECT_TRUE(nota.XMLOriginal().startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe"_s));
    // Emptying the signed text makes the next read of XMLAssinado produce it, which is the path
    // under test.
    nota.setXMLAssinado(QString());
    // Reading the signed text of an unsigned note signs it.
    const QString assinado = nota.XMLAssinado();
    EXPECT_TRUE(assinado.contains(u"<Signature"_s));
    // Generated again from a document that keeps its signature values, the text stays signed.
    EXPECT_EQ(nota.GerarXML(), assinado);
    EXPECT_EQ(nota.XMLAssinado(), assinado);

    // Resetting the signature in the model is what turns the note back into an unsigned one:
    // GerarXML writes a signature as long as the model holds its values.
    nota.NFe().signature = TSignature();
    nota.GerarXML();
    EXPECT_FALSE(nota.XMLOriginal().contains(u"<Signature"_s));
    nota.setXMLOriginal(u"<?xml version=\"1.0\"?><NFe/>"_s);  // another declaration is replaced, not doubled
    EXPECT_EQ(nota.XMLOriginal(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe/>"_s);
}

// With the cities normalised, a note names its cities from the IBGE table: the code of a name,
// the name of a code.
TEST_F(NotasFiscaisTest, NormalisedCitiesComeFromTheIbgeTable)
{
    nexo.Configuracoes().Arquivos().NormatizarMunicipios = true;
    NotaFiscal &nota = nfceDemo();
    // The issuer has a name and UF but no code, so the code 2704302 must come from the table. The
    // name stays as written, without the accent.
    nota.NFe().Emit.EnderEmit.cMun = 0;
    nota.NFe().Emit.EnderEmit.xMun = u"MACEIO"_s;
    nota.NFe().Emit.EnderEmit.UF = u"AL"_s;
    nota.NFe().Dest.CNPJCPF = u"12345678909"_s;
    nota.NFe().Dest.xNome = u"Consumidor"_s;
    nota.NFe().Dest.EnderDest.xLgr = u"Rua A"_s;
    nota.NFe().Dest.EnderDest.nro = u"1"_s;
    nota.NFe().Dest.EnderDest.xBairro = u"Centro"_s;
    // The recipient is the opposite case: a code without a name. The name must come from the
    // table, and RO is expected as the UF although this test sets none.
    nota.NFe().Dest.EnderDest.cMun = 1100015;
    nota.NFe().Dest.EnderDest.xMun.clear();
    const QString xml = nota.GerarXML();
    EXPECT_TRUE(xml.contains(u"<cMun>2704302</cMun><xMun>MACEIO</xMun>"_s)) << xml.toStdString();
    // The apostrophe of the city's name is written as a character reference, so the text to look
    // for has to contain it in that form.
    EXPECT_TRUE(xml.contains(u"<cMun>1100015</cMun><xMun>Alta Floresta D&#39;Oeste</xMun><UF>RO</UF>"_s))
        << xml.toStdString();
}

TEST_F(NotasFiscaisTest, LoadingSplitsBareAndProcessedNotes)
{
    NotaFiscal &nota = nfceDemo();
    nota.GerarXML();
    // The declaration is cut off so that the bare note can be repeated or wrapped in nfeProc; an
    // XML declaration may stand only at the very start of a text.
    const QString nfe = nota.XMLOriginal().mid(nota.XMLOriginal().indexOf(u"<NFe"_s));
    const QString numId = nota.NumID();  // the note goes with the first Clear below
    const QString proc = u"<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"_s + nfe
                         + u"<protNFe versao=\"4.00\"><infProt><cStat>100</cStat></infProt></protNFe></nfeProc>"_s;
    struct Caso {
        const char *nome;
        QString texto;
        int notas;
    };
    // The pieces are glued with a line break of either kind or with nothing, so the split has to
    // go by the tags and not by lines. The third text contains two NFe elements and still counts
    // as one note.
    const Caso casos[] = {
        {"two bare", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + nfe + u"\r\n"_s + nfe, 2},
        {"two processed", proc + u"\n"_s + proc, 2},
        {"bare then processed: the first piece runs to the protocol's end", nfe + proc, 1},
        {"no note", u"<retConsStatServ/>"_s, 0},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Emptied for each text because the return value tells whether the batch has notes after
        // the call, not whether this text brought one.
        nexo.NotasFiscais().Clear();
        EXPECT_EQ(nexo.NotasFiscais().LoadFromString(caso.texto), caso.notas > 0);
        ASSERT_EQ(nexo.NotasFiscais().Count(), caso.notas);
        for (int i = 0; i < caso.notas; ++i)
            EXPECT_EQ(nexo.NotasFiscais()[i].NumID(), numId);
    }
    // Notes already there count.
    EXPECT_TRUE(nexo.NotasFiscais().LoadFromString(u"nada"_s) == false);
    // One blank note is enough to turn the answer for the same useless text from false to true.
    nexo.NotasFiscais().Add();
    EXPECT_TRUE(nexo.NotasFiscais().LoadFromString(u"nada"_s));
}

// Notes, events and voided ranges saved by other programs in a single-byte code page keep their
// accented letters, by file and by stream alike; UTF-8 files read as before.
TEST_F(NotasFiscaisTest, FilesInSingleByteCodePagesKeepTheirAccents)
{
    NotaFiscal &modelo = nfceDemo();
    // Accent removal has to be off, since the stored text is later expected to contain the
    // accented name.
    nexo.Configuracoes().Geral().RetirarAcentos = false;
    QString nfe = modelo.GerarXML();
    nfe = nfe.mid(nfe.indexOf(u"<NFe"_s));
    // The 7 is the length of "<xNome>", so inicio is the first character of the first name in the
    // note, the issuer's, which is the name read back below.
    const qsizetype inicio = nfe.indexOf(u"<xNome>"_s) + 7;
    // The %1 in this text and in the next is left for the justification, which differs per case.
    // The key is put in now, while modelo still exists: the loop's first Clear ends it.
    const QString evento =
        u"<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID110111"_s
        + modelo.NumID() + u"01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>47851236000103</CNPJ><chNFe>"_s
        + modelo.NumID()
        + u"</chNFe><dhEvento>2024-05-10T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
          "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento"
          "</descEvento><nProt>135240000012345</nProt><xJust>%1</xJust></detEvento></infEvento></evento>"_s;
    const QString inut =
        u"<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut "
        "Id=\"ID35241122233300018165001000000010000000020\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF>"
        "<ano>24</ano><CNPJ>11222333000181</CNPJ><mod>65</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>20"
        "</nNFFin><xJust>%1</xJust></infInut></inutNFe>"_s;

    // The en dash in the last name is byte 0x96 in Windows-1252 and a control character in
    // ISO-8859-1, so a reader that treats the two code pages as one fails on that case alone.
    const struct {
        const char *rotulo;
        QString nome;  // with a letter only Windows-1252 has in the last case
        std::function<QByteArray(const QString &)> codificar;
    } casos[] = {
        {"UTF-8", u"JOÃO AÇÚCAR"_s, [](const QString &t) { return t.toUtf8(); }},
        {"ISO-8859-1", u"JOÃO AÇÚCAR"_s, [](const QString &t) { return t.toLatin1(); }},
        {"windows-1252", u"JOÃO AÇÚCAR – LOJA"_s, [](const QString &t) { return Windows1252::encode(t); }},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.rotulo);
        // The label doubles as the declared encoding, so declaration and bytes agree in each case
        // and the reader has what it needs to choose the code page.
        const QString declaracao = u"<?xml version=\"1.0\" encoding=\"%1\"?>"_s.arg(QLatin1String(caso.rotulo));
        // Replaces on a copy, from the start of the name up to the next "<", so nfe stays a
        // template with valid offsets for the following case.
        const QString nota = declaracao + QString(nfe).replace(inicio, nfe.indexOf(u'<', inicio) - inicio, caso.nome);
        const QString justificativa = caso.nome + u" desistiu da compra"_s;
        const QString base = pasta.filePath(QLatin1String(caso.rotulo));
        // The file is closed when f goes out of scope, so the bytes are on disk before the caller
        // loads the returned path. EXPECT is used because GoogleTest's ASSERT macros cannot stand
        // in a function that returns a value.
        const auto gravar = [&](const QString &sufixo, const QString &texto) {
            QFile f(base + sufixo);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(caso.codificar(texto));
            return base + sufixo;
        };

        nexo.NotasFiscais().Clear();
        ASSERT_TRUE(nexo.NotasFiscais().LoadFromFile(gravar(u"-nfe.xml"_s, nota)));
        QBuffer fluxo;
        fluxo.setData(caso.codificar(nota));
        ASSERT_TRUE(fluxo.open(QIODevice::ReadOnly));
        // Loading adds to the batch: note 0 comes from the file and note 1 from the stream, both
        // from the same bytes.
        ASSERT_TRUE(nexo.NotasFiscais().LoadFromStream(fluxo));
        ASSERT_EQ(nexo.NotasFiscais().Count(), 2);
        EXPECT_EQ(nexo.NotasFiscais()[0].NFe().Emit.xNome, caso.nome);
        EXPECT_EQ(nexo.NotasFiscais()[1].NFe().Emit.xNome, caso.nome);
        // The text is kept as a UTF-8 document whatever the file declared, so the declaration must
        // change together with the decoding.
        const QString guardado = nexo.NotasFiscais()[0].XMLOriginal();
        EXPECT_TRUE(guardado.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe"_s)) << guardado.left(80).toStdString();
        EXPECT_TRUE(guardado.contains(u"<xNome>"_s + caso.nome + u"</xNome>"_s));

        TEventoNFe eventos;
        ASSERT_TRUE(eventos.LerXML(gravar(u"-can.xml"_s, declaracao + evento.arg(justificativa))));
        EXPECT_EQ(eventos.Evento.Items(0).InfEvento.detEvento.xJust, justificativa);

        TinutNFe inutilizacao;
        ASSERT_TRUE(inutilizacao.LerXML(gravar(u"-inu.xml"_s, declaracao + inut.arg(justificativa))));
        EXPECT_EQ(inutilizacao.xJust, justificativa);
    }
}

// A note whose numeric code is 00000000, loaded from a file, keeps its key through signing (which
// writes it twice): the signature holds and the key is the one read.
TEST_F(NotasFiscaisTest, LoadedZeroCodeKeepsItsKeyUnderTheSignature)
{
    for (TModeloDF modelo : {TModeloDF::moNFCe, TModeloDF::moNFe}) {
        SCOPED_TRACE(int(modelo));
        QTemporaryDir destino;
        ComponenteNFe componente{destino.path(), modelo};
        componente.usarA1();
        NotaFiscal &origem = componente.NotasFiscais().Add();
        if (modelo == TModeloDF::moNFCe)
            NFCeDemo(origem.NFe());
        else
            NFeDemo(origem.NFe());
        // With -2 the writer puts 00000000 in the key and in cNF; the two assertions below make
        // sure of it before the real test starts.
        origem.NFe().Ide.cNF = -2;
        const QString xml = origem.GerarXML();
        const QString chave = origem.NumID();
        // The code starts at offset 35, after state 2, year and month 4, CNPJ 14, model 2, series
        // 3, number 9 and emission type 1. The check digit follows its 8 digits.
        ASSERT_EQ(chave.mid(35, 8), u"00000000"_s);
        ASSERT_TRUE(xml.contains(u"<cNF>00000000</cNF>"_s));

        componente.NotasFiscais().Clear();
        // From here on the code comes from the text and not from the -2 above. Clear has ended
        // origem, so xml and chave are what remains of it.
        ASSERT_TRUE(componente.NotasFiscais().LoadFromString(xml));
        NotaFiscal &lida = componente.NotasFiscais()[0];
        componente.NotasFiscais().Assinar();
        // A code of zero taken for an unset one would be replaced during signing and move the key;
        // comparing with the key taken before loading catches that.
        EXPECT_EQ(lida.NumID(), chave);
        EXPECT_TRUE(lida.XMLAssinado().contains(u"Id=\"NFe"_s + chave + u'"'));
        EXPECT_TRUE(lida.XMLAssinado().contains(u"<cNF>00000000</cNF>"_s));
        EXPECT_TRUE(lida.VerificarAssinatura()) << lida.ErroValidacao.toStdString();
        // Written once more, the key still does not move, and the writer raises no alert over it.
        EXPECT_TRUE(lida.GerarXML().contains(u"Id=\"NFe"_s + chave + u'"'));
        EXPECT_EQ(lida.NumID(), chave);
        EXPECT_FALSE(lida.Alertas.contains(u"cNF"_s)) << lida.Alertas.toStdString();
        // The business rules see the key and the kept code as the same.
        lida.ValidarRegrasdeNegocios();
        EXPECT_FALSE(lida.ErroRegrasdeNegocios.contains(u"502-"_s)) << lida.ErroRegrasdeNegocios.toStdString();
    }
}

// Names with "&" and "<" come back as they were: the reader decodes each field once.
TEST_F(NotasFiscaisTest, EscapedTextsSurviveTheRoundTrip)
{
    NotaFiscal &nota = nfceDemo();
    nexo.Configuracoes().Geral().RetirarAcentos = false;
    // The closing "&amp;" is literal text in the name and must be written as "&amp;amp;". A reader
    // that decoded twice would bring it back as a plain "&".
    nota.NFe().Det.Items(1).Prod.xProd = u"Arroz & Feijão <tipo 1> &amp;"_s;
    nota.NFe().InfAdic.infCpl = u"R&D <teste>"_s;
    const QString xml = nota.GerarXML();
    ASSERT_TRUE(xml.contains(u"Arroz &amp; Feijão &lt;tipo 1&gt; &amp;amp;"_s)) << xml.toStdString();

    // A second note in the same batch does the reading, so nota stays available for the comparison
    // of item counts.
    NotaFiscal &lida = nexo.NotasFiscais().Add();
    lida.LerXML(xml);
    EXPECT_EQ(lida.NFe().Det.Items(1).Prod.xProd, u"Arroz & Feijão <tipo 1> &amp;"_s);
    EXPECT_EQ(lida.NFe().InfAdic.infCpl, u"R&D <teste>"_s);
    EXPECT_EQ(lida.NFe().Det.Count(), nota.NFe().Det.Count());
}

TEST_F(NotasFiscaisTest, FileNamesAndSavingSeveralNotes)
{
    NotaFiscal &semId = nfceDemo();
    // The default file name is built from the key, so a note that has not been generated is
    // refused instead of saved under an incomplete name.
    EXPECT_EQ(mensagemDe([&] { semId.CalcularNomeArquivoCompleto(); }), u"ID Inválido. Impossível Salvar XML"_s);
    semId.GerarXML();
    const QString chave = semId.NumID();
    ASSERT_EQ(chave.size(), 44);
    // A name with a path of its own wins over the folder argument. In the next case a bare name is
    // joined to the folder, whose surrounding spaces are trimmed.
    EXPECT_EQ(semId.CalcularNomeArquivoCompleto(u"/tmp/x/nota.xml"_s, u"/ignorada"_s), u"/tmp/x/nota.xml"_s);
    EXPECT_EQ(semId.CalcularNomeArquivoCompleto(u"nota.xml"_s, u" /pasta "_s), u"/pasta/nota.xml"_s);
    const QString padrao = semId.CalcularNomeArquivoCompleto();
    EXPECT_TRUE(padrao.startsWith(QDir(pasta.path()).absolutePath()) || padrao.startsWith(pasta.path()));
    EXPECT_TRUE(padrao.endsWith(u'/' + chave + u"-nfe.xml"_s));

    // Two notes saved under one file name: neither overwrites the other.
    NotaFiscal &segunda = nfceDemo();
    // Another number gives another key, and so a second file name.
    segunda.NFe().Ide.nNF = 124;
    segunda.GerarXML();
    const QString destino = pasta.filePath(u"lote/"_s);
    // With two notes in the batch, only the folder of the given path is used; the files are named
    // by key and "lote.xml" does not come into being.
    ASSERT_TRUE(nexo.NotasFiscais().GravarXML(destino + u"lote.xml"_s));
    EXPECT_EQ(lerArquivo(destino + chave + u"-nfe.xml"_s), semId.XMLOriginal());
    EXPECT_EQ(lerArquivo(destino + segunda.NumID() + u"-nfe.xml"_s), segunda.XMLOriginal());
    EXPECT_FALSE(QFile::exists(destino + u"lote.xml"_s));

    // One note takes the name given.
    nexo.NotasFiscais().Clear();
    NotaFiscal &unica = nfceDemo();
    // The note has not been generated here, so saving must produce the text itself.
    ASSERT_TRUE(nexo.NotasFiscais().GravarXML(destino + u"unica.xml"_s));
    EXPECT_EQ(lerArquivo(destino + u"unica.xml"_s), unica.XMLOriginal());

    QBuffer fluxo;
    fluxo.open(QIODevice::ReadWrite);
    // Leaves old bytes in the buffer and its position at the end; GravarStream must replace the
    // content, not append to it.
    fluxo.write("lixo anterior");
    unica.GravarStream(fluxo);
    EXPECT_EQ(fluxo.data(), unica.XMLOriginal().toUtf8());
}

TEST_F(NotasFiscaisTest, SignatureCheckOfTheBatch)
{
    QString erros;
    // An empty batch counts as a failure with a message, not as a successful check of nothing.
    EXPECT_FALSE(nexo.NotasFiscais().VerificarAssinatura(erros));
    EXPECT_EQ(erros, u"Nenhuma NFCe carregada"_s);

    NotaFiscal &boa = nfceDemo();
    boa.Assinar();
    NotaFiscal &alterada = nfceDemo();
    alterada.NFe().Ide.nNF = 200;
    alterada.Assinar();
    // Changes the number in the text after signing, so the digest no longer fits. The model still
    // says 200, and that is the number the error reports.
    alterada.setXMLOriginal(QString(alterada.XMLOriginal()).replace(u"<nNF>200</nNF>"_s, u"<nNF>201</nNF>"_s));
    EXPECT_FALSE(nexo.NotasFiscais().VerificarAssinatura(erros));
    EXPECT_TRUE(erros.startsWith(u"Falha na validação da assinatura da nota: 200\r\n"_s)) << erros.toStdString();
    EXPECT_TRUE(erros.endsWith(u"\r\n"_s));
    EXPECT_TRUE(boa.VerificarAssinatura());
}

TEST_F(NotasFiscaisTest, PrintingNeedsALinkedPrintout)
{
    NotaFiscal &nota = nfceDemo();
    // The note names the printout by its model, DANFCe, whereas the batch below says DANFE even
    // though it holds an NFC-e.
    EXPECT_EQ(mensagemDe([&] { nota.Imprimir(); }), u"Componente DANFCe não associado."_s);
    EXPECT_EQ(mensagemDe([&] { nexo.NotasFiscais().ImprimirPDF(); }), u"Componente DANFE não associado."_s);
    EXPECT_EQ(mensagemDe([&] { nota.EnviarEmail(u"a@b.c"_s, u"NFC-e"_s); }), u"Componente VUViZora não associado"_s);
}

// The batch runs the business rules of every note against the component's settings and the clock:
// a note whose item value disagrees with quantity x price is stopped with its rejection, numbered
// by the note, and the key check follows the note's fields.
TEST_F(NotasFiscaisTest, BusinessRulesOfEachNoteAreCollectedByTheBatch)
{
    NotaFiscal &boa = nfceDemo();
    // Fixed at the issue time of the demo note, so rules that compare dates with the present give
    // the same result whenever the test runs.
    Clock::setFixed(boa.NFe().Ide.dEmi);
    boa.Assinar();
    NotaFiscal &errada = nfceDemo();
    errada.NFe().Ide.nNF = 321;
    // One unit more than quantity x price is what rejection 629 reports. The change is made before
    // signing, so it is part of the signed text.
    errada.NFe().Det.Items(0).Prod.vProd = errada.NFe().Det.Items(0).Prod.vProd + Currency::fromInt(1);
    errada.Assinar();

    QString erros;
    const bool ok = nexo.NotasFiscais().ValidarRegrasdeNegocios(erros);
    // The clock is shared by the whole program, so it is released as soon as the rules have run,
    // before the checks.
    Clock::reset();

    EXPECT_FALSE(ok);
    // Other rules may still object to the demo note; what matters is that 629 stays with the note
    // that earned it.
    EXPECT_TRUE(boa.ErroRegrasdeNegocios.isEmpty() || !boa.ErroRegrasdeNegocios.contains(u"629"_s))
        << boa.ErroRegrasdeNegocios.toStdString();
    EXPECT_TRUE(errada.ErroRegrasdeNegocios.startsWith(u"Erro(s) nas Regras de negócios da nota: 321\r\n"_s))
        << errada.ErroRegrasdeNegocios.toStdString();
    EXPECT_TRUE(errada.ErroRegrasdeNegocios.contains(u"629"_s)) << errada.ErroRegrasdeNegocios.toStdString();
    EXPECT_TRUE(erros.contains(errada.ErroRegrasdeNegocios)) << erros.toStdString();

    EXPECT_TRUE(boa.ChaveConfereComCampos());
    // The key is not generated again, so it still contains the old number and no longer agrees
    // with the field.
    boa.NFe().Ide.nNF = boa.NFe().Ide.nNF + 1;
    EXPECT_FALSE(boa.ChaveConfereComCampos());
}


// The INI form goes through the batch both ways: a note written as INI and read into another
// component's batch generates the same XML; a note without a key has no INI form.
TEST_F(NotasFiscaisTest, IniFormThroughTheBatch)
{
    EXPECT_TRUE(nexo.NotasFiscais().GerarIni().isEmpty());
    NotaFiscal &nota = nfceDemo();
    EXPECT_EQ(mensagemDe([&] { nota.GerarNFeIni(); }), u"NFCe Inconsistente para gerar INI. Chave Inválida."_s);

    // Generating the XML gives the note its key, without which the INI form is refused.
    const QString xml = nota.GerarXML();
    const QString ini = nexo.NotasFiscais().GerarIni();
    ASSERT_TRUE(ini.contains(u"[Identificacao]"_s)) << ini.left(200).toStdString();

    QTemporaryDir outraPasta;
    // No certificate is set here: reading an INI and generating the XML do not need one.
    ComponenteNFe outro{outraPasta.path()};
    ASSERT_TRUE(outro.NotasFiscais().LoadFromIni(ini));
    // Comparing the whole XML shows a field lost or altered on the way through the INI, with no
    // need to list the fields.
    EXPECT_EQ(outro.NotasFiscais().Items(0).XMLOriginal(), xml);
}

// The batch's TXT file is headed by the number of notes, followed by each note's records; each
// note's own TXT file takes its XML name with the extension ".txt".
TEST_F(NotasFiscaisTest, TxtFormOfNotesAndBatch)
{
    NotaFiscal &primeira = nfceDemo();
    NotaFiscal &segunda = nfceDemo();
    segunda.NFe().Ide.nNF = 77;

    const QString arquivo = pasta.filePath(u"lote/NFe.TXT"_s);
    ASSERT_TRUE(nexo.NotasFiscais().GravarTXT(arquivo));
    // lerArquivo reads without text translation, so the CRLF pairs are still there to split on.
    const QStringList linhas = lerArquivo(arquivo).split(u"\r\n"_s);
    // Guards the two at() calls that follow, whose index must lie within the list.
    ASSERT_GE(linhas.size(), 3);
    EXPECT_EQ(linhas.at(0), u"NOTA FISCAL|2"_s);
    EXPECT_TRUE(linhas.at(1).startsWith(u"A|"_s)) << linhas.at(1).toStdString();
    EXPECT_FALSE(primeira.GerarTXT().isEmpty());

    // The given name ends in ".xml" and the folder has not been made by the test: saving must
    // change the extension and create the folder.
    ASSERT_TRUE(segunda.GravarTXT(u"nota77.xml"_s, pasta.filePath(u"txt"_s)));
    const QString txt = lerArquivo(pasta.filePath(u"txt/nota77.txt"_s));
    EXPECT_EQ(txt, segunda.GerarTXT());
    EXPECT_TRUE(txt.contains(u"|77|"_s)) << txt.left(300).toStdString();
}

}  // namespace
