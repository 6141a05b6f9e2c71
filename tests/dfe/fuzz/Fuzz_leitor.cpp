// Feeds arbitrary bytes to the text XML reader as a loaded file: no input may hang or crash it.
// Malformed content may only end in ENexoDFeException (dates and times, unreadable kinds).

#include "dfe/ENexoDFeException.h"
#include "dfe/texto/TLeitor.h"
#include "dfe/texto/TextoXML.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

const QString etiquetas[] = {u"NFe"_s, u"infNFe"_s, u"det"_s, u"prod"_s, u"ide"_s, u"emit"_s, u"x"_s, u"a"_s};

void lerCampos(TLeitor &leitor, const QString &tag, const QString &parada)
{
    for (int tipo = 0; tipo <= int(TTipoCampo::tcDatBol); ++tipo) {
        try {
            leitor.rCampo(TTipoCampo(tipo), tag, parada);
        } catch (const ENexoDFeException &) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    const uint8_t opcoes = dados[0];
    QByteArray bytes(reinterpret_cast<const char *>(dados + 1), qsizetype(tamanho - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    TLeitor leitor;
    leitor.CarregarArquivo(buffer);
    leitor.FloatIsIntString = (opcoes & 1) != 0;

    const QString &tag1 = etiquetas[(opcoes >> 1) & 7];
    const QString &tag2 = etiquetas[(opcoes >> 4) & 7];
    const int item = 1 + ((opcoes >> 7) & 1);
    for (int nivel = 1; nivel <= 3; ++nivel) {
        leitor.rExtrai(nivel, nivel == 2 ? tag2 : tag1, QString(), item);
        lerCampos(leitor, tag2, nivel == 3 ? tag1 : QString());
        leitor.rCampoCNPJCPF(tag1);
        leitor.rAtributo(u"Id"_s, tag1);
        leitor.rAtributo(u"versao="_s);
        leitor.GroupStore();
    }
    leitor.Grupo = leitor.Arquivo;
    lerCampos(leitor, tag1, QString());
    leitor.GroupRestore(true);
    leitor.GroupRestore(false);
    TLeitor::PosLast(tag1, leitor.Arquivo);

    // The text filters must hold on anything.
    PrepararTextoXML(true, leitor.Arquivo, (opcoes & 2) != 0, true, u";"_s);
    RestaurarTextoXML(leitor.Arquivo);
    return 0;
}
