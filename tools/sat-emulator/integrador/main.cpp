// integrador-simulador: the state's fiscal integrator as the checkout meets it. It watches the
// input folder for complete request files (".xml"; ".tmp" is still being written), takes each one
// (deletes it), answers the component "MF-e" through the SAT emulator and "VFP-e" with fixed
// payment answers, and writes the answer into the output folder.
//
//   integrador-simulador --entrada DIR --saida DIR [--config emulator.ini] [--cenario NAME]
//                        [--atraso MS] [--registro FILE]
//
// With --registro each request taken is appended to FILE as one line: component, method and the
// parameter names, separated by tabs (names joined by ","). The NF-e components ("NFE", "NFCE") are
// not served: their requests get the integrator's failure answer "Servico NF-e nao atendido".
//
// Scenarios: normal; nunca (never takes a request); reescrito (takes only a request written again
// under a suffixed name); outra-sessao (writes an answer of another session first); barra-aspas
// (the answer text starts with \"); EE (integrator code "EE", no answer group); erro (an Erro group
// instead of the answer); parcial (writes the answer file in two halves, the second 300 ms later).
#include "../EmuladorSAT.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QXmlStreamReader>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// One request as read from its file. Parameters stay in a list, not a map, so that the register
// line shows them in the order they were sent.
struct Pedido {
    int sessao = 0;
    QString componente;
    QString metodo;
    QList<QPair<QString, QString>> parametros;

    // Matches names without regard to case and returns the first hit. An absent parameter gives an
    // empty string, which callers using toInt() read as 0.
    QString parametro(const QString &nome) const
    {
        for (const auto &p : parametros)
            if (p.first.compare(nome, Qt::CaseInsensitive) == 0)
                return p.second;
        return {};
    }
};

// Reads the request as a stream. A syntax error ends the loop and what was read until then is
// returned, so fields not reached keep their defaults, such as session 0.
Pedido lerPedido(const QByteArray &xml)
{
    Pedido p;
    QXmlStreamReader r(xml);
    // The names of the elements open at this point, outermost first. "Valor" and "Nome" occur
    // under different parents, so text is told apart by its position in this path.
    QStringList caminho;
    QString nome;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            caminho << r.name().toString();
            if (r.name() == u"Componente")
                p.componente = r.attributes().value(QLatin1String("Nome")).toString();
            else if (r.name() == u"Metodo")
                p.metodo = r.attributes().value(QLatin1String("Nome")).toString();
        } else if (r.isEndElement()) {
            caminho.removeLast();
        } else if (r.isCharacters() && !caminho.isEmpty()) {
            const QString pai = caminho.size() > 1 ? caminho.at(caminho.size() - 2) : QString();
            if (caminho.last() == u"Valor" && pai == u"Identificador")
                p.sessao = r.text().toString().trimmed().toInt();
            else if (caminho.last() == u"Nome" && pai == u"Parametro" && !caminho.contains(u"Construtor"_s))
                nome = r.text().toString();
            else if (caminho.last() == u"Valor" && pai == u"Parametro" && !caminho.contains(u"Construtor"_s)) {
                // The reader may deliver one value in several pieces, for example where plain text
                // meets a CDATA section. A piece arriving under the name of the last parameter is
                // therefore joined to it. An empty Valor produces no text event and so adds no
                // entry.
                if (!p.parametros.isEmpty() && p.parametros.last().first == nome)
                    p.parametros.last().second += r.text().toString();
                else
                    p.parametros.append({nome, r.text().toString()});
            }
        }
    }
    return p;
}

// Turns markup characters into entities, quotes included, so an answer that itself contains XML
// can travel as plain text inside an element.
QString escapar(const QString &s) { return s.toHtmlEscaped(); }

