/*
 * Exercises the receipt and sales reprint forms through key presses, and the Reimpressao lookups
 * directly, over rows the fixture inserts. Receipts chosen with F3 go to a callback that stores
 * the record, so those tests inspect the record itself; sales go through TDMImpressao to a file
 * whose bytes are read back. Rows are inserted before a form is built, since its list is already
 * filled when shown. Answers to dialogs are queued before the key press that raises them, and
 * keyboard tests first activate the window so that focus can be followed.
 */
#include "sale/reimpressao/Reimpressao.h"
#include "sale/reimpressao/TFormReimprimirNFCe.h"
#include "sale/reimpressao/TFormReimprimirVenda.h"

#include "FixturesNFe.h"
#include "app/GuiTestApp.h"
#include "nfe/model/TNFe.h"
#include "nfe/model/TNFeW.h"
#include "platform/posprinter/EscPosDump.h"
#include "sale/impressao/TDMImpressao.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/VendaTeste.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

// The demo shop with a roll printer writing to a file, finished sales and stored receipts.
class ReimpressaoTest : public test::VendaTest {
protected:
    ReimpressaoTest()
    {
        // Qt needs the application object before any widget is created, and the tests build their
        // forms right after this constructor.
        test::ensureGuiApplication();
        dados->nometerminal = u"PDV-DEMO"_s;
        // MATCHING (NOME) overwrites a row of that name if the database already has one, so the
        // terminal cannot end up with two rows.
        executa(u"UPDATE OR INSERT INTO VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, MODELO, PORTA, COLUNAS) "
                "VALUES ('PDV-DEMO', '2', 'EPSON', :P, 42) MATCHING (NOME)"_s,
                {{u"P"_s, u"file:"_s + saida()}});
        // The doubled apostrophe is SQL for a single one. Both insert helpers below use customer
        // 900 by default or always, so this name is what the search test looks for.
        executa(u"INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (900, 'PADARIA D''OESTE LTDA')"_s);
        venda->VendaExiste();
    }

