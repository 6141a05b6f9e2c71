// Screen translation of the forms that take part in it: with the company working in several
// languages and one TRADUTOR row per form, each form shows the translated text when it shows.
#include "sale/tela/TelaTeste.h"

#include "app/TraducaoTela.h"
#include "customers/registro/ConfiguracaoConsultas.h"
#include "customers/tela/Ttela_cadastro_pessoa.h"
#include "platform/data/DatasetTableModel.h"
#include "receivables/telas/TFormBaixaReceber.h"
#include "receivables/telas/TFormBaixaReceberLote.h"
#include "receivables/telas/TFormCadastroContasReceber.h"
#include "receivables/telas/TFormContasReceber.h"
#include "sale/importacao/TFormImportar.h"
#include "sale/importacao/TFormMenuImportar.h"
#include "sale/impressao/TDMImpressao.h"
#include "sale/reimpressao/TFormReimprimirNFCe.h"
#include "sale/reimpressao/TFormReimprimirVenda.h"
#include "sale/tela/TFormAlterarPreco.h"
#include "sale/tela/TFormConsultaVendedor.h"
#include "sale/tela/TFormGrade.h"
#include "sale/tela/TFormObservacao.h"
#include "sale/tela/TFormPesquisaCliente.h"
#include "sale/tela/TFormPesquisaPrincipal.h"
#include "sale/tela/TFormSerial.h"
#include "sale/venda/VendaPDV.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace kivo::test {

// Adds to TelaFixture one helper that reads back what a control displays. The test calls it twice
// for each form, before and after showing it, so the same lookup decides both that the text was
// untranslated and that it changed.
class TraducaoTelas : public TelaFixture {
protected:
    // The text a cashier sees on the control OBJETO ("grid.FIELD": that column's title).
    static QString textoDe(QWidget *form, const QString &objeto)
    {
        // A name with no dot comes back whole, so "btnPedido" stays as it is, while
        // "grdGrade.DESCRICAO" gives "grdGrade" here and "DESCRICAO" as the column further down.
        const QString nome = objeto.section(u'.', 0, 0);
        QObject *controle = form->findChild<QObject *>(nome);
        // A failed lookup returns a text in parentheses instead of stopping. It can never equal a
        // "Traduzido ..." text, so the comparison after show() fails and prints which control or
        // column was not found.
        if (!controle)
            return u"(sem %1)"_s.arg(nome);
        if (auto *grade = qobject_cast<QAbstractItemView *>(controle)) {
            const QString campo = objeto.section(u'.', 1);
            // The cast gives null for a grid without a DatasetTableModel. The loop condition tests
            // for that, so such a grid ends in the "sem coluna" text rather than a null access.
            const auto *modelo = qobject_cast<const DatasetTableModel *>(grade->model());
            for (int c = 0; modelo && c < modelo->columnCount(); ++c)
                if (modelo->fieldNameAt(c) == campo)
                    return modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            return u"(sem coluna %1)"_s.arg(campo);
        }
        if (auto *label = qobject_cast<QLabel *>(controle))
            return label->text();
        if (auto *edit = qobject_cast<QLineEdit *>(controle))
            return edit->text();
        if (auto *botao = qobject_cast<QAbstractButton *>(controle))
            return botao->text();
        return u"(tipo de %1)"_s.arg(nome);
    }
};