// Translates a method name and its named parameters into the matching emulator call and returns
// the emulator's '|'-separated answer.
QString responderMFe(const Pedido &p)
{
    EmuladorSAT &sat = EmuladorSAT::instancia();
    QString metodo = p.metodo;
    // The homologation form of a method carries an "H" in front.
    static const QStringList conhecidos{u"AssociarAssinatura"_s, u"AtivarMFe"_s, u"AtualizarSoftwareMFe"_s, u"BloquearMFe"_s,
                                        u"CancelarUltimaVenda"_s, u"ComunicarCertificadoICPBRASIL"_s,
                                        u"ConfigurarInterfaceDeRedeMFE"_s, u"ConsultarNumeroSessao"_s, u"ConsultarMFe"_s,
                                        u"ConsultarStatusOperacionalMFE"_s, u"DesbloquearMFe"_s, u"EnviarDadosVenda"_s,
                                        u"ExtrairLogs"_s, u"TesteFimAFim"_s, u"TrocarCodigoDeAtivacao"_s};
    // The prefix is removed only when the rest is a known method: "HConsultarMFe" becomes
    // "ConsultarMFe", while an unknown name starting with "H" stays whole and ends in the error
    // answer.
    if (!conhecidos.contains(metodo) && metodo.startsWith(QLatin1Char('H')) && conhecidos.contains(metodo.mid(1)))
        metodo = metodo.mid(1);
    const int s = p.sessao;
    const QByteArray cod = p.parametro(u"codigoDeAtivacao"_s).toUtf8();
    // Fetches a text argument without the "|||" that may close it, so the emulator gets the bare
    // value. The activation code is read directly and does not pass through here.
    auto doc = [&](const QString &nome) {
        QString v = p.parametro(nome);
        if (v.endsWith(u"|||"_s))
            v.chop(3);
        return v.toUtf8();
    };
    QByteArray r;
    if (metodo == u"AssociarAssinatura")
        r = sat.AssociarAssinatura(s, cod, doc(u"cnpjValue"_s), doc(u"assinaturaCNPJs"_s));
    else if (metodo == u"AtivarMFe")
        r = sat.AtivarSAT(s, p.parametro(u"subComando"_s).toInt(), cod, doc(u"CNPJ"_s), p.parametro(u"cUF"_s).toInt());
    else if (metodo == u"AtualizarSoftwareMFe")
        r = sat.AtualizarSoftwareSAT(s, cod);
    else if (metodo == u"BloquearMFe")
        r = sat.BloquearSAT(s, cod);
    else if (metodo == u"CancelarUltimaVenda")
        r = sat.CancelarUltimaVenda(s, cod, doc(u"chave"_s), doc(u"dadosCancelamento"_s));
    else if (metodo == u"ComunicarCertificadoICPBRASIL")
        r = sat.ComunicarCertificadoICPBRASIL(s, cod, doc(u"certificado"_s));
    else if (metodo == u"ConfigurarInterfaceDeRedeMFE")
        r = sat.ConfigurarInterfaceDeRede(s, cod, doc(u"dadosConfiguracao"_s));
    else if (metodo == u"ConsultarNumeroSessao")
        r = sat.ConsultarNumeroSessao(s, cod, p.parametro(u"cNumeroDeSessao"_s).toInt());
    else if (metodo == u"ConsultarMFe")
        r = sat.ConsultarSAT(s);
    else if (metodo == u"ConsultarStatusOperacionalMFE")
        r = sat.ConsultarStatusOperacional(s, cod);
    else if (metodo == u"DesbloquearMFe")
        r = sat.DesbloquearSAT(s, cod);
    else if (metodo == u"EnviarDadosVenda")
        r = sat.EnviarDadosVenda(s, cod, doc(u"dadosVenda"_s));
    else if (metodo == u"ExtrairLogs")
        r = sat.ExtrairLogs(s, cod);
    else if (metodo == u"TesteFimAFim")
        r = sat.TesteFimAFim(s, cod, doc(u"dadosVenda"_s));
    else if (metodo == u"TrocarCodigoDeAtivacao")
        r = sat.TrocarCodigoDeAtivacao(s, cod, p.parametro(u"opcao"_s).toInt(), doc(u"novoCodigo"_s), doc(u"confNovoCodigo"_s));
    else
        r = QByteArray::number(s) + "|99999|Metodo desconhecido|||";
    return QString::fromUtf8(r);
}

