/*
 * Tests the person form on a stored person: the type it keeps, the credit figures and receivables
 * it shows, and the saving of contacts and a picture. Rows the form must show are written by SQL
 * first, then abre() puts the person in edit and shows the form. The tests read and drive its
 * widgets directly and query the database after the save. The last test checks the row colour rule
 * by itself, with no form or database.
 */
#include "CadastroPessoaTeste.h"

#include "customers/tela/ModeloReceberPessoa.h"
#include "customers/tela/Ttela_cadastro_pessoa.h"
#include "platform/data/Dataset.h"

#include <QBrush>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

// The form on a person already written (the padaria, 3), shown without a modal loop.
class PessoaExistente : public CadastroFixture {
protected:
    void abre(int codigo)
    {
        // The dataset must be open and on the wanted row before edit(), and the form is built only
        // then, on the person being edited.
        Dataset &p = dados->qryPessoas;
        p.setParam(u"EMPRESA"_s, 1);
        p.open();
        ASSERT_TRUE(p.locate(u"CODIGO"_s, codigo));
        p.edit();
        form = std::make_unique<Ttela_cadastro_pessoa>(*dados, *configuracoes, dialogos, ConfiguracaoConsultas(), 1);
        form->show();
    }
    // Writes one receivable of person 3 with nothing received, so VL_RESTANTE equals VALOR even
    // for a settled one. The document takes its name from the code: 9101 gives D9101.
    void conta(int codigo, const char *valor, const char *situacao, const QDate &vencimento)
    {
        db.exec(u"INSERT INTO CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, DATA, DOC, DTVENCIMENTO, SITUACAO, TIPO, VALOR, "
                "DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, FLAG) VALUES (:C, 1, 3, '2026-01-10', :DOC, :VENC, :S, "
                "'T', :V, 0, 0, 0, :V, 'N')"_s,
                {{u"C"_s, codigo}, {u"DOC"_s, u"D%1"_s.arg(codigo)}, {u"S"_s, QString::fromLatin1(situacao)},
                 {u"V"_s, QString::fromLatin1(valor)}, {u"VENC"_s, vencimento}});
    }
    std::unique_ptr<Ttela_cadastro_pessoa> form;
};

TEST_F(PessoaExistente, KeepsItsTypeShowsItsReceivablesAndCredit)
{
    conta(9101, "4000.00", "A", QDate(2026, 3, 1));   // overdue
    conta(9102, "2000.00", "P", QDate(2026, 4, 1));
    conta(9103, "900.00", "T", QDate(2026, 2, 1));    // settled: not among the open ones
    abre(3);
    // The company's default type (FÍSICA) is for new persons only.
    EXPECT_EQ(form->cbTipo->currentText(), u"JURÍDICA"_s);
    EXPECT_EQ(form->edtCnpj->text(), u"28.473.619/0001-32"_s);
    // The open ones add up to 4000 + 2000 = 6000 against a credit of 5000, which leaves -1000 and
    // a red label. The settled 900 does not count here.
    EXPECT_EQ(form->lblCredito->text(), u"Vlr. Crédito.: R$5.000,00"_s);
    EXPECT_EQ(form->lblComprado->text(), u"Vlr. Comprado.: R$6.000,00"_s);
    EXPECT_EQ(form->lblSaldo->text(), u"Vlr. Saldo.: R$-1.000,00"_s);
    EXPECT_TRUE(form->lblSaldo->styleSheet().contains(u"red"_s));

    QAbstractItemModel *m = form->gridReceber->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), u"D9102"_s);  // newest first
    // Holds while the day the form takes as today is after 1 March and no later than 1 April 2026:
    // D9102 is then not overdue and D9101 is.
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(m->data(m->index(1, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_NE(m->data(m->index(0, 0), Qt::BackgroundRole), m->data(m->index(1, 0), Qt::BackgroundRole));
    form->tabFinanceiro->setCurrentIndex(1);  // "Quitadas"
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::darkGreen));
    // The balance follows the tab: with only the settled 900 listed, 5000 - 900 = 4100, no longer
    // negative and so navy.
    EXPECT_EQ(form->lblSaldo->text(), u"Vlr. Saldo.: R$4.100,00"_s);
    EXPECT_TRUE(form->lblSaldo->styleSheet().contains(u"navy"_s));
}

TEST_F(PessoaExistente, ContactsAndPictureGoWithTheSave)
{
    // Stored before abre(), so that the form finds a contact to list and later to delete.
    db.exec(u"INSERT INTO PESSOA_CONTATO (CODIGO, FK_PESSOA, DATA_HORA, TITULO, FK_USUARIO, FK_EMPRESA) "
            "VALUES (77, 3, '2026-03-01 09:00:00', 'COBRANÇA', 1, 1)"_s);
    abre(3);
    ASSERT_EQ(form->gridContatos->rowCount(), 1);
    EXPECT_EQ(form->edtTitulo->text(), u"COBRANÇA"_s);

    QTemporaryDir pastaFoto;
    const QString arquivo = pastaFoto.filePath(u"foto.png"_s);
    QImage imagem(8, 8, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    ASSERT_TRUE(imagem.save(arquivo));
    form->carregaFoto(arquivo);
    EXPECT_FALSE(form->imgFoto->pixmap().isNull());

    // Deletes and adds before a single save, so the checks below see both changes arrive in the
    // database together with the picture.
    form->excluiContato();
    EXPECT_EQ(form->gridContatos->rowCount(), 0);
    form->novoContato();
    form->edtTitulo->setText(u"VISITA TÉCNICA"_s);
    ASSERT_TRUE(form->btnGravarClick());
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM PESSOA_CONTATO WHERE CODIGO = 77"_s), 0);
    EXPECT_EQ(texto(u"SELECT TITULO FROM PESSOA_CONTATO WHERE FK_PESSOA = 3"_s), u"VISITA TÉCNICA"_s);
    EXPECT_FALSE(db.scalar(u"SELECT FOTO FROM PESSOA WHERE CODIGO = 3"_s).toByteArray().isEmpty());
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// The due day itself is not yet late: only a date before today gives Vencida. A settled row stays
// Quitada even 30 days past due, and an open one without a due date is Normal.
TEST(ModeloReceber, RowColours)
{
    const QDate hoje(2026, 3, 14);
    using C = ModeloReceberPessoa::Cor;
    EXPECT_EQ(ModeloReceberPessoa::corDaLinha(u"A"_s, hoje.addDays(-1), hoje), C::Vencida);
    EXPECT_EQ(ModeloReceberPessoa::corDaLinha(u"P"_s, hoje, hoje), C::Normal);
    EXPECT_EQ(ModeloReceberPessoa::corDaLinha(u"T"_s, hoje.addDays(-30), hoje), C::Quitada);
    EXPECT_EQ(ModeloReceberPessoa::corDaLinha(u"A"_s, QDate(), hoje), C::Normal);
}

}  // namespace
}  // namespace kivo::test
