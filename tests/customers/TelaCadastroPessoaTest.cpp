#include "ServidorRegistro.h"

#include "customers/tela/Ttela_cadastro_pessoa.h"
#include "sale/tela/TelaTeste.h"
#include "sale/venda/VendaPDV.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

// The sale screen of the demo logged in as SUPORTE, with the registry server of tools/ set in
// Config.ini; "CADASTRAR CLIENTE" opens the person form on a new row.
class CadastroTela : public TelaFixture {
protected:
    static void TearDownTestSuite() { ServidorRegistro::encerra(); }
    void SetUp() override
    {
        if (servidor.falha.isEmpty()) {
            servidor.reinicia();
            QFile ini(pasta.filePath(u"Config.ini"_s));
            ASSERT_TRUE(ini.open(QIODevice::Append));
            const ConfiguracaoConsultas c = servidor.configuracao();
            ini.write(u"\n[CONSULTAS]\nURL_CNPJ=%1\nURL_EMPRESAS=%1\nURL_CEP=%2\nCHAVE_API=%3\nCA=%4\n"_s
                          .arg(c.baseEscritorio, c.baseCep, c.chaveApi, c.arquivoCA)
                          .toUtf8());
        }
    }
    // The screen on the demo's cash register, opened for this session.
    void abre()
    {
        criaTela();
        executa(u"UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = :U, LOTE = 7, DATA_ABERTURA = :D WHERE CODIGO = 2"_s,
                {{u"U"_s, sessao.idUsuario}, {u"D"_s, Clock::today()}});
        mostra();
    }
    // Runs the form from the sale screen's action; `passos` works in it while it is up.
    void cadastra(std::function<void(Ttela_cadastro_pessoa *)> passos)
    {
        bool aberto = false;
        quandoModal<Ttela_cadastro_pessoa>([&](Ttela_cadastro_pessoa *f) {
            aberto = true;
            struct Fecha {
                Ttela_cadastro_pessoa *f;
                ~Fecha() { if (f->isVisible()) f->done(QDialog::Rejected); }
            } fecha{f};
            passos(f);
        });
        tela->acao(u"Action_Cliente"_s)->trigger();
        EXPECT_TRUE(aberto);
    }
    static void digita(QWidget *w, const QString &texto)
    {
        w->setFocus();
        // A masked box is typed from its first blank.
        if (auto *e = qobject_cast<QLineEdit *>(w); e && !e->inputMask().isEmpty())
            e->home(false);
        QTest::keyClicks(w, texto);
    }
    QString texto(const QString &sql, int codigo)
    {
        return FieldValue::toString(valor(sql, {{u"C"_s, codigo}})).trimmed();
    }
    // What every save requires but the form does not fill in itself.
    static void obrigatorios(Ttela_cadastro_pessoa *f)
    {
        digita(f->edtRazao, u"joana d'arc"_s);
        digita(f->edtCep, u"01415000"_s);
        digita(f->edtEndereco, u"rua das acacias"_s);
        digita(f->edtBairro, u"jardim paulista"_s);
        f->cbRegime->setCurrentText(u"SIMPLES"_s);
    }
    qint64 pessoas(const QString &cnpj)
    {
        return inteiro(u"SELECT COUNT(*) FROM PESSOA WHERE CNPJ = :C"_s, {{u"C"_s, cnpj}});
    }

    ServidorRegistro &servidor = ServidorRegistro::compartilhado();
};

