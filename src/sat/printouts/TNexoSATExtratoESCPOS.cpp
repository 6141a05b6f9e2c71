/*
 * Prints the receipts on a text printer by collecting lines with formatting tags in the printer's
 * buffer and sending them as one text. Each print lets the base class load the documents,
 * activates the printer to learn its column counts, and then runs the Gerar* steps in paper order,
 * since each step appends to the same buffer. Logo and QR code can stand beside their text, in
 * page mode regions, or above it; that choice also decides which step prints the consumer.
 * GerarImpressaoFiscalMFe reuses the steps to return plain text instead of printing.
 */
#include "sat/printouts/TNexoSATExtratoESCPOS.h"

#include "dfe/tabelas/Conversao.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "nfe/printouts/TextoImpressao.h"
#include "platform/money/NumberFormat.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "platform/reports/QrMatrix.h"
#include "sat/ENexoSATErro.h"
#include "sat/TCFe.h"
#include "sat/TCFeCanc.h"
#include "sat/TNexoSAT.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

using namespace TextoImpressao;

namespace {

// Splits at "\r\n", so that each piece becomes its own buffer line; EnviarImpressao later joins
// them with "\n".
QStringList linhas(const QString &texto) { return texto.split(u"\r\n"_s); }

// Pads to nine digits and groups by three from the right: 123456 becomes "000123456" and then
// "000.123.456".
QString serieSAT(int serie)
{
    const QString d = QString::number(serie).rightJustified(9, u'0');
    return d.left(d.size() - 6) + u'.' + d.mid(d.size() - 6, 3) + u'.' + d.right(3);
}

QString dataHora(const QDateTime &dh) { return dh.toString(u"dd/MM/yyyy - hh:mm:ss"_s); }

bool positivo(const Currency &valor) { return valor > Currency(); }

QString moeda(const Currency &valor) { return Moeda(valor); }

// A text of the CF-e, the settings or the operator, printed as it stands: never a tag.
QString literalExtrato(const QString &texto) { return TNexoPosPrinter::TextoLiteral(texto); }

}  // namespace

// The buffer and the printer settings are reached through here, so a receipt with no printer
// attached fails with a clear error instead of a null access.
TNexoPosPrinter &TNexoSATExtratoESCPOS::impressora() const
{
    if (!m_posPrinter)
        throw ENexoSATErro(u"Componente PosPrinter não associado"_s);
    return *m_posPrinter;
}

void TNexoSATExtratoESCPOS::add(const QString &linha) { impressora().Buffer().append(linha); }

void TNexoSATExtratoESCPOS::add(const QStringList &lista) { impressora().Buffer().append(lista); }

// Must run before the Gerar* steps: they break and align text to m_n, m_c and m_e, the columns per
// line of the normal, condensed and expanded fonts.
void TNexoSATExtratoESCPOS::AtivarPosPrinter()
{
    TNexoPosPrinter &pos = impressora();
    pos.Ativar();
    m_n = pos.ColunasFonteNormal();
    m_c = pos.ColunasFonteCondensada();
    m_e = pos.ColunasFonteExpandida();
}

// Logo and text side by side need page mode, so a printer that lists "<mp>" as unsupported gets
// the stacked header whatever the option says.
bool TNexoSATExtratoESCPOS::LogoLateralAtivo() const
{
    const TNexoPosPrinter &pos = impressora();
    return !pos.ConfigLogo().IgnorarLogo && ImprimeLogoLateral && !pos.TagsNaoSuportadas().contains(u"<mp>"_s);
}

// Asked in the header, the notes and the footer, which divide the consumer, serial number and tax
// note between them by this answer. It must therefore stay the same during one receipt, or data
// would be printed twice or not at all.
bool TNexoSATExtratoESCPOS::QRCodeLateralAtivo() const
{
    return ImprimeQRCode && ImprimeQRCodeLateral && !impressora().TagsNaoSuportadas().contains(u"<mp>"_s);
}

// The result serves both as the tag name around the key and as the test for printing the barcode
// in one line.
QString TNexoSATExtratoESCPOS::tipoBarras() const
{
    return impressora().TagsNaoSuportadas().contains(u"<code128c>"_s) ? u"code128"_s : u"code128c"_s;
}