// Payment answers depend only on the request, so repeating a request gives the same text. They are
// returned as ready-made XML elements, unlike the SAT answers.
QString responderVFPe(const Pedido &p)
{
    // The id is built from the last five digits of the session: session 234567 gives 134567.
    // RespostaFiscal does the same from 700000 and gives 734567.
    if (p.metodo == u"EnviarPagamento")
        return u"<IDPagamento>%1</IDPagamento><Mensagem>Pagamento enviado ao validador</Mensagem><StatusPagamento>EmAnalise</StatusPagamento>"_s
            .arg(100000 + p.sessao % 100000);
    // Echoes the queue id it was asked about, so the caller can match the answer to its question.
    if (p.metodo == u"VerificarStatusValidador")
        return u"<CodigoAutorizacao>A1B2C3</CodigoAutorizacao><Bin>123456</Bin><DonoCartao>CLIENTE TESTE</DonoCartao>"
               "<DataExpiracao>12/30</DataExpiracao><InstituicaoFinanceira>BANCO</InstituicaoFinanceira><Parcelas>1</Parcelas>"
               "<CodigoPagamento>9</CodigoPagamento><ValorPagamento>10.50</ValorPagamento><IdFila>%1</IdFila><Tipo>1</Tipo>"
               "<UltimosQuatroDigitos>4321</UltimosQuatroDigitos><retorno>Consulta realizada</retorno>"_s
            .arg(p.parametro(u"idFila"_s));
    if (p.metodo == u"RespostaFiscal")
        return u"<retorno>%1</retorno>"_s.arg(700000 + p.sessao % 100000);
    return u"<retorno>Status do pagamento recebido</retorno>"_s;
}

// Wraps an answer in the integrator's envelope. codigo and corpo go in through one two-argument
// arg() call, which replaces both at once; with chained calls a "%3" or similar inside the first
// text could be taken for a placeholder.
QString resposta(int sessao, const QString &codigo, const QString &corpo)
{
    return u"<Integrador><Identificador><Valor>%1</Valor></Identificador><IntegradorResposta><Codigo>%2</Codigo>"
           "<Valor>Processado</Valor></IntegradorResposta>%3</Integrador>"_s
        .arg(sessao)
        .arg(codigo, corpo);
}

// Opens and closes the file for each request, so the line is in the file by the time the request
// is answered.
void registrar(const QString &arquivo, const Pedido &p)
{
    QStringList nomes;
    for (const auto &parametro : p.parametros)
        nomes << parametro.first;
    QFile f(arquivo);
    if (f.open(QIODevice::Append))
        f.write((p.componente + u'\t' + p.metodo + u'\t' + nomes.join(u',') + u'\n').toUtf8());
}

