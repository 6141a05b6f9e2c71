#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"

#include "nfe/model/TNFe.h"
#include "nfe/printouts/TextoImpressao.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "platform/posprinter/TNexoPosPrinter.h"

#include <QLocale>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kivo {

using namespace TextoImpressao;

namespace {

// Dates as a Brazilian workstation shows them, whatever this machine's locale.
QString dataHora(const QDateTime &valor) { return valor.toString(u"dd/MM/yyyy HH:mm:ss"_s); }

QString comQuebras(const QString &texto) { return QString(texto).replace(u';', u"\r\n"_s); }

}  // namespace

TNexoPosPrinter &TNexoNFeDANFeESCPOS::impressora() const
{
    if (m_posPrinter.isNull())
        throw std::runtime_error("Componente PosPrinter não associado");
    return *m_posPrinter;
}

TNFe &TNexoNFeDANFeESCPOS::documento(TNFe *NFE) const
{
    if (NFE != nullptr)
        return *NFE;
    if (NexoNFe() == nullptr)
        throw ENexoNFeException(u"Componente NexoNFe não atribuído"_s);
    return NexoNFe()->NotasFiscais().Items(0).NFe();
}

int TNexoNFeDANFeESCPOS::largura() const
{
    return SuportaCondensado ? impressora().ColunasFonteCondensada() : impressora().ColunasFonteNormal();
}

QString TNexoNFeDANFeESCPOS::condensado() const { return SuportaCondensado ? u"<c>"_s : QString(); }

void TNexoNFeDANFeESCPOS::ImprimirDANFE(TNFe *NFE)
{
    if (Cancelada) {
        ImprimirDANFECancelado(NFE);
        return;
    }
    TNexoPosPrinter &pos = impressora();
    TNFe &nfe = documento(NFE);
    pos.Ativar();
    // A receipt that failed halfway must not leave its lines for the next one.
    pos.Buffer() = MontarDANFCe(nfe);
    pos.Imprimir(QString(), false, true, true, NumCopias());
}

void TNexoNFeDANFeESCPOS::ImprimirDANFEResumido(TNFe *NFE)
{
    impressora();
    const bool anterior = ImprimeItens;
    ImprimeItens = false;
    struct Restaura {
        bool &alvo;
        bool valor;
        ~Restaura() { alvo = valor; }
    } restaura{ImprimeItens, anterior};
    ImprimirDANFE(NFE);
}

QString TNexoNFeDANFeESCPOS::avisos(const TNFe &nfe, QChar f) const
{
    const TNexoPosPrinter &pos = impressora();
    const int W = largura();
    const QString C = condensado();
    QStringList linhas;
    if (nfe.Ide.tpAmb == TTipoAmbiente::taHomologacao)
        linhas << u"</ce>"_s + C + u"<n>"_s
                      + Quebrar(u"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"_s, f.isNull() ? W / 2 : W)
                      + u"</n>"_s;
    if (nfe.Ide.tpEmis != TTipoEmissao::teNormal && nfe.procNFe.nProt.trimmed().isEmpty()) {
        const QString texto = u"EMITIDA EM CONTINGÊNCIA"_s;
        if (f.isNull())
            linhas << u"</ce></fn><n>"_s + Quebrar(texto, pos.ColunasFonteNormal() / 2) + u"</n>"_s;
        else if (pos.ColunasFonteNormal() < 46)
            linhas << u"</ce></fn><n>"_s + Quebrar(texto, pos.ColunasFonteNormal()) + u"</n>"_s;
        else
            linhas << u"</ce></fn><e><n>"_s + Quebrar(texto, pos.ColunasFonteExpandida()) + u"</n></e>"_s;
        if (f.isNull())
            linhas << u"</ce>"_s + C + u"<n>Pendente de autorização</n>"_s;
        else
            linhas << C + u"<n>"_s + PadC(u" Pendente de autorização "_s, W, f) + u"</n>"_s;
    }
    return linhas.join(u"\r\n"_s);
}