QString TNexoSATExtratoESCPOS::MontarEnderecoEmitente() const
{
    const cfe::TenderEmit &e = CFe()->Emit.EnderEmit;
    QString r = literalExtrato(e.xLgr.trimmed());
    if (!e.nro.trimmed().isEmpty())
        r += u", "_s + literalExtrato(e.nro.trimmed());
    r += u' ';
    if (!e.xCpl.trimmed().isEmpty())
        r += literalExtrato(e.xCpl.trimmed()) + u' ';
    if (!e.xBairro.trimmed().isEmpty())
        r += literalExtrato(e.xBairro.trimmed()) + u' ';
    // The postal code is stored as a number and has lost its leading zeros. 1310100 is padded on
    // the left to "01310100" and printed as "01310-100". A value of up to five digits is taken as
    // the first part alone: 1310 becomes "01310", then "01310000", and prints as "01310-000".
    QString cep = QString::number(e.CEP);
    if (cep.size() < 5)
        cep = cep.rightJustified(5, u'0');
    cep = cep.size() == 5 ? cep.leftJustified(8, u'0') : cep.rightJustified(8, u'0');
    return r + literalExtrato(e.xMun.trimmed()) + u'-' + CodigoUFParaSigla(CFe()->ide.cUF) + u' ' + cep.left(5) + u'-' + cep.mid(5);
}

void TNexoSATExtratoESCPOS::GerarCabecalho(Recibo recibo)
{
    TNexoPosPrinter &pos = impressora();
    const TCFe &cupom = *CFe();
    const cfe::TEmit &emitente = cupom.Emit;
    const QString fantasia = literalExtrato(emitente.xFant.trimmed());
    const QString razao = literalExtrato(emitente.xNome);
    if (LogoLateralAtivo()) {
        QString texto;
        if (!fantasia.isEmpty())
            texto += fantasia + u"\r\n"_s;
        texto += razao + u"\r\n"_s + MontarEnderecoEmitente();
        // The text gets a little less than half the condensed line: with 64 columns, 64 / 2 - 2 =
        // 30.
        texto = Quebrar(texto, m_c / 2 - 2);
        const QString nome = fantasia.isEmpty() ? razao : fantasia;
        // The bold tag is added after the breaking, so its characters do not count towards the
        // line width. With both names blank there is nothing to mark.
        if (!nome.isEmpty())
            texto = EnvolverTextoComTag(texto, nome, u"<n>"_s);
        const int l = texto.isEmpty() ? 0 : int(linhas(texto).size());
        // The region is as high as the text needs, but at least 230, so that a short address still
        // leaves room for the logo.
        const int h = qMax(pos.CalcularAlturaTexto(l), 230);
        // Page mode opens here and closes in the next add, so the two lines belong together: the
        // logo has the left 290 units and the text starts at 290. With the height adjustment on, l
        // - 1 line breaks push the logo down to follow the text.
        add(u"</zera><mp>"_s + pos.ConfigurarRegiaoModoPagina(0, 0, h, 290)
            + (AjusteDeAlturaLogoLateral && l > 0 ? QString(l - 1, u'\n') : QString()) + u"</logo>"_s);
        add(pos.ConfigurarRegiaoModoPagina(290, 0, h, 325) + u"</ae><c>"_s + texto + u"</mp>"_s);
    } else {
        add(u"</zera></ce></logo>"_s);
        add(u"<n>"_s + literalExtrato(emitente.xFant) + u"</n>"_s);
        add(u"<c>"_s + razao);
        add(linhas(Quebrar(MontarEnderecoEmitente(), m_c)));
    }
    QString documentos = u"</ce><c>CNPJ:"_s + FormatarCNPJCPF(emitente.CNPJ) + u" IE:"_s + literalExtrato(emitente.IE.trimmed());
    // A municipal registration of "0" counts as none.
    if (!emitente.IM.trimmed().isEmpty() && emitente.IM.trimmed() != u"0"_s)
        documentos += u" IM:"_s + literalExtrato(emitente.IM.trimmed());
    add(documentos);

    const bool teste = cupom.ide.tpAmb == TTipoAmbiente::taHomologacao;
    // The cancellation receipt carries the number of the cancellation document, not that of the
    // sale.
    const int numero = recibo == Recibo::Cancelamento ? CFeCanc()->ide.nCFe : cupom.ide.nCFe;
    // In the test environment the number is printed as 000000, whatever the document holds.
    add(u"</ce><c><n>EXTRATO No. <e>"_s + (teste ? u"000000"_s : Zeros(numero, 6)) + u"</e>"_s
        + u" do CUPOM FISCAL ELETRÔNICO - SAT</n>"_s);
    if (recibo == Recibo::Cancelamento) {
        add(u"</ce></fn><n>CANCELAMENTO</n>"_s);
        add(u"<c><n>DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO</n>"_s);
    }
    if (teste)
        add({u"</ce></fn>"_s, u" = T E S T E ="_s, u" "_s, QString(m_n, u'>'), QString(m_n, u'>'), QString(m_n, u'>'), u" "_s});
    // With the QR code at the side, GerarRodape prints the consumer next to it, so the header ends
    // here.
    if (QRCodeLateralAtivo())
        return;
    // Tracks whether a consumer line was printed, so that no closing rule appears under an empty
    // block.
    bool imprimiu = false;
    const QString doc = cupom.Dest.CNPJCPF.trimmed();
    if (ImprimeCPFNaoInformado || !doc.isEmpty()) {
        add(u"</ae><c></linha_simples>"_s);
        add(u"CPF/CNPJ do Consumidor: "_s + (doc.isEmpty() ? u"CONSUMIDOR NÃO IDENTIFICADO"_s : FormatarCNPJCPF(doc)));
        imprimiu = true;
    }
    if (!cupom.Dest.xNome.trimmed().isEmpty()) {
        add(u"Razão Social/Nome: "_s + literalExtrato(cupom.Dest.xNome));
        imprimiu = true;
    }
    if (imprimiu && recibo != Recibo::Cancelamento)
        add(u"</linha_simples>"_s);
}

