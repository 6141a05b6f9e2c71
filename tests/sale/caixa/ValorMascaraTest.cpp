/*
 * Checks the money mask, first as a plain text function and then installed on a line edit. The
 * mask keeps the digits, takes the last two as cents and puts the separators back, so every typed
 * digit shifts the amount one place to the left.
 */
#include "CaixaTeste.h"

#include "sale/caixa/ValorMascara.h"

#include <QLineEdit>
#include <QTest>

namespace kivo::test {
namespace {

TEST(ValorMascara, DigitsAreRegroupedFromThreeToFourteen)
{
    // Old separators do not count: "1,234" has the digits 1234 and becomes "12,34". Fewer than
    // three digits stay as they are.
    const std::pair<const char *, const char *> casos[] = {
        {"1", "1"},
        {"12", "12"},
        {"123", "1,23"},
        {"1,234", "12,34"},
        {"12,345", "123,45"},
        {"123,456", "1.234,56"},
        {"0,005", "00,05"},  // leading zeros stay
        {"1.234.567,890", "12.345.678,90"},
        {"12345678901234", "123.456.789.012,34"},  // 14 digits
        {"123456789012345", "123456789012345"},  // 15: left as typed
        {",,", ",,"},
        {"", ""},
    };
    for (const auto &[entrada, saida] : casos)
        EXPECT_EQ(ValorMascara::aplica(QString::fromLatin1(entrada)), QString::fromLatin1(saida)) << entrada;
}

TEST(ValorMascara, TheEditTakesOnlyDigitsAndTheCommaAndRegroupsAsTheOperatorTypes)
{
    ensureGuiApplication();
    QLineEdit edit;
    ValorMascara::instala(&edit);
    edit.show();

    const std::pair<char, const char *> digitados[] = {{'1', "1"}, {'2', "12"}, {'3', "1,23"},
                                                      {'4', "12,34"}, {'5', "123,45"}, {'6', "1.234,56"}};
    for (const auto &[tecla, esperado] : digitados) {
        QTest::keyClicks(&edit, QString(QChar::fromLatin1(tecla)));
        EXPECT_EQ(edit.text(), QString::fromLatin1(esperado));
        // The cursor has to follow the inserted separators, or the next digit would land inside
        // the amount.
        EXPECT_EQ(edit.cursorPosition(), edit.text().size());
    }

    // Letters, signs and the dot never reach it; the keypad's digits do.
    edit.setText(QStringLiteral("0,00"));
    // At the end of the text, so the 5 gives "0,005", which regroups to "00,05".
    edit.setCursorPosition(4);
    QTest::keyClicks(&edit, QStringLiteral("a-.+e"));
    EXPECT_EQ(edit.text(), QStringLiteral("0,00"));
    QTest::keyClick(&edit, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("00,05"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Deleting does not regroup: three digits would otherwise read "0,00".
    EXPECT_EQ(edit.text(), QStringLiteral("00,0"));
    QTest::keyClicks(&edit, QStringLiteral("7"));
    EXPECT_EQ(edit.text(), QStringLiteral("00,07"));
}

}  // namespace
}  // namespace kivo::test