    QString saida() const { return pasta.filePath(u"bobina.bin"_s); }
    QByteArray impresso() const
    {
        // A file that was never written reads as empty, which lets a test use isEmpty() to show
        // that nothing was printed.
        QFile f(saida());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void vendaFinalizada(int codigo, const char *tela = "PDV", int cliente = 900)
    {
        executa(u"INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TELA, DATA_EMISSAO, SUBTOTAL, TOTAL, FK_USUARIO, "
                "ID_CLIENTE) VALUES (:C, 1, 'F', :T, '2026-03-14', 18.90, 18.90, 1, :CLI)"_s,
                {{u"C"_s, codigo}, {u"T"_s, QString::fromLatin1(tela)}, {u"CLI"_s, cliente}});
        // The item's key is the sale's code times ten, so sale 9001 gets item 90010 and several
        // sales can be inserted in one test without a clash.
        executa(u"INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, TOTAL, OPERACAO, "
                "DESCRICAO_SL, UNIDADE) VALUES (:D, :C, 1, 1, 1, 18.90, 18.90, 18.90, 2, 'CAFE TORRADO', 'UN')"_s,
                {{u"C"_s, codigo}, {u"D"_s, codigo * 10}});
    }
    // A fiscal record of sale `venda` (none: a number given up, its own row).
    void nfce(int codigo, int numero, const char *situacao, const QString &xml = {}, const QVariant &numeroCFe = {},
              const QVariant &venda = 1, const QString &chave = {}, const QString &flag = u"N"_s)
    {
        // An empty XML or key is stored as NULL, not as empty text. The two tax amounts differ, so
        // swapping them on the way to the printout would show.
        executa(u"INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, DATA_EMISSAO, TOTAL, ID_CLIENTE, XML, TRIB_FED, "
                "TRIB_IMP, SAT_NUMERO_CFE, FK_VENDA, CHAVE, FLAG) VALUES (:C, :N, :S, '2026-03-14', 18.90, 900, :X, "
                "1.50, 0.25, :CFE, :V, :K, :F)"_s,
                {{u"C"_s, codigo}, {u"N"_s, numero}, {u"S"_s, QString::fromLatin1(situacao)},
                 {u"X"_s, xml.isEmpty() ? QVariant() : QVariant(xml)}, {u"CFE"_s, numeroCFe}, {u"V"_s, venda},
                 {u"K"_s, chave.isEmpty() ? QVariant() : QVariant(chave)}, {u"F"_s, flag}});
    }
    // A key of emission type `tpEmis` (its 35th digit).
    static QString chave(int numero, char tpEmis)
    {
        // 30 fixed digits, the number padded to 4, the emission type and 9 fixed digits make 44.
        // For chave(15, '9') the variable part is "0015" followed by "9". A number above 9999
        // would push the emission type out of its place.
        return u"352603123456780001996500100000"_s + u"%1"_s.arg(numero, 4, 10, QChar(u'0')) + QLatin1Char(tpEmis)
             + u"123456780"_s;
    }

    // What F3 hands to the fiscal printouts, as the sale screen's assembly receives it.
    Reimpressao::ImprimeNFCe imprime()
    {
        // The callback keeps a pointer to the fixture, so a form holding it must not outlive the
        // test. It prints nothing and just returns a file name.
        return [this](const Reimpressao::NFCe &registro) {
            impressos << registro;
            return u"recibos.prn"_s;
        };
    }

    // As a member this is built before the constructor's body runs, so before the terminal's name
    // and row are set there; anything it needs from them has to be read later than its
    // construction.
    TDMImpressao impressao{*dados};
    QList<Reimpressao::NFCe> impressos;
};

TEST_F(ReimpressaoTest, OnlyASalesAuthorisedOrOfflineNoteIsListedAndOneIsPrintedByItsRecord)
{
    // A complete generated document is used so that the later comparison covers real XML reaching
    // the callback unchanged.
    TNFe documento;
    teste::PreencherNFCe(documento);
    TNFeW escritor(documento);
    escritor.GerarXml();
    const QString xml = escritor.Gerador.ArquivoFormatoXML;
    nfce(1, 15, "T", xml, {}, 1, chave(15, '1'));
    nfce(2, 15, "O", u"<outro/>"_s, {}, 2, chave(15, '9'));  // the same number in another series
    nfce(6, 0, "T");
    // The value 123 fills SAT_NUMERO_CFE, the one column that sets this record apart as a CF-e.
    nfce(7, 16, "T", u"<CFe/>"_s, 123);

    // Records that never print as a receipt: each is a note the consumer may not carry.
    struct Caso {
        int numero;
        const char *situacao;
        QVariant venda;
        char tpEmis;  // 0: no key
        const char *flag;
        const char *porque;
    };
    // An "O" record is listed when it has a sale, emission type 9 in its key and flag N, as record
    // 2 does. The "O" rows here each miss at least one of these: 31 and 32 have no sale, 35 has
    // type 1, 36 has no key and 37 has flag I.
    const Caso recusados[] = {
        {31, "O", QVariant(), '1', "A", "a number given up after a sending without answer"},
        {32, "O", QVariant(), '1', "I", "a given-up number left for the back office"},
        {33, "C", QVariant(), '1', "N", "a given-up number cancelled"},
        {34, "D", QVariant(), '1', "N", "a given-up number voided"},
        {35, "O", 5, '1', "N", "a note sent, its outcome still unknown"},
        {36, "O", 5, 0, "N", "a record not signed yet"},
        {37, "O", 5, '9', "I", "an offline note the authority refused"},
        {38, "X", 5, '1', "N", "a denied note"},
        {39, "D", 5, '1', "N", "a rejected note"},
        {42, "C", 6, '1', "N", "a sale's cancelled note, its XML kept"},
    };
    // Incremented before use, so the ten cases take records 101 to 110; the direct lookups further
    // down rebuild the same codes from the index.
    int codigo = 100;
    for (const Caso &c : recusados)
        nfce(++codigo, c.numero, c.situacao, u"<nota/>"_s, {}, c.venda, c.tpEmis ? chave(c.numero, c.tpEmis) : QString(),
             QString::fromLatin1(c.flag));
    nfce(121, 41, "T", xml, {}, 7, chave(41, '9'));

    TFormReimprimirNFCe form(*dados, imprime());
    form.show();
    ASSERT_EQ(form.grdLista->columnCount(), 5);
    EXPECT_EQ(form.grdLista->horizontalHeaderItem(4)->text(), u"Situação"_s);
    QStringList listadas;
    for (int i = 0; i < form.grdLista->rowCount(); ++i)
        listadas << form.grdLista->item(i, 0)->text() + u' ' + form.grdLista->item(i, 4)->text();
    // Higher numbers come first, and of the two notes numbered 15 the later record is on top. An
    // authorised note is marked as contingency when its key has emission type 9; one stored
    // without a key is plainly authorised.
    EXPECT_EQ(listadas, (QStringList{u"41 Autorizada (contingência)"_s, u"16 Autorizada"_s,
                                     u"15 Contingência pendente"_s, u"15 Autorizada"_s, u"0 Autorizada"_s}));

    // Nor is a given-up row printed when asked by its record or its key.
    Reimpressao r(*dados);
    for (int i = 0; i < int(std::size(recusados)); ++i) {
        Reimpressao::Linha linha;
        linha.codigo = 101 + i;
        linha.numero = recusados[i].numero;
        EXPECT_THROW(r.nfce(linha), ErroVenda) << recusados[i].porque;
    }
    // The same arguments rebuild the key stored with record 101, so the refusal comes from the
    // state of the record and not from an unknown key.
    EXPECT_THROW(r.nfcePorChave(chave(31, '1')), ErroVenda);

    // Rows with the same number are told apart by their record: the sent one (CODIGO 1) is printed.
    int linha = -1;
    // The position found here is used as the grid's row, so this query and the form must return
    // the same records in the same order. Record 1 is at index 3, after 41, 16 and the other 15.
    const auto linhas = r.nfces(QDate(2026, 3, 14), QDate(2026, 3, 14));
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].codigo == 1)
            linha = i;
    ASSERT_GE(linha, 0);
    form.grdLista->selectRow(linha);
    QTest::keyClick(form.grdLista, Qt::Key_F3);
    // Stops the test if nothing was printed, since the next lines read the first element.
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos[0].xml, xml);
    EXPECT_EQ(impressos[0].situacao, u"T"_s);
    // The column holds 1.50; the text form carries no trailing zero.
    EXPECT_EQ(impressos[0].tribFed.toString(), u"1.5"_s);
    EXPECT_EQ(impressos[0].tribImp.toString(), u"0.25"_s);
    EXPECT_FALSE(impressos[0].cfe);
    EXPECT_TRUE(dialogos.shown().isEmpty()) << dialogos.texts().join(u"|"_s).toStdString();

    // A CF-e of the SAT kept in the same table goes out as one.
    form.grdLista->selectRow(1);
    QTest::keyClick(form.grdLista, Qt::Key_F3);
    ASSERT_EQ(impressos.size(), 2);
    EXPECT_TRUE(impressos[1].cfe);
    EXPECT_EQ(impressos[1].xml, u"<CFe/>"_s);

    // Number 0 and a record gone meanwhile.
    form.grdLista->selectRow(4);
    // Queued first because the message appears while the key press is still being handled.
    dialogos.answerOk();
    QTest::keyClick(form.grdLista, Qt::Key_F3);
    EXPECT_EQ(dialogos.texts().last(), u"Informe o número da NFC-e"_s);
    Reimpressao::Linha sumida;
    // No record 99 was inserted, so this stands for a line listed earlier whose record has since
    // disappeared.
    sumida.codigo = 99;
    sumida.numero = 99;
    try {
        r.nfce(sumida);
        ADD_FAILURE();
    } catch (const ErroVenda &e) {
        EXPECT_EQ(e.mensagem(), u"NFC-e não encontrado!"_s);
    }
}