QString TNexoNFeDANFeESCPOS::consumidor(const TNFe &nfe, int w) const
{
    const QString C = condensado();
    const TDest &dest = nfe.Dest;
    QString rotulo;
    if (!dest.idEstrangeiro.trimmed().isEmpty())
        rotulo = u"CONSUMIDOR - Id. Estrangeiro "_s + dest.idEstrangeiro.trimmed();
    else if (dest.CNPJCPF.trimmed().isEmpty())
        return C + u"CONSUMIDOR NÃO IDENTIFICADO"_s;
    else if (dest.CNPJCPF.trimmed().size() < 12)
        rotulo = u"CONSUMIDOR - CPF "_s + FormatarCNPJCPF(dest.CNPJCPF);
    else
        rotulo = u"CONSUMIDOR - CNPJ "_s + FormatarCNPJCPF(dest.CNPJCPF);
    QStringList linhas{u"</ce>"_s + C + u"<n>"_s + Quebrar(rotulo, w) + u"</n> "_s};
    if (!dest.xNome.trimmed().isEmpty())
        linhas << Quebrar(dest.xNome.trimmed(), w);
    const TEnder &e = dest.EnderDest;
    QStringList partes;
    for (const QString &p : {e.xLgr, e.xLgr.trimmed().isEmpty() ? QString() : e.nro, e.xCpl, e.xBairro, e.xMun, e.UF})
        if (!p.trimmed().isEmpty())
            partes << p.trimmed();
    if (!partes.isEmpty())
        linhas << C + Quebrar(partes.join(u' '), w);
    return linhas.join(u"\r\n"_s);
}

QString TNexoNFeDANFeESCPOS::identificacao(const TNFe &nfe, int w) const
{
    const QString C = condensado();
    const QString sep = u" "_s;
    const QString numero = FormatarNumeroDocumento ? Zeros(nfe.Ide.nNF, 9) : QString::number(nfe.Ide.nNF);
    const QString protocolo = nfe.procNFe.nProt.trimmed();
    QString linha = u"NFC-e nº "_s + numero + u" Série "_s + Zeros(nfe.Ide.serie, 3) + sep + dataHora(nfe.Ide.dEmi)
                    + u"</n>"_s;
    if (protocolo.isEmpty())
        linha += sep + (ViaConsumidor ? u"Via Consumidor"_s : u"Via Empresa"_s);
    QString texto = u"</ce>"_s + C + u"<n>"_s + Quebrar(linha, w) + u"\r\n"_s;
    if (!(nfe.Ide.tpEmis == TTipoEmissao::teOffLine && protocolo.isEmpty())) {
        texto += C + Quebrar(u"<n>Protocolo de Autorização:</n>"_s + sep + protocolo, w) + u"\r\n"_s;
        if (nfe.procNFe.dhRecbto.isValid())
            texto += C + Quebrar(u"<n>Data de Autorização</n>"_s + sep + dataHora(nfe.procNFe.dhRecbto), w) + u"\r\n"_s;
    }
    return texto + u"</fn>"_s;
}

QString TNexoNFeDANFeESCPOS::conteudoQRCode(const TNFe &nfe) const
{
    const QString qr = nfe.infNFeSupl.qrCode.trimmed();
    if (!qr.isEmpty() || NexoNFe() == nullptr)
        return qr;
    const QString dest = nfe.Dest.idEstrangeiro.isEmpty() ? nfe.Dest.CNPJCPF : nfe.Dest.idEstrangeiro;
    return NexoNFe()->GetURLQRCode(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.ID, dest, nfe.Ide.dEmi, nfe.Total.ICMSTot.vNF,
                                   nfe.Total.ICMSTot.vICMS, nfe.signature.DigestValue, nfe.infNFe.Versao);
}