// Runs in three stages: company and receivable data, then one TRADUTOR row per form, then each
// form created, read, shown and read again. The rows are all inserted before the first form
// exists, so each form has to pick its own row from among those of the others.
TEST_F(TraducaoTelas, EachFormShowsItsTranslatedTexts)
{
    executa(u"UPDATE EMPRESA SET MULTI_IDIOMA = 'S'"_s);
    dados->qryEmpresa.close();  // the company row as it is now
    dados->codigoEmpresa();
    // Receivable 900 is the one TFormBaixaReceber is opened on below, so the two numbers must stay
    // equal. The :D parameter fills both DATA and DTVENCIMENTO, and VL_RESTANTE equals VALOR
    // because nothing has been received yet.
    executa(u"INSERT INTO CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, DATA, DOC, DTVENCIMENTO, SITUACAO, TIPO, VALOR, "
            "DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, FLAG) VALUES (900, 1, 2, :D, '900/1', :D, 'A', 'N', 50, 0, 0, 0, "
            "50, 'N')"_s,
            {{u"D"_s, QDate(2026, 3, 1)}});
    // The factories below capture these two by reference, so they have to be declared outside the
    // loops and outlive every form built from them.
    VendaPDV venda(*dados, *configuracoes, sessao, *estoque);
    TDMImpressao impressao(*dados);

    // Both names serve twice. "tela" is the TELA key of the TRADUTOR row and the object name the
    // form must have; "objeto" is the OBJETO key and the path given to textoDe. "cria" puts off
    // construction until the loop asks for the form.
    struct Caso {
        const char *tela;
        const char *objeto;
        std::function<std::unique_ptr<QWidget>()> cria;
    };
    // The two dialogs without the data module get their translation from their opener.
    const auto comTraducao = [this](std::unique_ptr<QWidget> form) {
        // Installed on the raw pointer before ownership moves to the caller, and so before the
        // test shows the form. The widget itself does not move, so the pointer remains valid after
        // the return.
        TraducaoTela::instala(form.get(), *dados);
        return form;
    };
    // To cover another form, add an entry whose first text is the form's objectName and whose
    // second is a label, line edit, button or grid column, the kinds textoDe can read.
    const Caso casos[] = {
        {"FormMenuImportar", "btnPedido", [&] { return std::make_unique<TFormMenuImportar>(venda); }},
        {"FormImportar", "btnPesquisar", [&] { return std::make_unique<TFormImportar>(venda, 0); }},
        {"FormReimprimirNFCe", "btnImprimir", [&] { return std::make_unique<TFormReimprimirNFCe>(*dados, [](const Reimpressao::NFCe &) { return QString(); }); }},
        {"FormReimprimirVenda", "btnPesquisar", [&] { return std::make_unique<TFormReimprimirVenda>(venda, impressao); }},
        {"FormPesquisaPrincipal", "btnFiltrar",
         [&] { return std::make_unique<TFormPesquisaPrincipal>(*dados, *configuracoes); }},
        {"FormPesquisaCliente", "btnSelecionar", [&] { return std::make_unique<TFormPesquisaCliente>(*dados); }},
        {"FormConsultaVendedor", "edtNome", [&] { return std::make_unique<TFormConsultaVendedor>(*dados); }},
        {"FormAlterarPreco", "btnConfirmar", [&] { return comTraducao(std::make_unique<TFormAlterarPreco>()); }},
        {"FormGrade", "grdGrade.DESCRICAO", [&] { return std::make_unique<TFormGrade>(*dados, 1, Decimal()); }},
        {"FormSerial", "btnConfirmar", [&] { return comTraducao(std::make_unique<TFormSerial>()); }},
        {"FormObservacao", "btnGravar", [&] { return std::make_unique<TFormObservacao>(*dados, 1); }},
        {"FormContasReceber", "btnSelecionarCliente",
         [&] { return std::make_unique<TFormContasReceber>(*dados, sessao, dialogos); }},
        {"FormBaixaReceber", "btnGravar",
         [&] { return std::make_unique<TFormBaixaReceber>(*dados, sessao, dialogos, 900); }},
        {"FormBaixaReceberLote", "btnGravar",
         [&] { return std::make_unique<TFormBaixaReceberLote>(*dados, sessao, dialogos, BaixaReceberLote::Lote{}); }},
        {"FormCadastroContasReceber", "btnGravar",
         [&] { return std::make_unique<TFormCadastroContasReceber>(*dados, dialogos, 0); }},
        {"tela_cadastro_pessoa", "btnGravar",
         [&] {
             // Opened on a person being edited, as the sale screen opens it.
             Dataset &pessoas = dados->qryPessoas;
             // The parameter is set before open() because the query runs with the values it has
             // then, and edit() acts on the row that locate() has made current. This entry is the
             // last of the table, so no later form runs with qryPessoas left this way.
             pessoas.setParam(u"EMPRESA"_s, 1);
             pessoas.open();
             pessoas.locate(u"CODIGO"_s, 3);
             pessoas.edit();
             return std::make_unique<Ttela_cadastro_pessoa>(*dados, *configuracoes, dialogos, ConfiguracaoConsultas(), 1);
         }},
    };
    // Incremented before use, so the rows are numbered from 101 on and each gets its own CODIGO.
    int codigo = 100;
    for (const Caso &caso : casos) {
        const QString tela = QString::fromLatin1(caso.tela), objeto = QString::fromLatin1(caso.objeto);
        // The translated text carries the form's name, for example "Traduzido FormGrade", so a
        // form that picked up another form's row would fail the comparison.
        executa(u"INSERT INTO TRADUTOR (CODIGO, CODIGO_IDIOMA, TELA, OBJETO, TEXTO_PT_BR, TEXTO_TRADUZIDO) "
                "VALUES (:C, 0, :T, :O, 'x', :X)"_s,
                {{u"C"_s, ++codigo}, {u"T"_s, tela}, {u"O"_s, objeto}, {u"X"_s, u"Traduzido "_s + tela}});
    }
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.tela);
        // Owned by the loop body, so each form is destroyed before the next one is created.
        const std::unique_ptr<QWidget> form = caso.cria();
        // The row was stored under caso.tela, so with another object name the later text checks
        // would tell nothing. ASSERT therefore ends the whole test here.
        ASSERT_EQ(form->objectName(), QString::fromLatin1(caso.tela));
        // Read before show() to prove that showing the form is what brings the translation in, not
        // its construction or a text that was already the same.
        const QString antes = textoDe(form.get(), QString::fromLatin1(caso.objeto));
        EXPECT_NE(antes, u"Traduzido "_s + QString::fromLatin1(caso.tela));
        form->show();
        // For FormGrade this reads the title of the DESCRICAO column and expects "Traduzido
        // FormGrade". On failure the earlier text is printed too, which tells an unchanged control
        // from a wrongly changed one.
        EXPECT_EQ(textoDe(form.get(), QString::fromLatin1(caso.objeto)), u"Traduzido "_s + QString::fromLatin1(caso.tela))
            << "before: " << antes.toStdString();
        // Shows that vForm was really set during the loop; without this, the null check after the
        // loop would also pass if nothing ever assigned it.
        EXPECT_EQ(dados->vForm, form.get());
        form->hide();
    }
    EXPECT_EQ(dados->vForm, nullptr);  // a form gone is not left behind to translate
}

}  // namespace kivo::test