// QSaveFile writes to a temporary file and renames it on commit, so whoever watches the output
// folder sees either no file or the complete one.
void gravarInteiro(const QString &arquivo, const QByteArray &dados)
{
    QSaveFile f(arquivo);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(dados);
        f.commit();
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString entrada, saida, cenario = u"normal"_s;
    int atraso = 0;
    QString registro;
    const QStringList args = app.arguments();
    // Options are read as name and value pairs. An unknown name is skipped along with its value,
    // and a last name without a value is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--entrada")
            entrada = args[i + 1];
        else if (args[i] == u"--saida")
            saida = args[i + 1];
        else if (args[i] == u"--config")
            EmuladorSAT::instancia().configurar(args[i + 1]);
        else if (args[i] == u"--cenario")
            cenario = args[i + 1];
        else if (args[i] == u"--atraso")
            atraso = args[i + 1].toInt();
        else if (args[i] == u"--registro")
            registro = args[i + 1];
    }
    if (entrada.isEmpty() || saida.isEmpty()) {
        std::fprintf(stderr, "uso: integrador-simulador --entrada DIR --saida DIR [--config INI] [--cenario NOME] [--atraso MS]\n");
        return 2;
    }
    // Tells the starting process that polling is about to begin. The flush matters because stdout
    // is buffered when it goes to a pipe, and the line would otherwise stay in the buffer during
    // the endless loop.
    std::printf("pronto\n");
    std::fflush(stdout);
    for (;;) {
        // The folder is polled about every 10 ms. The pause sits at the top of the loop so that
        // the "nunca" scenario's continue does not spin the processor.
        QThread::msleep(10);
        if (cenario == u"nunca")
            continue;
        // The pattern leaves ".tmp" files alone, and sorting by name gives a repeatable order when
        // several requests are waiting.
        const QFileInfoList pedidos = QDir(entrada).entryInfoList({u"*.xml"_s}, QDir::Files, QDir::Name);
        for (const QFileInfo &info : pedidos) {
            QFile f(info.absoluteFilePath());
            // A file that cannot be opened yet stays in the folder and is tried again on the next
            // round.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const Pedido p = lerPedido(f.readAll());
            // Closed before removal, because Windows does not delete a file that is still open.
            f.close();
            // For session 123456, "x-123456.xml" is left in place and read again each round, while
            // "x-123456-2.xml" does not end in the session number and is taken.
            if (cenario == u"reescrito" && info.completeBaseName().endsWith(u'-' + QString::number(p.sessao)))
                continue;
            // The deletion is the sign that the request was accepted. It comes before the delay
            // and the answer, so a client sees the request taken while the answer is still
            // pending.
            QFile::remove(info.absoluteFilePath());
            if (!registro.isEmpty())
                registrar(registro, p);
            // The loop is single-threaded, so the delay also holds back the requests queued behind
            // this one.
            if (atraso > 0)
                QThread::msleep(atraso);
            const bool nfe = p.componente == u"NFE" || p.componente == u"NFCE";
            // Any component other than VFP-e and the two NF-e names goes to the SAT emulator. The
            // call is made in every scenario that takes the request, so the emulator has run the
            // command even when "EE" or "erro" later replaces its answer.
            QString corpo = p.componente == u"VFP-e" ? responderVFPe(p)
                            : nfe                    ? QString::number(p.sessao) + u"|99999|Servico NF-e nao atendido|||"_s
                                                     : responderMFe(p);
            QString codigo = u"AP"_s;
            // Added before the wrapping below so that the two characters become part of the
            // answer's text, not of the envelope.
            if (cenario == u"barra-aspas")
                corpo = u"\\\""_s + corpo;
            // SAT and NF-e answers are plain text and have to be escaped inside retorno. VFP-e
            // answers are already elements, and escaping them would turn their tags into text.
            if (p.componente != u"VFP-e")
                corpo = u"<Resposta><retorno>"_s + escapar(corpo) + u"</retorno></Resposta>"_s;
            else
                corpo = u"<Resposta>"_s + corpo + u"</Resposta>"_s;
            // Runs after the wrapping so that the whole Resposta group disappears. In "erro" the
            // group is replaced while the code stays "AP".
            if (cenario == u"EE") {
                codigo = u"EE"_s;
                corpo.clear();
            } else if (cenario == u"erro") {
                corpo = u"<Erro><Valor>Componente indisponivel</Valor></Erro>"_s;
            }
            // Only the last extension is dropped, so a request "a.b.xml" is answered in
            // "a.b-resposta.xml".
            const QString base = saida + u'/' + info.completeBaseName();
            // The same body under session + 1, written before the right answer, so a client must
            // compare session numbers and keep waiting.
            if (cenario == u"outra-sessao")
                gravarInteiro(base + u"-outra.xml"_s, resposta(p.sessao + 1, u"AP"_s, corpo).toUtf8());
            const QByteArray texto = resposta(p.sessao, codigo, corpo).toUtf8();
            // Uses a plain QFile on purpose of the scenario: the final name exists while its
            // content is incomplete. The flush hands the first half to the system, which makes it
            // visible during the pause; the file is closed when parcial goes out of scope.
            if (cenario == u"parcial") {
                QFile parcial(base + u"-resposta.xml"_s);
                if (parcial.open(QIODevice::WriteOnly)) {
                    parcial.write(texto.left(texto.size() / 2));
                    parcial.flush();
                    QThread::msleep(300);
                    parcial.write(texto.mid(texto.size() / 2));
                }
            } else {
                gravarInteiro(base + u"-resposta.xml"_s, texto);
            }
        }
    }
}
