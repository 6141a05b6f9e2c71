/*
 * Checks how change is split into notes and coins, and how the countdown screen shows that split
 * and closes. The split tests compare a compact text form of the result. The screen tests either
 * build the form with its timer off and call each tick by hand, or go through Mostrar_Troco, which
 * takes the signed change and opens the screen modally.
 */
#include "payment/troco/SeparaTroco.h"
#include "payment/troco/TFormTrocoDinheiro.h"

#include "app/GuiTestApp.h"
#include "app/ModalHelper.h"
#include "platform/money/Currency.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kivo::test {
namespace {

Currency moedaTroco(const char *texto)
{
    // The result is used unchecked, so the text must be a valid amount with a point as decimal
    // separator.
    return *Currency::parse(QString::fromLatin1(texto));
}

// "100x1 5x1 ..." in the order of the split.
QString texto(const QList<SeparaTroco::Item> &itens)
{
    // N marks a note and M a coin, followed by the value in centavos and the quantity: two notes
    // of 2 reais give N200x2.
    QStringList l;
    for (const auto &i : itens)
        l << QStringLiteral("%1%2x%3").arg(i.cedula ? "N" : "M").arg(i.centavos).arg(i.quantidade);
    return l.join(u' ');
}

TEST(SeparaTroco, SplitsIntoNotesAndCoinsLargestFirst)
{
    // In 188.88 the notes take 187 and the coins from 1 real down to 10 centavos take 1.85, which
    // leaves 3 centavos: too little for a 5, so three of 1. Half a centavo rounds up to one, and
    // anything less gives an empty split.
    const struct {
        const char *troco, *esperado;
    } casos[] = {
        {"1", "M100x1"},
        {"12.5", "N1000x1 N200x1 M50x1"},
        {"188.88", "N10000x1 N5000x1 N2000x1 N1000x1 N500x1 N200x1 M100x1 M50x1 M25x1 M10x1 M1x3"},
        {"4", "N200x2"},
        {"0.99", "M50x1 M25x1 M10x2 M1x4"},
        {"0.3", "M25x1 M5x1"},
        {"-7.15", "N500x1 N200x1 M10x1 M5x1"},  // the payment screen's change is negative
        {"0.004", ""},
        {"0.005", "M1x1"},
        {"350", "N10000x3 N5000x1"},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(texto(SeparaTroco::Separa(moedaTroco(caso.troco))), QString::fromLatin1(caso.esperado)) << caso.troco;
}

class TrocoTela : public GuiTest {
protected:
    std::unique_ptr<TFormTrocoDinheiro> abre(const char *troco)
    {
        auto f = std::make_unique<TFormTrocoDinheiro>();
        // With the timer off, the count moves only when a test calls Timer1Timer.
        f->setTimerAutomatico(false);
        f->vTroco = moedaTroco(troco);
        f->show();
        return f;
    }
};

TEST_F(TrocoTela, ShowsTheAmountAndOnlyTheDenominationsUsed)
{
    auto f = abre("14.50");
    EXPECT_EQ(f->lblValor()->text(), QStringLiteral("R$14,50"));
    QStringList vistos;
    // Goes through every denomination, so one that is not used must hide its quantity label along
    // with its picture.
    for (int d : SeparaTroco::Denominacoes())
        if (f->imgDenominacao(d)->isVisible())
            vistos << QStringLiteral("%1:%2").arg(d).arg(f->lblQuantidade(d)->text());
        else
            EXPECT_FALSE(f->lblQuantidade(d)->isVisible()) << d;
    EXPECT_EQ(vistos, QStringList({"1000:1X", "200:2X", "50:1X"}));
}

TEST_F(TrocoTela, CountsDownFromTenAndClosesOnTheEleventhTick)
{
    auto f = abre("5");
    QStringList mostrados;
    for (int tick = 1; tick <= 10; ++tick) {
        f->Timer1Timer();
        mostrados << f->lblContagem()->text();
        EXPECT_TRUE(f->isVisible()) << tick;
    }
    EXPECT_EQ(mostrados.join(u' '), QStringLiteral("10s 9s 8s 7s 6s 5s 4s 3s 2s 1s"));
    // After 1s the next tick closes the screen instead of showing 0s.
    f->Timer1Timer();
    EXPECT_FALSE(f->isVisible());
}

TEST_F(TrocoTela, EscOrEnterClosesAtOnce)
{
    for (const Qt::Key tecla : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        // Each key closes the form, so each gets a new one, one tick into its countdown. Esc also
        // counts as accepted.
        auto f = abre("5");
        f->Timer1Timer();
        QTest::keyClick(f.get(), tecla);
        EXPECT_FALSE(f->isVisible()) << tecla;
        EXPECT_EQ(f->result(), QDialog::Accepted) << tecla;
    }
}

// Shown over the payment screen by the real path, and closed by Enter before the countdown.
TEST_F(TrocoTela, EnterClosesTheModalScreenBeforeTheCountdownEnds)
{
    QString contagem;
    whenModalShown([&](QWidget *w) {
        contagem = static_cast<TFormTrocoDinheiro *>(w)->lblContagem()->text();
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_TRUE(TFormTrocoDinheiro::Mostrar_Troco(nullptr, moedaTroco("-12.50")));
    // This is the label's text before any tick; the first tick would have changed it to 10s.
    EXPECT_EQ(contagem, QStringLiteral("5s"));  // not a tick of the countdown had passed
    EXPECT_FALSE(QApplication::activeModalWidget());
}

TEST_F(TrocoTela, ShownOnlyForAChangeOfOneRealOrMore)
{
    // Below one real no screen opens, so no handler is registered for these two calls.
    EXPECT_FALSE(TFormTrocoDinheiro::Mostrar_Troco(nullptr, moedaTroco("-0.99")));
    EXPECT_FALSE(TFormTrocoDinheiro::Mostrar_Troco(nullptr, moedaTroco("0")));
    QString valor, moeda;
    whenModalShown([&](QWidget *w) {
        auto *f = static_cast<TFormTrocoDinheiro *>(w);
        valor = f->lblValor()->text();
        // Read while the screen is open, because a label inside a closed window is not visible.
        moeda = f->lblQuantidade(100)->isVisible() ? f->lblQuantidade(100)->text() : QString();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(TFormTrocoDinheiro::Mostrar_Troco(nullptr, moedaTroco("-1")));
    EXPECT_EQ(valor, QStringLiteral("R$1,00"));
    EXPECT_EQ(moeda, QStringLiteral("1X"));
}

}  // namespace
}  // namespace kivo::test
