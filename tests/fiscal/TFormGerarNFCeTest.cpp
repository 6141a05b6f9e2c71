// F6 on the emission form, as a cashier presses it: the sale's NFC-e authorised by the local
// tax-authority server and its receipt printed on the roll printer, captured to a file, rendered by
// the receipt viewer and its QR code read back; the checks that stop F6 with the form open.
#include "ComponenteFiscalTeste.h"
#include "DialogosGravadosTeste.h"
#include "LojaFiscalTeste.h"
#include "ServidorSefazTeste.h"
#include "ServidorRegistro.h"
#include "SuiteComServidor.h"
#include "app/GuiTestApp.h"

#include "app/TDados.h"
#include "fiscal/nfce/EmissaoNFCe.h"
#include "fiscal/nfce/IdentificacaoConsumidor.h"
#include "fiscal/telas/PainelDestinatario.h"
#include "fiscal/telas/TFormGerarNFCe.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "platform/Clock.h"
#include "platform/dialogs/DialogService.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "sale/estoquefiscal/TFormEstoqueFiscal.h"
#include "support/Processo.h"

#include <QComboBox>
#include <QDir>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Presses F6 and F5 on the NFC-e emission form and checks four places afterwards: the form's own
// state, the dialogs recorded instead of shown, the NFCE_MASTER rows and the requests the local
// authority server received. The fixture joins a fresh shop database, the NF-e component and a
// printer writing to a file into one EmissaoNFCe, which the forms are opened on. Tests that change
// the shop's settings per case build their own LojaFiscal and EmissaoNFCe but keep the fixture's
// component and server. A sale must exist before its form opens, because the form is given the
// sale's number.
class FormGerarNFCe : public SuiteComServidor {
protected:
    // Widgets cannot be created without a GUI application, so it is ensured before SetUp or a test
    // body runs.
    FormGerarNFCe() { kivo::test::ensureGuiApplication(); }
    static void TearDownTestSuite()
    {
        // The registry server is shared by the whole process, not owned by a test, so it is ended
        // here, before the base class ends its own.
        kivo::test::ServidorRegistro::encerra();
        SuiteComServidor::TearDownTestSuite();
    }
    void SetUp() override
    {
        SuiteComServidor::SetUp();
        // A skip raised in the base SetUp only returns from that function; without this check the
        // set-up would carry on.
        if (IsSkipped())
            return;
        // The issue moment is fixed, offset included, so that dates and times in the notes do not
        // depend on when or where the test runs.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(11, 0, 0), QTimeZone(-3 * 3600)));
        loja.empresaDoCertificado();
        pos.setModelo(ppEscPosEpson);
        // Must agree with the 42 columns the tests pass to the receipt viewer.
        pos.setColunasFonteNormal(42);
        pos.ConfigQRCode().LarguraModulo = 6;
        // The "file:" port sends the printer's bytes to a file in the temporary folder; a test can
        // therefore take the file's absence as proof that nothing was printed.
        pos.setPorta(u"file:"_s + bobina);
        // The receipt is wired by address: the component prints through danfe, which writes to
        // pos. All three are fixture members and live as long as the test.
        danfe.setPosPrinter(&pos);
        danfe.ViaConsumidor = true;
        nexo->setDANFE(&danfe);
    }

    // Declared first because members are initialised in declaration order, and both bobina and
    // nexo take their path from this folder.
    QTemporaryDir pasta;
    QString bobina = pasta.filePath(u"bobina.bin"_s);
    LojaFiscal loja;
    std::unique_ptr<TNexoNFe> nexo = ComponenteFiscal(*servidor, pasta.path());
    TNexoPosPrinter pos;
    TNexoNFeDANFeESCPOS danfe;
    DialogosGravados mensagens;
    // Kept last: it is built from the database, the component and the message recorder declared
    // above.
    EmissaoNFCe emissao{loja.db.connection(), loja.chaves, *nexo, mensagens, 3};

