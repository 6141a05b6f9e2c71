/*
 * Drives the certificate picker with two made-up certificates, checking the cells it shows and the
 * index it reports. Each case builds a fresh form, so no selection carries over, and reads the
 * cells before its keys close the window.
 */
#include "GuiTestApp.h"

#include "fiscal/config/TFormSelecionarCertificado.h"

#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

QList<TDadosCertificado> doisCertificados()
{
    QList<TDadosCertificado> lista(2);
    // The row must split this at the colon: LOJA TESTE in column 0, 11222333000181 in column 1,
    // without the O= part.
    lista[0].setSubjectName(u"CN=LOJA TESTE:11222333000181, O=ICP-Brasil"_s);
    lista[0].NumeroSerie = u"0A1B"_s;
    lista[0].Tipo = TSSLTipoCertificado::tpcA1;
    lista[0].DataVenc = QDateTime(QDate(2027, 5, 31), QTime(23, 59));
    lista[1].setSubjectName(u"CN=LOJA TOKEN:11444777000161, O=ICP-Brasil"_s);
    lista[1].NumeroSerie = u"1A2B3C"_s;
    lista[1].Tipo = TSSLTipoCertificado::tpcA3;
    return lista;
}

// The list is worked by keys: arrows move, Enter chooses, Esc gives up.
TEST(SelecionarCertificado, ChosenByKeys)
{
    ensureGuiApplication();
    const struct {
        const char *nome;
        QList<Qt::Key> teclas;
        // Index into the list given to the form, or -1 after Esc, even when Down came first.
        int escolhido;
    } casos[] = {
        {"first", {Qt::Key_Return}, 0},
        {"down then enter", {Qt::Key_Down, Qt::Key_Return}, 1},
        {"escape", {Qt::Key_Down, Qt::Key_Escape}, -1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        TFormSelecionarCertificado form(doisCertificados());
        // show() returns at once, where a modal exec() would block before the keys could be sent.
        form.show();
        auto *lista = form.findChild<QTreeWidget *>(u"lstCertificados"_s);
        ASSERT_NE(lista, nullptr);
        EXPECT_EQ(form.windowTitle(), u"Selecione um Certificado"_s);
        EXPECT_EQ(lista->topLevelItem(0)->text(0), u"LOJA TESTE"_s);
        EXPECT_EQ(lista->topLevelItem(0)->text(1), u"11222333000181"_s);
        EXPECT_EQ(lista->topLevelItem(0)->text(2), u"31/05/2027"_s);
        EXPECT_EQ(lista->topLevelItem(1)->text(3), u"A3"_s);
        for (Qt::Key tecla : c.teclas)
            QTest::keyClick(lista, tecla);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.Escolhido(), c.escolhido);
    }
}

}  // namespace
}  // namespace kivo::test