void TNexoSATExtratoESCPOS::GerarItens()
{
    const TCFe &cupom = *CFe();
    add(u"</ae><c>"_s + Espalhar(u"#|COD|DESC|QTD|UN|VL UN R$|(VL TR R$)*|VL ITEM R$"_s, m_c));
    add(u"</linha_simples>"_s);
    for (qsizetype i = 0; i < cupom.Det.size(); ++i) {
        const cfe::TDetCollectionItem &item = cupom.Det.at(i);
        const cfe::TProd &p = item.Prod;
        const QString numero = Zeros(item.nItem, 3);
        // The EAN replaces the product code only if the option is on and the item has one.
        const QString codigo = literalExtrato(ImprimeCodigoEan && !p.cEAN.trimmed().isEmpty() ? p.cEAN.trimmed() : p.cProd.trimmed());
        const QString descricao = literalExtrato(p.xProd.trimmed());
        const QString quantidade = FormatarQuantidade(Decimal::fromDouble(p.qCom), false);
        const QString unidade = literalExtrato(p.uCom.trimmed());
        // Fuel prices are printed with three decimals; other prices go through
        // FormatarValorUnitario.
        const QString unitario = p.EhCombustivel ? NumberFormat::format(u",0.000", Decimal::fromDouble(p.vUnCom))
                                                 : FormatarValorUnitario(Decimal::fromDouble(p.vUnCom));
        // Without a tax value a single blank remains, so that the unit price and the item total do
        // not run together.
        const QString tributos = positivo(item.Imposto.vItem12741) ? u" ("_s + moeda(item.Imposto.vItem12741) + u") "_s
                                                                   : u" "_s;
        const QString valor = moeda(p.vProd);
        if (ImprimeEmUmaLinha) {
            // The line is first built with a nine-character marker in place of the name, to
            // measure what the values leave free.
            QString linha = numero + u' ' + codigo + u' ' + u"[DesProd] "_s + quantidade + u' ' + unidade + u" X "_s
                            + unitario + tributos + valor;
            const int inicio = int(linha.indexOf(u"[DesProd]"_s));
            // The 9 gives back the marker's own length. With 48 columns and a 40-character line,
            // the name gets 48 - 40 + 9 = 17 columns.
            const int espaco = m_c - int(linha.size()) + 9;
            // A name longer than its slot goes on under itself, broken at blanks: the whole name
            // is printed, never cut to what the values leave of the first line.
            QString primeira = descricao;
            QString resto;
            if (descricao.size() > qMax(espaco, 0)) {
                // With no room at all the first line keeps only the codes and values, and the
                // whole name goes below.
                primeira = espaco > 0 ? linhas(Quebrar(descricao, espaco)).first() : QString();
                resto = descricao.mid(primeira.size()).trimmed();
            }
            linha.replace(u"[DesProd]"_s, espaco > 0 ? PadR(primeira, espaco) : QString());
            add(u"</ae><c>"_s + linha);
            if (!resto.isEmpty()) {
                // The rest is indented to the column where the name began: for "001 123 " that is
                // 8, leaving 40 of 48 columns. The minimum of 8 keeps a usable width after a very
                // long code, at the price of a smaller indent.
                const int largura = qMax(m_c - inicio, 8);
                for (const QString &parte : linhas(Quebrar(resto, largura)))
                    add(u"</ae><c>"_s + QString(m_c - largura, u' ') + parte);
            }
        } else {
            add(linhas(u"</ae><c>"_s + Quebrar(numero + u' ' + codigo + u' ' + descricao, m_c)));
            // From 48 columns on, quantity, unit and price are padded to 15, 6 and 13 so that they
            // line up from item to item; narrower paper has no room for the padding.
            const QString linha = m_c < 48 ? quantidade + u'|' + unidade + u" X "_s + unitario + u'|' + tributos + valor
                                           : PadR(quantidade, 15) + u' ' + PadR(unidade, 6) + u" X "_s + PadR(unitario, 13)
                                                 + u'|' + tributos + valor;
            add(u"</ae><c>"_s + Espalhar(linha, m_c));
        }
        bool extras = false;
        // Prints an adjustment only when it is above zero and records that the item has extra
        // lines.
        const auto ajuste = [&](const Currency &v, const QString &rotulo, QChar sinal) {
            if (positivo(v)) {
                add(u"</ae><c>"_s + Espalhar(rotulo + u'|' + Moeda(v, sinal), m_c));
                extras = true;
            }
        };
        if (ImprimeDescAcrescItem) {
            ajuste(p.vDesc, u"desconto sobre item"_s, u'-');
            ajuste(p.vOutro, u"acréscimo sobre item"_s, u'+');
            ajuste(p.vRatDesc, u"rateio de desconto sobre subtotal"_s, u'-');
            ajuste(p.vRatAcr, u"rateio de acréscimo sobre subtotal"_s, u'+');
        }
        const cfe::TISSQN &iss = item.Imposto.ISSQN;
        // The tax base is shown only together with a deduction, which is what makes it differ from
        // the item value.
        if (positivo(iss.vDeducISSQN)) {
            add(u"</ae><c>"_s + Espalhar(u"dedução para ISSQN|"_s + Moeda(iss.vDeducISSQN, u'-'), m_c));
            add(u"</ae><c>"_s + Espalhar(u"base de cálculo ISSQN|"_s + moeda(iss.vBC), m_c));
            extras = true;
        }
        // A blank line sets an item with extra lines apart from the next one; the last item needs
        // none.
        if (extras && i + 1 < cupom.Det.size())
            add(u" "_s);
    }
}