TEST_F(CadastroTela, NewCustomerSavedWithItsContactAndChosenForTheSale)
{
    abre();
    int codigo = 0;
    cadastra([&](Ttela_cadastro_pessoa *f) {
        EXPECT_EQ(f->windowTitle(), u"Cadastro de Pessoas"_s);
        EXPECT_EQ(f->paginas->currentIndex(), 0);
        EXPECT_EQ(f->cbTipo->currentText(), u"FÍSICA"_s);  // the company's default
        EXPECT_EQ(f->edtCnpj->inputMask(), u"999.999.999-99;_"_s);
        EXPECT_EQ(f->edtCodMun->text(), u"3550308"_s);  // the company's city
        EXPECT_TRUE(f->chkCli->isChecked());
        EXPECT_TRUE(f->chkAtivo->isChecked());
        EXPECT_TRUE(f->btnFinanceiro->isVisibleTo(f));
        f->chkCli->setChecked(false);
        EXPECT_FALSE(f->btnFinanceiro->isVisibleTo(f));
        f->chkCli->setChecked(true);
        codigo = f->edtCodigo->text().toInt();

        digita(f->edtCnpj, u"52998224725"_s);
        EXPECT_EQ(f->edtCnpj->text(), u"529.982.247-25"_s);
        obrigatorios(f);
        EXPECT_EQ(f->edtRazao->text(), u"JOANA D'ARC"_s);

        // A contact: nothing written for it yet.
        f->novoContato();
        EXPECT_EQ(f->paginas->currentIndex(), 2);
        digita(f->edtTitulo, u"ligar na segunda"_s);
        EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM PESSOA WHERE CODIGO = :C"_s, {{u"C"_s, codigo}}), 0);
        EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM PESSOA_CONTATO WHERE FK_PESSOA = :C"_s, {{u"C"_s, codigo}}), 0);

        QTest::keyClick(f->edtTitulo, Qt::Key_F5);
        EXPECT_FALSE(f->isVisible());
    });
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
    ASSERT_GT(codigo, 0);
    EXPECT_EQ(texto(u"SELECT CNPJ FROM PESSOA WHERE CODIGO = :C"_s, codigo), u"529.982.247-25"_s);
    EXPECT_EQ(texto(u"SELECT FANTASIA FROM PESSOA WHERE CODIGO = :C"_s, codigo), u"JOANA D'ARC"_s);
    EXPECT_EQ(texto(u"SELECT CEP FROM PESSOA WHERE CODIGO = :C"_s, codigo), u"01415000"_s);
    EXPECT_EQ(inteiro(u"SELECT CODMUN FROM PESSOA WHERE CODIGO = :C"_s, {{u"C"_s, codigo}}), 3550308);
    EXPECT_EQ(texto(u"SELECT TITULO FROM PESSOA_CONTATO WHERE FK_PESSOA = :C"_s, codigo), u"LIGAR NA SEGUNDA"_s);
    EXPECT_EQ(inteiro(u"SELECT FK_USUARIO FROM PESSOA_CONTATO WHERE FK_PESSOA = :C"_s, {{u"C"_s, codigo}}),
              sessao.idUsuario);

    // The sale's customers were read again: the new one can be chosen.
    EXPECT_EQ(FieldValue::toString(tela->venda().qryCliente.lookup(u"CODIGO"_s, codigo, u"RAZAO"_s)), u"JOANA D'ARC"_s);
}

