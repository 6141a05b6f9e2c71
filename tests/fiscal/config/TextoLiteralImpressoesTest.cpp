// Every roll printout that carries text from outside (the operator, the database, a document, a
// service) prints that text as text: a value holding the printer's tags sends none of their
// commands. Each printout is printed twice, once with a value full of tags and once with the same
// value made harmless ("<" and ">" as "[" and "]", same length, same layout): the commands in the
// captured bytes must be the same, and the tags must be on the paper as written.
#include "FixturesNFe.h"
#include "sale/impressao/ImpressaoTeste.h"

#include "app/SessaoCaixa.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/InutilizacaoImpressa.h"
#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"
#include "nfe/transmission/TInfEvento.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "sale/caixa/CaixaPDV.h"
#include "sale/impressao/ImpressaoPedido.h"
#include "sale/impressao/TDMImpressao.h"
#include "sat/TCFe.h"
#include "sat/printouts/TNexoSATExtratoESCPOS.h"

#include <QFile>

#include <functional>

namespace kivo::test {
namespace {

using namespace Qt::StringLiterals;

// Mixes stray closing tags, paired tags around a path and codes, and a last tag left open. It is
// 86 characters long, and its first 44 already hold `</corte>` and the whole `<bmp>` pair, the two
// tags the test looks for on the paper.
const QString kMalicioso = u"A</corte></logo></zera><bmp>/tmp/x.bmp</bmp><qrcode>X</qrcode><code128>9</code128><e>Z"_s;

// Swaps one character for one, so line breaks fall in the same places. The copy is needed because
// replace edits its string in place.
QString inofensivo(const QString &texto) { return QString(texto).replace(u'<', u'[').replace(u'>', u']'); }

// The commands a printout may send of its own, counted in its bytes.
QMap<QString, int> comandos(const QByteArray &bytes)
{
    // The lengths are written out so that exactly these bytes are searched for. Upper and lower
    // case are different commands: GS V is the cut, GS v 0 an image.
    const QList<std::pair<QString, QByteArray>> tabela{
        {u"corte GS V"_s, QByteArray("\x1dV", 2)},          {u"reset ESC @"_s, QByteArray("\x1b@", 2)},
        {u"logo FS p"_s, QByteArray("\x1cp", 2)},            {u"imagem GS v 0"_s, QByteArray("\x1dv0", 3)},
        {u"QR GS ( k"_s, QByteArray("\x1d(k", 3)},          {u"barras GS k"_s, QByteArray("\x1dk", 2)},
        {u"gaveta ESC p"_s, QByteArray("\x1bp", 2)},        {u"expandido GS !"_s, QByteArray("\x1d!", 2)},
        {u"modo página ESC L"_s, QByteArray("\x1bL", 2)},
    };
    // Each name gets an entry even when its count is 0, so two results have the same keys and a
    // failed comparison shows which command differs. Bytes are matched without parsing, so a count
    // means something only beside that of the twin print.
    QMap<QString, int> contagem;
    for (const auto &[nome, sequencia] : tabela)
        contagem[nome] = int(bytes.count(sequencia));
    return contagem;
}

// Holds one session and two printing routes: pos for the fiscal printouts, impressaoPDV for the
// order and the voucher. The printout methods are public because the test's lambdas call them
// through a reference to this class.
class TextoLiteralImpressoes : public ImpressaoTest {
protected:
    TextoLiteralImpressoes()
    {
        // The width of 42 columns is given twice, here for the terminal and below for pos; keep
        // the two equal.
        terminal({{u"COLUNAS"_s, 42}});
        sessao.TerminalCaixa = true;
        sessao.vConta = u"CAIXA 01"_s;
        sessao.vUsuario = u"ANA"_s;
        pos.setModelo(ppEscPosEpson);
        pos.setColunasFonteNormal(42);
        pos.setPorta(porta());
    }