void TNexoSATExtratoESCPOS::GerarTotais(Recibo recibo)
{
    const TCFe &cupom = *CFe();
    // A cancellation shows only the total of the cancelled sale, without the breakdown.
    if (recibo == Recibo::Cancelamento) {
        add(u"</ae></fn><n>TOTAL R$</n> "_s + moeda(cupom.Total.vCFe));
        return;
    }
    const cfe::TTotal &t = cupom.Total;
    add(u"</ae><c> "_s);
    // The net of the item surcharges and discounts: 2.00 of surcharge and 5.00 of discount give
    // -3.00. The gross total is printed only if this or a subtotal adjustment makes it differ from
    // the final one.
    const Currency d = t.ICMSTot.vOutro - t.ICMSTot.vDesc;
    if (!d.isZero() || !t.DescAcrEntr.vDescSubtot.isZero() || !t.DescAcrEntr.vAcresSubtot.isZero())
        add(Espalhar(u"Total Bruto de Itens|"_s + moeda(t.ICMSTot.vProd), m_c));
    // The sign is passed to Moeda separately, so the amount is made positive first: -3.00 goes as
    // 3.00 with '-'.
    if (!d.isZero())
        add(Espalhar(u"Total de descontos/acréscimos sobre item|"_s + Moeda(d < Currency() ? -d : d, d < Currency() ? u'-' : u'+'),
                     m_c));
    if (positivo(t.DescAcrEntr.vDescSubtot))
        add(Espalhar(u"Desconto sobre subtotal|"_s + Moeda(t.DescAcrEntr.vDescSubtot, u'-'), m_c));
    if (positivo(t.DescAcrEntr.vAcresSubtot))
        add(Espalhar(u"Acréscimo sobre subtotal|"_s + Moeda(t.DescAcrEntr.vAcresSubtot, u'+'), m_c));
    // The total is spread over m_e, not m_c, because the expanded font fits fewer characters on a
    // line.
    add(u"</ae></fn><e>"_s + Espalhar(u"TOTAL R$|"_s + moeda(t.vCFe), m_e) + u"</e>"_s);
}

void TNexoSATExtratoESCPOS::GerarPagamentos()
{
    const TCFe &cupom = *CFe();
    add(u"</ae></fn> "_s);
    for (const cfe::TMPCollectionItem &mp : cupom.Pagto)
        add(Espalhar(literalExtrato(CodigoMPParaDescricao(mp.cMP)) + u'|' + moeda(mp.vMP), m_n));
    // Change is printed only when there is some.
    if (positivo(cupom.Pagto.vTroco))
        add(Espalhar(u"Troco R$|"_s + moeda(cupom.Pagto.vTroco), m_n));
}