    // The emission form, shown, of a sale of 18.90 paid in cash, identifying its consumer.
    std::unique_ptr<TFormGerarNFCe> identificando(int venda, IdentificacaoConsumidor &identificacao)
    {
        // One cash payment equal to the total, with no change. The form refers to identificacao,
        // which belongs to the caller; callers declare it before the form so that it outlives it.
        auto form = std::make_unique<TFormGerarNFCe>(
            emissao, venda, LojaFiscal::terminal, VendaPagaNFCe{{{u"D"_s, moeda("18.90")}}, moeda("18.90"), {}, std::nullopt});
        form->identificaConsumidor(identificacao, mensagens);
        form->show();
        return form;
    }

    // The bodies the tax-authority server received, one text.
    QString recebido()
    {
        // Joining the bodies lets a test look for a fragment without knowing which request carried
        // the note; with no requests the text is empty.
        QString corpos;
        for (const QJsonValue &p : servidor->Pedidos())
            corpos += p.toObject()[u"corpo"_s].toString();
        return corpos;
    }
};

// Types into a field of the identification as a cashier does and leaves it with Enter.
void digita(QLineEdit *campo, const QString &texto)
{
    // Key clicks insert into the text already there, so the old value has to go first. Typing key
    // by key, unlike setText, runs the field's own input handling.
    campo->clear();
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Return);
}

TEST_F(FormGerarNFCe, F6IssuesTheNoteAndPrintsTheReceiptWithItsQrCode)
{
    // Cash 20.00 and debit card 10.00 for a sale of 29.88: 0.12 change.
    const int venda = loja.venda({{1, u"1"_s, u"18.90"_s}, {2, u"2"_s, u"5.49"_s}}, u"0"_s, u"0"_s, u"0.12"_s);
    // The cash is passed net of change: 19.88 + 10.00 = 29.88, the total of 18.90 + 2 x 5.49. The
    // note must instead declare what was handed over, 19.88 + 0.12 = 20.00, and the change apart.
    const VendaPagaNFCe paga{{{u"D"_s, moeda("19.88")}, {u"E"_s, moeda("10.00")}}, moeda("29.88"), moeda("0.12"), std::nullopt};
    TFormGerarNFCe form(emissao, venda, LojaFiscal::terminal, paga);
    // The sale number is padded with zeros to six digits: sale 12 would read 000012.
    EXPECT_EQ(form.windowTitle(), u"PAGAMENTO - VENDA N°:%1"_s.arg(venda, 6, 10, QChar(u'0')));
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);

    // The key click is handled before it returns, so issuing and printing are over here. On
    // failure the recorded dialogs tell why F6 stopped.
    EXPECT_TRUE(form.vFinalizou) << mensagens.mensagens.join(u'\n').toStdString();
    EXPECT_FALSE(form.isVisible());
    // linhas joins the columns of a row with a bar: number 100, situation T for authorised.
    EXPECT_EQ(loja.linhas(u"SELECT NUMERO, SITUACAO FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}}),
              QStringList{u"100|T"_s});
    const QString xml = loja.valor(u"SELECT XML FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}});
    EXPECT_TRUE(xml.contains(u"<detPag><tPag>01</tPag><vPag>20.00</vPag></detPag>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<vTroco>0.12</vTroco>"_s));

    const QString png = pasta.filePath(u"bobina.png"_s);
    roda(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
         {u"--colunas"_s, u"42"_s, u"--pagina"_s, u"860"_s, u"--png"_s, png, bobina});
    // Takes what lies between the qrCode tags and drops the CDATA wrapper, which belongs to the
    // XML and not to the text encoded in the image.
    const QString qrCode = xml.section(u"<qrCode>"_s, 1).section(u"</qrCode>"_s, 0, 0)
                               .replace(u"<![CDATA["_s, QString()).replace(u"]]>"_s, QString());
    // With the tag missing the text would be empty, and an image in which no code was read could
    // then compare equal to it.
    ASSERT_FALSE(qrCode.isEmpty());
    EXPECT_EQ(roda(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, png}), qrCode);
}