    // What a printout sent for the value, the file emptied before.
    QByteArray imprime(const std::function<void(const QString &)> &impressao, const QString &valor)
    {
        // Without this, bytes of the previous print could be counted again.
        QFile::remove(saida());
        impressao(valor);
        // A case uses one printer or the other, so both are deactivated before the captured bytes
        // are read.
        pos.Desativar();
        impressaoPDV.PosPrinter().Desativar();
        return impresso();
    }

public:
    // The printouts, each with its outside text (called from the cases' table).
    void pedido(const QString &valor)
    {
        // The case runs twice and inserts sale 12 both times, so the rows of the run before go
        // first, the detail before its master.
        executa(u"DELETE FROM VENDAS_DETALHE WHERE FKVENDA = 12"_s);
        executa(u"DELETE FROM VENDAS_MASTER WHERE CODIGO = 12"_s);
        // Cutting at 60 still keeps the first 44 characters with the two tags looked for. The
        // harmless twin is cut at the same place.
        executa(u"UPDATE PESSOA SET RAZAO = :V, ENDERECO = :V WHERE CODIGO = 2"_s, {{u"V"_s, valor.left(60)}});
        executa(u"INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TIPO, DATA_EMISSAO, HORA_EMISSAO, ID_CLIENTE, "
                "NOME, SUBTOTAL, DESCONTO, TOTAL, OBSERVACOES) VALUES (12, 1, 'F', 'V', '2026-03-14', '10:42:07', 2, :V, "
                "18.90, 0, 18.90, :V)"_s,
                {{u"V"_s, valor}});
        executa(u"INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, DESCRICAO_SL, QTD, PRECO, VALOR_ITEM, TOTAL) "
                "VALUES (1, 12, 1, 1, :V, 1, 18.90, 18.90, 18.90)"_s,
                {{u"V"_s, valor.left(60)}});
        ImpressaoPedido impressao(*dados, sessao, impressaoPDV, 12);
        impressao.setArquivoTexto(pasta.filePath(u"pdv.txt"_s));
        impressao.ImprimePedido();
    }

    void comprovante(const QString &valor)
    {
        // Removes the movement of the previous run, as 9001 is inserted again. The history text is
        // cut at 40, inside `</bmp>`, so the whole pair can reach the paper only through the
        // operator's name below.
        executa(u"DELETE FROM CONTAS_MOVIMENTO WHERE CODIGO = 9001"_s);
        executa(u"INSERT INTO CONTAS_MOVIMENTO (CODIGO, DATA, HISTORICO, ENTRADA, SAIDA) "
                "VALUES (9001, '2026-03-14', :V, 50, 0)"_s,
                {{u"V"_s, valor.left(40)}});
        // Works on a copy, so the shared session keeps its own user for the other cases.
        SessaoCaixa operador = sessao;
        operador.vUsuario = valor;
        const QString texto = CaixaPDV(*dados, *configuracoes, operador).TextoComprovante(9001);
        impressaoPDV.ConfiguraImpressora();
        impressaoPDV.ImprimeTexto(texto);
    }

    // The sample note with its free texts replaced, used by danfce and evento. Items(0) needs the
    // sample to have at least one item.
    TNFe nota(const QString &valor) const
    {
        TNFe nfe;
        teste::PreencherNFCe(nfe);
        nfe.Emit.xNome = valor;
        nfe.Emit.EnderEmit.xLgr = valor;
        nfe.Dest.CNPJCPF = u"38529174682"_s;
        nfe.Dest.xNome = valor;
        nfe.Det.Items(0).Prod.xProd = valor;
        nfe.Det.Items(0).infAdProd = valor;
        nfe.InfAdic.infCpl = valor;
        nfe.procNFe.xMsg = valor;
        return nfe;
    }

    void danfce(const QString &valor)
    {
        TNFe nfe = nota(valor);
        TNexoNFeDANFeESCPOS danfe;
        danfe.setPosPrinter(&pos);
        danfe.ExibeInforAdicProduto = TinfAdcProd::infSeparadamente;
        danfe.Sistema = valor;
        danfe.ImprimirDANFE(&nfe);
    }

    void evento(const QString &valor)
    {
        const TNFe nfe = nota(valor);
        TInfEventoCollectionItem ev;
        ev.InfEvento.detEvento.xJust = valor;
        ev.RetInfEvento.xMotivo = valor;
        TNexoNFeDANFeESCPOS danfe;
        danfe.setPosPrinter(&pos);
        // MontarEvento only returns the text, so the order is kept here: activate, fill the
        // buffer, print. In danfce the single ImprimirDANFE call does the printing.
        pos.Ativar();
        pos.Buffer() = danfe.MontarEvento(nfe, &ev);
        pos.Imprimir();
    }

