// NF-e events: the request the batch writes, and sending it to the local tax-authority server over
// mutual TLS after the note was authorised there.
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"
#include "FixturesNFe.h"
#include "ServidorSefazTeste.h"
#include "SuiteComServidor.h"
#include "ValidacaoSchema.h"

#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNFeEnvEvento.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TWebServices.h"
#include "platform/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// The demo company's NF-e number 123 of March 2024, with its check digit.
const QString chave = [] {
    const QString digitos = u"3524054785123600010355001000000123112345670"_s;
    return digitos + QString::number(DigitoMod11(digitos));
}();

QString lerArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
}

class EscritaEventoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF);
    }
    void TearDown() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema); }

    TInfEvento &evento(TTpEvento tipo, int sequencia = 1)
    {
        TInfEvento &e = lote.Evento.New().InfEvento;
        e.tpEvento = tipo;
        e.chNFe = chave;
        e.nSeqEvento = sequencia;
        e.dhEvento = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        return e;
    }

    TEventoNFe lote;
};

TEST_F(EscritaEventoTest, CancellationRequest)
{
    lote.idLote = 7;
    TInfEvento &cancelamento = evento(TTpEvento::teCancelamento);
    cancelamento.detEvento.nProt = u"135240000012345"_s;
    cancelamento.detEvento.xJust = u"Erro na digitação do valor"_s;
    lote.GerarXml();
    EXPECT_EQ(cancelamento.id, u"ID110111"_s + chave + u"01"_s);
    EXPECT_EQ(lote.XmlEnvio,
              u"<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>7</idLote>"
              "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID110111"_s
                  + chave
                  + u"01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>47851236000103</CNPJ><chNFe>"_s + chave
                  + u"</chNFe><dhEvento>2024-03-05T14:07:09-03:00</dhEvento><tpEvento>110111</tpEvento>"
                    "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
                    "<descEvento>Cancelamento</descEvento><nProt>135240000012345</nProt>"
                    "<xJust>Erro na digitacao do valor</xJust></detEvento></infEvento></evento></envEvento>"_s);
    EXPECT_TRUE(lote.ListaDeAlertas.isEmpty()) << lote.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(lote.ObterNomeArquivo(TTpEvento::teCancelamento), u"7-can-eve.xml"_s);
}

TEST_F(EscritaEventoTest, AlertsNeverStopTheWriting)
{
    TInfEvento &carta = evento(TTpEvento::teCCe, 100);
    carta.detEvento.xCorrecao = u"Corrige o endereço do destinatário"_s;
    lote.GerarXml();
    EXPECT_EQ(carta.id.size(), 55);
    EXPECT_TRUE(lote.XmlEnvio.contains(u"<xCondUso></xCondUso>"_s)) << lote.XmlEnvio.toStdString();
    const QString alertas = lote.ListaDeAlertas.join(u'\n');
    EXPECT_TRUE(alertas.contains(u"xCondUso"_s) && alertas.contains(u"Nenhum valor informado"_s)) << alertas.toStdString();
    EXPECT_TRUE(alertas.contains(u"[100]"_s)) << alertas.toStdString();
    EXPECT_FALSE(alertas.contains(u"ID de Evento inválido"_s));

    carta.detEvento.setxCondUso(QString());
    for (int i = 0; i < 20; ++i)
        evento(TTpEvento::teManifDestCiencia);
    lote.GerarXml();
    EXPECT_TRUE(lote.XmlEnvio.contains(u"<xCondUso>"_s + TInfEvento::TextoCondicaoUso + u"</xCondUso>"_s));
    EXPECT_EQ(lote.ListaDeAlertas.filter(u"Máximo 20"_s).size(), 1);
    EXPECT_EQ(lote.XmlEnvio.count(u"<evento "_s), 21);
    EXPECT_EQ(mensagemDe([&] { lote.ObterNomeArquivo(TTpEvento::teInsucessoEntregaNFe); }),
              u"Obter nome do arquivo de Evento não Implementado!"_s);
}

// ---- against the local tax-authority server ----------------------------------------------------