// A national and an imported product on one note: each item's approximate federal tax at the one
// rate of its goods' origin, in the XML and on the receipt.
TEST_F(FormGerarNFCe, ApproximateTaxesTakeOneFederalRatePerItemByOrigin)
{
    // Coffee (national, NCM 09012100: 4.20 national, 12.00 state) 18.90: 0.79 + 2.27 = 3.06.
    // Milk marked imported (NCM 04012010: 5.50 imported, 7.00 state) 2 x 5.49 = 10.98: 0.60 + 0.77 = 1.37.
    loja.db.exec(u"UPDATE PRODUTO SET ORIGEM = '1' WHERE CODIGO = 2"_s);
    const int venda = loja.venda({{1, u"1"_s, u"18.90"_s}, {2, u"2"_s, u"5.49"_s}});
    const VendaPagaNFCe paga{{{u"D"_s, moeda("29.88")}}, moeda("29.88"), {}, std::nullopt};
    TFormGerarNFCe form(emissao, venda, LojaFiscal::terminal, paga);
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);
    ASSERT_TRUE(form.vFinalizou) << mensagens.mensagens.join(u'\n').toStdString();

    const QString xml = loja.valor(u"SELECT XML FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}});
    // Cuts out one item's block so that a value found in it cannot come from the other item or
    // from the totals. The closing quote after the number keeps item 1 from matching item 10.
    const auto item = [&xml](int n) {
        return xml.section(u"<det nItem=\""_s + QString::number(n) + u'"', 1).section(u"</det>"_s, 0, 0);
    };
    EXPECT_TRUE(item(1).contains(u"<vTotTrib>3.06</vTotTrib>"_s)) << item(1).toStdString();
    EXPECT_TRUE(item(1).contains(u"<orig>0</orig>"_s));
    EXPECT_TRUE(item(2).contains(u"<vTotTrib>1.37</vTotTrib>"_s)) << item(2).toStdString();
    EXPECT_TRUE(item(2).contains(u"<orig>1</orig>"_s));
    // vTotTrib also occurs inside each item, so the search is narrowed to the totals block: 3.06 +
    // 1.37 = 4.43.
    const QString total = xml.section(u"<ICMSTot>"_s, 1).section(u"</ICMSTot>"_s, 0, 0);
    EXPECT_TRUE(total.contains(u"<vTotTrib>4.43</vTotTrib>"_s)) << total.toStdString();

    // Here the viewer writes the receipt as text to standard output; the receipt shows the total
    // with a decimal comma.
    const QString texto = roda(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
                               {u"--colunas"_s, u"42"_s, u"--pagina"_s, u"860"_s, u"--texto"_s, u"-"_s, bobina});
    EXPECT_TRUE(texto.contains(u"4,43"_s)) << texto.toStdString();
}