void TNexoSATExtratoESCPOS::GerarObsFisco()
{
    const TCFe &cupom = *CFe();
    const bool simples = cupom.Emit.cRegTrib == TRegTrib::RTSimplesNacional;
    if (!cupom.InfAdic.obsFisco.isEmpty() || simples)
        add(u"</ae><c> "_s);
    if (simples)
        add(u"ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional"_s);
    for (const cfe::TobsFiscoCollectionItem &obs : cupom.obsFisco)
        add(literalExtrato(obs.xCampo + u'-' + obs.xTexto));
}

void TNexoSATExtratoESCPOS::GerarDadosEntrega()
{
    const cfe::TEntrega &e = CFe()->Entrega;
    // The state alone does not count as an address: with the other five fields blank the block is
    // skipped.
    if (e.xLgr.trimmed().isEmpty() && e.nro.trimmed().isEmpty() && e.xCpl.trimmed().isEmpty()
        && e.xBairro.trimmed().isEmpty() && e.xMun.trimmed().isEmpty())
        return;
    QString endereco = e.xLgr.trimmed() + u' ';
    if (!e.nro.trimmed().isEmpty())
        endereco += u", "_s + e.nro.trimmed();
    endereco += u' ';
    if (!e.xCpl.trimmed().isEmpty())
        endereco += e.xCpl.trimmed() + u' ';
    if (!e.xBairro.trimmed().isEmpty())
        endereco += e.xBairro.trimmed() + u' ';
    endereco += e.xMun.trimmed() + u'-' + e.UF;
    QString texto = u"ENDEREÇO DE ENTREGA: "_s + literalExtrato(endereco);
    // The label is marked bold after the breaking, so the tag does not take up columns.
    texto = EnvolverTextoComTag(Quebrar(texto, m_c), u"ENDEREÇO DE ENTREGA:"_s, u"<n>"_s);
    add(u"</ae><c> "_s);
    add(linhas(texto));
}

void TNexoSATExtratoESCPOS::GerarObsContribuinte(bool resumido)
{
    const TCFe &cupom = *CFe();
    const QString cpl = literalExtrato(cupom.InfAdic.infCpl.trimmed());
    const bool tributos = ImprimeMsgOlhoNoImposto && positivo(cupom.Total.vCFeLei12741);
    // The heading appears only if a note or a tax total will follow it.
    if (cpl.isEmpty() && !tributos)
        return;
    add(u"</ae></fn> "_s);
    add(u"OBSERVAÇÕES DO CONTRIBUINTE"_s);
    if (!cpl.isEmpty()) {
        // Each ";" in the taxpayer's text starts a new line, so "A;B" prints as two. The text is
        // not empty here, so the list has a first line to take the font tag.
        QStringList l = linhas(Quebrar(QString(cpl).replace(u';', u"\r\n"_s), m_c));
        l.first().prepend(u"<c>"_s);
        add(l);
    }
    // The note explains the tax values in the item lines, so the summary leaves it out; with the
    // QR code at the side GerarRodape prints it instead.
    if (!resumido && !QRCodeLateralAtivo())
        add(u"<c>*Valor aproximado dos tributos do item"_s);
    if (tributos) {
        add(u"<c>"_s + Espalhar(u"Valor aproximado dos tributos deste cupom R$|<n>"_s + moeda(cupom.Total.vCFeLei12741) + u"</n>"_s,
                                m_c));
        add(u"(conforme Lei Fed. 12.741/2012)"_s);
    }
}

// Places the QR code in the left region and the given text in the right one, inside one page mode
// block. The text must already be broken to the right region's width, because its line count helps
// set the height.
void TNexoSATExtratoESCPOS::linhaQRCodeLateral(const QString &qr, const QString &textoLateral)
{
    TNexoPosPrinter &pos = impressora();
    const QString linhaQR = u"<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>"_s + qr + u"</qrcode>"_s;
    // The printer's estimate assumes alphanumeric data; the signed text goes in byte mode and can
    // be larger, so the real symbol (with its quiet zone) bounds it from below.
    const int modulo = qBound(1, pos.ConfigQRCode().LarguraModulo, 16);
    const int q = qMax(pos.CalcularAlturaQRCodeAlfaNumM(qr), (QrMatrix::encode(qr.toUtf8(), QrMatrix::Level::L).size() + 8) * modulo);
    // The taller of the text and the code sets the height, so neither is cut off.
    const int h = qMax(pos.CalcularAlturaTexto(int(linhas(textoLateral).size())), q);
    // Centred in the left half, but never so far right that the region would cut the code.
    const int esquerda = qMin(qMax(0, 290 - q / 2) / 2, qMax(0, 290 - q));
    add(u"<mp>"_s + pos.ConfigurarRegiaoModoPagina(esquerda, 0, h, 290 - esquerda) + linhaQR);
    add(pos.ConfigurarRegiaoModoPagina(290, 0, h, 325) + u"</ce><c>"_s + textoLateral + u"</mp>"_s);
}