// The counter's road, by keys only, each key to the box that has the keyboard: the type list
// has it at the start, Tab reaches the CPF, a wrong CPF is refused as its box is left and again
// by F5 before anything else is asked (the keyboard back on it both times), Enter walks on past
// the look-up buttons, F2 in the CEP box fills the address, and the right CPF is saved.
TEST_F(CadastroTela, APersonIsRegisteredByKeysWithTheCepLookUpAndAWrongCpfRefused)
{
    if (!servidor.falha.isEmpty())
        GTEST_SKIP() << servidor.falha.toStdString();
    abre();
    dialogos.answerOk();  // the wrong CPF, on Enter
    dialogos.answerOk();  // on Tab
    dialogos.answerOk();  // on F5
    int codigo = 0;
    cadastra([&](Ttela_cadastro_pessoa *f) {
        QApplication::setActiveWindow(f);
        QCoreApplication::processEvents();
        const auto foco = [] { return QApplication::focusWidget(); };
        const auto teclas = [&](const QString &texto) { QTest::keyClicks(foco(), texto); };
        const auto tecla = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(foco(), k, m); };
        // Enter until the box is reached, at most a screenful of boxes; a memo keeps its Enter
        // (a new line) and is left by Tab.
        const auto enterAte = [&](QWidget *alvo) {
            for (int i = 0; i < 30 && foco() != alvo; ++i)
                tecla(qobject_cast<QPlainTextEdit *>(foco()) ? Qt::Key_Tab : Qt::Key_Return);
            return foco() == alvo;
        };
        codigo = f->edtCodigo->text().toInt();

        ASSERT_EQ(foco(), f->cbTipo);
        EXPECT_TRUE(f->testAttribute(Qt::WA_KeyboardFocusChange));  // its focus frame is drawn
        for (QPushButton *b : f->findChildren<QPushButton *>())
            EXPECT_FALSE(b->isDefault()) << b->text().toStdString();

        tecla(Qt::Key_Tab);
        ASSERT_EQ(foco(), f->edtCnpj);
        teclas(u"52998224724"_s);  // last digit wrong
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Tab}) {
            tecla(k);
            EXPECT_EQ(dialogos.texts().last(), u"Dígito verificador do CPF inválido"_s);
            EXPECT_EQ(foco(), f->edtCnpj) << int(k);
        }
        // Left by the mouse, it is still wrong: F5 refuses it first, the name still missing.
        f->edtRazao->setFocus(Qt::MouseFocusReason);
        tecla(Qt::Key_F5);
        EXPECT_EQ(dialogos.texts().last(), u"Dígito verificador do CPF inválido"_s);
        EXPECT_EQ(foco(), f->edtCnpj);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM PESSOA WHERE CODIGO = :C"_s, {{u"C"_s, codigo}}), 0);

        tecla(Qt::Key_End);
        tecla(Qt::Key_Backspace);
        teclas(u"5"_s);
        EXPECT_EQ(f->edtCnpj->text(), u"529.982.247-25"_s);
        tecla(Qt::Key_Return);
        EXPECT_EQ(foco(), f->edtIE);  // not the company look-up button
        ASSERT_TRUE(enterAte(f->edtRazao));
        teclas(u"maria da silva"_s);
        ASSERT_TRUE(enterAte(f->edtCep));
        teclas(u"01001000"_s);
        tecla(Qt::Key_F2);
        EXPECT_EQ(f->edtEndereco->text(), u"PRAÇA DA SÉ"_s);
        EXPECT_EQ(f->edtBairro->text(), u"SÉ"_s);
        ASSERT_EQ(foco(), f->edtEndereco);
        ASSERT_TRUE(enterAte(f->edtNumero));
        teclas(u"12"_s);
        ASSERT_TRUE(enterAte(f->cbRegime));
        teclas(u"S"_s);
        EXPECT_EQ(f->cbRegime->currentText(), u"SIMPLES"_s);

        tecla(Qt::Key_F5);
        EXPECT_FALSE(f->isVisible());
    });
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
    ASSERT_GT(codigo, 0);
    EXPECT_EQ(texto(u"SELECT RAZAO FROM PESSOA WHERE CODIGO = :C"_s, codigo), u"MARIA DA SILVA"_s);
    EXPECT_EQ(texto(u"SELECT CNPJ FROM PESSOA WHERE CODIGO = :C"_s, codigo), u"529.982.247-25"_s);
    EXPECT_EQ(texto(u"SELECT CEP FROM PESSOA WHERE CODIGO = :C"_s, codigo), u"01001000"_s);
    EXPECT_EQ(texto(u"SELECT ENDERECO || ', ' || NUMERO FROM PESSOA WHERE CODIGO = :C"_s, codigo), u"PRAÇA DA SÉ, 12"_s);
}

TEST_F(CadastroTela, DuplicateRefusedAndCancelDropsPersonAndContact)
{
    executa(u"UPDATE EMPRESA SET BLOQUEAR_CPF = 'S' WHERE CODIGO = 1"_s);
    abre();
    const qint64 contatos = inteiro(u"SELECT COUNT(*) FROM PESSOA_CONTATO"_s);
    const qint64 antes = inteiro(u"SELECT COUNT(*) FROM PESSOA"_s);
    dialogos.answerOk();   // duplicate refused
    dialogos.answerYes();  // leave the form?
    cadastra([&](Ttela_cadastro_pessoa *f) {
        digita(f->edtCnpj, u"38529174682"_s);  // Maria's, stored with its mask
        obrigatorios(f);
        f->novoContato();
        digita(f->edtTitulo, u"visita"_s);
        EXPECT_FALSE(f->btnGravarClick());
        EXPECT_TRUE(f->isVisible());
        QTest::keyClick(f->edtTitulo, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
    });
    EXPECT_EQ(dialogos.texts().mid(dialogos.texts().size() - 2),
              (QStringList{u"Já existe pessoa cadastrada com este CPF/CNPJ!\r\nJOANA D'ARC"_s,
                           u"Tem Certeza de que deseja sair da tela?"_s}));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM PESSOA"_s), antes);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM PESSOA_CONTATO"_s), contatos);
    EXPECT_FALSE(dados->qryPessoas.isEditing());
}