    void inutilizacao(const QString &valor)
    {
        InutilizacaoImpressa inut;
        inut.xMotivo = valor;
        inut.xJust = valor;
        inut.nProt = valor;
        TNexoNFeDANFeESCPOS danfe;
        danfe.setPosPrinter(&pos);
        pos.Ativar();
        // The number range is printed with no note at all, so its outside text comes from the
        // three fields of inut.
        pos.Buffer() = danfe.MontarInutilizacao(nullptr, inut);
        pos.Imprimir();
    }

    void extratoCFe(const QString &valor)
    {
        TCFe cfe;
        // The key begins with 35 and 2612, which agree with the cUF and the December 2026 date set
        // below.
        cfe.infCFe.ID = u"35261211111111111111590001234560000011234567"_s;
        cfe.ide.cUF = 35;
        cfe.ide.nserieSAT = 123456789;
        cfe.ide.setdhEmi(QDateTime(QDate(2026, 12, 17), QTime(11, 0)));
        cfe.Emit.xNome = valor;
        cfe.Emit.xFant = valor;
        cfe.Emit.EnderEmit.xLgr = valor;
        cfe.Dest.xNome = valor;
        cfe.InfAdic.infCpl = valor;
        // A reference to the item inside cfe: what is set on it goes straight into the document to
        // be printed.
        cfe::TDetCollectionItem &item = cfe.NovoItem();
        item.nItem = 1;
        item.Prod.cProd = u"1"_s;
        item.Prod.xProd = valor;
        item.Prod.uCom = u"UN"_s;
        item.Prod.qCom = 1;
        item.Prod.vUnCom = 18.9;
        cfe.Total.vCFe = Currency::fromInt(19);
        TNexoSATExtratoESCPOS extrato;
        extrato.setPosPrinter(&pos);
        extrato.ImprimeQRCodeLateral = false;
        extrato.ImprimeLogoLateral = false;
        extrato.Sistema = valor;
        extrato.ImprimirExtrato(&cfe);
    }

protected:
    SessaoCaixa sessao;
    TNexoPosPrinter pos;
    // Built from the base fixture's dados, which must therefore be ready before this class's
    // members are constructed.
    TDMImpressao impressaoPDV{*dados};
};

TEST_F(TextoLiteralImpressoes, TagsInOutsideTextArePrintedAndSendNoCommand)
{
    const struct {
        const char *printout;
        std::function<void(TextoLiteralImpressoes &, const QString &)> imprime;
    } casos[] = {
        {"order printout", [](auto &t, const QString &v) { t.pedido(v); }},
        {"cash voucher", [](auto &t, const QString &v) { t.comprovante(v); }},
        {"NFC-e roll receipt", [](auto &t, const QString &v) { t.danfce(v); }},
        {"NFC-e event", [](auto &t, const QString &v) { t.evento(v); }},
        {"number range", [](auto &t, const QString &v) { t.inutilizacao(v); }},
        {"CF-e roll receipt", [](auto &t, const QString &v) { t.extratoCFe(v); }},
    };
    for (const auto &caso : casos) {
        // Names the printout in a failure message, as the checks below are shared by the whole
        // table.
        SCOPED_TRACE(caso.printout);
        const auto imprimeCaso = [&](const QString &v) { caso.imprime(*this, v); };
        const QByteArray limpo = imprime(imprimeCaso, inofensivo(kMalicioso));
        const QByteArray comTags = imprime(imprimeCaso, kMalicioso);
        // Two empty captures would have equal command counts, so an empty one must fail first.
        // ASSERT ends the whole test, leaving the remaining printouts unchecked.
        ASSERT_FALSE(limpo.isEmpty());
        EXPECT_EQ(comandos(comTags), comandos(limpo));
        // The tag must appear as one unbroken run of bytes, so at least one place in the printout
        // has to show it without a line break inside.
        EXPECT_TRUE(comTags.contains("</corte>")) << comTags.toStdString();
        EXPECT_TRUE(comTags.contains("<bmp>/tmp/x.bmp</bmp>")) << comTags.toStdString();
        // Same length and layout: only the brackets differ.
        EXPECT_EQ(comTags.size(), limpo.size());
    }
}

}  // namespace
}  // namespace kivo::test