// Prints the sale's key, barcode and QR code, also on a cancellation receipt, where
// GerarRodapeCancelamento follows with the same data of the cancellation.
void TNexoSATExtratoESCPOS::GerarRodape(Recibo recibo)
{
    const TCFe &cupom = *CFe();
    const bool lateral = QRCodeLateralAtivo();
    if (lateral) {
        add(u" "_s);
    } else {
        if (recibo != Recibo::Cancelamento)
            add(u"</fn></linha_simples>"_s);
        add(u"</ce></fn>SAT No. <n>"_s + serieSAT(cupom.ide.nserieSAT) + u"</n>"_s);
        add(dataHora(cupom.ide.dhEmi()));
    }
    const QString id = cupom.infCFe.ID;
    // The key loses its blanks if the blocks do not fit, and is split in two halves of 22 if that
    // is still too wide: 44 digits do not fit in 42 columns.
    QString chave = ChaveAcessoEmBlocos(id);
    if (chave.size() > m_c)
        chave = QString(chave).remove(u' ');
    if (chave.size() > m_c)
        add({id.left(22), id.mid(22, 22)});
    else
        add(u"</ce><c>"_s + chave);

    const QString barras = tipoBarras();
    const auto linhaBarras = [&](const QString &dados) { return u'<' + barras + u'>' + dados + u"</"_s + barras + u'>'; };
    // In automatic mode one barcode is used only with code128c, which packs two digits per symbol,
    // and only if the key fits: 44 is within 48 - 2 = 46, but not within 42 - 2 = 40. Otherwise
    // the key goes out as two barcodes.
    const bool umaLinha = ImprimeChaveEmUmaLinha == TAutoSimNao::rSim
                          || (ImprimeChaveEmUmaLinha == TAutoSimNao::rAuto && barras == u"code128c"_s && id.size() <= m_n - 2);
    if (umaLinha)
        add(linhaBarras(id));
    else
        add({linhaBarras(id.left(22)), linhaBarras(id.mid(22, 22))});

    if (!ImprimeQRCode)
        return;
    const QString qr = CalcularConteudoQRCode(id, cupom.ide.dhEmi(), cupom.Total.vCFe, cupom.Dest.CNPJCPF.trimmed(),
                                              cupom.ide.assinaturaQRCODE);
    if (!lateral) {
        add(u"<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>"_s + qr + u"</qrcode>"_s);
        // On a cancellation the message is left to GerarRodapeCancelamento, so that it is not
        // printed under both codes.
        if (recibo != Recibo::Cancelamento && !MsgAppQRCode.isEmpty())
            add(linhas(u"</ce><c>"_s + Quebrar(literalExtrato(MsgAppQRCode), m_c)));
        return;
    }
    QString nome = literalExtrato(cupom.Dest.xNome.trimmed());
    const QString doc = cupom.Dest.CNPJCPF.trimmed();
    // The "not identified" text is used only when both name and document are missing; with a
    // document alone, the document is enough.
    if (nome.isEmpty() && ImprimeCPFNaoInformado && doc.isEmpty())
        nome = u"NÃO IDENTIFICADO"_s;
    QString texto;
    if (!doc.isEmpty() || !nome.isEmpty())
        texto += u"Consumidor: "_s + (doc.isEmpty() ? QString() : FormatarCNPJCPF(doc))
                 + (!doc.isEmpty() && !nome.isEmpty() ? u" - "_s : QString()) + nome + u"\r\n"_s;
    texto += u"No.Série do SAT: "_s + serieSAT(cupom.ide.nserieSAT) + u"\r\n"_s + dataHora(cupom.ide.dhEmi()) + u"\r\n"_s;
    if (!MsgAppQRCode.isEmpty())
        texto += u"\r\n"_s + literalExtrato(MsgAppQRCode) + u"\r\n"_s;
    if (recibo != Recibo::Cancelamento && ImprimeMsgOlhoNoImposto)
        texto += u"\r\n*Valor aproximado dos tributos do item"_s;
    // Breaking comes before the bold marks, so the tags neither count towards the width nor get
    // split between lines.
    texto = Quebrar(texto, m_c / 2 - 2);
    texto = EnvolverTextoComTag(EnvolverTextoComTag(texto, u"Consumidor:"_s, u"<n>"_s), u"No.Série do SAT:"_s, u"<n>"_s);
    linhaQRCodeLateral(qr, texto);
}