QStringList TNexoNFeDANFeESCPOS::MontarDANFCe(const TNFe &nfe)
{
    const TNexoPosPrinter &pos = impressora();
    const int W = largura();
    const QString C = condensado();
    QStringList b;

    // Issuer.
    const TEmit &emitente = nfe.Emit;
    const TEnder &end = emitente.EnderEmit;
    b << u"</zera></ce>"_s
             + (pos.ValidaLogoBmp(Logo) ? u"<bmp>"_s + Logo + u"</bmp>"_s : u"</lf></logo>"_s);
    if (ImprimeNomeFantasia && !emitente.xFant.trimmed().isEmpty())
        b << u"</ce>"_s + C + u"<n>"_s + emitente.xFant.trimmed() + u"</n>"_s;
    b << u"</ce>"_s + C + Quebrar(u"CNPJ: "_s + FormatarCNPJCPF(emitente.CNPJCPF) + u" <n>"_s + emitente.xNome + u"</n>"_s, W);
    b << C
             + Quebrar(end.xLgr.trimmed() + u", "_s + end.nro.trimmed() + u" "_s + end.xCpl.trimmed() + u" "_s
                           + end.xBairro.trimmed() + u" "_s + end.xMun.trimmed() + u"-"_s + end.UF.trimmed() + u" "_s
                           + FormatarCEP(end.CEP),
                       W);
    if (end.fone.trimmed().isEmpty())
        b << u"</ce></fn>"_s + C + u"I.E.: "_s + emitente.IE;
    else
        b << u"</ce></fn>"_s + C
                 + Quebrar(u"Fone:<n>"_s + FormatarFone(end.fone) + u"</n> I.E.:"_s + emitente.IE, W);

    // Title and notices.
    b << u"</ce>"_s + C + u"<n>"_s + Quebrar(u"Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"_s, W)
             + u"</n>"_s;
    if (const QString a = avisos(nfe, u'='); !a.trimmed().isEmpty())
        b << a;

    // Items.
    if (ImprimeItens) {
        b << u"</ae>"_s + C + Espalhar(u"#|Código|Descrição|Qtde|Un|Valor unit.|Valor total"_s, W);
        for (int i = 0; i < int(nfe.Det.Count()); ++i) {
            const TDetCollectionItem &det = nfe.Det.Items(i);
            const TProd &p = det.Prod;
            const QString N = Zeros(i + 1, 3);
            const QString K = ManterCodigo(p.cEAN, p.cProd);
            QString D = ManterXProd(nfe, i);
            const QString Q = FormatarQuantidade(p.qCom.toDecimal(), false);
            const QString U = p.uCom.trimmed();
            const QString V = FormatarValorUnitario(p.vUnCom);
            const QString T = Moeda(p.vProd);
            if (ImprimeEmUmaLinha()) {
                QString linha = N + u' ' + K + u' ' + u"[DesProd]"_s + u' ' + Q + u' ' + U + u" X "_s + V + u' ' + T;
                QString resto;
                if (const int q = int(D.indexOf(u"\r\n"_s)); q >= 0) {
                    resto = D.mid(q + 2);
                    D = D.left(q);
                }
                const int p0 = int(linha.indexOf(u"[DesProd]"_s));
                // Long codes or values leave no room: the description is left out, not the values.
                const int espaco = qMax(0, W - int(linha.size()) + 9);
                linha.replace(u"[DesProd]"_s, PadR(D, espaco));
                if (!resto.isEmpty())
                    linha += u"\r\n"_s + QString(p0, u' ') + resto;
                b << u"</ae>"_s + C + linha;
            } else {
                b << u"</ae>"_s + C + N + u' ' + K + u' ' + D;
                const QString segunda = W < 48 ? Q + u'|' + U + u" X "_s + V + u'|' + T
                                               : PadR(Q, 15) + u' ' + PadR(U, 6) + u" X "_s + PadR(V, 13) + u'|' + T;
                b << u"</ae>"_s + C + Espalhar(segunda, W);
            }
            if (ImprimeDescAcrescItem) {
                const Currency liquido = CalcularValorLiquidoItem(nfe, i);
                const Currency desconto = CalcularValorDescontoItem(nfe, i);
                const Currency outros = p.vSeg + p.vOutro;
                const Currency frete = p.vFrete;
                if (desconto > Currency())
                    b << u"</ae>"_s + C
                             + Espalhar(u"Desconto "_s + PadL(Moeda(desconto, u'-'), 15)
                                            + ((frete + outros).isZero() ? u"|"_s + Moeda(liquido) : QString()),
                                        W);
                if (frete > Currency())
                    b << u"</ae>"_s + C
                             + Espalhar(u"Frete "_s + PadL(Moeda(frete, u'+'), 15)
                                            + (outros.isZero() ? u"|"_s + Moeda(liquido) : QString()),
                                        W);
                if (outros > Currency())
                    b << u"</ae>"_s + C
                             + Espalhar(u"Acréscimo "_s + PadL(Moeda(outros, u'+'), 15) + u"|"_s + Moeda(liquido), W);
            }
            if (ExibeInforAdicProduto == TinfAdcProd::infSeparadamente && !det.infAdProd.trimmed().isEmpty())
                b << C + det.infAdProd;
        }
    }

    // Totals.
    const auto &tot = nfe.Total.ICMSTot;
    const QString S = ImprimeDescAcrescItem ? u" total"_s : QString();
    const bool ajustado = tot.vDesc > Currency() || tot.vOutro + tot.vFrete + tot.vSeg > Currency();
    const auto enfatizado = [&](const QString &texto) {
        return W >= 46 ? u"</ae>"_s + C + u"<e>"_s + Espalhar(texto, W / 2) + u"</e>"_s
                       : u"</ae>"_s + C + Espalhar(texto, W);
    };
    b << C + Espalhar(u"Qtde. total de itens|"_s + Zeros(nfe.Det.Count(), 3), W);
    const QString valorTotal = u"Valor total R$|"_s + Moeda(tot.vProd + nfe.Total.ISSQNtot.vServ);
    b << (ajustado ? C + Espalhar(valorTotal, W) : enfatizado(valorTotal));
    if (const Currency d = CalcularValorDescontoTotal(nfe); d > Currency())
        b << C + Espalhar(u"Desconto"_s + S + u"|"_s + Moeda(d, u'-'), W);
    if (tot.vOutro + tot.vSeg > Currency())
        b << C + Espalhar(u"Acréscimo"_s + S + u"|"_s + Moeda(tot.vOutro + tot.vSeg, u'+'), W);
    if (tot.vFrete > Currency())
        b << C + Espalhar(u"Frete"_s + S + u"|"_s + Moeda(tot.vFrete, u'+'), W);
    if (ajustado)
        b << enfatizado(u"Valor a Pagar R$|"_s + Moeda(tot.vNF));

    // Payments.
    b << C + Espalhar(u"FORMA DE PAGAMENTO | VALOR PAGO R$"_s, W);
    for (const TpagCollectionItem &pag : nfe.pag)
        b << C + Espalhar(ManterDescricaoPagamentos(pag) + u"|"_s + Moeda(pag.vPag), W);
    const Currency troco = nfe.pag.vTroco > Currency() ? nfe.pag.vTroco : vTroco;
    if (troco > Currency())
        b << C + Espalhar(u"Troco R$|"_s + Moeda(troco), W);

    // Consultation.
    b << u"</ce>"_s + C + u"<n>Consulte pela Chave de Acesso em</n>"_s;
    QString url = nfe.infNFeSupl.urlChave;
    if (url.isEmpty() && NexoNFe() != nullptr)
        url = NexoNFe()->GetURLConsultaNFCe(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.Versao);
    b << u"</ce>"_s + C + Quebrar(url, W);
    b << u"</ce>"_s + C + Quebrar(EmBlocos(nfe.infNFe.ID), W);

    // Consumer, identification, fiscal information, notices and the QR code, one below the other.
    const QString qr = conteudoQRCode(nfe);
    b << consumidor(nfe, W);
    b << identificacao(nfe, W);
    QStringList fiscal;
    if (!nfe.InfAdic.infAdFisco.trimmed().isEmpty())
        fiscal << C + comQuebras(nfe.InfAdic.infAdFisco.trimmed());
    if (!nfe.procNFe.xMsg.trimmed().isEmpty())
        fiscal << C + nfe.procNFe.xMsg.trimmed();
    if (!fiscal.join(QString()).trimmed().isEmpty())
        b << fiscal.join(u"\r\n"_s);
    if (const QString a = avisos(nfe, u' '); !a.trimmed().isEmpty())
        b << a;
    b << u"<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>"_s
             + QString::number(pos.ConfigQRCode().LarguraModulo) + u"</qrcode_largura><qrcode>"_s + qr
             + u"</qrcode>"_s;

    // Observations and approximate taxes.
    if (ImprimeInfContr)
        for (const auto &obs : nfe.InfAdic.obsCont)
            b << C + obs.xCampo.trimmed() + u": "_s + comQuebras(obs.xTexto.trimmed());
    if (!nfe.InfAdic.infCpl.trimmed().isEmpty())
        b << C + comQuebras(nfe.InfAdic.infCpl);
    if (ImprimeTributos != TTributos::trbNenhum) {
        const Currency tributos = vTribFed + vTribEst + vTribMun;
        if (ImprimeTributos == TTributos::trbSeparadamente && tributos > Currency())
            b << C
                     + Quebrar(u"Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 "
                               u"Municipal R$ %4"_s.arg(Moeda(tributos), Moeda(vTribFed), Moeda(vTribEst),
                                                        Moeda(vTribMun)),
                               W);
        else if (tot.vTotTrib > Currency())
            b << C + Quebrar(u"Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1"_s.arg(Moeda(tot.vTotTrib)), W);
    }

    // Footer.
    if (!Sistema.isEmpty())
        b << u"</ce>"_s + C + Quebrar(Sistema, W);
    if (!Site.isEmpty())
        b << u"</ce>"_s + C + Quebrar(Site, W);
    b << (pos.CortaPapel() ? u"</corte>"_s : u"</pular_linhas>"_s);
    return b;
}

}  // namespace kivo
