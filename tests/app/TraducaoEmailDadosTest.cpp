/*
 * Checks two services of the data module that depend on stored company settings: translating the
 * current form, and loading the mail account. Each test writes the settings with SQL first, then
 * calls the module and inspects the widget or the structure it filled.
 */
#include "DadosTeste.h"
#include "GuiTestApp.h"

#include "app/Crypt.h"

#include <QLabel>
#include <QWidget>

namespace kivo::test {
namespace {

class TraducaoEmailDadosTest : public DadosTest {};

TEST_F(TraducaoEmailDadosTest, GetComponentesTranslatesTheFormOnlyWhenTheCompanyWorksInSeveralLanguages)
{
    if (!ensureGuiApplication())
        GTEST_SKIP() << "another test of this process made a non-GUI application object";
    executa(QStringLiteral("INSERT INTO TRADUTOR (CODIGO, CODIGO_IDIOMA, TELA, OBJETO, TEXTO_PT_BR, TEXTO_TRADUZIDO) "
                           "VALUES (1, 0, 'FormTeste', 'lblNome', 'NOME', 'NAME')"));
    QWidget form;
    form.setObjectName(QStringLiteral("FormTeste"));
    auto *rotulo = new QLabel(QStringLiteral("NOME"), &form);
    rotulo->setObjectName(QStringLiteral("lblNome"));
    dados->vForm = &form;
    dados->aMenu = QStringLiteral("MENU");

    // The label stays as designed although a matching translation row exists, because the company
    // setting decides first; the menu name is cleared even so.
    dados->GetComponentes();  // the demo company: MULTI_IDIOMA 'N'
    EXPECT_EQ(rotulo->text(), QStringLiteral("NOME"));
    EXPECT_TRUE(dados->aMenu.isEmpty());

    executa(QStringLiteral("UPDATE EMPRESA SET MULTI_IDIOMA = 'S'"));
    // An open query would still hold the old 'N', so it is closed to make the next call read the
    // updated company row.
    dados->qryEmpresa.close();
    dados->GetComponentes();
    EXPECT_EQ(rotulo->text(), QStringLiteral("NAME"));
}

TEST_F(TraducaoEmailDadosTest, TheMailAccountComesFromTheCompanysParameterRowWithThePasswordDeciphered)
{
    executa(QStringLiteral("UPDATE VENDAS_PARAMETROS SET EMAILUSER = 'loja@kivo.example', EMAILSENHA = :S, "
                           "EMAILHOST = 'smtp.kivo.example', EMAILPORTA = '587', EMAILSSL = 'N', EMAILTLS = 'S' "
                           "WHERE EMPRESA = 1"),
            {{QStringLiteral("S"), Crypt::encipher(QStringLiteral("senha-smtp"))}});
    TEmail email;
    dados->CarregaConfigEmail(email);
    EXPECT_EQ(email.usuario, QStringLiteral("loja@kivo.example"));
    EXPECT_EQ(email.Senha, QStringLiteral("senha-smtp"));
    EXPECT_EQ(email.servidor, QStringLiteral("smtp.kivo.example"));
    EXPECT_EQ(email.porta, QStringLiteral("587"));
    // The two flags are stored with opposite values, so reading one in place of the other would be
    // noticed.
    EXPECT_FALSE(email.SSL);
    EXPECT_TRUE(email.TLS);
}

}  // namespace
}  // namespace kivo::test
