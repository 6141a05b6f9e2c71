/*
 * Checks the code page tables in both directions, together with the link between a page and its
 * ESC t number. The first test compares with bytes written by hand, the second sends a table
 * through decodificar and codificar and expects the same bytes back, and the third covers
 * characters a page has no byte for.
 */
#include "platform/posprinter/PosCodePage.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {
QByteArray H(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }
}  // namespace

TEST(PosCodePage, AccentedCapitalsInEachTable)
{
    const QString texto = QStringLiteral("ÇÃÉ");
    struct Caso {
        TNexoPosPaginaCodigo pagina;
        QByteArray bytes;
        // -1 is the answer for pages that have no printer table to select.
        int escT;
    } casos[] = {
        {pc860, H("80 8E 90"), 3},
        {pc1252, H("C7 C3 C9"), 16},
        {pc850, H("80 C7 90"), 2},
        {pc437, H("80 3F 90"), 0},  // 437 has no "Ã"
        {pc852, H("80 3F 90"), 18}, // nor has 852
        {pcUTF8, texto.toUtf8(), -1},
        {pcNone, texto.toUtf8(), -1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(int(c.pagina));
        EXPECT_EQ(PosCodePage::codificar(texto, c.pagina).toHex(' '), c.bytes.toHex(' '));
        EXPECT_EQ(PosCodePage::tabelaEscPos(c.pagina), c.escT);
    }
}

TEST(PosCodePage, EveryByteOfATableComesBackAsTheSameByte)
{
    for (auto pagina : {pc437, pc850, pc852, pc860, pc1252}) {
        SCOPED_TRACE(int(pagina));
        QByteArray todos;
        for (int b = 0x20; b <= 0xFF; ++b)
            if (b != 0x7F)
                todos += char(b);
        const QString texto = PosCodePage::decodificar(todos, pagina);
        const QByteArray volta = PosCodePage::codificar(texto, pagina);
        // Bytes the table leaves undefined (0x81 in 1252 ...) read as "?".
        ASSERT_EQ(volta.size(), todos.size());
        // The equal sizes asserted above keep both indexes in range.
        for (int i = 0; i < todos.size(); ++i)
            if (volta[i] != '?')
                EXPECT_EQ(volta[i], todos[i]) << i;
        EXPECT_EQ(PosCodePage::paginaDaTabela(PosCodePage::tabelaEscPos(pagina)), pagina);
    }
}

TEST(PosCodePage, CharactersWithoutAByteBecomeAQuestionMark)
{
    // The emoji takes two UTF-16 units in a QString but must give one "?", so a surrogate pair
    // counts as one character.
    EXPECT_EQ(PosCodePage::codificar(QStringLiteral("R$ 5,00 € ✓ 😀"), pc860), QByteArray("R$ 5,00 ? ? ?"));
    EXPECT_EQ(PosCodePage::codificar(QStringLiteral("€ 😀"), pc1252), H("80 20 3F"));
}