// Mirrors GerarRodape with the cancellation document's own serial number, time, key and signature;
// it has to come after it, because the sale's data are printed first.
void TNexoSATExtratoESCPOS::GerarRodapeCancelamento()
{
    const TCFeCanc &canc = *CFeCanc();
    add(u"</fn></linha_simples>"_s);
    add(u"</ce><n>DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO</n>"_s);
    const bool lateral = QRCodeLateralAtivo();
    if (!lateral) {
        add(u"SAT No. <n>"_s + serieSAT(canc.ide.nserieSAT) + u"</n>"_s);
        add(dataHora(canc.ide.dhEmi()));
    }
    const QString id = canc.infCFe.ID;
    QString chave = ChaveAcessoEmBlocos(id);
    if (chave.size() > m_c)
        chave = QString(chave).remove(u' ');
    add(u"<c>"_s + chave);
    const QString barras = tipoBarras();
    const auto linhaBarras = [&](const QString &dados) { return u'<' + barras + u'>' + dados + u"</"_s + barras + u'>'; };
    if (ImprimeChaveEmUmaLinha == TAutoSimNao::rSim || (ImprimeChaveEmUmaLinha == TAutoSimNao::rAuto && barras == u"code128c"_s))
        add(linhaBarras(id));
    else
        add({linhaBarras(id.left(22)), linhaBarras(id.mid(22, 22))});
    if (!ImprimeQRCode)
        return;
    // The total and the consumer are also taken from the cancellation document, so that the code
    // matches its signature.
    const QString qr = CalcularConteudoQRCode(id, canc.ide.dhEmi(), canc.Total.vCFe, canc.Dest.CNPJCPF.trimmed(),
                                              canc.ide.assinaturaQRCODE);
    if (lateral) {
        QString texto = Quebrar(u"No.Série do SAT: "_s + serieSAT(canc.ide.nserieSAT) + u"\r\n"_s + dataHora(canc.ide.dhEmi()),
                                m_c / 2 - 2);
        linhaQRCodeLateral(qr, EnvolverTextoComTag(texto, u"No.Série do SAT:"_s, u"<n>"_s));
        return;
    }
    add(u"<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>"_s + qr + u"</qrcode>"_s);
    if (!MsgAppQRCode.isEmpty())
        add(linhas(u"</ce><c>"_s + Quebrar(literalExtrato(MsgAppQRCode), m_c)));
}

void TNexoSATExtratoESCPOS::GerarFechamento()
{
    if (!Sistema.trimmed().isEmpty() || !Site.trimmed().isEmpty()) {
        add(u"</linha_simples>"_s);
        const QString sep = !Sistema.trimmed().isEmpty() && !Site.trimmed().isEmpty() ? u" - "_s : QString();
        add(linhas(u"</ce><c>"_s + Quebrar(literalExtrato(Sistema.trimmed() + sep + Site.trimmed()), m_c)));
    }
    // A printer set not to cut feeds lines instead, so that the end of the receipt clears the tear
    // edge.
    add(impressora().CortaPapel() ? u"</corte>"_s : u"</pular_linhas>"_s);
    add(u"</reset>"_s);
}

void TNexoSATExtratoESCPOS::EnviarImpressao()
{
    TNexoPosPrinter &pos = impressora();
    const QString texto = pos.Buffer().join(u'\n');
    // The buffer is emptied before printing, so an error in Imprimir does not leave these lines to
    // be printed with the next receipt.
    pos.Buffer().clear();
    QString todas;
    // The copies go out in one text, each ending in its own cut and reset. Zero or a negative
    // number still prints one, and the line break stands only between copies: three copies have
    // two.
    for (int i = 0; i < qMax(1, NumCopias()); ++i)
        todas += texto + (i + 1 < qMax(1, NumCopias()) ? u"\n"_s : QString());
    pos.Imprimir(todas);
}