// F2 searches and hands the keys to the list: Down picks the second receipt and F3 prints it.
TEST_F(ReimpressaoTest, AfterF2TheArrowsChooseTheReceiptToPrint)
{
    TNFe documento;
    teste::PreencherNFCe(documento);
    TNFeW escritor(documento);
    escritor.GerarXml();
    nfce(1, 20, "T");
    // Number 20 is listed above 15, so this is the second row. It alone has an XML, so printing
    // the wrong row would fail the comparison at the end.
    nfce(2, 15, "T", escritor.Gerador.ArquivoFormatoXML);

    TFormReimprimirNFCe form(*dados, imprime());
    form.show();
    // focusWidget() follows the active window, so the window is activated and pending events are
    // processed before keys are sent to whatever has the focus.
    QApplication::setActiveWindow(&form);
    form.edtData1->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_EQ(form.grdLista->rowCount(), 2);
    // The keys that follow go to the focused widget, so the test cannot go on meaningfully unless
    // the search has moved the focus to the list.
    ASSERT_EQ(QApplication::focusWidget(), form.grdLista);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(form.grdLista->currentRow(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos[0].xml, escritor.Gerador.ArquivoFormatoXML);
    EXPECT_TRUE(dialogos.shown().isEmpty()) << dialogos.texts().join(u"|"_s).toStdString();
}

// A date is one stop of Tab, as a masked box: three Tabs from the first date reach the list and
// one more leaves it for the print button; the arrows never change a date unseen.
TEST_F(ReimpressaoTest, TabLeavesADateWholeAndTheArrowsLeaveItAsTyped)
{
    nfce(1, 20, "T");
    TFormReimprimirNFCe form(*dados, imprime());
    form.show();
    QApplication::setActiveWindow(&form);
    form.edtData1->setFocus();
    QCoreApplication::processEvents();
    const QDate inicio = form.edtData1->date();
    // A standard QDateEdit would step its current section with these keys. Here both the date and
    // the focus must stay as they were.
    for (int tecla : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown})
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla));
    EXPECT_EQ(form.edtData1->date(), inicio);
    EXPECT_EQ(QApplication::focusWidget(), form.edtData1);

    const QList<QWidget *> esperados{form.edtData2, form.btnPesquisar, form.grdLista, form.btnImprimir};
    for (QWidget *esperado : esperados) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), esperado) << QApplication::focusWidget()->objectName().toStdString();
    }
    // From the print button, three steps back pass the list and the search button and end on the
    // second date.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form.edtData2);

    // Typed digits still make the date, day, month and year in turn.
    form.edtData1->setFocus();
    // Typing starts at the day section, so the digits split into 01, 03 and 2026 without any
    // separator or cursor key.
    form.edtData1->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(form.edtData1, u"01032026"_s);
    EXPECT_EQ(form.edtData1->date(), QDate(2026, 3, 1));
}