// F6 again on a sale whose note is authorised or issued offline (the form opened once more after a
// stop) says so and signs and sends nothing: a sale never gets a second note.
TEST_F(FormGerarNFCe, F6OnASaleThatHasItsNoteIssuesNothingAgain)
{
    const int venda = loja.venda({{1, u"1"_s, u"18.90"_s}});
    const VendaPagaNFCe paga{{{u"D"_s, moeda("18.90")}}, moeda("18.90"), {}, std::nullopt};
    {
        // This form is destroyed at the end of the scope, so the second one is opened anew on a
        // sale already authorised.
        TFormGerarNFCe form(emissao, venda, LojaFiscal::terminal, paga);
        form.show();
        QTest::keyClick(&form, Qt::Key_F6);
        ASSERT_TRUE(form.vFinalizou) << mensagens.mensagens.join(u'\n').toStdString();
    }
    // Key, protocol and XML are read as one text, so a change to any of them shows in a single
    // comparison.
    const QString antes = loja.valor(u"SELECT CHAVE || PROTOCOLO || XML FROM NFCE_MASTER WHERE FK_VENDA = :V"_s,
                                     {{u"V"_s, venda}});
    // The first issue has already made requests; the second press is measured against this count,
    // not against zero.
    const qsizetype pedidos = servidor->Pedidos().size();
    mensagens.mensagens.clear();

    TFormGerarNFCe outra(emissao, venda, LojaFiscal::terminal, paga);
    outra.show();
    QTest::keyClick(&outra, Qt::Key_F6);
    // The flag says the sale is settled, not that this press issued a note.
    EXPECT_TRUE(outra.vFinalizou);
    EXPECT_EQ(mensagens.mensagens, QStringList{u"A NFC-e desta venda já foi autorizada."_s});
    EXPECT_EQ(servidor->Pedidos().size(), pedidos);
    EXPECT_EQ(loja.valor(u"SELECT CHAVE || PROTOCOLO || XML FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}}),
              antes);
    // Counts the whole table, so it would also catch an extra row that is not tied to this sale.
    EXPECT_EQ(loja.valor(u"SELECT COUNT(*) FROM NFCE_MASTER"_s), u"1"_s);
}

// Items short of fiscal stock: F6 opens the substitution form on the sale; once the cashier has
// given the short item a substitute (F5), the note goes out carrying the substitute.
TEST_F(FormGerarNFCe, ShortFiscalStockOpensTheSubstitutionFormAndTheNoteCarriesTheSubstitute)
{
    // Three settings make the case: the fiscal stock check is on, product 1 has none left, and
    // product 5 gets the same NCM so that it can stand in for it.
    loja.db.exec(u"UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'S'"_s);
    loja.db.exec(u"UPDATE PRODUTO SET QTD_FISCAL = 0 WHERE CODIGO = 1"_s);
    loja.db.exec(u"UPDATE PRODUTO SET NCM = '09012100' WHERE CODIGO = 5"_s);  // of the coffee's kind
    const int venda = loja.venda({{1, u"1"_s, u"18.90"_s}});
    // The program's data module on the same database: the substitution form writes through it.
    TDados dados;
    dados.setPastaPrograma(pasta.path());
    // A second connection to the shop's database. The emission below is built on it too, while the
    // assertions read through the shop's own connection.
    dados.Conexao.open(loja.db.settings());
    DialogosGravados avisos;
    // The substitution form reports through the global dialog service, not through the recorder
    // given to EmissaoNFCe, so a local one is installed for the length of the F6.
    DialogService *anterior = DialogService::setInstance(&avisos);
    EmissaoNFCe e(dados.Conexao, dados.chaves(), *nexo, mensagens, 3);
    int formularios = 0;
    e.mostrarEstoqueFiscal = [&](int v) {
        // Cleared before the form opens, since the hook answers with this flag and an old true
        // would pass for a substitution.
        dados.vMudouEstoque = false;
        // Queued before the form is shown because the form is modal and blocks the next call; the
        // timer fires inside the form's own event loop.
        QTimer::singleShot(0, [&] {
            // If no substitution form is open the cast gives null, no key is pressed and the
            // counter stays at 0, which fails the test below.
            if (auto *form = qobject_cast<TFormEstoqueFiscal *>(QApplication::activeModalWidget())) {
                ++formularios;
                QTest::keyClick(form->grdItens, Qt::Key_F5);
            }
        });
        TFormEstoqueFiscal::mostraSeNecessario(dados, v);
        return dados.vMudouEstoque;
    };
    TFormGerarNFCe form(e, venda, LojaFiscal::terminal, {{{u"D"_s, moeda("18.90")}}, moeda("18.90"), {}, std::nullopt});
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);
    // The previous service goes back before the local recorder is destroyed, so that no pointer to
    // it is left behind.
    DialogService::setInstance(anterior);

    EXPECT_EQ(formularios, 1);
    EXPECT_EQ(avisos.mensagens, QStringList{u"Produtos alterados com sucesso!"_s});
    EXPECT_TRUE(form.vFinalizou) << mensagens.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(loja.linhas(u"SELECT SITUACAO FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}}),
              QStringList{u"T"_s});
    const QString xml = loja.valor(u"SELECT XML FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}});
    EXPECT_TRUE(xml.contains(u"<cProd>5</cProd>"_s)) << xml.toStdString();
}

TEST_F(FormGerarNFCe, StopsWithTheFormOpenAndNothingWritten)
{
    // preparo holds one or more SQL statements parted by "; ", and mensagens the exact dialogs
    // expected; an empty list means F6 stops without a word.
    struct Caso {
        const char *nome;
        QString preparo;
        QStringList mensagens;
    };
    const Caso casos[] = {
        {"not a cash terminal", u"UPDATE VENDAS_TERMINAIS SET EH_CAIXA = 'N'"_s, {}},
        {"version 2", u"UPDATE VENDAS_PARAMETROS SET VERSAODF = 2"_s, {u"Informe a Versão do NFCE "_s}},
        {"short fiscal stock",
         u"UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'S'; UPDATE PRODUTO SET QTD_FISCAL = 0 WHERE CODIGO = 1"_s,
         {u"Existem produtos sem estoque fiscal!"_s}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new shop for each case keeps one case's settings out of the next and lets the row
        // count below speak for that case alone.
        LojaFiscal outra;
        for (const QString &sql : caso.preparo.split(u"; "_s))
            outra.db.exec(sql);
        DialogosGravados vistas;
        // No mostrarEstoqueFiscal hook is set here, so short stock ends in a message instead of
        // the substitution form.
        EmissaoNFCe e(outra.db.connection(), outra.chaves, *nexo, vistas, 3);
        const int venda = outra.venda({{1, u"1"_s, u"18.90"_s}});
        TFormGerarNFCe form(e, venda, LojaFiscal::terminal, {{{u"D"_s, moeda("18.90")}}, moeda("18.90"), {}, std::nullopt});
        form.show();
        QTest::keyClick(&form, Qt::Key_F6);
        EXPECT_FALSE(form.vFinalizou);
        EXPECT_TRUE(form.isVisible());
        // The button must be usable again, so the cashier can retry once the cause is put right.
        EXPECT_TRUE(form.btnFinalizarTransmitir()->isEnabled());
        EXPECT_EQ(vistas.mensagens, caso.mensagens);
        EXPECT_EQ(outra.valor(u"SELECT COUNT(*) FROM NFCE_MASTER"_s), u"0"_s);
    }
    EXPECT_EQ(servidor->Pedidos().size(), 0);
}

// A fiscal application that is neither NFC-e nor SAT/MF-e: F6 writes the sale's record and
// sends nothing, whatever the NF-e component was left set up for.
TEST_F(FormGerarNFCe, AnUnknownFiscalApplicationWritesTheRecordAndIssuesNoNote)
{
    // Two values reach the same outcome: a code the program does not know, and a null QVariant,
    // which is bound as SQL NULL.
    for (const QVariant &aplicativo : {QVariant(u"X"_s), QVariant()}) {
        SCOPED_TRACE(aplicativo.toString().toStdString());
        LojaFiscal outra;
        outra.db.exec(u"UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = :A"_s, {{u"A"_s, aplicativo}});
        DialogosGravados vistas;
        EmissaoNFCe e(outra.db.connection(), outra.chaves, *nexo, vistas, 3);
        const int venda = outra.venda({{1, u"1"_s, u"18.90"_s}});
        TFormGerarNFCe form(e, venda, LojaFiscal::terminal, {{{u"D"_s, moeda("18.90")}}, moeda("18.90"), {}, std::nullopt});
        form.show();
        QTest::keyClick(&form, Qt::Key_F6);
        EXPECT_TRUE(form.vFinalizou);
        EXPECT_TRUE(vistas.mensagens.isEmpty()) << vistas.mensagens.join(u'\n').toStdString();
        // The record stays in situation O with no key, since no note was built for it.
        EXPECT_EQ(outra.linhas(u"SELECT SITUACAO, CHAVE FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}}),
                  QStringList{u"O|"_s});
        // Despite its name, FKVENDA in the detail table points to the fiscal record's CODIGO, so
        // the sale is reached through NFCE_MASTER. One item sold gives one row.
        EXPECT_EQ(outra.valor(u"SELECT COUNT(*) FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA "
                              "WHERE M.FK_VENDA = :V"_s, {{u"V"_s, venda}}), u"1"_s);
    }
    EXPECT_EQ(servidor->Pedidos().size(), 0);
    EXPECT_FALSE(QFile::exists(bobina));
}

TEST_F(FormGerarNFCe, TheConsumerIdentifiedOnTheFormIsTheRecipientOfTheAuthorisedNote)
{
    const int venda = loja.venda({{1, u"1"_s, u"18.90"_s}});
    IdentificacaoConsumidor identificacao(loja.db.connection(), ConfiguracaoConsultas());
    const auto tela = identificando(venda, identificacao);
    TFormGerarNFCe &form = *tela;
    PainelDestinatario *painel = form.painelDestinatario();
    // The sale's default customer, saved and closed to typing.
    EXPECT_EQ(painel->edtRazao->text(), u"CONSUMIDOR FINAL"_s);
    EXPECT_EQ(painel->edtCnpjCpf->text(), QString());
    EXPECT_FALSE(painel->pnlDados->isEnabled());
    EXPECT_EQ(painel->btn_gravar->text(), u"F5 - IDENTIFICAR NFC-e"_s);

    // F5 has two roles: it opens the panel for typing and, pressed again, saves and closes it. The
    // button's caption follows the state.
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_TRUE(painel->pnlDados->isEnabled());
    EXPECT_EQ(painel->btn_gravar->text(), u"F5 - GRAVAR IDENTIFIÇÃO"_s);
    digita(painel->edtCnpjCpf, u"38529174682"_s);
    EXPECT_EQ(painel->edtCnpjCpf->text(), u"385.291.746-82"_s);
    EXPECT_FALSE(form.vFinalizou);  // Enter while typing does not issue the note
    QTest::mouseClick(painel->spb_pesquisa, Qt::LeftButton);
    EXPECT_EQ(painel->edtRazao->text(), u"MARIA DAS GRAÇAS CONCEIÇÃO"_s);
    EXPECT_EQ(painel->edtEndereco->text(), u"RUA JOSÉ BONIFÁCIO"_s);
    EXPECT_EQ(painel->edtFone->text(), u"1932320000"_s);
    EXPECT_EQ(painel->edtCodMun->text(), u"3509502"_s);
    // Another city chosen from the list brings its code and state.
    const int santos = painel->cbMunicipio->findText(u"SANTOS"_s);
    // findText answers -1 when the city is not listed, and selecting that would only clear the
    // choice.
    ASSERT_GE(santos, 0);
    painel->cbMunicipio->setCurrentIndex(santos);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to run the form's handler.
    emit painel->cbMunicipio->activated(santos);
    EXPECT_EQ(painel->edtCodMun->text(), u"3548500"_s);
    EXPECT_EQ(painel->edtUF->text(), u"SP"_s);
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_FALSE(painel->pnlDados->isEnabled());
    EXPECT_EQ(mensagens.mensagens, QStringList{u"DADOS GRAVADOS COM SUCESSO!"_s});

    QTest::keyClick(&form, Qt::Key_F6);
    ASSERT_TRUE(form.vFinalizou) << mensagens.mensagens.join(u'\n').toStdString();
    const QString xml = loja.valor(u"SELECT XML FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}});
    // The fragments span neighbouring elements, so they check order as well as values. The address
    // typed with accents goes out without them: JOSÉ BONIFÁCIO becomes JOSE BONIFACIO.
    for (const QString &parte : {u"<dest><CPF>38529174682</CPF>"_s, u"<xLgr>RUA JOSE BONIFACIO</xLgr><nro>250</nro>"_s,
                                 u"<cMun>3548500</cMun><xMun>SANTOS</xMun><UF>SP</UF><CEP>13010000</CEP>"_s,
                                 u"<fone>1932320000</fone></enderDest><indIEDest>9</indIEDest>"_s}) {
        // Each fragment is looked for in the stored XML and in what the server received, so the
        // record and the sending cannot differ unnoticed.
        EXPECT_TRUE(xml.contains(parte)) << parte.toStdString() << "\n" << xml.toStdString();
        EXPECT_TRUE(recebido().contains(parte)) << parte.toStdString();
    }
    // The sale and its fiscal record keep the CPF the note went to.
    EXPECT_EQ(loja.valor(u"SELECT CPF_NOTA FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda}}), u"38529174682"_s);
    EXPECT_EQ(loja.valor(u"SELECT CPF_NOTA FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}}), u"38529174682"_s);

    // Opened again on the authorised sale, another CPF typed changes nothing of what was issued.
    const auto outra = identificando(venda, identificacao);
    // The full round of open, type, save and F6, this time with another CPF.
    QTest::keyClick(outra.get(), Qt::Key_F5);
    digita(outra->painelDestinatario()->edtCnpjCpf, u"52998224725"_s);
    QTest::keyClick(outra.get(), Qt::Key_F5);
    QTest::keyClick(outra.get(), Qt::Key_F6);
    EXPECT_EQ(loja.valor(u"SELECT CPF_NOTA FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda}}), u"38529174682"_s);
    EXPECT_EQ(loja.valor(u"SELECT CPF_NOTA FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}}), u"38529174682"_s);
}

// The form opens at its own size (on a small screen, two thirds of it): every typed identification
// is seen whole.
TEST_F(FormGerarNFCe, TheConsumerFieldsShowTheirWholeValueAtTheFormsOpeningSize)
{
    const int venda = loja.venda({{1, u"1"_s, u"18.90"_s}});
    IdentificacaoConsumidor identificacao(loja.db.connection(), ConfiguracaoConsultas());
    const auto tela = identificando(venda, identificacao);
    TFormGerarNFCe &form = *tela;
    PainelDestinatario *painel = form.painelDestinatario();
    QTest::keyClick(&form, Qt::Key_F5);
    // Each field is paired with a full-length value; the text measured is what the field holds
    // after typing, with any punctuation it added itself.
    const std::pair<QLineEdit *, QString> casos[] = {{painel->edtCnpjCpf, u"11222333000181"_s},
                                                     {painel->edtCodMun, u"3548500"_s},
                                                     {painel->edtCep, u"13010-000"_s},
                                                     {painel->edtFone, u"(19) 99232-0000"_s}};
    for (const auto &[campo, texto] : casos) {
        digita(campo, texto);
        SCOPED_TRACE(campo->text().toStdString());
        // Compares the drawn width in the field's own font with the field's width less 8 pixels,
        // so a text that only just fits also fails.
        EXPECT_LT(campo->fontMetrics().horizontalAdvance(campo->text()), campo->width() - 8);
    }
}

TEST_F(FormGerarNFCe, AWrongCheckDigitIsRefusedBeforeAnythingIsWrittenOrSent)
{
    const int venda = loja.venda({{1, u"1"_s, u"18.90"_s}});
    IdentificacaoConsumidor identificacao(loja.db.connection(), ConfiguracaoConsultas());
    const auto tela = identificando(venda, identificacao);
    TFormGerarNFCe &form = *tela;
    PainelDestinatario *painel = form.painelDestinatario();
    QTest::keyClick(&form, Qt::Key_F5);
    // The right ending for 385291746 is 82. The first digit comes from a weighted sum of 267,
    // remainder 3 by 11, so 11 - 3 = 8; the second from 328, remainder 9, so 2. An ending of 83
    // fails on the second digit.
    digita(painel->edtCnpjCpf, u"38529174683"_s);
    const QString motivo = u"CPF/CNPJ DO CONSUMIDOR INVÁLIDO: Dígito verificador do CPF inválido."_s;

    QTest::keyClick(&form, Qt::Key_F5);  // not saved: still typing
    EXPECT_TRUE(painel->emEdicao());
    QTest::keyClick(&form, Qt::Key_F6);
    EXPECT_FALSE(form.vFinalizou);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.btnFinalizarTransmitir()->isEnabled());
    // The same reason twice: once for the F5 that tried to save and once for the F6 pressed while
    // still typing.
    EXPECT_EQ(mensagens.mensagens, (QStringList{motivo, motivo}));
    EXPECT_EQ(loja.valor(u"SELECT COUNT(*) FROM NFCE_MASTER"_s), u"0"_s);
    EXPECT_EQ(servidor->Pedidos().size(), 0);

    // Set right, the same form issues the note.
    digita(painel->edtCnpjCpf, u"28.473.619/0001-32"_s);
    // No F5 comes first: F6 takes the identification still being typed. The punctuation typed in
    // the CNPJ does not reach the XML.
    QTest::keyClick(&form, Qt::Key_F6);
    ASSERT_TRUE(form.vFinalizou) << mensagens.mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(recebido().contains(u"<dest><CNPJ>28473619000132</CNPJ>"_s));
}

TEST_F(FormGerarNFCe, ACnpjLookedUpInTheRegistryFillsTheRecipient)
{
    auto &registro = kivo::test::ServidorRegistro::compartilhado();
    // The shared registry server may have failed to start; the test is then skipped with the
    // reason instead of failing.
    if (!registro.falha.isEmpty())
        GTEST_SKIP() << registro.falha.toStdString();
    registro.reinicia();
    const int venda = loja.venda({{1, u"1"_s, u"18.90"_s}});
    IdentificacaoConsumidor identificacao(loja.db.connection(), registro.configuracao());
    const auto tela = identificando(venda, identificacao);
    TFormGerarNFCe &form = *tela;
    PainelDestinatario *painel = form.painelDestinatario();
    QTest::keyClick(&form, Qt::Key_F5);

    // The scripted answer has status 200 and the form must still say the CNPJ was not found, so
    // the HTTP status alone does not decide.
    registro.responde(u"/companies/11222333000181"_s, 200, QJsonObject{{u"tax_id"_s, u""_s}});
    digita(painel->edtCnpjCpf, u"11222333000181"_s);
    QTest::mouseClick(painel->spb_pesquisa, Qt::LeftButton);
    EXPECT_EQ(mensagens.mensagens, QStringList{u"CNPJ NÃO ENCONTRADO!"_s});
    // A failed lookup leaves the name already in the panel untouched.
    EXPECT_EQ(painel->edtRazao->text(), u"CONSUMIDOR FINAL"_s);

    // Drops the scripted answer, so the same search now gets the registry's ordinary company data.
    registro.reinicia();
    QTest::mouseClick(painel->spb_pesquisa, Qt::LeftButton);
    EXPECT_EQ(painel->edtRazao->text(), u"Comércio Demonstração Ltda"_s);
    EXPECT_EQ(painel->edtCodMun->text(), u"3550308"_s);
    QTest::keyClick(&form, Qt::Key_F5);
    QTest::keyClick(&form, Qt::Key_F6);
    ASSERT_TRUE(form.vFinalizou) << mensagens.mensagens.join(u'\n').toStdString();
    // The city code the lookup filled in, 3550308, must come out in the recipient's address, next
    // to the street written without its accent.
    const QString enviado = recebido();
    EXPECT_TRUE(enviado.contains(u"<dest><CNPJ>11222333000181</CNPJ>"_s)) << enviado.toStdString();
    EXPECT_TRUE(enviado.contains(u"<xLgr>Rua Sao Bento</xLgr><nro>100</nro><xBairro>Centro</xBairro><cMun>3550308</cMun>"_s));
}

}  // namespace