class EventoSefazTest : public SuiteComServidor {
protected:
    void SetUp() override
    {
        SuiteComServidor::SetUp();
        if (IsSkipped())
            return;
        nexo = std::make_unique<ComponenteNFe>(pasta.path(), TModeloDF::moNFe);
        QString tabela = u"[NFe_SP_H]\n"_s;
        tabela += u"NfeAutorizacao_4.00="_s + servidor->Url(u"ws/NFeAutorizacao4.asmx"_s) + u'\n';
        tabela += u"NfeConsultaProtocolo_4.00="_s + servidor->Url(u"ws/NFeConsultaProtocolo4.asmx"_s) + u'\n';
        tabela += u"RecepcaoEvento_1.00="_s + servidor->Url(u"ws/NFeRecepcaoEvento4.asmx"_s) + u'\n';
        for (const char *secao : {"NFe_AN_H", "NFe_SVRS_H"})
            tabela += u'[' + QString::fromLatin1(secao) + u"]\nRecepcaoEvento_1.00="_s
                      + servidor->Url(u"ws/NFeRecepcaoEvento4.asmx"_s) + u'\n';
        nexo->usarTabela(tabela);
        nexo->usarCertificado(servidor->Arquivo(u"cliente.pfx"_s), ServidorSefazTeste::Senha());
        nexo->SSL()->setArquivoCA(servidor->Arquivo(u"ca.pem"_s));
    }

    // Authorises NF-e of the test store at the server, leaving them in the batch.
    QStringList autorizar(int quantas)
    {
        QStringList chaves;
        for (int i = 0; i < quantas; ++i) {
            nexo->NotasFiscais().Clear();
            NotaFiscal &nota = nexo->NotasFiscais().Add();
            NFeDemo(nota.NFe());
            nota.NFe().Emit.CNPJCPF = u"11222333000181"_s;
            nota.NFe().Ide.tpAmb = TTipoAmbiente::taHomologacao;
            nota.NFe().Ide.nNF = 300 + i;
            if (!nexo->Enviar(u"9"_s, false, true, false))
                return {};
            chaves << nota.NumID();
        }
        return chaves;
    }

    TInfEvento &carta(const QString &chaveNFe, int sequencia = 1)
    {
        TInfEvento &e = nexo->CartaCorrecao().Evento.New().InfEvento;
        e.chNFe = chaveNFe;
        e.CNPJ = u"11222333000181"_s;
        e.dhEvento = Clock::now();
        e.nSeqEvento = sequencia;
        e.detEvento.xCorrecao = u"Corrige o endereco de entrega do destinatario"_s;
        e.detEvento.setxCondUso(QString());
        return e;
    }

    QTemporaryDir pasta;
    std::unique_ptr<ComponenteNFe> nexo;
};