TEST_F(ReimpressaoTest, SalesAreFoundByACustomerNameWithAnApostropheAndReprintedAfterTheQuestion)
{
    vendaFinalizada(9001);
    vendaFinalizada(9002, "PEDIDO");  // another screen mode: found, not reprinted
    // Customer 1 instead of 900, so the search by name must drop this sale: three rows before it,
    // two after.
    vendaFinalizada(9003, "PDV", 1);

    TFormReimprimirVenda form(*venda, impressao);
    form.show();
    EXPECT_EQ(form.grdLista->rowCount(), 3);
    form.rbCliente->setChecked(true);
    // Lower case and only part of the stored name: the search has to ignore case, match inside the
    // text and pass the apostrophe to the query intact.
    form.edtCliente->setText(u"d'oeste"_s);
    QTest::keyClick(form.edtCliente, Qt::Key_F2);
    ASSERT_EQ(form.grdLista->rowCount(), 2);
    EXPECT_EQ(form.grdLista->item(0, 0)->text(), u"9002"_s);
    EXPECT_EQ(form.grdLista->item(0, 2)->text(), u"PADARIA D'OESTE LTDA"_s);

    form.grdLista->selectRow(0);
    QTest::keyClick(form.grdLista, Qt::Key_F3);  // another mode: no question, nothing printed
    EXPECT_TRUE(dialogos.shown().isEmpty());
    EXPECT_TRUE(impresso().isEmpty());

    // The newest sale is listed first, so row 1 is 9001, the one whose screen mode is PDV.
    form.grdLista->selectRow(1);
    dialogos.answerYes();
    QTest::keyClick(form.grdLista, Qt::Key_F3);
    // The whole list of texts is compared, so the question must have been asked exactly once.
    EXPECT_EQ(dialogos.texts(), QStringList{u"Deseja Imprimir Pedido?"_s});
    EXPECT_EQ(dialogos.shown().first().caption, u" Confirmação "_s);
    EXPECT_TRUE(EscPosDump::legivel(impresso()).contains(u"CAFE TORRADO"_s));
}

TEST_F(ReimpressaoTest, EnterWalksTheSalesFormToTheListWhereTheArrowsChooseTheSale)
{
    vendaFinalizada(9001);
    vendaFinalizada(9002);
    TFormReimprimirVenda form(*venda, impressao);
    form.show();
    QApplication::setActiveWindow(&form);
    form.edtData1->setFocus();
    QCoreApplication::processEvents();
    const QDate inicio = form.edtData1->date();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.edtData2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.btnPesquisar);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // searches and goes to the list
    ASSERT_EQ(QApplication::focusWidget(), form.grdLista);
    // Enter moved through both dates and the search without altering the first date.
    EXPECT_EQ(form.edtData1->date(), inicio);
    ASSERT_EQ(form.grdLista->rowCount(), 2);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Checked before the pointer is used below; the selection has to follow the row reached with
    // the arrow key.
    ASSERT_NE(form.selecionada(), nullptr);
    EXPECT_EQ(form.selecionada()->numero, form.grdLista->item(1, 0)->text().toInt());
    dialogos.answerYes();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(dialogos.texts(), QStringList{u"Deseja Imprimir Pedido?"_s});
    // The printout must carry the code of the selected sale, padded to four digits, which rules
    // out the other sale having been printed.
    EXPECT_TRUE(EscPosDump::legivel(impresso()).contains(u"No. %1"_s.arg(form.selecionada()->codigo, 4, 10, QChar(u'0'))));
}

}  // namespace
}  // namespace kivo