TEST_F(CadastroTela, LookupsFillTheForm)
{
    if (!servidor.falha.isEmpty())
        GTEST_SKIP() << servidor.falha.toStdString();
    abre();
    servidor.responde(u"/office/28473619000132"_s, 404, QJsonObject());
    dialogos.answerOk();  // a CEP the service does not know
    dialogos.answerOk();  // physical person: no company look-up
    dialogos.answerOk();  // 404: CNPJ INVALIDO
    cadastra([&](Ttela_cadastro_pessoa *f) {
        // The demo server answers 404 for a CEP it does not know: said as no address found.
        digita(f->edtCep, u"99999999"_s);
        QTest::keyClick(f->edtCep, Qt::Key_F2);
        EXPECT_EQ(dialogos.texts().last(), u"Nenhum Endereço encontrado"_s);
        f->edtCep->clear();

        // The postal code of the demo server: São Paulo, found in CIDADE as SAO PAULO.
        f->edtCodMun->clear();
        digita(f->edtCep, u"01001000"_s);
        QTest::keyClick(f->edtCep, Qt::Key_F2);
        EXPECT_EQ(f->edtEndereco->text(), u"PRAÇA DA SÉ"_s);
        EXPECT_EQ(f->edtBairro->text(), u"SÉ"_s);
        EXPECT_EQ(f->edtCodMun->text(), u"3550308"_s);
        EXPECT_EQ(f->cbUF->currentText(), u"SP"_s);

        digita(f->edtCnpj, u"11222333000"_s);
        QTest::keyClick(f->edtCnpj, Qt::Key_F2);

        f->cbTipo->setCurrentText(u"JURÍDICA"_s);
        EXPECT_EQ(f->edtCnpj->inputMask(), u"99.999.999/9999-99;_"_s);
        EXPECT_EQ(f->lblDtNasc->text(), u"DT.Abertura"_s);
        EXPECT_FALSE(f->chkFun->isEnabled());
        f->edtCnpj->clear();
        digita(f->edtCnpj, u"28473619000132"_s);
        QTest::keyClick(f->edtCnpj, Qt::Key_F2);

        f->edtCnpj->clear();
        digita(f->edtCnpj, u"11222333000181"_s);
        QTest::keyClick(f->edtCnpj, Qt::Key_F2);
        EXPECT_EQ(f->edtRazao->text(), u"COMÉRCIO DEMONSTRAÇÃO LTDA"_s);
        EXPECT_EQ(f->edtFantasia->text(), u"LOJA DEMONSTRAÇÃO"_s);
        EXPECT_EQ(f->edtIE->text(), u"110042490114"_s);
        EXPECT_EQ(f->edtEndereco->text(), u"RUA SÃO BENTO"_s);
        EXPECT_EQ(f->edtCodMun->text(), u"3550308"_s);
        EXPECT_EQ(f->edtFone1->text(), u"(11) 3333-4444"_s);
        f->done(QDialog::Rejected);
    });
    const QStringList textos = dialogos.texts();
    ASSERT_GE(textos.size(), 3);
    EXPECT_EQ(textos.at(textos.size() - 3), u"Nenhum Endereço encontrado"_s);
    EXPECT_EQ(textos.at(textos.size() - 2), u"NÃO É POSSIVEL BUSCAR INFORMAÇÕES DE PESOAS FISICAS!"_s);
    EXPECT_EQ(textos.last(), u"CNPJ INVALIDO! VERIFIQUE ETENTE NOVAMENTE!"_s);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
    EXPECT_FALSE(dados->qryPessoas.isEditing());
}

}  // namespace
}  // namespace kivo::test