void TNexoSATExtratoESCPOS::ImprimirExtrato(TCFe *ACFe)
{
    // The base version only loads the documents; the steps below read them through CFe(), so it
    // has to come first.
    TNexoSATExtratoClass::ImprimirExtrato(ACFe);
    impressora();
    AtivarPosPrinter();
    GerarCabecalho(Recibo::Venda);
    GerarItens();
    GerarTotais(Recibo::Venda);
    GerarPagamentos();
    GerarObsFisco();
    GerarDadosEntrega();
    GerarObsContribuinte(false);
    GerarRodape(Recibo::Venda);
    GerarFechamento();
    EnviarImpressao();
}

// The same sequence as the full receipt without the item lines; passing true drops the note that
// refers to them.
void TNexoSATExtratoESCPOS::ImprimirExtratoResumido(TCFe *ACFe)
{
    TNexoSATExtratoClass::ImprimirExtratoResumido(ACFe);
    impressora();
    AtivarPosPrinter();
    GerarCabecalho(Recibo::Venda);
    GerarTotais(Recibo::Venda);
    GerarPagamentos();
    GerarObsFisco();
    GerarDadosEntrega();
    GerarObsContribuinte(true);
    GerarRodape(Recibo::Venda);
    GerarFechamento();
    EnviarImpressao();
}

void TNexoSATExtratoESCPOS::ImprimirExtratoCancelamento(TCFe *ACFe, TCFeCanc *ACFeCanc)
{
    TNexoSATExtratoClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
    impressora();
    AtivarPosPrinter();
    GerarCabecalho(Recibo::Cancelamento);
    GerarTotais(Recibo::Cancelamento);
    // The sale's footer goes before the cancellation's, so that each key stands with its own
    // codes.
    GerarRodape(Recibo::Cancelamento);
    GerarRodapeCancelamento();
    GerarFechamento();
    EnviarImpressao();
}

// The stream versions refuse the call: the lines are tags that the attached printer turns into
// commands, not a document that can be written to a stream.
void TNexoSATExtratoESCPOS::ImprimirExtrato(QIODevice &, TCFe *)
{
    throw ENexoSATErro(u"Este componente de impressão não da suporte a impressão em Stream"_s);
}

void TNexoSATExtratoESCPOS::ImprimirExtratoResumido(QIODevice &, TCFe *)
{
    throw ENexoSATErro(u"Este componente de impressão não da suporte a impressão em Stream"_s);
}

void TNexoSATExtratoESCPOS::ImprimirExtratoCancelamento(QIODevice &, TCFe *, TCFeCanc *)
{
    throw ENexoSATErro(u"Este componente de impressão não da suporte a impressão em Stream"_s);
}

// Builds the full receipt and returns it as text without sending anything to the printer. The key
// is checked twice: before loading, for the driver's current document, and after it, for one
// passed in with an empty key.
QString TNexoSATExtratoESCPOS::GerarImpressaoFiscalMFe(TCFe *ACFe)
{
    if (!ACFe && (!NexoSAT() || NexoSAT()->CFe.infCFe.ID.isEmpty()))
        throw ENexoSATErro(u"Nenhum CFe carregado na memória"_s);
    TNexoSATExtratoClass::ImprimirExtrato(ACFe);
    if (CFe()->infCFe.ID.isEmpty())
        throw ENexoSATErro(u"Nenhum CFe carregado na memória"_s);
    TNexoPosPrinter &pos = impressora();
    // The widths are read without Ativar, because nothing is printed here.
    m_n = pos.ColunasFonteNormal();
    m_c = pos.ColunasFonteCondensada();
    m_e = pos.ColunasFonteExpandida();
    const bool qr = ImprimeQRCode;
    // A QR code cannot be shown in plain text. Switching the option off also turns the side layout
    // off, so the consumer and the serial number are printed as ordinary lines.
    ImprimeQRCode = false;
    try {
        GerarCabecalho(Recibo::Venda);
        GerarItens();
        GerarTotais(Recibo::Venda);
        GerarPagamentos();
        GerarObsFisco();
        GerarDadosEntrega();
        GerarObsContribuinte(false);
        GerarRodape(Recibo::Venda);
        GerarFechamento();
    } catch (...) {
        // The half-built lines must go and the option must come back, or the next receipt would
        // start with these lines and lack its QR code.
        pos.Buffer().clear();
        ImprimeQRCode = qr;
        throw;
    }
    QString texto = pos.Buffer().join(u'\n');
    pos.Buffer().clear();
    ImprimeQRCode = qr;
    // The tags have to be removed before TextoPlano restores the values' own signs; in the other
    // order a product name containing "<x>" would lose that part.
    static const QRegularExpression tag(u"<[^<>]*>"_s);
    // Plain text: the values' own "<" are given back.
    return TNexoPosPrinter::TextoPlano(texto.remove(tag));
}

}  // namespace kivo