TEST_F(EventoSefazTest, CancellationAndCorrectionOfAnAuthorisedNFe)
{
    const QStringList chaves = autorizar(1);
    ASSERT_EQ(chaves.size(), 1) << nexo->log.join(u'\n').toStdString();

    struct Caso {
        const char *nome;
        std::function<bool()> enviar;
        QString tipo;
        QString schemaProcessado;
    };
    const Caso casos[] = {
        {"cancellation", [&] { return nexo->Cancelamento(u"Venda desfeita a pedido do cliente"_s, 3); }, u"110111"_s,
         u"procEventoCancNFe_v1.00.xsd"_s},
        {"correction letter",
         [&] {
             carta(chaves.first());
             return nexo->EnviarCartaCorrecao(4);
         },
         u"110110"_s, u"procCCeNFe_v1.00.xsd"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(caso.enviar()) << nexo->log.join(u'\n').toStdString();
        const TInfEventoCollectionItem &item = nexo->EventoNFe().Evento.Items(0);
        EXPECT_EQ(nexo->WebServices().EnvEvento().cStat, 128);
        EXPECT_EQ(item.RetInfEvento.cStat, 135);
        EXPECT_EQ(item.RetInfEvento.nProt.size(), 15);
        EXPECT_EQ(item.InfEvento.id, u"ID"_s + caso.tipo + chaves.first() + u"01"_s);
        EXPECT_EQ(ValidarComLibxml2(item.RetInfEvento.XML, PastaSchemasNFe() + u'/' + caso.schemaProcessado), QString());
        EXPECT_TRUE(QFileInfo(item.RetInfEvento.NomeArquivo).fileName()
                    == caso.tipo + chaves.first() + u"01-procEventoNFe.xml"_s)
            << item.RetInfEvento.NomeArquivo.toStdString();
        EXPECT_EQ(lerArquivo(item.RetInfEvento.NomeArquivo), item.RetInfEvento.XML);
        const QJsonObject pedido = servidor->Pedidos().last().toObject();
        EXPECT_EQ(pedido[u"servico"_s].toString(), u"NFeRecepcaoEvento4"_s);
        EXPECT_EQ(pedido[u"assinatura"_s].toString(), u"ok"_s);
        EXPECT_EQ(pedido[u"schema"_s].toString(), u"ok"_s);
    }
}

// The answer's items are matched by key, type and sequence, not by their order; a refused item keeps
// its own status and no processed event.
TEST_F(EventoSefazTest, AnswerItemsAreMatchedToTheirEvents)
{
    const QStringList chaves = autorizar(2);
    ASSERT_EQ(chaves.size(), 2);
    nexo->NotasFiscais().Clear();
    servidor->Roteiro(u"NFeRecepcaoEvento4"_s,
                      u"[{\"inverter\": true, \"itens\": {\"2\": 573}, \"xMotivo\": \"Evento registrado & <ok>\"}]"_s);
    carta(chaves.at(0));
    carta(chaves.at(1));
    ASSERT_TRUE(nexo->EnviarCartaCorrecao(5)) << nexo->log.join(u'\n').toStdString();

    const TRetInfEvento &primeira = nexo->EventoNFe().Evento.Items(0).RetInfEvento;
    const TRetInfEvento &segunda = nexo->EventoNFe().Evento.Items(1).RetInfEvento;
    EXPECT_EQ(primeira.chNFe, chaves.at(0));
    EXPECT_EQ(primeira.cStat, 135);
    EXPECT_EQ(primeira.xMotivo, u"Evento registrado & <ok>"_s);
    EXPECT_TRUE(primeira.XML.contains(u"<chNFe>"_s + chaves.at(0) + u"</chNFe><tpEvento>110110"_s));
    EXPECT_FALSE(primeira.XML.contains(chaves.at(1)));
    EXPECT_EQ(ValidarComLibxml2(lerArquivo(primeira.NomeArquivo), PastaSchemasNFe() + u"/procCCeNFe_v1.00.xsd"_s),
              QString());
    EXPECT_EQ(segunda.chNFe, chaves.at(1));
    EXPECT_EQ(segunda.cStat, 573);
    EXPECT_TRUE(segunda.XML.isEmpty());
    EXPECT_TRUE(segunda.NomeArquivo.isEmpty());
}

TEST_F(EventoSefazTest, EventsRefusedBeforeSending)
{
    const QStringList chaves = autorizar(1);
    ASSERT_EQ(chaves.size(), 1);
    nexo->NotasFiscais().Clear();
    const qsizetype enviados = servidor->Pedidos().size();
    QString outraChave = chaves.first();
    outraChave[43] = QChar(u'0' + (outraChave.at(43).digitValue() + 1) % 10);
    struct Caso {
        const char *nome;
        std::function<void(TInfEvento &)> preparar;
        QString inicio;
    };
    const Caso casos[] = {
        {"short reason", [](TInfEvento &e) { e.detEvento.xJust = u"curta"_s; }, u"Falha na validação dos dados do Evento: "_s},
        {"sequence out of range", [](TInfEvento &e) { e.nSeqEvento = 100; },
         u"Falha na validação da Mensagem do Evento: "_s},
        {"key with a wrong check digit", [&](TInfEvento &e) { e.chNFe = outraChave; },
         u"Chave de NFe inválida no evento: "_s},
        {"type this program does not write", [](TInfEvento &e) { e.tpEvento = TTpEvento::teInsucessoEntregaNFe; },
         u"Falha na validação da Mensagem do Evento: "_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        nexo->EventoNFe().Evento.Clear();
        TInfEvento &e = nexo->EventoNFe().Evento.New().InfEvento;
        e.tpEvento = TTpEvento::teCancelamento;
        e.chNFe = chaves.first();
        e.CNPJ = u"11222333000181"_s;
        e.dhEvento = Clock::now();
        e.detEvento.nProt = u"135250000000001"_s;
        e.detEvento.xJust = u"Venda desfeita a pedido do cliente"_s;
        caso.preparar(e);
        const QString mensagem = mensagemDe([&] { nexo->EnviarEvento(1); });
        EXPECT_TRUE(mensagem.startsWith(caso.inicio)) << mensagem.toStdString();
    }
    EXPECT_EQ(servidor->Pedidos().size(), enviados);

    // A batch the authority refuses: its text, and the events keep no answer.
    nexo->EventoNFe().Evento.Clear();
    nexo->CartaCorrecao().Evento.Clear();
    carta(chaves.first());
    servidor->Roteiro(u"NFeRecepcaoEvento4"_s, u"[{\"cStatLote\": 489, \"xMotivoLote\": \"Rejeicao: CNPJ invalido\"}]"_s);
    EXPECT_EQ(mensagemDe([&] { nexo->EnviarCartaCorrecao(6); }), u"Rejeicao: CNPJ invalido"_s);
    EXPECT_EQ(nexo->EventoNFe().Evento.Items(0).RetInfEvento.cStat, 0);
    EXPECT_EQ(mensagemDe([&] {
                  nexo->EventoNFe().Evento.Clear();
                  nexo->EnviarEvento(1);
              }),
              u"ERRO: Nenhum Evento adicionado ao Lote"_s);
}

}  // namespace
